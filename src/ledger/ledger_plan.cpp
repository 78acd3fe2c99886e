// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ledger_plan.h"

#include <cmath>

#include "engine/number_text.h"
#include "ledger/settlement.h"
#include "report/label_groups.h"
#include "report/result_rows.h"

namespace bexorel {

namespace {

long double typed(const std::string& text) { return numberOf(text).value_or(0); }

Cents cents(long double amount) { return parseCents(centAmount(amount)).value_or(0); }

// Odds as typed, with at most four decimals kept (half up).
OddsUnits oddsUnits(const std::string& text)
{
    if (const auto exact = parseOdds(normaliseNumberText(text))) return *exact;
    return static_cast<OddsUnits>(floorl(typed(text) * kOddsScale + 0.5L));
}

}  // namespace

LedgerPlan ledgerPlanFor(const InputDocument& doc, StakingMode mode, const VariantRecord& row,
                         const EventTable& events, long double fund, const CheckResults* check)
{
    LedgerPlan plan;
    plan.confidence = doc.confidence;
    plan.fund = doc.fund;
    plan.minStake = doc.minStake;
    plan.target = doc.target;
    for (std::size_t i = 0; i < doc.events.size(); ++i) {
        const EventTexts& e = doc.events[i];
        plan.events.push_back({static_cast<char>('A' + i), e.name, e.fair, e.line});
    }
    plan.mode = mode;
    plan.label = row.label;
    for (const GroupStake& g : groupStakes(row, events, fund)) plan.groups.push_back({g.letters, cents(g.stake)});
    if (check) {
        plan.breakEvenFactor = static_cast<double>(check->breakEvenFactor);
        for (const FanPoint& f : check->fan)
            plan.fan.push_back({f.round, static_cast<double>(f.p5), static_cast<double>(f.p25), static_cast<double>(f.p50),
                                static_cast<double>(f.p75), static_cast<double>(f.p95)});
    }
    return plan;
}

LedgerStart ledgerStartFor(const LedgerPlan& plan, const std::string& created)
{
    LedgerStart s;
    s.created = created;
    s.fund = cents(typed(plan.fund));
    s.target = cents(typed(plan.target));
    s.minStake = cents(typed(plan.minStake));
    s.confidence = static_cast<double>(typed(plan.confidence));
    s.plan = plan;
    return s;
}

RoundBets roundBetsFor(const InputDocument& doc, const VariantRecord& row, const EventTable& events,
                       long double fund, const std::string& run)
{
    RoundBets bets;
    bets.run = run;
    bets.label = row.label;
    for (const GroupStake& g : groupStakes(row, events, fund)) {
        PlacedGroup pg;
        pg.letters = g.letters;
        pg.stake = cents(g.stake);
        for (char letter : g.letters) {
            const auto i = static_cast<std::size_t>(letter - 'A');
            const EventTexts e = i < doc.events.size() ? doc.events[i] : EventTexts{};
            pg.legs.push_back({letter, e.name, e.fair, e.line, oddsUnits(e.line)});
        }
        bets.groups.push_back(std::move(pg));
    }
    return bets;
}

std::optional<double> fanPercentile(const std::vector<LedgerFanPoint>& fan, int round, double fund)
{
    const LedgerFanPoint* at = nullptr;
    for (const LedgerFanPoint& f : fan)
        if (f.round == round) at = &f;
    if (!at) return std::nullopt;
    const double shares[] = {0.05, 0.25, 0.50, 0.75, 0.95};
    const double points[] = {at->p5, at->p25, at->p50, at->p75, at->p95};
    if (fund < points[0]) return 0.0;
    for (int i = 1; i < 5; ++i)
        if (fund < points[i])
            return shares[i - 1] + (shares[i] - shares[i - 1]) * (fund - points[i - 1]) / (points[i] - points[i - 1]);
    return 1.0;
}

}  // namespace bexorel
