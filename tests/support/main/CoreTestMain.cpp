// main() of the test programs whose code hands work to the main thread through
// Qt's event loop but has no widgets, so they also run in the ThreadSanitizer build.
#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
