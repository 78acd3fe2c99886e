// SPDX-License-Identifier: GPL-3.0-or-later
// The json output: numbers that read back to the stored singles, strings
// that are valid JSON, and the whole document parsed back against the tsv.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "cli/cli_options.h"
#include "cli/json_output.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(const std::string& t)
{
    // i is the one position in the text; digits moves it past a run of digits and returns the
    // length of that run, so 0 means that a digit was needed and none was there.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t intStart = i;
    const std::size_t intDigits = digits();
    // A single 0 is allowed and a longer number may not start with one: "0" and "-0.25" pass, "01"
    // does not.
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == '0')) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // The text must be used up, or a number followed by something else would pass.
    return i == t.size();
}

// Comparing the bits is stricter than ==, which takes 0 and -0 as equal. memcpy is the defined way
// to read a float's bits.
std::uint32_t bitsOf(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

}  // namespace

TEST(JsonOutput, SinglesReadBackToTheSameSingle)
{
    // The edges of the single format are here: the largest value, the smallest normal and denormal
    // ones, and the neighbour of 1, which differs from it in the last bit.
    const float cases[] = {0.1f, 1e-5f, 0.6875f, 1709.4237f, 10000.f, 16777216.f, FLT_MAX, FLT_MIN,
                           std::numeric_limits<float>::denorm_min(), std::nextafter(1.f, 2.f),
                           1.f / 3, -0.25f, 0.f, -10000.f};
    for (float f : cases) {
        const std::string text = jsonNumber(f);
        SCOPED_TRACE(text);
        EXPECT_TRUE(isJsonNumber(text));
        EXPECT_EQ(bitsOf(std::strtof(text.c_str(), nullptr)), bitsOf(f));
    }
    EXPECT_EQ(jsonNumber(0.6875f), "0.6875");
    EXPECT_EQ(jsonNumber(10000.f), "10000");
    EXPECT_EQ(jsonNumber(0.1f), "0.1");  // the shortest text, not the double's digits
    // The seed is fixed and mt19937 is specified exactly, so each run tries the same numbers and a
    // failure can be repeated.
    std::mt19937 gen(12345);
    for (int i = 0; i < 100000; ++i) {
        // Random bits, not random values, so that every exponent is equally likely and very small
        // numbers are tried as often as large ones.
        const std::uint32_t bits = gen();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // About one pattern in 256 is an infinity or a NaN. JSON has no number for these; they are
        // written as null, as checked below.
        if (!std::isfinite(f)) continue;
        const std::string text = jsonNumber(f);
        // ASSERT stops at the first failure, where EXPECT could report many thousands.
        ASSERT_TRUE(isJsonNumber(text)) << text;
        ASSERT_EQ(bitsOf(std::strtof(text.c_str(), nullptr)), bits) << text;
    }
    // Tests the checker itself: one that accepted everything would make the checks above
    // worthless.
    for (const char* bad : {"01", "1.", ".5", "+1", "1e", "inf", "1e+"}) EXPECT_FALSE(isJsonNumber(bad)) << bad;
    EXPECT_EQ(jsonNumber(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<float>::quiet_NaN()), "null");
    // A double keeps its own digits; rounded to a single it would lose about half of them.
    EXPECT_EQ(jsonNumber(96.6814398765564), "96.6814398765564");
    EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonOutput, StringsAreValidJson)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {" A+BC", "\" A+BC\""},
        {"say \"x\\y\"", "\"say \\\"x\\\\y\\\"\""},
        {"tab\tnl\n\x01", "\"tab\\u0009nl\\u000a\\u0001\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82\""},
        {"bad\xff", "\"bad\\ufffd\""},
        {"\xc0\x80", "\"\\ufffd\\ufffd\""},            // overlong
        {"\xe2\x82", "\"\\ufffd\\ufffd\""},            // cut short
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(JsonOutput, DocumentParsesBackWithTheCellsOfTheTsv)
{
    if (!havePython()) GTEST_SKIP() << "python3 is needed to parse the output";
    // top is the row limit handed to the script and has to agree with options: 100, the default,
    // where no --top is given.
    struct Case {
        const char* file;
        std::string options;
        int top;
    } cases[] = {
        {"eight.bxr", "", 100},
        {"eight.bxr", "--kelly --sort 5", 100},
        {"six-groups.bxr", "--top 65535", 65535},
        {"errors.bxr", "--kelly --top 40", 40},
        {"no-events.bxr", "", 100},
    };
    const std::string json = scratchPath("shape.json");
    const std::string tsv = scratchPath("shape.tsv");
    for (const Case& c : cases) {
        const std::string args = c.options + " " + fixture(c.file);
        SCOPED_TRACE(args);
        // The redirection is part of the command line, so the output goes to the file and just the
        // status is looked at here.
        ASSERT_EQ(runCli("--format json " + args + " >" + json).status, 0);
        ASSERT_EQ(runCli("--format tsv " + args + " >" + tsv).status, 0);
        // JSON_SHAPE is a macro for a string literal, joined to its neighbours when compiled,
        // which is why there is no + around it.
        const std::string check =
            "python3 " JSON_SHAPE " " + json + " " + tsv + " completed " + std::to_string(c.top);
        // Zero means that the script ran and exited with 0; a script that could not be started
        // fails here too.
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    // The fields a script reads, for one known row.
    const std::string text = runCli("--format json --top 1 " + fixture("eight.bxr")).out;
    // The parts are matched with their exact spacing. The winProb of BD is 1 / 3.04, that is B's
    // fair odds 1.9 times 1.6, in the shortest digits that give the same single.
    for (const char* part : {"\"mode\": \"regular\"", "\"sortKey\": 1", "\"completed\": true",
                             "\"counts\": {\"tried\": 4026, \"stored\": 1231, \"skipped\": 0}",
                             "{\"event\": \"A\", \"fair\": 2.2, \"line\": 2.4}", "\"label\": \"BD\"",
                             "\"winProb\": 0.32894737", "\"groups\": [{\"letters\": \"BD\", \"stake\": "})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    std::remove(json.c_str());
    std::remove(tsv.c_str());
}
