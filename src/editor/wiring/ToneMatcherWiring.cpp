// The tone matcher in the window: the drawer's button opens it, its close
// tile returns to the editor, and its test-signal overlay lives in the
// overlay panel with the window's other small dialogs.
#include "controls/RequiredChild.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"
#include "editor/widgets/SlidePanel.h"
#include "irtools/FileServices.h"
#include "irtools/TestSignalPage.h"
#include "irtools/ToneMatcherPage.h"

#include <QPushButton>

namespace irr::editor {

irtools::FileServices MainForm::fileServices()
{
    // Looked up at each use, so services the tests replace later still apply.
    irtools::FileServices files;
    files.chooseOpenFile = [this](QWidget* parent, const QString& filter) {
        if (services_.chooseOpenFile)
            return services_.chooseOpenFile(parent, filter);
        return irtools::withDialogDefaults({}).chooseOpenFile(parent, filter);
    };
    files.chooseOpenFiles = [this](QWidget* parent, const QString& filter) {
        return services_.chooseOpenFiles(parent, filter);
    };
    files.chooseSaveFile = [this](QWidget* parent, const QString& defaultName, const QString& filter) {
        return services_.chooseSaveFile(parent, defaultName, filter);
    };
    files.showMessage = [this](QWidget* parent, const QString& text) { services_.showMessage(parent, text); };
    return files;
}

void MainForm::wireToneMatcher()
{
    connect(controls::requireChild<QPushButton>(desktop_, QStringLiteral("btnToneMatcher")), &QPushButton::clicked,
            this, &MainForm::btnToneMatcherClick);
    connect(matcher_, &irtools::ToneMatcherPage::leaveRequested, this, &MainForm::leaveToneMatcherClick);
    connect(matcher_, &irtools::ToneMatcherPage::testSignalRequested, this, &MainForm::openTestSignalClick);
    addOverlayPage(matcher_->testSignalPage());
    connect(matcher_->testSignalPage(), &irtools::TestSignalPage::closeRequested, this, &MainForm::hideOverlay);
}

void MainForm::btnToneMatcherClick()
{
    // The drawer stays as it is.
    if (matcher_->btnToneMatcherClick())
        showMainPage(QStringLiteral("tabMatcher"));
}

void MainForm::leaveToneMatcherClick()
{
    desktop_->drawer()->slideOut();
    showMainPage(QStringLiteral("tabDesktop"));
}

void MainForm::openTestSignalClick()
{
    showOverlay(matcher_->testSignalPage());
}

}  // namespace irr::editor
