// The window takes the controls it writes to once, while it is built: a
// control that is missing (renamed, or never put in) stops the program then,
// with its name, instead of leaving a screen that silently never changes.
#include "editor/ShellTestSupport.h"

#include "editor/effects/view/EditorView.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/ProgramHooks.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <string>

namespace irr::editor {
namespace {

using testing::FakeServices;
using testing::fastTiming;
using testing::testApp;

// A window as the program builds it, before its start-up runs.
struct BuiltWindow {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;

    BuiltWindow()
    {
        testApp();
        form = std::make_unique<MainForm>(state, fastTiming(), idleStartupHooks(), fakes.services());
    }
};

// Gives the control another name, as a rename elsewhere would.
void rename(const QWidget& under, const char* name)
{
    auto* control = under.findChild<QWidget*>(QString::fromLatin1(name));
    if (!control)
        std::_Exit(2);  // the case names a control the window does not have
    control->setObjectName(QStringLiteral("renamed"));
}

std::string missing(const char* name) { return std::string("\"") + name + "\" \\(\\w+\\) is missing"; }

TEST(RequiredControlsDeathTest, TheConnectionScreensStopOnAMissingControlOfTheWindow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One control of each page the screens write to.
    for (const char* name : {"lbWaitConn", "pbConnection", "Label44", "Label343", "pbMain", "btnImport", "NumberBox9",
                             "tabsUP", "tabDesktop"}) {
        SCOPED_TRACE(name);
        const auto screensOverRenamed = [name] {
            BuiltWindow w;
            rename(*w.form->designRoot(), name);
            ConnectionScreens screens(w.state, w.form->designRoot());
        };
        EXPECT_DEATH(screensOverRenamed(), missing(name));
    }
}

TEST(RequiredControlsDeathTest, AnEmbeddedViewWithoutAControlTheScreensWriteToStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"TabControl1", "tabPreset", "lbFW", "lbSW"}) {
        SCOPED_TRACE(name);
        const auto embedRenamed = [name] {
            BuiltWindow w;
            auto* view = new EditorView(*w.state);
            rename(*view, name);
            w.form->setEditorView(view);
        };
        EXPECT_DEATH(embedRenamed(), missing(name));
    }
}

TEST(RequiredControlsDeathTest, AnEditorViewWithoutAReReadAreaStopsWhenEmbedded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto embedRenamed = [] {
        BuiltWindow w;
        auto* view = new EditorView(*w.state);
        rename(*view, "Layout583");
        embedEditorView(*w.form, view);
    };
    EXPECT_DEATH(embedRenamed(), "Re-read area \"Layout583\" is missing");
}

TEST(RequiredControlsDeathTest, AnOverlayPageWithoutItsCloseTileStopsWhenAdded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto addWithoutClose = [] {
        BuiltWindow w;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tabSync"));
        (new QWidget(page))->setObjectName(QStringLiteral("Layout593"));
        w.form->addOverlayPage(page);
    };
    EXPECT_DEATH(addWithoutClose(), "Overlay page \"tabSync\" has no close tile");
}

TEST(RequiredControlsDeathTest, APageAskedForByAnUnknownNameStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(BuiltWindow().form->showMainPage(QStringLiteral("tabDesk")), "No page \"tabDesk\" in tabMain");
    const auto viewPage = [] {
        BuiltWindow w;
        EditorView view(*w.state);
        view.page(QStringLiteral("tabPresetList"));
    };
    EXPECT_DEATH(viewPage(), "no page \"tabPresetList\"");
}

}  // namespace
}  // namespace irr::editor
