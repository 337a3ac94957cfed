#include "editor/effects/eq/EqBandEditor.h"

#include "controls/PaintedIcons.h"
#include "controls/PointNumbers.h"
#include "controls/TypedNumbers.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/eq/EqLogic.h"
#include "editor/effects/eq/EqWidgets.h"
#include "editor/effects/PageStyle.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace irr::editor {

namespace {

constexpr std::uint32_t kTypeLit = 0xFF00BDFC;
constexpr std::uint32_t kTypeDim = 0xFF293540;

struct TypeButton {
    const char* holder;
    const char* area;
    const char* icon;
};
// In the order of the Types byte.
constexpr std::array<TypeButton, kEqTypeCount> kTypeButtons{{
    {"Layout827", "Layout863", "Path216"},
    {"Layout828", "Layout834", "Path188"},
    {"Layout832", "Layout830", "Path174"},
    {"Layout833", "Layout854", "Path206"},
    {"Layout841", "Layout851", "Path204"},
    {"Layout844", "Layout842", "Path195"},
    {"Layout850", "Layout845", "Path196"},
}};
// The containers of FREQUENCY, Q and GAIN.
constexpr std::array<const char*, 3> kBoxHolders{"Layout853", "Layout856", "Layout859"};

constexpr int kButtonW = 96;
constexpr int kButtonPitch = 100;
constexpr int kButtonsLeft = 24;
constexpr int kBoxW = 124;
constexpr int kBoxPitch = 146;
constexpr int kBoxesLeft = kButtonsLeft + kEqTypeCount * kButtonPitch + 24;
constexpr int kCloseSize = 70;
constexpr int kCloseX = kBoxesLeft + 3 * kBoxPitch + 8;
static_assert(kCloseX + kCloseSize <= 1280 - 10, "the close button stays inside the page");
// The containers around the type buttons and the close button re-read the IR
// names on a click of their own: a margin of them stays clear of the button.
constexpr int kHolderMargin = 6;

}  // namespace

EqBandEditor::EqBandEditor(link::LinkState& state, std::function<void(int)> refreshPage, std::function<bool()> linked,
                           QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
    , linked_(std::move(linked))
{
    setObjectName(QStringLiteral("tabEQUvals"));
    setAttribute(Qt::WA_StyledBackground);
    resize(kWidth, kHeight);
    setStyleSheet(QStringLiteral(
                      "QWidget#tabEQUvals { background: %1; }"
                      "QLabel { color: %2; background: transparent; font-size: 13px; font-weight: 600; }"
                      "QDoubleSpinBox { background: %3; color: %2; border: 1px solid %4; border-radius: 6px;"
                      "  padding: 4px 8px; font-size: 20px; selection-background-color: %5; }"
                      "QDoubleSpinBox:focus { border-color: %5; }")
                      .arg(colourHex(0xFF222B34), colourHex(kColourCaption), colourHex(kColourStage), colourHex(kColourPanelEdge),
                           colourHex(kColourAccent)));

    for (int t = 0; t < kEqTypeCount; ++t) {
        // Each button sits in a container of its own, which others may bind clicks to.
        auto* holder = new QWidget(this);
        holder->setObjectName(QString::fromLatin1(kTypeButtons[t].holder));
        holder->setGeometry(kButtonsLeft + t * kButtonPitch, 18, kButtonW, 114);
        auto* area = new EqClickArea(holder);
        area->setObjectName(QString::fromLatin1(kTypeButtons[t].area));
        area->setGeometry(holder->rect().adjusted(kHolderMargin, kHolderMargin, -kHolderMargin, -kHolderMargin));
        area->setCursor(Qt::PointingHandCursor);
        auto* icon = new EqIcon(t, QColor::fromRgba(kTypeDim), area);
        icon->setObjectName(QString::fromLatin1(kTypeButtons[t].icon));
        icon->setGeometry((area->width() - 70) / 2, 12 - kHolderMargin, 70, 56);
        auto* caption = new QLabel(QString::fromLatin1(kEqTypeNames[static_cast<std::size_t>(t)].data(),
                                                       static_cast<qsizetype>(kEqTypeNames[static_cast<std::size_t>(t)].size())), area);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setGeometry(0, 76 - kHolderMargin, area->width(), 24);
        typeIcons_[static_cast<std::size_t>(t)] = icon;
        connect(area, &EqClickArea::clicked, this, [this, t] { typeChosen(t); });
    }

    auto makeBox = [&](int slot, const char* name, const char* captionName, const char* caption, double lo, double hi,
                       int decimals, double step) {
        // Caption and box sit in a container of their own, like the type buttons.
        auto* holder = new QWidget(this);
        holder->setObjectName(QString::fromLatin1(kBoxHolders[static_cast<std::size_t>(slot)]));
        holder->setGeometry(kBoxesLeft + slot * kBoxPitch, 18, kBoxW, 114);
        auto* label = new QLabel(QString::fromLatin1(caption), holder);
        label->setObjectName(QString::fromLatin1(captionName));
        label->setGeometry(0, 16, kBoxW, 22);
        auto* box = new QDoubleSpinBox(holder);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(lo, hi);
        box->setDecimals(decimals);
        box->setSingleStep(step);
        controls::usePointNumbers(*box);
        controls::takeTypedNumbers(*box, decimals);
        box->setValue(1.0);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignCenter);
        // A value counts once it is entered (Enter, leaving the box, a step):
        // the digits on the way to it are not the player's values.
        box->setKeyboardTracking(false);
        box->setGeometry(0, 42, kBoxW, 44);
        return box;
    };
    freq_ = makeBox(0, "NumberBox1", "Label402", "FREQUENCY", kFreqBoxMin, kFreqBoxMax, 0, 1);
    q_ = makeBox(1, "NumberBox2", "Label403", "Q", kQBoxMin, kQBoxMax, 1, 0.1);
    gain_ = makeBox(2, "NumberBox10", "Label250", "GAIN", kGainBoxMin, kGainBoxMax, 1, 0.1);
    connect(freq_, &QDoubleSpinBox::valueChanged, this, &EqBandEditor::frequencyChange);
    connect(q_, &QDoubleSpinBox::valueChanged, this, &EqBandEditor::qChange);
    connect(gain_, &QDoubleSpinBox::valueChanged, this, &EqBandEditor::gainChange);

    auto* closeHolder = new QWidget(this);
    closeHolder->setObjectName(QStringLiteral("Layout862"));
    closeHolder->setGeometry(kCloseX, (kHeight - kCloseSize) / 2, kCloseSize, kCloseSize);
    auto* close = new EqClickArea(closeHolder);
    close->setObjectName(QStringLiteral("Layout592"));
    close->setGeometry(closeHolder->rect().adjusted(kHolderMargin, kHolderMargin, -kHolderMargin, -kHolderMargin));
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Close"));
    auto* cross = new QLabel(close);
    cross->setObjectName(QStringLiteral("Path193"));
    cross->setPixmap(controls::closePixmap(QColor::fromRgba(kColourCaption), controls::kCloseIconSize));
    cross->setAlignment(Qt::AlignCenter);
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    cross->setGeometry(close->rect());
    connect(close, &EqClickArea::clicked, this, &EqBandEditor::closeOverlayClick);
}

void EqBandEditor::RefreshEQBandEditor(int band)
{
    if (!eqBandValid(band))
        return;
    commitTyped();
    fill(band);
    if (showOverlay_)
        showOverlay_(this);
}

void EqBandEditor::refill() { fill(tag_); }

void EqBandEditor::commitTyped()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // interpretText reads the box's text; its change event writes the band
    // only when the text differs from the value the box holds.
    for (QDoubleSpinBox* box : {freq_, q_, gain_})
        box->interpretText();
}

void EqBandEditor::closeOverlayClick()
{
    // The close cross (and Escape, which clicks it) drops what was typed and
    // not entered, as every overlay does: the boxes show the band's values
    // again before they lose the focus, which would enter their text.
    fill(tag_);
    emit closeRequested();
}

void EqBandEditor::fill(int band)
{
    tag_ = band;
    const link::TEQ eq = state_.withImages([](const link::LinkImages& im) { return im.Preset.EQ; });
    state_.UIUpdating.store(true, std::memory_order_release);
    for (int t = 0; t < kEqTypeCount; ++t)
        typeIcons_[static_cast<std::size_t>(t)]->setFillColor(QColor::fromRgba(eq.Types[band] == t ? kTypeLit : kTypeDim));
    freq_->setValue(freqBoxFromWord(eq.Freq[band]));
    q_->setValue(qBoxFromByte(eq.Q[band]));
    gain_->setValue(gainBoxFromByte(eq.Gain[band]));
    state_.UIUpdating.store(false, std::memory_order_release);
}

void EqBandEditor::finishEdit()
{
    // Refilled, not shown again: an edit that arrives as the panel closes
    // (a box losing focus) must not slide the panel back in.
    fill(tag_);
    // Through RefreshPage rather than the page's filler alone, so that the
    // modified mark and the chain circle follow the edit at once.
    refreshPage_(3);
}

void EqBandEditor::typeChosen(int type)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    commitTyped();
    const int band = tag_;
    const bool linked = linked_ && linked_();
    state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(applyEqBandType(im.Preset, band, type, linked), std::memory_order_release);
    });
    finishEdit();
}

namespace {

template <class Apply>
void boxChanged(link::LinkState& state, int band, bool linked, double value, Apply apply)
{
    state.withImages([&](link::LinkImages& im) {
        state.BlockFrameFlag.store(apply(im.Preset, band, value, linked), std::memory_order_release);
    });
}

}  // namespace

void EqBandEditor::frequencyChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    boxChanged(state_, tag_, linked_ && linked_(), freq_->value(), applyEqBandFreq);
    finishEdit();
}

void EqBandEditor::qChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    boxChanged(state_, tag_, linked_ && linked_(), q_->value(), applyEqBandQ);
    finishEdit();
}

void EqBandEditor::gainChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    boxChanged(state_, tag_, linked_ && linked_(), gain_->value(), applyEqBandGain);
    finishEdit();
}

}  // namespace irr::editor
