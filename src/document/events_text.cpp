// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/events_text.h"

#include <optional>

#include "engine/engine_state.h"
#include "engine/number_text.h"
#include "report/market_text.h"
#include "report/odds_text.h"

namespace bexorel {

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The separator of the text: the first of tab, semicolon and comma that
// occurs outside quotes.
char separatorOf(std::string_view text)
{
    bool quoted = false, semicolon = false, comma = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\t') return '\t';
        semicolon = semicolon || c == ';';
        comma = comma || c == ',';
    }
    return semicolon ? ';' : comma ? ',' : '\t';
}

struct Record {
    int line = 0;  // where it starts
    std::vector<std::string> fields;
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
        while (!endOfRecord) {
            // One field, from i.
            std::size_t start = i;
            while (start < text.size() && text[start] == ' ') ++start;
            std::string field;
            if (start < text.size() && text[start] == '"') {
                std::size_t j = start + 1;
                for (;;) {
                    if (j >= text.size()) return EventsTextError{rec.line, "is not an event: a quoted field in it is not closed"};
                    if (text[j] == '"') {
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
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
                ++line;
            }
        }
        records.push_back(std::move(rec));
    }
    return records;
}

bool isNumberText(std::string_view text) { return parseNumber(normaliseNumberText(text)).has_value(); }

// A field as a message quotes it: at most 24 characters.
std::string quoted(std::string_view text)
{
    const std::string_view shown = firstCharacters(text, 24);
    return "\"" + std::string(shown) + (shown.size() < text.size() ? "...\"" : "\"");
}

std::optional<std::string> eventFault(const std::vector<std::string>& f)
{
    if (f.size() < 2 || f.size() > 3)
        return "it has " + std::to_string(f.size()) + (f.size() == 1 ? " field" : " fields") +
               ", not Fair and Line odds or a name, Fair and Line odds";
    const std::size_t o = f.size() - 2;
    if (!isOddsText(f[o]))
        return f[o].empty() ? std::string("its Fair odds are empty")
                            : "its Fair odds " + quoted(f[o]) + " are not a number above 1";
    if (!isOddsText(f[o + 1]))
        return f[o + 1].empty() ? std::string("its Line odds are empty")
                                : "its Line odds " + quoted(f[o + 1]) + " are not a number above 1";
    if (o == 1) {
        if (f[0].find_first_of("\r\n") != std::string::npos) return std::string("its name holds a line end");
        if (firstCharacters(f[0], kMaxNameChars).size() < f[0].size())
            return "its name is longer than " + std::to_string(kMaxNameChars) + " characters";
    }
    return std::nullopt;
}

// A header's odds places hold words: neither a number nor odds.
bool isHeader(const std::vector<std::string>& f)
{
    if (f.size() < 2 || f.size() > 3) return false;
    const std::size_t o = f.size() - 2;
    const auto word = [](const std::string& t) { return !isNumberText(t) && !isOddsText(t); };
    return word(f[o]) && word(f[o + 1]);
}

}  // namespace

std::optional<std::string> singleValue(std::string_view text)
{
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n') || text.ends_with('\r')) text.remove_suffix(1);
    if (text.empty() || text.find_first_of("\r\n\t;\"") != std::string_view::npos) return std::nullopt;
    if (text.find(',') != std::string_view::npos && !isNumberText(text)) return std::nullopt;
    return std::string(text);
}

bool isOddsText(std::string_view text)
{
    const std::optional<long double> v = parseNumber(normaliseNumberText(text));
    return v && *v > 1;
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
    std::vector<EventTexts> events;
    bool first = true;
    for (Record& rec : std::get<std::vector<Record>>(split)) {
        std::vector<std::string>& f = rec.fields;
        while (!f.empty() && f.back().empty()) f.pop_back();
        if (f.empty()) continue;  // a blank line, or separators only
        const auto marketFault = convertOddsForms(f, decimalSeparator);
        const bool header = first && isHeader(f);
        first = false;
        if (header) continue;
        if (marketFault) return EventsTextError{rec.line, "is not an event: " + *marketFault};
        if (auto fault = eventFault(f)) return EventsTextError{rec.line, "is not an event: " + *fault};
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
    std::string out = "Name\tFair\tLine\n";
    for (const EventTexts& e : events) {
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
