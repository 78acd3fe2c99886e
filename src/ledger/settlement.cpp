// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/settlement.h"

#include <cmath>

namespace bexorel {

namespace {

// Digits of a whole number, the least significant first, base 10.
using Digits = std::vector<int>;

Digits digitsOf(std::int64_t v)
{
    Digits d;
    do {
        d.push_back(static_cast<int>(v % 10));
        v /= 10;
    } while (v > 0);
    return d;
}

void multiply(Digits& d, std::int64_t by)
{
    std::int64_t carry = 0;
    for (int& digit : d) {
        const std::int64_t v = digit * by + carry;
        digit = static_cast<int>(v % 10);
        carry = v / 10;
    }
    while (carry > 0) {
        d.push_back(static_cast<int>(carry % 10));
        carry /= 10;
    }
}

// Parses digits with at most `decimals` decimals after a point or comma, as
// a whole number of units of 10^-decimals.
std::optional<std::int64_t> parseFixed(std::string_view text, int decimals, std::int64_t max)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t whole = 0;
    std::size_t i = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
        any = true;
        if (whole > max) return std::nullopt;
    }
    int fraction = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (fraction == decimals) return std::nullopt;
            whole = whole * 10 + (text[i] - '0');
            ++fraction;
            any = true;
        }
    }
    if (!any || i != text.size()) return std::nullopt;
    for (; fraction < decimals; ++fraction) whole *= 10;
    if (whole > max) return std::nullopt;
    return whole;
}

}  // namespace

std::string centsText(Cents cents)
{
    const bool negative = cents < 0;
    const Cents a = negative ? -cents : cents;
    std::string s = std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") + std::to_string(a % 100);
    return negative ? "-" + s : s;
}

std::optional<Cents> parseCents(std::string_view text) { return parseFixed(text, 2, kMaxCents); }

Cents centsOf(long double amount) { return static_cast<Cents>(floorl(amount * 100 + 0.5L)); }

std::string oddsText(OddsUnits odds)
{
    std::string frac = std::to_string(odds % kOddsScale);
    frac.insert(0, 4 - frac.size(), '0');
    while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
    return std::to_string(odds / kOddsScale) + "." + frac;
}

std::optional<OddsUnits> parseOdds(std::string_view text)
{
    const auto v = parseFixed(text, 4, kMaxOddsUnits);
    if (!v || *v <= kOddsScale) return std::nullopt;
    return v;
}

Cents groupReturn(Cents stake, const std::vector<OddsUnits>& taken, const std::vector<LegResult>& results)
{
    Digits product = digitsOf(stake);
    std::size_t scaleDigits = 0;  // the product is in units of 10^-scaleDigits cents
    for (std::size_t i = 0; i < taken.size() && i < results.size(); ++i) {
        if (results[i] == LegResult::Lost) return 0;
        if (results[i] == LegResult::Void) continue;
        multiply(product, taken[i]);
        scaleDigits += 4;
    }
    // Rounded half up: the first digit dropped decides.
    const bool up = scaleDigits > 0 && scaleDigits <= product.size() && product[scaleDigits - 1] >= 5;
    Cents cents = 0;
    for (std::size_t k = product.size(); k > scaleDigits; --k) {
        if (cents > kMaxCents / 10) return kMaxCents;
        cents = cents * 10 + product[k - 1];
    }
    cents += up ? 1 : 0;
    return cents > kMaxCents ? kMaxCents : cents;
}

std::optional<Settlement> settle(const RoundBets& bets, const std::vector<LegResult>& results)
{
    Settlement s;
    std::size_t next = 0;
    for (const PlacedGroup& g : bets.groups) {
        std::vector<OddsUnits> taken;
        std::vector<LegResult> legResults;
        for (const Leg& leg : g.legs) {
            if (next >= results.size()) return std::nullopt;
            taken.push_back(leg.taken);
            legResults.push_back(results[next++]);
        }
        const Cents r = groupReturn(g.stake, taken, legResults);
        s.groupReturns.push_back(r);
        s.stakes += g.stake;
        s.returned += r;
    }
    if (next != results.size()) return std::nullopt;
    return s;
}

const char* entryKindName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Placed: return "placed";
    case EntryKind::Settled: return "settled";
    case EntryKind::Deposit: return "deposit";
    case EntryKind::Withdrawal: return "withdrawal";
    case EntryKind::Undo: return "undo";
    case EntryKind::Note: return "note";
    }
    return "";
}

const char* legResultName(LegResult result)
{
    switch (result) {
    case LegResult::Won: return "won";
    case LegResult::Lost: return "lost";
    case LegResult::Void: return "void";
    }
    return "";
}

}  // namespace bexorel
