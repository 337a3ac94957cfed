// The band editor in the window: it lives in the overlay panel, a band's
// click area slides it in and its close button slides it out.
#include "editor/ShellTestSupport.h"

#include "editor/effects/EditorView.h"
#include "editor/effects/eq/EqBandEditor.h"
#include "editor/shell/SlidePanel.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "editor/wiring/ProgramHooks.h"

#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using testing::FakeServices;
using testing::fastTiming;
using testing::testApp;

void click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    const QPointF local = QRectF(w->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const auto buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
}

TEST(EqBandEditorWindow, BandAreaOpensTheOverlayAndCloseHidesIt)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    state->withImages([](link::LinkImages& im) {
        im.Preset.EQ.Types[6] = 5;
        im.Preset.EQ.Freq[6] = 3150;
        im.PresetBank[0] = im.Preset;
        im.PresetSent = im.Preset;
    });
    FakeServices fakes;
    const link::Timing timing = fastTiming();
    MainForm form(state, timing, idleStartupHooks(), fakes.services());
    form.FormCreate();
    auto* view = new EditorView(*state);
    embedEditorView(form, view);
    form.show();
    view->showConnectedPreset();
    click(view->findChild<QRadioButton*>(QStringLiteral("RadioButton11")));
    const link::TPresetConfig before = state->withImages([](const link::LinkImages& im) { return im.Preset; });

    auto* editor = form.tabsUP()->findChild<EqBandEditor*>(QStringLiteral("tabEQUvals"));
    ASSERT_NE(editor, nullptr) << "the band editor is a page of the overlay panel";
    EXPECT_FALSE(form.overlayShown());

    click(view->findChild<QWidget*>(QStringLiteral("Layout676")));  // band 6
    EXPECT_TRUE(form.overlayShown());
    EXPECT_EQ(form.tabsUP()->currentWidget(), editor);
    EXPECT_EQ(editor->band(), 6);
    EXPECT_EQ(form.designRoot()->findChild<SlidePanel*>(QStringLiteral("MultiView2"))->height(), 150);
    EXPECT_TRUE(before == state->withImages([](const link::LinkImages& im) { return im.Preset; }));

    click(editor->findChild<QWidget*>(QStringLiteral("Layout592")));
    EXPECT_FALSE(form.overlayShown());
    form.FormClose();
}

TEST(EqBandEditorWindow, TheEditorGoesWithThePageThatItCallsInto)
{
    testApp();
    auto state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    const link::Timing timing = fastTiming();
    MainForm form(state, timing, idleStartupHooks(), fakes.services());
    form.FormCreate();
    auto* view = new EditorView(*state);
    embedEditorView(form, view);
    ASSERT_NE(form.tabsUP()->findChild<EqBandEditor*>(QStringLiteral("tabEQUvals")), nullptr);
    delete view;
    EXPECT_EQ(form.tabsUP()->findChild<EqBandEditor*>(QStringLiteral("tabEQUvals")), nullptr);
    form.FormClose();
}

}  // namespace
}  // namespace irr::editor
