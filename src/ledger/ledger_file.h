// SPDX-License-Identifier: GPL-3.0-or-later
// A ledger file: an SQLite database of its own kind (its application id and
// schema version in the header), foreign keys on, every change one
// transaction that takes the write lock first (BEGIN IMMEDIATE), so that a
// kill at any moment leaves the last kept entry and all before it, and two
// programs writing one ledger wait for each other instead of losing an entry.
//
// A file is looked at read-only before anything is written: one that is not
// a ledger, is damaged or comes from a later version is refused with the
// reason and left as it is. Only a plain file of the user's is written, as
// input files are saved (document/file_save.h): a new ledger and a copy
// are written whole beside their target and renamed over it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger_types.h"

struct sqlite3;

namespace bexorel {

// "BXLG" in the header's application id.
constexpr std::int32_t kLedgerApplicationId = 0x42584C47;
constexpr int kLedgerSchemaVersion = 1;
// How long a writer waits for another one's change to end.
constexpr int kLedgerBusyMilliseconds = 10000;

enum class LedgerAccess { Read, Write };

// The fund and the state of the rounds, from the entries not undone.
struct LedgerState {
    Cents fund = 0;
    int rounds = 0;                  // rounds placed
    std::int64_t openRound = 0;      // the Placed entry not yet settled, 0: none
    std::int64_t lastLive = 0;       // the last entry Undo Last Entry would cancel, 0: none
};

LedgerState ledgerState(const LedgerStart& start, const std::vector<LedgerEntry>& entries);

class Ledger {
public:
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    // Writes a new ledger at path (replacing a plain file of the user's).
    static bool create(const std::string& path, const LedgerStart& start, std::string& error);
    // Opens a ledger; nothing with the reason when it is refused.
    static std::unique_ptr<Ledger> open(const std::string& path, LedgerAccess access, std::string& error);

    const std::string& path() const { return path_; }
    const LedgerStart& start() const { return start_; }
    // The whole history as the file holds it now, other writers' entries
    // too; the start is read again with it.
    bool entries(std::vector<LedgerEntry>& out, std::string& error) const;

    // The changes; each is one transaction and false with the reason when
    // it is refused. `time` empty: now.
    bool place(const RoundBets& bets, const std::string& note, std::string& error, const std::string& time = {});
    bool settle(const std::vector<LegResult>& results, const std::string& note, std::string& error,
                const std::string& time = {});
    bool deposit(Cents amount, const std::string& note, std::string& error, const std::string& time = {});
    bool withdraw(Cents amount, const std::string& note, std::string& error, const std::string& time = {});
    bool undoLast(const std::string& note, std::string& error, const std::string& time = {});
    // A note on an earlier entry, kept as an entry of its own.
    bool addNote(std::int64_t entry, const std::string& note, std::string& error, const std::string& time = {});

    // A copy of the ledger as it is now, through SQLite's backup, written
    // as a new ledger is.
    bool saveCopy(const std::string& path, std::string& error) const;

private:
    Ledger() = default;
    bool change(EntryKind kind, Cents amount, const RoundBets* bets, const std::vector<LegResult>* results,
                const std::string& note, const std::string& time, std::string& error);

    sqlite3* db_ = nullptr;
    std::string path_;
    mutable LedgerStart start_;
    bool writable_ = false;
};

}  // namespace bexorel
