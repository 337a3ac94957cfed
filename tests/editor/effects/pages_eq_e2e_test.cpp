// End to end: EQ edits on the page and in the band editor travel through the
// image, the change detector and the USB task to the simulated unit as the EQ
// block frame. The EQ frame's flag byte is always 0; the block's own Bypass
// byte carries the switch-on.

#include "editor/effects/view/EditorView.h"
#include "editor/effects/eq/EqBandEditor.h"
#include "editor/effects/eq/EqPage.h"
#include "editor/effects/eq/EqWidgets.h"
#include "link/core/LinkState.h"
#include "link/core/Timing.h"
#include "link/frames/FrameLayouts.h"
#include "link/usb/UsbJobs.h"
#include "link/usb/UsbLinkTask.h"
#include "support/RecordingLinkUi.h"
#include "support/SimulatedUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace irr::editor {
namespace {

using link::Byte;
using link::Millis;

class EqToUnitTest : public ::testing::Test {
protected:
    // The order matters here. The unit is filled before it is plugged in, and the preset is shown
    // only once the task has reported the connection. The start-up reports are cleared last.
    void SetUp() override
    {
        timing.afterPass = Millis{2};
        timing.usbSearch = Millis{5};
        timing.replyShort = Millis{500};
        timing.replyPCMap = Millis{500};
        // Every preset in the bank gets the same EQ block, so the tests don't depend on which one
        // is current. The live preset is copied from the bank after that, or it would keep its old
        // block.
        unit.withData([](sim::UnitData& d) {
            for (auto& p : d.bank) {
                auto& eq = p.EQ;
                eq.Index = 1;
                eq.Bypass = 1;
                eq.Level[0] = eq.Level[1] = 15;
                eq.Mix[0] = eq.Mix[1] = 100;
                for (int b = 0; b < 10; ++b) {
                    // The fields follow the band number so that expectations can be worked out:
                    // band 2 has gain 106 and band 3 has frequency 2600. The remainder by 7 keeps
                    // the types within 0 to 6.
                    eq.Freq[b] = static_cast<std::uint16_t>(500 + 700 * b);
                    eq.Q[b] = static_cast<Byte>(7 + b);
                    eq.Gain[b] = static_cast<Byte>(100 + 3 * b);
                    eq.Types[b] = static_cast<Byte>(b % 7);
                }
            }
            d.live = d.bank[d.current];
        });
        state.PoolReady.store(true);
        task = std::make_unique<link::UsbLinkTask>(state, unit, ui, jobs, timing);
        // The lambda uses the task from the new thread, so the task has to be created first and
        // has to outlive the thread.
        thread = std::thread([this] { task->run(); });
        view = std::make_unique<EditorView>(state);
        // While this guard is set the page's handlers ignore changes, so the edits in the tests
        // would send nothing.
        state.UIUpdating.store(false);  // start-up is over
        unit.plugIn();
        ASSERT_TRUE(ui.waitFor(sim::UiCall::Connected, 1, std::chrono::seconds(20)));
        view->showConnectedPreset();
        view->findChild<QRadioButton*>(QStringLiteral("RadioButton11"))->setChecked(true);
        unit.clearReports();
    }
    void TearDown() override
    {
        // The view goes first, while the state it refers to and the task thread are still there.
        // The stop request has to come before the join, which would otherwise wait for a loop that
        // nobody ended. Only after the join is the count of open devices final.
        view.reset();
        state.requestStop();
        if (thread.joinable())
            thread.join();
        EXPECT_EQ(unit.devicesOpen(), 0);
    }

    template <class T>
    T* find(const char* name)
    {
        auto* w = view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The next EQ frame the unit receives, checked against the editor's image.
    void expectEqFrame(std::size_t sentBefore)
    {
        // The count is a running total that clearing the reports doesn't reset, so callers read it
        // just before their edit and pass it in.
        ASSERT_TRUE(unit.waitForReports(sentBefore + 1, std::chrono::seconds(5)));
        const sim::Report report = unit.reports().back();
        ASSERT_EQ(report.size(), 65u);
        EXPECT_EQ(report[0], 0);
        EXPECT_EQ(report[1], 0x32);
        EXPECT_EQ(report[2], 0);
        EXPECT_EQ(report[4], 0) << "Bypass: the edit switched the EQ on";
        // This is a copy of the editor's preset, taken through the state's accessor because the
        // USB thread uses the same images.
        const link::TPresetConfig preset = state.withImages([](const link::LinkImages& im) { return im.Preset; });
        const auto block = preset.block(link::blkEQ);
        // The layout table lists, for each frame position, the block offset that is sent there.
        // The frame's block bytes start at position 3, after the leading zero, the 0x32 and the
        // flag.
        for (std::size_t i = 0; i < link::layout::kEQ.size(); ++i)
            EXPECT_EQ(report[3 + i], block[link::layout::kEQ[i]]) << "frame byte " << 3 + i;
        for (std::size_t i = 3 + link::layout::kEQ.size(); i < report.size(); ++i)
            EXPECT_EQ(report[i], 0) << "report byte " << i;
    }

    // Members are destroyed in reverse order, so the view, the thread and the task go before the
    // state, unit, callbacks and job runner that the task was given.
    link::Timing timing;
    link::LinkState state;
    sim::SimulatedUnit unit;
    sim::RecordingLinkUi ui;
    link::JobRunner jobs;
    std::unique_ptr<link::UsbLinkTask> task;
    std::thread thread;
    std::unique_ptr<EditorView> view;
};

TEST_F(EqToUnitTest, GainSliderSwitchesTheEqOnAndSendsTheBlock)
{
    auto* slider = find<EqTrackBar>("TrackBar33");  // band 2
    // The prepared gain of band 2 is 100 + 3 * 2 = 106, and the slider runs the other way in
    // tenths: (240 - 106) / 10 = 13.4.
    ASSERT_DOUBLE_EQ(slider->Value(), 13.4);

    std::size_t sent = unit.reportCount();
    slider->SetValue(4);
    expectEqFrame(sent);

    sent = unit.reportCount();
    // The second edit starts with the EQ already on and must send the same kind of frame. Slider 5
    // gives gain 240 - 50 = 190, and band 7 keeps its 100 + 21 = 121.
    slider->SetValue(5);
    expectEqFrame(sent);
    const auto live = unit.data().live.EQ;
    EXPECT_EQ(live.Gain[2], 190);
    EXPECT_EQ(live.Bypass, 0);
    EXPECT_EQ(live.Gain[7], 121) << "not linked";
}

TEST_F(EqToUnitTest, LinkedBandEditorFrequencyReachesBothBands)
{
    find<QCheckBox>("cnEqLink")->setChecked(true);
    // The band is opened directly in the editor, without a click on the page. The number typed
    // next therefore belongs to band 2 and, through the link, to band 7.
    view->eqPage()->bandEditor()->RefreshEQBandEditor(2);
    const std::size_t sent = unit.reportCount();
    find<QDoubleSpinBox>("NumberBox1")->setValue(1000);
    expectEqFrame(sent);
    const auto live = unit.data().live.EQ;
    EXPECT_EQ(static_cast<int>(live.Freq[2]), 1000);
    // Band 7 started at 5400 and band 2 at 1900, so 1000 in both proves that each was written.
    // Band 3 keeps 2600, so the edit did not spill into the next word.
    EXPECT_EQ(static_cast<int>(live.Freq[7]), 1000);
    EXPECT_EQ(static_cast<int>(live.Freq[3]), 2600);
}

}  // namespace
}  // namespace irr::editor
