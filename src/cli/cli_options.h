// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of bexorel-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bexorel {

enum class OutputFormat { Table, Tsv, Csv, Json };

struct CliOptions {
    bool kelly = false;
    std::optional<int> sortKey;
    int top = 100;
    OutputFormat format = OutputFormat::Table;
    bool all = false;  // every stored variant, as the window's Export writes it
    unsigned threads = 0;  // 0: one per core
    bool help = false;
    bool version = false;
    std::string file;
};

// Parses the arguments (without the program name); on a usage error returns
// nothing and sets `error`.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kCliUsage;

}  // namespace bexorel
