/*
 * Drives the two knob widgets as a window would: synthetic mouse and wheel events go in, and the
 * tests read back the angle, the grid value, the text, the emitted signals and the painted image.
 * Events are sent synchronously, so a spy's count is valid right after the helper returns. The
 * widgets need a running QApplication. Value is the angle in degrees, while Kvalue is the number
 * on the knob's grid.
 */
#include "controls/TKnob.h"
#include "controls/TPanKnob.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace irr::controls {
namespace {

class KnobWidgetTest : public ::testing::Test {
protected:
    // Qt tells the button that caused an event from the buttons held after it: a move has no
    // causing button but the left one held, and a release has nothing held.
    static void send(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }
    static void press(QWidget& w, QPointF at) { send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    static void dragTo(QWidget& w, QPointF at) { send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    static void release(QWidget& w, QPointF at) { send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Follows the order in which Qt delivers a real double click: press, release, double click in
    // place of the second press, release.
    static void doubleClick(QWidget& w, QPointF at)
    {
        press(w, at);
        release(w, at);
        send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(w, at);
    }
    static void wheel(QWidget& w, int delta)
    {
        // The turn goes into the angle delta, where 120 is one notch of a common wheel; the pixel
        // delta stays empty.
        const QPointF at(30, 30);
        QWheelEvent event(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w, &event);
    }
};

// A grid of 100 steps over 300 degrees of travel, so one step is 3 degrees. The angles and values
// expected below rest on this.
KnobSetup gateMix()
{
    KnobSetup setup;
    setup.kMin = 0;
    setup.kMax = 100;
    setup.kStep = 1;
    setup.showValue = true;
    return setup;
}

TEST_F(KnobWidgetTest, DefaultsOfBothKnobs)
{
    TKnob knob;
    EXPECT_EQ(knob.styleLookup(), "Knobstyle");
    EXPECT_EQ(knob.kWheelFactor(), 40);
    EXPECT_EQ(knob.sizeHint(), QSize(60, 60));
    EXPECT_TRUE(knob.tracking());
    EXPECT_FALSE(knob.showValue());

    TPanKnob pan;
    EXPECT_EQ(pan.styleLookup(), "PanKnobstyle");
    EXPECT_EQ(pan.kMax(), 100.0f);
    EXPECT_EQ(pan.kWheelFactor(), 40.0f);
}

// The value can only be turned into the right angle once range and step are in place, so the setup
// must apply it last, whatever the order in which the fields were filled.
TEST_F(KnobWidgetTest, SetupAppliesGridBeforeTheInitialValue)
{
    KnobSetup setup;
    setup.kMin = 0.01f;
    setup.kMax = 24;
    setup.kStep = 0.01f;
    setup.valueType = KnobValueType::Float;
    setup.kWheelFactor = 960;
    setup.showValue = true;
    setup.kvalue = 1.58f;
    TKnob knob(setup);
    EXPECT_FLOAT_EQ(knob.Kvalue(), 1.58f);
    EXPECT_EQ(knob.valueText(), "1.58");
    EXPECT_EQ(knob.kWheelFactor(), 960);
    EXPECT_TRUE(knob.showValue());
}

// One pixel up is one degree, so 30 pixels are 30 / 3 = 10 steps. The release is at the point of
// the last move and adds no second signal.
TEST_F(KnobWidgetTest, DragChangesKvalueAndEmitsChanged)
{
    TKnob knob(gateMix());
    knob.resize(100, 100);
    QSignalSpy spy(&knob, &KnobWidget::changed);
    press(knob, {50, 50});
    dragTo(knob, {50, 20});  // 30 degrees up: 10 steps
    release(knob, {50, 20});
    EXPECT_FLOAT_EQ(knob.Kvalue(), 10.0f);
    EXPECT_EQ(knob.valueText(), "10");
    EXPECT_EQ(spy.count(), 1);
}

// The drag goes 470 pixels down, far more than the travel, so the angle stops at the left end and
// the text shows the magnitude with its side.
TEST_F(KnobWidgetTest, DragOutsideTheKnobStillTurnsIt)
{
    TPanKnob pan;
    pan.configure([] {
        KnobSetup s;
        s.kMin = -30;
        s.kMax = 30;
        return s;
    }());
    pan.resize(60, 60);
    QSignalSpy spy(&pan, &KnobWidget::changed);
    press(pan, {30, 30});
    dragTo(pan, {30, 500});  // far below the widget
    release(pan, {30, 500});
    EXPECT_FLOAT_EQ(pan.Kvalue(), -30.0f);
    EXPECT_EQ(pan.valueText(), "30 L");
    EXPECT_EQ(spy.count(), 1);
}

// 120 / 40 = 3 degrees, which is one step. The turn back by 6 degrees would end at -3 and is
// clamped to 0, which still counts as one change from 3.
TEST_F(KnobWidgetTest, WheelChangesKvalueAndEmitsChanged)
{
    TKnob knob(gateMix());
    QSignalSpy spy(&knob, &KnobWidget::changed);
    wheel(knob, 120);
    EXPECT_FLOAT_EQ(knob.value(), 3.0f);
    EXPECT_FLOAT_EQ(knob.Kvalue(), 1.0f);
    EXPECT_EQ(spy.count(), 1);
    wheel(knob, -240);  // back past the start: clamps, one more change
    EXPECT_FLOAT_EQ(knob.Kvalue(), 0.0f);
    EXPECT_EQ(spy.count(), 2);
}

// 86 steps of 3 degrees make 258. Pages refill their knobs by writing Kvalue, so a repeated write
// must stay silent.
TEST_F(KnobWidgetTest, SettingKvalueEmitsOnlyWhenTheValueChanges)
{
    TKnob knob(gateMix());
    QSignalSpy spy(&knob, &KnobWidget::changed);
    knob.SetKvalue(86);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FLOAT_EQ(knob.value(), 258.0f);
    knob.SetKvalue(86);
    EXPECT_EQ(spy.count(), 1);
    knob.SetKvalue(0);
    EXPECT_EQ(spy.count(), 2);

    TPanKnob pan;
    QSignalSpy panSpy(&pan, &KnobWidget::changed);
    pan.SetKvalue(0);  // already centred
    EXPECT_EQ(panSpy.count(), 0);
}

TEST_F(KnobWidgetTest, ClickWithoutMovementEmitsNothing)
{
    TKnob knob(gateMix());
    QSignalSpy spy(&knob, &KnobWidget::changed);
    press(knob, {10, 10});
    release(knob, {10, 10});
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(KnobWidgetTest, DoubleClickEmitsItsSignal)
{
    TPanKnob pan;
    pan.configure([] {
        KnobSetup s;
        s.kMin = -30;
        s.kMax = 30;
        s.kvalue = 12;
        return s;
    }());
    // The spies are created after configure, so the change caused by the initial 12 is not
    // counted.
    QSignalSpy clicks(&pan, &KnobWidget::doubleClicked);
    QSignalSpy changes(&pan, &KnobWidget::changed);
    // A page resets the knob on the double click; the knob's own change follows.
    QObject::connect(&pan, &KnobWidget::doubleClicked, &pan, [&pan] { pan.SetKvalue(0); });
    // The presses and releases at one point change nothing; the single change comes from the
    // connected handler, which takes the knob from 12 to 0.
    doubleClick(pan, {20, 20});
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(pan.Kvalue(), 0.0f);
}

// The drag is 20 pixels up in two moves. 20 / 3 is 6.67 steps, shown as 7, while the signal is
// held back. The release repeats the last position, so it emits just the held-back change.
TEST_F(KnobWidgetTest, TrackingOffEmitsOnceAtTheRelease)
{
    KnobSetup setup = gateMix();
    setup.tracking = false;
    TKnob knob(setup);
    QSignalSpy spy(&knob, &KnobWidget::changed);
    press(knob, {0, 50});
    dragTo(knob, {0, 40});
    dragTo(knob, {0, 30});
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FLOAT_EQ(knob.Kvalue(), 7.0f);  // 20 degrees: the text follows
    release(knob, {0, 30});
    EXPECT_EQ(spy.count(), 1);
}

// Zero and negative factors fall back to 40, since the wheel delta is divided by the factor. The
// pan knob also keeps a fraction such as 0.5.
TEST_F(KnobWidgetTest, WheelFactorRules)
{
    TKnob knob;
    knob.setKWheelFactor(0);
    EXPECT_EQ(knob.kWheelFactor(), 40);
    knob.setKWheelFactor(-5);
    EXPECT_EQ(knob.kWheelFactor(), 40);
    knob.setKWheelFactor(960);
    EXPECT_EQ(knob.kWheelFactor(), 960);

    TPanKnob pan;
    pan.setKWheelFactor(0.0f);
    EXPECT_EQ(pan.kWheelFactor(), 40.0f);
    pan.setKWheelFactor(0.5f);
    EXPECT_EQ(pan.kWheelFactor(), 0.5f);
}

// An unknown name gives the class's own style instead of being stored, so styleLookup reports the
// style in use.
TEST_F(KnobWidgetTest, UnknownStyleFallsBackToTheClassStyle)
{
    TKnob knob;
    knob.setStyleLookup("TKnobCtrl");
    EXPECT_EQ(knob.styleLookup(), "Knobstyle");
    TPanKnob pan;
    pan.setStyleLookup("PanKnobstyle2");
    EXPECT_EQ(pan.styleKind(), KnobStyleKind::PanKnob2);
    pan.setStyleLookup("");
    EXPECT_EQ(pan.styleLookup(), "PanKnobstyle");
}

// setProperty with an undeclared name would just create a dynamic property and reading it back
// would succeed. Value is therefore the real check: 25 steps of 3 degrees give 75.
TEST_F(KnobWidgetTest, PropertiesReachTheKnobByName)
{
    TKnob knob;
    knob.setObjectName("Knob154");
    knob.setProperty("kMax", 100.0f);
    knob.setProperty("kMin", 0.0f);
    knob.setProperty("Kvalue", 25.0f);
    EXPECT_FLOAT_EQ(knob.property("Kvalue").toFloat(), 25.0f);
    EXPECT_FLOAT_EQ(knob.property("Value").toFloat(), 75.0f);
}

// Counts the nearly opaque pixels in the blue range of the value arc; the limits leave room for
// blended shades.
int countBlueish(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() > 120 && c.alpha() > 200) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(KnobWidgetTest, ValueArcGrowsWithTheValue)
{
    struct Case {
        const char* style;
        bool pan;
    };
    const Case cases[] = {{"Knobstyle", false}, {"PanKnobstyle", true}, {"PanKnobstyle1", true}};
    for (const Case& c : cases) {
        std::unique_ptr<KnobWidget> knob;
        if (c.pan) {
            knob = std::make_unique<TPanKnob>();
        } else {
            knob = std::make_unique<TKnob>(gateMix());
        }
        knob->setStyleLookup(c.style);
        knob->resize(120, 120);
        const int atStart = countBlueish(knob->grab().toImage());
        // 150 is an angle: half the travel of the rotary knob, but the right stop of a pan knob,
        // which starts at its centre. The margin of 50 pixels keeps a few stray edge pixels from
        // passing as an arc.
        knob->setValue(150.0f);
        const int turned = countBlueish(knob->grab().toImage());
        EXPECT_GT(turned, atStart + 50) << c.style;
    }
}

// Between the two grabs only showValue changes, so a difference between the images must come from
// the text.
TEST_F(KnobWidgetTest, EveryStylePaintsWithItsText)
{
    for (const char* style : {"Knobstyle", "PanKnobstyle", "PanKnobstyle1", "PanKnobstyle2"}) {
        TPanKnob pan;
        pan.setStyleLookup(style);
        pan.setShowValue(true);
        pan.resize(200, 200);
        pan.SetKvalue(-40);
        const QImage withText = pan.grab().toImage();
        pan.setShowValue(false);
        const QImage withoutText = pan.grab().toImage();
        EXPECT_FALSE(withText.isNull()) << style;
        EXPECT_NE(withText, withoutText) << style;
    }
}

}  // namespace
}  // namespace irr::controls
