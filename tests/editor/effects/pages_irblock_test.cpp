// The IR block pages: each control's bytes in the whole preset image, the
// slot choice from the lists, on boxes, mode tiles, fills that change no byte,
// and slot bytes beyond the lists.

#include "editor/effects/EffectPageFixture.h"

#include "editor/effects/irblock/IrBlockLogic.h"
#include "editor/effects/irblock/IrBlockPages.h"
#include "irtools/IrSlotLists.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>

namespace irr::editor::testing {
namespace {

// Checks the IR block pages against the bytes from 192 on in the preset image. The label helpers
// are tested on their own; the page tests build a real view over a known image, move a widget or
// change a byte, and compare the whole preset before and after, so a stray write fails as well as
// a missing one. They begin with start, which writes the bytes of validIrBlock, installs the
// pages, fills the slot lists and then shows the IR page, in that order. A test that needs several
// modes or rows drops the view before it calls start again.
TEST(IrBlockLabels, TextsFollowTheirRules)
{
    EXPECT_EQ(panLabel(-50), "L100");
    EXPECT_EQ(panLabel(25), "R50");
    EXPECT_EQ(panLabel(0), "L+R");
    EXPECT_EQ(balanceBelow(36), "36%");
    EXPECT_EQ(balanceAbove(36), "64%");
    EXPECT_EQ(levelLabel(-20), "-20");
    EXPECT_EQ(levelLabel(0), "0");
    EXPECT_EQ(levelLabel(20), "+20");
    EXPECT_EQ(lowCutName(0), "OFF");
    EXPECT_EQ(highCutName(0), "1k");
    EXPECT_EQ(lowCutName(39), "4k");
    EXPECT_EQ(highCutName(39), "OFF");
    // Positions the unit may send past the tables read as nothing.
    EXPECT_EQ(lowCutName(40), "");
    EXPECT_EQ(highCutName(255), "");
}

// IR block at preset byte 192; the fields the pages use get valid values.
void validIrBlock(TPresetConfig& p, Byte mode)
{
    // This is byte 192. The modes run from 1 for single through 2 for duo and 3 for quad to 4 for
    // serial; the page names and the tile steps further down rely on that numbering.
    p.IR.Index = mode;
    // The block starts bypassed, so the switch to on that a control move makes shows as byte 193
    // going from 1 to 0.
    p.IR.Bypass = 1;
    // Not the 4 that edits on the duo, quad and serial pages store, so the table below can tell
    // them from single, which keeps the 2.
    p.IR.Quality = 2;
    p.IR.LeftLP = 10;
    p.IR.LeftHP = 5;
    p.IR.RightLP = 20;
    p.IR.RightHP = 7;
    // The pan of the serial page is stored with 50 added: 60 is 10 on PanKnob4, and the label
    // doubles that to R20.
    p.IR.LeftPAN = 60;
    p.IR.RightPAN = 40;
    p.IR.LeftMIX = 70;
    p.IR.RightMIX = 80;
    // This gain is byte 203 and the slot after it byte 207. RightMixer[0] has its gain at 227 and
    // slot at 231, RightMixer[1] at 233 and 237. The four slot values 17, 18, 19 and 21 all
    // differ, so a list that reads the wrong byte marks the wrong row.
    p.IR.LeftMixer[0].Gain = 36;
    p.IR.LeftMixer[0].IR = 17;
    p.IR.LeftMixer[1].IR = 18;
    p.IR.RightMixer[0].Gain = 30;
    p.IR.RightMixer[0].IR = 19;
    p.IR.RightMixer[1].Gain = 25;
    p.IR.RightMixer[1].IR = 21;
}

// Holds what the page tests share: start, the lookups for lists and labels, a double-click on a
// row and a reader for the marks. One test may call start several times if it resets view in
// between.
class IrBlockPageTest : public EffectPageTest {
protected:
    // The bytes of validIrBlock go in first and more runs after them, so a test overrides just the
    // fields it cares about and keeps valid values in the rest.
    void start(Byte mode, const std::function<void(TPresetConfig&)>& more = {})
    {
        startView([&](TPresetConfig& p) {
            validIrBlock(p, mode);
            if (more)
                more(p);
        });
        // Slot 0 is named A, slot 25 Z and slot 26 A again. The names have to be in the image
        // before RefreshIRLists turns them into rows.
        editImages([](LinkImages& im) {
            for (int i = 0; i < link::kIRSlotCount; ++i)
                im.IRNames[static_cast<std::size_t>(i)][0] = static_cast<Byte>('A' + i % 26);
        });
        // The lists belong to the installed pages, and they need their rows before RefreshPage can
        // select and mark the stored slot in them.
        pages = installIrBlockPages(state, *view);
        irtools::RefreshIRLists(state, pages->lists());
        // Double-clicks aim at the rectangle of a row and the panel test asks isVisible; both need
        // a window that has a size and is shown.
        view->resize(EditorView::kWidth, EditorView::kHeight);
        view->show();
        view->RefreshPage(pageIR);
    }

    QListWidget* list(const char* name) { return find<QListWidget>(name); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }

    // Sends the double-click straight to the viewport, where item views receive their mouse
    // events. The row is scrolled into view first, because the rectangle of a row that is scrolled
    // away lies outside the viewport.
    void dblClickRow(QListWidget* l, int row)
    {
        l->setCurrentRow(row);
        l->scrollToItem(l->item(row));
        const QPointF at = QRectF(l->visualItemRect(l->item(row))).center();
        QMouseEvent e(QEvent::MouseButtonDblClick, at, l->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(l->viewport(), &e);
    }

    // Collects every marked row instead of stopping at the first, so comparing with a one-element
    // vector also catches an old mark that was not removed.
    static std::vector<int> marked(QListWidget* l)
    {
        std::vector<int> rows;
        for (int i = 0; i < l->count(); ++i)
            if (irtools::slotMarked(l->item(i)))
                rows.push_back(i);
        return rows;
    }

    IrBlockPages* pages = nullptr;
};

// One control move with its result. The mode is part of the row because the same byte has a
// different knob on each page: 201 belongs to Knob91 on single, Knob96 on duo, Knob94 on quad and
// Knob42 on serial.
struct ControlCase {
    Byte mode;
    const char* control;  // a knob, or a track bar (tb...)
    float value;
    std::vector<std::pair<int, int>> bytes;  // besides Bypass (193) := 0
    const char* label;                       // a label the edit must set, or nullptr
    const char* labelText;
};

TEST_F(IrBlockPageTest, EachControlWritesItsPageBytesAndNothingElse)
{
    // Byte numbers count from the start of the preset, so 203 is offset 11 of the block. Signed
    // knobs are stored with an offset: PanKnob4 at 25 gives 25 + 50 = 75, and PanKnob5 at -20
    // gives -20 + 20 = 0. A track bar label shows the value or the rest to 100, so tbMixCD at 64
    // sets Label237 to 36%.
    const ControlCase cases[] = {
        // Single: quality stays as filled (2); the slot byte stays at the selected row 17.
        {irSingle, "Knob157", 12, {{196, 12}}, "Label159", "120"},
        {irSingle, "Knob158", 39, {{195, 39}}, "Label158", "OFF"},
        {irSingle, "Knob90", -50, {{199, 0}}, "Label194", "L100"},
        {irSingle, "Knob91", 3, {{201, 3}}, nullptr, nullptr},
        {irSingle, "Knob92", 100, {{202, 100}}, nullptr, nullptr},
        // Duo, quad, serial store quality 4.
        {irDuo, "Knob98", 0, {{194, 4}, {196, 0}}, "Label39", "OFF"},
        {irDuo, "Knob102", 1, {{194, 4}, {195, 1}}, "Label62", "1.5k"},
        {irDuo, "Knob101", 36, {{194, 4}, {198, 36}}, "Label61", "1k"},
        {irDuo, "Knob100", 38, {{194, 4}, {197, 38}}, "Label63", "20k"},
        {irDuo, "Knob95", 55, {{194, 4}, {200, 55}}, nullptr, nullptr},
        {irDuo, "Knob96", 1, {{194, 4}, {201, 1}}, nullptr, nullptr},
        {irDuo, "Knob97", 2, {{194, 4}, {202, 2}}, nullptr, nullptr},
        {irQuad, "Knob160", 20, {{194, 4}, {196, 20}}, "Label172", "200"},
        {irQuad, "Knob163", 2, {{194, 4}, {195, 2}}, "Label160", "2k"},
        {irQuad, "Knob162", 21, {{194, 4}, {198, 21}}, "Label174", "250"},
        {irQuad, "Knob161", 3, {{194, 4}, {197, 3}}, "Label173", "2.5k"},
        {irQuad, "Knob93", 99, {{194, 4}, {200, 99}}, nullptr, nullptr},
        {irQuad, "Knob94", 0, {{194, 4}, {201, 0}}, nullptr, nullptr},
        {irQuad, "Knob159", 50, {{194, 4}, {202, 50}}, nullptr, nullptr},
        {irQuad, "tbMixAB", 20, {{194, 4}, {203, 20}}, "Label236", "20%"},
        {irQuad, "tbMixCD", 64, {{194, 4}, {227, 64}}, "Label237", "36%"},
        {irSerial, "Knob44", 1, {{194, 4}, {198, 1}}, "Label262", "10"},
        {irSerial, "Knob45", 0, {{194, 4}, {197, 0}}, "Label267", "1k"},
        {irSerial, "PanKnob4", 25, {{194, 4}, {199, 75}}, "Label257", "R50"},
        {irSerial, "PanKnob5", -20, {{194, 4}, {233, 0}}, "Label249", "-20"},
        {irSerial, "PanKnob5", 20, {{194, 4}, {233, 40}}, "Label249", "+20"},
        {irSerial, "Knob42", 9, {{194, 4}, {201, 9}}, nullptr, nullptr},
        {irSerial, "Knob43", 8, {{194, 4}, {202, 8}}, nullptr, nullptr},
        {irSerial, "tbSerial", 100, {{194, 4}, {227, 100}}, "Label251", "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = " + std::to_string(c.value));
        start(c.mode);
        const TPresetConfig before = preset();
        // Track bar names start with a small t and the knob names with a capital, so the first
        // letter decides which widget type to look up.
        if (c.control[0] == 't') {
            find<QSlider>(c.control)->setValue(static_cast<int>(c.value));
        } else {
            knob(c.control)->SetKvalue(c.value);
        }
        auto expected = c.bytes;
        expected.emplace_back(193, 0);  // any move switches the block on
        EXPECT_TRUE(onlyBytesChanged(before, preset(), expected));
        if (c.label) {
            EXPECT_EQ(label(c.label), QString::fromLatin1(c.labelText));
        }
        // The old view goes before the next round builds another one on the same state.
        view.reset();
    }
}

TEST_F(IrBlockPageTest, AMoveSwitchesTheBypassedBlockOnAndTicksItsBox)
{
    start(irDuo);
    auto* box = find<QCheckBox>("cbIRDuo");
    ASSERT_FALSE(box->isChecked());
    // The value has to differ from the one on show, because a knob set to what it already shows
    // sends no change and the page would not react.
    knob("Knob95")->SetKvalue(41);
    EXPECT_EQ(preset().IR.Bypass, 0);
    EXPECT_TRUE(box->isChecked());
}

// Filling a page sets the same widgets a user moves, so it could run their change handlers and
// write to the preset. Repeated refreshes in each mode must leave the image as it was; after that
// the serial controls are read back against the numbers of validIrBlock.
TEST_F(IrBlockPageTest, FillingAnyPageChangesNoByteAndShowsTheBytes)
{
    for (Byte mode : {irSingle, irDuo, irQuad, irSerial}) {
        SCOPED_TRACE(int(mode));
        // The block is on for this part. The serial check after the loop starts from the bypassed
        // default and expects an empty box.
        start(mode, [](TPresetConfig& p) { p.IR.Bypass = 0; });
        const TPresetConfig before = preset();
        for (int i = 0; i < 3; ++i)
            view->RefreshPage(pageIR);
        EXPECT_TRUE(onlyBytesChanged(before, preset(), {}));
        const char* pageName[] = {"tabSingle", "tabDuo", "tabQuad", "tabIRSerial"};
        EXPECT_EQ(fxPage(), QString::fromLatin1(pageName[mode - 1]));
        view.reset();
    }
    start(irSerial);
    // LeftPAN 60 is shown as 60 - 50 = 10, RightMixer[1].Gain 25 as 25 - 20 = 5, and
    // RightMixer[0].Gain 30 goes to the track bar unchanged, with 30% and 70% on its two labels.
    EXPECT_FLOAT_EQ(knob("PanKnob4")->Kvalue(), 10);
    EXPECT_FLOAT_EQ(knob("PanKnob5")->Kvalue(), 5);
    EXPECT_EQ(find<QSlider>("tbSerial")->value(), 30);
    EXPECT_EQ(label("Label257"), QStringLiteral("R20"));
    EXPECT_EQ(label("Label249"), QStringLiteral("+5"));
    EXPECT_EQ(label("Label252"), QStringLiteral("30%"));
    EXPECT_EQ(label("Label251"), QStringLiteral("70%"));
    EXPECT_FALSE(find<QCheckBox>("cbSerialIR")->isChecked());
    // Each list selects and marks the slot its byte names.
    EXPECT_EQ(list("lbSerial")->currentRow(), 17);
    // lbSerialA follows RightMixer[0].IR and lbSerialB RightMixer[1].IR, so the 18 in
    // LeftMixer[1].IR must not turn up in either.
    EXPECT_EQ(marked(list("lbSerialA")), std::vector<int>{19});
    EXPECT_EQ(marked(list("lbSerialB")), std::vector<int>{21});
}

// Walks the table of lists, whose entries give the list name, the mode of its page and the offset
// of its slot byte. A double-click writes the byte and moves the mark at once, while a plain
// selection waits for the next edit.
TEST_F(IrBlockPageTest, DoubleClickChoosesTheSlotOfEachList)
{
    for (const auto& info : kIrLists) {
        SCOPED_TRACE(info.name);
        start(info.mode);
        const TPresetConfig before = preset();
        QListWidget* l = list(info.name);
        const int old = slotByte(before, info.list);
        // The stored slot must carry the mark beforehand, or the check after the double-click
        // could not show that the mark moved.
        ASSERT_EQ(marked(l), std::vector<int>{old});
        dblClickRow(l, 150);
        // The mode already fits the list, so the slot is the one byte that differs. Unlike a knob
        // move, the choice leaves Bypass at 1 and the quality at 2.
        EXPECT_TRUE(onlyBytesChanged(before, preset(), {{192 + info.blockOffset, 150}}));
        EXPECT_EQ(marked(l), std::vector<int>{150});
        view.reset();
    }
}

TEST_F(IrBlockPageTest, DoubleClickSetsTheModeButLeavesBypass)
{
    start(irSingle);
    // The image now says serial while the single page is still on show, as no refresh follows.
    // That gives the double-click a mode to put back: 192 returns to 1.
    editImages([](LinkImages& im) { im.Preset.IR.Index = 4; });
    const TPresetConfig before = preset();
    dblClickRow(list("lbIRSingle"), 3);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{192, 1}, {207, 3}}));
}

// Slot bytes past the 200 rows come from the unit; they must neither index
// the lists nor be kept as a selection.
TEST_F(IrBlockPageTest, SlotBytesBeyondTheListsMarkAndSelectNothing)
{
    // 199 is the last row, 200 the first value without one and 255 the largest a byte can hold, so
    // both sides of the limit are covered.
    start(irSerial, [](TPresetConfig& p) {
        p.IR.LeftMixer[0].IR = 200;
        p.IR.RightMixer[0].IR = 255;
        p.IR.RightMixer[1].IR = 199;
    });
    const TPresetConfig before = preset();
    EXPECT_TRUE(list("lbSerial")->selectedItems().isEmpty());
    EXPECT_TRUE(marked(list("lbSerial")).empty());
    EXPECT_TRUE(list("lbSerialA")->selectedItems().isEmpty());
    EXPECT_EQ(marked(list("lbSerialB")), std::vector<int>{199});
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {}));

    // A double-click from there unmarks nothing past the list and takes the row.
    dblClickRow(list("lbSerialA"), 7);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{231, 7}}));

    // A value edit finds lbSerial without a selection: the first row is taken.
    const TPresetConfig beforeEdit = preset();
    knob("Knob42")->SetKvalue(1);
    // Besides its own byte 201 the move switches the block on, stores quality 4 and writes the
    // slot of the list, which takes 207 from 200 to 0.
    EXPECT_TRUE(onlyBytesChanged(beforeEdit, preset(), {{193, 0}, {194, 4}, {201, 1}, {207, 0}}));
    EXPECT_EQ(list("lbSerial")->currentRow(), 0);
}

// An edit stores the current row of the list together with the value of the control, so a row
// selected earlier takes effect now: 207 goes from 17 to 44.
TEST_F(IrBlockPageTest, ASingleClickedRowBecomesTheSlotWithTheNextKnobMove)
{
    start(irSingle);
    list("lbIRSingle")->setCurrentRow(44);
    const TPresetConfig before = preset();
    knob("Knob91")->SetKvalue(71);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{193, 0}, {201, 71}, {207, 44}}));
    EXPECT_EQ(marked(list("lbIRSingle")), std::vector<int>{17});  // the mark waits for the next fill
}

// The box has the opposite sense of the byte: ticked stores 0 and cleared stores 1. Unlike a knob
// move it leaves the quality at 2.
TEST_F(IrBlockPageTest, OnBoxesSwitchTheBlockAndSetTheMode)
{
    start(irQuad);
    auto* box = find<QCheckBox>("cbQuad");
    TPresetConfig before = preset();
    box->setChecked(true);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{193, 0}}));
    // Taken again so that clearing the box is compared with the ticked state and not with the
    // start.
    before = preset();
    box->setChecked(false);
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{193, 1}}));
}

TEST_F(IrBlockPageTest, ModeTilesStepThroughTheFourPagesKeepingTheirFields)
{
    start(irSingle);
    const TPresetConfig before = preset();
    const struct {
        const char* tile;
        Byte next;
        const char* page;
    } steps[] = {{"Layout493", 2, "tabDuo"}, {"Layout782", 3, "tabQuad"}, {"Layout812", 4, "tabIRSerial"},
                 {"Layout348", 1, "tabSingle"}};
    for (const auto& s : steps) {
        click(find(s.tile));
        EXPECT_EQ(preset().IR.Index, s.next) << s.tile;
        EXPECT_EQ(fxPage(), QString::fromLatin1(s.page));
    }
    // The four steps end on single again, so Index is back at 1 and the image must equal the first
    // snapshot in full.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {}));
}

TEST_F(IrBlockPageTest, AModeOutsideTheFourShowsNoIrPage)
{
    start(irDuo);
    // The gate page gives the test a known page to stay on. Mode 9 has no page, so the refresh
    // must leave tabGate up and must not correct the byte.
    view->RefreshPage(pageGate);
    editImages([](LinkImages& im) { im.Preset.IR.Index = 9; });
    const TPresetConfig before = preset();
    view->RefreshPage(pageIR);
    EXPECT_EQ(fxPage(), QStringLiteral("tabGate"));
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {}));
}

TEST_F(IrBlockPageTest, ResetsGoThroughTheControlsOwnChange)
{
    start(irQuad);
    auto* bar = find<QSlider>("tbMixAB");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // The reset moves the bar to its middle, and both labels must follow: 50 on one side and 100 -
    // 50 on the other.
    QApplication::sendEvent(bar, &dbl);
    EXPECT_EQ(preset().IR.LeftMixer[0].Gain, 50);
    EXPECT_EQ(label("Label236"), QStringLiteral("50%"));
    EXPECT_EQ(label("Label229"), QStringLiteral("50%"));

    view.reset();
    start(irSerial);
    // Sends the signal of the knob directly, so what is tested is the reaction of the page and not
    // the mouse handling. Level 0 is stored as 0 + 20 = 20.
    emit knob("PanKnob5")->doubleClicked();
    EXPECT_EQ(preset().IR.RightMixer[1].Gain, 20);
    EXPECT_EQ(label("Label249"), QStringLiteral("0"));
}

TEST_F(IrBlockPageTest, MemoryPanelsHideOverBluetoothOnly)
{
    // Set before start so that the first fill already runs over Bluetooth. After the change to USB
    // the page is filled again and both panels must come back.
    state.setConnState(link::connBle);
    start(irDuo);
    EXPECT_FALSE(find("Rectangle241")->isVisible());
    EXPECT_FALSE(find("Rectangle27")->isVisible());
    state.setConnState(link::connUsb);
    view->RefreshPage(pageIR);
    EXPECT_TRUE(find("Rectangle241")->isVisible());
    EXPECT_TRUE(find("Rectangle27")->isVisible());
}

}  // namespace
}  // namespace irr::editor::testing
