// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace bexorel {
namespace {

std::optional<std::string> infoFor(std::vector<const char*> args)
{
    args.insert(args.begin(), "bexorel");
    return commandLineInfo(static_cast<int>(args.size()), args.data());
}

const std::string kVersion = std::string("bexorel ") + BEXOREL_VERSION + "\n";

TEST(CommandLineInfo, AsksForTheWindowUnlessHelpOrVersionIsGiven)
{
    EXPECT_FALSE(infoFor({}));
    EXPECT_FALSE(infoFor({"demo.bxr"}));
    EXPECT_FALSE(infoFor({"-platform", "offscreen", "DEMO.BXR"}));
    // After "--" everything is a file name, even one spelt like an option.
    EXPECT_FALSE(infoFor({"--", "--help"}));
    EXPECT_FALSE(infoFor({"--helpful.bxr"}));
}

TEST(CommandLineInfo, HelpAndVersionAnywhereBeforeTheEndOfOptions)
{
    struct Case {
        std::vector<const char*> args;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{"--help"}, kWindowUsage},
        {{"-h"}, kWindowUsage},
        {{"demo.bxr", "--help"}, kWindowUsage},
        {{"--version"}, kVersion},
        {{"-platform", "offscreen", "--version"}, kVersion},
        // The first of the two is answered.
        {{"--version", "--help"}, kVersion},
        {{"--help", "--version", "--"}, kWindowUsage},
    };
    for (const Case& c : cases) {
        const auto text = infoFor(c.args);
        ASSERT_TRUE(text) << c.args.front();
        EXPECT_EQ(*text, c.text) << c.args.front();
    }
}

TEST(CommandLineInfo, AnArgumentSpeltAsAnOptionThatIsNoneOfOursIsUnknown)
{
    const auto message = [](std::vector<std::string> args, bool beforeQt = false) {
        args.insert(args.begin(), "bexorel");
        return beforeQt ? unknownOptionMessageBeforeQt(args) : unknownOptionMessage(args);
    };
    const std::string bogus = "bexorel: unknown option --bogus\nTry 'bexorel --help'.\n";
    EXPECT_EQ(message({"--bogus"}), bogus);
    EXPECT_EQ(message({"demo.bxr", "--bogus"}), bogus);
    EXPECT_EQ(message({"-x"}), "bexorel: unknown option -x\nTry 'bexorel --help'.\n");
    // File names, also after "--" and a lone "-".
    EXPECT_EQ(message({}), "");
    EXPECT_EQ(message({"demo.bxr"}), "");
    EXPECT_EQ(message({"-"}), "");
    EXPECT_EQ(message({"--", "--bogus"}), "");
    // Before Qt has taken them, Qt's own options are left to it, spelt as
    // Qt takes them; what it does not take is still unknown.
    EXPECT_EQ(message({"-style", "fusion", "--style=fusion", "--platform", "xcb", "-reverse"}, true), "");
    EXPECT_EQ(message({"-style", "fusion", "--bogus"}, true), bogus);
    EXPECT_EQ(message({"-style", "fusion"}), "bexorel: unknown option -style\nTry 'bexorel --help'.\n");
}

}  // namespace
}  // namespace bexorel
