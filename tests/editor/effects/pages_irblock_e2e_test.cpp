// End to end: a slot chosen on an IR block page travels through the image,
// the change detector and the USB task to the simulated unit as the IR block
// frame, and the slot lists show the names the read-out took from the unit.

#include "editor/effects/view/EditorView.h"
#include "editor/effects/irblock/IrBlockPages.h"
#include "irtools/IrSlotLists.h"
#include "support/UsbTaskRig.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <array>

namespace irr::editor {
namespace {

using link::Byte;

// Index..RightMIX, then the slot bytes and gains the frame carries; serial mode, on.
void unitIrBlock(link::TPresetConfig& p)
{
    auto b = p.block(link::blkIR);
    const std::array<Byte, 11> head{4, 0, 4, 9, 8, 7, 6, 55, 45, 66, 77};
    std::copy(head.begin(), head.end(), b.begin());
    b[11] = 33;  // LeftMixer[0].Gain
    b[15] = 10;  // LeftMixer[0].IR
    b[21] = 11;  // LeftMixer[1].IR
    b[35] = 44;  // RightMixer[0].Gain
    b[39] = 12;  // RightMixer[0].IR
    b[41] = 25;  // RightMixer[1].Gain
    b[45] = 13;  // RightMixer[1].IR
}

class IrBlockToUnitTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        timing = sim::widgetUsbTiming();
        unit.withData([](sim::UnitData& d) {
            for (auto& p : d.bank)
                unitIrBlock(p);
            d.live = d.bank[d.current];
            d.irNames = {};
            const char name[] = "CAB 4x12";
            std::copy(name, name + sizeof name - 1, d.irNames[120].begin());
        });
        start(jobs, /*startUpOver=*/false);
    }
    void TearDown() override { stop(); }

    link::JobRunner jobs;
};

TEST_F(IrBlockToUnitTest, ChoosingASlotSendsTheExactIrBlockFrame)
{
    EditorView view(state);
    IrBlockPages* pages = installIrBlockPages(state, view);
    ASSERT_TRUE(endStartUpAndPlugIn());
    irtools::RefreshIRLists(state, pages->lists());  // what the read-out's list refresh does in the window
    view.showConnectedPreset();
    view.resize(EditorView::kWidth, EditorView::kHeight);
    view.show();
    unit.clearReports();
    const std::size_t sentBefore = unit.reportCount();

    auto* irButton = view.findChild<QRadioButton*>(QStringLiteral("RadioButton10"));
    ASSERT_NE(irButton, nullptr);
    irButton->setChecked(true);
    ASSERT_EQ(view.tabFX()->currentWidget()->objectName(), QStringLiteral("tabIRSerial"));

    auto* listA = view.findChild<QListWidget*>(QStringLiteral("lbSerialA"));
    ASSERT_NE(listA, nullptr);
    ASSERT_EQ(listA->count(), 200);
    EXPECT_EQ(listA->item(120)->text(), QStringLiteral("120: CAB 4x12"));
    EXPECT_EQ(listA->currentRow(), 12);

    listA->setCurrentRow(120);
    listA->scrollToItem(listA->item(120));
    const QPointF at = QRectF(listA->visualItemRect(listA->item(120))).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, listA->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(listA->viewport(), &dbl);

    ASSERT_TRUE(unit.waitForReports(sentBefore + 1, std::chrono::seconds(5)));
    const sim::Report report = unit.reports().front();
    // Flag 0, Index..RightMIX, slots L0 R0 L1 R1, gains L0 R0 R1; R0's slot is the chosen one.
    const std::array<Byte, 21> frame{0x00, 0x31, 0x00, 4,   0,  4,  9,  8,  7,  6,  55,
                                     45,   66,   77,   10, 120, 11, 13, 33, 44, 25};
    sim::expectFrame(report, frame);

    // The unit plays it, and one choice sent one frame.
    EXPECT_EQ(unit.data().live.block(link::blkIR)[39], 120);
    expectReportCountStays(sentBefore + 1);
}

}  // namespace
}  // namespace irr::editor
