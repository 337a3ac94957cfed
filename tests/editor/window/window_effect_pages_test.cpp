// Every kind of control of the effect pages, used through the scaled view:
// knobs dragged, turned with the wheel and double-clicked, boxes ticked,
// drop-down lists and lists chosen from, and what each leaves in the preset.
#include "ControlRows.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

using link::LinkImages;

// Two taps `apartMs` apart as the driver spaced them, and no further apart
// than the hand took: the preset's own tempo and the tempo box show the tempo
// of an interval between the two.
Check tappedTempo(int apartMs)
{
    return [=](WindowDriver& d, const RowTrace& t) {
        // Each clock may lose a millisecond.
        const int fastest = 60000 / (apartMs - 1);
        const int slowest = 60000 / (static_cast<int>(t.handTook.count()) + 1);
        const int bpm = d.preset().General.BPM;
        EXPECT_LE(bpm, fastest);
        EXPECT_GE(bpm, slowest) << "the hand took " << t.handTook.count() << " ms";
        EXPECT_EQ(d.find<QDoubleSpinBox>("nbTempo")->text(), QString::number(bpm));
    };
}

TEST(WindowEffectPages, GeneralPage)
{
    const PageRoute general{{"RadioButton4"}, [](LinkImages& im) {
        im.Preset.General.InputLevel[0] = 40;
        im.Preset.General.InputLevel[1] = 20;
        im.Preset.General.OutputLevel[0] = 25;
        im.Preset.General.OutputLevel[1] = 35;
        im.Preset.General.UseGlobalBPM = 0;
        im.Preset.General.BPM = 300;  // far above any tempo tapped below
    }};
    runRows(general, {
        {"Knob125", drag(-50), {rises(IRR_PRESET(General.InputLevel[1]))}},
        {"Knob124", wheel(-2), {falls(IRR_PRESET(General.OutputLevel[1]))}},
        // A double-click puts a level back to 0 dB.
        {"Knob123", doubleClick(), {presetIs(IRR_PRESET(General.OutputLevel[0]), 30)}},
        // Linking copies the left levels to the right at once.
        {"cbGeneral", click(),
         {presetIs(IRR_PRESET(General.InputLevel[1]), 40), presetIs(IRR_PRESET(General.OutputLevel[1]), 25)}},
        // The top bar's lock box: the global tempo instead of the preset's.
        {"cbLockTempo", click(), {presetIs(IRR_PRESET(General.UseGlobalBPM), 1)}},
        // Its tap tile taps on the press. A mouse double click on the tempo
        // box is a hand about to retype it: it selects the text and sends nothing.
        {"Layout482", clicksApart(500), {tappedTempo(500)}},
        {"nbTempo", doubleClicksApart(500), {presetIs(IRR_PRESET(General.BPM), 300), queuesNothing()}},
    });
}

TEST(WindowEffectPages, ADoubleTapOfAFingerOnTheTempoBoxStaysATap)
{
    WindowDriver::Options options;
    options.images = [](LinkImages& im) {
        im.Preset.General.UseGlobalBPM = 0;
        im.Preset.General.BPM = 300;
    };
    WindowDriver driver(options);
    ASSERT_TRUE(driver.doubleTap("nbTempo"));
    QElapsedTimer apart;
    apart.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return apart.elapsed() >= 500; }, 1500));
    ASSERT_TRUE(driver.doubleTap("nbTempo"));
    EXPECT_LT(driver.preset().General.BPM, 300) << "two double taps half a second apart tapped a tempo";
}

TEST(WindowEffectPages, GatePage)
{
    const PageRoute gate{{"RadioButton9"}, [](LinkImages& im) {
        im.Preset.Gate.Bypass = 0;
        im.Preset.Gate.TresholdL = 40;
        im.Preset.Gate.ReleaseL = 50;
        im.Preset.Gate.TresholdR = 40;
        im.Preset.Gate.MixL = 30;
        im.Preset.Gate.MixR = 80;
    }};
    runRows(gate, {
        {"cbGate", click(), {presetIs(IRR_PRESET(Gate.Bypass), 1)}},
        {"Knob106", drag(-50), {rises(IRR_PRESET(Gate.ReleaseL))}},
        // Up is toward 0 dB: a smaller stored threshold.
        {"Knob103", wheel(3), {falls(IRR_PRESET(Gate.TresholdR))}},
        {"Knob154", drag(-40), {rises(IRR_PRESET(Gate.MixL)), sameAs(IRR_PRESET(Gate.MixR), IRR_PRESET(Gate.MixL))},
         {"cbGateLink"}},
    });
}

TEST(WindowEffectPages, DynamicsPage)
{
    const PageRoute dynamics{{"RadioButton12"}, [](LinkImages& im) {
        im.Preset.Dyn.Bypass = 1;
        im.Preset.Dyn.TresholdL = 50;
        im.Preset.Dyn.RatioL = 4;
        im.Preset.Dyn.RatioR = 10;
        im.Preset.Dyn.ModeL = 0;
        im.Preset.Dyn.ModeR = 0;
        im.Preset.Dyn.OutputR = 30;
    }};
    runRows(dynamics, {
        {"cbComp", click(), {presetIs(IRR_PRESET(Dyn.Bypass), 0)}},
        // A move switches the block on.
        {"Knob141", drag(-40), {rises(IRR_PRESET(Dyn.TresholdL)), presetIs(IRR_PRESET(Dyn.Bypass), 0)}},
        {"PanKnob2", wheel(-2), {falls(IRR_PRESET(Dyn.OutputR))}},
        {"cbCompL", click(), {presetIs(IRR_PRESET(Dyn.ModeL), 1)}},
        {"cbCompR", click(), {presetIs(IRR_PRESET(Dyn.ModeR), 1), presetIs(IRR_PRESET(Dyn.ModeL), 0)}},
        {"Knob4", drag(-30), {rises(IRR_PRESET(Dyn.RatioR)), sameAs(IRR_PRESET(Dyn.RatioL), IRR_PRESET(Dyn.RatioR))},
         {"cbCompLink"}},
    });
}

TEST(WindowEffectPages, ModulationPage)
{
    const PageRoute modulation{{"RadioButton13"}, [](LinkImages& im) {
        im.Preset.Modu.Bypass = 0;
        im.Preset.Modu.ChOnOff = 0;
        im.Preset.Modu.ChDepth = 50;
        im.Preset.Modu.ChRate = 200;
        im.Preset.Modu.ChSync = 3;
        im.Preset.Modu.ChMode = 0;
        im.Preset.Modu.TrMode = 0;
        im.Preset.Modu.TrOnOff = 0;
        im.Preset.Modu.TrDepth = 50;
    }};
    runRows(modulation, {
        {"cbMod", click(), {presetIs(IRR_PRESET(Modu.Bypass), 1)}},
        {"cbChorus", click(), {presetIs(IRR_PRESET(Modu.ChOnOff), 1)}},
        {"cbTremolo", click(), {presetIs(IRR_PRESET(Modu.TrOnOff), 1), presetIs(IRR_PRESET(Modu.ChOnOff), 0)}},
        {"Knob7", drag(-40), {rises(IRR_PRESET(Modu.ChDepth))}},
        {"Knob12", wheel(-2), {falls(IRR_PRESET(Modu.TrDepth))}},
        // Turning a rate by hand leaves the synced rate.
        {"Knob6", wheel(2), {rises(IRR_PRESET(Modu.ChRate)), presetIs(IRR_PRESET(Modu.ChSync), 0)}},
        {"pbChMode", choose("DIMENSION"), {presetIs(IRR_PRESET(Modu.ChMode), 2), presetIs(IRR_PRESET(Modu.ChOnOff), 1)}},
        {"pbTrMode", choose("HARMONIC"), {presetIs(IRR_PRESET(Modu.TrMode), 3), presetIs(IRR_PRESET(Modu.TrOnOff), 1)}},
        {"PopupBox3", choose("FLANGER"), {presetIs(IRR_PRESET(Modu.ChFBack), 170), presetIs(IRR_PRESET(Modu.ChWet), 70)}},
        // After the list's last entries its first ones are still there to choose.
        {"PopupBox3", choose("MANUAL"), {comboReads("PopupBox3", "MANUAL")}, {{"PopupBox3", choose("VIBRATO")}}},
        {"PopupBox3", choose("CHORUS"), {comboReads("PopupBox3", "CHORUS"), presetIs(IRR_PRESET(Modu.ChWet), 70)},
         {{"PopupBox3", choose("VIBRATO")}}},
        {"PopupBox6", choose("HARMONIC INV"), {presetIs(IRR_PRESET(Modu.TrMode), 4), presetIs(IRR_PRESET(Modu.TrRate), 40)}},
        {"Layout72", click(), {presetIs(IRR_PRESET(Modu.TrLFO), 5)}},
    });
}

TEST(WindowEffectPages, ReverbPage)
{
    const PageRoute reverb{{"RadioButton15"}, [](LinkImages& im) {
        im.Preset.Reverb.Bypass = 0;
        im.Preset.Reverb.Mode = 2;
        im.Preset.Reverb.Dry = 50;
        im.Preset.Reverb.Reverb = 50;
    }};
    runRows(reverb, {
        {"cbReverbBypass", click(), {presetIs(IRR_PRESET(Reverb.Bypass), 1)}},
        // A spring has no reverb level.
        {"lbReverb", clickRow(17), {presetIs(IRR_PRESET(Reverb.Mode), 17), hides("Layout218")}},
        {"Knob133", drag(-40), {rises(IRR_PRESET(Reverb.Dry))}},
        {"Knob39", wheel(-3), {falls(IRR_PRESET(Reverb.Reverb))}},
    });
}

TEST(WindowEffectPages, StereoDelayPage)
{
    const PageRoute delay{{"RadioButton14"}, [](LinkImages& im) {
        im.Preset.Delay.Index = 1;
        im.Preset.Delay.Bypass = 0;
        im.Preset.Delay.Mode = 0;
        im.Preset.Delay.SyncL = 0;
        im.Preset.Delay.DelayL = 300;
        im.Preset.Delay.SyncR = 4;
        im.Preset.Delay.FBack = 50;
        im.Preset.Delay.Rate = 100;
    }};
    runRows(delay, {
        {"cbDelay1Bypass", click(), {presetIs(IRR_PRESET(Delay.Bypass), 1)}},
        {"Knob13", drag(-40), {rises(IRR_PRESET(Delay.DelayL))}},
        // Turning a time by hand leaves the synced time.
        {"Knob16", wheel(2), {presetIs(IRR_PRESET(Delay.SyncR), 0)}},
        {"Knob26", wheel(-2), {falls(IRR_PRESET(Delay.FBack))}},
        {"Knob89", wheel(3), {rises(IRR_PRESET(Delay.Rate))}},
        {"PopupBox4", choose("PING-PONG"), {presetIs(IRR_PRESET(Delay.Mode), 1)}},
        {"PopupBox5", choose("ON"), {presetIs(IRR_PRESET(Delay.Tails), 1)}},
    });
}

TEST(WindowEffectPages, FourTapDelayPage)
{
    const PageRoute delay{{"RadioButton14"}, [](LinkImages& im) {
        im.Preset.Delay.Index = 2;
        im.Preset.Delay.Bypass = 0;
        im.Preset.Delay.Tails = 1;
        im.Preset.Delay.Delay4 = 300;
        im.Preset.Delay.Pan[2] = 100;
        im.Preset.Delay.Dry = 50;
    }};
    runRows(delay, {
        {"cbDelay2Bypass", click(), {presetIs(IRR_PRESET(Delay.Bypass), 1)}},
        {"Knob32", drag(-40), {rises(IRR_PRESET(Delay.Delay4)), presetIs(IRR_PRESET(Delay.Sync4), 0)}},
        {"Knob33", wheel(-3), {falls(IRR_PRESET(Delay.Pan[2]))}},
        {"Knob23", drag(-40), {rises(IRR_PRESET(Delay.Dry))}},
        {"PopupBox1", choose("OFF"), {presetIs(IRR_PRESET(Delay.Tails), 0)}},
    });
}

}  // namespace
}  // namespace irr::sim
