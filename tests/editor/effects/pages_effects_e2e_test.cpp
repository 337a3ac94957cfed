// End to end: edits on the reverb and modulation pages travel through the
// image, the change detector and the USB task to the simulated unit as their
// block frames, with the frame flag that says whether the edit switched the
// block on.

#include "controls/KnobWidget.h"
#include "editor/effects/view/EditorView.h"
#include "support/UsbTaskRig.h"

#include <QApplication>
#include <QRadioButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace irr::editor {
namespace {

using link::Byte;

// Index, Bypass (bypassed), Mode, Tails, Dry, Wet, Reverb, Param1..Param7.
constexpr std::array<Byte, 14> kUnitReverb{3, 1, 9, 1, 80, 30, 60, 11, 12, 13, 14, 15, 16, 17};

class EffectsToUnitTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        timing = sim::widgetUsbTiming();
        unit.withData([](sim::UnitData& d) {
            for (auto& p : d.bank) {
                std::copy(kUnitReverb.begin(), kUnitReverb.end(), p.block(link::blkReverb).begin());
                p.Modu.Index = 1;
                p.Modu.Bypass = 1;
                p.Modu.ChRate = 140;
                p.Modu.ChSync = 4;
                p.Modu.ChDepth = 50;
                p.Modu.ChMode = 2;
                p.Modu.TrMode = 1;
            }
            d.live = d.bank[d.current];
        });
        start(jobs, /*startUpOver=*/false);
        view = std::make_unique<EditorView>(state);
        ASSERT_TRUE(endStartUpAndPlugIn());
        view->showConnectedPreset();
        unit.clearReports();
    }
    void TearDown() override
    {
        view.reset();
        stop();
    }

    controls::KnobWidget* knob(const char* name)
    {
        auto* k = view->findChild<controls::KnobWidget*>(QString::fromLatin1(name));
        EXPECT_NE(k, nullptr) << name;
        return k;
    }
    void choosePage(const char* button)
    {
        auto* b = view->findChild<QRadioButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        b->setChecked(true);
    }
    static void wheelUp(QWidget* w)
    {
        const QPointF at = QRectF(w->rect()).center();
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }
    // The next report the unit receives, as its used bytes.
    std::vector<Byte> nextFrame(std::size_t sentBefore, std::size_t used)
    {
        EXPECT_TRUE(unit.waitForReports(sentBefore + 1, std::chrono::seconds(5)));
        const auto reports = unit.reports();
        if (reports.empty())
            return {};
        const sim::Report report = reports.back();
        EXPECT_EQ(report.size(), 65u);
        for (std::size_t i = used; i < report.size(); ++i)
            EXPECT_EQ(report[i], 0) << "report byte " << i;
        return {report.begin(), report.begin() + static_cast<std::ptrdiff_t>(used)};
    }

    link::JobRunner jobs;
    std::unique_ptr<EditorView> view;
};

TEST_F(EffectsToUnitTest, ReverbDryKnobSwitchesTheReverbOnWithFlagOneThenZero)
{
    choosePage("RadioButton15");
    auto* dry = knob("Knob133");
    ASSERT_FLOAT_EQ(dry->Kvalue(), 80);

    std::size_t sent = unit.reportCount();
    wheelUp(dry);
    ASSERT_FLOAT_EQ(dry->Kvalue(), 81);
    // Wire order of the reverb frame: Index, Bypass, Mode, Tails, Reverb, Dry, Wet.
    EXPECT_EQ(nextFrame(sent, 10), (std::vector<Byte>{0x00, 0x37, 1, 1, 0, 9, 1, 60, 81, 30}));

    sent = unit.reportCount();
    wheelUp(dry);
    EXPECT_EQ(nextFrame(sent, 10), (std::vector<Byte>{0x00, 0x37, 0, 1, 0, 9, 1, 60, 82, 30}));

    // The unit keeps the parameters it sent, which the page never writes.
    const auto live = unit.data().live;
    EXPECT_TRUE(std::equal(kUnitReverb.begin() + 7, kUnitReverb.end(), live.block(link::blkReverb).begin() + 7));
}

TEST_F(EffectsToUnitTest, ChorusRateReturnsToManualAndTravelsAsHundredths)
{
    choosePage("RadioButton13");
    auto* rate = knob("Knob6");
    ASSERT_FLOAT_EQ(rate->Kvalue(), 1.4F);

    const std::size_t sent = unit.reportCount();
    rate->SetKvalue(2.57F);
    // Wire order of the modulation frame: Index, Bypass, ChOnOff, ChRate (2), ChDepth, then bytes 6..22.
    const std::vector<Byte> frame = nextFrame(sent, 26);
    ASSERT_EQ(frame.size(), 26u);
    EXPECT_EQ(frame[1], 0x34);
    EXPECT_EQ(frame[2], 1) << "the edit switched the block on";
    EXPECT_EQ(frame[3], 1);
    EXPECT_EQ(frame[4], 0);
    EXPECT_EQ(frame[6], 257 & 0xFF);
    EXPECT_EQ(frame[7], 257 >> 8);
    EXPECT_EQ(frame[8], 50);
    EXPECT_EQ(frame[9 + (10 - 6)], 0) << "ChSync: manual";

    const auto live = unit.data().live;
    EXPECT_EQ(static_cast<int>(live.Modu.ChRate), 257);
    EXPECT_EQ(live.Modu.ChMode, 2);
    EXPECT_EQ(live.Modu.TrMode, 1);
}

}  // namespace
}  // namespace irr::editor
