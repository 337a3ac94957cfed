// Tempo and tempo sync: the note divisions and their formulas, tap tempo on
// an injected clock, the tempo controls and the sync list driven through the
// real widgets down to the preset and settings bytes, and a tempo change
// travelling to the simulated unit.

#include "editor/effects/EffectPageFixture.h"
#include "editor/ShellTestSupport.h"

#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/tempo/TempoControls.h"
#include "editor/effects/tempo/TempoLogic.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "link/core/Timing.h"
#include "link/usb/UsbJobs.h"
#include "link/usb/UsbLinkTask.h"
#include "support/RecordingLinkUi.h"
#include "support/SimulatedUnit.h"
#include "support/TaskThread.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <string_view>
#include <thread>

namespace irr::editor {
namespace {

using namespace irr::editor::testing;
using link::TGlobalConfig;

// ---- formulas -------------------------------------------------------------

// A division's factor is how many of its notes go to a beat, read off its name
// as a musician reads it: "1:N" is an N-th note, N / 4 of them to a quarter-note
// beat ("1" alone is a whole note, a quarter of one); a triplet fits three in
// the time of two, a dot makes a note half as long again.
double notesPerBeat(std::string_view name)
{
    // The start value serves the names without a colon, which are whole notes. "1:16" gives 16 / 4
    // = 4 notes to a beat, and "1:4 dot " gives 1 x 2/3.
    double notes = 0.25;
    if (name.starts_with("1:")) {
        // The digits are read by hand up to the first other character, because the names carry
        // trailing blanks or a suffix.
        int n = 0;
        for (std::size_t i = 2; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
            n = n * 10 + (name[i] - '0');
        notes = n / 4.0;
    }
    if (name.find("TRI") != std::string_view::npos)
        notes *= 3.0 / 2.0;
    if (name.find("dot") != std::string_view::npos)
        notes *= 2.0 / 3.0;
    return notes;
}

TEST(TempoLogic, EachDivisionsFactorIsItsNotesPerBeatInSinglePrecision)
{
    // This has to be an ASSERT: the loop below uses one index for both arrays and would run past
    // the shorter one.
    ASSERT_EQ(kSyncNames.size(), kSyncFactors.size()) << "one factor per name of the list";
    // Item 0 is MANUAL, which is no division, so the comparison starts at 1.
    for (std::size_t k = 1; k < kSyncNames.size(); ++k)
        EXPECT_EQ(kSyncFactors[k], static_cast<float>(notesPerBeat(kSyncNames[k]))) << kSyncNames[k];
    // Stored in single precision: "1:4 dot " is a little above 2/3 (the 899 ms of 100 bpm below).
    EXPECT_GT(static_cast<double>(kSyncFactors[15]), 2.0 / 3.0);
}

// One tempo and list item k with the expected results: the delay in milliseconds under the stereo
// cap and under the cap of the four taps, and the rate in hundredths of a hertz.
struct SyncCase {
    int bpm;
    int k;
    int stereoMs;
    int quadMs;
    int rate;
};

TEST(TempoLogic, SyncedTimesAndRates)
{
    // A delay is 60000 / (bpm x factor), truncated: 120 bpm with item 10, factor 3, is 166.67 and
    // gives 166. A rate is bpm x factor / 60 in hundredths, rounded: 60 bpm with item 21, factor
    // 1/6, is 16.67 and gives 17. The long notes run into the caps of 1300 and 2600, and the rate
    // stops at 65535, the most its two bytes hold.
    for (const SyncCase& c : {SyncCase{120, 14, 500, 500, 200}, SyncCase{120, 11, 250, 250, 400},
                              SyncCase{120, 10, 166, 166, 600}, SyncCase{100, 15, 899, 899, 111},
                              SyncCase{90, 15, 999, 999, 100}, SyncCase{60, 21, 1300, 2600, 17},
                              SyncCase{999, 1, 2, 2, 39960}, SyncCase{1, 20, 1300, 2600, 0},
                              SyncCase{1, 1, 1300, 2500, 40}, SyncCase{65535, 1, 0, 0, 65535}}) {
        const auto k = static_cast<link::Byte>(c.k);
        const auto bpm = static_cast<std::uint16_t>(c.bpm);
        EXPECT_EQ(syncedDelay(k, bpm, kStereoDelayCap), c.stereoMs) << c.bpm << " bpm, item " << c.k;
        EXPECT_EQ(syncedDelay(k, bpm, kQuadDelayCap), c.quadMs) << c.bpm << " bpm, item " << c.k;
        EXPECT_EQ(syncedRate(k, bpm), c.rate) << c.bpm << " bpm, item " << c.k;
    }
}

TEST(TempoLogic, ATempoOfZeroFromTheUnitGivesTheLongestTimeAndNoRate)
{
    // With 0 bpm the delay formula has no finite result, so the caps stand in for it; the rate
    // formula simply yields 0.
    EXPECT_EQ(syncedDelay(14, 0, kStereoDelayCap), 1300);
    EXPECT_EQ(syncedDelay(14, 0, kQuadDelayCap), 2600);
    EXPECT_EQ(syncedRate(14, 0), 0);
}

TEST(TempoLogic, RecomputationFollowsOnlyNoteDivisions)
{
    // The stored times 1, 7 and 9 fit no tempo, so a field that is recomputed can be told from one
    // left alone.
    TPresetConfig p{};
    p.Modu.ChSync = 11, p.Modu.ChRate = 1;
    p.Modu.TrSync = 0, p.Modu.TrRate = 123;  // manual: no tempo in it
    p.Delay.Index = 1;
    p.Delay.SyncL = 14, p.Delay.DelayL = 7;
    p.Delay.SyncR = 30, p.Delay.DelayR = 937;  // no such division: kept as read
    p.Delay.Sync3 = 14, p.Delay.Delay3 = 9;    // tap 3 is not the stereo delay's
    p.Delay.Sync4 = 0, p.Delay.Delay4 = 937;
    // The expectation is copied before the call and then differs in two fields only, so the
    // whole-preset comparison also catches a write to a field that is not named.
    TPresetConfig want = p;
    want.Modu.ChRate = 400;
    want.Delay.DelayL = 500;
    // The delay member of the result is true when the delay times were in play, which needs Index
    // 1 (two channels) or 2 (four taps).
    EXPECT_TRUE(recomputeSynced(p, 120).delay);
    EXPECT_TRUE(p == want);

    // With Index 2 all four taps count, so Sync3 = 14 now brings Delay3 to 60000 / 240 = 250.
    // SyncR = 30 and the manual Sync4 are still left alone.
    p.Delay.Index = 2;
    want.Delay.Index = 2;
    want.Delay.DelayL = 250;
    want.Delay.Delay3 = 250;
    want.Modu.ChRate = 800;
    recomputeSynced(p, 240);
    EXPECT_TRUE(p == want);

    // No other Index has delay times to recompute, yet the chorus still follows the tempo: item 11
    // at 60 bpm gives 200.
    for (const link::Byte index : std::array<link::Byte, 3>{0, 3, 255}) {
        p.Delay.Index = index;
        want.Delay.Index = index;
        EXPECT_FALSE(recomputeSynced(p, 60).delay);
        want.Modu.ChRate = 200;
        EXPECT_TRUE(p == want) << "Index " << int(index) << " touches no delay time";
    }
}

TEST(TempoLogic, TempoBoxWritesTheTempoInForce)
{
    TPresetConfig p{};
    TGlobalConfig s{};
    p.General.BPM = 100;
    s.BPM = 140;
    // applyTempo() cuts the fraction and returns what it stored. It writes the preset's tempo here
    // because UseGlobalBPM is 0; after the toggle the same call writes the global one and leaves
    // the preset's 85.
    EXPECT_EQ(applyTempo(p, s, 85.714), 85);
    EXPECT_EQ(static_cast<int>(p.General.BPM), 85);
    EXPECT_EQ(static_cast<int>(s.BPM), 140);
    toggleTempoLock(p);
    EXPECT_EQ(p.General.UseGlobalBPM, 1);
    EXPECT_EQ(effectiveTempo(p, s), 140);
    EXPECT_EQ(applyTempo(p, s, 90), 90);
    EXPECT_EQ(static_cast<int>(s.BPM), 90);
    EXPECT_EQ(static_cast<int>(p.General.BPM), 85);
    p.General.UseGlobalBPM = 7;  // any non-zero value follows the global tempo
    EXPECT_EQ(effectiveTempo(p, s), 90);
    // The toggle goes from any non-zero value to 0, so 7 must not turn into 6 or into 1.
    toggleTempoLock(p);
    EXPECT_EQ(p.General.UseGlobalBPM, 0);
}

TEST(TempoLogic, SyncChoiceOfEachTarget)
{
    // The target says whose sync is set: 0 chorus, 1 tremolo, 2 and 3 the left and right channel
    // of the stereo delay, 4 to 7 the four taps. The manual value is the time or rate knob's
    // position and counts only for item 0.
    struct Case {
        int target;
        int k;
        float manual;
        std::vector<std::pair<int, int>> bytes;  // besides the block's Bypass := 0
    };
    // 100 bpm (preset tempo), both blocks bypassed.
    for (const Case& c : {Case{0, 14, 0, {{394, 14}, {388, 167}, {389, 0}}},
                          Case{0, 0, 1.23F, {{394, 0}, {388, 123}, {389, 0}}},
                          Case{1, 21, 0, {{401, 21}, {402, 28}, {403, 0}}},
                          Case{1, 0, 0, {{401, 0}, {402, 0}, {403, 0}}},
                          Case{2, 15, 0, {{453, 15}, {456, 899 & 0xFF}, {457, 899 >> 8}}},
                          Case{3, 21, 0, {{452, 21}, {458, 1300 & 0xFF}, {459, 1300 >> 8}}},
                          Case{3, 0, 92, {{452, 0}, {458, 1300 & 0xFF}, {459, 1300 >> 8}}},
                          Case{4, 21, 0, {{453, 21}, {456, 2600 & 0xFF}, {457, 2600 >> 8}}},
                          Case{5, 17, 0, {{452, 17}, {458, 1200 & 0xFF}, {459, 1200 >> 8}}},
                          Case{6, 2, 0, {{454, 2}, {460, 37}, {461, 0}}},
                          Case{7, 0, 107.9F, {{455, 0}, {462, 2600 & 0xFF}, {463, 2600 >> 8}}}}) {
        // UseGlobalBPM is 0 in the fresh preset, so the 100 bpm set here are in force and the
        // empty TGlobalConfig has no influence.
        TPresetConfig p{};
        p.General.BPM = 100;
        p.Modu.Bypass = 1;
        p.Delay.Bypass = 1;
        p.Delay.Index = 2;
        const TPresetConfig before = p;
        const auto flag = applySyncChoice(p, TGlobalConfig{}, c.target, c.k, c.manual);
        ASSERT_TRUE(flag.has_value());
        EXPECT_EQ(*flag, 1);
        auto expected = c.bytes;
        // 385 is the modulation block's Bypass and 449 the delay's; targets 0 and 1 belong to the
        // former.
        expected.emplace_back(c.target <= 1 ? 385 : 449, 0);
        EXPECT_TRUE(onlyBytesChanged(before, p, expected)) << "target " << c.target << ", item " << c.k;
        // The first call cleared Bypass, so repeating the same choice reports 0.
        EXPECT_EQ(applySyncChoice(p, TGlobalConfig{}, c.target, c.k, c.manual), 0) << "the block is on now";
    }
}

// A synced channel's time knob is parked at the table's start; MANUAL used to
// store its 2 ms. It keeps the time the channel plays, to the nearest entry.
TEST(TempoLogic, ManualOnASyncedDelayKeepsItsTime)
{
    // playing is the time the synced channel has at that moment, kept the table entry expected
    // after the change to MANUAL. The table is coarser than a millisecond: 166 goes to 170, while
    // 165, halfway between two entries, goes to the lower 160.
    struct Case {
        int target;
        std::uint16_t playing;
        std::uint16_t kept;
    };
    for (const Case& c : {Case{2, 899, 900}, Case{3, 166, 170}, Case{3, 165, 160}, Case{2, 37, 35},
                          Case{3, 2600, 1300},  // the stereo knob ends at 1300
                          Case{4, 1999, 2000}, Case{7, 2600, 2600}, Case{6, 2, 2}}) {
        TPresetConfig p{};
        p.Delay.Index = c.target <= 3 ? 1 : 2;
        // Turns the target into a tap number counted from 0: targets 2 and 3 give 0 and 1, targets
        // 4 to 7 give 0 to 3.
        const int tap = c.target <= 3 ? c.target - 2 : c.target - 4;
        // Item 15 only marks the tap as synced; this is what makes the call keep the playing time
        // instead of reading the knob position 0.0 passed below.
        setTapSync(p.Delay, tap, 15);
        setTapTime(p.Delay, tap, c.playing);
        ASSERT_TRUE(applySyncChoice(p, TGlobalConfig{}, c.target, 0, 0.0F).has_value());
        EXPECT_EQ(tapSync(p.Delay, tap), 0);
        EXPECT_EQ(tapTime(p.Delay, tap), c.kept) << "target " << c.target << " playing " << c.playing;
    }
}

TEST(TempoLogic, SyncChoiceOutsideTheListWritesNothing)
{
    TPresetConfig p{};
    p.Modu.Bypass = 1;
    p.Delay.Bypass = 1;
    const TPresetConfig before = p;
    // Each pair is just outside one limit: targets run from 0 to 7 and items from 0 to 21. The
    // call must refuse before it touches Bypass, which is why both blocks start bypassed.
    for (const auto& [target, k] : {std::pair{-1, 3}, std::pair{8, 3}, std::pair{0, 22}, std::pair{2, -1}}) {
        EXPECT_FALSE(applySyncChoice(p, TGlobalConfig{}, target, k, 1).has_value());
        EXPECT_TRUE(p == before) << "target " << target << ", item " << k;
    }
}

// ---- tap tempo on an injected clock -------------------------------------------

struct TapCase {
    // taps and tile run in parallel, so both lists need the same length.
    const char* what;
    std::vector<std::uint32_t> taps;  // tick of each tap
    std::vector<int> tile;            // tempo set by each tap, 0 = none
};

TEST(TapTempo, TileTaps)
{
    // The tempo is 60000 / interval, truncated, for intervals of 100 to 60000 ms, both ends
    // included. The first tap is measured from tick 0, so one at 5000 already gives 12 bpm. The
    // difference is taken in unsigned 32 bits, so it stays right over the wrap: from 0xFFFFFF00 to
    // 244 is 500 ms.
    for (const TapCase& c : {
             TapCase{"one tap long after start", {100000}, {0}},
             TapCase{"one tap soon after start", {5000}, {12}},
             TapCase{"two taps 500 ms apart", {100000, 100500}, {0, 120}},
             TapCase{"99 ms apart", {100000, 100099}, {0, 0}},
             TapCase{"100 ms apart", {100000, 100100}, {0, 600}},
             TapCase{"60 s apart", {100000, 160000}, {0, 1}},
             TapCase{"taps far apart", {100000, 160001}, {0, 0}},
             TapCase{"the same tick", {100000, 100000}, {0, 0}},
             TapCase{"an ignored tap restarts the interval", {100000, 100050, 100550}, {0, 0, 120}},
             TapCase{"across the wrap of the tick count", {0xFFFFFF00U, 244U}, {0, 120}},
             TapCase{"a steady run", {200000, 200700, 201400, 202100}, {0, 85, 85, 85}},
         }) {
        // The clock reads the tick through i, so i has to live outside the loop and be set before
        // each tap.
        std::size_t i = 0;
        TapTempo tap([&] { return c.taps[i]; });
        for (i = 0; i < c.taps.size(); ++i) {
            const auto bpm = tap.tileTap();
            // A tap that sets no tempo returns an empty optional, which value_or() maps to the
            // table's 0.
            EXPECT_EQ(bpm.value_or(0), c.tile[i]) << c.what << ", tap " << i;
            EXPECT_EQ(tap.lastTick(), c.taps[i]) << "every tap restarts the interval";
        }
    }
}

TEST(TapTempo, BoxTapsKeepTheFractionAndIgnoreTemposTheBoxCannotHold)
{
    struct Case {
        std::uint32_t interval;
        double bpm;  // 0 = ignored
    };
    // Here the tempo itself sets the limits rather than the interval: 61 ms gives 983.6 and is
    // taken, 60 ms would give 1000 and is ignored. At the slow end 60000 ms gives exactly 1, and
    // 60001 ms falls just below it. An interval of 0 must be caught before the division.
    for (const Case& c : {Case{700, 60000.0 / 700}, Case{61, 60000.0 / 61}, Case{60, 0}, Case{1, 0}, Case{0, 0},
                          Case{60000, 1}, Case{60001, 0}, Case{2069, 60000.0 / 2069}}) {
        std::uint32_t now = 500000;
        TapTempo tap([&] { return now; });
        // This tap only starts the interval; its own result is not looked at.
        tap.boxTap();
        now += c.interval;
        const auto bpm = tap.boxTap();
        // Comparing doubles for equality works because both sides come from the same single
        // division; a result rounded on the way would fail.
        EXPECT_EQ(bpm.value_or(0), c.bpm) << c.interval << " ms";
    }
}

// ---- the controls in the view ----------------------------------------------------

void prepareTempo(TPresetConfig& p)
{
    // The synced values already fit 100 bpm: 167 is the rate of item 14 and 899 the time of item
    // 15. A change seen in a test therefore comes from the tempo change and not from correcting
    // stale data. The tremolo and DELAY R are manual, and Sync3 is set although the stereo delay
    // does not use it.
    p.General.UseGlobalBPM = 0;
    p.General.BPM = 100;
    auto& m = p.Modu;
    m.Index = 1, m.Bypass = 0, m.ChSync = 14, m.ChRate = 167, m.TrSync = 0, m.TrRate = 250;
    auto& d = p.Delay;
    d.Index = 1, d.Bypass = 1;
    d.SyncL = 15, d.DelayL = 899, d.SyncR = 0, d.DelayR = 400, d.Sync3 = 14, d.Delay3 = 600, d.Sync4 = 0;
    d.Delay4 = 1500;
}

// Puts TempoControls beside the effect view without a main window. A plain widget stands in for
// the top bar and a stacked widget for the overlay, the host's callbacks count how often the
// overlay is shown or hidden, and the clock is the member now, which moves only when a test moves
// it.
class TempoTest : public EffectPageTest {
protected:
    void SetUp() override
    {
        // The global tempo differs from the preset's 100, so a test can tell which of the two was
        // used.
        editImages([](LinkImages& im) { im.Settings.BPM = 140; });
        startView(prepareTempo);
        // Makes the two settings copies equal, so the global tempo does not start out as an unsent
        // change.
        editImages([](LinkImages& im) { im.SettingsSent = im.Settings; });
        TempoHost host;
        host.topBarTools = new QHBoxLayout(&topBar);
        host.addOverlayPage = [this](QWidget* page) { overlay.addWidget(page); };
        host.showOverlay = [this](QWidget* page) {
            overlay.setCurrentWidget(page);
            ++overlayShown;
        };
        host.hideOverlay = [this] { ++overlayHidden; };
        tempo = std::make_unique<TempoControls>(state, *view, std::move(host), [this] { return now; });
        // The controls were created after the view was filled, so another refresh is needed before
        // they show the preset's tempo.
        view->RefreshPage(pageNone);
        // 7 is a value that no handler stores, so finding it later shows that nothing wrote the
        // flag. It is set last because the steps above may write it.
        state.BlockFrameFlag.store(7);
    }
    void TearDown() override
    {
        // The controls were built with a reference to the view, so they have to go first.
        tempo.reset();
        view.reset();
    }

    TempoBox* box() { return tempo->tempoBox(); }
    QCheckBox* lock() { return topBar.findChild<QCheckBox*>("cbLockTempo"); }
    QListWidget* list() { return overlay.findChild<QListWidget*>("ListBox1"); }
    QWidget* tapTile() { return topBar.findChild<QWidget*>("Layout482"); }
    // Sends the press without a release: the tap tile acts on the press, so the interval does not
    // depend on how long the button is held.
    void press(QWidget* w)
    {
        const QPointF at = QRectF(w->rect()).center();
        QMouseEvent event(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    TGlobalConfig settings() const
    {
        // The lambda returns by value, so a test gets a copy that later changes to the state do
        // not alter.
        return state.withImages([](const LinkImages& im) { return im.Settings; });
    }
    QString label(const char* name) { return find<QLabel>(name)->text(); }

    QWidget topBar;
    QStackedWidget overlay;
    int overlayShown = 0;
    int overlayHidden = 0;
    // Far more than 60000 ms after tick 0, so the first tap of a test is too late to set a tempo.
    std::uint32_t now = 1000000;
    std::unique_ptr<TempoControls> tempo;
};

TEST_F(TempoTest, RefreshShowsTheTempoInForce)
{
    EXPECT_EQ(box()->objectName(), "nbTempo");
    EXPECT_EQ(box()->value(), 100);
    EXPECT_EQ(box()->text(), "100");
    EXPECT_FALSE(lock()->isChecked());
    EXPECT_NE(tapTile(), nullptr);
    // The sync page has to arrive through the host's callback; if it were never added, the search
    // in the overlay would find nothing.
    EXPECT_EQ(overlay.findChild<QWidget*>("tabSync"), tempo->syncPage());
}

TEST_F(TempoTest, TypedTempoWritesThePresetTempoAndFollowsTheSyncs)
{
    const TPresetConfig before = preset();
    // The change goes through the spin box's signal as a typed number would; the handler writes
    // the tempo and recomputes the synced values in the same step.
    box()->setValue(120);
    // Preset tempo 120; chorus 1:4 -> 2.00 Hz; DELAY L 1:4 dot -> 749 ms (the
    // stored 2/3 lies a little above it); the manual tremolo rate and DELAY R
    // stay, and so does tap 3 (stereo mode).
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{6, 120}, {7, 0}, {388, 200}, {389, 0}, {456, 749 & 0xFF}, {457, 749 >> 8}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);
    EXPECT_EQ(settings().BPM, 140);
    EXPECT_EQ(view->modifiedMarkColour(), QColor::fromRgba(0xFF00BFFF));
}

TEST_F(TempoTest, LockUsesTheGlobalTempoAndKeepsThePresetOne)
{
    const TPresetConfig before = preset();
    // Byte 5 is UseGlobalBPM. The preset's own tempo in bytes 6 and 7 must stay, so that unlocking
    // can bring it back.
    lock()->setChecked(true);
    EXPECT_EQ(box()->value(), 140) << "the box shows the other tempo";
    // 140 bpm: chorus 1:4 -> 233; DELAY L 1:4 dot -> Trunc(60000 / (140 x 0.6666667)) = 642.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{5, 1}, {388, 233}, {389, 0}, {456, 642 & 0xFF}, {457, 642 >> 8}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 7) << "the lock writes no flag";

    // A new starting point is taken here, so the next comparison covers only the tempo change and
    // not the lock. While locked, a typed tempo goes to the settings: the preset changes only in
    // its synced values, with the rate at 90 / 60 = 1.50 Hz.
    const TPresetConfig locked = preset();
    box()->setValue(90);
    EXPECT_EQ(settings().BPM, 90);
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 100);
    EXPECT_EQ(preset().Modu.ChRate, 150);
    EXPECT_TRUE(onlyBytesChanged(locked, preset(), {{388, 150}, {456, 999 & 0xFF}, {457, 999 >> 8}}));

    lock()->setChecked(false);
    EXPECT_EQ(box()->value(), 100);
    EXPECT_EQ(preset().General.UseGlobalBPM, 0);
}

TEST_F(TempoTest, TempoChangeRefillsTheShownDelayPage)
{
    // The delay page has to be the shown one, because the test is about labels that are already on
    // screen when the tempo changes.
    click(find<QRadioButton>("RadioButton14"));
    ASSERT_EQ(fxPage(), "tabDelay");
    EXPECT_EQ(label("Label130"), "899");
    box()->setValue(120);
    EXPECT_EQ(label("Label130"), "749");
    // DELAY R is manual, so the refill must show its old time.
    EXPECT_EQ(label("Label131"), "400");
}

TEST_F(TempoTest, TempoChangeKeepsManualValuesOfAPresetWhosePagesWereNotFilled)
{
    // The delay and modulation pages were filled for one preset; then another
    // preset is selected and only the general page is filled. Their knobs
    // still show the first preset's manual values, which must not move into
    // the second one.
    click(find<QRadioButton>("RadioButton14"));
    click(find<QRadioButton>("RadioButton13"));
    // Fills the general page only, so the knobs of the two pages opened before keep their old
    // positions.
    view->RefreshPage(0);
    // Changes the state behind the widgets' back, as selecting another preset does. The knobs now
    // show 400 ms and 2.50 Hz while the preset holds 1000 and 777.
    editImages([](LinkImages& im) {
        im.Preset.Delay.DelayR = 1000;  // manual, in the table
        im.Preset.Modu.TrRate = 777;    // manual
    });
    const TPresetConfig before = preset();
    box()->setValue(120);
    // Neither DelayR nor TrRate is in the list. A handler that read the manual values from the
    // knobs instead of the preset would fail here.
    EXPECT_TRUE(onlyBytesChanged(before, preset(),
                                 {{6, 120}, {388, 200}, {389, 0}, {456, 749 & 0xFF}, {457, 749 >> 8}}));
}

TEST_F(TempoTest, TapTileSetsTheTempoFromTheInterval)
{
    press(tapTile());  // long after start: ignored
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 100);
    // 500 ms after an ignored tap is enough: that tap still started the interval, and 60000 / 500
    // is 120.
    now += 500;
    press(tapTile());
    EXPECT_EQ(box()->value(), 120);
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 120);
    EXPECT_EQ(preset().Modu.ChRate, 200);
    now += 99;
    press(tapTile());
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 120) << "too quick: ignored";
    // This interval runs from the tap that was too quick, because ignored taps count as a start as
    // well. At 60001 ms it is one past the longest accepted.
    now += 60001;
    press(tapTile());
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 120) << "too slow: ignored";
}

TEST_F(TempoTest, BoxTapKeepsTheFractionForTheHandlerToTruncate)
{
    tempo->nbTempoTap();
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 100) << "the first tap after start is ignored";
    // 60000 / 700 is 85.71. The fraction reaches the value-changed handler, which cuts it to 85
    // and puts that back into the box.
    now += 700;
    tempo->nbTempoTap();
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 85);
    EXPECT_EQ(box()->text(), "85");
    now += 2069;
    tempo->nbTempoTap();
    // The interval is chosen so that rounding anywhere on the way would give 29 instead of 28.
    EXPECT_EQ(static_cast<int>(preset().General.BPM), 28) << "60000 / 2069 = 28.9995";
}

TEST_F(TempoTest, SyncOverlayOpensOnTheTargetsChoiceAndWritesNothing)
{
    click(find<QRadioButton>("RadioButton14"));
    const TPresetConfig before = preset();
    // The tile of DELAY L. The page's Tag property takes the same target numbers as
    // applySyncChoice(), here 2, and the list opens on the stored SyncL.
    click(find("Layout110"));
    EXPECT_EQ(overlayShown, 1);
    EXPECT_EQ(overlay.currentWidget(), tempo->syncPage());
    EXPECT_EQ(tempo->syncPage()->property("Tag").toInt(), 2);
    EXPECT_EQ(list()->currentRow(), 15);
    click(find("Layout99"));
    // Opening the page for another target has to move the row from 15 to 0. That looks like
    // picking MANUAL, so the fill must be guarded, or the choice would be written to DELAY R.
    EXPECT_EQ(tempo->syncPage()->property("Tag").toInt(), 3);
    EXPECT_EQ(list()->currentRow(), 0);
    click(find<QRadioButton>("RadioButton13"));
    click(find("Layout61"));
    EXPECT_EQ(tempo->syncPage()->property("Tag").toInt(), 1);
    EXPECT_TRUE(preset() == before);
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
    click(overlay.findChild<QPushButton*>("Layout592"));
    EXPECT_EQ(overlayHidden, 1);
}

TEST_F(TempoTest, PickingADivisionForABypassedDelaySwitchesItOn)
{
    click(find<QRadioButton>("RadioButton14"));
    click(find("Layout99"));
    const TPresetConfig before = preset();
    // Moving the current row is how a pick arrives from the keyboard; it needs no click.
    list()->setCurrentRow(14);  // "1:4 " at 100 bpm
    // Index is already 1 and so is not listed. The division, both time bytes and the cleared
    // Bypass are all that changes.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{452, 14}, {458, 600 & 0xFF}, {459, 600 >> 8}, {449, 0}}));
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);
    EXPECT_EQ(label("Label49"), "1:4 ");
    EXPECT_EQ(label("Label131"), "600");
    EXPECT_FLOAT_EQ(knob("Knob16")->Kvalue(), 0);

    // MANUAL keeps the synced time (the knob of a synced channel is parked at 0).
    list()->setCurrentRow(0);
    // Without the rule for synced channels the parked knob's position 0 would be stored as 2 ms.
    // 600 is in the table, so it is kept exactly.
    EXPECT_EQ(presetByte(452), 0);
    EXPECT_EQ(static_cast<int>(preset().Delay.DelayR), 600);
    // The earlier pick switched the block on, so this one reports 0.
    EXPECT_EQ(state.BlockFrameFlag.load(), 0);
    EXPECT_EQ(label("Label49"), "MANUAL");
    EXPECT_EQ(label("Label131"), "600");
    EXPECT_FLOAT_EQ(knob("Knob16")->Kvalue(), static_cast<float>(DelayTimeToIndex(600))) << "the knob shows the kept time";
}

// A click on the highlighted division changes no row; it is still a choice.
// A click on another one applies it once: applying it again on the release
// would overwrite the switch-on flag with 0.
TEST_F(TempoTest, ClickedDivisionsApplyOnceAlsoTheHighlightedOne)
{
    // A mouse click needs real geometry, so the overlay gets a size and is shown. At a height of
    // 150 the rows do not all fit, hence the scrolling before each click.
    overlay.resize(1280, 150);
    overlay.show();
    click(find("Layout110"));  // DELAY L: "1:4 dot " at 100 bpm, delay bypassed
    ASSERT_EQ(list()->currentRow(), 15);
    const auto clickRow = [this](int row) {
        list()->scrollToItem(list()->item(row));
        // visualItemRect() is given in viewport coordinates, so the click has to go to the
        // viewport and not to the list itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
    };
    const TPresetConfig before = preset();
    clickRow(15);
    // Item 15 at 100 bpm gives the stored 899 again, so the cleared Bypass is the one visible
    // effect of the click.
    EXPECT_TRUE(onlyBytesChanged(before, preset(), {{449, 0}})) << "the block is switched on";
    EXPECT_EQ(state.BlockFrameFlag.load(), 1);

    // Bypassing the block again makes a double application visible: the first would store flag 1
    // and the second, finding the block on, 0.
    editImages([](LinkImages& im) { im.Preset.Delay.Bypass = 1; });
    clickRow(11);  // "1:8 "
    EXPECT_EQ(presetByte(453), 11);
    EXPECT_EQ(static_cast<int>(preset().Delay.DelayL), 300);
    EXPECT_EQ(presetByte(449), 0);
    EXPECT_EQ(state.BlockFrameFlag.load(), 1) << "applied on the press only";
}

TEST_F(TempoTest, PickingForTheChorusAndTheTaps)
{
    click(find<QRadioButton>("RadioButton13"));
    click(find("Layout60"));
    list()->setCurrentRow(11);  // "1:8 " at 100 bpm
    EXPECT_EQ(preset().Modu.ChSync, 11);
    EXPECT_EQ(preset().Modu.ChRate, 333);
    EXPECT_EQ(label("Label52"), "1:8 ");
    // The stored 333 is in hundredths of a hertz and the knob shows hertz, hence 3.33.
    EXPECT_FLOAT_EQ(knob("Knob6")->Kvalue(), 3.33F);

    // The button opens the page that fits Index, so the change to four taps has to come before the
    // click.
    editImages([](LinkImages& im) { im.Preset.Delay.Index = 2; });
    click(find<QRadioButton>("RadioButton14"));
    ASSERT_EQ(fxPage(), "tabDelayQuad");
    click(find("Layout181"));
    list()->setCurrentRow(21);
    EXPECT_EQ(preset().Delay.Sync4, 21);
    // Item 21 at 100 bpm would last 3600 ms, so the cap applies.
    EXPECT_EQ(static_cast<int>(preset().Delay.Delay4), 2600) << "the four taps' cap";
    EXPECT_EQ(label("Label121"), "1   dot");
    EXPECT_EQ(label("Label125"), "2600");
}

TEST_F(TempoTest, RefreshFromOutOfRangeTemposWritesNothing)
{
    int tempoChanges = 0;
    // Counts changes of the box made with the guard down. A refresh has to clamp a tempo the box
    // cannot show, and that must not reach the handler as a typed value.
    QObject::connect(box(), &QDoubleSpinBox::valueChanged, [&] { tempoChanges += state.UIUpdating.load() ? 0 : 1; });
    // The tuples hold UseGlobalBPM, the preset's tempo and the global tempo. The one in force is 0
    // or too large each time, and 9 checks that any non-zero lock value shows as locked.
    for (const auto& [useGlobal, presetBpm, globalBpm] :
         {std::tuple{0, 0, 140}, std::tuple{0, 5000, 140}, std::tuple{9, 100, 0}, std::tuple{1, 100, 65535}}) {
        editImages([&](LinkImages& im) {
            im.Preset.General.UseGlobalBPM = static_cast<Byte>(useGlobal);
            im.Preset.General.BPM = static_cast<std::uint16_t>(presetBpm);
            im.Settings.BPM = static_cast<std::uint16_t>(globalBpm);
        });
        const TPresetConfig before = preset();
        const TGlobalConfig s = settings();
        view->RefreshPage(pageNone);
        view->RefreshPage(5);
        EXPECT_TRUE(preset() == before);
        EXPECT_TRUE(settings() == s);
        EXPECT_FALSE(state.UIUpdating.load());
        EXPECT_EQ(lock()->isChecked(), useGlobal != 0);
    }
    EXPECT_EQ(tempoChanges, 0);
    // A recomputation at tempo 0 holds the synced times at the cap rather than dividing by zero.
    editImages([](LinkImages& im) {
        // The lock is cleared first because the last tuple left it set, and setChecked() sends no
        // signal when the state stays the same. Locking then brings the global tempo 0 into force.
        im.Preset.General.UseGlobalBPM = 0;
        im.Settings.BPM = 0;
    });
    view->RefreshPage(pageNone);
    ASSERT_FALSE(lock()->isChecked());
    lock()->setChecked(true);
    EXPECT_EQ(static_cast<int>(preset().Delay.DelayL), 1300);
    EXPECT_EQ(preset().Modu.ChRate, 0);
}

TEST_F(TempoTest, HandlersIgnoreChangesWhileControlsAreFilled)
{
    const TPresetConfig before = preset();
    const TGlobalConfig s = settings();
    // The overlay is opened before the guard is raised, so that the list is filled and has a
    // target; otherwise the row change below would prove nothing.
    click(find<QRadioButton>("RadioButton14"));
    click(find("Layout110"));
    state.UIUpdating.store(true);
    box()->setValue(133);
    lock()->setChecked(true);
    list()->setCurrentRow(3);
    state.UIUpdating.store(false);
    // Equal images are not enough: the flag below must still be 7, as a handler could store it
    // without changing a byte.
    EXPECT_TRUE(preset() == before);
    EXPECT_TRUE(settings() == s);
    EXPECT_EQ(state.BlockFrameFlag.load(), 7);
}

// ---- in the window ----------------------------------------------------------------

TEST(TempoInWindow, TopBarHoldsTheTempoAndTheSyncTilesOpenTheOverlay)
{
    auto state = std::make_shared<link::LinkState>();
    state->withImages([](LinkImages& im) {
        im.Preset.General.UseGlobalBPM = 1;
        im.Settings.BPM = 132;
        im.Preset.Delay.Index = 1;
        im.Preset.Delay.SyncR = 11;
        // The bank entry and the sent settings are made equal to the current ones, so the window
        // does not start with pending differences.
        im.PresetBank[0] = im.Preset;
        im.SettingsSent = im.Settings;
    });
    testing::FakeServices fakes;
    MainForm form(state, testing::fastTiming(), idleStartupHooks(), fakes.services());
    auto* view = new EditorView(*state);
    embedEditorView(form, view);
    // The guard stays up until the view is embedded; from here on the controls react to the user
    // again.
    state->UIUpdating.store(false);
    view->RefreshPage(pageDelay);

    auto* root = form.designRoot();
    auto* box = root->findChild<TempoBox*>("nbTempo");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 132);
    ASSERT_NE(root->findChild<QCheckBox*>("cbLockTempo"), nullptr);
    EXPECT_TRUE(root->findChild<QCheckBox*>("cbLockTempo")->isChecked());
    EXPECT_TRUE(form.desktop()->isAncestorOf(box)) << "in the editor's top bar";

    auto* tile = root->findChild<QWidget*>("Layout99");
    ASSERT_NE(tile, nullptr);
    // The tile gets a press and then a release. On a release the set of held buttons no longer
    // includes the one let go, so it is NoButton there.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at = QRectF(tile->rect()).center();
        QMouseEvent event(type, at, tile->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tile, &event);
    }
    ASSERT_NE(form.tabsUP()->currentWidget(), nullptr);
    EXPECT_EQ(form.tabsUP()->currentWidget()->objectName(), "tabSync");
    // The overlay need not be up as soon as the click returns, so the test lets events run until
    // it is; the same goes for closing it.
    EXPECT_TRUE(testing::pumpUntil([&] { return form.overlayShown(); }));
    auto* list = form.tabsUP()->currentWidget()->findChild<QListWidget*>("ListBox1");
    ASSERT_NE(list, nullptr);
    // Row 11 is the stored SyncR, so the tile opened the page for DELAY R and not for another
    // target.
    EXPECT_EQ(list->currentRow(), 11);
    // MANUAL and 21 divisions.
    EXPECT_EQ(list->count(), 22);
    form.tabsUP()->currentWidget()->findChild<QPushButton*>("Layout592")->click();
    EXPECT_TRUE(testing::pumpUntil([&] { return !form.overlayShown(); }));
}

// ---- end to end ----------------------------------------------------------------

class TempoToUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Short pauses keep the test quick, while the reply limits stay at half a second so that a
        // slow machine does not cause false timeouts.
        timing.afterPass = link::Millis{2};
        timing.usbSearch = link::Millis{5};
        timing.replyShort = link::Millis{500};
        timing.replyPCMap = link::Millis{500};
        // Every bank slot gets the same tempo data, so it does not matter which one is current.
        // The live copy is taken afterwards, or it would still hold the old values.
        unit.withData([](sim::UnitData& d) {
            for (auto& p : d.bank) {
                p.General.UseGlobalBPM = 0;
                p.General.BPM = 100;
                p.Modu.Index = 1, p.Modu.Bypass = 0, p.Modu.ChSync = 14, p.Modu.ChRate = 167;
                // 600 ms is item 14 at 100 bpm, so the unit starts out consistent and connecting
                // gives no reason to recompute.
                p.Delay.Index = 1, p.Delay.Bypass = 0, p.Delay.SyncL = 14, p.Delay.DelayL = 600;
                p.Delay.SyncR = 0, p.Delay.DelayR = 300;
            }
            d.live = d.bank[d.current];
        });
        state.PoolReady.store(true);
        task = std::make_unique<link::UsbLinkTask>(state, unit, ui, jobs, timing);
        thread = std::thread([this] { task->run(); });
        view = std::make_unique<EditorView>(state);
        // No host callbacks and a clock that stands still will do, as this fixture neither taps
        // nor opens the overlay.
        tempo = std::make_unique<TempoControls>(state, *view, TempoHost{}, [] { return 0U; });
        state.UIUpdating.store(false);
        // The unit is plugged in only once the task runs and the view exists. The view is filled
        // after the Connected call, when the preset has been read.
        unit.plugIn();
        ASSERT_TRUE(ui.waitFor(sim::UiCall::Connected, 1, std::chrono::seconds(20)));
        view->showConnectedPreset();
        // Drops the traffic of connecting, so that the reports counted later belong to the test's
        // own change.
        unit.clearReports();
    }
    void TearDown() override
    {
        // The widgets go while the state still exists. The stop request has to come before join(),
        // or the task would keep running and join() would never return; the thread must be joined
        // here because destroying a joinable std::thread ends the program.
        tempo.reset();
        view.reset();
        state.requestStop();
        if (thread.joinable())
            thread.join();
        EXPECT_EQ(unit.devicesOpen(), 0);
    }

    link::Timing timing;
    link::LinkState state;
    sim::SimulatedUnit unit;
    sim::RecordingLinkUi ui;
    link::JobRunner jobs;
    std::unique_ptr<link::UsbLinkTask> task;
    std::thread thread;
    std::unique_ptr<EditorView> view;
    std::unique_ptr<TempoControls> tempo;
};

TEST_F(TempoToUnitTest, TempoChangeSendsTheTempoThenTheSyncedBlocksWithFlagZero)
{
    ASSERT_EQ(tempo->tempoBox()->value(), 100);
    // The count is taken before the change, because the task runs on its own thread and may send
    // as soon as the box is set.
    const std::size_t sent = unit.reportCount();
    tempo->tempoBox()->setValue(120);
    ASSERT_TRUE(unit.waitForReports(sent + 3, std::chrono::seconds(5)));
    const auto reports = unit.reports();
    // Checked with ASSERT because the lines below index the first three reports.
    ASSERT_GE(reports.size(), 3u);
    // General: code, a zero flag, then record bytes 1..7 (report byte 3 + i is record byte i + 1).
    EXPECT_EQ(reports[0][1], 0x35);
    EXPECT_EQ(reports[0][2], 0);
    // Record byte 6 is the low byte of the tempo and byte 7 the high one, the same offsets as in
    // the preset.
    EXPECT_EQ(reports[0][3 + 5], 120);
    EXPECT_EQ(reports[0][3 + 6], 0);
    // Modulation: the chorus rate (record bytes 4, 5) travels third and fourth.
    EXPECT_EQ(reports[1][1], 0x34);
    EXPECT_EQ(reports[1][2], 0);
    EXPECT_EQ(reports[1][3 + 3], 200);
    EXPECT_EQ(reports[1][3 + 4], 0);
    // Delay: DelayL (record bytes 8, 9) at frame offsets 30, 31.
    EXPECT_EQ(reports[2][1], 0x36);
    EXPECT_EQ(reports[2][2], 0);
    // 500 is split low byte first, into 244 and 1.
    EXPECT_EQ(reports[2][3 + 30], 500 & 0xFF);
    EXPECT_EQ(reports[2][3 + 31], 500 >> 8);

    // Whatever else the task sends, the unit ends with the new tempo and times.
    EXPECT_TRUE(sim::eventually(
        [&] { return state.withImages([](const LinkImages& im) { return im.Preset == im.PresetSent; }); },
        std::chrono::seconds(30)));
    // The state may agree with what was sent before the unit has taken it in, so the unit's own
    // live data is waited for separately.
    EXPECT_TRUE(sim::eventually(
        [&] {
            const auto live = unit.data().live;
            return static_cast<int>(live.General.BPM) == 120 && static_cast<int>(live.Modu.ChRate) == 200
                   && static_cast<int>(live.Delay.DelayL) == 500;
        },
        std::chrono::seconds(30)));
    // Checks the same values once more because a timeout above says only false, while these lines
    // name the value that is wrong. DelayR is manual and must still be 300.
    const auto live = unit.data().live;
    EXPECT_EQ(static_cast<int>(live.General.BPM), 120);
    EXPECT_EQ(static_cast<int>(live.Modu.ChRate), 200);
    EXPECT_EQ(static_cast<int>(live.Delay.DelayL), 500);
    EXPECT_EQ(static_cast<int>(live.Delay.DelayR), 300);
    // Goes over everything sent up to now, including later repeats of the two effect blocks, and
    // not just the first three reports.
    for (const auto& r : unit.reports()) {
        if (r[1] == 0x34 || r[1] == 0x36) {
            EXPECT_EQ(r[2], 0) << "a tempo change never claims to switch a block on";
        }
    }
}

}  // namespace
}  // namespace irr::editor
