// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bexorel {
namespace {

// A decimal value: digits d1 d2 ... with value 0.d1d2... x 10^E, so that
// 10^(E-1) <= |value| < 10^E for a non-zero value.
struct Decimal {
    bool negative = false;
    std::string digits;
    int E = 0;

    // Also true for no digits at all, which is how roundTo leaves a value that rounds away.
    bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// The value's decimal expansion to 18 significant digits, as %.17Le gives it.
Decimal expand(long double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", value);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    // Skips anything that isn't a digit, so the decimal point may be whatever the locale prints.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    // %e puts one digit before the point and this form puts none, hence the + 1: 12.5 prints as
    // 1.25...e+01 and gets E = 2.
    d.E = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundTo(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value lies below a tenth of the last place kept, so it can't round up.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // keep may be 0: 0.006 to two decimals has E = -2, its first digit 6 rounds up, and the carry
    // below makes it "1" with E = -1, which is 0.01.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        // All kept digits were nines: 9.996 to three digits becomes "1000" with E = 2, one digit
        // more than keep.
        d.digits.insert(d.digits.begin(), '1');
        d.E += 1;
    }
}

std::string nonFinite(long double value)
{
    // Tested first, since NaN compares false with 0 and would come out as INF.
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string formatGeneral(long double value, int precision, std::string_view separator)
{
    if (!std::isfinite(value)) return nonFinite(value);
    Decimal d = expand(value);
    roundTo(d, precision);
    if (d.isZero()) return "0";
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    const int E = d.E;
    std::string out = d.negative ? "-" : "";
    // Chosen after rounding, which can raise E: 9999.6 at precision 4 becomes 10000, so E = 5 and
    // the text is "1E4". 0.0001 has E = -3 and stays plain.
    if (E > precision || E < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += separator;
            out.append(d.digits, 1);
        }
        out += 'E';
        out += std::to_string(E - 1);
    } else if (E <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-E), '0');
        out += d.digits;
    } else {
        const std::size_t e = static_cast<std::size_t>(E);
        if (d.digits.size() <= e) {
            out += d.digits;
            // Puts back whole-part zeros dropped as trailing: 1200 is held as "12" with E = 4.
            out.append(e - d.digits.size(), '0');
        } else {
            out.append(d.digits, 0, e);
            out += separator;
            out.append(d.digits, e);
        }
    }
    return out;
}

std::string formatFixed(long double value, int precision, int decimals, std::string_view separator)
{
    if (!std::isfinite(value)) return nonFinite(value);
    Decimal d = expand(value);
    if (!d.isZero()) {
        // Digits to keep for that many decimals: 12.346 with two has E = 2, so 4 digits, giving
        // 12.35. The smaller of this and precision wins.
        const int byDecimals = d.E + decimals;
        roundTo(d, precision < byDecimals ? precision : byDecimals);
    }
    std::string out;
    // Asked again because rounding may have left nothing; -0.001 to two decimals prints "0.00"
    // without a sign.
    if (d.isZero()) {
        out = "0";
        out += separator;
        out.append(static_cast<std::size_t>(decimals), '0');
        return out;
    }
    // Passes the unrounded value, so it is rounded once, to precision digits, and not twice.
    if (d.E > precision) return formatGeneral(value, precision, separator);
    if (d.negative) out += '-';
    std::string fraction;
    if (d.E <= 0) {
        out += '0';
        fraction.assign(static_cast<std::size_t>(-d.E), '0');
        fraction += d.digits;
    } else {
        const std::size_t e = static_cast<std::size_t>(d.E);
        if (d.digits.size() <= e) {
            out += d.digits;
            out.append(e - d.digits.size(), '0');
        } else {
            out.append(d.digits, 0, e);
            fraction.assign(d.digits, e);
        }
    }
    // Pads decimals that precision cut away: 1234.56 with 5 digits and 2 decimals prints 1234.60.
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    out += separator;
    out += fraction;
    return out;
}

}  // namespace bexorel
