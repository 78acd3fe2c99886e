// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/label_groups.h"

namespace bexorel {

namespace {

// lineOddsOf(letter) is the Line odds of the letter's event, or nothing.
template <class LineOddsOf>
long double combinedOdds(std::string_view letters, LineOddsOf lineOddsOf)
{
    // Stays 1 when the group is empty or none of its letters has odds.
    long double odds = 1;
    for (const char letter : letters) {
        if (const std::optional<long double> o = lineOddsOf(letter)) odds *= *o;
    }
    return odds;
}

}  // namespace

// An empty label gives no groups. A trailing plus adds none, as "A+" leaves nothing to loop on,
// but a leading one gives an empty first group.
std::vector<std::string> labelGroups(std::string_view label)
{
    std::vector<std::string> groups;
    while (!label.empty()) {
        const std::size_t plus = label.find('+');
        groups.emplace_back(label.substr(0, plus));
        // Needed before remove_prefix: npos + 1 wraps to 0, and the loop would never end.
        if (plus == std::string_view::npos) break;
        label.remove_prefix(plus + 1);
    }
    return groups;
}

float groupLineProduct(std::string_view letters, const EventTable& events)
{
    float product = 1;
    for (const char letter : letters) {
        const int e = eventNumber(letter);
        // Rounded to float after each factor, not once at the end, so the letter order can affect
        // the last bits.
        if (isEventNumber(e)) product = static_cast<float>(product * events.lineProb[e]);
    }
    return product;
}

std::optional<long double> eventLineOdds(char letter, const std::vector<long double>& eventLineProb)
{
    const int e = eventNumber(letter);
    // Events count from 1 and the vector from 0. Testing e < 1 first keeps a negative number from
    // becoming a huge index in the cast.
    if (e < 1 || static_cast<std::size_t>(e) > eventLineProb.size()) return std::nullopt;
    return 1 / eventLineProb[static_cast<std::size_t>(e - 1)];
}

long double combinedLineOdds(std::string_view letters, const EventTable& events)
{
    // The return type is spelled out because the two returns, nullopt and a number, have different
    // types.
    return combinedOdds(letters, [&events](char letter) -> std::optional<long double> {
        const int e = eventNumber(letter);
        if (!isEventNumber(e)) return std::nullopt;
        return 1 / events.lineProb[e];
    });
}

long double combinedLineOdds(std::string_view letters, const std::vector<long double>& eventLineProb)
{
    return combinedOdds(letters, [&eventLineProb](char letter) { return eventLineOdds(letter, eventLineProb); });
}

}  // namespace bexorel
