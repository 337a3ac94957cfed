// main() of every test program that drives real widgets: they need one
// application object that outlives every test and goes before the program's
// static objects do.
#include <QApplication>
#include <QTemporaryFile>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Headless even when run by hand outside ctest. The headless screen is a
    // desktop's, larger than the window at every size the tests give it: a
    // list that opens as a window of its own must be seen on it.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QTemporaryFile screens;
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 2560, "height": 1440,)"
                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
