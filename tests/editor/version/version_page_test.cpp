// The version page in the window: its texts, its links, closing it, and the
// version check from start-up to the notice, against a local HTTPS host.
#include "editor/ShellTestSupport.h"
#include "editor/version/LocalWebHost.h"

#include "editor/shell/DesktopPage.h"
#include "editor/version/HttpsFetcher.h"
#include "editor/version/VersionCheckTask.h"
#include "editor/version/VersionPage.h"
#include "support/window/WindowDriver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using testing::FakeServices;
using testing::fastTiming;
using testing::LocalWebHost;
using testing::pumpUntil;
using testing::TestPage;
using testing::testApp;
using testing::testCertificate;

// The window with the version task against `host`; `ended` turns true when
// the task's body has returned.
struct VersionRig {
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    // Shared with the wrapped task body, which keeps its own reference and so can set the flag
    // without touching the rig.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    // Declared last so that it is destroyed first: the window goes while the state and the fake
    // services it was given still exist.
    std::unique_ptr<MainForm> form;

    // Without a host the idle hooks stay as they are and no version check runs; `ended` then stays
    // false, so waitForTask() is of use only to a rig with a host.
    explicit VersionRig(std::optional<QUrl> host = std::nullopt, VersionCheckLimits limits = checkLimits())
    {
        // Qt needs the application object before the first widget, so this comes ahead of the
        // form.
        testApp();
        StartupHooks hooks = idleStartupHooks();
        if (host) {
            VersionCheckConfig config;
            config.host = host;
            config.limits = limits;
            config.makeFetcher = [] { return std::make_unique<HttpsFetcher>(QList{testCertificate()}); };
            // Wraps the real task so that the rig can tell when its body has returned. The capture
            // copies the shared pointer, not the rig's address, and the flag is set even when the
            // task gives an empty body, which would otherwise leave waitForTask() waiting its full
            // 30 s.
            hooks.checkNewVersionThread = [inner = versionCheckTask(config), ended = ended](const TaskContext& c) {
                TaskBody body = inner(c);
                return TaskBody([body, ended] {
                    if (body)
                        body();
                    ended->store(true);
                });
            };
        }
        form = std::make_unique<MainForm>(state, fastTiming(), hooks, fakes.services());
        form->FormCreate();
        form->show();
    }
    static VersionCheckLimits checkLimits()
    {
        // Only the time-out is changed; the size bounds stay at the defaults, which the oversize
        // cases rely on.
        VersionCheckLimits limits;
        limits.timeout = 10s;  // a loaded test machine must not turn an answer into a time-out
        return limits;
    }

    template <class T = QWidget>
    T* find(const char* name) const
    {
        // Gives null when no child has both this name and this type. The helpers below use the
        // result at once, so the names they are given must exist in the form.
        return form->designRoot()->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }
    QString currentPage() const { return form->tabMain()->currentWidget()->objectName(); }
    QString memo() const { return find<QPlainTextEdit>("Memo1")->toPlainText(); }
    // isHidden() looks at the widget's own state, so the answer does not depend on whether its
    // parents are on screen.
    bool noticeShown() const { return !find("Layout281")->isHidden(); }
    // Keeps this thread's events running meanwhile, since the local host answers from them. True
    // means that the body has returned, not that the window already shows its result.
    bool waitForTask() const { return pumpUntil([&] { return ended->load(); }, 30s); }
};

// Reads a tool tip as the user would see it. For a description holding <b>bold</b>, the tags come
// back only if the hint was escaped; if it was not, the result is just "bold" and the comparison
// with the raw text fails.
QString hintText(const QString& hint)
{
    QTextDocument document;
    document.setHtml(hint);
    return document.toPlainText();
}

// --- The version check from start-up to the screen ------------------------------

struct CheckCase {
    const char* name;
    TestPage number;
    TestPage desc;
    bool notice;      // the notice and the download text appear
    // Separate from `notice`: a number that is not newer still brings the description to the memo,
    // while a failed fetch of either page brings nothing.
    bool stepRuns;    // the description reaches Memo1
    std::chrono::milliseconds timeout = 10s;  // short only where the host stays silent
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

TestPage reply(QByteArray body) { return TestPage{200, "text/plain; charset=utf-8", std::move(body), {}, false, true}; }

class VersionCheckReplies : public ::testing::TestWithParam<CheckCase> {};

// Runs the whole path: the task fetches both pages on its own thread, hands the result to the
// window, and the test reads the controls. A failed check must look just like a window that never
// asked, with no message box.
TEST_P(VersionCheckReplies, ReachTheScreen)
{
    LocalWebHost server;
    server.setPage("/checkversion_davudar2.php", GetParam().number);
    server.setPage("/davudar2_desc.php", GetParam().desc);
    VersionCheckLimits limits = VersionRig::checkLimits();
    limits.timeout = GetParam().timeout;
    VersionRig rig(server.host(), limits);
    ASSERT_TRUE(rig.waitForTask());
    // What the task posted to this thread takes effect only when its events are processed, so the
    // controls are read after this.
    testApp().processEvents();

    const QString desc = QString::fromUtf8(GetParam().desc.body);
    EXPECT_EQ(rig.noticeShown(), GetParam().notice);
    auto* download = rig.find<QLabel>("Label154");
    // Asks whether the label would show if the page did, since the version page need not be the
    // current tab here.
    EXPECT_EQ(download->isVisibleTo(rig.form->versionPage()), GetParam().notice);
    EXPECT_EQ(download->isEnabled(), GetParam().notice);
    if (GetParam().notice) {
        EXPECT_EQ(download->text(), ">> Please download new version from App Store <<");
        EXPECT_EQ(hintText(rig.find<QLabel>("lbNewVersion")->toolTip()), desc);
    } else {
        EXPECT_EQ(download->text(), "");
        EXPECT_EQ(rig.find<QLabel>("lbNewVersion")->toolTip(), "");
    }
    // The memo must hold the description exactly as sent, with any markup as plain characters.
    EXPECT_EQ(rig.memo(), GetParam().stepRuns ? desc : QString());
    EXPECT_TRUE(rig.fakes.messages.empty());
    EXPECT_TRUE(rig.fakes.openedUrls.empty());
}

// Has a line break, so the comparisons also show that it survives in both the tool tip and the
// memo.
const QByteArray kDesc = "Version 1.51\nFaster IR uploads.";

// The program counts as 1.50, so "1.51\r\n" is newer, "1.50" the same and "1.49\n" older, line
// ends ignored. "<html>1.51</html>" was fetched but is no version: no notice, yet the description
// is shown. 4096 nines are over the size bound, so that fetch fails and nothing is shown. The last
// case has a newer number but no description, and gives no notice either.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionCheckReplies,
    ::testing::Values(
        CheckCase{"Newer", reply("1.51\r\n"), reply(kDesc), true, true},
        CheckCase{"NewerDescriptionWithMarkup", reply("1.51"),
                  reply("<b>bold</b> & <img src=\"file:///etc/passwd\"> <a href=\"http://x\">x</a>"), true, true},
        CheckCase{"Same", reply("1.50"), reply(kDesc), false, true},
        CheckCase{"Older", reply("1.49\n"), reply(kDesc), false, true},
        CheckCase{"Malformed", reply("<html>1.51</html>"), reply(kDesc), false, true},
        CheckCase{"Empty", reply(""), reply(""), false, true},
        CheckCase{"OversizeNumber", reply(QByteArray(4096, '9')), reply(kDesc), false, false},
        CheckCase{"OversizeDescription", reply("1.51"), reply(QByteArray(2 * 1024 * 1024, 'x')), false, false},
        CheckCase{"NumberNotFound", TestPage{404, "text/html", "1.51", {}, false, true}, reply(kDesc), false, false},
        CheckCase{"NumberTimesOut", TestPage{200, {}, {}, {}, true, true}, reply(kDesc), false, false, 800ms},
        CheckCase{"DescriptionTimesOut", reply("1.51"), TestPage{200, {}, {}, {}, true, true}, false, false, 800ms}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The number comes first and the description second, exactly one request each. The user agent ends
// in the program's own version, so this text changes when that version does.
TEST(VersionCheck, AsksForTheNumberThenTheDescriptionWithOurUserAgent)
{
    LocalWebHost server;
    server.setPage("/checkversion_davudar2.php", reply("1.51"));
    server.setPage("/davudar2_desc.php", reply(kDesc));
    VersionRig rig(server.host());
    ASSERT_TRUE(rig.waitForTask());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/checkversion_davudar2.php");
    EXPECT_EQ(requests[1].path, "/davudar2_desc.php");
    for (const auto& r : requests)
        EXPECT_EQ(r.userAgent, "Mozilla/5.0 (Windows NT 6.1; rv:16.0) Gecko/20100101 Firefox/16.0 1.50");
}

// A refused connection must leave the window as it was at start-up, without a message to the user.
TEST(VersionCheck, NoHostToAskEndsQuietly)
{
    LocalWebHost server;
    server.close();  // nothing listens on the port any more
    VersionRig rig(server.host());
    ASSERT_TRUE(rig.waitForTask());
    testApp().processEvents();
    EXPECT_FALSE(rig.noticeShown());
    EXPECT_EQ(rig.memo(), "");
    EXPECT_TRUE(rig.fakes.messages.empty());
}

TEST(VersionCheck, TheCloseEndsATaskWaitingForItsAnswer)
{
    LocalWebHost server;
    server.setPage("/checkversion_davudar2.php", TestPage{200, {}, {}, {}, true, true});
    VersionCheckLimits patient;
    patient.timeout = 10min;  // only the close can end the request
    VersionRig rig(server.host(), patient);
    // Waits for the request to arrive, so that the close below meets a task which is really
    // waiting for its answer.
    ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }, 10s));
    EXPECT_FALSE(rig.ended->load());

    // No events are pumped between the close and the checks, so FormClose itself has to stop the
    // request and join the task before it returns.
    rig.form->FormClose();
    EXPECT_TRUE(rig.form->tasksJoined());
    EXPECT_TRUE(rig.ended->load());
    EXPECT_FALSE(rig.noticeShown());
}

// --- The page -------------------------------------------------------------------

// The window on the editor, the unit's texts not read yet.
struct PageWindow {
    sim::WindowDriver d;
    QString text(const char* label) const { return d.find<QLabel>(label)->text(); }
    QString currentPage() const { return d.window().tabMain()->currentWidget()->objectName(); }
};

// The page reads the unit's texts when it opens and does not follow later changes, so the test
// opens it, changes the texts, closes it and opens it again.
TEST(VersionPage, OpensFromTheTileWithTheVersionsOfTheMoment)
{
    PageWindow w;
    ASSERT_TRUE(w.d.click("Layout485"));
    EXPECT_EQ(w.currentPage(), "tabVersion");
    EXPECT_EQ(w.text("Label151"), "BLUMO:IR II");
    EXPECT_EQ(w.text("Label152"), "Software Version : 1.50");
    // Before the unit's texts are read they are empty.
    EXPECT_EQ(w.text("Label153"), "Hardware Version : ");
    EXPECT_EQ(w.text("Label155"), "Serial : []");
    // The download label stays disabled and empty until a version check has found a newer version;
    // opening the page does not enable it.
    EXPECT_FALSE(w.d.find("Label154")->isEnabled());
    EXPECT_EQ(w.text("Label154"), "");

    // Texts read later show on the next opening; commas become points and
    // line breaks go; the zero padding is not shown.
    w.d.state().withImages([](link::LinkImages& images) {
        images.HWVersion = std::string("1,62\r\n") + std::string(10, '\0');
        // The explicit length of 11 counts the characters up to "45", and one zero byte of padding
        // follows. The comma becomes a point, the two line breaks and the padding go, and
        // SN01.2345 is left.
        images.SerialNo = std::string("SN01,2\n3\r45", 11) + std::string(1, '\0');
    });
    ASSERT_TRUE(w.d.click("Layout283"));
    EXPECT_EQ(w.currentPage(), "tabDesktop");
    ASSERT_TRUE(w.d.click("Layout485"));
    EXPECT_EQ(w.text("Label153"), "Hardware Version : 1.62");
    EXPECT_EQ(w.text("Label155"), "Serial : [SN01.2345]");
}

TEST(VersionPage, UnitTextsAreShownAsTheyAreNotAsMarkup)
{
    PageWindow w;
    w.d.state().withImages([](link::LinkImages& images) { images.SerialNo = "<b>SN</b>"; });
    ASSERT_TRUE(w.d.click("Layout485"));
    // The text alone would not prove it, since a label returns the string it was given in any
    // format. Left on automatic, Qt would take the <b> for rich text and show the serial in bold.
    EXPECT_EQ(w.d.find<QLabel>("Label155")->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.text("Label155"), "Serial : [<b>SN</b>]");
}

// 1.51 is newer than the running 1.50, so the step brings up the notice, which can then be
// clicked. The page must go on giving the running version, not the offered one.
TEST(VersionPage, TheNoticeOpensThePageToo)
{
    PageWindow w;
    // As the version check's step shows a newer version.
    w.d.window().versionPage()->VersionCheckStep(QStringLiteral("1.51"), QStringLiteral("Faster IR uploads."));
    w.d.settle();
    ASSERT_TRUE(w.d.click("lbNewVersion"));
    EXPECT_EQ(w.currentPage(), "tabVersion");
    EXPECT_EQ(w.text("Label152"), "Software Version : 1.50");
}

// A control of the page, and where on it the click goes (its centre by default).
struct CloseCase {
    const char* control;
    std::optional<QPointF> at;
};

class VersionPageCloses : public ::testing::TestWithParam<CloseCase> {};

// The step is given the running version, so the description box appears without a notice. Clicks
// on the memo and on a plain label must close the page just as the close control does, and none of
// them may open a link.
TEST_P(VersionPageCloses, BackToTheEditor)
{
    PageWindow w;
    // The description box shows only once the online check brought a text.
    w.d.window().versionPage()->VersionCheckStep(QStringLiteral("1.50"), QStringLiteral("Faster IR uploads."));
    w.d.settle();
    ASSERT_TRUE(w.d.click("Layout485"));
    ASSERT_EQ(w.currentPage(), "tabVersion");
    const CloseCase& c = GetParam();
    ASSERT_TRUE(c.at ? w.d.click(c.control, *c.at) : w.d.click(c.control));
    EXPECT_EQ(w.currentPage(), "tabDesktop");
    EXPECT_TRUE(w.d.services().openedUrls.empty());
}

// The page's background only shows around its card.
INSTANTIATE_TEST_SUITE_P(Controls, VersionPageCloses,
                         ::testing::Values(CloseCase{"Layout283", {}}, CloseCase{"Rectangle50", QPointF(4, 4)},
                                           CloseCase{"Rectangle51", QPointF(4, 4)}, CloseCase{"Memo1", {}},
                                           CloseCase{"Label152", {}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.control); });

// A window on a real host: the links open the maker's fixed pages there, and
// a version description never chooses what they open.
TEST(VersionPage, LinksOpenTheMakersPagesOnItsHost)
{
    // The .test domain is reserved and never resolves. The driver's services only record the
    // addresses, so no browser is started.
    const QUrl host(QStringLiteral("https://maker.test"));
    sim::WindowDriver::Options options;
    options.webHost = host;
    sim::WindowDriver d(options);
    d.window().versionPage()->VersionCheckStep(QStringLiteral("9.99"),
                                               QStringLiteral("Get it at http://evil.test/setup.exe"));
    ASSERT_TRUE(d.click("Layout485"));
    auto* web = d.find<QLabel>("Label156");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->text(), "maker.test");
    EXPECT_TRUE(d.isShown("Label156"));
    EXPECT_TRUE(d.isShown("Layout214"));
    ASSERT_TRUE(d.click("Label156"));
    ASSERT_TRUE(d.click("Layout214"));
    // Compares the whole list in click order: first the page of Label156, then that of Layout214.
    // The address inside the description would show up here as an extra or changed entry.
    EXPECT_EQ(d.services().openedUrls, std::vector<QUrl>({webAddress(host, "/davudar/"),
                                                          webAddress(host, "/get_davudarII_beta.php")}));
}

TEST(VersionPage, WithThePlaceholderHostTheLinksAreNotShownAndNothingOpens)
{
    // The outcome depends on the host set at build time, so a build with a real one skips the test
    // instead of failing it.
    if (!isPlaceholderHost(*configuredWebHost()))
        GTEST_SKIP() << "built with a real web host";
    PageWindow w;
    ASSERT_TRUE(w.d.click("Layout485"));
    EXPECT_FALSE(w.d.isShown("Label156"));
    EXPECT_FALSE(w.d.isShown("Layout214"));
    // Hidden controls cannot be clicked, so the handlers are called directly: they too must open
    // nothing, and must leave the page open.
    w.d.window().versionPage()->productPageClick();
    w.d.window().versionPage()->betaPageClick();
    EXPECT_TRUE(w.d.services().openedUrls.empty());
    EXPECT_EQ(w.currentPage(), "tabVersion");
}

}  // namespace
}  // namespace irr::editor
