// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ledger_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "document/file_save.h"
#include "ledger/settlement.h"
#include "report/date_text.h"

namespace bexorel {

namespace {

const char* const kSchema = R"(
CREATE TABLE start(
  id INTEGER PRIMARY KEY CHECK (id = 1),
  created TEXT NOT NULL,
  fund INTEGER NOT NULL CHECK (fund >= 0),
  target INTEGER NOT NULL,
  min_stake INTEGER NOT NULL,
  confidence REAL NOT NULL,
  note TEXT NOT NULL,
  run_confidence TEXT NOT NULL, run_fund TEXT NOT NULL, run_min_stake TEXT NOT NULL, run_target TEXT NOT NULL,
  mode TEXT NOT NULL CHECK (mode IN ('regular', 'kelly')),
  label TEXT NOT NULL,
  break_even REAL NOT NULL);
CREATE TABLE plan_event(
  position INTEGER PRIMARY KEY, letter TEXT NOT NULL, name TEXT NOT NULL, fair TEXT NOT NULL, line TEXT NOT NULL);
CREATE TABLE plan_group(
  position INTEGER PRIMARY KEY, letters TEXT NOT NULL, stake INTEGER NOT NULL);
CREATE TABLE fan(
  round INTEGER PRIMARY KEY, p5 REAL NOT NULL, p25 REAL NOT NULL, p50 REAL NOT NULL, p75 REAL NOT NULL, p95 REAL NOT NULL);
CREATE TABLE entry(
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('placed', 'settled', 'deposit', 'withdrawal', 'undo', 'note')),
  time TEXT NOT NULL,
  amount INTEGER NOT NULL,
  fund_after INTEGER NOT NULL,
  refers INTEGER REFERENCES entry(id),
  run TEXT NOT NULL,
  label TEXT NOT NULL,
  note TEXT NOT NULL);
CREATE TABLE stake(
  entry INTEGER NOT NULL REFERENCES entry(id), grp INTEGER NOT NULL, letters TEXT NOT NULL, stake INTEGER NOT NULL,
  PRIMARY KEY (entry, grp));
CREATE TABLE leg(
  entry INTEGER NOT NULL, grp INTEGER NOT NULL, position INTEGER NOT NULL,
  letter TEXT NOT NULL, name TEXT NOT NULL, fair TEXT NOT NULL, line TEXT NOT NULL, taken INTEGER NOT NULL,
  PRIMARY KEY (entry, grp, position), FOREIGN KEY (entry, grp) REFERENCES stake(entry, grp));
CREATE TABLE result(
  entry INTEGER NOT NULL REFERENCES entry(id), position INTEGER NOT NULL,
  outcome TEXT NOT NULL CHECK (outcome IN ('won', 'lost', 'void')),
  PRIMARY KEY (entry, position));
)";

// A prepared statement, finalised with the object.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    Statement& bind(int i, std::int64_t v)
    {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Statement& bind(int i, double v)
    {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v)
    {
        sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return ok_ ? sqlite3_step(st_) : SQLITE_ERROR; }
    bool run()
    {
        const int rc = step();
        sqlite3_reset(st_);
        return rc == SQLITE_DONE;
    }
    std::int64_t integer(int c) const { return sqlite3_column_int64(st_, c); }
    double real(int c) const { return sqlite3_column_double(st_, c); }
    std::string text(int c) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

bool exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

std::int64_t pragmaValue(sqlite3* db, const char* sql, bool& ok)
{
    Statement st(db, sql);
    ok = st.step() == SQLITE_ROW;
    return ok ? st.integer(0) : 0;
}

void closeDb(sqlite3*& db)
{
    sqlite3_close_v2(db);
    db = nullptr;
}

char kindLetterCheck(const std::string& letter) { return letter.empty() ? 'A' : letter[0]; }

EntryKind kindOf(const std::string& name)
{
    for (EntryKind k : {EntryKind::Placed, EntryKind::Settled, EntryKind::Deposit, EntryKind::Withdrawal, EntryKind::Undo,
                        EntryKind::Note})
        if (name == entryKindName(k)) return k;
    return EntryKind::Note;
}

LegResult resultOf(const std::string& name)
{
    return name == "won" ? LegResult::Won : name == "lost" ? LegResult::Lost : LegResult::Void;
}

// Why an open database is not a ledger this program may read, or empty.
std::string ledgerProblem(sqlite3* db)
{
    bool ok = false;
    const std::int64_t id = pragmaValue(db, "PRAGMA application_id", ok);
    if (!ok) return sqlite3_errmsg(db);
    if (id != kLedgerApplicationId) return "it is not a Bexorel ledger";
    const std::int64_t version = pragmaValue(db, "PRAGMA user_version", ok);
    if (!ok) return sqlite3_errmsg(db);
    if (version > kLedgerSchemaVersion)
        return "it was made by a later version of Bexorel (ledger version " + std::to_string(version) +
               "; this one reads up to " + std::to_string(kLedgerSchemaVersion) + ")";
    if (version < 1) return "it is not a Bexorel ledger";
    Statement check(db, "PRAGMA quick_check");
    if (check.step() != SQLITE_ROW) return sqlite3_errmsg(db);
    if (check.text(0) != "ok") return "it is damaged (" + check.text(0) + ")";
    return {};
}

bool readStart(sqlite3* db, LedgerStart& s, std::string& error)
{
    Statement st(db, "SELECT created, fund, target, min_stake, confidence, note, run_confidence, run_fund, "
                     "run_min_stake, run_target, mode, label, break_even FROM start WHERE id = 1");
    if (st.step() != SQLITE_ROW) {
        error = "it is damaged (it has no start)";
        return false;
    }
    s.created = st.text(0);
    s.fund = st.integer(1);
    s.target = st.integer(2);
    s.minStake = st.integer(3);
    s.confidence = st.real(4);
    s.note = st.text(5);
    s.plan.confidence = st.text(6);
    s.plan.fund = st.text(7);
    s.plan.minStake = st.text(8);
    s.plan.target = st.text(9);
    s.plan.mode = st.text(10) == "kelly" ? StakingMode::Kelly : StakingMode::Regular;
    s.plan.label = st.text(11);
    s.plan.breakEvenFactor = st.real(12);
    Statement ev(db, "SELECT letter, name, fair, line FROM plan_event ORDER BY position");
    while (ev.step() == SQLITE_ROW) s.plan.events.push_back({kindLetterCheck(ev.text(0)), ev.text(1), ev.text(2), ev.text(3)});
    Statement gr(db, "SELECT letters, stake FROM plan_group ORDER BY position");
    while (gr.step() == SQLITE_ROW) s.plan.groups.push_back({gr.text(0), gr.integer(1)});
    Statement fan(db, "SELECT round, p5, p25, p50, p75, p95 FROM fan ORDER BY round");
    while (fan.step() == SQLITE_ROW)
        s.plan.fan.push_back({static_cast<int>(fan.integer(0)), fan.real(1), fan.real(2), fan.real(3), fan.real(4), fan.real(5)});
    return true;
}

bool writeStart(sqlite3* db, const LedgerStart& s, std::string& error)
{
    Statement st(db, "INSERT INTO start VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, s.created).bind(2, s.fund).bind(3, s.target).bind(4, s.minStake).bind(5, s.confidence).bind(6, s.note);
    st.bind(7, s.plan.confidence).bind(8, s.plan.fund).bind(9, s.plan.minStake).bind(10, s.plan.target);
    st.bind(11, std::string(s.plan.mode == StakingMode::Kelly ? "kelly" : "regular")).bind(12, s.plan.label);
    st.bind(13, s.plan.breakEvenFactor);
    bool ok = st.run();
    Statement ev(db, "INSERT INTO plan_event VALUES (?, ?, ?, ?, ?)");
    for (std::size_t i = 0; ok && i < s.plan.events.size(); ++i) {
        const PlanEvent& e = s.plan.events[i];
        ok = ev.bind(1, static_cast<std::int64_t>(i)).bind(2, std::string(1, e.letter)).bind(3, e.name).bind(4, e.fair).bind(5, e.line).run();
    }
    Statement gr(db, "INSERT INTO plan_group VALUES (?, ?, ?)");
    for (std::size_t i = 0; ok && i < s.plan.groups.size(); ++i)
        ok = gr.bind(1, static_cast<std::int64_t>(i)).bind(2, s.plan.groups[i].letters).bind(3, s.plan.groups[i].stake).run();
    Statement fan(db, "INSERT INTO fan VALUES (?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; ok && i < s.plan.fan.size(); ++i) {
        const LedgerFanPoint& f = s.plan.fan[i];
        ok = fan.bind(1, static_cast<std::int64_t>(f.round)).bind(2, f.p5).bind(3, f.p25).bind(4, f.p50).bind(5, f.p75).bind(6, f.p95).run();
    }
    if (!ok) error = sqlite3_errmsg(db);
    return ok;
}

// A new database in memory, where a ledger or a copy is built before it is
// written whole.
bool openMemory(sqlite3*& db, std::string& error)
{
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) return true;
    error = db ? sqlite3_errmsg(db) : "out of memory";
    closeDb(db);
    return false;
}

// A database in memory written to path whole, under the file rules.
bool writeWhole(sqlite3* memory, const std::string& path, std::string& error)
{
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(memory, "main", &size, 0);
    if (!bytes) {
        error = "out of memory";
        return false;
    }
    const bool ok = writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)), error);
    sqlite3_free(bytes);
    return ok;
}

bool readEntries(sqlite3* db, std::vector<LedgerEntry>& out, std::string& error)
{
    out.clear();
    std::map<std::int64_t, std::size_t> at;
    Statement st(db, "SELECT id, kind, time, amount, fund_after, refers, run, label, note FROM entry ORDER BY id");
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        LedgerEntry e;
        e.id = st.integer(0);
        e.kind = kindOf(st.text(1));
        e.time = st.text(2);
        e.amount = st.integer(3);
        e.fundAfter = st.integer(4);
        e.refers = st.integer(5);
        e.bets.run = st.text(6);
        e.bets.label = st.text(7);
        e.note = st.text(8);
        at[e.id] = out.size();
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    Statement stakes(db, "SELECT entry, letters, stake FROM stake ORDER BY entry, grp");
    while (stakes.step() == SQLITE_ROW)
        if (auto it = at.find(stakes.integer(0)); it != at.end())
            out[it->second].bets.groups.push_back({stakes.text(1), stakes.integer(2), {}});
    Statement legs(db, "SELECT entry, grp, letter, name, fair, line, taken FROM leg ORDER BY entry, grp, position");
    while (legs.step() == SQLITE_ROW) {
        auto it = at.find(legs.integer(0));
        const auto g = static_cast<std::size_t>(legs.integer(1));
        if (it == at.end() || g >= out[it->second].bets.groups.size()) continue;
        out[it->second].bets.groups[g].legs.push_back(
            {kindLetterCheck(legs.text(2)), legs.text(3), legs.text(4), legs.text(5), legs.integer(6)});
    }
    Statement results(db, "SELECT entry, outcome FROM result ORDER BY entry, position");
    while (results.step() == SQLITE_ROW)
        if (auto it = at.find(results.integer(0)); it != at.end())
            out[it->second].results.push_back(resultOf(results.text(1)));
    // Links between entries: what an undo cancels, the bets a settlement settles.
    for (LedgerEntry& e : out) {
        auto it = at.find(e.refers);
        if (it == at.end()) continue;
        if (e.kind == EntryKind::Undo) out[it->second].cancelledBy = e.id;
        if (e.kind == EntryKind::Settled) e.bets = out[it->second].bets;
    }
    int round = 0;
    std::map<std::int64_t, int> roundOf;
    for (LedgerEntry& e : out) {
        if (e.kind == EntryKind::Placed && e.cancelledBy == 0) roundOf[e.id] = e.round = ++round;
        if (e.kind == EntryKind::Settled && e.cancelledBy == 0)
            if (auto r = roundOf.find(e.refers); r != roundOf.end()) e.round = r->second;
    }
    return true;
}

}  // namespace

LedgerState ledgerState(const LedgerStart& start, const std::vector<LedgerEntry>& entries)
{
    LedgerState s;
    s.fund = start.fund;
    for (const LedgerEntry& e : entries) {
        if (e.kind == EntryKind::Undo || e.kind == EntryKind::Note || e.cancelledBy != 0) continue;
        s.lastLive = e.id;
        switch (e.kind) {
        case EntryKind::Placed:
            s.fund -= e.amount;
            s.openRound = e.id;
            ++s.rounds;
            break;
        case EntryKind::Settled:
            s.fund += e.amount;
            s.openRound = 0;
            break;
        case EntryKind::Deposit: s.fund += e.amount; break;
        case EntryKind::Withdrawal: s.fund -= e.amount; break;
        case EntryKind::Undo:
        case EntryKind::Note: break;
        }
    }
    return s;
}

Ledger::~Ledger() { closeDb(db_); }

bool Ledger::create(const std::string& path, const LedgerStart& start, std::string& error)
{
    sqlite3* db = nullptr;
    if (!openMemory(db, error)) return false;
    const std::string header = "PRAGMA application_id = " + std::to_string(kLedgerApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(kLedgerSchemaVersion) + ";";
    const bool ok = exec(db, header.c_str(), error) && exec(db, "BEGIN", error) && exec(db, kSchema, error) &&
                    writeStart(db, start, error) && exec(db, "COMMIT", error) && writeWhole(db, path, error);
    closeDb(db);
    return ok;
}

namespace {

// A writer copies a journal beside the ledger back into it, at its opening
// and at the start of any transaction. In a folder that others can write,
// another user may put one there, with any pages: only a plain file of the
// user's is taken as the journal.
bool foreignJournal(const std::string& ledgerFile, std::string& error)
{
    const std::string journal = ledgerFile + "-journal";
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())) return false;
    error = "the journal beside it (" + journal + ") is " +
            (S_ISREG(st.st_mode) ? "another user's" : "not a plain file") +
            ": it is not used; remove it if the ledger's last change is not needed";
    return true;
}

}  // namespace

std::unique_ptr<Ledger> Ledger::open(const std::string& path, LedgerAccess access, std::string& error)
{
    // Only a regular file: SQLite would wait on a FIFO and act on a device.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "Not a regular file";
        return nullptr;
    }
    std::string target = path;
    if (access == LedgerAccess::Write && !writableFile(path, target, error)) return nullptr;
    if (foreignJournal(target, error)) return nullptr;

    std::unique_ptr<Ledger> ledger(new Ledger);
    ledger->path_ = path;
    // Read-only first: nothing is written to a file before it is known to
    // be a ledger of this version.
    const int readFlags = SQLITE_OPEN_READONLY | (access == LedgerAccess::Write ? SQLITE_OPEN_NOFOLLOW : 0);
    int rc = sqlite3_open_v2(target.c_str(), &ledger->db_, readFlags, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(ledger->db_, kLedgerBusyMilliseconds);
    std::string problem = rc == SQLITE_OK ? ledgerProblem(ledger->db_) : sqlite3_errmsg(ledger->db_);
    const int extended = ledger->db_ ? sqlite3_extended_errcode(ledger->db_) : rc;
    // A change cut off by a kill leaves its journal; only a writer may roll
    // it back, and then the file is looked at again.
    const bool cutChange = extended == SQLITE_READONLY_ROLLBACK;
    if (!problem.empty() && !(cutChange && access == LedgerAccess::Write)) {
        error = cutChange ? "it holds a change that was cut off; open it with write access to restore it" : problem;
        return nullptr;
    }
    if (access == LedgerAccess::Write) {
        closeDb(ledger->db_);
        rc = sqlite3_open_v2(target.c_str(), &ledger->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(ledger->db_, kLedgerBusyMilliseconds);
        problem = rc == SQLITE_OK ? ledgerProblem(ledger->db_) : sqlite3_errmsg(ledger->db_);
        if (!problem.empty()) {
            error = problem;
            return nullptr;
        }
        if (!exec(ledger->db_, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", error)) return nullptr;
        ledger->writable_ = true;
    }
    if (!readStart(ledger->db_, ledger->start_, error)) return nullptr;
    return ledger;
}

bool Ledger::entries(std::vector<LedgerEntry>& out, std::string& error) const
{
    // One read transaction: a writer's change is seen whole or not at all.
    // The start is read again too, for a file that was replaced meanwhile.
    if (writable_ && foreignJournal(sqlite3_db_filename(db_, "main"), error)) return false;
    if (!exec(db_, "BEGIN", error)) return false;
    LedgerStart start;
    const bool ok = readStart(db_, start, error) && readEntries(db_, out, error);
    if (ok) start_ = std::move(start);
    std::string ignored;
    exec(db_, "COMMIT", ignored);
    return ok;
}

bool Ledger::change(EntryKind kind, Cents amount, const RoundBets* bets, const std::vector<LegResult>* results,
                    const std::string& note, const std::string& time, std::string& error)
{
    if (!writable_) {
        error = "the ledger is open for reading only";
        return false;
    }
    if (foreignJournal(sqlite3_db_filename(db_, "main"), error)) return false;
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    const auto rollback = [&](const std::string& why) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        error = why;
        return false;
    };
    std::vector<LedgerEntry> all;
    if (!readEntries(db_, all, error)) return rollback(error);
    const LedgerState state = ledgerState(start_, all);
    std::int64_t refers = 0;
    Cents fundAfter = state.fund;
    switch (kind) {
    case EntryKind::Placed: {
        if (state.openRound != 0) return rollback("the round placed before is not settled yet");
        if (bets->groups.empty()) return rollback("the round has no bets");
        amount = 0;
        for (const PlacedGroup& g : bets->groups) {
            if (g.stake <= 0) return rollback("every stake must be above 0");
            if (g.legs.empty()) return rollback("every group must hold an event");
            for (const Leg& l : g.legs)
                if (l.taken <= kOddsScale || l.taken > kMaxOddsUnits) return rollback("odds taken must be above 1");
            amount += g.stake;
        }
        if (amount > state.fund)
            return rollback("the stakes, " + centsText(amount) + ", are more than the fund, " + centsText(state.fund));
        fundAfter = state.fund - amount;
        break;
    }
    case EntryKind::Settled: {
        if (state.openRound == 0) return rollback("no round is waiting to be settled");
        const LedgerEntry* placed = nullptr;
        for (const LedgerEntry& e : all)
            if (e.id == state.openRound) placed = &e;
        const auto s = bexorel::settle(placed->bets, *results);
        if (!s) return rollback("the results do not match the round's events");
        refers = placed->id;
        amount = s->returned;
        fundAfter = state.fund + amount;
        break;
    }
    case EntryKind::Deposit:
        if (amount <= 0) return rollback("a deposit must be above 0");
        if (state.fund + amount > kMaxCents) return rollback("the fund would be too large");
        fundAfter = state.fund + amount;
        break;
    case EntryKind::Withdrawal:
        if (amount <= 0) return rollback("a withdrawal must be above 0");
        if (amount > state.fund)
            return rollback("the withdrawal, " + centsText(amount) + ", is more than the fund, " + centsText(state.fund));
        fundAfter = state.fund - amount;
        break;
    case EntryKind::Note: {
        if (note.empty()) return rollback("the note is empty");
        bool found = false;
        for (const LedgerEntry& e : all) found = found || e.id == amount;
        if (!found) return rollback("there is no entry " + std::to_string(amount));
        refers = amount;
        amount = 0;
        break;
    }
    case EntryKind::Undo: {
        if (state.lastLive == 0) return rollback("there is no entry to undo");
        refers = state.lastLive;
        for (const LedgerEntry& e : all)
            if (e.id == refers) {
                const Cents sign = e.kind == EntryKind::Placed || e.kind == EntryKind::Withdrawal ? 1 : -1;
                fundAfter = state.fund + sign * e.amount;
            }
        amount = 0;
        if (fundAfter < 0) return rollback("undoing it would leave the fund below 0");
        break;
    }
    }
    const std::string when = time.empty() ? isoDateTime(localTimeNow()) : time;
    Statement ins(db_, "INSERT INTO entry (kind, time, amount, fund_after, refers, run, label, note) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, std::string(entryKindName(kind))).bind(2, when).bind(3, amount).bind(4, fundAfter);
    if (refers != 0) ins.bind(5, refers);
    ins.bind(6, kind == EntryKind::Placed ? bets->run : std::string()).bind(7, kind == EntryKind::Placed ? bets->label : std::string());
    ins.bind(8, note);
    if (!ins.run()) return rollback(sqlite3_errmsg(db_));
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    bool ok = true;
    if (kind == EntryKind::Placed) {
        Statement stake(db_, "INSERT INTO stake VALUES (?, ?, ?, ?)");
        Statement leg(db_, "INSERT INTO leg VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (std::size_t g = 0; ok && g < bets->groups.size(); ++g) {
            const PlacedGroup& pg = bets->groups[g];
            ok = stake.bind(1, id).bind(2, static_cast<std::int64_t>(g)).bind(3, pg.letters).bind(4, pg.stake).run();
            for (std::size_t i = 0; ok && i < pg.legs.size(); ++i) {
                const Leg& l = pg.legs[i];
                ok = leg.bind(1, id).bind(2, static_cast<std::int64_t>(g)).bind(3, static_cast<std::int64_t>(i))
                         .bind(4, std::string(1, l.letter)).bind(5, l.name).bind(6, l.fair).bind(7, l.line).bind(8, l.taken).run();
            }
        }
    }
    if (kind == EntryKind::Settled) {
        Statement res(db_, "INSERT INTO result VALUES (?, ?, ?)");
        for (std::size_t i = 0; ok && i < results->size(); ++i)
            ok = res.bind(1, id).bind(2, static_cast<std::int64_t>(i)).bind(3, std::string(legResultName((*results)[i]))).run();
    }
    if (!ok) return rollback(sqlite3_errmsg(db_));
    if (!exec(db_, "COMMIT", error)) return rollback(error);
    return true;
}

bool Ledger::place(const RoundBets& bets, const std::string& note, std::string& error, const std::string& time)
{
    return change(EntryKind::Placed, 0, &bets, nullptr, note, time, error);
}

bool Ledger::settle(const std::vector<LegResult>& results, const std::string& note, std::string& error,
                    const std::string& time)
{
    return change(EntryKind::Settled, 0, nullptr, &results, note, time, error);
}

bool Ledger::deposit(Cents amount, const std::string& note, std::string& error, const std::string& time)
{
    return change(EntryKind::Deposit, amount, nullptr, nullptr, note, time, error);
}

bool Ledger::withdraw(Cents amount, const std::string& note, std::string& error, const std::string& time)
{
    return change(EntryKind::Withdrawal, amount, nullptr, nullptr, note, time, error);
}

bool Ledger::undoLast(const std::string& note, std::string& error, const std::string& time)
{
    return change(EntryKind::Undo, 0, nullptr, nullptr, note, time, error);
}

bool Ledger::addNote(std::int64_t entry, const std::string& note, std::string& error, const std::string& time)
{
    return change(EntryKind::Note, entry, nullptr, nullptr, note, time, error);
}

bool Ledger::saveCopy(const std::string& path, std::string& error) const
{
    sqlite3* copy = nullptr;
    if (!openMemory(copy, error)) return false;
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    bool ok = backup != nullptr;
    if (ok) {
        const int rc = sqlite3_backup_step(backup, -1);
        ok = rc == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    if (!ok) error = sqlite3_errmsg(copy);
    ok = ok && writeWhole(copy, path, error);
    closeDb(copy);
    return ok;
}

}  // namespace bexorel
