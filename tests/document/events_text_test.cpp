// SPDX-License-Identifier: GPL-3.0-or-later
// Events as a block of text: what a spreadsheet's cells and CSV files give,
// the header, quotes, separators, and the lines refused with their numbers.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "document/events_text.h"

using namespace bexorel;

namespace {

using Events = std::vector<EventTexts>;

}  // namespace

namespace bexorel {
// Sits in bexorel because gtest finds a PrintTo by looking in the namespace of the printed type;
// in the unnamed namespace it would not be found. A failed comparison of two errors then shows
// their sentences.
void PrintTo(const EventsTextError& e, std::ostream* os) { *os << eventsErrorText(e); }
}  // namespace bexorel

namespace {

// A text that must be read without an error. The events are written as fair, line, name, while a
// line of text with three columns holds the name first, so "A,2.2,2.4" is expected as {"2.2",
// "2.4", "A"}.
struct Accepted {
    const char* what;
    std::string text;
    Events events;
};

}  // namespace

TEST(EventsText, ReadsTheFormsSpreadsheetsAndCsvFilesGive)
{
    // Exactly as many events as there is room for; the refusals try one more.
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "2;3\n";
    // The expected fields keep the spelling of the text: "1,9" stays "1,9" and "+1.5e0" is not
    // rewritten as 1.5. A comma has two roles here: it separates fields in "2.2,2.4", but belongs
    // to the number in "Home;2,5;2,4", where the semicolons separate. Empty cells at the end of a
    // row do not count as columns, so "2.2", "2.4" and two empty cells are still Fair and Line
    // without a name, while an empty cell at the start is an empty name.
    const std::vector<Accepted> cases = {
        {"a spreadsheet's cells: tabs, LF, a last line end", "Leeds v Everton\t2.2\t2.4\nArsenal v Spurs\t1,9\t2,05\n",
         {{"2.2", "2.4", "Leeds v Everton"}, {"1,9", "2,05", "Arsenal v Spurs"}}},
        {"two columns, CR LF, no last line end", "2.2\t2.4\r\n3.1\t3.4", {{"2.2", "2.4", ""}, {"3.1", "3.4", ""}}},
        {"CSV with a header, BOM and CR only", "\xEF\xBB\xBFName,Fair,Line\rA,2.2,2.4\r",
         {{"2.2", "2.4", "A"}}},
        {"semicolons with decimal commas and a header", "Event;Fair odds;Line odds\r\nHome;2,5;2,4\r\nAway;1,9;1,85\r\n",
         {{"2,5", "2,4", "Home"}, {"1,9", "1,85", "Away"}}},
        {"quoted fields, a doubled quote, a decimal comma quoted", "\"Leeds, \"\"home\"\"\",\"2,5\",2.4\n",
         {{"2,5", "2.4", "Leeds, \"home\""}}},
        {"blanks around fields, blank lines and separators-only lines skipped",
         "\n Fair , Line \n\n 2.2 , 2.4 \n,,\n  \n1.5,1.6\n", {{"2.2", "2.4", ""}, {"1.5", "1.6", ""}}},
        {"a spreadsheet's empty cells at the end of a row", "2.2\t2.4\t\t\n3\t4\t\n", {{"2.2", "2.4", ""}, {"3", "4", ""}}},
        {"an empty name; a tab in a semicolon line is not a separator", "\t2.2\t2.4\n", {{"2.2", "2.4", ""}}},
        {"a first line of numbers is an event, not a header", "2.2,2.4\n", {{"2.2", "2.4", ""}}},
        {"the run's number forms", "+1.5e0;.5e1\n 2;3.\n", {{"+1.5e0", ".5e1", ""}, {"2", "3.", ""}}},
        {"twelve events", twelve, Events(12, {"2", "3", ""})},
        {"nothing", "", {}},
        {"a header only", "Name,Fair,Line\r\n", {}},
    };
    for (const Accepted& c : cases) {
        const auto got = readEventsText(c.text);
        // The result holds either the events or an error, and std::get for the one it does not
        // hold throws. The assertion therefore comes before the events are taken, and the message,
        // which takes the error, is evaluated only when the assertion fails.
        ASSERT_TRUE(std::holds_alternative<Events>(got))
            << c.what << ": " << eventsErrorText(std::get<EventsTextError>(got));
        EXPECT_EQ(std::get<Events>(got), c.events) << c.what;
    }
}

// A bookmaker's forms become the decimal texts a cell shows when it is left,
// in the window's decimal separator; a first line of them is an event.
TEST(EventsText, OddsInABookmakersFormReadAsDecimalOdds)
{
    // A fraction or American odds give the profit, to which the stake is added: 5/2 is 2.5 + 1 =
    // 3.5, 11/10 is 2.1, evens is 2, +150 is 150/100 + 1 = 2.5 and -200 is 100/200 + 1 = 1.5. A
    // percentage is a probability, so 40% is 1/0.4 = 2.5.
    const auto point = readEventsText("5/2,11/10\nLeeds v Everton,evens,+150\n40%,-200\n");
    ASSERT_TRUE(std::holds_alternative<Events>(point));
    EXPECT_EQ(std::get<Events>(point),
              (Events{{"3.5", "2.1", ""}, {"2", "2.5", "Leeds v Everton"}, {"2.5", "1.5", ""}}));
    // The second argument is the separator for converted odds: 5/2 becomes "3,5". The Line odds
    // "2,4" are already decimal and come back as they were.
    const auto comma = readEventsText("Fair;Line\n5/2;2,4\n", ",");
    ASSERT_TRUE(std::holds_alternative<Events>(comma));
    EXPECT_EQ(std::get<Events>(comma), (Events{{"3,5", "2,4", ""}}));
    // A percentage is taken in the Fair column only. The same 40% that was read above as Fair odds
    // is refused as Line odds, and the message quotes it as it was typed.
    const auto lineShare = readEventsText("2;40%\n");
    ASSERT_TRUE(std::holds_alternative<EventsTextError>(lineShare));
    EXPECT_EQ(eventsErrorText(std::get<EventsTextError>(lineShare)),
              "line 1 is not an event: its Line odds \"40%\" are not a number above 1");
}

// A Fair field may be a market's prices: the event's fair odds, shown as a
// cell shows odds; a refused market names its line and why.
TEST(EventsText, AFairFieldGivenAsAMarketReadsAsItsFairOdds)
{
    const auto read = readEventsText("Name;Fair;Line\nLeeds v Everton;market shin 2,10 3,40 3,60 @1;2,3\n"
                                     "Away;market multiplicative 1/4 3/1 @2;4,5\n",
                                     ",");
    ASSERT_TRUE(std::holds_alternative<Events>(read));
    EXPECT_EQ(std::get<Events>(read), (Events{{"2,18", "2,3", "Leeds v Everton"}, {"4,2", "4,5", "Away"}}));
    const auto refused = readEventsText("2,3\nmarket shin 2.5 2.5 @1,2.6\n");
    ASSERT_TRUE(std::holds_alternative<EventsTextError>(refused));
    EXPECT_EQ(eventsErrorText(std::get<EventsTextError>(refused)),
              "line 2 is not an event: its Fair market \"market shin 2.5 2.5 @1\" is refused: the inverse prices "
              "sum to 0.8, below 1: backing every outcome would win whatever happens (an arbitrage), or a price "
              "is mistyped");
}

TEST(EventsText, RefusesALineThatIsNotAnEventWithItsNumber)
{
    struct Refused {
        std::string text;
        int line;
        std::string reason;
    };
    std::string thirteen = "Name;Fair;Line\n";
    for (int i = 0; i < 13; ++i) thirteen += "E;2;3\n";
    const std::vector<Refused> cases = {
        {"2.2,2.4\n\nabc,2.4\n", 3, "is not an event: its Fair odds \"abc\" are not a number above 1"},
        {"Fair,Line\n2.2,x\n", 2, "is not an event: its Line odds \"x\" are not a number above 1"},
        {"A;1;2\n", 1, "is not an event: its Fair odds \"1\" are not a number above 1"},
        {"A;2;\n", 1, "is not an event: its Fair odds \"A\" are not a number above 1"},
        {"A;;2\n", 1, "is not an event: its Fair odds are empty"},
        {"2.5\n", 1, "is not an event: it has 1 field, not Fair and Line odds or a name, Fair and Line odds"},
        {"2,5,1,9\n", 1, "is not an event: it has 4 fields, not Fair and Line odds or a name, Fair and Line odds"},
        {"2.2\t2.4\n2.5 \t2.4 x\n", 2, "is not an event: its Line odds \"2.4 x\" are not a number above 1"},
        {"Leeds v Everton;2;3\nno;odds;here\n", 2, "is not an event: its Fair odds \"odds\" are not a number above 1"},
        {"2.2,2.4\n2.5,1e400\n", 2, "is not an event: its Line odds \"1e400\" are a number out of range (beyond 1.79e308)"},
        {"1e309;2\n", 1, "is not an event: its Fair odds \"1e309\" are a number out of range (beyond 1.79e308)"},
        {"2;+99\n", 1,
         "is not an event: its Line odds \"+99\" have a sign but are not American odds (a whole number of at least 100)"},
        {"A;+150.0;2\n", 1,
         "is not an event: its Fair odds \"+150.0\" have a sign but are not American odds (a whole number of at least 100)"},
        {std::string(61, 'n') + ";2;3\n", 1, "is not an event: its name is longer than 60 characters"},
        {"\"a\nb\";2;3\n", 1, "is not an event: its name holds a line end"},
        {"2;3\n\"open;2;3\n4;5\n", 2, "is not an event: a quoted field in it is not closed"},
        {"\"a\"b;2;3\n", 1, "is not an event: text follows the closing quote of a field"},
        {"\"two\r\nlines\";2;3\r\n\"x\"y;2;3\r\n", 3, "is not an event: text follows the closing quote of a field"},
        {thirteen, 14, "holds a 13th event: there is room for 12 events, A to L"},
    };
    for (const Refused& c : cases) {
        const auto got = readEventsText(c.text);
        ASSERT_TRUE(std::holds_alternative<EventsTextError>(got)) << c.text;
        EXPECT_EQ(std::get<EventsTextError>(got), (EventsTextError{c.line, c.reason})) << c.text;
    }
    EXPECT_EQ(eventsErrorText({3, "is not an event: its Fair odds are empty"}),
              "line 3 is not an event: its Fair odds are empty");
}

// A line has the fields of its file's lines: in a file with names an empty
// last cell is an empty Line, never a name read as Fair odds.
TEST(EventsText, AnEmptyCellInsideTheFilesWidthIsAnEmptyCell)
{
    const std::string empty = "is not an event: its Line odds are empty";
    // Three fields with the last empty and no wider line: a numbered name,
    // Fair odds and an empty Line, never Fair and Line odds.
    const std::string threeFields = empty + " (its three fields are a name, Fair and Line odds; Fair and Line "
                                            "odds alone have no separator after them)";
    const std::vector<std::tuple<std::string, int, std::string>> refused = {
        {"1,2.2,2.4\n2,2.5,\n3,3.1,3.4\n", 2, empty},
        {"1;2,2;2,4\r\n4;1,9;\r\n", 2, empty},
        {"1\t2.2\t2.4\n4\t1.9\t\t\n", 2, empty},
        {"Name,Fair,Line\n2,2.5,\n", 2, empty},
        {"Leeds,2,3\n\n2.2,2.4,\n", 3, empty},
        {"3,3.1,\n4,2.5,\n", 1, threeFields},
        {"2\t2.5\t\r\n", 1, threeFields},
        {"2.2;2.4\n5;1,9;\n", 2, threeFields},
    };
    for (const auto& [text, line, reason] : refused) {
        const auto got = readEventsText(text);
        ASSERT_TRUE(std::holds_alternative<EventsTextError>(got)) << text;
        EXPECT_EQ(std::get<EventsTextError>(got), (EventsTextError{line, reason})) << text;
    }
    // Where no line has a third field, an empty one at the end is padding;
    // a line of two fields beside named ones is Fair and Line.
    const auto mixed = readEventsText("Leeds,2,3\n2.2,2.4\n");
    ASSERT_TRUE(std::holds_alternative<Events>(mixed));
    EXPECT_EQ(std::get<Events>(mixed), (Events{{"2", "3", "Leeds"}, {"2.2", "2.4", ""}}));
}

// A first line is a header only when every field is a header's word, and
// the header places the columns by its words.
TEST(EventsText, AHeaderPlacesTheColumnsByItsWords)
{
    const std::vector<Accepted> accepted = {
        {"Name, Line, Fair", "Name,Line,Fair\nLeeds,2.4,2.2\n", {{"2.2", "2.4", "Leeds"}}},
        {"any case, semicolons", "LINE;fair\n2,4;2,2\n", {{"2,2", "2,4", ""}}},
        {"the name in the middle, Odds for the Line", "Fair\tEvent\tOdds\n2.2\tLeeds\t2.4\n",
         {{"2.2", "2.4", "Leeds"}}},
        {"words joined by blanks, _ and -", "Line-Odds,event name,TRUE_ODDS\n2.4,Leeds,2.2\n",
         {{"2.2", "2.4", "Leeds"}}},
        {"a short line's missing cell is an empty name", "Line,Fair,Name\n2.4,2.2\n", {{"2.2", "2.4", ""}}},
        {"a bookmaker's forms by their column", "Name;Line;Fair\nA;5/2;40%\n", {{"2.5", "3.5", "A"}}},
        {"an empty heading over the names", ",Fair,Line\nLeeds,2.2,2.4\n", {{"2.2", "2.4", "Leeds"}}},
        {"in order: lines of two fields too", "Match;Fair odds;Line odds\nA;2;3\n2;3\n",
         {{"2", "3", "A"}, {"2", "3", ""}}},
    };
    for (const Accepted& c : accepted) {
        const auto got = readEventsText(c.text);
        ASSERT_TRUE(std::holds_alternative<Events>(got))
            << c.what << ": " << eventsErrorText(std::get<EventsTextError>(got));
        EXPECT_EQ(std::get<Events>(got), c.events) << c.what;
    }
    const std::vector<std::pair<std::string, EventsTextError>> refused = {
        // A first line that is not a header is an event, or refused.
        {"Leeds,45%,\nA,2,3\n", {1, "is not an event: its Line odds are empty"}},
        {"Leeds,Fair,Line\n2,3\n", {1, "is not an event: its Fair odds \"Fair\" are not a number above 1; a "
                                       "header holds only headings such as Name, Fair and Line"}},
        {"Selection,Estimate,Bookie price\n2,3\n",
         {1, "is not an event: its Fair odds \"Estimate\" are not a number above 1; a header holds only headings "
             "such as Name, Fair and Line"}},
        {"Event,Fair,2.4\n", {1, "is not an event: its Fair odds \"Fair\" are not a number above 1"}},
        {"Name,Fair,Line,Notes\n", {1, "is not an event: it has 4 fields, not Fair and Line odds or a name, "
                                         "Fair and Line odds; a header holds only headings such as Name, Fair "
                                         "and Line"}},
        // A header that cannot be placed.
        {"Name,Fair\n2,3\n", {1, "is a header whose columns cannot be placed: it has no Line column"}},
        {"Line;Name\n", {1, "is a header whose columns cannot be placed: it has no Fair column"}},
        {"Fair,Odds,Line\n", {1, "is a header whose columns cannot be placed: it names the Line column twice"}},
        {"Name,Event,Fair,Line\n", {1, "is a header whose columns cannot be placed: it names the name column twice"}},
        {"Name,,Fair,Line\n", {1, "is a header whose columns cannot be placed: it has a column without a "
                                    "heading beside its names"}},
        {",,Fair,Line\n", {1, "is a header whose columns cannot be placed: it has two columns without a heading"}},
        // Lines under a header in another order.
        {"Name,Line,Fair\nLeeds,2.4\n", {2, "is not an event: its Fair odds are empty"}},
        {"Line,Fair\nLeeds,2,3\n", {2, "is not an event: it has 3 fields, more than the 2 of the header"}},
    };
    for (const auto& [text, error] : refused) {
        const auto got = readEventsText(text);
        ASSERT_TRUE(std::holds_alternative<EventsTextError>(got)) << text;
        EXPECT_EQ(std::get<EventsTextError>(got), error) << text;
    }
}

TEST(EventsText, WrittenEventsReadBackAsTheyWere)
{
    // The last name has blanks at both ends, quotes and a tab. Written without quoting, it would
    // lose the blanks to trimming and be split at the tab, so it comes back unchanged only if the
    // writer quotes it and doubles its inner quotes.
    const Events events = {{"2,5", "2.4", "Leeds v Everton"},
                           {"1.9", "2.05", ""},
                           {"3", "4", " padded, \"quoted\"\tand tabbed "}};
    const std::string text = writeEventsText(events);
    // The header is 15 characters long with its line end, at index 14. A search from 15 thus finds
    // the end of the first event's line, and the + 1 keeps that line end in the compared text.
    EXPECT_EQ(text.substr(0, text.find('\n', 15) + 1), "Name\tFair\tLine\nLeeds v Everton\t2,5\t2.4\n");
    const auto back = readEventsText(text);
    ASSERT_TRUE(std::holds_alternative<Events>(back));
    EXPECT_EQ(std::get<Events>(back), events);
    EXPECT_EQ(writeEventsText({}), "Name\tFair\tLine\n");
}

TEST(EventsText, ASingleValueIsOneCellsText)
{
    // No value means that the text is not a single cell. A comma alone does not decide it: "2,5"
    // is one number with a decimal comma, but "2.5,2.4" and "Leeds, home" are refused. One line
    // end after the value is dropped, while a line end between two values makes it more than one
    // cell.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"2,5\n", "2,5"},  // a spreadsheet's cell, decimal comma
        {"2.5", "2.5"},
        {"Leeds v Everton\r\n", "Leeds v Everton"},
        {"2.5,2.4", std::nullopt},  // an event
        {"Leeds, home", std::nullopt},
        {"2.5\t2.4\n", std::nullopt},
        {"2.5\n2.4\n", std::nullopt},
        {"\"2,5\"", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(singleValue(text), value) << text;
}
