/*
 * Builds the gate page and carries values both ways between its controls and the gate bytes in
 * Preset. A knob move ends in columnChanged, which switches the gate on, copies the column across
 * when linked, writes both columns and calls the view's refresh. RefreshGatePage runs the other
 * way, from Preset to the controls. The handlers return early while UIUpdating is set, so controls
 * set by code under that flag are not taken for the player's moves.
 */
#include "editor/effects/general/GatePage.h"

#include "controls/TKnob.h"
#include "editor/effects/general/GeneralGateLogic.h"
#include "editor/effects/PageStyle.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace irr::editor {

namespace {

// Names and captions are turned into QString with fromLatin1, so they must stay within Latin-1.
struct GateKnobRow {
    const char* knob;
    const char* caption;
    const char* unit;
    float kMin;
    float kMax;
};

// Left column then right column, each in block order.
constexpr std::array<GateKnobRow, 8> kGateKnobs{{
    {"Knob99", "TRESHOLD", "dB", kGateThresholdRange.min, kGateThresholdRange.max},
    {"Knob105", "HOLD", "mS", kGateHoldRange.min, kGateHoldRange.max},
    {"Knob106", "RELEASE", "mS", kGateReleaseRange.min, kGateReleaseRange.max},
    {"Knob154", "LEFT", "DRY - WET", kGateMixRange.min, kGateMixRange.max},
    {"Knob103", "TRESHOLD", "dB", kGateThresholdRange.min, kGateThresholdRange.max},
    {"Knob104", "HOLD", "mS", kGateHoldRange.min, kGateHoldRange.max},
    {"Knob126", "RELEASE", "mS", kGateReleaseRange.min, kGateReleaseRange.max},
    {"Knob155", "RIGHT", "DRY - WET", kGateMixRange.min, kGateMixRange.max},
}};

// Each column is a panel with its four knobs in a 2 x 2 grid; the link box
// sits between the panels.
constexpr int kPanelTop = 96;
constexpr int kPanelWidth = 490;
constexpr int kPanelHeight = 500;
// The panels span x 40 to 530 and 590 to 1080, which leaves a 60 pixel gap for the link box.
constexpr std::array<int, 2> kPanelX{40, 590};
constexpr int kKnobW = 165;
constexpr int kKnobH = 169;

}  // namespace

GatePage::GatePage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabGate"));

    cbGate_ = makePageOnBox(this, "Layout583", "cbGate", 28);

    for (int c = 0; c < 2; ++c) {
        const int px = kPanelX[static_cast<std::size_t>(c)];
        makePanel(this, QRect(px, kPanelTop, kPanelWidth, kPanelHeight));
        for (int r = 0; r < 4; ++r) {
            // The slot c * 4 + r must match knob() and the Row order, as the table alone decides
            // which control a slot holds: c = 1, r = 2 gives slot 6, the right release.
            const auto& row = kGateKnobs[static_cast<std::size_t>(c * 4 + r)];
            controls::KnobSetup setup;
            setup.kMin = row.kMin;
            setup.kMax = row.kMax;
            setup.kStep = 1;
            setup.showValue = true;
            setup.styleLookup = QStringLiteral("Knobstyle");
            auto* k = new controls::TKnob(setup, this);
            k->setObjectName(QString::fromLatin1(row.knob));
            // r % 2 picks the grid column and r / 2 the grid row. In the left panel r = 3 lands at
            // x 40 + 55 + 215 = 310 and y 96 + 20 + 234 = 350.
            const QRect g(px + 55 + (r % 2) * (kKnobW + 50), kPanelTop + 20 + (r / 2) * (kKnobH + 65), kKnobW, kKnobH);
            k->setGeometry(g);
            addKnobCaption(this, g, QString::fromLatin1(row.caption), QString::fromLatin1(row.unit));
            knobs_[static_cast<std::size_t>(c * 4 + r)] = k;
        }
    }

    cbGateLink_ = makeLinkBox(this, QStringLiteral("cbGateLink"));
    cbGateLink_->move((kPanelX[0] + kPanelWidth + kPanelX[1]) / 2 - cbGateLink_->width() / 2,
                      kPanelTop + kPanelHeight / 2 - cbGateLink_->height() / 2);

    // Connected only after all eight knobs and both boxes exist, since the handlers read every one
    // of them. The link box gets no handler: ticking it copies nothing until the next knob move.
    for (int r = 0; r < 4; ++r) {
        connect(knob(left, static_cast<Row>(r)), &controls::KnobWidget::changed, this, &GatePage::leftColumnChange);
        connect(knob(right, static_cast<Row>(r)), &controls::KnobWidget::changed, this, &GatePage::rightColumnChange);
    }
    connect(cbGate_, &QCheckBox::toggled, this, &GatePage::cbGateChange);
}

void GatePage::leftColumnChange() { columnChanged(left); }
void GatePage::rightColumnChange() { columnChanged(right); }

void GatePage::columnChanged(Column moved)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;

    // Moving any gate knob switches the gate on.
    state_.UIUpdating.store(true, std::memory_order_release);
    // writeGate leaves Bypass alone, so it is cleared here. The flag around setChecked makes
    // cbGateChange return early instead of writing Bypass again and asking for a second refresh.
    state_.withImages([](link::LinkImages& im) { im.Preset.Gate.Bypass = 0; });
    cbGate_->setChecked(true);
    state_.UIUpdating.store(false, std::memory_order_release);

    if (cbGateLink_->isChecked()) {
        // Copy with the other column's change events held back: were its
        // handler to run nested, it would copy its own not yet overwritten
        // knobs back over the moved column. The eight bytes below carry the copy.
        const Column other = moved == left ? right : left;
        for (int r = 0; r < 4; ++r) {
            auto* target = knob(other, static_cast<Row>(r));
            const QSignalBlocker quiet(target);
            target->SetKvalue(knob(moved, static_cast<Row>(r))->Kvalue());
        }
    }

    // Read after the linked copy, so one write stores the moved column and its twin together.
    // Unlinked, the other column is written back from its knobs as they stand.
    const GateValues v = readKnobs();
    state_.withImages([&](link::LinkImages& im) { writeGate(im.Preset, v); });
    refreshPage_(255);
}

void GatePage::cbGateChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // Only Bypass changes here; the knob bytes keep their values while the gate is off.
    const link::Byte bypass = gateBypassFromOnBox(cbGate_->isChecked());
    state_.withImages([&](link::LinkImages& im) { im.Preset.Gate.Bypass = bypass; });
    refreshPage_(1);
}

GateValues GatePage::readKnobs() const
{
    auto column = [this](Column c) {
        return GateColumnValues{knob(c, threshold)->Kvalue(), knob(c, hold)->Kvalue(), knob(c, release)->Kvalue(),
                                knob(c, mix)->Kvalue()};
    };
    return GateValues{column(left), column(right)};
}

void GatePage::RefreshGatePage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    // Works on a copy of the preset, so the controls are set outside the withImages callback and
    // all come from the same state.
    const link::TPresetConfig preset = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    cbGate_->setChecked(gateOnBoxFromBypass(preset.Gate.Bypass));
    const GateValues v = readGate(preset);
    const std::array<GateColumnValues, 2> cols{v.left, v.right};
    for (int c = 0; c < 2; ++c) {
        const auto& col = cols[static_cast<std::size_t>(c)];
        knob(static_cast<Column>(c), threshold)->SetKvalue(col.thresholdDb);
        knob(static_cast<Column>(c), hold)->SetKvalue(col.holdMs);
        knob(static_cast<Column>(c), release)->SetKvalue(col.releaseMs);
        knob(static_cast<Column>(c), mix)->SetKvalue(col.mix);
    }
    showInStack(this);
    // Cleared last: a handler let through halfway would write a mix of new and old knob values
    // into Preset.
    state_.UIUpdating.store(false, std::memory_order_release);
}

}  // namespace irr::editor
