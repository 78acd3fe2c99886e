// SPDX-License-Identifier: GPL-3.0-or-later
// The settings line and the list names.
#include <gtest/gtest.h>

#include "document/settings_file.h"

using namespace bexorel;

TEST(SettingsFile, FirstLineUpToCrAtMost255)
{
    EXPECT_EQ(settingsLine("demo.bxr\r\nrest"), "demo.bxr");
    EXPECT_EQ(settingsLine("demo.bxr\nrest"), "demo.bxr");
    EXPECT_EQ(settingsLine(""), "");
    EXPECT_EQ(settingsLine("\r\n"), "");
    EXPECT_EQ(settingsLine(std::string(300, 'a')), std::string(255, 'a'));
    EXPECT_EQ(settingsBytes("DEMO.BXR"), "DEMO.BXR\r\n");
    EXPECT_EQ(settingsBytes(""), "\r\n");
}

TEST(SettingsFile, NamesAreUpperCasedAsciiCutTo24)
{
    EXPECT_EQ(upperAscii("demo-\xC3\xA9.bxr"), "DEMO-\xC3\xA9.BXR");
    EXPECT_EQ(listName("/home/u/x/demo.bxr"), "DEMO.BXR");
    EXPECT_EQ(listName("a_very_long_input_file_name.bxr"), "A_VERY_LONG_INPUT_FILE_N");
    // Characters, not bytes: an accented letter is never split.
    const std::string name = std::string(23, 'a') + "\xC3\xA9\xC3\xA9.bxr";
    EXPECT_EQ(listName(name), std::string(23, 'A') + "\xC3\xA9");
}
