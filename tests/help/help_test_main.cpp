// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests inside a QApplication, offscreen unless a display is given.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // bexorel_help is a static library: its resources must be registered by hand.
    Q_INIT_RESOURCE(guide);
    return RUN_ALL_TESTS();
}
