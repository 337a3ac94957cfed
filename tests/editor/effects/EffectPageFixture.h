#pragma once
// A connected editor view over a LinkState, driven through its widgets by
// their object names, for the tests of the effect pages.

#include "controls/KnobWidget.h"
#include "editor/effects/view/ChainWidgets.h"
#include "editor/effects/view/EditorView.h"
#include "link/core/LinkState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace irr::editor::testing {

using controls::KnobWidget;
using link::Byte;
using link::LinkImages;
using link::TPresetConfig;

class EffectPageTest : public ::testing::Test {
protected:
    // Every byte of the preset gets a value of its own (so a stray write
    // shows), then the test's own bytes; the stored copy equals it, as after a read-out.
    void startView(const std::function<void(TPresetConfig&)>& prepare)
    {
        startViewWith([&](LinkImages& im) {
            im.CurPresetNo = 9;
            for (std::size_t i = 0; i < link::kPresetSize; ++i)
                im.Preset.bytes()[i] = static_cast<Byte>((i * 37 + 11) & 0x7F);
            im.Preset.IR.Index = 1;
            im.Preset.Delay.Index = 1;
            prepare(im.Preset);
        });
    }

    // The images as `prepare` leaves them, the current preset stored and sent
    // unchanged, then the view shown as after a read-out.
    void startViewWith(const std::function<void(LinkImages&)>& prepare)
    {
        state.withImages([&](LinkImages& im) {
            prepare(im);
            im.PresetBank[im.CurPresetNo] = im.Preset;
            im.PresetSent = im.Preset;
        });
        view = std::make_unique<EditorView>(state);
        state.UIUpdating.store(false);
        view->showConnectedPreset();
    }

    template <class T = QWidget>
    T* find(const char* name)
    {
        auto* w = view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    KnobWidget* knob(const char* name) { return find<KnobWidget>(name); }

    TPresetConfig preset() const
    {
        return state.withImages([](const LinkImages& im) { return im.Preset; });
    }
    Byte presetByte(int index) const { return preset().bytes()[static_cast<std::size_t>(index)]; }
    void editImages(const std::function<void(LinkImages&)>& f) { state.withImages(f); }

    QString fxPage() const { return view->tabFX()->currentWidget()->objectName(); }
    QColor circle(const char* name) { return find<ChainCircle>(name)->fillColor(); }

    static void click(QWidget* w)
    {
        const QPointF local = QRectF(w->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const auto buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        }
    }

    // The bytes in which two images differ, as (index, new value) pairs.
    static std::vector<std::pair<int, int>> changes(const TPresetConfig& before, const TPresetConfig& after)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < link::kPresetSize; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (before.bytes()[at] != after.bytes()[at])
                out.emplace_back(i, after.bytes()[at]);
        }
        return out;
    }

    link::LinkState state;
    std::unique_ptr<EditorView> view;
};

// Whole-image check: after equals before with exactly the expected bytes set.
inline ::testing::AssertionResult onlyBytesChanged(const TPresetConfig& before, const TPresetConfig& after,
                                                   const std::vector<std::pair<int, int>>& expected)
{
    TPresetConfig want = before;
    for (const auto& [index, value] : expected)
        want.bytes()[static_cast<std::size_t>(index)] = static_cast<Byte>(value);
    for (int i = 0; i < link::kPresetSize; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (want.bytes()[at] != after.bytes()[at])
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(after.bytes()[at]) << ", expected "
                                                 << int(want.bytes()[at]) << " (was " << int(before.bytes()[at]) << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace irr::editor::testing
