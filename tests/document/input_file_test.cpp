// SPDX-License-Identifier: GPL-3.0-or-later
// The input file's writer and its reading rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/input_file.h"

using namespace bexorel;

namespace {

// Passes the bytes through both steps of a load: readInputValues makes numbers, and loadedTexts
// turns them back into texts with `sep` as the decimal separator. An expected text is therefore
// the number's new form and not the file's spelling.
InputDocument loaded(std::string_view bytes, std::string_view sep = ".")
{
    return loadedTexts(readInputValues(bytes), sep);
}

// Writes an expected event list as pairs of texts; the third member of EventTexts stays empty in
// each.
std::vector<EventTexts> ev(std::initializer_list<std::pair<const char*, const char*>> l)
{
    std::vector<EventTexts> v;
    for (auto [a, b] : l) v.push_back({a, b, {}});
    return v;
}

}  // namespace

TEST(InputFileWriter, NormalisedTextsWithCrLf)
{
    InputDocument d{"0,95", "10,00", "5,00", "10000", ev({{"2,5", "2,4"}, {"1.9", "1,85"}})};
    EXPECT_EQ(writeInputFile(d), "0.95\r\n10.00\r\n5.00\r\n10000\r\n2.5 2.4\r\n1.9 1.85\r\n");
    InputDocument empty{"", "", "", "", {}};
    EXPECT_EQ(writeInputFile(empty), "\r\n\r\n\r\n\r\n");
    InputDocument longText{std::string(30, '1'), "1,2,3", "a b", "", {}};
    EXPECT_EQ(writeInputFile(longText), std::string(24, '1') + "\r\n1.2,3\r\na b\r\n\r\n");
}

// An event line is written only when it reads back as the event's own two
// values: a line of one value would take the next event's Fair as its Line.
// The events are written up to such an event, and read back as they were.
TEST(InputFileWriter, WritesTheEventsUpToOneWhoseLineWouldNotReadBack)
{
    struct Case {
        const char* what;
        EventTexts event;
        const char* cell;   // empty: the line is written
        const char* state;
    };
    const Case cases[] = {
        {"empty Line", {"3.1", "", ""}, "Line", "is empty"},
        {"Fair of a blank", {" ", "3.4", ""}, "Fair", "holds only blanks"},
        {"Line of blanks and a tab", {"3.1", " \t ", ""}, "Line", "holds only blanks"},
        {"two values in the Fair cell", {"3 1", "3.4", ""}, "Fair", "holds a blank between two values"},
        {"two values, a decimal comma", {"3,1 5", "3.4", ""}, "Fair", "holds a blank between two values"},
        {"a line end", {"3.1", "3.4\n", ""}, "Line", "holds a line end"},
        {"code 26", {"3.1\x1a", "3.4", ""}, "Fair", "holds a control character"},
        // The file holds decimal odds: a sign that Start refuses would load
        // back as the decimal odds 99 or 150.
        {"a sign below 100", {"3.1", "+99", ""}, "Line", "has a sign but is not American odds"},
        {"a sign and a fraction", {" +150.0", "3.4", ""}, "Fair", "has a sign but is not American odds"},
        {"blanks around one value", {" 3.1", "3.4  ", "Porto"}, "", ""},
        {"a sign with an exponent", {"+1.5e1", "+3.4E0", ""}, "", ""},
        {"not a number, one word", {"abc", "3.4", ""}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InputDocument doc{"0.95", "100", "1", "1000", {{"2.2", "2.4", "Leeds"}, c.event, {"1.9", "2.05", ""}}};
        const auto bad = unwritableCell(c.event);
        const std::string bytes = writeInputFile(doc);
        const InputValues back = readInputValues(bytes);
        if (*c.cell == '\0') {
            EXPECT_FALSE(bad);
            EXPECT_EQ(firstUnwritable(doc), 3u);
            ASSERT_EQ(back.events.size(), 3u);
            EXPECT_EQ(back.events[2], (std::pair<float, float>(1.9f, 2.05f)));
            EXPECT_EQ(back.names, (std::vector<std::string>{"Leeds", c.event.name, ""}));
            continue;
        }
        ASSERT_TRUE(bad);
        EXPECT_STREQ(bad->cell, c.cell);
        EXPECT_STREQ(bad->state, c.state);
        EXPECT_EQ(firstUnwritable(doc), 1u);
        EXPECT_EQ(bytes, "0.95\r\n100\r\n1\r\n1000\r\n2.2 2.4 \"Leeds\"\r\n");
        EXPECT_EQ(back.events, (std::vector<std::pair<float, float>>{{2.2f, 2.4f}}));
    }
}

// A field is read as the first value of its line: only a line without one
// takes the next line's value and moves every value behind it.
TEST(InputFileWriter, AFieldWithoutAValueIsNotWritable)
{
    struct Case {
        InputDocument doc;
        int index;  // -1: writable
        const char* state;
    };
    const Case cases[] = {
        {{"0.95", "100", "1", "1000", {}}, -1, ""},
        {{"0.95", "1 00", "1,5 x", " 1000 ", {}}, -1, ""},
        {{"0.95", "", "1", "1000", {}}, 1, "is empty"},
        {{"0.95", "100", " \t", "", {}}, 2, "holds only blanks"},
        {{"0.95", "100", "1", "10\n00", {}}, 3, "holds a line end"},
        {{"\x1a", "", "", "", {}}, 0, "holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc.fund + "|" + c.doc.minStake + "|" + c.doc.target);
        const auto bad = unwritableField(c.doc);
        ASSERT_EQ(bad.has_value(), c.index >= 0);
        if (!bad) {
            // Each field reads back as its first value, the event behind them as it was.
            InputDocument doc = c.doc;
            doc.events = {{"2.2", "2.4", ""}};
            const InputValues back = readInputValues(writeInputFile(doc));
            EXPECT_EQ(back.target, 1000);
            EXPECT_EQ(back.events, (std::vector<std::pair<float, float>>{{2.2f, 2.4f}}));
            continue;
        }
        EXPECT_EQ(bad->index, c.index);
        EXPECT_STREQ(bad->state, c.state);
    }
}

TEST(InputFileReader, TextsAfterLoading)
{
    InputDocument d = loaded("0.95\r\n10.00\r\n5.00\r\n10000\r\n2.5 2.4\r\n1.9 1.85\r\n");
    EXPECT_EQ(d.confidence, "0.95");
    // The trailing zeros are gone because the text is made anew from the number 10.
    EXPECT_EQ(d.fund, "10");
    EXPECT_EQ(d.minStake, "5");
    EXPECT_EQ(d.target, "10000");
    EXPECT_EQ(d.events, ev({{"2.5", "2.4"}, {"1.9", "1.85"}}));
    // Event values are shown with four significant digits: 1.83333 gives 1,833, and 12345 needs an
    // exponent and rounds up to 1,235E4. The separator changes only the output, since the file
    // itself has points.
    EXPECT_EQ(loaded("0.00005\r\n2.50\r\n1\r\n1000000\r\n1.83333 12345\r\n", ",").events, ev({{"1,833", "1,235E4"}}));
    InputDocument f = loaded("0.00005\r\n2.50\r\n1\r\n1000000\r\n");
    // Small and large numbers change to exponent form: 0.00005 is 5E-5 and 1000000 is 1E6, though
    // 10000 above stays plain.
    EXPECT_EQ(f.confidence, "5E-5");
    EXPECT_EQ(f.fund, "2.5");
    EXPECT_EQ(f.target, "1E6");
}

TEST(InputFileReader, ReadingRules)
{
    struct Case {
        const char* name;
        std::string bytes;
        // Confidence, fund, minimum stake and target, in the order in which the file gives them;
        // the check below builds its list in the same order.
        std::vector<std::string> fields;
        std::vector<EventTexts> events;
    };
    // Each of the first four values is the first token of the next line that is not blank, and the
    // rest of that line is dropped. So after a blank first line, "2 2" supplies the target 2 and
    // the events begin at "3 3". In the 64-character case the point and 63 zeros form one token
    // that reads as 0, and the remaining "25" becomes the second value. The NUL case passes its
    // length, 20, because a NUL would otherwise end the literal.
    const Case cases[] = {
        {"empty file", "", {"0", "0", "0", "0"}, {}},
        {"short file", "0.9\r\n20\r\n", {"0.9", "20", "0", "0"}, {}},
        {"blank first line moves values up", "\r\n10\r\n5\r\n100\r\n2 2\r\n3 3\r\n", {"10", "5", "100", "2"},
         ev({{"3", "3"}})},
        {"blank lines after the events", "1\r\n2\r\n3\r\n4\r\n2 3\r\n\r\n \r\n\t\r\n", {"1", "2", "3", "4"},
         ev({{"2", "3"}})},
        {"single value takes the next line's first", "1\r\n2\r\n3\r\n4\r\n2\r\n3 9 9\r\n4 5\r\n",
         {"1", "2", "3", "4"}, ev({{"2", "3"}, {"4", "5"}})},
        {"third value ignored", "1\r\n2\r\n3\r\n4\r\n2 3 7\r\n", {"1", "2", "3", "4"}, ev({{"2", "3"}})},
        {"bare LF ends a line", "1\n2\n3\n4\n2 3\n5 6\n", {"1", "2", "3", "4"}, ev({{"2", "3"}, {"5", "6"}})},
        {"code 26 ends the data", "1\r\n2\r\n3\r\n4\r\n2 3\r\n\x1a" "5 6\r\n", {"1", "2", "3", "4"},
         ev({{"2", "3"}})},
        {"not a number reads as 0", "x\r\n1,5\r\n3\r\n4\r\nabc 3\r\n", {"0", "0", "3", "4"}, ev({{"0", "3"}})},
        {"beyond a float reads as the largest", "1e39\r\n-1e39\r\n1e-50\r\n3.403E38\r\n",
         {"3.40282E38", "-3.40282E38", "0", "3.40282E38"}, {}},
        {"no final line end", "1\r\n2\r\n3\r\n4\r\n2 3", {"1", "2", "3", "4"}, ev({{"2", "3"}})},
        {"NUL and control bytes are blanks", std::string("1\0\r\n2\r\n3\r\n\x01\x02 4\r\n2\x7f 3", 20),
         {"1", "2", "3", "4"}, ev({{"0", "3"}})},
        {"tokens cut at 64 characters", "1\r\n2\r\n3\r\n4\r\n." + std::string(63, '0') + "25 7\r\n",
         {"1", "2", "3", "4"}, ev({{"0", "25"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDocument d = loaded(c.bytes);
        EXPECT_EQ((std::vector<std::string>{d.confidence, d.fund, d.minStake, d.target}), c.fields);
        EXPECT_EQ(d.events, c.events);
    }
}

TEST(InputFileReader, TakesTheFirstTwelveEvents)
{
    std::string bytes = "1\r\n2\r\n3\r\n4\r\n";
    // The first odds are 2 + i, so the twelfth event, at i = 11, must hold 13.
    for (int i = 0; i < 20; ++i) bytes += std::to_string(2 + i) + " 3\r\n";
    InputValues v = readInputValues(bytes);
    ASSERT_EQ(v.events.size(), 12u);
    EXPECT_EQ(v.events[11].first, 13);
}

TEST(InputFileReader, AFileOfMoreThanTheBoundIsRefusedWithNoValues)
{
    // The runner's bound: twelve events in it before the bound are not
    // taken from a file that no input file is.
    // A name of this process's own: builds that test at once do not meet.
    const auto path =
        std::filesystem::temp_directory_path() / ("bexorel-huge-test-" + std::to_string(::getpid()) + ".bxr");
    {
        std::ofstream out(path, std::ios::binary);
        out << "0.9\r\n10\r\n1\r\n100\r\n";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i) out << "2 3 " << block << "\r\n";
    }
    InputValues v;
    std::string reason;
    EXPECT_FALSE(readInputFile(path.string(), v, &reason));
    EXPECT_EQ(reason, kInputTooLarge);
    EXPECT_TRUE(v.events.empty());
    EXPECT_EQ(v.target, 0);
    std::filesystem::resize_file(path, kMaxInputBytes);
    ASSERT_TRUE(readInputFile(path.string(), v));
    EXPECT_EQ(v.events.size(), 1u);  // the first event, then a line of x's
    EXPECT_EQ(v.target, 100);
    std::filesystem::remove(path);
    EXPECT_FALSE(readInputFile(path.string(), v));
    // A directory or a device reads as an empty file.
    ASSERT_TRUE(readInputFile(std::filesystem::temp_directory_path().string(), v));
    EXPECT_TRUE(v.events.empty());
}

// /proc/self/mem is a regular file whose read from its start fails (EIO):
// an error in the middle of a read, not a file that reads short.
TEST(InputFileReader, AReadErrorIsAFailureWithItsReasonAndNoValues)
{
    InputValues v;
    // An event put in beforehand shows that a failed read clears the old values instead of leaving
    // them.
    v.events.push_back({2, 3});
    std::string reason;
    EXPECT_FALSE(readInputFile("/proc/self/mem", v, &reason));
    EXPECT_EQ(reason, std::strerror(EIO));
    EXPECT_TRUE(v.events.empty());
    EXPECT_EQ(v.confidence, 0);
}

TEST(InputFileReader, ByteOrderMarkAtTheStartIsPassedOver)
{
    const std::string plain = "0.9\r\n10\r\n1\r\n100\r\n2 3\r\n";
    const std::string bom = "\xEF\xBB\xBF";
    const InputDocument expected = loaded(plain);
    ASSERT_EQ(expected.confidence, "0.9");
    EXPECT_EQ(loaded(bom + plain).confidence, "0.9");
    EXPECT_EQ(loaded(bom + plain).events, expected.events);
    // Only at the very start, and only the whole mark: anywhere else its
    // bytes are part of a token that is not a number.
    struct Case {
        // The mark spoils only the token it touches: with a blank before it, the confidence reads
        // as 0 but the fund is still 10. Of two marks the first is skipped and the second spoils
        // the 0.9.
        std::string bytes, confidence, fund;
    } cases[] = {
        {" " + bom + plain, "0", "10"},
        {bom + bom + plain, "0", "10"},
        {"\xEF\xBB" + plain, "0", "10"},
        {"0.9\r\n" + bom + "10\r\n", "0.9", "0"},
        {bom, "0", "0"},
        {bom + "\x1a" + plain, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(loaded(c.bytes).confidence, c.confidence);
        EXPECT_EQ(loaded(c.bytes).fund, c.fund);
    }

    // The file reader and the stream reader pass it over alike, also when
    // the data is shorter than the mark.
    const auto path = std::filesystem::temp_directory_path() / ("bexorel-bom-test-" + std::to_string(::getpid()) + ".bxr");
    // Besides a normal file, these are one byte that merely begins like the mark, one ordinary
    // byte that must not be lost while looking for the mark, and the mark with nothing after it.
    for (const std::string& bytes : {bom + plain, std::string("\xEF"), std::string("7"), bom}) {
        SCOPED_TRACE(bytes);
        {
            std::ofstream out(path, std::ios::binary);
            out << bytes;
        }
        InputValues fromFile;
        ASSERT_TRUE(readInputFile(path.string(), fromFile));
        std::FILE* f = std::fopen(path.string().c_str(), "rb");
        ASSERT_TRUE(f);
        const InputValues fromStream = readInputStream(f);
        std::fclose(f);
        // The in-memory reader, checked against fixed texts above, is the reference for the other
        // two.
        const InputValues fromText = readInputValues(bytes);
        for (const InputValues* v : std::initializer_list<const InputValues*>{&fromFile, &fromStream}) {
            EXPECT_EQ(v->confidence, fromText.confidence);
            EXPECT_EQ(v->target, fromText.target);
            EXPECT_EQ(v->events, fromText.events);
        }
    }
    std::filesystem::remove(path);
}
