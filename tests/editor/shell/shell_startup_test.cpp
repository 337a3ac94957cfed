// Program start: the order of the start-up steps as the tasks and hooks see
// it, the window's geometry, and the built-in reference signal.
#include "editor/ShellTestSupport.h"

#include "editor/shell/ScaledView.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/shell/NData.h"

#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QtEndian>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::FakeServices;
using testing::fastTiming;
using testing::testApp;

// The flags as one hook saw them, on the main thread, at its step.
struct Seen {
    std::string step;
    bool uiUpdating;
    bool stopThreads;
    bool poolReady;
    int connState;
    QString mainPage;
};

struct StartupRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::vector<Seen> seen;
    std::vector<std::string> bodiesRun;
    std::mutex bodiesMutex;
    std::unique_ptr<MainForm> form;

    StartupRig()
    {
        testApp();
        // As a previous run might have left them: the start-up must put each right.
        state->StopThreads = true;
        state->UIUpdating = false;
        state->PoolReady = false;
        StartupHooks hooks;
        auto note = [this](const std::string& step) {
            seen.push_back({step, state->UIUpdating.load(), state->StopThreads.load(), state->PoolReady.load(),
                            state->connState(), form ? currentPageName(form->tabMain()) : QString()});
        };
        auto taskHook = [this, note](std::string name) {
            return [this, note, name](const TaskContext& context) {
                note(name);
                return TaskBody([this, name, context] {
                    {
                        std::lock_guard lock(bodiesMutex);
                        bodiesRun.push_back(name);
                    }
                    idleUntilStop(context)();
                });
            };
        };
        hooks.initMatcher = [note] { note("initMatcher"); };
        hooks.checkNewVersionThread = taskHook("version");
        hooks.usbPoolThread = taskHook("usb");
        hooks.btPoolThread = taskHook("ble");
        form = std::make_unique<MainForm>(state, fastTiming(), hooks, fakes.services());
    }
};

TEST(ShellStartup, StepsRunInTheirOrderAndPoolReadyComesLast)
{
    StartupRig rig;
    EXPECT_FALSE(rig.state->PoolReady.load());
    rig.form->FormCreate();

    ASSERT_EQ(rig.seen.size(), 4u);
    const Seen& matcher = rig.seen[0];
    EXPECT_EQ(matcher.step, "initMatcher");
    EXPECT_TRUE(matcher.uiUpdating);
    EXPECT_EQ(matcher.connState, 0);
    EXPECT_EQ(matcher.mainPage, "tabSplash");  // the waiting screen is already up

    // The version check starts before the stop flag is cleared, the link tasks after.
    EXPECT_EQ(rig.seen[1].step, "version");
    EXPECT_TRUE(rig.seen[1].stopThreads);
    for (std::size_t i : {2u, 3u}) {
        SCOPED_TRACE(rig.seen[i].step);
        EXPECT_FALSE(rig.seen[i].stopThreads);
        EXPECT_TRUE(rig.seen[i].uiUpdating);
        EXPECT_FALSE(rig.seen[i].poolReady);
    }
    EXPECT_EQ(rig.seen[2].step, "usb");
    EXPECT_EQ(rig.seen[3].step, "ble");

    EXPECT_FALSE(rig.state->UIUpdating.load());
    EXPECT_TRUE(rig.state->PoolReady.load());
    EXPECT_FALSE(rig.state->StopThreads.load());

    // The bodies really run on their own threads and end at the close.
    EXPECT_TRUE(testing::pumpUntil([&] {
        std::lock_guard lock(rig.bodiesMutex);
        return rig.bodiesRun.size() == 3;
    }));
    rig.form->FormClose();
    EXPECT_TRUE(rig.form->tasksJoined());
    EXPECT_TRUE(rig.state->StopThreads.load());
}

TEST(ShellStartup, WindowCarriesItsCaptionDesignSizeAndPages)
{
    StartupRig rig;
    rig.form->FormCreate();
    MainForm& form = *rig.form;
    EXPECT_EQ(form.windowTitle(), "BLUMO : IR II - Remote Control");
    EXPECT_EQ(form.size(), QSize(1280, 720));
    EXPECT_EQ(form.minimumSize(), QSize(1280, 720));
    EXPECT_EQ(form.designRoot()->objectName(), "ScaledLayout1");
    EXPECT_EQ(form.designRoot()->size(), QSize(1280, 720));

    std::vector<QString> pages;
    for (int i = 0; i < form.tabMain()->count(); ++i)
        pages.push_back(form.tabMain()->widget(i)->objectName());
    EXPECT_EQ(pages, (std::vector<QString>{"tabSplash", "tabRecovery", "tabVersion", "tabDesktop", "tabMatcher",
                                           "tabClose"}));
    auto* notice = form.designRoot()->findChild<QWidget*>("Layout281");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isHidden());
    auto* toneMatcher = form.designRoot()->findChild<QWidget*>("btnToneMatcher");
    ASSERT_NE(toneMatcher, nullptr);
    EXPECT_FALSE(toneMatcher->isHidden());
    auto* overlay = form.designRoot()->findChild<QWidget*>("MultiView2");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->size(), QSize(1280, 150));
    EXPECT_FALSE(form.overlayShown());
}

TEST(ShellStartup, ResizeBelowTheDesignSizeSnapsBack)
{
    StartupRig rig;
    rig.form->FormCreate();
    rig.form->show();
    struct Case {
        QSize asked;
        QSize expected;
    };
    const Case cases[] = {
        {{1000, 600}, {1280, 720}},
        {{1000, 900}, {1280, 900}},
        {{1600, 600}, {1600, 720}},
        {{1600, 900}, {1600, 900}},
    };
    for (const Case& c : cases) {
        rig.form->resize(c.asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.form->size(), c.expected) << c.asked.width() << "x" << c.asked.height();
    }
}

TEST(ShellStartup, DesignRootScalesWithItsAspectRatioKept)
{
    StartupRig rig;
    rig.form->FormCreate();
    rig.form->show();
    rig.form->resize(1920, 1200);  // the width limits: 1920 / 1280 = 1.5 < 1200 / 720
    QCoreApplication::processEvents();
    auto* view = rig.form->findChild<ScaledView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_NEAR(view->scale(), 1.5, 1e-9);
    rig.form->resize(1280, 720);
    QCoreApplication::processEvents();
    EXPECT_NEAR(view->scale(), 1.0, 1e-9);
}

TEST(ShellStartup, NDataBufHoldsTheResourceThenZeros)
{
    testApp();
    EXPECT_EQ(loadNData(), 44100u);
    const std::span<const double> buffer = NDataBuf();
    ASSERT_EQ(buffer.size(), 48000u);

    QFile resource(":/NDATA");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    ASSERT_EQ(bytes.size(), 352800);
    for (std::size_t i = 0; i < 44100; ++i) {
        const double expected = qFromLittleEndian<double>(bytes.constData() + i * 8);
        ASSERT_EQ(buffer[i], expected) << "sample " << i;
    }
    for (std::size_t i = 44100; i < 48000; ++i)
        ASSERT_EQ(buffer[i], 0.0) << "sample " << i;
    // White noise in [-1, 1): a cheap check that the bytes were not shifted or swapped.
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < 44100; ++i) {
        ASSERT_GE(buffer[i], -1.0);
        ASSERT_LT(buffer[i], 1.0);
        sum += buffer[i];
        squares += buffer[i] * buffer[i];
    }
    EXPECT_NEAR(sum / 44100, 0.0, 0.02);
    EXPECT_NEAR(std::sqrt(squares / 44100), 0.577, 0.02);
}

}  // namespace
}  // namespace irr::editor
