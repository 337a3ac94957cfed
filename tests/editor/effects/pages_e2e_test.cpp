// End to end: a gate knob turned in the real editor view travels through the
// image, the change detector and the USB task to the simulated unit as the
// gate frame.

#include "controls/KnobWidget.h"
#include "editor/effects/view/EditorView.h"
#include "support/UsbTaskRig.h"

#include <QApplication>
#include <QRadioButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>

namespace irr::editor {
namespace {

using link::Byte;

constexpr std::array<Byte, 10> kUnitGate{1, 1, 40, 10, 5, 100, 50, 20, 7, 80};  // Index..MixR, gate bypassed

class GateToUnitTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        timing = sim::widgetUsbTiming();
        unit.withData([](sim::UnitData& d) {
            for (auto& p : d.bank)
                std::copy(kUnitGate.begin(), kUnitGate.end(), p.block(link::blkGate).begin());
            d.live = d.bank[d.current];
        });
        start(jobs, /*startUpOver=*/false);
    }
    void TearDown() override { stop(); }

    link::JobRunner jobs;
};

TEST_F(GateToUnitTest, TurningTheLeftThresholdSendsTheExactGateFrame)
{
    EditorView view(state);
    ASSERT_TRUE(endStartUpAndPlugIn());
    view.showConnectedPreset();
    unit.clearReports();
    const std::size_t sentBefore = unit.reportCount();  // the running total is not cleared

    auto* gateButton = view.findChild<QRadioButton*>(QStringLiteral("RadioButton9"));
    ASSERT_NE(gateButton, nullptr);
    gateButton->setChecked(true);
    auto* threshold = view.findChild<controls::KnobWidget*>(QStringLiteral("Knob99"));
    ASSERT_NE(threshold, nullptr);
    ASSERT_FLOAT_EQ(threshold->Kvalue(), -40);

    // One wheel notch turns a 0..-100 knob by one step: -40 dB becomes -39 dB.
    const QPointF at = QRectF(threshold->rect()).center();
    QWheelEvent wheel(at, threshold->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(threshold, &wheel);
    ASSERT_FLOAT_EQ(threshold->Kvalue(), -39);

    ASSERT_TRUE(unit.waitForReports(sentBefore + 1, std::chrono::seconds(5)));
    ASSERT_FALSE(unit.reports().empty());
    const sim::Report report = unit.reports().front();
    ASSERT_EQ(report.size(), 65u);
    const std::array<Byte, 13> frame{0x00, 0x30, 0x00, 1, 0, 39, 10, 5, 100, 50, 20, 7, 80};
    sim::expectFrame(report, frame);

    // The unit plays what it was sent, and nothing else went out for one edit.
    const auto live = unit.data().live;
    EXPECT_TRUE(std::equal(frame.begin() + 3, frame.end(), live.block(link::blkGate).begin()));
    expectReportCountStays(sentBefore + 1);
}

}  // namespace
}  // namespace irr::editor
