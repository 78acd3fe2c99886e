// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger file: entries kept and read back, refusals, undo, hostile
// files left untouched, two writers, and kills in the middle of writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "ledger/ledger_file.h"
#include "ledger/settlement.h"
#include "ledger_fixture.h"

using namespace bexorel;
using namespace bexorel::testing;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<Ledger> openOrFail(const fs::path& path, LedgerAccess access = LedgerAccess::Write)
{
    std::string error;
    auto l = Ledger::open(path, access, error);
    EXPECT_TRUE(l) << error;
    return l;
}

std::vector<LedgerEntry> entriesOf(const Ledger& l)
{
    std::vector<LedgerEntry> out;
    std::string error;
    EXPECT_TRUE(l.entries(out, error)) << error;
    return out;
}

fs::path newLedger(const char* folder)
{
    const fs::path path = freshFolder(folder) / "season.bxl";
    std::string error;
    EXPECT_TRUE(Ledger::create(path, smallStart(), error)) << error;
    return path;
}

// Each fund after an entry follows from the one before and the entry.
void expectFundsChain(const LedgerStart& start, const std::vector<LedgerEntry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entries up to this one as they stood when it was made: an
        // undo that came later did not count yet.
        std::vector<LedgerEntry> upTo(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        for (LedgerEntry& u : upTo)
            if (u.cancelledBy > entries[i].id) u.cancelledBy = 0;
        EXPECT_EQ(ledgerState(start, upTo).fund, entries[i].fundAfter) << "entry " << entries[i].id;
    }
}

}  // namespace

TEST(LedgerFile, KeepsTheStartAndEveryEntry)
{
    const fs::path path = newLedger("ledger-keep");
    {
        auto l = openOrFail(path);
        std::string error;
        ASSERT_TRUE(l->deposit(2500, "top-up", error, "2027-01-02T11:00:00+00:00")) << error;
        ASSERT_TRUE(l->place(smallBets(), "round one", error)) << error;
        // A won, B void, C won: 3.00 x 2.4 + 1.50 x 3.4 = 7.20 + 5.10
        ASSERT_TRUE(l->settle({LegResult::Won, LegResult::Void, LegResult::Won}, "", error)) << error;
        ASSERT_TRUE(l->withdraw(1000, "", error)) << error;
    }
    auto l = openOrFail(path, LedgerAccess::Read);
    const LedgerStart& s = l->start();
    EXPECT_EQ(s.fund, 10000);
    EXPECT_EQ(s.plan.events.size(), 3u);
    EXPECT_EQ(s.plan.events[0].name, "Leeds v Everton");
    EXPECT_EQ(s.plan.groups[1].letters, "BC");
    EXPECT_EQ(s.plan.groups[1].stake, 150);
    ASSERT_EQ(s.plan.fan.size(), 2u);
    EXPECT_EQ(s.plan.fan[1].p95, 109);
    EXPECT_EQ(s.plan.breakEvenFactor, 0.95);
    const auto entries = entriesOf(*l);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, EntryKind::Deposit);
    EXPECT_EQ(entries[0].note, "top-up");
    EXPECT_EQ(entries[0].time, "2027-01-02T11:00:00+00:00");
    EXPECT_EQ(entries[1].kind, EntryKind::Placed);
    EXPECT_EQ(entries[1].amount, 450);
    EXPECT_EQ(entries[1].round, 1);
    EXPECT_EQ(entries[1].bets.groups[1].legs[1].taken, 34000);
    EXPECT_EQ(entries[2].kind, EntryKind::Settled);
    EXPECT_EQ(entries[2].amount, 1230);
    EXPECT_EQ(entries[2].refers, entries[1].id);
    EXPECT_EQ(entries[2].round, 1);
    EXPECT_EQ(entries[2].results[1], LegResult::Void);
    EXPECT_EQ(entries[3].fundAfter, 10000 + 2500 - 450 + 1230 - 1000);
    EXPECT_EQ(ledgerState(s, entries).fund, entries[3].fundAfter);
    expectFundsChain(s, entries);
    // Reading only: no change is made.
    std::string error;
    EXPECT_FALSE(l->deposit(1, "", error));
}

TEST(LedgerFile, ANoteOnAnEarlierEntryChangesNoFigure)
{
    const fs::path path = newLedger("ledger-note");
    auto l = openOrFail(path);
    std::string error;
    ASSERT_TRUE(l->place(smallBets(), "", error)) << error;
    ASSERT_TRUE(l->deposit(500, "", error)) << error;
    ASSERT_TRUE(l->addNote(1, "placed at the second bookmaker", error)) << error;
    auto entries = entriesOf(*l);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].kind, EntryKind::Note);
    EXPECT_EQ(entries[2].refers, 1);
    EXPECT_EQ(entries[2].note, "placed at the second bookmaker");
    EXPECT_EQ(entries[2].fundAfter, 10000 - 450 + 500);
    // Undo passes over the note to the deposit.
    ASSERT_TRUE(l->undoLast("", error)) << error;
    entries = entriesOf(*l);
    EXPECT_EQ(entries[1].cancelledBy, entries[3].id);
    EXPECT_EQ(entries[2].cancelledBy, 0);
    EXPECT_EQ(ledgerState(l->start(), entries).openRound, 1);
    EXPECT_FALSE(l->addNote(99, "on nothing", error));
    EXPECT_EQ(error, "there is no entry 99");
    EXPECT_FALSE(l->addNote(1, "", error));
    EXPECT_EQ(error, "the note is empty");
    expectFundsChain(l->start(), entries);
}

TEST(LedgerFile, UndoCancelsTheLastEntryAndKeepsIt)
{
    const fs::path path = newLedger("ledger-undo");
    auto l = openOrFail(path);
    std::string error;
    ASSERT_TRUE(l->place(smallBets(), "", error)) << error;
    ASSERT_TRUE(l->settle({LegResult::Lost, LegResult::Won, LegResult::Won}, "", error)) << error;
    // B and C won: 1.50 x 2.05 x 3.4 = 10.455, 10.46 half up.
    EXPECT_EQ(ledgerState(l->start(), entriesOf(*l)).fund, 10000 - 450 + 1046);
    ASSERT_TRUE(l->undoLast("A was void", error)) << error;
    auto entries = entriesOf(*l);
    LedgerState state = ledgerState(l->start(), entries);
    EXPECT_EQ(state.fund, 10000 - 450);
    EXPECT_EQ(state.openRound, entries[0].id);  // the round waits to be settled again
    EXPECT_EQ(entries[1].cancelledBy, entries[2].id);
    EXPECT_EQ(entries[2].note, "A was void");
    ASSERT_TRUE(l->settle({LegResult::Void, LegResult::Won, LegResult::Won}, "", error)) << error;
    ASSERT_TRUE(l->undoLast("", error));
    ASSERT_TRUE(l->undoLast("", error));  // the placing too
    entries = entriesOf(*l);
    ASSERT_EQ(entries.size(), 6u);
    state = ledgerState(l->start(), entries);
    EXPECT_EQ(state.fund, 10000);
    EXPECT_EQ(state.rounds, 0);
    EXPECT_EQ(state.openRound, 0);
    EXPECT_FALSE(l->undoLast("", error));
    EXPECT_EQ(error, "there is no entry to undo");
    expectFundsChain(l->start(), entries);
}

TEST(LedgerFile, RefusesChangesThatDoNotFit)
{
    const fs::path path = newLedger("ledger-refuse");
    auto l = openOrFail(path);
    std::string error;
    RoundBets tooMuch = smallBets();
    tooMuch.groups[0].stake = 9900;
    RoundBets badOdds = smallBets();
    badOdds.groups[1].legs[0].taken = kOddsScale;
    struct Case {
        const char* what;
        std::function<bool()> change;
        const char* reason;
    };
    const Case before[] = {
        {"settle with no round", [&] { return l->settle({LegResult::Won}, "", error); }, "no round is waiting"},
        {"stakes above the fund", [&] { return l->place(tooMuch, "", error); }, "more than the fund, 100.00"},
        {"odds of 1", [&] { return l->place(badOdds, "", error); }, "odds taken must be above 1"},
        {"withdraw more than the fund", [&] { return l->withdraw(10001, "", error); }, "is more than the fund"},
        {"deposit of nothing", [&] { return l->deposit(0, "", error); }, "must be above 0"},
    };
    for (const Case& c : before) {
        EXPECT_FALSE(c.change()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    ASSERT_TRUE(l->place(smallBets(), "", error)) << error;
    const Case during[] = {
        {"place twice", [&] { return l->place(smallBets(), "", error); }, "not settled yet"},
        {"too few results", [&] { return l->settle({LegResult::Won}, "", error); }, "do not match"},
    };
    for (const Case& c : during) {
        EXPECT_FALSE(c.change()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(entriesOf(*l).size(), 1u);
}

TEST(LedgerFile, HostileFilesAreRefusedAndLeftUntouched)
{
    const fs::path dir = freshFolder("ledger-hostile");
    std::string error;
    // A text file, a damaged ledger, another program's SQLite file, a
    // ledger of a later version, an empty file.
    std::ofstream(dir / "text.bxl") << "Bexorel ledger, honest\n";
    ASSERT_TRUE(Ledger::create(dir / "damaged.bxl", smallStart(), error));
    {
        std::string bytes = contents(dir / "damaged.bxl");
        ASSERT_GT(bytes.size(), 8192u);
        for (std::size_t i = 4096 + 8; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
        std::ofstream(dir / "damaged.bxl", std::ios::binary) << bytes;
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "foreign.bxl").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entry(id INTEGER); INSERT INTO entry VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(Ledger::create(dir / "later.bxl", smallStart(), error));
    {
        std::string bytes = contents(dir / "later.bxl");
        bytes[63] = static_cast<char>(kLedgerSchemaVersion + 1);  // user_version, big-endian at 60
        std::ofstream(dir / "later.bxl", std::ios::binary) << bytes;
    }
    std::ofstream(dir / "empty.bxl");
    const std::pair<const char*, const char*> cases[] = {
        {"text.bxl", "not a database"},
        {"damaged.bxl", "damaged"},
        {"foreign.bxl", "not a Bexorel ledger"},
        {"later.bxl", "later version of Bexorel (ledger version 2"},
        {"empty.bxl", "not a Bexorel ledger"},
    };
    for (const auto& [name, reason] : cases) {
        const std::string before = contents(dir / name);
        for (LedgerAccess access : {LedgerAccess::Read, LedgerAccess::Write}) {
            EXPECT_FALSE(Ledger::open(dir / name, access, error)) << name;
            EXPECT_NE(error.find(reason), std::string::npos) << name << ": " << error;
        }
        EXPECT_EQ(contents(dir / name), before) << name;
    }
    // Nothing was left beside them (no journal).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 5);
    // A folder and a FIFO are not opened.
    ASSERT_EQ(::mkfifo((dir / "fifo.bxl").c_str(), 0600), 0);
    EXPECT_FALSE(Ledger::open(dir / "fifo.bxl", LedgerAccess::Read, error));
    EXPECT_EQ(error, "Not a regular file");
    EXPECT_FALSE(Ledger::open(dir, LedgerAccess::Read, error));
}

TEST(LedgerFile, AnyByteChangedIsReadOrRefusedAndARefusedFileIsNotWritten)
{
    const fs::path path = newLedger("ledger-bytes");
    {
        auto l = openOrFail(path);
        std::string error;
        ASSERT_TRUE(l->place(smallBets(), "", error));
        ASSERT_TRUE(l->settle({LegResult::Won, LegResult::Void, LegResult::Lost}, "", error));
    }
    const std::string good = contents(path);
    // Every byte of the header, and a stride through the pages after it.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < 100; ++i) offsets.push_back(i);
    for (std::size_t i = 100; i < good.size(); i += 397) offsets.push_back(i);
    int refused = 0;
    for (std::size_t at : offsets) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
        std::string error;
        for (LedgerAccess access : {LedgerAccess::Read, LedgerAccess::Write}) {
            auto l = Ledger::open(path, access, error);
            std::vector<LedgerEntry> entries;
            if (l && l->entries(entries, error)) continue;
            ++refused;
            EXPECT_FALSE(error.empty()) << at;
            if (!l) {
                EXPECT_EQ(contents(path), bad) << "byte " << at << " changed, refused, and the file written";
            }
        }
    }
    EXPECT_GT(refused, 20);
}

TEST(LedgerFile, WritesOnlyThePlainFileOfTheUser)
{
    const fs::path path = newLedger("ledger-rules");
    const fs::path dir = path.parent_path();
    std::string error;
    // Through a link of the user's to the ledger: written, the link stays.
    fs::create_symlink(path.filename(), dir / "link.bxl");
    {
        auto l = openOrFail(dir / "link.bxl");
        ASSERT_TRUE(l->deposit(100, "", error)) << error;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.bxl"));
    EXPECT_EQ(entriesOf(*openOrFail(path, LedgerAccess::Read)).size(), 1u);
    // A ledger made read-only is read, not written.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = contents(path);
    EXPECT_FALSE(Ledger::open(path, LedgerAccess::Write, error));
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_TRUE(Ledger::open(path, LedgerAccess::Read, error)) << error;
    EXPECT_EQ(contents(path), before);
    // A new ledger is not written through a link to no file.
    fs::create_symlink("nowhere.bxl", dir / "dangling.bxl");
    EXPECT_FALSE(Ledger::create(dir / "dangling.bxl", smallStart(), error));
    EXPECT_FALSE(fs::exists(dir / "nowhere.bxl"));
}

// A change cut off by a kill leaves a journal that the next writer copies
// back into the ledger. In a folder that others can write, another user
// may put such a journal beside the user's ledger, with whatever pages
// they choose: only a journal that is a plain file of the user's is used.
TEST(LedgerFile, AJournalThatIsNotTheUsersIsNotCopiedIntoTheLedger)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    constexpr uid_t kNobody = 65534;
    const fs::path path = newLedger("ledger-journal");
    const fs::path dir = path.parent_path();
    fs::permissions(dir, fs::perms::all);
    const fs::path journal = path.string() + "-journal";
    // A writer killed in the middle of a change that spilled pages to the
    // file, its journal then given to another user.
    const auto plantJournal = [&] {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ::_exit(1);
            sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; CREATE TABLE spill(a); "
                             "INSERT INTO spill VALUES (randomblob(100000))",
                         nullptr, nullptr, nullptr);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(fs::exists(journal));
        ASSERT_EQ(::chown(journal.c_str(), kNobody, kNobody), 0);
    };
    std::string error;
    // Put there while the ledger is open: its next change and its next read
    // do not take it either.
    auto open = openOrFail(path);
    plantJournal();
    const std::string ledgerBefore = contents(path), journalBefore = contents(journal);
    EXPECT_FALSE(open->deposit(100, "", error));
    EXPECT_NE(error.find("journal"), std::string::npos) << error;
    std::vector<LedgerEntry> read;
    EXPECT_FALSE(open->entries(read, error));
    EXPECT_NE(error.find("journal"), std::string::npos) << error;
    EXPECT_TRUE(contents(path) == ledgerBefore);
    open.reset();
    EXPECT_FALSE(Ledger::open(path, LedgerAccess::Write, error));
    EXPECT_NE(error.find("journal"), std::string::npos) << error;
    EXPECT_TRUE(contents(path) == ledgerBefore);
    EXPECT_TRUE(contents(journal) == journalBefore);
    // Nor is a link of that name followed; the user's own journal is used.
    fs::remove(journal);
    fs::create_symlink(dir / "elsewhere", journal);
    EXPECT_FALSE(Ledger::open(path, LedgerAccess::Write, error));
    EXPECT_NE(error.find("journal"), std::string::npos) << error;
    fs::remove(journal);
    EXPECT_TRUE(Ledger::open(path, LedgerAccess::Write, error)) << error;
}

TEST(LedgerFile, SaveACopyHoldsEveryEntry)
{
    const fs::path path = newLedger("ledger-copy");
    auto l = openOrFail(path);
    std::string error;
    ASSERT_TRUE(l->place(smallBets(), "", error));
    ASSERT_TRUE(l->saveCopy(path.parent_path() / "copy.bxl", error)) << error;
    ASSERT_TRUE(l->settle({LegResult::Won, LegResult::Won, LegResult::Won}, "", error));
    auto copy = openOrFail(path.parent_path() / "copy.bxl");
    EXPECT_EQ(copy->start().plan.label, "A+BC");
    const auto entries = entriesOf(*copy);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bets.groups.size(), 2u);
    // The copy is a ledger of its own: it takes the settlement too.
    EXPECT_TRUE(copy->settle({LegResult::Lost, LegResult::Won, LegResult::Won}, "", error)) << error;
}

TEST(LedgerFile, TwoProcessesWritingLoseNoEntry)
{
    const fs::path path = newLedger("ledger-two");
    constexpr int kEach = 100;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string error;
            auto l = Ledger::open(path, LedgerAccess::Write, error);
            bool ok = static_cast<bool>(l);
            for (int i = 0; ok && i < kEach; ++i)
                ok = child == 0 ? l->deposit(2, "", error) : (l->deposit(3, "", error) && l->withdraw(2, "", error));
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto l = openOrFail(path);
    const auto entries = entriesOf(*l);
    EXPECT_EQ(entries.size(), 3u * kEach);
    EXPECT_EQ(ledgerState(l->start(), entries).fund, 10000 + kEach * 2 + kEach * 1);
    expectFundsChain(l->start(), entries);
}

TEST(LedgerFile, KillsDuringWritesNeverLoseAKeptEntry)
{
    const fs::path path = newLedger("ledger-kill");
    std::mt19937 random(20270103);
    std::set<std::int64_t> kept;
    for (int kill = 0; kill < 25; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            std::string error;
            auto l = Ledger::open(path, LedgerAccess::Write, error);
            if (!l) ::_exit(1);
            // Rounds, settlements, deposits and undos; after each change
            // is kept, its count goes to the parent.
            for (std::int64_t n = 0;; ++n) {
                bool ok = false;
                switch (n % 5) {
                case 0: ok = l->place(smallBets(), "placed", error); break;
                case 1: ok = l->settle({LegResult::Won, LegResult::Lost, LegResult::Void}, "", error); break;
                case 2: ok = l->deposit(7, std::string(200, 'x'), error); break;
                case 3: ok = l->undoLast("", error); break;
                default: ok = l->withdraw(3, "", error); break;
                }
                if (!ok) ::_exit(2);
                std::vector<LedgerEntry> all;
                if (!l->entries(all, error)) ::_exit(3);
                const std::int64_t last = all.back().id;
                if (::write(pipeFds[1], &last, sizeof last) != sizeof last) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // The kill comes at a random moment after the writer's first kept change.
        std::int64_t id = 0;
        ASSERT_EQ(::read(pipeFds[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
        kept.insert(id);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended with " << WEXITSTATUS(status);
        while (::read(pipeFds[0], &id, sizeof id) == sizeof id) kept.insert(id);
        ::close(pipeFds[0]);

        std::string error;
        // A reader only leaves a change that was cut off as it is, and says so.
        if (fs::exists(path.string() + "-journal")) {
            const std::string before = contents(path);
            if (!Ledger::open(path, LedgerAccess::Read, error)) {
                EXPECT_NE(error.find("a change that was cut off"), std::string::npos) << error;
            }
            EXPECT_EQ(contents(path), before);
            EXPECT_TRUE(fs::exists(path.string() + "-journal"));
        }
        auto l = Ledger::open(path, LedgerAccess::Write, error);
        ASSERT_TRUE(l) << "after kill " << kill << ": " << error;
        const auto entries = entriesOf(*l);
        std::set<std::int64_t> read;
        for (const LedgerEntry& e : entries) read.insert(e.id);
        for (std::int64_t k : kept) ASSERT_TRUE(read.count(k)) << "entry " << k << " lost after kill " << kill;
        expectFundsChain(l->start(), entries);
        // The next writer carries on from a settled state: settle a round
        // the kill left open.
        if (ledgerState(l->start(), entries).openRound != 0) {
            ASSERT_TRUE(l->settle({LegResult::Won, LegResult::Won, LegResult::Won}, "", error)) << error;
        }
    }
    EXPECT_GE(kept.size(), 25u);
}
