// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/events_text.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <optional>

#include "engine/analysis.h"
#include "engine/engine_state.h"
#include "engine/number_text.h"
#include "report/market_text.h"
#include "report/odds_text.h"

namespace bexorel {

namespace {

// Reads a block of text into events and writes events back as tab-separated text. Reading picks
// one separator for the whole text, splits it into records, then takes each record through
// dropping empty end fields, converting odds forms, the header test and the checks of an event.
// That order matters: the odds are found as the last two fields, so empty end fields must be gone
// first. The first fault ends the reading, and no events are returned with it.
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The separator of the text: the first of tab, semicolon and comma that
// occurs outside quotes.
char separatorOf(std::string_view text)
{
    bool quoted = false, semicolon = false, comma = false;
    for (char c : text) {
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // A tab wins wherever it stands, so it can return at once; a semicolon or comma is only
        // remembered, as a tab may still follow. "2,5;1,9" sets both, and the semicolon wins.
        if (c == '\t') return '\t';
        semicolon = semicolon || c == ';';
        comma = comma || c == ',';
    }
    return semicolon ? ';' : comma ? ',' : '\t';
}

struct Record {
    int line = 0;  // where it starts
    std::vector<std::string> fields;
    std::size_t used = 0;  // the fields up to the last that is not empty
};

std::string_view trimmed(std::string_view s, char separator)
{
    // A tab is data only when it is not the separator; blanks go either way.
    const auto blank = [separator](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits the text into records of fields, RFC 4180 quotes honoured.
std::variant<std::vector<Record>, EventsTextError> splitRecords(std::string_view text, char separator)
{
    std::vector<Record> records;
    std::size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        Record rec;
        rec.line = line;
        bool endOfRecord = false;
        // Runs at least once, so a blank line still gives a record with one empty field, and a
        // separator at the very end of the text gives one more empty field.
        while (!endOfRecord) {
            // One field, from i.
            std::size_t start = i;
            while (start < text.size() && text[start] == ' ') ++start;
            std::string field;
            // A quote opens a quoted field only as the first character after spaces; later in a
            // field it is ordinary text.
            if (start < text.size() && text[start] == '"') {
                std::size_t j = start + 1;
                for (;;) {
                    // Reported at the line where the record starts, since the search has run to
                    // the end of the text by now.
                    if (j >= text.size()) return EventsTextError{rec.line, "is not an event: a quoted field in it is not closed"};
                    if (text[j] == '"') {
                        // Two quotes stand for one: "a""b" inside its quotes becomes a"b. A single
                        // quote ends the field.
                        if (j + 1 < text.size() && text[j + 1] == '"') {
                            field += '"';
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    // CR LF counts once, at its LF.
                    if (text[j] == '\n' || (text[j] == '\r' && (j + 1 >= text.size() || text[j + 1] != '\n')))
                        ++line;
                    field += text[j++];
                }
                while (j < text.size() && text[j] == ' ') ++j;
                if (j < text.size() && text[j] != separator && !isLineEnd(text[j]))
                    return EventsTextError{line, "is not an event: text follows the closing quote of a field"};
                i = j;
            } else {
                std::size_t j = i;
                while (j < text.size() && text[j] != separator && !isLineEnd(text[j])) ++j;
                field = std::string(trimmed(text.substr(i, j - i), separator));
                i = j;
            }
            rec.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            endOfRecord = true;
            if (i < text.size()) {  // a line end
                // CR LF is stepped over as a pair; otherwise its LF would count as a further blank
                // line and shift later line numbers.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
                ++line;
            }
        }
        records.push_back(std::move(rec));
    }
    return records;
}

bool isNumberText(std::string_view text) { return numberOf(text).has_value(); }

// A field as a message quotes it: at most 24 characters.
std::string quoted(std::string_view text)
{
    const std::string_view shown = firstCharacters(text, 24);
    return "\"" + std::string(shown) + (shown.size() < text.size() ? "...\"" : "\"");
}

// Why a field is not the odds a run takes, or nothing. Odds beyond the
// range of a double are refused: a script reading the json would get no
// number for them.
std::optional<std::string> oddsFault(const std::string& text, const char* side)
{
    const std::string odds = std::string("its ") + side + " odds ";
    if (text.empty()) return odds + "are empty";
    if (const char* refusal = oddsTextRefusal(text)) {
        // By the text, not the address: a literal may have one in each file.
        const bool signedOdds = std::string_view(refusal) == kMsgSignedOdds;
        return odds + quoted(text) +
               (signedOdds ? " have a sign but are not American odds (a whole number of at least 100)"
                           : " are not a number above 1");
    }
    if (*numberOf(text) > DBL_MAX)
        return odds + quoted(text) + " are a number out of range (beyond 1.79e308)";
    return std::nullopt;
}

std::optional<std::string> eventFault(const std::vector<std::string>& f)
{
    if (f.size() < 2 || f.size() > 3)
        return "it has " + std::to_string(f.size()) + (f.size() == 1 ? " field" : " fields") +
               ", not Fair and Line odds or a name, Fair and Line odds";
    const std::size_t o = f.size() - 2;
    if (auto fault = oddsFault(f[o], "Fair")) return fault;
    if (auto fault = oddsFault(f[o + 1], "Line")) return fault;
    if (o == 1) {
        if (f[0].find_first_of("\r\n") != std::string::npos) return std::string("its name holds a line end");
        if (firstCharacters(f[0], kMaxNameChars).size() < f[0].size())
            return "its name is longer than " + std::to_string(kMaxNameChars) + " characters";
    }
    return std::nullopt;
}

// The columns of a line of events.
enum class Column : std::uint8_t { Name, Fair, Line };

// The column a header's field names, in any case, blanks, '_', '-' and '.'
// between words alike: the words a spreadsheet user heads the columns with.
std::optional<Column> headerColumn(std::string_view field)
{
    std::string key;
    for (char c : field) {
        const bool gap = c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.';
        if (gap) {
            if (!key.empty() && key.back() != ' ') key += ' ';
            continue;
        }
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (!key.empty() && key.back() == ' ') key.pop_back();
    struct Word {
        std::string_view text;
        Column column;
    };
    static constexpr Word kWords[] = {
        {"name", Column::Name},           {"event", Column::Name},          {"event name", Column::Name},
        {"events", Column::Name},         {"match", Column::Name},          {"game", Column::Name},
        {"fixture", Column::Name},        {"selection", Column::Name},      {"team", Column::Name},
        {"bet", Column::Name},            {"fair", Column::Fair},           {"fair odds", Column::Fair},
        {"fair price", Column::Fair},     {"true odds", Column::Fair},      {"my odds", Column::Fair},
        {"own odds", Column::Fair},       {"estimate", Column::Fair},       {"estimated odds", Column::Fair},
        {"line", Column::Line},           {"line odds", Column::Line},      {"odds", Column::Line},
        {"price", Column::Line},          {"bookmaker", Column::Line},      {"bookmaker odds", Column::Line},
        {"bookmaker's odds", Column::Line}, {"book odds", Column::Line},    {"offered odds", Column::Line},
        {"market odds", Column::Line},    {"bookie", Column::Line},         {"bookie odds", Column::Line},
        {"offered", Column::Line},        {"back", Column::Line},           {"back odds", Column::Line},
        {"true price", Column::Fair},     {"fair value", Column::Fair},     {"my price", Column::Fair},
        {"best odds", Column::Line},      {"best price", Column::Line},     {"back price", Column::Line},
    };
    for (const Word& w : kWords)
        if (key == w.text) return w.column;
    return std::nullopt;
}

// A header: every field a header word (an empty one stands over the names).
bool isHeader(const std::vector<std::string>& f)
{
    bool word = false;
    for (const std::string& field : f) {
        if (field.empty()) continue;
        if (!headerColumn(field)) return false;
        word = true;
    }
    return word;
}

// Where a header places the columns: the field of each, or a fault.
struct Placement {
    std::optional<std::size_t> name;
    std::size_t fair = 0, line = 1;
    std::size_t width = 2;  // the fields of the header
    bool byPosition = true; // name (or none), Fair, Line: read as lines without a header
};

std::variant<Placement, std::string> placeColumns(const std::vector<std::string>& f)
{
    std::optional<std::size_t> at[3];
    std::optional<std::size_t> unnamed;
    static constexpr const char* kColumnNames[] = {"name", "Fair", "Line"};
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i].empty()) {
            if (unnamed) return std::string("it has two columns without a heading");
            unnamed = i;
            continue;
        }
        const auto c = static_cast<std::size_t>(*headerColumn(f[i]));
        if (at[c]) return "it names the " + std::string(kColumnNames[c]) + " column twice";
        at[c] = i;
    }
    if (unnamed) {
        if (at[0]) return std::string("it has a column without a heading beside its names");
        at[0] = unnamed;
    }
    for (std::size_t c : {1u, 2u})
        if (!at[c]) return "it has no " + std::string(kColumnNames[c]) + " column";
    Placement p;
    p.name = at[0];
    p.fair = *at[1];
    p.line = *at[2];
    p.width = f.size();
    p.byPosition = p.line + 1 == f.size() && p.fair + 2 == f.size() && (!p.name || *p.name == 0);
    return p;
}

}  // namespace

std::optional<std::string> singleValue(std::string_view text)
{
    // CR LF is tested first: dropping only the LF would leave a CR, and the next check would
    // refuse the text.
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n') || text.ends_with('\r')) text.remove_suffix(1);
    if (text.empty() || text.find_first_of("\r\n\t;\"") != std::string_view::npos) return std::nullopt;
    if (text.find(',') != std::string_view::npos && !isNumberText(text)) return std::nullopt;
    return std::string(text);
}

bool isOddsText(std::string_view text)
{
    return oddsValueOf(text).has_value();
}

namespace {

// Odds in a bookmaker's form become the decimal text a cell would show, and
// so does a Fair field given as a market ("market shin 2.1 3.4 3.6 @1"): its
// outcome's fair odds. A market that is refused gives the fault.
std::optional<std::string> convertOddsForms(std::vector<std::string>& f, std::string_view decimalSeparator)
{
    if (f.size() < 2 || f.size() > 3) return std::nullopt;
    const std::size_t o = f.size() - 2;
    if (const auto market = marketCellText(f[o], decimalSeparator)) {
        if (!market->shown) return "its Fair market " + quoted(f[o]) + " is refused: " + market->fault;
        f[o] = *market->shown;
    } else {
        f[o] = decimalOddsText(f[o], OddsSide::Fair, decimalSeparator).value_or(f[o]);
    }
    f[o + 1] = decimalOddsText(f[o + 1], OddsSide::Line, decimalSeparator).value_or(f[o + 1]);
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<EventTexts>, EventsTextError> readEventsText(std::string_view text,
                                                                      std::string_view decimalSeparator)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const char separator = separatorOf(text);
    auto split = splitRecords(text, separator);
    if (auto* error = std::get_if<EventsTextError>(&split)) return *error;
    std::vector<Record>& records = std::get<std::vector<Record>>(split);
    // Empty fields at the end of a line go (a spreadsheet's empty cells),
    // and so do lines that are blank or hold only separators.
    for (Record& rec : records) {
        std::vector<std::string>& f = rec.fields;
        std::size_t used = f.size();
        while (used > 0 && f[used - 1].empty()) --used;
        rec.used = used;
    }
    std::erase_if(records, [](const Record& r) { return r.used == 0; });

    Placement placement;
    bool header = false;
    if (!records.empty() && isHeader(records.front().fields)) {
        Record& first = records.front();
        first.fields.resize(first.used);
        auto placed = placeColumns(first.fields);
        if (auto* fault = std::get_if<std::string>(&placed))
            return EventsTextError{first.line, "is a header whose columns cannot be placed: " + *fault};
        placement = std::get<Placement>(placed);
        header = true;
    }
    // A line has as many fields as the lines of its file: an empty cell
    // inside that width is an empty cell, not one to drop, so that a name
    // and a Fair odds are never read as Fair and Line odds.
    std::size_t width = header ? placement.width : 0;
    for (std::size_t i = header ? 1 : 0; i < records.size(); ++i) width = std::max(width, records[i].used);
    width = std::min<std::size_t>(width, 3);
    // Empty cells at the end are padding where a line shows it (more fields
    // than name, Fair and Line). Without that, a line of three fields whose
    // last is empty is a name, Fair odds and an empty Line: a numbered name
    // must not be read as Fair odds and the Fair odds as Line odds.
    std::size_t widest = 0;
    for (std::size_t i = header ? 1 : 0; i < records.size(); ++i) widest = std::max(widest, records[i].fields.size());
    const bool padded = widest > 3;

    std::vector<EventTexts> events;
    for (std::size_t i = header ? 1 : 0; i < records.size(); ++i) {
        Record& rec = records[i];
        std::vector<std::string>& f = rec.fields;
        if (!header && !padded && width < 3 && f.size() == 3 && isNumberText(f[0]))
            return EventsTextError{rec.line, "is not an event: its Line odds are empty (its three fields are a name, "
                                             "Fair and Line odds; Fair and Line odds alone have no separator after "
                                             "them)"};
        f.resize(std::max(rec.used, std::min(width, f.size())));
        if (!placement.byPosition) {
            if (f.size() > placement.width)
                return EventsTextError{rec.line, "is not an event: it has " + std::to_string(f.size()) +
                                                     " fields, more than the " + std::to_string(placement.width) +
                                                     " of the header"};
            // A short line's missing cells are empty ones.
            f.resize(placement.width);
            std::vector<std::string> ordered;
            if (placement.name) ordered.push_back(f[*placement.name]);
            ordered.push_back(f[placement.fair]);
            ordered.push_back(f[placement.line]);
            f = std::move(ordered);
        }
        // A first line of words only was meant as a header.
        const bool words = i == 0 && std::none_of(f.begin(), f.end(), [](const std::string& t) {
                               return isNumberText(t) || decimalOddsText(t, OddsSide::Fair, ".");
                           });
        const auto marketFault = convertOddsForms(f, decimalSeparator);
        if (marketFault) return EventsTextError{rec.line, "is not an event: " + *marketFault};
        if (auto fault = eventFault(f))
            return EventsTextError{rec.line, "is not an event: " + *fault +
                                                 (words ? "; a header holds only headings such as Name, Fair "
                                                          "and Line"
                                                        : "")};
        if (events.size() == static_cast<std::size_t>(kMaxEvents))
            return EventsTextError{rec.line, "holds a 13th event: there is room for 12 events, A to L"};
        EventTexts e;
        if (f.size() == 3) e.name = f[0];
        e.fair = f[f.size() - 2];
        e.line = f[f.size() - 1];
        events.push_back(std::move(e));
    }
    return events;
}

std::string eventsErrorText(const EventsTextError& error)
{
    return "line " + std::to_string(error.line) + " " + error.reason;
}

namespace {

void writeField(std::string& out, const std::string& field)
{
    // Blanks at either end need quotes because the reader trims unquoted fields. The empty check
    // guards front() and back(), which need at least one character.
    const bool quote = field.find_first_of("\t\"\r\n") != std::string::npos ||
                       (!field.empty() && (isBlank(field.front()) || isBlank(field.back())));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string writeEventsText(const std::vector<EventTexts>& events)
{
    // The tabs in this line make separatorOf choose the tab when the text is read back, even if a
    // name holds a comma or semicolon.
    std::string out = "Name\tFair\tLine\n";
    for (const EventTexts& e : events) {
        // An empty name still gets its tab; the reader drops empty fields only at the end of a
        // line, so the three places hold.
        writeField(out, e.name);
        out += '\t';
        writeField(out, e.fair);
        out += '\t';
        writeField(out, e.line);
        out += '\n';
    }
    return out;
}

}  // namespace bexorel
