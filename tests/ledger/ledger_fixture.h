// SPDX-License-Identifier: GPL-3.0-or-later
// A small ledger to test with: a fund of 100.00, a plan of two groups.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ledger/ledger_file.h"

namespace bexorel::testing {

inline LedgerStart smallStart()
{
    LedgerStart s;
    s.created = "2027-01-02T10:00:00+00:00";
    s.fund = 10000;
    s.target = 100000;
    s.minStake = 100;
    s.confidence = 0.95;
    s.plan.confidence = "0.95";
    s.plan.fund = "100";
    s.plan.minStake = "1";
    s.plan.target = "1000";
    s.plan.events = {{'A', "Leeds v Everton", "2.2", "2.4"}, {'B', "", "1.9", "2.05"}, {'C', "", "3.1", "3.4"}};
    s.plan.label = "A+BC";
    s.plan.groups = {{"A", 300}, {"BC", 150}};
    s.plan.breakEvenFactor = 0.95;
    s.plan.fan = {{0, 100, 100, 100, 100, 100}, {1, 95, 97, 99, 104, 109}};
    return s;
}

// The plan's bets as placed, at the Line odds.
inline RoundBets smallBets()
{
    RoundBets b;
    b.run = "test";
    b.label = "A+BC";
    b.groups = {{"A", 300, {{'A', "Leeds v Everton", "2.2", "2.4", 24000}}},
                {"BC", 150, {{'B', "", "1.9", "2.05", 20500}, {'C', "", "3.1", "3.4", 34000}}}};
    return b;
}

inline std::filesystem::path freshFolder(const char* name)
{
    const auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace bexorel::testing
