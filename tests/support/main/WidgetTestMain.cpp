// main() of every test program that drives real widgets: they need one
// application object that outlives every test and goes before the program's
// static objects do.
#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Test discovery and a run by hand have no test environment: stay headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
