// SPDX-License-Identifier: GPL-3.0-or-later
// Event names in the input file: they load back, old files read as before,
// and a reader that knows no names reads the same numbers from a file with
// names as from the same file without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/input_file.h"

using namespace bexorel;

namespace {

// The reading rules alone, as a reader written before names would follow
// them: code 26 ends the data; a number is a run of at most 64 bytes above
// 32 after the bytes of 32 or less; skipping a line goes up to and
// including a CR and the LF after it. It gives the number tokens: four
// fields, then each event's Fair and Line.
std::vector<std::string> tokensByTheRules(const std::string& bytes)
{
    const std::string data = bytes.substr(0, bytes.find('\x1a'));
    std::size_t pos = 0;
    const auto high = [&] { return pos < data.size() && static_cast<unsigned char>(data[pos]) > 32; };
    const auto skipLow = [&] {
        while (pos < data.size() && !high()) ++pos;
        return pos < data.size();
    };
    const auto number = [&] {
        std::string token;
        if (!skipLow()) return token;
        while (high() && token.size() < 64) token += data[pos++];
        return token;
    };
    const auto skipLine = [&] {
        while (pos < data.size() && data[pos] != '\r') ++pos;
        if (pos < data.size()) ++pos;
        if (pos < data.size() && data[pos] == '\n') ++pos;
    };
    std::vector<std::string> tokens;
    for (int i = 0; i < 4; ++i) {
        tokens.push_back(number());
        skipLine();
    }
    for (int n = 0; n < 12 && skipLow(); ++n) {
        tokens.push_back(number());
        tokens.push_back(number());
        skipLine();
    }
    return tokens;
}

InputDocument withoutNames(InputDocument doc)
{
    for (EventTexts& e : doc.events) e.name.clear();
    return doc;
}

}  // namespace

TEST(EventNamesFile, NamedEventsRoundTripAndReadTheSameNumbers)
{
    const std::string e70 = [] {
        std::string s;
        for (int i = 0; i < 70; ++i) s += "\xC3\xA9";  // é
        return s;
    }();
    const std::string wide24 = [] {
        std::string s;
        for (int i = 0; i < 24; ++i) s += "\xF0\x9F\x98\x80";  // 96 bytes, one token over 64
        return s;
    }();
    struct Case {
        const char* what;
        EventTexts event;
        std::string nameRead;  // what loads back
    };
    const Case cases[] = {
        {"plain", {"2,5", "2.4", "Leeds v Everton"}, "Leeds v Everton"},
        {"looks like numbers", {"2.5", "2.4", "12 13"}, "12 13"},
        {"quotes inside", {"2.5", "2.4", "\"Leeds\" v \"Everton\""}, "\"Leeds\" v \"Everton\""},
        {"only a quote", {"2.5", "2.4", "\""}, "\""},
        {"leading and trailing blanks", {"2.5", "2.4", "   Porto  "}, "Porto"},
        {"line ends and control bytes", {"2.5", "2.4", "a\r\nb\nc\td\x01" "e"}, "a  b c d e"},
        {"code 26", {"2.5", "2.4", "before\x1a" "after"}, "before after"},
        {"byte-order mark", {"2.5", "2.4", "\xEF\xBB\xBFLyon"}, "Lyon"},
        {"not UTF-8", {"2.5", "2.4", "a\xFF\xC3"}, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"line separator", {"2.5", "2.4", "a\xE2\x80\xA8" "b"}, "a b"},
        {"one token over 64 bytes", {"2.5", "2.4", std::string(100, 'x')}, std::string(60, 'x')},
        {"60 characters, not bytes", {"2.5", "2.4", e70}, e70.substr(0, 120)},
        {"only blanks", {"2.5", "2.4", "  \t "}, ""},
        {"empty Line: not written", {"2.5", "", "12 Leeds"}, ""},
        {"blank Fair: not written", {" ", "2", "3 4"}, ""},
        {"Line of two tokens: not written", {"2.5", "2 4", "7"}, ""},
        {"Fair over 64 bytes: not written", {wide24, "2.4", "9"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's event between two named events, so that a name taken
        // as a value would move every number behind it.
        InputDocument doc{"0.95", "100", "1", "1000", {{"1.9", "2.05", "A 1"}, c.event, {"3.1", "3.4", "9 9"}}};
        const std::string named = writeInputFile(doc);
        const std::string plain = writeInputFile(withoutNames(doc));
        EXPECT_EQ(tokensByTheRules(named), tokensByTheRules(plain));
        const InputValues v = readInputValues(named);
        EXPECT_EQ(v.events, readInputValues(plain).events);
        ASSERT_EQ(v.names.size(), v.events.size());
        // An event whose line would not read back as its two values ends
        // the events written, with its name.
        if (unwritableCell(c.event)) {
            EXPECT_EQ(v.names, std::vector<std::string>{"A 1"});
            continue;
        }
        ASSERT_EQ(v.names.size(), 3u);
        EXPECT_EQ(v.names[0], "A 1");
        EXPECT_EQ(v.names[1], c.nameRead);
        EXPECT_EQ(v.names[2], "9 9");
        // What loads back saves to the same bytes again.
        const InputDocument reloaded = loadedTexts(v, ".");
        EXPECT_EQ(writeInputFile(reloaded), writeInputFile(loadedTexts(readInputValues(writeInputFile(reloaded)), ".")));
    }
}

TEST(EventNamesFile, TheFormOnTheLine)
{
    InputDocument doc{"0.95", "100", "1", "1000", {{"2,5", "2,4", " Leeds v Everton "}, {"1.9", "2.05", ""}}};
    EXPECT_EQ(writeInputFile(doc), "0.95\r\n100\r\n1\r\n1000\r\n2.5 2.4 \"Leeds v Everton\"\r\n1.9 2.05\r\n");
}

TEST(EventNamesFile, WhatIsNoName)
{
    // Behind the values, on the event's own line, a quoted text or a text
    // written without quotes is a name; one number is a third value.
    struct Case {
        const char* what;
        std::string lines;
        std::vector<std::string> names;
    } cases[] = {
        {"third value", "2 3 7\r\n", {""}},
        {"third value after blanks", "2 3 \t -1.5e2 \r\n", {""}},
        {"without quotes", "2.2 2.4 Leeds v Everton\r\n", {"Leeds v Everton"}},
        {"without quotes, led by a number", "2 3 1860 Munich v Bayern \r\n", {"1860 Munich v Bayern"}},
        {"two more values", "2 3 7 8\r\n", {"7 8"}},
        {"unclosed quote", "2 3 \"Leeds\r\n", {"Leeds"}},
        {"Line from the next line", "2\r\n3 \"x\"\r\n", {""}},
        {"Line from the next line, a text behind it", "2\r\n3 Leeds\r\n", {""}},
        {"quoted after blanks and a tab", "2 3 \t \"x\" \r\n", {"x"}},
        {"bare LF ends the line", "2 3 \"x\n4 5 \"y\"", {"x", "y"}},
        {"code 26 ends it", "2 3 \"x\x1a\"\r\n", {"x"}},
        {"empty quotes", "2 3 \"\"\r\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InputValues v = readInputValues("1\r\n2\r\n3\r\n4\r\n" + c.lines);
        EXPECT_EQ(v.names, c.names);
        // Saved again, each name is quoted and reads back the same.
        const InputValues again = readInputValues(writeInputFile(loadedTexts(v, ".")));
        EXPECT_EQ(again.names, c.names);
        EXPECT_EQ(again.events, v.events);
    }
}

// The files of the runner's tests, written before names: no names, and a
// save of what they load writes what it wrote before names existed.
TEST(EventNamesFile, OldFilesReadAsBefore)
{
    int files = 0;
    for (const char* dir : {BEXOREL_CLI_FIXTURES, BEXOREL_CLI_PINNED}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            // eight-named.bxr is the runner's file with names.
            if (entry.path().extension() != ".bxr" || entry.path().stem().string().ends_with("-named")) continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            const InputValues v = readInputValues(bytes);
            ASSERT_EQ(v.names.size(), v.events.size());
            for (const std::string& name : v.names) EXPECT_EQ(name, "");
            const InputDocument loaded = loadedTexts(v, ".");
            std::string expected;
            for (const std::string* f : {&loaded.confidence, &loaded.fund, &loaded.minStake, &loaded.target})
                expected += *f + "\r\n";
            for (const EventTexts& e : loaded.events) expected += e.fair + " " + e.line + "\r\n";
            EXPECT_EQ(writeInputFile(loaded), expected);
            ++files;
        }
    }
    EXPECT_GE(files, 5);
}
