// The driver itself: what it reaches through the scaled view is what a player reaches.
#include "support/window/WindowDriver.h"

#include "controls/KnobWidget.h"

#include "editor/shell/MainWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace irr::sim {
namespace {

TEST(WindowDriver, ReachesPagesThroughTheView)
{
    WindowDriver driver;
    EXPECT_TRUE(driver.isShown("tabPreset"));
    EXPECT_TRUE(driver.click("RadioButton11"));
    EXPECT_TRUE(driver.isShown("tabEQ"));
    EXPECT_FALSE(driver.isShown("tabGate"));
}

TEST(WindowDriver, KnobsAndBoxesTakeDragWheelAndTyping)
{
    WindowDriver driver;
    auto* knob = driver.find<controls::KnobWidget>("Knob122");
    ASSERT_NE(knob, nullptr);
    const double before = knob->value();
    driver.drag("Knob122", -60);
    EXPECT_GT(knob->value(), before);
    const double dragged = knob->value();
    driver.wheel("Knob122", -2);
    EXPECT_LT(knob->value(), dragged);

    driver.type("nbTempo", "133");
    EXPECT_EQ(driver.find<QDoubleSpinBox>("nbTempo")->value(), 133);
}

// Each refusal of the driver, shown on a window that really has the fault:
// the driver's guarantee holds only if it fails where a player would.
std::vector<std::string> failuresOf(const std::function<bool()>& hand, bool& handed)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        handed = hand();
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i)
        out.emplace_back(results.GetTestPartResult(i).message());
    return out;
}

bool anyContains(const std::vector<std::string>& messages, const std::string& part)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
}

// The hand is refused with a failure that names `fault`.
void expectRefused(const std::function<bool()>& hand, const std::string& fault)
{
    bool handed = true;
    const auto failures = failuresOf(hand, handed);
    EXPECT_FALSE(handed);
    EXPECT_TRUE(anyContains(failures, fault)) << (failures.empty() ? "no failure" : failures.front());
}

// A long list at the window's bottom whose current entry is its last.
QComboBox* longListAtTheBottom(WindowDriver& driver)
{
    auto* box = new QComboBox(driver.window().designRoot());
    box->setObjectName(QStringLiteral("testLongList"));
    for (int i = 0; i < 40; ++i)
        box->addItem(QStringLiteral("ENTRY %1").arg(i));
    box->setCurrentIndex(39);
    box->setGeometry(600, 680, 170, 34);
    box->show();
    driver.settle();
    return box;
}

TEST(WindowDriver, RefusesAListEntryDrawnOutsideTheWindow)
{
    WindowDriver driver;
    QComboBox* box = longListAtTheBottom(driver);
    // As every list was before: drawn into the scene, cut off at the window's edge.
    box->view()->window()->setWindowFlag(Qt::BypassGraphicsProxyWidget, false);
    ASSERT_NE(box->view()->window()->graphicsProxyWidget(), nullptr);
    expectRefused([&] { return driver.choose("testLongList", "ENTRY 0"); }, "outside the window");
    EXPECT_EQ(box->currentIndex(), 39);
}

TEST(WindowDriver, RefusesAListEntryOffTheScreen)
{
    WindowDriver driver;
    QComboBox* box = longListAtTheBottom(driver);
    // The list opens as a window of its own, but somewhere no screen shows.
    struct OffScreen : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                static_cast<QWidget*>(watched)->move(-20000, -20000);
            return false;
        }
    } offScreen;
    box->view()->window()->installEventFilter(&offScreen);
    expectRefused([&] { return driver.choose("testLongList", "ENTRY 0"); }, "off the screen");
    EXPECT_EQ(box->currentIndex(), 39);
}

TEST(WindowDriver, RefusesAClickOnAControlUnderAnotherSceneItem)
{
    WindowDriver driver;
    QWidget* button = driver.find("RadioButton11");
    ASSERT_NE(button, nullptr);
    auto* cover = driver.scaledView().scene()->addRect(QRectF(driver.scenePos(*button, QPointF(0, 0)), button->size()));
    cover->setZValue(10);
    expectRefused([&] { return driver.click("RadioButton11"); }, "lands on a scene item");
    EXPECT_FALSE(driver.isShown("tabEQ"));
}

TEST(WindowDriver, RefusesAClickOnAControlUnderAnotherWidget)
{
    WindowDriver driver;
    QWidget* button = driver.find("RadioButton11");
    ASSERT_NE(button, nullptr);
    auto* cover = new QWidget(driver.window().designRoot());
    cover->setObjectName(QStringLiteral("testCover"));
    cover->setGeometry(QRect(button->mapTo(driver.window().designRoot(), QPoint(0, 0)), button->size()));
    cover->show();
    expectRefused([&] { return driver.click("RadioButton11"); }, "lands on QWidget 'testCover'");
}

}  // namespace
}  // namespace irr::sim
