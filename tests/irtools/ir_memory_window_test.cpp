// The IR slot lists and memory buttons in the window, used through the scaled
// view: the link's list refresh fills all ten lists and closes the overlay
// panel, FORMAT asks in the panel before anything is queued, and the pages'
// re-read areas queue the name read.
#include "editor/connection/ConnectionScreens.h"
#include "editor/shell/MainWindow.h"
#include "irtools/IrMemory.h"
#include "irtools/IrSlotLists.h"
#include "support/window/WindowDriver.h"

#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace irr::irtools {
namespace {

using sim::WindowDriver;

constexpr std::array<const char*, 10> kLists{"lbIRSingle", "lnIRDuoL", "lnIRDuoR", "lbIrA",     "lbIrB",
                                             "lbIrC",      "lbIrD",    "lbSerial", "lbSerialA", "lbSerialB"};

// A window on the single IR page (mode 1) with "CAB1" in slot 12, plus `more`.
WindowDriver::Options singlePage(const std::function<void(link::LinkImages&)>& more = {})
{
    WindowDriver::Options options;
    options.images = [more](link::LinkImages& im) {
        const char name[] = "CAB1";
        std::copy(name, name + 4, im.IRNames[12].begin());
        im.Preset.IR.Index = 1;
        if (more)
            more(im);
    };
    return options;
}

// The commands queued since the last look, oldest first (no link task takes them).
std::vector<link::Command> taken(WindowDriver& d)
{
    link::LinkState& state = d.state();
    state.PoolReady.store(true);
    std::vector<link::Command> out;
    while (auto cmd = state.beginPass()) {
        state.endPass();
        if (cmd->number == link::pcNone)
            break;
        out.push_back(*cmd);
    }
    return out;
}

bool overlayShown(const WindowDriver& d)
{
    return QTest::qWaitFor([&] { return d.window().overlayShown(); }, 2000);
}

bool overlayHidden(const WindowDriver& d)
{
    return QTest::qWaitFor([&] { return !d.window().overlayShown(); }, 2000);
}

TEST(IrMemoryWindow, TheLinksListRefreshFillsAllTenListsAndClosesTheOverlay)
{
    WindowDriver d(singlePage());  // connected: the read-out's refresh has filled the lists
    for (const char* name : kLists) {
        auto* list = d.find<QListWidget>(name);
        ASSERT_NE(list, nullptr) << name;
        ASSERT_EQ(list->count(), 200) << name;
        EXPECT_EQ(list->item(12)->text(), QStringLiteral("12: CAB1")) << name;
    }
    ASSERT_TRUE(d.click("RadioButton10"));
    ASSERT_TRUE(d.click("Rectangle239"));  // FORMAT asks in the overlay
    ASSERT_TRUE(overlayShown(d));

    d.state().withImages([](link::LinkImages& im) {
        im.IRNames[12][0] = 0;
        im.IRNames[199] = im.IRNames[12];
        im.IRNames[199][0] = 'Z';
    });
    d.window().screens().refreshIRLists();
    for (const char* name : kLists) {
        auto* list = d.find<QListWidget>(name);
        EXPECT_EQ(list->item(12)->text(), QStringLiteral("12: EMPTY SLOT")) << name;
        EXPECT_EQ(list->item(199)->text(), QStringLiteral("199: ZAB1")) << name;
    }
    EXPECT_TRUE(overlayHidden(d));
}

TEST(IrMemoryWindow, FormatAsksInTheOverlayAndTheConfirmationQueuesTheErase)
{
    WindowDriver d(singlePage());
    ASSERT_TRUE(d.click("RadioButton10"));
    taken(d);
    auto* format = d.find<QPushButton>("Rectangle239");
    ASSERT_NE(format, nullptr);
    ASSERT_TRUE(format->isEnabled());
    ASSERT_TRUE(d.click("Rectangle239"));
    ASSERT_TRUE(overlayShown(d));
    EXPECT_EQ(d.window().tabsUP()->currentWidget()->objectName(), QStringLiteral("tabIRFormat"));
    EXPECT_TRUE(taken(d).empty());

    ASSERT_TRUE(d.click("Layout82"));
    const auto cmds = taken(d);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcFormatIRFS);

    // The overlay's close button closes it and is no re-read.
    ASSERT_TRUE(d.click("tabIRFormat/Layout592"));
    EXPECT_TRUE(overlayHidden(d));
    EXPECT_TRUE(taken(d).empty());
}

TEST(IrMemoryWindow, ExportQueuesTheSelectedSlotWithItsItemText)
{
    WindowDriver d(singlePage());
    ASSERT_TRUE(d.click("RadioButton10"));
    ASSERT_TRUE(d.click("lbIRSingle", d.itemPos("lbIRSingle", 12)));
    taken(d);  // choosing the slot is an edit of its own
    ASSERT_TRUE(d.click("Rectangle31"));
    const auto cmds = taken(d);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcExportIR);
    EXPECT_EQ(cmds[0].CmdArg1(), 12);
    EXPECT_EQ(cmds[0].CmdFileName, "12: CAB1");
}

// The clicks from the preset view to each page and overlay with re-read areas.
const std::vector<const char*> kGate{"RadioButton9"}, kEq{"RadioButton11"}, kDynamics{"RadioButton12"},
    kModulation{"RadioButton13"}, kDelay{"RadioButton14"}, kDelayQuad{"RadioButton14", "Layout640"},
    kReverb{"RadioButton15"}, kIr{"RadioButton10"}, kBandEditor{"RadioButton11", "Layout676"},
    kSync{"RadioButton14", "Layout110"}, kFormat{"RadioButton10", "Rectangle239"},
    kTestSignal{"lyMenu", "btnToneMatcher", "Button17"};

// A page's or overlay's re-read area, the clicks that show it, and the IR mode
// that shows the IR page it is on.
struct ReReadArea {
    const char* area;
    std::vector<const char*> route;
    link::Byte irMode = 1;
};

// Opens the route's page on a fresh window with nothing queued yet.
void openPage(WindowDriver& d, const std::vector<const char*>& route)
{
    for (const char* step : route)
        ASSERT_TRUE(d.click(step)) << step;
    taken(d);
}

class IrMemoryReReadArea : public ::testing::TestWithParam<ReReadArea> {};

// A click on the area's corner, clear of the controls inside it, queues the name read once.
TEST_P(IrMemoryReReadArea, QueuesTheNameRead)
{
    const ReReadArea& a = GetParam();
    WindowDriver d(singlePage([&](link::LinkImages& im) {
        im.Preset.IR.Index = a.irMode;
        im.Preset.Delay.Index = 1;
    }));
    openPage(d, a.route);
    ASSERT_TRUE(d.click(a.area, QPointF(3, 3)));
    const auto cmds = taken(d);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].number, link::pcGetIRNames);
}

// Every page's and overlay's re-read area.
INSTANTIATE_TEST_SUITE_P(
    EveryPage, IrMemoryReReadArea,
    ::testing::Values(
        ReReadArea{"Layout583", kGate}, ReReadArea{"Layout603", kEq}, ReReadArea{"Layout621", kDynamics},
        ReReadArea{"Layout675", kModulation}, ReReadArea{"Layout59", kModulation}, ReReadArea{"Layout52", kModulation},
        ReReadArea{"Layout639", kDelay}, ReReadArea{"Layout146", kDelayQuad},
        ReReadArea{"Layout693", kReverb}, ReReadArea{"Layout694", kReverb},
        ReReadArea{"Layout487", kIr, 1}, ReReadArea{"Layout489", kIr, 1}, ReReadArea{"Layout490", kIr, 1},
        ReReadArea{"Layout491", kIr, 1},
        ReReadArea{"Layout566", kIr, 2}, ReReadArea{"Layout545", kIr, 2}, ReReadArea{"Layout781", kIr, 2},
        ReReadArea{"Layout546", kIr, 2},
        ReReadArea{"Layout807", kIr, 3}, ReReadArea{"Layout808", kIr, 3}, ReReadArea{"Layout809", kIr, 3},
        ReReadArea{"Layout810", kIr, 3}, ReReadArea{"Layout811", kIr, 3},
        ReReadArea{"Layout343", kIr, 4}, ReReadArea{"Layout345", kIr, 4}, ReReadArea{"Layout346", kIr, 4},
        ReReadArea{"Layout347", kIr, 4},
        ReReadArea{"Layout827", kBandEditor}, ReReadArea{"Layout828", kBandEditor},
        ReReadArea{"Layout832", kBandEditor}, ReReadArea{"Layout833", kBandEditor},
        ReReadArea{"Layout841", kBandEditor}, ReReadArea{"Layout844", kBandEditor},
        ReReadArea{"Layout850", kBandEditor}, ReReadArea{"Layout853", kBandEditor},
        ReReadArea{"Layout856", kBandEditor}, ReReadArea{"Layout859", kBandEditor},
        ReReadArea{"Layout862", kBandEditor},
        ReReadArea{"Layout75", kSync},
        ReReadArea{"Layout84", kFormat}, ReReadArea{"Layout86", kFormat},
        ReReadArea{"Layout315", kTestSignal}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.area); });

TEST(IrMemoryWindow, AClickTheControlInsideTakesIsNoReRead)
{
    // The on boxes and a band type button inside re-read areas.
    for (const auto& [control, route] :
         {std::pair{"cbIRSingle", kIr}, std::pair{"cbGate", kGate}, std::pair{"Layout863", kBandEditor}}) {
        SCOPED_TRACE(control);
        WindowDriver d(singlePage());
        openPage(d, route);
        ASSERT_TRUE(d.click(control));
        for (const auto& cmd : taken(d))
            EXPECT_NE(cmd.number, link::pcGetIRNames);
    }
}

TEST(IrMemoryWindow, WithoutALinkTheMemoryButtonsAreGreyed)
{
    WindowDriver d(singlePage());
    d.state().setConnState(link::connNone);
    d.window().screens().refreshIRLists();
    for (const char* name : {"Rectangle236", "Rectangle237", "Rectangle31", "Rectangle246", "Rectangle28"}) {
        auto* button = d.find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
}

// Refilled lists lose their selections; the preset's slots come back at once,
// or the next knob move on the single or serial page would store slot 0. The
// refresh itself writes nothing, and the marks are the player's to read only.
TEST(IrMemoryWindow, AListRefreshWritesNothingAndKeepsThePresetsSlots)
{
    struct Case {
        int mode;
        const char* knob;
        std::vector<std::pair<const char*, int>> lists;  // list, its slot
    };
    for (const Case& c : {Case{1, "Knob91", {{"lbIRSingle", 42}}},
                          Case{4, "Knob42", {{"lbSerial", 7}, {"lbSerialA", 150}, {"lbSerialB", 199}}}}) {
        SCOPED_TRACE(c.mode);
        WindowDriver::Options options;
        options.images = [&](link::LinkImages& im) {
            im.Preset.IR.Index = static_cast<link::Byte>(c.mode);
            im.Preset.IR.LeftMixer[0].IR = c.mode == 1 ? 42 : 7;
            im.Preset.IR.RightMixer[0].IR = 150;
            im.Preset.IR.RightMixer[1].IR = 199;
        };
        WindowDriver d(options);
        ASSERT_TRUE(d.click("RadioButton10"));
        const link::TPresetConfig before = d.preset();
        d.window().screens().refreshIRLists();  // as after an IR was stored
        EXPECT_TRUE(d.preset() == before);

        for (const auto& [name, slot] : c.lists) {
            auto* list = d.find<QListWidget>(name);
            ASSERT_NE(list, nullptr) << name;
            EXPECT_EQ(list->currentRow(), slot) << name;
            EXPECT_TRUE(slotMarked(list->item(slot))) << name;
            // Space toggles a user-checkable item; the mark follows the slot byte only.
            ASSERT_TRUE(d.click(name, d.itemPos(name, slot)));
            d.key(Qt::Key_Space);
            EXPECT_TRUE(slotMarked(list->item(slot))) << name;
            EXPECT_FALSE(list->item(slot)->flags().testFlag(Qt::ItemIsUserCheckable)) << name;
        }
        const link::TPresetConfig beforeKnob = d.preset();
        ASSERT_TRUE(d.wheel(c.knob, 1));
        EXPECT_FALSE(d.preset() == beforeKnob) << c.knob << " moved nothing";
        const auto ir = d.preset().IR;
        EXPECT_EQ(ir.LeftMixer[0].IR, c.mode == 1 ? 42 : 7);
        if (c.mode == 4) {
            EXPECT_EQ(ir.RightMixer[0].IR, 150);
            EXPECT_EQ(ir.RightMixer[1].IR, 199);
        }
    }
}

// ADD in the window: each file's job runs while the handler waits, the job's
// list refresh (a call onto the main thread) runs inside that wait, and the
// thin bar pbMain counts the files.
TEST(IrMemoryWindow, AddWaitsForEachJobAndRunsItsListRefresh)
{
    WindowDriver d(singlePage());
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.wav", "b.wav"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        files << f.fileName();
    }
    d.services().chosenOpenPaths = files;
    ASSERT_TRUE(d.click("RadioButton10"));
    taken(d);
    auto* bar = d.find<QProgressBar>("pbMain");
    ASSERT_NE(bar, nullptr);
    // From a reset bar every step of the count is a change of its value.
    bar->reset();
    std::vector<std::pair<int, int>> bars;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { bars.emplace_back(value, bar->maximum()); });

    // Stands in for the USB task: a stored file gets a name and the lists refresh.
    int stored = 0;
    QTimer task;
    QObject::connect(&task, &QTimer::timeout, [&] {
        auto cmd = d.state().beginPass();
        if (!cmd)
            return;
        if (cmd->number == link::pcAddIR) {
            d.state().withImages([&](link::LinkImages& im) { im.IRNames[static_cast<std::size_t>(100 + stored)][0] = 'N'; });
            ++stored;
            d.window().screens().refreshIRLists();
        }
        d.state().endPass();
    });
    task.start(1);
    ASSERT_TRUE(d.click("Rectangle237"));
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(d.find<QListWidget>("lnIRDuoR")->item(101)->text(), QStringLiteral("101: N"));
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {0, 3}}));
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace irr::irtools
