/*
 * Builds the page for the chorus and tremolo effects and keeps its controls and the Modu bytes of
 * the shared preset in step. User input runs from a widget signal to a handler, which edits the
 * preset inside withImages and then calls refreshPage_. RefreshModulationPage goes the other way,
 * copying the preset and setting the controls from it. Both directions share UIUpdating: code that
 * sets controls raises it, and the handlers return at once while it is up, so a refresh is not
 * taken for user input. BlockFrameFlag is stored in the same withImages call as the bytes it
 * belongs to.
 */
#include "editor/effects/modulation/ModulationPage.h"

#include "controls/TKnob.h"
#include "controls/TPanKnob.h"
#include "editor/effects/ClickTile.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/LfoButton.h"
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

// Object names of the LFO buttons, by value (row x 3 + position).
constexpr std::array<LfoNames, kLfoButtonCount> kChorusLfoNames{{
    {"Layout40", "Path1", "Label31", "0"}, {"Layout43", "Path4", "Label35", "90"},
    {"Layout42", "Path3", "Label34", "180"}, {"Layout41", "Path2", "Label33", "0"},
    {"Layout45", "Path6", "Label37", "90"}, {"Layout44", "Path5", "Label36", "180"},
}};
// The position in the table is the value, not the number inside the name: index 1 is Layout69 with
// 90 and index 2 is Layout68 with 180. Sorting the entries by name would make buttons write the
// wrong value.
constexpr std::array<LfoNames, kLfoButtonCount> kTremoloLfoNames{{
    {"Layout67", "Path7", "Label54", "0"}, {"Layout69", "Path9", "Label56", "90"},
    {"Layout68", "Path8", "Label55", "180"}, {"Layout71", "Path10", "Label57", "0"},
    {"Layout73", "Path12", "Label59", "90"}, {"Layout72", "Path11", "Label58", "180"},
}};

// Panels: chorus above tremolo, each a header row (on/off, name, popups, SYNC),
// a row of knobs, and the LFO buttons at the right.
constexpr int kPanelX = 40;
constexpr int kPanelWidth = 1040;
constexpr int kPanelHeight = 236;
// The first panel ends at 84 + 236 = 320, which leaves 26 pixels before the second starts at 346.
// A taller kPanelHeight needs a new second top.
constexpr std::array<int, 2> kPanelTop{84, 346};
constexpr int kKnobSize = 98;
// Seven chorus knobs take 24 + 7 x 112 = 808 pixels from the panel's left edge, just short of the
// LFO buttons at 812. An eighth knob would run into them.
constexpr int kKnobPitch = 112;
constexpr int kKnobRowInset = 66;
// Three columns of 72 from x = 852 end at 1068, 12 pixels inside the panel's right edge at 1080.
constexpr int kLfoLeft = kPanelX + 812;
constexpr int kLfoW = 72;
constexpr int kLfoH = 78;

// Only the lower limit differs between the two effects: the chorus rate starts at 0.01 and the
// tremolo rate at 0.
controls::KnobSetup rateSetup(float kMin)
{
    controls::KnobSetup setup;
    setup.kMin = kMin;
    setup.kMax = 24;
    setup.kStep = 0.01F;
    setup.valueType = controls::KnobValueType::Float;
    setup.kDig = 2;
    setup.kWheelFactor = 960;
    setup.showValue = true;
    return setup;
}

}  // namespace

// Signals are connected last, after both buildEffect calls. The connects need the member pointers
// those calls fill, and index changes made while the popups are being filled reach no handler, so
// building the page writes nothing to the preset.
ModulationPage::ModulationPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabMod"));
    setStyleSheet(effectPageStyle());

    // The on boxes sit in containers of their own, which others may bind clicks to.
    cbMod_ = makePageOnBox(this, "Layout675", "cbMod", 22);

    buildEffect(ModEffect::chorus, kPanelTop[0]);
    buildEffect(ModEffect::tremolo, kPanelTop[1]);

    // The two rate knobs are left out of this list because their handlers must also tell
    // knobEdited which rate was moved.
    for (controls::KnobWidget* k : {chDepth_, chDelay_, chFBack_, chLowCut_, trDepth_, chDry_, trDry_, trWet_, chWet_})
        connect(k, &controls::KnobWidget::changed, this, &ModulationPage::modulationKnobChange);
    connect(chRate_, &controls::KnobWidget::changed, this, &ModulationPage::chorusRateChange);
    connect(trRate_, &controls::KnobWidget::changed, this, &ModulationPage::tremoloRateChange);
    connect(pbChMode_, &QComboBox::currentIndexChanged, this, &ModulationPage::pbChModeChange);
    connect(pbTrMode_, &QComboBox::currentIndexChanged, this, &ModulationPage::pbTrModeChange);
    connect(cbMod_, &QCheckBox::toggled, this, &ModulationPage::cbModChange);
    connect(cbChorus_, &QCheckBox::toggled, this, &ModulationPage::cbChorusChange);
    // Both effect boxes share one handler, which reads the two states together.
    connect(cbTremolo_, &QCheckBox::toggled, this, &ModulationPage::cbChorusChange);
    connect(chorusPreset_, &QComboBox::currentIndexChanged, this, &ModulationPage::chorusPresetChange);
    connect(tremoloPreset_, &QComboBox::currentIndexChanged, this, &ModulationPage::tremoloPresetChange);
}

// Lays out one effect's panel at the given top and stores its widgets in that effect's members. It
// has to run once for each effect before the constructor connects signals or anything reads the
// knobs.
void ModulationPage::buildEffect(ModEffect effect, int top)
{
    const bool chorus = effect == ModEffect::chorus;
    makePanel(this, QRect(kPanelX, top, kPanelWidth, kPanelHeight));

    // Header row.
    auto* holder = new QWidget(this);
    holder->setObjectName(chorus ? QStringLiteral("Layout59") : QStringLiteral("Layout52"));
    holder->setGeometry(kPanelX + 20, top + 12, 72, 40);
    QCheckBox* onBox = makeOnOffBox(holder, chorus ? QStringLiteral("cbChorus") : QStringLiteral("cbTremolo"),
                                    chorus ? QStringLiteral("Chorus on/off") : QStringLiteral("Tremolo on/off"));
    onBox->move(0, (holder->height() - onBox->height()) / 2);
    auto* title = new QLabel(chorus ? QStringLiteral("CHORUS") : QStringLiteral("TREMOLO"), this);
    title->setProperty("irrRole", "header");
    title->setGeometry(kPanelX + 104, top + 14, 140, 36);

    const int presetX = kPanelX + 310;
    const int modeX = kPanelX + 580;
    smallLabel(this, QStringLiteral("PRESET"), QRect(presetX - 62, top + 22, 60, 18));
    smallLabel(this, QStringLiteral("MODE"), QRect(modeX - 50, top + 22, 48, 18));
    const QRect presetGeometry(presetX, top + 16, 190, 30);
    const QRect modeGeometry(modeX, top + 16, 190, 30);
    // The lambda copies chorus, since it runs on a click long after this local is gone. The
    // emitted 0 or 1 is the target that syncTileClicked documents.
    auto* sync = new ClickTile(chorus ? "Layout60" : "Layout61", QStringLiteral("SYNC"),
                               [this, chorus] { emit syncTileClicked(chorus ? 0 : 1); }, this,
                               chorus ? "Label52" : "Label51", 150);
    // Centres the tile over the three LFO columns, 3 x 72 = 216 pixels wide.
    sync->move(kLfoLeft + (3 * kLfoW - sync->width()) / 2, top + 10);

    if (chorus) {
        cbChorus_ = onBox;
        chorusPreset_ = makeCombo(this, "PopupBox3", kChorusPresetNames, presetGeometry, 12);
        pbChMode_ = makeCombo(this, "pbChMode", kChorusModeNames, modeGeometry, 12);
        chorusSync_ = sync->valueLabel();
    } else {
        cbTremolo_ = onBox;
        tremoloPreset_ = makeCombo(this, "PopupBox6", kTremoloPresetNames, presetGeometry, 12);
        pbTrMode_ = makeCombo(this, "pbTrMode", kTremoloModeNames, modeGeometry, 12);
        tremoloSync_ = sync->valueLabel();
    }

    // Knob row.
    int slot = 0;
    // Each call takes the next slot, so the order of the calls below is the order on screen from
    // left to right. Slot 0 puts a knob at x = 40 + 24 + 7 = 71, and slot 6 at 71 + 672 = 743.
    auto place = [&](controls::KnobWidget* k, const char* name, const char* caption, const char* unit) {
        k->setObjectName(QString::fromLatin1(name));
        const QRect g(kPanelX + 24 + slot * kKnobPitch + (kKnobPitch - kKnobSize) / 2, top + kKnobRowInset, kKnobSize,
                      kKnobSize);
        k->setGeometry(g);
        addKnobCaption(this, g, QString::fromLatin1(caption), QString::fromLatin1(unit));
        ++slot;
        return k;
    };
    if (chorus) {
        chRate_ = place(new controls::TKnob(rateSetup(0.01F), this), "Knob6", "RATE", "Hz");
        chDepth_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob7", "DEPTH", "");
        chDelay_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob8", "DELAY", "");
        // Feedback is signed, so it gets a range from -100 to 100 and a pan knob instead of the 0
        // to 100 of its neighbours.
        controls::KnobSetup fb = knobSetup(-100, 100);
        fb.showValue = false;  // the value label shows it
        chFBack_ = place(new controls::TPanKnob(fb, this), "Knob9", "FEEDBACK", "");
        feedbackLabel_ = addValueLabel(chFBack_, QStringLiteral("Label19"));
        chLowCut_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob10", "LOW CUT", "");
        chDry_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob127", "CHORUS", "DRY");
        chWet_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob130", "CHORUS", "WET");
    } else {
        trRate_ = place(new controls::TKnob(rateSetup(0), this), "Knob11", "RATE", "Hz");
        trDepth_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob12", "DEPTH", "");
        trDry_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob128", "TREMOLO", "DRY");
        trWet_ = place(new controls::TKnob(knobSetup(0, 100), this), "Knob129", "TREMOLO", "WET");
    }

    // LFO buttons: two rows of three, value = row x 3 + position.
    const auto& names = chorus ? kChorusLfoNames : kTremoloLfoNames;
    auto& buttons = chorus ? chorusLfo_ : tremoloLfo_;
    for (int value = 0; value < kLfoButtonCount; ++value) {
        // The second argument is true for the lower row, values 3 to 5. effect and value are
        // captured by copy because the loop variable changes and the click comes later.
        auto* b = new LfoButton(names[static_cast<std::size_t>(value)], value >= 3, QSize(kLfoW, kLfoH),
                             [this, effect, value] { lfoButtonClicked(effect, value); }, this);
        // Value 4 lands in column 1 of row 1: x = 852 + 72 = 924 and y = top + 60 + 76. The rows
        // are set 2 pixels closer than the button height, so their edges overlap.
        b->move(kLfoLeft + (value % 3) * kLfoW, top + 60 + (value / 3) * (kLfoH - 2));
        buttons[static_cast<std::size_t>(value)] = b;
    }
}

// ---- handlers ---------------------------------------------------------------

void ModulationPage::modulationKnobChange() { knobEdited(nullptr); }

// Passing the address of a local is enough here, because knobEdited uses the pointer only until it
// returns.
void ModulationPage::chorusRateChange()
{
    const ModEffect effect = ModEffect::chorus;
    knobEdited(&effect);
}

void ModulationPage::tremoloRateChange()
{
    const ModEffect effect = ModEffect::tremolo;
    knobEdited(&effect);
}

// Common path of the knob handlers. rateOf is null for an ordinary knob, and otherwise names the
// effect whose rate was moved; a rate is written through applyModRateEdit only in that second
// case.
void ModulationPage::knobEdited(const ModEffect* rateOf)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // Reads all the non-rate knobs and both MODE popups, not just the control that moved, and does
    // so before the preset is touched.
    const ModKnobValues values = readKnobs();
    // The 0 is a placeholder: with a null rateOf the branch below never uses rate.
    const float rate = rateOf == nullptr ? 0.0F : (*rateOf == ModEffect::chorus ? chRate_ : trRate_)->Kvalue();
    // The callback returns a copy of Modu taken after the edit, so the labels below show what was
    // stored rather than what the knobs read.
    const link::TMod m = state_.withImages([&](link::LinkImages& im) {
        // The flag goes with the bytes: the frame that carries them must carry it too.
        const link::Byte flag = rateOf == nullptr ? applyModKnobEdit(im.Preset, values)
                                                  : applyModRateEdit(im.Preset, *rateOf, values, rate);
        state_.BlockFrameFlag.store(flag, std::memory_order_release);
        return im.Preset.Modu;
    });

    feedbackLabel_->setText(QString::number(feedbackFromByte(m.ChFBack)));
    // The knobs now differ from any preset: both PRESET popups go back to MANUAL.
    state_.UIUpdating.store(true, std::memory_order_release);
    // Set under UIUpdating, since otherwise the tick and the two index changes would run
    // cbModChange and the preset handlers, and those would edit the preset again.
    cbMod_->setChecked(true);
    chorusPreset_->setCurrentIndex(0);
    tremoloPreset_->setCurrentIndex(0);
    state_.UIUpdating.store(false, std::memory_order_release);
    // UIUpdating is already down here and for the refresh that follows. It is a plain flag and not
    // a counter, so a RefreshModulationPage call nested in a raised section would lower it too
    // early.
    setSyncLabels(m);
    refreshPage_(255);
}

// Edit path for popups, boxes and LFO buttons, where the frame flag is always 1; knob edits take
// theirs from the logic functions instead. The callers' lambdas capture locals by reference, so
// edit must not be kept beyond this call.
void ModulationPage::writeFlagged(const std::function<void(link::TPresetConfig&)>& edit)
{
    state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(1, std::memory_order_release);
        edit(im.Preset);
    });
}

void ModulationPage::lfoButtonClicked(ModEffect effect, int value)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // This is a public slot, so the value need not come from one of the six buttons. Without the
    // check, the narrowing cast below would turn -1 into a large byte.
    if (value < 0 || value >= kLfoButtonCount)
        return;
    writeFlagged([&](link::TPresetConfig& p) { applyLfoChoice(p, effect, static_cast<link::Byte>(value)); });
    refreshPage_(5);
}

void ModulationPage::pbChModeChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const int item = pbChMode_->currentIndex();
    writeFlagged([&](link::TPresetConfig& p) { applyModeChoice(p, ModEffect::chorus, item); });
    refreshPage_(5);
}

void ModulationPage::pbTrModeChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const int item = pbTrMode_->currentIndex();
    writeFlagged([&](link::TPresetConfig& p) { applyModeChoice(p, ModEffect::tremolo, item); });
    refreshPage_(5);
}

// Writes only the block's Bypass byte, so the chorus and tremolo boxes keep their own states while
// the whole block is switched.
void ModulationPage::cbModChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const link::Byte bypass = modBypassFromOnBox(cbMod_->isChecked());
    writeFlagged([&](link::TPresetConfig& p) { p.Modu.Bypass = bypass; });
    refreshPage_(5);
}

// Runs for either box. It passes both states to applyEffectBoxes in one edit, so the logic sees
// the combination and not just the box that changed.
void ModulationPage::cbChorusChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const bool chorusOn = cbChorus_->isChecked();
    const bool tremoloOn = cbTremolo_->isChecked();
    writeFlagged([&](link::TPresetConfig& p) { applyEffectBoxes(p, chorusOn, tremoloOn); });
    refreshPage_(5);
}

// Calls withImages directly and not through writeFlagged, so this handler leaves BlockFrameFlag as
// it stands.
void ModulationPage::chorusPresetChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const int item = chorusPreset_->currentIndex();
    state_.withImages([&](link::LinkImages& im) { applyChorusPreset(im.Preset, item); });
    refreshPage_(5);  // also for MANUAL, which writes nothing
}

void ModulationPage::tremoloPresetChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const int item = tremoloPreset_->currentIndex();
    // The result tells whether the choice changed the preset; unlike the chorus popup, a choice
    // that wrote nothing asks for no refresh.
    const bool wrote = state_.withImages([&](link::LinkImages& im) { return applyTremoloPreset(im.Preset, item); });
    if (wrote)
        refreshPage_(5);
}

// ---- filling ----------------------------------------------------------------

ModKnobValues ModulationPage::readKnobs() const
{
    // The mode fields hold popup rows and can be -1 when no item is selected, as after a refresh
    // that found no matching mode.
    return ModKnobValues{
        .chDepth = chDepth_->Kvalue(),
        .chDelay = chDelay_->Kvalue(),
        .chFeedback = chFBack_->Kvalue(),
        .chLowCut = chLowCut_->Kvalue(),
        .chDry = chDry_->Kvalue(),
        .chWet = chWet_->Kvalue(),
        .chMode = pbChMode_->currentIndex(),
        .trDepth = trDepth_->Kvalue(),
        .trDry = trDry_->Kvalue(),
        .trWet = trWet_->Kvalue(),
        .trMode = pbTrMode_->currentIndex(),
    };
}

void ModulationPage::setSyncLabels(const link::TMod& m)
{
    tremoloSync_->setText(latin1Text(syncName(m.TrSync)));
    chorusSync_->setText(latin1Text(syncName(m.ChSync)));
}

// Lights the button whose index equals the byte and turns the others off. A byte above 5 matches
// none, so the whole group goes dark.
void ModulationPage::colourLfoButtons(ModEffect effect, link::Byte lfo)
{
    const auto& buttons = effect == ModEffect::chorus ? chorusLfo_ : tremoloLfo_;
    for (std::size_t value = 0; value < buttons.size(); ++value)
        buttons[value]->setLit(value == lfo);
}

// UIUpdating goes up before the first control is touched and comes down after the last. A setter
// outside that span could fire its handler and write half-filled controls back to the preset.
void ModulationPage::RefreshModulationPage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    // The whole preset is copied in one call, so all the controls show the same moment even if the
    // image changes during the filling.
    const link::TPresetConfig preset = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    const ModDisplay d = readModDisplay(preset);
    cbMod_->setChecked(d.blockOn);

    cbChorus_->setChecked(d.chorusOn);
    chRate_->SetKvalue(d.chRateHz);
    chDepth_->SetKvalue(d.chDepth);
    chDelay_->SetKvalue(d.chDelay);
    chFBack_->SetKvalue(d.chFeedback);
    chLowCut_->SetKvalue(d.chLowCut);
    chDry_->SetKvalue(d.chDry);
    chWet_->SetKvalue(d.chWet);
    // A mode that matches no popup item gives -1, which clears the selection instead of showing a
    // wrong name.
    pbChMode_->setCurrentIndex(d.chModeItem.value_or(-1));
    colourLfoButtons(ModEffect::chorus, d.chLfo);
    // The feedback knob is built with showValue off, so this label has to be set along with it.
    feedbackLabel_->setText(QString::number(static_cast<int>(d.chFeedback)));

    cbTremolo_->setChecked(d.tremoloOn);
    trRate_->SetKvalue(d.trRateHz);
    trDepth_->SetKvalue(d.trDepth);
    trDry_->SetKvalue(d.trDry);
    trWet_->SetKvalue(d.trWet);
    pbTrMode_->setCurrentIndex(d.trModeItem.value_or(-1));
    colourLfoButtons(ModEffect::tremolo, d.trLfo);

    // Uses the copy taken above, so the SYNC texts agree with the rates just shown.
    setSyncLabels(preset.Modu);
    state_.UIUpdating.store(false, std::memory_order_release);
}

}  // namespace irr::editor
