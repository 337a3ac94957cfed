// The firmware page of a unit found in recovery mode, used through the scaled
// view: the switch that shows the file row, the file picker and UPDATE
// FIRMWARE, and what each shows or queues.
#include "ControlRows.h"

#include "editor/connection/ConnectionScreens.h"
#include "editor/shell/MainWindow.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

TEST(WindowRecovery, FirmwarePage)
{
    QTemporaryDir dir;
    // A size the unit takes: whole 16-byte grains.
    const QString image = dir.filePath("unit.frm");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, '\x5A'));
    file.close();
    // As the USB task shows it when the unit answers in recovery mode.
    const PageRoute recovery{{}, {}, [&](WindowDriver& d) {
                                 d.window().screens().showRecoveryPage();
                                 d.settle();
                                 d.services().chosenOpenPath = image;
                             }};
    runRows(recovery, {
        {"Layout596", click(), {shows("Label44"), shows("CornerButton9")}},
        {"CornerButton9", click(), {labelReads("Label44", image), queuesNothing()}, {"Layout596"}},
        // The job runs once; the button stays greyed while it does.
        {"CornerButton10", click(),
         {queuedFiles(link::pcFirmware, {image}),
          [](WindowDriver& d, const RowTrace&) { EXPECT_FALSE(d.find<QAbstractButton>("CornerButton10")->isEnabled()); }},
         {"Layout596", "CornerButton9"}},
    });
}

}  // namespace
}  // namespace irr::sim
