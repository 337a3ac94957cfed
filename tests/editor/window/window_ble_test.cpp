// The Bluetooth LE screens used through the scaled view with the program's
// Bluetooth LE task on the simulated unit: the BT PASSWORD overlay (the PIN
// typed into its masked box and confirmed) and the waiting screen's SEARCH
// AGAIN after the unit refused the link.
#include "ControlRows.h"

#include "editor/connection/BleScreens.h"
#include "support/SimulatedBleUnit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace irr::sim {
namespace {

constexpr std::int32_t kUnitPin = 4321;  // not the box's default PIN, so a PIN left behind shows
// What the unit must get for 4321 and for 9876: the PIN least significant byte first.
const BleValue kRightPassword{0x81, 0xE1, 0x10, 0x00, 0x00};
const BleValue kWrongPassword{0x81, 0x94, 0x26, 0x00, 0x00};

QSpinBox* pinBox(WindowDriver& d) { return d.find<QSpinBox>("NumberBox9"); }

// The unit was sent exactly these values since the overlay came up.
Check unitGot(std::vector<BleValue> values)
{
    return [=](WindowDriver& d, const RowTrace&) { EXPECT_EQ(d.bleUnit()->writes(), values); };
}

// The unit was sent `value` first since the overlay came up.
Check unitGotFirst(BleValue value)
{
    return [=](WindowDriver& d, const RowTrace&) {
        const std::vector<BleValue> writes = d.bleUnit()->writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), value);
    };
}

// The box holds `pin` but shows a dot for each digit and no digit at all.
Check showsDotsFor(QString pin)
{
    return [=](WindowDriver& d, const RowTrace&) {
        QSpinBox* box = pinBox(d);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->value(), pin.toInt());
        const QString shown = box->findChild<QLineEdit*>()->displayText();
        EXPECT_EQ(shown.size(), pin.size());
        EXPECT_FALSE(shown.contains(QRegularExpression("[0-9]"))) << shown.toStdString();
    };
}

// Nothing of `pin` stays in the box: it holds the default PIN again.
Check forgets(QString pin)
{
    return [=](WindowDriver& d, const RowTrace&) {
        QSpinBox* box = pinBox(d);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->value(), editor::kDefaultBtPin);
        EXPECT_FALSE(box->findChild<QLineEdit*>()->text().contains(pin));
    };
}

TEST(WindowBluetooth, PasswordOverlay)
{
    const PageRoute overlay{
        .prepare = [](WindowDriver& d) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.isShown("tabBTPass"); }, 20000)) << "the unit asked for no PIN";
            d.settle();  // the overlay has slid in
            d.bleUnit()->clearWrites();
        },
        .bleUnit = [](SimulatedBleUnit& unit) { unit.setPassword(kUnitPin); }};
    runRows(overlay, {
        {"NumberBox9", typeOnly("4321"), {showsDotsFor("4321"), unitGot({})}},
        // The right PIN: the read-out goes on to the editor, and the overlay closes taking the PIN with it.
        {"CornerButton4", click(),
         {unitGotFirst(kRightPassword), eventually([](WindowDriver& d) { return d.isShown("tabDesktop"); }, "the editor"),
          hides("tabBTPass"), forgets("4321")},
         {{"NumberBox9", typeOnly("4321")}}},
        // A wrong PIN: the unit asks again, the overlay stays with the box set up anew, nothing more is read.
        {"CornerButton4", click(),
         {eventually([](WindowDriver& d) { return pinBox(d)->value() == editor::kDefaultBtPin; }, "asked again"),
          unitGot({kWrongPassword}), shows("tabBTPass"), shows("tabSplash"), forgets("9876")},
         {{"NumberBox9", typeOnly("9876")}}},
    });
}

TEST(WindowBluetooth, WaitingScreenAfterARefusal)
{
    const PageRoute refused{
        .prepare = [](WindowDriver& d) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.isShown("btnBleRetry"); }, 20000)) << "the unit was not refused";
            EXPECT_EQ(d.bleUnit()->connectAttempts().size(), 1u);
        },
        .bleUnit = [](SimulatedBleUnit& unit) { unit.setUsbBusy(true); }};
    // The task waits a minute after a refusal; SEARCH AGAIN tries at once, and the unit, still busy, refuses again.
    const auto triedAgainAtOnce = [](WindowDriver& d, const RowTrace&) {
        SimulatedBleUnit& unit = *d.bleUnit();
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.connectAttempts().size() == 2; }, 20000));
        const auto times = unit.connectTimes();
        EXPECT_LT(times[1] - times[0], fastBleTiming().bleRetryFirst);
    };
    runRows(refused, {
        {"btnBleRetry", click(),
         {triedAgainAtOnce, eventually([](WindowDriver& d) { return d.isShown("btnBleRetry"); }, "refused again"),
          labelReads("lbWaitConn", QStringLiteral("DUE TO EXISTING CONNECTION via USB, THE CONNECTEION via BLUETOOTH "
                                                  "IS IMPOSSIBLE! "))}},
    });
}

}  // namespace
}  // namespace irr::sim
