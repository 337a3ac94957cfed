#include "editor/effects/general/GeneralPage.h"

#include "controls/TPanKnob.h"
#include "editor/effects/general/GeneralGateLogic.h"
#include "editor/effects/PageStyle.h"

#include <QCheckBox>
#include <QLabel>

namespace irr::editor {

namespace {

struct LevelKnobRow {
    const char* knob;
    const char* label;
    const char* caption;
    int partner;
    int column;  // place on screen: INPUT L, OUTPUT L, OUTPUT R, INPUT R
};

// Indexed by GeneralPage::Level.
constexpr std::array<LevelKnobRow, 4> kLevelKnobs{{
    {"Knob122", "Label195", "INPUT L", 1, 0},
    {"Knob125", "Label196", "INPUT R", 0, 3},
    {"Knob123", "Label197", "OUTPUT L", 3, 1},
    {"Knob124", "Label198", "OUTPUT R", 2, 2},
}};

constexpr int kKnobSize = 200;
// Only the level knobs stand in this row, each with a label: large texts.
constexpr int kLevelTextPixels = 30;
constexpr int kKnobTop = 195;
constexpr int kFirstKnobX = 90;
constexpr int kKnobPitch = 220;

}  // namespace

GeneralPage::GeneralPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabGeneral"));

    makePanel(this, QRect(50, 160, 1020, 330));

    controls::KnobSetup setup;
    setup.kMin = kLevelRange.min;
    setup.kMax = kLevelRange.max;
    setup.kStep = 1;
    setup.showValue = false;  // the centred label shows the level instead
    setup.styleLookup = QStringLiteral("PanKnobstyle");

    for (std::size_t i = 0; i < kLevelKnobs.size(); ++i) {
        const auto& row = kLevelKnobs[i];
        auto* knob = new controls::TPanKnob(setup, this);
        knob->setObjectName(QString::fromLatin1(row.knob));
        const QRect geometry(kFirstKnobX + row.column * kKnobPitch, kKnobTop, kKnobSize, kKnobSize);
        knob->setGeometry(geometry);
        knobs_[i] = knob;
        labels_[i] = addValueLabel(knob, QString::fromLatin1(row.label), kLevelTextPixels);
        labels_[i]->setText(QStringLiteral("0"));
        addKnobCaption(this, geometry, QString::fromLatin1(row.caption), QStringLiteral("dB"));
    }

    cbGeneral_ = makeLinkBox(this, QStringLiteral("cbGeneral"));
    cbGeneral_->move(kFirstKnobX + 4 * kKnobPitch - 8, kKnobTop + kKnobSize / 2 - cbGeneral_->height() / 2);

    connect(knobs_[inL], &controls::KnobWidget::changed, this, &GeneralPage::inputLeftChange);
    connect(knobs_[outL], &controls::KnobWidget::changed, this, &GeneralPage::outputLeftChange);
    connect(knobs_[outR], &controls::KnobWidget::changed, this, &GeneralPage::outputRightChange);
    connect(knobs_[inR], &controls::KnobWidget::changed, this, &GeneralPage::inputRightChange);
    connect(knobs_[inL], &controls::KnobWidget::doubleClicked, this, &GeneralPage::inputLeftReset);
    connect(knobs_[outL], &controls::KnobWidget::doubleClicked, this, &GeneralPage::outputLeftReset);
    connect(knobs_[outR], &controls::KnobWidget::doubleClicked, this, &GeneralPage::outputRightReset);
    connect(knobs_[inR], &controls::KnobWidget::doubleClicked, this, &GeneralPage::inputRightReset);
    connect(cbGeneral_, &QCheckBox::toggled, this, &GeneralPage::cbGeneralChange);
}

void GeneralPage::inputLeftChange() { levelChanged(inL); }
void GeneralPage::outputLeftChange() { levelChanged(outL); }
void GeneralPage::outputRightChange() { levelChanged(outR); }
void GeneralPage::inputRightChange() { levelChanged(inR); }

// A reset only moves the knob; the knob's own change event writes the byte,
// so a knob already at 0 dB writes nothing.
void GeneralPage::inputLeftReset() { knobs_[inL]->SetKvalue(0); }
void GeneralPage::outputLeftReset() { knobs_[outL]->SetKvalue(0); }
void GeneralPage::outputRightReset() { knobs_[outR]->SetKvalue(0); }
void GeneralPage::inputRightReset() { knobs_[inR]->SetKvalue(0); }

void GeneralPage::levelChanged(Level which)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // Linked: the partner follows through its setter, so its own handler runs
    // nested and writes its byte and label; a partner already there raises nothing.
    if (cbGeneral_->isChecked())
        knobs_[static_cast<std::size_t>(kLevelKnobs[which].partner)]->SetKvalue(knobs_[which]->Kvalue());
    writeLevelBytes();
    labels_[which]->setText(QString::number(levelFromByte(levelByte(which))));
    refreshPage_(255);
}

void GeneralPage::cbGeneralChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    if (cbGeneral_->isChecked()) {
        knobs_[inR]->SetKvalue(knobs_[inL]->Kvalue());
        knobs_[outR]->SetKvalue(knobs_[outL]->Kvalue());
    }
    writeLevelBytes();
    // The rewrite can change bytes (a level read beyond the knob's range is
    // stored as the knob shows it), so the mark and the chain must follow.
    refreshPage_(255);
}

void GeneralPage::writeLevelBytes()
{
    const LevelValues v{
        .inputL = knobs_[inL]->Kvalue(),
        .inputR = knobs_[inR]->Kvalue(),
        .outputL = knobs_[outL]->Kvalue(),
        .outputR = knobs_[outR]->Kvalue(),
    };
    state_.withImages([&](link::LinkImages& im) { writeLevels(im.Preset, v); });
}

link::Byte GeneralPage::levelByte(Level which)
{
    return state_.withImages([&](const link::LinkImages& im) {
        const auto& g = im.Preset.General;
        switch (which) {
        case inL: return g.InputLevel[0];
        case inR: return g.InputLevel[1];
        case outL: return g.OutputLevel[0];
        case outR: return g.OutputLevel[1];
        }
        return link::Byte{0};
    });
}

void GeneralPage::RefreshGeneralPage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    const link::TGeneral g = state_.withImages([](const link::LinkImages& im) { return im.Preset.General; });
    const std::array<link::Byte, 4> bytes{g.InputLevel[0], g.InputLevel[1], g.OutputLevel[0], g.OutputLevel[1]};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int db = levelFromByte(bytes[i]);
        knobs_[i]->SetKvalue(static_cast<float>(db));
        labels_[i]->setText(QString::number(db));
    }
    showInStack(this);
    state_.UIUpdating.store(false, std::memory_order_release);
}

}  // namespace irr::editor
