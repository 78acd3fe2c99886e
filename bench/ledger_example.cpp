// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example ledger of the documentation: a season of forty rounds
// that follow a Regular row of two groups of the demo odds, each round run anew at
// the ledger's fund with the week's events, its bets placed at the Line
// odds (a few at a worse price), settled with results drawn at a fixed seed
// from Fair probabilities a little too optimistic, with a deposit, a
// withdrawal and a settlement undone and entered again. The same file every
// time: usage: ledger_example OUTPUT
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "check/plan_check.h"
#include "engine/analysis.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_plan.h"
#include "ledger/settlement.h"
#include "report/input_model.h"
#include "report/result_rows.h"

using namespace bexorel;

namespace {

const char* const kTeams[] = {"Leeds", "Everton", "Porto", "Braga", "Lyon", "Nice", "Ajax", "PSV", "Celtic",
                              "Hearts", "Lille", "Lens", "Genoa", "Torino", "Basel", "Servette", "Molde",
                              "Brann", "Gent", "Genk"};
constexpr int kTeamCount = sizeof kTeams / sizeof kTeams[0];
const char* const kOutcomes[] = {"1", "X", "2", "1", "X"};

// The demo odds, with the week's fixtures as names.
InputDocument weekInputs(int week)
{
    InputDocument doc;
    doc.confidence = "0.95";
    doc.fund = "1000";
    doc.minStake = "1";
    doc.target = "10000";
    const char* fair[] = {"2.2", "1.9", "3.1", "1.6", "2.7"};
    const char* line[] = {"2.4", "2.05", "3.4", "1.7", "2.9"};
    for (int i = 0; i < 5; ++i) {
        const int home = (week * 7 + i * 2) % kTeamCount;
        const int away = (home + 1 + (week % (kTeamCount - 1))) % kTeamCount;
        doc.events.push_back({fair[i], line[i],
                              std::string(kTeams[home]) + " v " + kTeams[away == home ? (away + 1) % kTeamCount : away] + ", " + kOutcomes[i]});
    }
    return doc;
}

// An hour of the Saturday of a week of the season, in UTC.
std::string dayOf(int week, int hour)
{
    constexpr std::time_t kFirstSaturday = 1798848000;  // 2027-01-02T00:00:00Z
    const std::time_t t = kFirstSaturday + static_cast<std::time_t>(week) * 7 * 86400 + hour * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S+00:00", &tm);
    return buf;
}

bool fail(const std::string& what)
{
    std::fprintf(stderr, "ledger_example: %s\n", what.c_str());
    return false;
}

// The run of a week, and its row of the plan's label in the order shown
// (the first row where the label is not among them); 0: no row.
std::uint32_t run(Engine& engine, const InputDocument& doc, const std::string& label)
{
    const InputCheck check = engine.runAnalysis(doc, StakingMode::Regular, {}, 1);
    if (check.outcome != CheckOutcome::Accepted) return 0;
    const ResultsDisplay display = showResults(engine, ".", 100);
    for (std::uint32_t r = 1; r <= display.rows.size(); ++r)
        if (engine.table()[r].label == label) return r;
    return display.rows.empty() ? 0 : 1;
}

bool write(const std::string& path)
{
    Engine engine;
    InputDocument doc = weekInputs(0);
    // The first row of two groups: a double and a treble.
    const std::string label = "CE+ABD";
    const std::uint32_t first = run(engine, doc, label);
    if (first == 0 || engine.table()[first].label != label) return fail("the demo odds have no row " + label);
    CheckRun checkRun{1000, 10000, 1, 0.95L, StakingMode::Regular};
    const CheckInput input = checkInputFor(engine.table()[first], engine.events(), checkRun);
    CheckSettings settings;
    settings.paths = 20000;
    settings.horizon = 60;
    settings.sensitivityPaths = 0;
    const CheckResults check = runPlanCheck(input, settings);
    LedgerStart start = ledgerStartFor(ledgerPlanFor(doc, StakingMode::Regular, engine.table()[first], engine.events(), 1000, &check),
                                       dayOf(0, 12));
    start.note = "The demo odds, week after week";
    std::string error;
    std::remove(path.c_str());
    if (!Ledger::create(path, start, error)) return fail(error);
    auto ledger = Ledger::open(path, LedgerAccess::Write, error);
    if (!ledger) return fail(error);

    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> uniform(0, 1);
    constexpr double kTrueFactor = 0.97;  // the Fair odds are a little too optimistic
    Cents fund = start.fund;
    for (int week = 1; week <= 40; ++week) {
        if (week == 12 && !ledger->deposit(20000, "Bonus from work", error, dayOf(week, 9))) return fail(error);
        if (week == 31 && !ledger->withdraw(10000, "New boots", error, dayOf(week, 9))) return fail(error);
        if (week == 12) fund += 20000;
        if (week == 31) fund -= 10000;
        doc = weekInputs(week);
        doc.fund = centsText(fund);
        const std::uint32_t row = run(engine, doc, label);
        if (row == 0) return fail("week " + std::to_string(week) + " gives no row");
        RoundBets bets = roundBetsFor(doc, engine.table()[row], engine.events(), static_cast<long double>(fund) / 100,
                                      "demo odds, week " + std::to_string(week));
        // Now and then a leg is taken at a worse price than the plan's.
        if (week % 7 == 3) bets.groups[0].legs[0].taken -= 500;
        const std::string note = week % 7 == 3 ? "price had moved on " + std::string(1, bets.groups[0].legs[0].letter) : "";
        if (!ledger->place(bets, note, error, dayOf(week, 17))) return fail(error);
        std::vector<LegResult> results;
        for (const PlacedGroup& g : bets.groups)
            for (const Leg& leg : g.legs) {
                const double u = uniform(random);
                const double p = kTrueFactor / std::stod(leg.fair);
                results.push_back(u < 0.03 ? LegResult::Void : u < 0.03 + 0.97 * p ? LegResult::Won : LegResult::Lost);
            }
        if (week == 20) {
            // Entered wrongly first, then undone and entered again.
            std::vector<LegResult> wrong = results;
            wrong[0] = wrong[0] == LegResult::Won ? LegResult::Lost : LegResult::Won;
            if (!ledger->settle(wrong, "", error, dayOf(week, 21))) return fail(error);
            if (!ledger->undoLast("results entered wrongly", error, dayOf(week, 22))) return fail(error);
        }
        if (!ledger->settle(results, "", error, dayOf(week, 22))) return fail(error);
        std::vector<LedgerEntry> entries;
        if (!ledger->entries(entries, error)) return fail(error);
        fund = entries.back().fundAfter;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: ledger_example OUTPUT\n", stderr);
        return 2;
    }
    return write(argv[1]) ? 0 : 1;
}
