// Dialogs and message boxes are windows of their own over the program's
// window, never drawn into the scaled scene: the real ones are opened here
// through the window and looked at before they are closed.
#include "support/window/WindowDriver.h"

#include "controls/DialogOwner.h"
#include "editor/shell/MainWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

// What was read from a dialog while it was open. The defaults are the failing answers, not found
// and inside the scene, so a dialog that never came cannot pass. `parent` is only compared, never
// followed.
struct SeenDialog {
    bool found = false;
    bool isWindow = false;
    bool inScene = true;
    QWidget* parent = nullptr;
    QStringList nameFilters;
    QString defaultSuffix;
    QStringList selectedFiles;
    QString text;
};

// Looks at the next modal dialog once it runs, then cancels it.
void closeNextDialog(SeenDialog& seen, int triesLeft = 200)
{
    // Call this before the action that opens the dialog: a modal dialog runs its own event loop
    // and holds the caller, so only a timer already waiting can look at it. `seen` is captured by
    // reference and must outlive that timer.
    QTimer::singleShot(5, [&seen, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // With the default of 200 there are up to 201 looks, 5 ms apart, so about a second.
            // After the last one `found` stays false and the test reports it.
            if (triesLeft > 0)
                closeNextDialog(seen, triesLeft - 1);
            return;
        }
        seen.found = true;
        seen.isWindow = dialog->isWindow();
        seen.inScene = dialog->graphicsProxyWidget() != nullptr;
        seen.parent = dialog->parentWidget();
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            seen.nameFilters = files->nameFilters();
            seen.defaultSuffix = files->defaultSuffix();
            seen.selectedFiles = files->selectedFiles();
        }
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            seen.text = box->text();
        // Everything is copied out before this line, because rejecting ends the dialog's loop and
        // its owner may then destroy it.
        dialog->reject();
    });
}

TEST(WindowDialogs, TheScreenshotSaveDialogIsAWindowOverTheMainWindow)
{
    WindowDriver::Options options;
    options.realDialogs = true;
    WindowDriver driver(options);
    ASSERT_TRUE(driver.click("lyMenu"));
    ASSERT_TRUE(driver.click("btnToneMatcher"));
    ASSERT_TRUE(driver.isShown("tabMatcher"));

    SeenDialog seen;
    closeNextDialog(seen);
    ASSERT_TRUE(driver.click("Layout311"));
    ASSERT_TRUE(seen.found) << "no dialog opened";
    EXPECT_TRUE(seen.isWindow);
    EXPECT_FALSE(seen.inScene) << "a dialog in the scene is drawn as an empty box";
    EXPECT_EQ(seen.parent, &driver.window());
    EXPECT_EQ(seen.nameFilters, QStringList({"Software screenshots (*.png)", "All files (*.*)"}));
    EXPECT_EQ(seen.defaultSuffix, "png");
    // Asserted rather than expected, since front() below needs a list that is not empty. Only the
    // end of the path is compared, as the folder depends on the machine.
    ASSERT_EQ(seen.selectedFiles.size(), 1);
    EXPECT_TRUE(seen.selectedFiles.front().endsWith("/Screen.png")) << seen.selectedFiles.front().toStdString();
}

TEST(WindowDialogs, AMessageIsAMessageBoxOverTheMainWindow)
{
    WindowDriver::Options options;
    options.realDialogs = true;
    WindowDriver driver(options);
    SeenDialog seen;
    closeNextDialog(seen);
    // Returns once the timer has rejected the box, so `seen` is filled in by the next line.
    driver.window().showMessage(QStringLiteral("Nothing to save..."));
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.isWindow);
    EXPECT_FALSE(seen.inScene);
    EXPECT_EQ(seen.parent, &driver.window());
    EXPECT_EQ(seen.text, "Nothing to save...");
}

TEST(WindowDialogs, AWidgetInsideTheSceneOwnsItsDialogsThroughTheMainWindow)
{
    WindowDriver driver;
    // Widgets of different kinds, a knob, tabs and layouts among them, must all lead to the same
    // main window; a null widget has no owner and gives null back.
    for (const char* name : {"Knob122", "tabsUP", "Layout311", "ScaledLayout1"})
        EXPECT_EQ(controls::dialogOwner(driver.find(name)), &driver.window()) << name;
    EXPECT_EQ(controls::dialogOwner(nullptr), nullptr);
}

}  // namespace
}  // namespace irr::sim
