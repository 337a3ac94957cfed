// The screenshot: name rule, size, the cancelled dialog and a failed write.
#include "editor/ShellTestSupport.h"

#include "editor/shell/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using testing::FakeServices;
using testing::fastTiming;
using testing::testApp;

TEST(ShellScreenshot, TheVersionSuffixIsAlwaysAppended)
{
    const std::pair<QString, QString> cases[] = {
        {"Screen", "Screen_1.50.png"},
        {"shot.png", "shot.png_1.50.png"},
        {"/home/player/pics/live", "/home/player/pics/live_1.50.png"},
    };
    for (const auto& [chosen, expected] : cases)
        EXPECT_EQ(screenshotFileName(chosen), expected);
}

struct ShotRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;
    QTemporaryDir dir;

    ShotRig()
    {
        testApp();
        form = std::make_unique<MainForm>(state, fastTiming(), idleStartupHooks(), fakes.services());
        form->FormCreate();
        form->show();
        form->showMainPage("tabMatcher");
        QCoreApplication::processEvents();
    }
    void clickScreenshot()
    {
        auto* icon = form->designRoot()->findChild<QPushButton*>("Layout311");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->size(), QSize(38, 32));
        icon->click();
    }
};

TEST(ShellScreenshot, SavesA1280x720PngUnderTheChosenNamePlusVersion)
{
    ShotRig rig;
    rig.fakes.chosenPath = rig.dir.filePath("shot.png");
    rig.clickScreenshot();
    EXPECT_EQ(rig.fakes.lastDefaultName, "Screen");
    EXPECT_TRUE(rig.fakes.lastFilter.startsWith("Software screenshots (*.png)"));
    const QString written = rig.dir.filePath("shot.png_1.50.png");
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_FALSE(QFile::exists(rig.dir.filePath("shot.png")));
    QImageReader reader(written);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(1280, 720));
    EXPECT_TRUE(rig.fakes.messages.empty());
}

TEST(ShellScreenshot, ABiggerWindowKeepsItsTopLeft1280x720)
{
    ShotRig rig;
    rig.form->resize(1600, 900);
    QCoreApplication::processEvents();
    rig.fakes.chosenPath = rig.dir.filePath("big");
    rig.clickScreenshot();
    QImage saved(rig.dir.filePath("big_1.50.png"));
    ASSERT_EQ(saved.size(), QSize(1280, 720));

    QImage painted(rig.form->size(), QImage::Format_ARGB32_Premultiplied);
    rig.form->render(&painted);
    const QImage expected = painted.copy(0, 0, 1280, 720).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), expected);
}

TEST(ShellScreenshot, ACancelledDialogWritesNothing)
{
    ShotRig rig;
    rig.fakes.chosenPath.clear();
    rig.clickScreenshot();
    EXPECT_EQ(rig.fakes.saveDialogCalls, 1);
    EXPECT_TRUE(QDir(rig.dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(rig.fakes.messages.empty());
}

TEST(ShellScreenshot, AFailedWriteIsReportedAndLeavesNoFile)
{
    ShotRig rig;
    rig.fakes.chosenPath = rig.dir.filePath("no-such-folder/shot");
    rig.clickScreenshot();
    ASSERT_EQ(rig.fakes.messages.size(), 1u);
    EXPECT_TRUE(rig.fakes.messages[0].contains("shot_1.50.png"));
    EXPECT_FALSE(QFile::exists(rig.dir.filePath("no-such-folder/shot_1.50.png")));
}

TEST(ShellScreenshot, WaitingScreenIsDrawnReadably)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    MainForm form(state, fastTiming(), idleStartupHooks(), fakes.services());
    form.FormCreate();
    form.show();
    QCoreApplication::processEvents();
    const QImage shot = captureWindow(form);
    ASSERT_EQ(shot.size(), QSize(1280, 720));
    // The connection text is drawn in the accent colour near the bottom.
    int accentPixels = 0;
    for (int y = 590; y < 646; ++y)
        for (int x = 0; x < 1280; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80)
                ++accentPixels;
        }
    EXPECT_GT(accentPixels, 500);
    // Kept for the documentation when asked for.
    const QByteArray out = qgetenv("IRR_SHELL_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out), "PNG"));
    }
}

}  // namespace
}  // namespace irr::editor
