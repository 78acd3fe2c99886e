// SPDX-License-Identifier: GPL-3.0-or-later
// The settings line and the upper-cased names.
#include <gtest/gtest.h>

#include "document/settings_file.h"

using namespace bexorel;

TEST(SettingsFile, FirstLineUpToCrAtMost255)
{
    // CR LF and a bare LF both end the line, and neither remains in the result; settingsBytes puts
    // CR LF back.
    EXPECT_EQ(settingsLine("demo.bxr\r\nrest"), "demo.bxr");
    EXPECT_EQ(settingsLine("demo.bxr\nrest"), "demo.bxr");
    EXPECT_EQ(settingsLine(""), "");
    EXPECT_EQ(settingsLine("\r\n"), "");
    EXPECT_EQ(settingsLine(std::string(300, 'a')), std::string(255, 'a'));
    EXPECT_EQ(settingsBytes("DEMO.BXR"), "DEMO.BXR\r\n");
    EXPECT_EQ(settingsBytes(""), "\r\n");
}

TEST(SettingsFile, NamesAreUpperCasedAscii)
{
    // The two bytes of the accented letter are outside ASCII and pass through unchanged.
    EXPECT_EQ(upperAscii("demo-\xC3\xA9.bxr"), "DEMO-\xC3\xA9.BXR");
}
