/*
 * Builds the two delay pages and keeps them in step with the preset's Delay block in the shared
 * LinkState. An edit enters through a widget's signal or a tile callback, is written inside a
 * withImages callback together with BlockFrameFlag, and ends in a call to refreshPage_. The other
 * way, the Refresh functions copy the block once and set the widgets from the copy. They hold
 * UIUpdating true meanwhile, and the edit handlers return at once while it is set, so showing a
 * preset does not write it back. The Index byte selects the page: 1 is stereo, 2 the four taps.
 */
#include "editor/effects/delay/DelayPage.h"

#include "controls/TKnob.h"
#include "controls/TPanKnob.h"
#include "editor/effects/ClickTile.h"
#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/LfoButton.h"
#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/PageStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <span>

namespace irr::editor {

namespace {

constexpr int kPanelX = 40;
constexpr int kPanelWidth = 1040;
constexpr int kKnobSize = 98;
constexpr int kKnobPitch = 112;
constexpr int kLfoW = 60;
constexpr int kLfoH = 76;

// By value (row x 3 + position).
constexpr std::array<LfoNames, kDelayLfoCount> kLfoNames{{
    {"Layout125", "Path21", "Label83", "0"}, {"Layout127", "Path23", "Label85", "90"},
    {"Layout126", "Path22", "Label84", "180"}, {"Layout129", "Path24", "Label86", "0"},
    {"Layout131", "Path26", "Label88", "90"}, {"Layout130", "Path25", "Label87", "180"},
}};

// Sizes the knob before returning it, which addValueLabel relies on when it takes over the knob's
// rectangle. The caption and unit become children of the page, since they lie below the knob and
// outside its area.
controls::KnobWidget* placeKnob(controls::KnobWidget* k, QWidget* parent, const char* name, const QRect& g,
                                const char* caption, const char* unit)
{
    k->setObjectName(QString::fromLatin1(name));
    k->setGeometry(g);
    addKnobCaption(parent, g, QString::fromLatin1(caption), QString::fromLatin1(unit));
    return k;
}

// The lambda returns the block by value, so the caller goes on with a copy and does not touch the
// shared images after the callback has ended.
link::TDelay delayOf(link::LinkState& state)
{
    return state.withImages([](const link::LinkImages& im) { return im.Preset.Delay; });
}

// Writes an edit whose frame flag is 1, the flag first so that the frame carrying the bytes carries it.
void writeFlagged(link::LinkState& state, const std::function<void(link::TPresetConfig&)>& edit)
{
    // Flag and edit go into one withImages callback. The knob handlers do not come through here,
    // because their flag depends on whether the block was bypassed and is the result of the apply
    // function.
    state.withImages([&](link::LinkImages& im) {
        state.BlockFrameFlag.store(1, std::memory_order_release);
        edit(im.Preset);
    });
}

// setChecked emits toggled when the state changes, which runs the page's bypass handler at once.
// The guard makes that handler return; without it, a knob move that switches the block on would
// write Bypass a second time and call refreshPage_ once more. The guard ends as false and not as
// its earlier value, so this must not run in the middle of a refresh.
void tickUnderGuard(link::LinkState& state, QCheckBox* box, bool ticked)
{
    state.UIUpdating.store(true, std::memory_order_release);
    box->setChecked(ticked);
    state.UIUpdating.store(false, std::memory_order_release);
}

bool updating(const link::LinkState& state) { return state.UIUpdating.load(std::memory_order_acquire); }

}  // namespace


// ---- stereo page --------------------------------------------------------------

DelayStereoPage::DelayStereoPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabDelay"));
    setStyleSheet(effectPageStyle());
    onBox_ = makePageOnBox(this, "Layout639", "cbDelay1Bypass", 22);
    auto* title = new QLabel(QStringLiteral("STEREO DELAY"), this);
    title->setProperty("irrRole", "header");
    title->setGeometry(176, 28, 260, 36);
    auto* toQuad = new ClickTile("Layout640", QStringLiteral("4 TAPS"), [this] { switchToQuadClick(); }, this);
    toQuad->setToolTip(QStringLiteral("Toggle to 4 TAPs mode"));
    toQuad->move(kPanelX + kPanelWidth - toQuad->width(), 28);

    // Times, feedback, cuts and levels; MODE and TAILS at the right.
    constexpr int top = 84;
    makePanel(this, QRect(kPanelX, top, kPanelWidth, 236));
    auto slot = [](int panelTop, int x) { return QRect(x, panelTop + 62, kKnobSize, kKnobSize); };
    // The knob is centred in its 112-pixel cell with 7 pixels on either side: slot 0 starts at x
    // 71, slot 6 at 743. Slot 7 holds no knob but gives the popups their left edge, 855 + 40 =
    // 895.
    const auto slotX = [](int i) { return kPanelX + 24 + i * kKnobPitch + (kKnobPitch - kKnobSize) / 2; };
    // The knob's value is a position in kDelayTimesMs, 0 to 92, and not a time. Its own text is
    // therefore left out, and a label laid over it shows the milliseconds.
    delayL_ = placeKnob(new controls::TKnob(knobSetup(0, kStereoTimeTop, false), this), this, "Knob13",
                        slot(top, slotX(0)), "DELAY L", "mS");
    delayR_ = placeKnob(new controls::TKnob(knobSetup(0, kStereoTimeTop, false), this), this, "Knob16",
                        slot(top, slotX(1)), "DELAY R", "mS");
    timeLabelL_ = addValueLabel(delayL_, QString::fromLatin1("Label130"));
    timeLabelR_ = addValueLabel(delayR_, QString::fromLatin1("Label131"));
    // A SYNC tile changes nothing in the preset here; it emits its number, 2 for left and 3 for
    // right. The four-tap page emits 4 to 7, so the numbers stay distinct across both pages.
    auto* syncL = new ClickTile("Layout110", QStringLiteral("SYNC"), [this] { emit syncTileClicked(2); }, this, "Label76");
    auto* syncR = new ClickTile("Layout99", QStringLiteral("SYNC"), [this] { emit syncTileClicked(3); }, this, "Label49");
    syncL->move(slotX(0) + (kKnobSize - syncL->width()) / 2, top + 10);
    syncR->move(slotX(1) + (kKnobSize - syncR->width()) / 2, top + 10);
    syncL_ = syncL->valueLabel();
    syncR_ = syncR->valueLabel();
    feedback_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob26", slot(top, slotX(2)), "FEEDBACK", "");
    hiCut_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob14", slot(top, slotX(3)), "FB HI CUT", "");
    lowCut_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob15", slot(top, slotX(4)), "LOW CUT", "");
    dry_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob118", slot(top, slotX(5)), "DRY", "");
    wet_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob119", slot(top, slotX(6)), "WET", "");
    const int popupX = slotX(7) + 40;
    smallLabel(this, QStringLiteral("MODE"), QRect(popupX, top + 40, 160, 18));
    mode_ = makeCombo(this, "PopupBox4", kDelayModeNames, QRect(popupX, top + 60, 160, 30));
    smallLabel(this, QStringLiteral("TAILS"), QRect(popupX, top + 120, 160, 18));
    tails_ = makeCombo(this, "PopupBox5", kDelayTailsNames, QRect(popupX, top + 140, 160, 30));

    // Modulation (rate, depth, LFO) and ducking, each in a panel of its own.
    constexpr int low = 346;
    // Two knob cells of 112, three LFO buttons of 60 and a margin of 16 at both ends make 436. The
    // ducking panel then starts at x 488 and takes the 592 pixels left up to 1080.
    constexpr int modW = 16 + 2 * (kKnobSize + 14) + 3 * kLfoW + 16;
    constexpr int duckX0 = kPanelX + modW + 12;
    constexpr int duckW = kPanelX + kPanelWidth - duckX0;
    makePanel(this, QRect(kPanelX, low, modW, 236));
    makePanel(this, QRect(duckX0, low, duckW, 236));
    const auto modX = [](int i) { return kPanelX + 16 + i * (kKnobSize + 14); };
    smallLabel(this, QStringLiteral("MODULATION"), QRect(modX(0), low + 12, 200, 18));
    // With the whole steps of knobSetup this knob would have three positions, 0, 1 and 2. Steps of
    // 0.01 match the byte, which holds hundredths: a rate of 1.25 is stored as 125.
    controls::KnobSetup rateSetup = knobSetup(0, 2);
    rateSetup.kStep = 0.01F;
    rateSetup.valueType = controls::KnobValueType::Float;
    rateSetup.kDig = 2;
    rate_ = placeKnob(new controls::TKnob(rateSetup, this), this, "Knob89", slot(low, modX(0)), "RATE", "");
    depth_ = placeKnob(new controls::TKnob(knobSetup(0, 100, false), this), this, "Knob18", slot(low, modX(1)), "DEPTH", "");
    depthLabel_ = addValueLabel(depth_, QString::fromLatin1("Label72"));
    const int lfoLeft = modX(2);
    // The buttons fill two rows of three in the order of the LFO byte. Value 4 goes to column 1 of
    // row 1, at x 280 + 60 = 340 and y 346 + 50 + 76 = 472.
    for (int value = 0; value < kDelayLfoCount; ++value) {
        auto* b = new LfoButton(kLfoNames[static_cast<std::size_t>(value)], value >= 3, QSize(kLfoW, kLfoH),
                                [this, value] { lfoButtonClicked(value); }, this);
        b->move(lfoLeft + (value % 3) * kLfoW, low + 50 + (value / 3) * kLfoH);
        lfo_[static_cast<std::size_t>(value)] = b;
    }
    // The long ATTENUATION caption gets the room at the right; the other four share the rest.
    constexpr int lastCentre = duckX0 + duckW - 78;
    constexpr int firstCentre = duckX0 + 60;
    constexpr int duckPitch = (lastCentre - 150 - firstCentre) / 3;
    constexpr int duckKnob = 88;
    const auto duckSlot = [&](int i) {
        const int centre = i == 4 ? lastCentre : firstCentre + i * duckPitch;
        // These knobs are 10 pixels smaller than the modulation knobs and start 10 lower, so the
        // knob bottoms and captions of both panels line up.
        return QRect(centre - duckKnob / 2, low + 62 + (kKnobSize - duckKnob), duckKnob, duckKnob);
    };
    smallLabel(this, QStringLiteral("DUCKING"), QRect(duckX0 + 16, low + 12, 200, 18));
    ducking_ = placeKnob(new controls::TKnob(knobSetup(0, 100, false), this), this, "Knob19", duckSlot(0), "DUCKING", "");
    duckLabel_ = addValueLabel(ducking_, QString::fromLatin1("Label29"));
    attack_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob20", duckSlot(1), "ATTACK", "");
    swTime_ = placeKnob(new controls::TKnob(knobSetup(25, 250), this), this, "Knob21", duckSlot(2), "SW.TIME", "");
    release_ = placeKnob(new controls::TKnob(knobSetup(25, 250), this), this, "Knob22", duckSlot(3), "RELEASE", "");
    // The attenuation knob runs from 0 down to -50.
    duckAtt_ = placeKnob(new controls::TKnob(knobSetup(0, -50), this), this, "Knob40", duckSlot(4), "ATTENUATION", "dB");

    // The signals are connected last, after the popups have been filled, so building the page does
    // not run the edit handlers. These twelve knobs share one handler that writes their bytes
    // together; the two time knobs stay out because turning one also takes its channel out of
    // sync.
    for (controls::KnobWidget* k :
         {dry_, wet_, hiCut_, lowCut_, feedback_, rate_, depth_, ducking_, attack_, swTime_, release_, duckAtt_})
        connect(k, &controls::KnobWidget::changed, this, &DelayStereoPage::stereoKnobChange);
    connect(delayL_, &controls::KnobWidget::changed, this, &DelayStereoPage::leftTimeChange);
    connect(delayR_, &controls::KnobWidget::changed, this, &DelayStereoPage::rightTimeChange);
    connect(mode_, &QComboBox::currentIndexChanged, this, &DelayStereoPage::modeOrTailsChange);
    connect(tails_, &QComboBox::currentIndexChanged, this, &DelayStereoPage::modeOrTailsChange);
    connect(onBox_, &QCheckBox::toggled, this, &DelayStereoPage::stereoBypassChange);
}

void DelayStereoPage::stereoKnobChange()
{
    if (updating(state_))
        return;
    // The twelve values are read whichever knob moved, and they replace the stored bytes. The
    // knobs must therefore already show the current preset, or turning one would overwrite the
    // bytes of the others with stale values.
    const DelayStereoKnobs v{
        .feedback = feedback_->Kvalue(),
        .hiCut = hiCut_->Kvalue(),
        .lowCut = lowCut_->Kvalue(),
        .dry = dry_->Kvalue(),
        .wet = wet_->Kvalue(),
        .rate = rate_->Kvalue(),
        .depth = depth_->Kvalue(),
        .ducking = ducking_->Kvalue(),
        .attack = attack_->Kvalue(),
        .switchTime = swTime_->Kvalue(),
        .release = release_->Kvalue(),
        .attenuation = duckAtt_->Kvalue(),
    };
    // applyStereoKnobs runs first, as the argument of store, and hands back 1 if it found the
    // block bypassed. The copy is taken after the edit, so the labels below show the stored bytes
    // and not the knobs' raw values.
    const link::TDelay d = state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(applyStereoKnobs(im.Preset, v), std::memory_order_release);
        return im.Preset.Delay;
    });
    duckLabel_->setText(QString::fromStdString(offOrNumber(d.Ducking)));
    depthLabel_->setText(QString::fromStdString(offOrNumber(d.Depth)));
    tickUnderGuard(state_, onBox_, true);
    refreshPage_(255);
}

void DelayStereoPage::leftTimeChange() { timeEdited(0); }
void DelayStereoPage::rightTimeChange() { timeEdited(1); }

// Serves both channels, 0 for left and 1 for right. Turning the left knob to 92 stores 1300 ms in
// DelayL and clears SyncL, which is why the sync labels are set again along with the time.
void DelayStereoPage::timeEdited(int channel)
{
    if (updating(state_))
        return;
    const float value = timeKnob(channel)->Kvalue();
    const link::TDelay d = state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(applyTimeKnob(im.Preset, 1, channel, value), std::memory_order_release);
        return im.Preset.Delay;
    });
    tickUnderGuard(state_, onBox_, true);
    (channel == 0 ? timeLabelL_ : timeLabelR_)->setText(QString::number(tapTime(d, channel)));
    setSyncLabels(d);
    refreshPage_(255);
}

void DelayStereoPage::modeOrTailsChange()
{
    if (updating(state_))
        return;
    // Both popups are read because applyModeTails takes both bytes. A popup without a selected
    // item gives -1, which leaves its byte as it was.
    const int mode = mode_->currentIndex();
    const int tails = tails_->currentIndex();
    writeFlagged(state_, [&](link::TPresetConfig& p) { applyModeTails(p, mode, tails); });
    refreshPage_(6);
}

void DelayStereoPage::stereoBypassChange()
{
    if (updating(state_))
        return;
    // A ticked box means the block is on, the reverse of the Bypass byte: ticked stores 0,
    // unticked stores 1.
    const link::Byte bypass = onBox_->isChecked() ? 0 : 1;
    writeFlagged(state_, [&](link::TPresetConfig& p) { p.Delay.Bypass = bypass; });
    refreshPage_(6);
}

void DelayStereoPage::lfoButtonClicked(int value)
{
    if (updating(state_))
        return;
    writeFlagged(state_, [&](link::TPresetConfig& p) { applyDelayLfo(p, value); });
    refreshPage_(6);
}

void DelayStereoPage::switchToQuadClick()
{
    if (updating(state_))
        return;
    // Index alone changes here. Bypass keeps its value, so a bypassed delay is still bypassed
    // after the change of page.
    writeFlagged(state_, [](link::TPresetConfig& p) { p.Delay.Index = 2; });
    refreshPage_(6);
}

void DelayStereoPage::setSyncLabels(const link::TDelay& d)
{
    syncL_->setText(latin1Text(syncName(d.SyncL)));
    syncR_->setText(latin1Text(syncName(d.SyncR)));
}

void DelayStereoPage::RefreshDelayStereoPage()
{
    // Raised before the first widget is touched: setChecked and setCurrentIndex emit their change
    // signals at once, and the handlers would otherwise store values from a half-loaded page back
    // into the preset.
    state_.UIUpdating.store(true, std::memory_order_release);
    showInStack(this);
    const link::TDelay d = delayOf(state_);
    onBox_->setChecked(d.Bypass == 0);
    // With DelayL at 1300 and no sync the knob goes to 92. With a sync it goes to 0, while the
    // label still shows the stored milliseconds.
    delayL_->SetKvalue(static_cast<float>(timeKnobPosition(d, 0)));
    timeLabelL_->setText(QString::number(d.DelayL));
    delayR_->SetKvalue(static_cast<float>(timeKnobPosition(d, 1)));
    timeLabelR_->setText(QString::number(d.DelayR));
    feedback_->SetKvalue(static_cast<float>(d.FBack));
    hiCut_->SetKvalue(static_cast<float>(d.LP));
    lowCut_->SetKvalue(static_cast<float>(d.HP));
    dry_->SetKvalue(static_cast<float>(d.Dry));
    wet_->SetKvalue(static_cast<float>(d.Wet));
    rate_->SetKvalue(delayRateFromByte(d.Rate));
    depth_->SetKvalue(static_cast<float>(d.Depth));
    ducking_->SetKvalue(static_cast<float>(d.Ducking));
    attack_->SetKvalue(static_cast<float>(d.Attack));
    swTime_->SetKvalue(static_cast<float>(d.SwTime));
    release_->SetKvalue(static_cast<float>(d.Release));
    duckAtt_->SetKvalue(duckAttFromByte(d.DuckAtt));
    // An index of -1 shows no item. A byte outside the list is thus not replaced by the look of a
    // valid choice, and applyModeTails keeps it when the other popup changes.
    mode_->setCurrentIndex(delayModeItem(d.Mode).value_or(-1));
    tails_->setCurrentIndex(delayTailsItem(d.Tails).value_or(-1));
    duckLabel_->setText(QString::fromStdString(offOrNumber(d.Ducking)));
    depthLabel_->setText(QString::fromStdString(offOrNumber(d.Depth)));
    setSyncLabels(d);
    // An LFO byte that matches no button's position leaves the whole row of buttons unlit.
    for (std::size_t value = 0; value < lfo_.size(); ++value)
        lfo_[value]->setLit(value == d.LFO);
    state_.UIUpdating.store(false, std::memory_order_release);
}

// ---- four-tap page ------------------------------------------------------------

namespace {

// The heading and the object names of one tap's widgets. The numbers follow no rule from tap to
// tap (the level knobs are Knob27, Knob37, Knob31 and Knob38), so they are listed and not
// computed.
struct TapNames {
    const char* title;
    const char* time;
    const char* timeLabel;
    const char* level;
    const char* pan;
    const char* panLabel;
    const char* syncTile;
    const char* syncLabel;
};
constexpr std::array<TapNames, kDelayTapCount> kTapNames{{
    {"DELAY I", "Knob25", "Label104", "Knob27", "Knob35", "Label96", "Layout163", "Label107"},
    {"DELAY II", "Knob28", "Label129", "Knob37", "Knob36", "Label97", "Layout165", "Label110"},
    {"DELAY III", "Knob29", "Label115", "Knob31", "Knob33", "Label98", "Layout179", "Label118"},
    {"DELAY IV", "Knob32", "Label125", "Knob38", "Knob34", "Label99", "Layout181", "Label121"},
}};

}  // namespace

DelayQuadPage::DelayQuadPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabDelayQuad"));
    setStyleSheet(effectPageStyle());
    onBox_ = makePageOnBox(this, "Layout146", "cbDelay2Bypass", 22);
    auto* title = new QLabel(QStringLiteral("4 TAPS DELAY"), this);
    title->setProperty("irrRole", "header");
    title->setGeometry(176, 28, 260, 36);
    auto* toStereo = new ClickTile("Layout147", QStringLiteral("STEREO"), [this] { switchToStereoClick(); }, this);
    toStereo->setToolTip(QStringLiteral("Toggle to Stereo mode"));
    toStereo->move(kPanelX + kPanelWidth - toStereo->width(), 28);

    // One column per tap: SYNC, time, level, pan.
    constexpr int top = 84;
    constexpr int colW = 180;
    constexpr int colGap = 10;
    constexpr int small = 80;
    // The columns are 180 wide with a gap of 10 and start at x 40, 230, 420 and 610. The loop
    // index doubles as the tap number of tapTime, tapSync and the Level and Pan arrays, so widgets
    // stored at position t must belong to tap t.
    for (int t = 0; t < kDelayTapCount; ++t) {
        const auto& n = kTapNames[static_cast<std::size_t>(t)];
        const auto at = static_cast<std::size_t>(t);
        const int x = kPanelX + t * (colW + colGap);
        const int mid = x + colW / 2;
        makePanel(this, QRect(x, top, colW, 540));
        auto* caption = new QLabel(QString::fromLatin1(n.title), this);
        caption->setProperty("irrRole", "caption");
        caption->setAlignment(Qt::AlignHCenter);
        caption->setGeometry(x, top + 8, colW, 24);
        // The tile emits 4 to 7 for taps 0 to 3. The lambda captures t by value because the loop
        // variable is gone by the time of a click.
        auto* sync = new ClickTile(n.syncTile, QStringLiteral("SYNC"), [this, t] { emit syncTileClicked(4 + t); }, this,
                                   n.syncLabel);
        sync->move(mid - sync->width() / 2, top + 36);
        syncLabel_[at] = sync->valueLabel();
        time_[at] = placeKnob(new controls::TKnob(knobSetup(0, kQuadTimeTop, false), this), this, n.time,
                              QRect(mid - kKnobSize / 2, top + 92, kKnobSize, kKnobSize), "DELAY", "mS");
        timeLabel_[at] = addValueLabel(time_[at], QString::fromLatin1(n.timeLabel));
        level_[at] = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, n.level,
                               QRect(mid - small / 2, top + 258, small, small), "LEVEL", "");
        // The knob works from -100 to 100 and shows no number of its own. The label over it is
        // filled from the stored byte less 100, so a byte of 130 reads 30.
        pan_[at] = placeKnob(new controls::TPanKnob(knobSetup(-100, 100, false), this), this, n.pan,
                             QRect(mid - small / 2, top + 400, small, small), "PAN", "");
        panLabel_[at] = addValueLabel(pan_[at], QString::fromLatin1(n.panLabel));
    }

    // Feedback, cut and levels of all taps, and TAILS.
    const int x = kPanelX + kDelayTapCount * (colW + colGap);
    const int w = kPanelX + kPanelWidth - x;
    makePanel(this, QRect(x, top, w, 540));
    const int left = x + w / 4 - small / 2;
    const int right = x + 3 * w / 4 - small / 2;
    feedback_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob17", QRect(left, top + 24, small, small),
                          "FEEDBACK", "");
    hiCut_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob30", QRect(right, top + 24, small, small),
                       "FB HI CUT", "");
    dry_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob23", QRect(left, top + 180, small, small),
                     "DRY - WET", "DRY");
    wet_ = placeKnob(new controls::TKnob(knobSetup(0, 100), this), this, "Knob24", QRect(right, top + 180, small, small),
                     "DRY - WET", "WET");
    smallLabel(this, QStringLiteral("TAILS"), QRect(x + w / 2 - 60, top + 340, 120, 18));
    tails_ = makeCombo(this, "PopupBox1", kDelayTailsNames, QRect(x + w / 2 - 60, top + 360, 120, 30));

    connect(dry_, &controls::KnobWidget::changed, this, &DelayQuadPage::quadKnobChange);
    connect(wet_, &controls::KnobWidget::changed, this, &DelayQuadPage::quadKnobChange);
    connect(feedback_, &controls::KnobWidget::changed, this, &DelayQuadPage::quadKnobChange);
    connect(hiCut_, &controls::KnobWidget::changed, this, &DelayQuadPage::quadKnobChange);
    for (std::size_t t = 0; t < kDelayTapCount; ++t) {
        connect(level_[t], &controls::KnobWidget::changed, this, &DelayQuadPage::quadKnobChange);
        connect(pan_[t], &controls::KnobWidget::changed, this, &DelayQuadPage::quadKnobChange);
    }
    connect(time_[0], &controls::KnobWidget::changed, this, &DelayQuadPage::tap1TimeChange);
    connect(time_[1], &controls::KnobWidget::changed, this, &DelayQuadPage::tap2TimeChange);
    connect(time_[2], &controls::KnobWidget::changed, this, &DelayQuadPage::tap3TimeChange);
    connect(time_[3], &controls::KnobWidget::changed, this, &DelayQuadPage::tap4TimeChange);
    connect(tails_, &QComboBox::currentIndexChanged, this, &DelayQuadPage::quadTailsChange);
    connect(onBox_, &QCheckBox::toggled, this, &DelayQuadPage::quadBypassChange);
}

// Gives null for a tap outside 0..3, so a caller with an unchecked number has to test the result.
controls::KnobWidget* DelayQuadPage::timeKnob(int tap) const
{
    return tap >= 0 && tap < kDelayTapCount ? time_[static_cast<std::size_t>(tap)] : nullptr;
}

void DelayQuadPage::quadKnobChange()
{
    if (updating(state_))
        return;
    // Level and pan start as zeros until the loop below fills them. As on the stereo page, the
    // knobs rewrite their bytes as a group, so they must show the current preset before one is
    // turned.
    DelayQuadKnobs v{.feedback = feedback_->Kvalue(), .hiCut = hiCut_->Kvalue(), .dry = dry_->Kvalue(), .wet = wet_->Kvalue()};
    for (std::size_t t = 0; t < kDelayTapCount; ++t) {
        v.level[t] = level_[t]->Kvalue();
        v.pan[t] = pan_[t]->Kvalue();
    }
    const link::TDelay d = state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(applyQuadKnobs(im.Preset, v), std::memory_order_release);
        return im.Preset.Delay;
    });
    for (std::size_t t = 0; t < kDelayTapCount; ++t)
        panLabel_[t]->setText(QString::number(tapPanFromByte(d.Pan[t])));
    tickUnderGuard(state_, onBox_, true);
    refreshPage_(255);
}

void DelayQuadPage::tap1TimeChange() { timeEdited(0); }
void DelayQuadPage::tap2TimeChange() { timeEdited(1); }
void DelayQuadPage::tap3TimeChange() { timeEdited(2); }
void DelayQuadPage::tap4TimeChange() { timeEdited(3); }

void DelayQuadPage::timeEdited(int tap)
{
    if (updating(state_))
        return;
    // The tap indexes the array without a check; the four slots above pass 0 to 3.
    const float value = time_[static_cast<std::size_t>(tap)]->Kvalue();
    const link::TDelay d = state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(applyTimeKnob(im.Preset, 2, tap, value), std::memory_order_release);
        return im.Preset.Delay;
    });
    tickUnderGuard(state_, onBox_, true);
    timeLabel_[static_cast<std::size_t>(tap)]->setText(QString::number(tapTime(d, tap)));
    setSyncLabels(d);
    refreshPage_(255);
}

void DelayQuadPage::quadTailsChange()
{
    if (updating(state_))
        return;
    const int tails = tails_->currentIndex();
    writeFlagged(state_, [&](link::TPresetConfig& p) { applyQuadTails(p, tails); });
    refreshPage_(6);
}

void DelayQuadPage::quadBypassChange()
{
    if (updating(state_))
        return;
    const link::Byte bypass = onBox_->isChecked() ? 0 : 1;
    writeFlagged(state_, [&](link::TPresetConfig& p) { p.Delay.Bypass = bypass; });
    refreshPage_(6);
}

void DelayQuadPage::switchToStereoClick()
{
    if (updating(state_))
        return;
    // The times and syncs of the first two taps turn up as left and right on the stereo page,
    // since both pages use the same fields.
    writeFlagged(state_, [](link::TPresetConfig& p) { p.Delay.Index = 1; });
    refreshPage_(6);
}

void DelayQuadPage::setSyncLabels(const link::TDelay& d)
{
    for (int t = 0; t < kDelayTapCount; ++t)
        syncLabel_[static_cast<std::size_t>(t)]->setText(latin1Text(syncName(tapSync(d, t))));
}

void DelayQuadPage::RefreshDelayQuadPage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    showInStack(this);
    const link::TDelay d = delayOf(state_);
    onBox_->setChecked(d.Bypass == 0);
    feedback_->SetKvalue(static_cast<float>(d.FBack));
    hiCut_->SetKvalue(static_cast<float>(d.LP));
    dry_->SetKvalue(static_cast<float>(d.Dry));
    wet_->SetKvalue(static_cast<float>(d.Wet));
    for (std::size_t t = 0; t < kDelayTapCount; ++t) {
        level_[t]->SetKvalue(static_cast<float>(d.Level[t]));
        pan_[t]->SetKvalue(static_cast<float>(tapPanFromByte(d.Pan[t])));
        panLabel_[t]->setText(QString::number(tapPanFromByte(d.Pan[t])));
        time_[t]->SetKvalue(static_cast<float>(timeKnobPosition(d, static_cast<int>(t))));
        timeLabel_[t]->setText(QString::number(tapTime(d, static_cast<int>(t))));
    }
    tails_->setCurrentIndex(delayTailsItem(d.Tails).value_or(-1));
    setSyncLabels(d);
    state_.UIUpdating.store(false, std::memory_order_release);
}

void RefreshDelayPage(link::LinkState& state, DelayStereoPage& stereo, DelayQuadPage& quad)
{
    state.UIUpdating.store(true, std::memory_order_release);
    // Index decides which page comes to the front, because the page that is refreshed raises
    // itself in its stack. Once switchToQuadClick has stored 2, the next call here shows the four
    // taps. An Index other than 1 or 2 leaves both pages as they are.
    const link::Byte index = delayOf(state).Index;
    if (index == 1)
        stereo.RefreshDelayStereoPage();
    else if (index == 2)
        quad.RefreshDelayQuadPage();
    // The page's own refresh has already lowered the guard by now, since it is a plain flag and
    // not a counter. This store matters when Index matched neither page: without it the edit
    // handlers would stay locked out.
    state.UIUpdating.store(false, std::memory_order_release);
}

}  // namespace irr::editor
