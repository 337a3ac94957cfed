// The band editor in the window: it lives in the overlay panel, a band's
// click area slides it in and its close button slides it out.
#include "editor/effects/view/EditorView.h"
#include "editor/effects/eq/EqBandEditor.h"
#include "editor/shell/MainWindow.h"
#include "editor/widgets/SlidePanel.h"
#include "support/window/WindowDriver.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

TEST(EqBandEditorWindow, BandAreaOpensTheOverlayAndCloseHidesIt)
{
    sim::WindowDriver::Options options;
    // Band 6 gets a type and a frequency before the window is built, so the editor opens on a band
    // with values of its own.
    options.images = [](link::LinkImages& im) {
        im.Preset.EQ.Types[6] = 5;
        im.Preset.EQ.Freq[6] = 3150;
    };
    sim::WindowDriver d(options);
    MainForm& form = d.window();
    ASSERT_TRUE(d.click("RadioButton11"));
    // Taken after the tab click, so the later comparison covers only what opening the band does:
    // showing the editor must leave the preset unchanged.
    const link::TPresetConfig before = d.preset();

    auto* editor = form.tabsUP()->findChild<EqBandEditor*>(QStringLiteral("tabEQUvals"));
    ASSERT_NE(editor, nullptr) << "the band editor is a page of the overlay panel";
    EXPECT_FALSE(form.overlayShown());

    ASSERT_TRUE(d.click("Layout676"));  // band 6
    EXPECT_TRUE(form.overlayShown());
    EXPECT_EQ(form.tabsUP()->currentWidget(), editor);
    EXPECT_EQ(editor->band(), 6);
    EXPECT_EQ(d.find<SlidePanel>("MultiView2")->height(), 150);
    EXPECT_TRUE(before == d.preset());

    ASSERT_TRUE(d.click("tabEQUvals/Layout592"));
    EXPECT_FALSE(form.overlayShown());
}

// The editor sits under the overlay panel, which outlives the view, so Qt's parent ownership
// through the panel would not remove it when the view goes.
TEST(EqBandEditorWindow, TheEditorGoesWithThePageThatItCallsInto)
{
    sim::WindowDriver d;
    const MainForm& form = d.window();
    ASSERT_NE(form.tabsUP()->findChild<EqBandEditor*>(QStringLiteral("tabEQUvals")), nullptr);
    delete &d.view();
    // Looked up by name again, because a pointer kept from before the delete would dangle.
    EXPECT_EQ(form.tabsUP()->findChild<EqBandEditor*>(QStringLiteral("tabEQUvals")), nullptr);
}

}  // namespace
}  // namespace irr::editor
