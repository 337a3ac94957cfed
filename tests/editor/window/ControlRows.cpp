#include "ControlRows.h"

#include "support/SimulatedBleUnit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace irr::sim {

namespace {

// googletest prints std::string readably, so texts are converted before they are compared or
// traced.
std::string text(const QString& s) { return s.toStdString(); }

// Turns one hand movement into the driver's call and passes on whether it worked. The meaning of
// `amount` depends on the kind: a position for ClickAt, milliseconds for the clicks apart, a row
// index for the row kinds, a distance for Drag.
bool act(WindowDriver& driver, const QString& control, const Hand& hand)
{
    switch (hand.kind) {
    case Hand::Click:
        return driver.click(control);
    case Hand::RightClick:
        return driver.click(control, Qt::RightButton);
    case Hand::ClickAt:
        return driver.click(control, QPointF(hand.amount, hand.across));
    case Hand::DoubleClick:
        return driver.doubleClick(control);
    case Hand::ClicksApart:
    case Hand::DoubleClicksApart:
        return driver.clickTwice(control, std::chrono::milliseconds(static_cast<int>(hand.amount)),
                                 hand.kind == Hand::DoubleClicksApart);
    case Hand::ClickRow:
        return driver.click(control, driver.itemPos(control, static_cast<int>(hand.amount)));
    case Hand::DoubleClickRow:
        return driver.doubleClick(control, driver.itemPos(control, static_cast<int>(hand.amount)));
    case Hand::Drag:
        return driver.drag(control, hand.amount, hand.across);
    case Hand::Wheel:
        return driver.wheel(control, static_cast<int>(hand.amount));
    case Hand::Type:
        return driver.type(control, hand.text);
    case Hand::TypeOnly:
        return driver.type(control, hand.text, false);
    case Hand::Choose:
        return driver.choose(control, hand.text);
    case Hand::FromMenu:
        return driver.chooseFromMenu(control, hand.text);
    }
    // The switch has no default, so a compiler can warn about a kind that was left out; a value
    // outside the list counts as a failed step.
    return false;
}

// One pass of the link task: takes the oldest command into `out`. False when none was waiting.
bool serveOne(link::LinkState& state, std::vector<link::Command>& out)
{
    const auto cmd = state.beginPass();
    if (!cmd)
        return false;
    // A pass that began must also be ended, even when it carries pcNone, so this comes before the
    // test of the number.
    state.endPass();
    if (cmd->number == link::pcNone)
        return false;
    out.push_back(*cmd);
    return true;
}

// Everything queued so far, oldest first.
std::vector<link::Command> takeQueued(link::LinkState& state)
{
    std::vector<link::Command> out;
    state.PoolReady.store(true);
    // Ends at the first pass that finds nothing, so one call drains the queue.
    while (serveOne(state, out)) {
    }
    return out;
}

// While it lives, serves each command soon after it is queued, as the link task does.
class LinkStandIn {
public:
    // Keeps references to both arguments, which must outlive it. The timer fires on the window's
    // own thread while events are processed, so `served` needs no lock, and each tick takes one
    // command at most.
    LinkStandIn(link::LinkState& state, std::vector<link::Command>& served)
    {
        QObject::connect(&timer_, &QTimer::timeout, [&state, &served] { serveOne(state, served); });
        timer_.start(1);
    }

private:
    QTimer timer_;
};

}  // namespace

Check shows(const char* name)
{
    // Captures the pointer, not the characters, so the name must outlive the check; a string
    // literal does.
    return [name](WindowDriver& d, const RowTrace&) { EXPECT_TRUE(d.isShown(name)) << name << " is not shown"; };
}

Check hides(const char* name)
{
    return [name](WindowDriver& d, const RowTrace&) { EXPECT_FALSE(d.isShown(name)) << name << " is still shown"; };
}

Check presetIs(PresetField field, int value)
{
    return [=](WindowDriver& d, const RowTrace&) { EXPECT_EQ(field.read(d.preset()), value) << field.name; };
}

// Compares with the copy taken just before the row's action, not with the value at start-up. The
// comparison is strict, so a control already at its highest value fails the row.
Check rises(PresetField field)
{
    return [=](WindowDriver& d, const RowTrace& t) { EXPECT_GT(field.read(d.preset()), field.read(t.preset)) << field.name; };
}

Check falls(PresetField field)
{
    return [=](WindowDriver& d, const RowTrace& t) { EXPECT_LT(field.read(d.preset()), field.read(t.preset)) << field.name; };
}

Check sameAs(PresetField field, PresetField other)
{
    return [=](WindowDriver& d, const RowTrace&) {
        EXPECT_EQ(field.read(d.preset()), other.read(d.preset())) << field.name << " and " << other.name;
    };
}

Check settingsIs(SettingsField field, int value)
{
    return [=](WindowDriver& d, const RowTrace&) { EXPECT_EQ(field.read(d.settings()), value) << field.name; };
}

// A negative argument matches any value: with -1 and 3, only the second argument has to be 3. One
// match is enough, and other commands in the queue do not fail the check.
Check queued(std::uint32_t command, int arg1, int arg2)
{
    return [=](WindowDriver&, const RowTrace& t) {
        bool found = false;
        for (const link::Command& c : t.queued)
            if (c.number == command && (arg1 < 0 || c.CmdArg1() == arg1) && (arg2 < 0 || c.CmdArg2() == arg2))
                found = true;
        EXPECT_TRUE(found) << "command " << command << " (" << arg1 << ", " << arg2 << ") was not queued; "
                           << t.queued.size() << " other(s) were";
    };
}

Check queuedFiles(std::uint32_t command, const QStringList& files)
{
    return [=](WindowDriver&, const RowTrace& t) {
        // Stricter than queued(): count, order and names must all match. A wrong count ends this
        // check here, before the loop could index past the list of files.
        ASSERT_EQ(t.queued.size(), std::size_t(files.size()));
        for (std::size_t i = 0; i < t.queued.size(); ++i) {
            EXPECT_EQ(t.queued[i].number, command) << i;
            EXPECT_EQ(t.queued[i].CmdFileName, text(files[qsizetype(i)])) << i;
        }
    };
}

Check queuesNothing()
{
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty queue.
    return [](WindowDriver&, const RowTrace& t) { EXPECT_TRUE(t.queued.empty()) << t.queued.front().number; };
}

Check messageShown(const QString& message)
{
    // Some messages come back from background work, so the check waits a little for them.
    return [message](WindowDriver& d, const RowTrace&) {
        // A reference, not a copy, so that messages arriving during the wait are seen. Only the
        // latest one counts.
        const auto& shown = d.services().messages;
        const bool arrived = QTest::qWaitFor([&] { return !shown.empty() && shown.back() == message; }, 5000);
        EXPECT_TRUE(arrived) << text(message) << " was not shown";
    };
}

Check labelReads(const char* label, const QString& shown)
{
    return [=](WindowDriver& d, const RowTrace&) {
        auto* l = d.find<QLabel>(label);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(text(l->text()), text(shown));
    };
}

Check comboReads(const char* combo, const QString& shown)
{
    return [=](WindowDriver& d, const RowTrace&) {
        auto* box = d.find<QComboBox>(combo);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(text(box->currentText()), text(shown));
    };
}

// For results that come from work still running after the action. It returns as soon as the
// condition holds and gives up after 20 s.
Check eventually(std::function<bool(WindowDriver&)> done, const char* what)
{
    return [=](WindowDriver& d, const RowTrace&) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return done(d); }, 20000)) << what;
    };
}

void runRows(const PageRoute& route, const std::vector<ControlRow>& rows)
{
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(text(row.hand.text.isEmpty() ? row.control : row.control + " " + row.hand.text));
        WindowDriver::Options options;
        options.images = route.images;
        options.connState = route.connState;
        // Each row gets a unit of its own, so what one row wrote to it cannot reach the next.
        if (route.bleUnit) {
            options.bleUnit = std::make_shared<SimulatedBleUnit>();
            route.bleUnit(*options.bleUnit);
        }
        WindowDriver driver(options);
        // Without a link task the commands stay queued until the row looks at them.
        const bool standIn = !route.bleUnit;
        if (standIn)
            driver.state().PoolReady.store(true);
        if (route.prepare)
            route.prepare(driver);
        // Once a step fails, the && skips those after it, so they do not act on the wrong page.
        // The assertion then ends the whole table, while a failed check lets the next row run.
        bool reached = true;
        for (const Step& step : route.steps)
            reached = reached && act(driver, step.control, step.hand);
        for (const Step& step : row.first)
            reached = reached && act(driver, step.control, step.hand);
        ASSERT_TRUE(reached);
        // Throws away the commands that getting here has queued, so the trace holds just those of
        // the row's own action.
        if (standIn)
            takeQueued(driver.state());
        // Taken after the steps and before the action: this is the "before" that rises() and
        // falls() compare with.
        RowTrace trace{driver.preset(), driver.settings(), {}};
        {
            std::optional<LinkStandIn> task;
            if (standIn && route.serveLink)
                task.emplace(driver.state(), trace.queued);
            QElapsedTimer hand;
            hand.start();
            ASSERT_TRUE(act(driver, row.control, row.hand));
            // Measures the action alone, without the route's steps or the checks.
            trace.handTook = std::chrono::milliseconds(hand.elapsed());
        }
        if (standIn)
            for (const link::Command& left : takeQueued(driver.state()))
                trace.queued.push_back(left);
        for (const Check& check : row.expect)
            check(driver, trace);
    }
}

// Gives slot 0 the name "CAB 0", slot 1 "CAB 1" and so on, so that a test can tell the slots
// apart. snprintf cuts a name to the slot's size and always ends it with a zero byte.
void nameEverySlot(link::LinkImages& im)
{
    for (std::size_t i = 0; i < im.IRNames.size(); ++i)
        std::snprintf(reinterpret_cast<char*>(im.IRNames[i].data()), im.IRNames[i].size(), "CAB %zu", i);
}

}  // namespace irr::sim
