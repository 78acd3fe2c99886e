// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/run_record.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/number_text.h"
#include "engine/round_model.h"

namespace bexorel {

namespace {

// What a Start reads of the texts, value by value, in the check's order.
struct Reading {
    std::vector<std::optional<long double>> odds;  // Fair then Line of each event read
    std::optional<long double> minStake, fund, target, confidence;
    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading reading(const InputDocument& t)
{
    Reading r;
    const std::size_t last = std::min(t.events.size(), static_cast<std::size_t>(kMaxEvents));
    for (std::size_t i = 0; i < last && !t.events[i].fair.empty(); ++i) {
        r.odds.push_back(numberOf(t.events[i].fair));
        r.odds.push_back(numberOf(t.events[i].line));
    }
    r.minStake = numberOf(t.minStake);
    // The run raises a minimum stake to its floor.
    if (r.minStake && *r.minStake >= 0) r.minStake = flooredMinStake(*r.minStake);
    r.fund = numberOf(t.fund);
    r.target = numberOf(t.target);
    r.confidence = numberOf(t.confidence);
    return r;
}

}  // namespace

bool inputsDifferFrom(const RunRecord& run, const InputDocument& inputs, StakingMode mode)
{
    const Reading typed = reading(inputs);
    if (mode != run.params.mode || !(typed == reading(run.inputs))) return true;
    // A renamed event: the results, the tooltip and the pages keep the
    // names of the run, so the inputs typed differ from the run's.
    for (std::size_t e = 0; e < typed.odds.size() / 2; ++e) {
        const char letter = static_cast<char>('A' + e);
        if (eventName(inputs, letter) != eventName(run.inputs, letter)) return true;
    }
    return false;
}

std::string readText(const std::string& text)
{
    std::string t = normaliseNumberText(text);
    const std::size_t first = t.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : t.substr(first);
}

}  // namespace bexorel
