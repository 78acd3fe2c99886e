// SPDX-License-Identifier: GPL-3.0-or-later
// Readers for what the results are written as: CSV (RFC 4180), tab-separated
// text and an HTML table, each into rows of cells.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace bexorel::test {

using Rows = std::vector<std::vector<std::string>>;

// The comment lines at the start of a text, without their CR LF: each
// begins with "#", whatever it holds, and is no CSV record.
inline std::vector<std::string> commentLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size() && text[at] == '#';) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a comment line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The text after its comment lines.
inline std::string afterComments(const std::string& text)
{
    std::size_t at = 0;
    for (const std::string& line : commentLines(text)) at += line.size() + 2;
    return text.substr(at);
}

// An RFC 4180 reader: records end in CR LF, quoted fields may hold commas,
// line ends and doubled quotes. Fails the test on anything else.
inline Rows readCsv(const std::string& text)
{
    Rows rows;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return rows;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
        }
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
            EXPECT_NE(text[i], '"') << "quote inside an unquoted field";
            field += text[i++];
        }
        if (i >= text.size()) {
            ADD_FAILURE() << "last record without CR LF";
            break;
        }
        record.push_back(field);
        field.clear();
        if (text[i] == ',') {
            ++i;
            continue;
        }
        EXPECT_EQ(text.compare(i, 2, "\r\n"), 0) << "a record ends in CR LF";
        i += 2;
        rows.push_back(record);
        record.clear();
    }
    return rows;
}

// The records of an export after the comment lines of its run: the first
// records whose one field begins with "#". Fails the test unless there are
// exactly `comments` of them.
inline Rows exportRecords(const std::string& text, std::size_t comments = 4)
{
    Rows rows = readCsv(text);
    std::size_t n = 0;
    while (n < rows.size() && rows[n].size() == 1 && rows[n][0].rfind("# ", 0) == 0) ++n;
    EXPECT_EQ(n, comments) << "comment lines before the header";
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
    return rows;
}

inline Rows readTsv(const std::string& text)
{
    Rows rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            cells.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        rows.push_back(cells);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

inline Rows readHtmlTable(const std::string& html)
{
    Rows rows;
    const std::regex tr("<tr>(.*?)</tr>"), cell("<t[hd]>(.*?)</t[hd]>");
    for (std::sregex_iterator r(html.begin(), html.end(), tr), end; r != end; ++r) {
        const std::string inner = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c)
            cells.push_back((*c)[1]);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace bexorel::test
