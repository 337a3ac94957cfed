/*
 * Builds the compressor page, two mirrored rows of controls with an on box and a link box, and
 * keeps it in step with the Dyn block of the preset image. A user's move runs from a row handler
 * through rowChanged into the image, then back out to the labels, the linked row and the on box
 * before refreshPage_ is called. RefreshDynamicsPage goes the other way and fills the controls
 * from the image. Both directions share state_.UIUpdating: it is raised while code sets controls,
 * and the change handlers return at once when they see it.
 */
#include "editor/effects/dynamics/DynamicsPage.h"

#include "controls/TKnob.h"
#include "controls/TPanKnob.h"
#include "editor/effects/PageStyle.h"

#include <QCheckBox>
#include <QLabel>

namespace irr::editor {

namespace {

// Object names of one row, in the order of the row's slots on screen.
struct RowNames {
    const char* threshold;
    const char* attack;
    const char* release;
    const char* ratio;
    const char* decay;
    const char* mode;
    const char* output;
    const char* mix;
    const char* releaseLabel;
    const char* outputLabel;
    // Caption text shown under the mix knob, unlike the object names above.
    const char* mixCaption;
};

// Filled by position, and every field is a const char*, so a wrong order compiles and puts names
// on the wrong controls.
constexpr RowNames kLeftNames{"Knob141", "Knob144", "Knob145", "Knob146", "Knob147", "cbCompL",
                              "PanKnob1", "Knob139", "Label66", "Label68", "LEFT"};
constexpr RowNames kRightNames{"Knob1", "Knob2", "Knob3", "Knob4", "Knob5", "cbCompR",
                               "PanKnob2", "Knob138", "Label67", "Label69", "RIGHT"};

// Two rows of eight slots, one panel each; the link box sits at the left
// between the panels, where it ties the rows together.
constexpr int kPanelX = 100;
constexpr int kPanelWidth = 980;
constexpr int kPanelHeight = 204;
constexpr std::array<int, 2> kPanelTop{104, 344};
constexpr int kSlotPitch = 120;
constexpr int kKnobSize = 108;
constexpr int kKnobInset = 28;  // knob top below the panel top

// Centres the eight slots in the panel: they take 960 of 980 pixels, leaving 10 on each side. Slot
// 0 is therefore centred at x = 100 + 10 + 60 = 170 and slot 7 at 1010.
QRect slotKnobRect(int slot, int panelTop)
{
    const int firstCentre = kPanelX + (kPanelWidth - 8 * kSlotPitch) / 2 + kSlotPitch / 2;
    const int cx = firstCentre + slot * kSlotPitch;
    return {cx - kKnobSize / 2, panelTop + kKnobInset, kKnobSize, kKnobSize};
}

}  // namespace

DynamicsPage::DynamicsPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabDynamic"));

    cbComp_ = makePageOnBox(this, "Layout621", "cbComp", 28);

    buildRow(DynSide::left, kPanelTop[0]);
    buildRow(DynSide::right, kPanelTop[1]);

    // No handler is connected to this box here: ticking it copies nothing by itself, and
    // rowChanged reads it at the next move of a row.
    cbCompLink_ = makeLinkBox(this, QStringLiteral("cbCompLink"));
    // Centred vertically in the gap between the panels, which runs from 104 + 204 = 308 to 344, so
    // at y = 326.
    cbCompLink_->move(kPanelX / 2 + 2 - cbCompLink_->width() / 2,
                      (kPanelTop[0] + kPanelHeight + kPanelTop[1]) / 2 - cbCompLink_->height() / 2);

    connect(cbComp_, &QCheckBox::toggled, this, &DynamicsPage::cbCompChange);
}

void DynamicsPage::buildRow(DynSide side, int top)
{
    const RowNames& names = side == DynSide::left ? kLeftNames : kRightNames;
    Row& r = row(side);
    makePanel(this, QRect(kPanelX, top, kPanelWidth, kPanelHeight));

    auto place = [&](controls::KnobWidget* k, const char* name, int slot, const char* caption, const char* unit) {
        k->setObjectName(QString::fromLatin1(name));
        const QRect g = slotKnobRect(slot, top);
        k->setGeometry(g);
        addKnobCaption(this, g, QString::fromLatin1(caption), QString::fromLatin1(unit));
        return k;
    };
    const auto setup = [](KnobRange range, bool showValue) { return knobSetup(range.min, range.max, showValue); };
    r.threshold = place(new controls::TKnob(setup(kDynThresholdRange, true), this), names.threshold, 0, "TRESHOLD", "dB");
    r.attack = place(new controls::TKnob(setup(kDynAttackRange, true), this), names.attack, 1, "ATTACK", "mS");
    // The knob's own value display is off because the text differs from the knob position: 25 on
    // the knob is 500 ms, shown by the label added below.
    r.release = place(new controls::TKnob(setup(kDynReleaseRange, false), this), names.release, 2, "RELEASE", "mS");
    r.ratio = place(new controls::TKnob(setup(kDynRatioRange, true), this), names.ratio, 3, "RATIO", "");
    r.decay = place(new controls::TKnob(setup(kDynDecayRange, true), this), names.decay, 4, "DECAY", "mS");
    r.output = place(new controls::TPanKnob(setup(kDynOutputRange, false), this), names.output, 6, "OUTPUT", "dB");
    r.mix = place(new controls::TKnob(setup(kDynMixRange, true), this), names.mix, 7, names.mixCaption, "DRY - WET");
    r.releaseLabel = addValueLabel(r.release, QString::fromLatin1(names.releaseLabel));
    r.outputLabel = addValueLabel(r.output, QString::fromLatin1(names.outputLabel));

    r.mode = makeOnOffBox(this, QString::fromLatin1(names.mode), QStringLiteral("Hard or soft knee"));
    const QRect modeSlot = slotKnobRect(5, top);
    // QRect::center() rounds down for an even width, so the + 1 restores the slot's centre: slot 5
    // spans 716 to 823, center() gives 769, and the true centre is 770.
    r.mode->move(modeSlot.center().x() - r.mode->width() / 2 + 1, modeSlot.center().y() - r.mode->height() / 2);
    addKnobCaption(this, modeSlot, QStringLiteral("MODE"), QStringLiteral("HARD - SOFT"));

    // One handler serves the whole row, since any change rereads all eight controls.
    auto handler = side == DynSide::left ? &DynamicsPage::leftRowChange : &DynamicsPage::rightRowChange;
    for (controls::KnobWidget* k : {r.threshold, r.attack, r.release, r.ratio, r.decay, r.output, r.mix})
        connect(k, &controls::KnobWidget::changed, this, handler);
    connect(r.mode, &QCheckBox::toggled, this, handler);
}

void DynamicsPage::leftRowChange() { rowChanged(DynSide::left); }
void DynamicsPage::rightRowChange() { rowChanged(DynSide::right); }

// Takes the moved row as the source for both columns when linked, so the row touched last wins.
void DynamicsPage::rowChanged(DynSide moved)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const DynSide other = moved == DynSide::left ? DynSide::right : DynSide::left;
    const DynColumnValues values = readRow(moved);
    const bool linked = cbCompLink_->isChecked();

    std::array<DynColumnBytes, 2> bytes;
    // The edit and the readback share one call, so the labels and the linked row show what this
    // edit left in the image. Both columns are read even when unlinked, because both rows are
    // relabelled below.
    state_.withImages([&](link::LinkImages& im) {
        applyDynColumnEdit(im.Preset, moved, values, linked);
        bytes = {readDynColumn(im.Preset, DynSide::left), readDynColumn(im.Preset, DynSide::right)};
    });
    const auto& otherBytes = bytes[other == DynSide::left ? 0 : 1];

    // Linked, the other row shows the copy without its handler running: the
    // link is one-way per move.
    if (linked) {
        state_.UIUpdating.store(true, std::memory_order_release);
        fillRow(other, otherBytes);
        state_.UIUpdating.store(false, std::memory_order_release);
    }
    // Labels come from the stored bytes, not the knobs: a release of 40.7 is stored as 40 and
    // reads 800. The moved row's knobs are not set back to the truncated value.
    setLabels(DynSide::left, bytes[0]);
    setLabels(DynSide::right, bytes[1]);

    // Any move switches the compressor on.
    state_.UIUpdating.store(true, std::memory_order_release);
    // The edit has already stored Bypass 0. Without the flag, a box that was off would emit
    // toggled and run cbCompChange, with a second write and a refreshPage_(4) call.
    cbComp_->setChecked(true);
    state_.UIUpdating.store(false, std::memory_order_release);

    refreshPage_(255);
}

void DynamicsPage::cbCompChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const link::Byte bypass = dynBypassFromOnBox(cbComp_->isChecked());
    // Only Bypass changes, so switching off and on again keeps both columns' settings.
    state_.withImages([&](link::LinkImages& im) { im.Preset.Dyn.Bypass = bypass; });
    refreshPage_(4);
}

DynColumnValues DynamicsPage::readRow(DynSide side)
{
    const Row& r = row(side);
    return DynColumnValues{
        .thresholdDb = r.threshold->Kvalue(),
        .attackMs = r.attack->Kvalue(),
        .release = r.release->Kvalue(),
        .ratio = r.ratio->Kvalue(),
        .decayMs = r.decay->Kvalue(),
        .soft = r.mode->isChecked(),
        .outputDb = r.output->Kvalue(),
        .mix = r.mix->Kvalue(),
    };
}

// Call it with UIUpdating raised, as both callers do: setChecked emits toggled when the mode
// changes, and the row's handler would then write a half-filled row to the image. The two text
// labels are left to setLabels.
void DynamicsPage::fillRow(DynSide side, const DynColumnBytes& bytes)
{
    Row& r = row(side);
    const DynColumnValues v = dynValuesFromBytes(bytes);
    r.threshold->SetKvalue(v.thresholdDb);
    r.ratio->SetKvalue(v.ratio);
    r.attack->SetKvalue(v.attackMs);
    r.release->SetKvalue(v.release);
    r.decay->SetKvalue(v.decayMs);
    r.output->SetKvalue(v.outputDb);
    r.mode->setChecked(v.soft);
    r.mix->SetKvalue(v.mix);
}

void DynamicsPage::setLabels(DynSide side, const DynColumnBytes& bytes)
{
    Row& r = row(side);
    r.releaseLabel->setText(QString::number(dynReleaseLabelMs(bytes.release)));
    r.outputLabel->setText(QString::number(dynOutputLabelDb(bytes.output)));
}

void DynamicsPage::RefreshDynamicsPage()
{
    // The flag is a plain on/off value, not a counter. Code called before the final store must not
    // clear it, or the rest of the fill would count as user edits.
    state_.UIUpdating.store(true, std::memory_order_release);
    // Works on a copy, so the controls are set outside the withImages call.
    const link::TPresetConfig preset = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    cbComp_->setChecked(dynOnBoxFromBypass(preset.Dyn.Bypass));
    // Each row is filled from its own column whatever the link box says, and the link box itself
    // is left as the user set it.
    for (DynSide side : {DynSide::left, DynSide::right}) {
        const DynColumnBytes bytes = readDynColumn(preset, side);
        fillRow(side, bytes);
        setLabels(side, bytes);
    }
    showInStack(this);
    state_.UIUpdating.store(false, std::memory_order_release);
}

}  // namespace irr::editor
