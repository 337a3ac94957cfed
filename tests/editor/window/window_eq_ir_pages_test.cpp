// The EQ page with its band editor and the four IR block pages, used through
// the scaled view: sliders, knobs, slot lists, on boxes, mode tiles and the
// band editor's type buttons and number boxes.
#include "ControlRows.h"

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

using link::LinkImages;

// Each test seeds a preset, walks to one page and gives runRows a table in which a row uses one
// control and checks the preset fields it leaves. The two seeding functions, this one for the EQ
// tests and irPages for the IR tests, fix the start values those checks are measured against. Rows
// expect the seeded state, not what the row before them left, so changing a seed can upset several
// tests at once.
void eqBands(LinkImages& im)
{
    im.Preset.EQ.Bypass = 0;
    im.Preset.EQ.Level[0] = 15;
    im.Preset.EQ.Mix[0] = 50;
    for (int b = 0; b < 10; ++b) {
        // Gain is stored in tenths of a dB with 120 as 0 dB, so every band starts flat.
        im.Preset.EQ.Gain[b] = 120;
        im.Preset.EQ.Freq[b] = 1000;
        im.Preset.EQ.Q[b] = 10;
        im.Preset.EQ.Types[b] = 0;
    }
    // Band 5 starts at -2 dB, so that a double-click has something to reset and a linked edit of
    // band 0 visibly overwrites it.
    im.Preset.EQ.Gain[5] = 100;
}

TEST(WindowEqIrPages, EqPage)
{
    const PageRoute eq{{"RadioButton11"}, eqBands};
    // A row's last braces hold steps taken before its control is used. In the linked row cnEqLink
    // is clicked first, and the drag on band 1 must then carry band 6, its partner five places up.
    runRows(eq, {
        {"cbEQ", click(), {presetIs(IRR_PRESET(EQ.Bypass), 1)}},
        // Up is more gain.
        {"TrackBar30", drag(-40), {rises(IRR_PRESET(EQ.Gain[0]))}},
        {"TrackBar23", wheel(2), {rises(IRR_PRESET(EQ.Level[0]))}},
        {"TrackBar26", doubleClick(), {presetIs(IRR_PRESET(EQ.Gain[5]), 120)}},
        {"Knob108", drag(-40), {rises(IRR_PRESET(EQ.Mix[0]))}},
        {"TrackBar34", drag(-40), {rises(IRR_PRESET(EQ.Gain[1])), sameAs(IRR_PRESET(EQ.Gain[6]), IRR_PRESET(EQ.Gain[1]))},
         {"cnEqLink"}},
    });
}

TEST(WindowEqIrPages, EqBandEditor)
{
    // Band 0's editor.
    const PageRoute editor{{"RadioButton11", "Layout605"}, eqBands};
    // Typed text is scaled before it is stored: frequency as it stands, Q times ten (2.5 becomes
    // 25), gain times ten plus 120 (-3.5 becomes 85, 4.2 becomes 162). Without the link, band 5
    // must keep its own type when band 0 changes.
    runRows(editor, {
        {"Layout834", click(), {presetIs(IRR_PRESET(EQ.Types[0]), 1), presetIs(IRR_PRESET(EQ.Types[5]), 0)}},
        {"NumberBox1", type("1234"), {presetIs(IRR_PRESET(EQ.Freq[0]), 1234), shows("tabEQUvals")}},
        {"NumberBox2", type("2.5"), {presetIs(IRR_PRESET(EQ.Q[0]), 25)}},
        {"NumberBox10", type("-3.5"), {presetIs(IRR_PRESET(EQ.Gain[0]), 85)}},
        // A comma desktop's decimal point.
        {"NumberBox10", type("0,5"), {presetIs(IRR_PRESET(EQ.Gain[0]), 125)}},
        {"NumberBox10", type("4.2"), {presetIs(IRR_PRESET(EQ.Gain[0]), 162), presetIs(IRR_PRESET(EQ.Gain[5]), 162)},
         {"cnEqLink"}},
    });
}

// Shared start for the four IR pages. The mode goes into IR.Index, which decides the page shown: 1
// single, 2 duo, 3 quad, 4 serial.
void irPages(LinkImages& im, link::Byte mode)
{
    nameEverySlot(im);
    im.Preset.IR.Index = mode;
    im.Preset.IR.Bypass = 0;
    // The single page must leave this 2 alone when a knob moves, while a knob on the duo page must
    // turn it into 4.
    im.Preset.IR.Quality = 2;
    im.Preset.IR.LeftHP = 10;
    im.Preset.IR.LeftPAN = 50;
    im.Preset.IR.RightPAN = 40;
    im.Preset.IR.RightLP = 20;
    im.Preset.IR.LeftMIX = 30;
    im.Preset.IR.LeftMixer[0].Gain = 30;
    im.Preset.IR.RightMixer[0].Gain = 20;
    // Off the 20 that the serial page's level knob resets to, so the reset shows.
    im.Preset.IR.RightMixer[1].Gain = 30;
}

TEST(WindowEqIrPages, SingleIrPage)
{
    const PageRoute single{{"RadioButton10"}, [](LinkImages& im) { irPages(im, 1); }};
    // Both Layout493 rows start from mode 1: one click ends at 2, two clicks at 3.
    runRows(single, {
        {"cbIRSingle", click(), {presetIs(IRR_PRESET(IR.Bypass), 1)}},
        {"Knob157", drag(-40), {rises(IRR_PRESET(IR.LeftHP)), presetIs(IRR_PRESET(IR.Quality), 2)}},
        {"Knob90", wheel(-3), {falls(IRR_PRESET(IR.LeftPAN))}},
        {"lbIRSingle", doubleClickRow(5), {presetIs(IRR_PRESET(IR.LeftMixer[0].IR), 5)}},
        {"Layout493", click(), {presetIs(IRR_PRESET(IR.Index), 2), shows("tabDuo")}},
        // A quick double click is two steps: the second lands on the duo page's tile.
        {"Layout493", doubleClick(), {presetIs(IRR_PRESET(IR.Index), 3), shows("tabQuad")}},
    });
}

TEST(WindowEqIrPages, DuoIrPage)
{
    const PageRoute duo{{"RadioButton10"}, [](LinkImages& im) { irPages(im, 2); }};
    runRows(duo, {
        {"cbIRDuo", click(), {presetIs(IRR_PRESET(IR.Bypass), 1)}},
        {"Knob95", drag(-40), {rises(IRR_PRESET(IR.RightPAN)), presetIs(IRR_PRESET(IR.Quality), 4)}},
        {"lnIRDuoR", doubleClickRow(7), {presetIs(IRR_PRESET(IR.RightMixer[0].IR), 7)}},
        {"Layout782", click(), {presetIs(IRR_PRESET(IR.Index), 3), shows("tabQuad")}},
    });
}

TEST(WindowEqIrPages, QuadIrPage)
{
    const PageRoute quad{{"RadioButton10"}, [](LinkImages& im) { irPages(im, 3); }};
    // The four lists get different rows, 6 to 9, so a choice stored in another list's slot fails
    // the check.
    runRows(quad, {
        {"cbQuad", click(), {presetIs(IRR_PRESET(IR.Bypass), 1)}},
        {"Knob161", wheel(3), {rises(IRR_PRESET(IR.RightLP))}},
        {"tbMixAB", doubleClick(), {presetIs(IRR_PRESET(IR.LeftMixer[0].Gain), 50)}},
        {"tbMixCD", drag(60), {rises(IRR_PRESET(IR.RightMixer[0].Gain))}},
        // Each of the four lists chooses its own slot.
        {"lbIrA", doubleClickRow(6), {presetIs(IRR_PRESET(IR.LeftMixer[0].IR), 6)}},
        {"lbIrB", doubleClickRow(7), {presetIs(IRR_PRESET(IR.LeftMixer[1].IR), 7)}},
        {"lbIrC", doubleClickRow(8), {presetIs(IRR_PRESET(IR.RightMixer[0].IR), 8)}},
        {"lbIrD", doubleClickRow(9), {presetIs(IRR_PRESET(IR.RightMixer[1].IR), 9)}},
        {"Layout812", click(), {presetIs(IRR_PRESET(IR.Index), 4), shows("tabIRSerial")}},
    });
}

TEST(WindowEqIrPages, SerialIrPage)
{
    const PageRoute serial{{"RadioButton10"}, [](LinkImages& im) { irPages(im, 4); }};
    // The mode tile wraps round here, from 4 back to 1.
    runRows(serial, {
        {"cbSerialIR", click(), {presetIs(IRR_PRESET(IR.Bypass), 1)}},
        {"Knob42", drag(-40), {rises(IRR_PRESET(IR.LeftMIX))}},
        // The level knob's double-click puts it back to 0 dB.
        {"PanKnob5", doubleClick(), {presetIs(IRR_PRESET(IR.RightMixer[1].Gain), 20)}},
        {"tbSerial", doubleClick(), {presetIs(IRR_PRESET(IR.RightMixer[0].Gain), 50)}},
        {"lbSerial", doubleClickRow(2), {presetIs(IRR_PRESET(IR.LeftMixer[0].IR), 2)}},
        {"lbSerialA", doubleClickRow(3), {presetIs(IRR_PRESET(IR.RightMixer[0].IR), 3)}},
        {"lbSerialB", doubleClickRow(4), {presetIs(IRR_PRESET(IR.RightMixer[1].IR), 4)}},
        {"Layout348", click(), {presetIs(IRR_PRESET(IR.Index), 1), shows("tabSingle")}},
    });
}

}  // namespace
}  // namespace irr::sim
