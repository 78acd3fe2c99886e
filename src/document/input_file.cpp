// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/input_file.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "report/number_format.h"
#include "engine/analysis.h"
#include "report/odds_text.h"
#include "engine/number_text.h"

namespace bexorel {

namespace {

bool isLow(char c) { return static_cast<unsigned char>(c) <= 32; }

// What keeps a normalised text from reading back as one value.
enum class ValueFault : std::uint8_t { None, Empty, LineEnd, EndOfData, Blanks, TooLong, TwoValues };

ValueFault valueFault(std::string_view text)
{
    if (text.empty()) return ValueFault::Empty;
    if (text.find_first_of("\r\n") != std::string_view::npos) return ValueFault::LineEnd;
    // Code 26 ends the reader's data.
    if (text.find('\x1a') != std::string_view::npos) return ValueFault::EndOfData;
    std::size_t i = 0;
    while (i < text.size() && isLow(text[i])) ++i;
    if (i == text.size()) return ValueFault::Blanks;
    const std::size_t start = i;
    while (i < text.size() && !isLow(text[i])) ++i;
    if (i - start > 64) return ValueFault::TooLong;
    while (i < text.size() && isLow(text[i])) ++i;
    return i < text.size() ? ValueFault::TwoValues : ValueFault::None;
}

const char* faultText(ValueFault fault)
{
    switch (fault) {
    case ValueFault::None: break;
    case ValueFault::Empty: return "is empty";
    case ValueFault::LineEnd: return "holds a line end";
    case ValueFault::EndOfData: return "holds a control character";
    case ValueFault::Blanks: return "holds only blanks";
    case ValueFault::TooLong: return "is longer than 64 bytes";
    case ValueFault::TwoValues: return "holds a blank between two values";
    }
    return nullptr;
}

const char* notOneValue(std::string_view text) { return faultText(valueFault(text)); }

// The file holds decimal odds: a signed text that Start refuses as not
// American odds ("+99", "+150.0") would load back as the decimal odds it
// spells, a bet the window never took.
const char* notTheOddsRead(const std::string& text)
{
    return oddsTextRefusal(text) == kMsgSignedOdds ? "has a sign but is not American odds" : nullptr;
}

}  // namespace

std::optional<UnwritableCell> unwritableCell(const EventTexts& event)
{
    if (const char* state = notOneValue(normaliseNumberText(event.fair))) return UnwritableCell{"Fair", state};
    if (const char* state = notOneValue(normaliseNumberText(event.line))) return UnwritableCell{"Line", state};
    if (const char* state = notTheOddsRead(event.fair)) return UnwritableCell{"Fair", state};
    if (const char* state = notTheOddsRead(event.line)) return UnwritableCell{"Line", state};
    return std::nullopt;
}

std::size_t firstUnwritable(const InputDocument& doc)
{
    std::size_t n = 0;
    while (n < doc.events.size() && !unwritableCell(doc.events[n])) ++n;
    return n;
}

std::optional<UnwritableField> unwritableField(const InputDocument& doc)
{
    int index = 0;
    for (const std::string* field : {&doc.confidence, &doc.fund, &doc.minStake, &doc.target}) {
        // A field's line is read as its first value and the rest skipped:
        // only a line without one takes the value of the next.
        const ValueFault fault = valueFault(normaliseNumberText(*field));
        if (fault == ValueFault::Empty || fault == ValueFault::LineEnd || fault == ValueFault::EndOfData ||
            fault == ValueFault::Blanks)
            return UnwritableField{index, faultText(fault)};
        ++index;
    }
    return std::nullopt;
}

bool nameIsWritten(const EventTexts& event)
{
    return !cleanEventName(event.name).empty() && !unwritableCell(event);
}

std::string writeInputFile(const InputDocument& doc)
{
    std::string out;
    for (const std::string* field : {&doc.confidence, &doc.fund, &doc.minStake, &doc.target}) {
        out += normaliseNumberText(*field);
        out += "\r\n";
    }
    const std::size_t written = firstUnwritable(doc);
    for (std::size_t i = 0; i < written; ++i) {
        const EventTexts& event = doc.events[i];
        out += normaliseNumberText(event.fair);
        out += ' ';
        out += normaliseNumberText(event.line);
        // Each value is one token, so a reader that knows no names reads
        // the same two numbers and skips the name with the rest of the line.
        if (const std::string name = cleanEventName(event.name); !name.empty()) {
            out += " \"";
            out += name;
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

namespace {

// Editors on some systems put it at the start of a text saved as UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bytes from a string; the data ends at its end or at the first code 26.
class StringSource {
public:
    explicit StringSource(std::string_view data) : data_(data)
    {
        if (data_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
    }
    int peek() const
    {
        if (pos_ >= data_.size() || data_[pos_] == '\x1a') return EOF;
        return static_cast<unsigned char>(data_[pos_]);
    }
    void next() { ++pos_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// Bytes from an open file, read as they are needed.
class FileSource {
public:
    explicit FileSource(std::FILE* f) : f_(f)
    {
        // The first bytes are looked at once, for a byte-order mark, and
        // handed out again when they are not one.
        for (int c; headCount_ < kByteOrderMark.size() && (c = std::getc(f_)) != EOF;)
            head_[headCount_++] = static_cast<char>(c);
        if (std::string_view(head_, headCount_) == kByteOrderMark) headPos_ = headCount_;
        fill();
    }
    int peek() const { return cur_; }
    void next() { fill(); }

private:
    int nextByte()
    {
        if (headPos_ < headCount_) return static_cast<unsigned char>(head_[headPos_++]);
        return std::getc(f_);
    }
    void fill()
    {
        if (ended_) return;
        const int c = nextByte();
        ended_ = c == EOF || c == 26;
        cur_ = ended_ ? EOF : c;
    }
    std::FILE* f_;
    char head_[3] = {};
    std::size_t headCount_ = 0, headPos_ = 0;
    int cur_ = EOF;
    bool ended_ = false;
};

float toFloat(const std::string& token)
{
    auto v = parseNumber(token);
    if (!v) return 0;
    // Beyond the float range a value is held as the largest float of its
    // sign, so that it stays huge and reads back the same after a save.
    if (*v > FLT_MAX) return FLT_MAX;
    if (*v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(*v);
}

// Enough bytes for kMaxNameChars characters of four bytes and the quotes.
constexpr std::size_t kNameBytes = 4 * kMaxNameChars + 8;

// The name in the rest of an event's line, blanks trimmed: the text
// between its first and its last quote when it begins and ends with one;
// none when it is one number (a third value, which the reading rules
// ignore); otherwise the text as typed by hand, an opening quote without
// its closing one dropped.
std::string nameOf(std::string_view rest)
{
    const std::size_t first = rest.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = rest.find_last_not_of(" \t");
    rest = rest.substr(first, last - first + 1);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') return cleanEventName(rest.substr(1, rest.size() - 2));
    if (rest.find_first_of(" \t") == std::string_view::npos && parseNumber(rest)) return {};
    if (rest.front() == '"') rest.remove_prefix(1);
    return cleanEventName(rest);
}

// The reading rules over a source of bytes.
template <class Source>
class Reader {
public:
    explicit Reader(Source& src) : src_(src) {}

    // Crosses blanks and control characters; true when a token follows.
    bool skipBlanks()
    {
        while (src_.peek() != EOF && src_.peek() <= 32) {
            if (src_.peek() == '\r' || src_.peek() == '\n') crossedLine_ = true;
            src_.next();
        }
        return src_.peek() != EOF;
    }

    // Whether a line end or a token cut at 64 characters was passed since
    // the last call: then the rest of the line is not the event's own.
    bool takeCrossed()
    {
        const bool crossed = crossedLine_ || cut_;
        crossedLine_ = cut_ = false;
        return crossed;
    }

    float readNumber()
    {
        if (!skipBlanks()) return 0;
        std::string token;
        while (src_.peek() != EOF && src_.peek() > 32 && token.size() < 64) {
            token += static_cast<char>(src_.peek());
            src_.next();
        }
        if (src_.peek() != EOF && src_.peek() > 32) cut_ = true;
        return toFloat(token);
    }

    // Up to and including the next CR (and an LF right after it), or a bare LF.
    void skipLine()
    {
        for (int ch = src_.peek(); ch != EOF; ch = src_.peek()) {
            src_.next();
            if (ch == '\r') {
                if (src_.peek() == '\n') src_.next();
                return;
            }
            if (ch == '\n') return;
        }
    }

    // Skips the rest of the line as skipLine does and gives its first
    // `limit` bytes, without the line end.
    std::string restOfLine(std::size_t limit)
    {
        std::string rest;
        for (int ch = src_.peek(); ch != EOF && ch != '\r' && ch != '\n'; ch = src_.peek()) {
            if (rest.size() < limit) rest += static_cast<char>(ch);
            src_.next();
        }
        skipLine();
        return rest;
    }

private:
    Source& src_;
    bool crossedLine_ = false;
    bool cut_ = false;
};

template <class Source>
InputValues readValues(Source& src)
{
    Reader<Source> r(src);
    InputValues v;
    float* fields[] = {&v.confidence, &v.fund, &v.minStake, &v.target};
    for (float* f : fields) {
        *f = r.readNumber();
        r.skipLine();
    }
    while (static_cast<int>(v.events.size()) < kMaxEvents && r.skipBlanks()) {
        r.takeCrossed();
        const float fair = r.readNumber();
        const float line = r.readNumber();
        if (r.takeCrossed()) {
            r.skipLine();
            v.names.emplace_back();
        } else {
            v.names.push_back(nameOf(r.restOfLine(kNameBytes)));
        }
        v.events.emplace_back(fair, line);
    }
    return v;
}

}  // namespace

InputValues readInputValues(std::string_view data)
{
    StringSource src(data);
    return readValues(src);
}

bool readInputFile(const std::string& path, InputValues& values, std::string* reason,
                   FileIdentity* identity)
{
    values = InputValues{};
    if (reason) reason->clear();
    if (identity) *identity = {};
    RegularFile file(path);
    if (!file.isOpen()) {
        if (reason) *reason = file.reason();
        // Only a regular file has an end: anything else reads as empty.
        return file.notRegular();
    }
    // An input file holds a few hundred bytes. A larger one is no input
    // file, and reading it to its end (a sparse file of gigabytes of zeros,
    // which read as blanks) would hold the window: it is refused before it
    // is read, and when it has grown past the bound meanwhile.
    std::string bytes, why;
    if (file.identity().size > static_cast<off_t>(kMaxInputBytes)) why = kInputTooLarge;
    else if (readAtMost(file, kMaxInputBytes + 1, bytes, why) && bytes.size() > kMaxInputBytes)
        why = kInputTooLarge;
    if (!why.empty()) {
        if (reason) *reason = why;
        return false;
    }
    values = readInputValues(bytes);
    if (identity) *identity = file.identity();
    return true;
}

InputValues readInputStream(std::FILE* f)
{
    FileSource src(f);
    return readValues(src);
}

InputDocument loadedTexts(const InputValues& v, std::string_view sep)
{
    InputDocument d;
    d.confidence = formatGeneral(v.confidence, 6, sep);
    d.fund = formatGeneral(v.fund, 6, sep);
    d.minStake = formatGeneral(v.minStake, 6, sep);
    d.target = formatGeneral(v.target, 6, sep);
    for (std::size_t i = 0; i < v.events.size(); ++i) {
        const auto& [fair, line] = v.events[i];
        d.events.push_back({shownOddsText(fair, sep), shownOddsText(line, sep),
                            i < v.names.size() ? v.names[i] : std::string()});
    }
    return d;
}

}  // namespace bexorel
