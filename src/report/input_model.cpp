// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/input_model.h"

#include <algorithm>

namespace bexorel {

// Works on its own copy. The first empty Fair ends the list even if later events are filled: Fair
// texts "2", "", "3" keep one event.
InputDocument savedPart(InputDocument doc)
{
    std::size_t filled = 0;
    while (filled < doc.events.size() && !doc.events[filled].fair.empty()) ++filled;
    doc.events.resize(filled);
    return doc;
}

}  // namespace bexorel

namespace bexorel {

namespace {

// Expects a valid code point, as nextCodePoint returns; surrogates are not checked here. U+00E9
// takes the two-byte branch and gives C3 A9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point at `pos`, advancing it; U+FFFD (one byte consumed) where
// the bytes are no valid UTF-8: overlong forms, surrogates, past U+10FFFF,
// a sequence cut short.
char32_t nextCodePoint(std::string_view s, std::size_t& pos)
{
    // Through unsigned char, because a signed char would make bytes from 0x80 up negative and
    // upset the comparisons.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    int length = 0;
    // least is the smallest code point that needs the sequence's length; a smaller result marks an
    // overlong form, such as C0 80 for 0.
    char32_t c = 0, least = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, least = 0x10000;
    }
    // Length 0 is a byte that can't start a sequence. The size test has to come before the loop
    // reads the following bytes.
    if (length == 0 || pos + length > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Consuming just the first byte lets the next call start afresh on the one after it:
            // C3 41 gives U+FFFD and then "A".
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

bool breaksOrControls(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string cleanEventName(std::string_view name)
{
    // Held as code points, so that the length limit counts characters and can't split a UTF-8
    // sequence.
    std::vector<char32_t> chars;
    for (std::size_t pos = 0; pos < name.size();) {
        char32_t c = nextCodePoint(name, pos);
        if (c == 0xFEFF) continue;
        if (breaksOrControls(c)) c = U' ';
        chars.push_back(c);
    }
    std::size_t first = 0, last = chars.size();
    while (first < last && chars[first] == U' ') ++first;
    while (last > first && chars[last - 1] == U' ') --last;
    // Cut after the first trim, so leading blanks don't use up the limit; the second trim removes
    // a blank the cut may have left at the end.
    last = std::min(last, first + kMaxNameChars);
    while (last > first && chars[last - 1] == U' ') --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) appendUtf8(out, chars[i]);
    return out;
}

std::string eventName(const InputDocument& doc, char letter)
{
    // Signed, so that a character before 'A' gives a negative index and is refused.
    const int index = letter - 'A';
    if (index < 0 || index >= static_cast<int>(doc.events.size())) return {};
    return cleanEventName(doc.events[static_cast<std::size_t>(index)].name);
}

std::string groupNames(std::string_view letters, const InputDocument& doc)
{
    std::string out;
    for (const char letter : letters) {
        const std::string name = eventName(doc, letter);
        if (name.empty()) continue;
        // Joined only once a name has been written, so nameless events leave no stray separator.
        if (!out.empty()) out += " & ";
        out += name;
    }
    return out;
}

bool hasEventNames(const InputDocument& doc)
{
    // Tests the cleaned name: one of blanks alone counts as none.
    for (const EventTexts& e : doc.events)
        if (!cleanEventName(e.name).empty()) return true;
    return false;
}

}  // namespace bexorel
