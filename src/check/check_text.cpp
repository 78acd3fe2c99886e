// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check_text.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "check/real_round.h"
#include "engine/variant_table.h"
#include "report/json_text.h"
#include "report/result_rows.h"

namespace bexorel {
namespace {

// A number with a decimal point whatever the locale: `digits` significant
// digits, or (fixed) that many after the point.
std::string num(long double v, int digits = 10, bool fixed = false)
{
    // JSON has no infinity or NaN, so both become null. The table and the tab-separated text show
    // the same word.
    if (!std::isfinite(v)) return "null";
    char buf[128];
    // The general format drops trailing zeros and turns to an exponent once the digits run out:
    // with the default 10 digits, 10000000000 is written 1e+10. The fixed format keeps its zeros,
    // so 0.5 with 2 digits is 0.50. to_chars writes no terminating null, hence the string built
    // from the two pointers below.
    const auto res = std::to_chars(buf, buf + sizeof buf, v,
                                   fixed ? std::chars_format::fixed : std::chars_format::general, digits);
    return std::string(buf, res.ptr);
}

// A negative count means "not reached within the horizon". It shows as a dash here and as null in
// roundsJson, which the tab-separated text uses too.
std::string rounds(Rounds r) { return r < 0 ? std::string("-") : std::to_string(r); }
std::string roundsJson(Rounds r) { return r < 0 ? std::string("null") : std::to_string(r); }

std::string modeName(StakingMode m) { return m == StakingMode::Kelly ? "kelly" : "regular"; }
std::string atMinimumName(AtMinimum a) { return a == AtMinimum::Raise ? "raise" : "stop"; }

// Two places after the point; a share that is not 0 but would print as
// 0.00 keeps three significant digits, so that 1.32e-23 does not read as 0.
std::string percent(long double share)
{
    if (share > 0 && 100 * share < 0.005L) return num(100 * share, 3) + " %";
    return num(100 * share, 2, true) + " %";
}

// The confidence as a percentage with the digits it was typed with: 0.999999
// is 99.9999, not a rounded 100.00.
std::string confidencePercent(long double c) { return num(100 * c, 12); }

std::string interval(const Estimate& e, const std::function<std::string(long double)>& f)
{
    return f(e.value) + " (" + f(e.low) + " .. " + f(e.high) + ")";
}

// Each part is tested on its own, so an upper bound beyond the horizon gives "12 (11 .. -)".
std::string roundsInterval(const RoundsEstimate& e)
{
    return rounds(e.value) + " (" + rounds(e.low) + " .. " + rounds(e.high) + ")";
}

// At least one space after the text, so that columns never run together.
std::string pad(std::string s, std::size_t width)
{
    s.append(s.size() < width ? width - s.size() : 1, ' ');
    return s;
}

// Each group's odds and its stake at the starting fund, to the cent as the
// results' tooltip and the print-out give it: the stake unit times the
// group's Line product, formed as a single.
std::string groupsLine(const CheckInput& in)
{
    const float unit = stakeUnit(in.variant.record.asidePortion, in.variant.record.lineSum, in.run.fund);
    std::string out;
    for (const CheckGroup& g : in.variant.groups) {
        long double line = 1, fair = 1;
        float product = 1;
        for (const CheckEvent& e : g.events) {
            line = line * e.lineProb;
            fair = fair * e.fairProb;
            product = static_cast<float>(product * e.lineProb);
        }
        if (!out.empty()) out += ", ";
        out += g.letters + (g.names.empty() ? "" : " (" + g.names + ")") + " at " + num(1 / line, 6) +
               " (Fair probability " + num(fair, 4) + "), stake " +
               centAmount(static_cast<long double>(unit) * product);
    }
    return out;
}

std::string tableText(const CheckInput& in, const CheckResults& r)
{
    const CheckRun& run = in.run;
    const CheckSettings& s = r.settings;
    const ExactFigures& x = r.exact;
    const SimulationFigures& m = r.simulation;
    const auto share = [](long double v) { return percent(v); };
    const auto plain = [](long double v) { return num(v, 1, true); };
    // A check stopped before its end leaves its simulation out: the paths
    // still under way would read as paths that never reach the target.
    const bool simulated = m.paths > 0;
    std::string o;
    if (!r.completed)
        o += std::string("STOPPED before the end: ") +
             (simulated ? "the sensitivity rows it did not finish are left out"
                        : "the simulated figures are left out, only the exact ones are the plan's") +
             "\n";
    o += "Plan check of " + in.variant.label + " (" + modeName(run.mode) + "): fund " + num(run.fund) +
         ", target " + num(run.target) + ", minimum stake " + num(run.minStake) + ", confidence " +
         num(run.confidence) + "\n";
    o += "Groups: " + groupsLine(in) + "; aside portion " + num(in.variant.record.asidePortion, 7) + "\n";
    o += "Settings: " + std::to_string(s.paths) + " paths, seed " + std::to_string(s.seed) + ", stake unit " +
         num(s.stakeUnit) + ", at the minimum " + atMinimumName(s.atMinimum) + ", horizon " +
         std::to_string(s.horizon) + " rounds\n\n";
    const std::size_t w1 = 40, w2 = 20;
    auto row = [&](const std::string& what, const std::string& exact, const std::string& sim) {
        o += pad(what, w1) + (simulated ? pad(exact, w2) + sim : exact) + "\n";
    };
    o += pad("", w1) + pad("exact (model)", w2) +
         (simulated ? "simulated (real round, 95 % interval)" : "simulated: left out (stopped)") + "\n";
    row("table's R" + confidencePercent(run.confidence) + " (model)", num(in.variant.record.reliableRounds, 6), "");
    row("rounds to reach " + confidencePercent(run.confidence) + " %", rounds(x.roundsForConfidence),
        roundsInterval(m.roundsForConfidence));
    row("reached within " + std::to_string(s.horizon) + " rounds", share(x.reachWithinHorizon),
        interval(m.reachWithinHorizon, share));
    row("reached before the minimum stake", share(x.reachBeforeMinimum), interval(m.reachBeforeMinimum, share));
    row("reached before half the fund", share(x.reachBeforeHalf), interval(m.reachBeforeHalf, share));
    const float averageRounds = in.variant.record.averageRounds;
    row("table's average rounds (model)",
        averageRounds < 0 || pastRoundCap(averageRounds) ? "-" : num(averageRounds, 6), "");
    // The mean counts only the paths that reach the target: their share stands beside it.
    row("mean rounds, of the paths reaching it", x.meanRounds < 0 ? "-" : plain(x.meanRounds) + " of " + share(x.reachWithinHorizon),
        m.meanRounds.value < 0 ? "-" : interval(m.meanRounds, plain) + " of " + share(m.reachWithinHorizon.value));
    row("5 % of the paths there by round", rounds(x.rounds5), roundsInterval(m.rounds5));
    row("50 % of the paths there by round", rounds(x.rounds50), roundsInterval(m.rounds50));
    row("95 % of the paths there by round", rounds(x.rounds95), roundsInterval(m.rounds95));
    if (simulated) {
        row("stopped at the minimum stake", "", interval(m.stoppedAtMinimum, share));
        row("largest fall from a peak, median", "", interval(m.largestFallMedian, share));
        row("largest fall from a peak, 95 % point", "", interval(m.largestFall95, share));
        o += "The rounds to a share count all paths; the falls run over all paths, each to where it ends (a path\n"
             "stopped at the minimum stake falls no further).\n";
    }
    o += "Minimum-stake level of the fund: " + num(r.minimumLevel, 6) + "\n";
    o += "Expected log growth of a real round (unrounded stakes, no minimum stake): " + num(r.realLogGrowth, 6) + "\n";
    o += "Fair probabilities' factor where the plan stops growing (the same terms): " +
         (r.breakEvenFactor < 0 ? std::string("none (it does not grow as typed)") : num(r.breakEvenFactor, 6)) +
         "\n\nSensitivity to the Fair odds\n";
    // The exact columns are the model's round, without the minimum stake;
    // the simulated share is the real round's, with it.
    o += pad("", 9) + pad("", 10) + pad("", 13) + pad("model's round", 18) + "real round\n";
    o += pad("factor", 9) + pad("p", 10) + pad("log growth", 13) + pad("rounds", 8) + pad("reached", 10) +
         "simulated reached (95 % interval)\n";
    for (const SensitivityRow& sr : r.sensitivity) {
        o += pad(num(sr.factor, 4), 9) + pad(num(sr.winProb, 5), 10) + pad(num(sr.realLogGrowth, 4), 13) +
             pad(rounds(sr.exact.roundsForConfidence), 8) + pad(share(sr.exact.reachWithinHorizon), 10) +
             (sr.simulation.paths > 0 ? interval(sr.simulation.reachWithinHorizon, share) + " of " +
                                            std::to_string(sr.simulation.paths)
                                      : std::string("-")) +
             "\n";
    }
    return o;
}

// tsv and json share their fields: name, value.
struct Field {
    std::string name;
    std::string value;
    // True makes jsonObject quote and escape the value. When false the value is written bare, so
    // it must already be valid JSON: a number, true, false or null. The tab-separated text ignores
    // the flag.
    bool text = false;
};

// Flattens an estimate into three fields, so "rounds" style names become name, nameLow and
// nameHigh. Scripts read these names; renaming one changes both output formats.
void addEstimate(std::vector<Field>& f, const std::string& name, const Estimate& e)
{
    f.push_back({name, num(e.value, 12)});
    f.push_back({name + "Low", num(e.low, 12)});
    f.push_back({name + "High", num(e.high, 12)});
}

void addRounds(std::vector<Field>& f, const std::string& name, const RoundsEstimate& e)
{
    f.push_back({name, roundsJson(e.value)});
    f.push_back({name + "Low", roundsJson(e.low)});
    f.push_back({name + "High", roundsJson(e.high)});
}

// The names match those in simulationFields, so a script can set the exact and the simulated
// figure side by side. The reachedBy list is not a single value and is left to jsonText.
std::vector<Field> exactFields(const ExactFigures& x)
{
    return {{"roundsForConfidence", roundsJson(x.roundsForConfidence)},
            {"reachWithinHorizon", num(x.reachWithinHorizon, 15)},
            {"reachBeforeMinimum", num(x.reachBeforeMinimum, 15)},
            {"reachBeforeHalf", num(x.reachBeforeHalf, 15)},
            {"meanRounds", x.meanRounds < 0 ? "null" : num(x.meanRounds, 15)},
            {"rounds5", roundsJson(x.rounds5)},
            {"rounds50", roundsJson(x.rounds50)},
            {"rounds95", roundsJson(x.rounds95)}};
}

std::vector<Field> simulationFields(const SimulationFigures& m)
{
    std::vector<Field> f;
    f.push_back({"paths", std::to_string(m.paths)});
    addEstimate(f, "reachWithinHorizon", m.reachWithinHorizon);
    addRounds(f, "roundsForConfidence", m.roundsForConfidence);
    addEstimate(f, "reachBeforeMinimum", m.reachBeforeMinimum);
    addEstimate(f, "reachBeforeHalf", m.reachBeforeHalf);
    // Without this case the marker for "no mean" would go out as a real number, -1. The value
    // alone decides, and the bounds follow it.
    if (m.meanRounds.value < 0) {
        f.push_back({"meanRounds", "null"});
        f.push_back({"meanRoundsLow", "null"});
        f.push_back({"meanRoundsHigh", "null"});
    } else {
        addEstimate(f, "meanRounds", m.meanRounds);
    }
    addRounds(f, "rounds5", m.rounds5);
    addRounds(f, "rounds50", m.rounds50);
    addRounds(f, "rounds95", m.rounds95);
    addEstimate(f, "stoppedAtMinimum", m.stoppedAtMinimum);
    addEstimate(f, "largestFallMedian", m.largestFallMedian);
    addEstimate(f, "largestFall95", m.largestFall95);
    return f;
}

// G of the row: what a success makes of the fund in the model's round,
// x + (1 - x) / lineSum, from the stored single values.
long double successGrowthOf(const CheckVariant& v)
{
    const long double x = v.record.asidePortion;
    return x + (1 - x) / static_cast<long double>(v.record.lineSum);
}

std::vector<Field> headFigures(const CheckInput& in, const CheckResults& r)
{
    const CheckSettings& s = r.settings;
    return {{"label", in.variant.label, true},
            {"mode", modeName(in.run.mode), true},
            {"fund", num(in.run.fund, 15)},
            {"target", num(in.run.target, 15)},
            {"minStake", num(in.run.minStake, 15)},
            {"confidence", num(in.run.confidence, 15)},
            {"winProb", num(in.variant.record.winProb, 9)},
            {"lineSum", num(in.variant.record.lineSum, 9)},
            {"asidePortion", num(in.variant.record.asidePortion, 9)},
            {"successGrowth", num(successGrowthOf(in.variant), 15)},
            {"reliableRounds", num(in.variant.record.reliableRounds, 9)},
            {"averageRounds", num(in.variant.record.averageRounds, 9)},
            {"paths", std::to_string(s.paths)},
            {"seed", std::to_string(s.seed)},
            {"stakeUnit", num(s.stakeUnit, 15)},
            {"atMinimum", atMinimumName(s.atMinimum), true},
            {"horizon", std::to_string(s.horizon)},
            {"completed", r.completed ? "true" : "false"},
            {"minimumLevel", num(r.minimumLevel, 15)},
            {"realLogGrowth", num(r.realLogGrowth, 15)},
            {"breakEvenFactor", r.breakEvenFactor < 0 ? "null" : num(r.breakEvenFactor, 15)}};
}

std::vector<Field> headFields(const CheckInput& in, const CheckResults& r)
{
    // The label is the first field, so inserting at begin() + 1 puts the names between it and the
    // mode.
    std::vector<Field> f = headFigures(in, r);
    // The names only where there are any: a check without names has no
    // names field.
    if (!in.variant.names.empty()) f.insert(f.begin() + 1, {"names", in.variant.names, true});
    return f;
}

std::string tsvText(const CheckInput& in, const CheckResults& r)
{
    // One line a figure: section, name, value.
    std::string o = "section\tfigure\tvalue\n";
    auto put = [&o](const std::string& section, const std::vector<Field>& fields) {
        for (const Field& f : fields) o += section + "\t" + f.name + "\t" + f.value + "\n";
    };
    put("check", headFields(in, r));
    put("exact", exactFields(r.exact));
    if (r.simulation.paths > 0) put("simulated", simulationFields(r.simulation));
    for (const SensitivityRow& sr : r.sensitivity) {
        const std::string section = "factor " + num(sr.factor, 6);
        put(section, {{"winProb", num(sr.winProb, 15)}, {"realLogGrowth", num(sr.realLogGrowth, 15)}});
        put(section + " exact", exactFields(sr.exact));
        if (sr.simulation.paths > 0) put(section + " simulated", simulationFields(sr.simulation));
    }
    return o;
}

std::string jsonObject(const std::vector<Field>& fields)
{
    std::string o = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) o += ", ";
        o += "\"" + fields[i].name + "\": " + (fields[i].text ? jsonString(fields[i].value) : fields[i].value);
    }
    return o + "}";
}

// Each group's letters, combined Line odds, Fair probability and stake at
// the starting fund (unrounded, as the plan has it), so that the figures can
// be checked from the json alone.
std::string groupsJson(const CheckInput& in)
{
    const RealPlan plan = realPlan(in.variant);
    std::string o = "[";
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const RealGroup& g = plan.groups[i];
        o += (i ? ", " : "") + jsonObject({{"letters", in.variant.groups[i].letters, true},
                                           {"lineOdds", num(g.odds, 15)},
                                           {"fairProb", num(g.winProb, 15)},
                                           {"stake", num(g.share * in.run.fund, 15)}});
    }
    return o + "]";
}

std::string jsonText(const CheckInput& in, const CheckResults& r)
{
    std::string o = "{\n  \"check\": " + jsonObject(headFields(in, r)) + ",\n";
    o += "  \"groups\": " + groupsJson(in) + ",\n";
    o += "  \"exact\": " + jsonObject(exactFields(r.exact)) + ",\n";
    o += "  \"simulated\": " + (r.simulation.paths > 0 ? jsonObject(simulationFields(r.simulation)) : "null") + ",\n";
    o += "  \"sensitivity\": [";
    for (std::size_t i = 0; i < r.sensitivity.size(); ++i) {
        const SensitivityRow& sr = r.sensitivity[i];
        o += i ? ",\n    " : "\n    ";
        o += "{\"factor\": " + num(sr.factor, 15) + ", \"winProb\": " + num(sr.winProb, 15) +
             ", \"realLogGrowth\": " + num(sr.realLogGrowth, 15) + ", \"exact\": " + jsonObject(exactFields(sr.exact)) +
             ", \"simulated\": " + (sr.simulation.paths > 0 ? jsonObject(simulationFields(sr.simulation)) : "null") +
             "}";
    }
    o += "\n  ],\n  \"reachedBy\": [";
    for (std::size_t n = 0; n < r.exact.reachedBy.size(); ++n) o += (n ? ", " : "") + num(r.exact.reachedBy[n], 15);
    o += "],\n  \"simulatedReachedAt\": [";
    for (std::size_t n = 0; n < r.simulation.reachedAt.size(); ++n)
        o += (n ? ", " : "") + std::to_string(r.simulation.reachedAt[n]);
    return o + "]\n}\n";
}

}  // namespace

std::string checkText(const CheckInput& input, const CheckResults& results, CheckTextFormat format)
{
    switch (format) {
    case CheckTextFormat::Tsv:
        return tsvText(input, results);
    case CheckTextFormat::Json:
        return jsonText(input, results);
    // Leaves the switch for the return after it, so the function also has a result for a value
    // outside the enumerators.
    case CheckTextFormat::Table:
        break;
    }
    return tableText(input, results);
}

namespace {

std::vector<Field> fanFields(const FanPoint& p)
{
    return {{"round", std::to_string(p.round)}, {"p5", num(p.p5, 8)},   {"p25", num(p.p25, 8)},
            {"p50", num(p.p50, 8)},             {"p75", num(p.p75, 8)}, {"p95", num(p.p95, 8)}};
}

}  // namespace

std::string fanText(const CheckResults& results)
{
    std::string o = "round\tp5\tp25\tp50\tp75\tp95\n";
    for (const FanPoint& p : results.fan) {
        const std::vector<Field> f = fanFields(p);
        for (std::size_t i = 0; i < f.size(); ++i) o += f[i].value + (i + 1 < f.size() ? "\t" : "\n");
    }
    return o;
}

std::string fanJson(const CheckInput& input, const CheckResults& results)
{
    std::string o = "{\n  \"label\": " + jsonString(input.variant.label) +
                    ",\n  \"completed\": " + (results.completed ? "true" : "false") + ",\n  \"fan\": [";
    for (std::size_t i = 0; i < results.fan.size(); ++i) o += (i ? ",\n    " : "\n    ") + jsonObject(fanFields(results.fan[i]));
    return o + (results.fan.empty() ? "]\n}\n" : "\n  ]\n}\n");
}
std::string checkNumber(long double v, int digits, bool fixed) { return num(v, digits, fixed); }
std::string checkPercent(long double share) { return percent(share); }

}  // namespace bexorel
