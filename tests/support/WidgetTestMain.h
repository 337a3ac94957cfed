#pragma once
// The body of main() for a test program that drives real widgets: they need
// one application object that outlives every test. Header-only, so the
// support library itself stays free of Qt Widgets.

#include <QApplication>

#include <gtest/gtest.h>

namespace irr::sim {

inline int runWidgetTests(int argc, char** argv)
{
    // Test discovery runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace irr::sim
