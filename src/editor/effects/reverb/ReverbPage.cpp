/*
 * Builds the reverb page, with its type list, tails popup, three level knobs and on box, and links
 * it to the Reverb block of the shared preset. Handlers read the controls, change the bytes
 * through the ReverbLogic functions inside withImages, and then call refreshPage_.
 * RefreshReverbPage fills the controls from a copy of the block. UIUpdating is raised whenever
 * code sets a control after construction, and the handlers return while it is up, so such changes
 * are not written back as user choices.
 */
#include "editor/effects/reverb/ReverbPage.h"

#include "controls/TKnob.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/PageStyle.h"
#include "editor/effects/reverb/ReverbLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace irr::editor {

namespace {

// The type list is a grid of six columns read left to right, in the unit's
// numbering; the levels and the tails popup sit in a panel below it.
constexpr int kPanelX = 40;
constexpr int kPanelWidth = 1040;
constexpr int kListTop = 96;
constexpr int kListPanelHeight = 236;
constexpr int kColumns = 6;
constexpr int kCellW = 164;
constexpr int kCellH = 52;
constexpr int kLevelTop = 352;
constexpr int kLevelPanelHeight = 246;
constexpr int kKnobSize = 150;
// Four slots across the level panel: TAILS, DRY, WET, REVERB.
constexpr int kSlotPitch = 240;
constexpr int kFirstSlotCentre = kPanelX + 160;
// Left edge of a knob centred on its slot: slot 1 gives 200 + 240 - 75 = 365, and slot 3 gives
// 845, so the last knob ends at 995, inside the panel.
constexpr int slotKnobX(int slot) { return kFirstSlotCentre + slot * kSlotPitch - kKnobSize / 2; }

// A selected item swaps colours: its text takes %2, the normal background, on the accent %4. The
// rules match by object name, so renaming lbReverb would drop the styling.
QString pageStyle()
{
    return QStringLiteral(
               // The item rule takes no font: the list's own is the items'.
               "QListWidget#lbReverb { background: transparent; border: none; outline: none;"
               "  font-size: 14px; font-weight: 600; }"
               "QListWidget#lbReverb::item { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
               "  margin: 4px; }"
               "QListWidget#lbReverb::item:hover { border-color: %4; }"
               "QListWidget#lbReverb::item:selected { color: %2; background: %4; border-color: %4; }")
               .arg(colourHex(kColourCaption), colourHex(kColourStage), colourHex(kColourPanelEdge),
                    colourHex(kColourAccent))
        + comboBoxStyle();
}

}  // namespace

// Fills the list and the popup before any signal is connected, so adding items or a first
// selection can't reach a handler and change the preset.
ReverbPage::ReverbPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabReverb"));
    setStyleSheet(pageStyle());

    cbReverbBypass_ = makePageOnBox(this, "Layout693", "cbReverbBypass", 28);
    // An empty area beside the on box, which others may bind clicks to.
    auto* spare = new QWidget(this);
    spare->setObjectName(QStringLiteral("Layout694"));
    spare->setGeometry(170, 28, 120, 48);

    makePanel(this, QRect(kPanelX, kListTop, kPanelWidth, kListPanelHeight));
    lbReverb_ = new QListWidget(this);
    lbReverb_->setObjectName(QStringLiteral("lbReverb"));
    lbReverb_->setFlow(QListView::LeftToRight);
    lbReverb_->setWrapping(true);
    lbReverb_->setResizeMode(QListView::Adjust);
    lbReverb_->setGridSize(QSize(kCellW, kCellH));
    lbReverb_->setUniformItemSizes(true);
    lbReverb_->setWordWrap(true);  // the longest names take two lines rather than lose their end
    lbReverb_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbReverb_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbReverb_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbReverb_->setCursor(Qt::PointingHandCursor);
    // Items are added in table order, so a list row is the same number as the Mode byte it stands
    // for.
    for (std::string_view name : kReverbTypeNames) {
        auto* item = new QListWidgetItem(latin1Text(name), lbReverb_);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(kCellW, kCellH));
    }
    // 6 x 164 + 4 = 988 pixels, centred in the panel at x = 66. Four rows need 4 x 52 + 6 = 214 in
    // height, which fits the panel of 236. Both scroll bars are off, so further rows would need
    // more height to be reachable.
    const int listW = kColumns * kCellW + 4;
    lbReverb_->setGeometry(kPanelX + (kPanelWidth - listW) / 2, kListTop + 14, listW,
                           (kReverbTypeCount / kColumns) * kCellH + 6);

    makePanel(this, QRect(kPanelX, kLevelTop, kPanelWidth, kLevelPanelHeight));
    const int knobTop = kLevelTop + 24;
    auto placeKnob = [&](QWidget* parentWidget, const char* name, int x, const char* caption) {
        auto* k = new controls::TKnob(knobSetup(0, 100), parentWidget);
        k->setObjectName(QString::fromLatin1(name));
        // Coordinates are relative to the parent: a knob directly on the page goes to knobTop,
        // while one inside levelLayout_ starts at 0 because the layout itself already sits at
        // knobTop.
        const QRect g(x, parentWidget == this ? knobTop : 0, kKnobSize, kKnobSize);
        k->setGeometry(g);
        addKnobCaption(parentWidget, g, QString::fromLatin1(caption), QString());
        return k;
    };
    auto* tailsCaption = new QLabel(QStringLiteral("TAILS"), this);
    tailsCaption->setProperty("irrRole", "caption");
    tailsCaption->setAlignment(Qt::AlignHCenter);
    tailsCaption->setGeometry(kFirstSlotCentre - 80, knobTop + 44, 160, 24);
    tails_ = new QComboBox(this);
    tails_->setObjectName(QStringLiteral("PopupBox7"));
    for (std::string_view name : kTailsNames)
        tails_->addItem(latin1Text(name));
    tails_->setCursor(Qt::PointingHandCursor);
    tails_->setGeometry(kFirstSlotCentre - 60, knobTop + 76, 120, 32);

    dry_ = placeKnob(this, "Knob133", slotKnobX(1), "DRY");
    wet_ = placeKnob(this, "Knob134", slotKnobX(2), "WET");
    // The level knob lives in a layout of its own, hidden for the types that have no level.
    levelLayout_ = new QWidget(this);
    levelLayout_->setObjectName(QStringLiteral("Layout218"));
    // The layout is 220 wide, so it starts 35 pixels left of the knob, at 810. The knob's own
    // offset of 35 puts it back at 845, in line with the other slots.
    levelLayout_->setGeometry(slotKnobX(3) - (220 - kKnobSize) / 2, knobTop, 220, kKnobSize + 52);
    level_ = placeKnob(levelLayout_, "Knob39", (220 - kKnobSize) / 2, "REVERB");

    for (controls::KnobWidget* k : {dry_, wet_, level_})
        connect(k, &controls::KnobWidget::changed, this, &ReverbPage::reverbKnobChange);
    connect(lbReverb_, &QListWidget::currentRowChanged, this, &ReverbPage::lbReverbChange);
    connect(tails_, &QComboBox::currentIndexChanged, this, &ReverbPage::reverbTailsChange);
    connect(cbReverbBypass_, &QCheckBox::toggled, this, &ReverbPage::cbReverbBypassChange);
}

// Any level knob writes all three levels. The REVERB knob is read even while hidden, which works
// because RefreshReverbPage also fills it for types that don't show it.
void ReverbPage::reverbKnobChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const ReverbLevels v{.dry = dry_->Kvalue(), .wet = wet_->Kvalue(), .reverb = level_->Kvalue()};
    state_.withImages([&](link::LinkImages& im) {
        // The flag goes with the bytes: the frame that carries them must carry it too.
        state_.BlockFrameFlag.store(applyReverbLevels(im.Preset, v), std::memory_order_release);
    });
    // Moving a level clears Bypass, so the on box must follow. The guard keeps that tick from
    // running cbReverbBypassChange as a second edit.
    state_.UIUpdating.store(true, std::memory_order_release);
    cbReverbBypass_->setChecked(true);
    state_.UIUpdating.store(false, std::memory_order_release);
    refreshPage_(255);
}

// Used for type, tails and on box changes, where the frame flag is always 1. Flag and bytes are
// stored in the same withImages call so that they stay together. edit may capture the caller's
// locals by reference, as it is only used during the call.
void ReverbPage::writeFlagged(const std::function<void(link::TPresetConfig&)>& edit)
{
    state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(1, std::memory_order_release);
        edit(im.Preset);
    });
}

void ReverbPage::lbReverbChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // The tails popup is read too, because applyReverbType stores both bytes. With nothing
    // selected it reads -1, and the stored Tails byte stays as it is.
    const int tails = tails_->currentIndex();
    const int type = lbReverb_->currentRow();
    writeFlagged([&](link::TPresetConfig& p) { applyReverbType(p, type, tails); });
    refreshPage_(7);  // also shows or hides the level knob for the new type
}

void ReverbPage::reverbTailsChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const int tails = tails_->currentIndex();
    // Filled inside the edit, so the row selected below comes from the same state of the preset
    // that the tails were written to.
    link::Byte mode = 0;
    writeFlagged([&](link::TPresetConfig& p) {
        applyReverbTails(p, tails);
        mode = p.Reverb.Mode;
    });
    // The list shows the stored type again; that is no choice of the player's.
    state_.UIUpdating.store(true, std::memory_order_release);
    lbReverb_->setCurrentRow(reverbTypeRow(mode));
    state_.UIUpdating.store(false, std::memory_order_release);
    refreshPage_(7);
}

// Changes Bypass alone; Index, type, tails and levels keep their bytes.
void ReverbPage::cbReverbBypassChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const link::Byte bypass = reverbBypassFromOnBox(cbReverbBypass_->isChecked());
    writeFlagged([&](link::TPresetConfig& p) { p.Reverb.Bypass = bypass; });
    refreshPage_(7);
}

// UIUpdating stays up from before the copy until the last control is set, because the setters emit
// the same signals as a user's change.
void ReverbPage::RefreshReverbPage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    const link::TReverb r = state_.withImages([](const link::LinkImages& im) { return im.Preset.Reverb; });
    cbReverbBypass_->setChecked(reverbOnBoxFromBypass(r.Bypass));
    dry_->SetKvalue(static_cast<float>(r.Dry));
    wet_->SetKvalue(static_cast<float>(r.Wet));
    level_->SetKvalue(static_cast<float>(r.Reverb));
    // A Mode or Tails byte past its table gives -1, which leaves nothing selected in the list or
    // popup; the byte itself is not altered.
    lbReverb_->setCurrentRow(reverbTypeRow(r.Mode));
    tails_->setCurrentIndex(reverbTailsItem(r.Tails));
    showInStack(this);
    // Hides knob and caption together for Mode 17 and above, as both are children of this layout.
    levelLayout_->setVisible(reverbLevelShown(r.Mode));
    state_.UIUpdating.store(false, std::memory_order_release);
}

}  // namespace irr::editor
