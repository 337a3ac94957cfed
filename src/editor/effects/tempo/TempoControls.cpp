#include "editor/effects/tempo/TempoControls.h"

#include "controls/KnobWidget.h"
#include "controls/PaintedIcons.h"
#include "controls/PointNumbers.h"
#include "controls/TypedNumbers.h"
#include "editor/effects/delay/DelayPage.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/view/EditorView.h"
#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/modulation/ModulationPage.h"
#include "editor/effects/PageStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace irr::editor {

namespace {

constexpr int kSyncItemWidth = 55;


// The lock box: a padlock, closed while the global tempo applies, open for the preset's own.
class LockBox : public QCheckBox {
public:
    explicit LockBox(QWidget* parent)
        : QCheckBox(parent)
    {
        setFixedSize(34, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = QColor::fromRgba(isChecked() ? kColourAccent : kColourUnit);
        const QRectF body(7, 18, 20, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(body, 3, 3);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The shackle: seated in both sides when closed, one side lifted out when open.
        QPainterPath shackle;
        const double lift = isChecked() ? 0 : 5;
        shackle.moveTo(11, 18);
        shackle.lineTo(11, 13 - lift);
        shackle.arcTo(QRectF(11, 6 - lift, 12, 12), 180, -180);
        shackle.lineTo(23, isChecked() ? 18 : 13 - lift);
        p.drawPath(shackle);
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The tap tile: a press is a tap (the interval runs from press to press).
class TapTile : public QFrame {
public:
    TapTile(std::function<void()> onPress, QWidget* parent)
        : QFrame(parent)
        , onPress_(std::move(onPress))
    {
        setObjectName(QStringLiteral("Layout482"));
        setToolTip(QStringLiteral("TAP for tempo"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(64, 40);
        auto* text = new QLabel(QStringLiteral("TAP"), this);
        text->setAlignment(Qt::AlignCenter);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setGeometry(rect());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            onPress_();
    }

private:
    std::function<void()> onPress_;
};

QString barStyle()
{
    return QStringLiteral(
               "QFrame#Layout482 { background: %1; border: 1px solid %2; border-radius: 6px; }"
               "QFrame#Layout482:hover { border-color: %3; }"
               "QFrame#Layout482 QLabel { color: %4; font-size: 14px; font-weight: 700; letter-spacing: 1px; }"
               "QDoubleSpinBox#nbTempo { background: %1; color: %4; border: 1px solid %2; border-radius: 6px;"
               "  font-size: 18px; font-weight: 600; padding: 2px 6px; }"
               "QCheckBox#cbLockTempo { color: %4; font-size: 12px; font-weight: 600; }")
        .arg(colourHex(kColourStage), colourHex(kColourPanelEdge), colourHex(kColourAccent), colourHex(kColourCaption));
}

QString syncStyle()
{
    return QStringLiteral(
               "QWidget#tabSync { background: %1; }"
               "QListWidget#ListBox1 { background: transparent; border: none; outline: none; font-size: 13px;"
               "  font-weight: 600; }"
               "QListWidget#ListBox1::item { color: %2; background: %3; border: 1px solid %4; border-radius: 5px;"
               "  margin: 1px; padding: 0px; }"
               "QListWidget#ListBox1::item:hover { border-color: %5; }"
               "QListWidget#ListBox1::item:selected { color: %3; background: %5; border-color: %5; }"
               "QPushButton { background: %3; color: %2; border: 1px solid %4; border-radius: 6px; font-size: 16px;"
               "  font-weight: 700; }"
               "QPushButton:hover { border-color: %5; }"
               "QLabel { color: %2; font-size: 14px; font-weight: 700; letter-spacing: 2px; }")
        .arg(colourHex(0xFF222B34), colourHex(kColourCaption), colourHex(kColourStage), colourHex(kColourPanelEdge), colourHex(kColourAccent));
}

}  // namespace

// ---- tempo box ------------------------------------------------------------------

TempoBox::TempoBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setObjectName(QStringLiteral("nbTempo"));
    // Enough decimals that a tap's tempo truncates as computed (60000 / 2069
    // must stay below 29).
    controls::usePointNumbers(*this);
    setDecimals(6);
    setRange(kTempoMin, kTempoMax);
    // The player types whole beats: a separator is refused, 1500 becomes 999.
    controls::takeTypedNumbers(*this, 0);
    setSingleStep(1);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignCenter);
    // A typed tempo counts once it is complete, not digit by digit.
    setKeyboardTracking(false);
    lineEdit()->installEventFilter(this);
}

QString TempoBox::textFromValue(double value) const { return QString::number(static_cast<int>(std::trunc(value))); }

namespace {

// A double tap of a finger arrives as a double click made from the touch. A
// double click of the mouse is the hand about to retype the tempo: it selects
// the text and taps nothing (a tap would move every synced delay).
bool isDoubleTap(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonDblClick &&
           static_cast<const QMouseEvent*>(event)->source() != Qt::MouseEventNotSynthesized;
}

}  // namespace

void TempoBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (isDoubleTap(event))
        emit tapped();
    QDoubleSpinBox::mouseDoubleClickEvent(event);
}

bool TempoBox::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit takes the box's mouse events; its double tap is the box's tap.
    if (watched == lineEdit() && isDoubleTap(event))
        emit tapped();
    return QDoubleSpinBox::eventFilter(watched, event);
}

// ---- controls -------------------------------------------------------------------

TempoControls::TempoControls(link::LinkState& state, EditorView& view, TempoHost host, TapTempo::Clock clock,
                             QObject* parent)
    : QObject(parent)
    , state_(state)
    , view_(view)
    , host_(std::move(host))
    , tap_(std::move(clock))
{
    bar_ = new QWidget();
    bar_->setObjectName(QStringLiteral("tempoBar"));
    bar_->setStyleSheet(barStyle());
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new TapTile([this] { tapTilePress(); }, bar_));
    nbTempo_ = new TempoBox(bar_);
    nbTempo_->setFixedSize(72, 40);
    row->addWidget(nbTempo_);
    cbLockTempo_ = new LockBox(bar_);
    cbLockTempo_->setObjectName(QStringLiteral("cbLockTempo"));
    cbLockTempo_->setToolTip(QStringLiteral("Global tempo or Preset tempo"));
    cbLockTempo_->setCursor(Qt::PointingHandCursor);
    row->addWidget(cbLockTempo_);

    tabSync_ = new QWidget();
    tabSync_->setObjectName(QStringLiteral("tabSync"));
    tabSync_->setAttribute(Qt::WA_StyledBackground);
    tabSync_->setStyleSheet(syncStyle());
    tabSync_->resize(kDesignWidth, kOverlayHeight);
    tabSync_->setProperty("Tag", 0);
    auto* holder = new QWidget(tabSync_);  // the list's container, which others may bind clicks to
    holder->setObjectName(QStringLiteral("Layout75"));
    holder->setGeometry(0, 0, kDesignWidth, kOverlayHeight);
    auto* title = new QLabel(QStringLiteral("TEMPO SYNC"), holder);
    title->setGeometry(24, 14, 300, 24);
    syncList_ = new QListWidget(holder);
    syncList_->setObjectName(QStringLiteral("ListBox1"));
    syncList_->setFlow(QListView::LeftToRight);
    syncList_->setWrapping(false);
    syncList_->setUniformItemSizes(true);
    // 55 design pixels hold "1:64" but not "1:64 TRI": the names break at their blanks.
    syncList_->setWordWrap(true);
    syncList_->setTextElideMode(Qt::ElideNone);
    syncList_->setSelectionMode(QAbstractItemView::SingleSelection);
    syncList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    syncList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    syncList_->setCursor(Qt::PointingHandCursor);
    for (std::string_view name : kSyncNames) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), syncList_);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(kSyncItemWidth, 56));
    }
    syncList_->setGeometry(8, 52, kSyncCount * kSyncItemWidth + 4, 64);
    auto* close = new QPushButton(tabSync_);
    close->setObjectName(QStringLiteral("Layout592"));
    controls::showAsCloseButton(*close, QColor::fromRgba(kColourCaption), controls::kCloseIconSize);
    close->setGeometry(kDesignWidth - 60, 6, 48, 44);

    connect(nbTempo_, &QDoubleSpinBox::valueChanged, this, &TempoControls::nbTempoChange);
    connect(nbTempo_, &TempoBox::tapped, this, &TempoControls::nbTempoTap);
    connect(cbLockTempo_, &QCheckBox::toggled, this, &TempoControls::cbLockTempoChange);
    connect(syncList_, &QListWidget::currentRowChanged, this, [this] {
        rowChangedByPress_ = true;
        syncChoiceChange();
    });
    // A click on the division that is already highlighted changes no row; the
    // player still means it (after a tempo change, or to switch the block on).
    connect(syncList_, &QListWidget::clicked, this, [this](const QModelIndex& index) { listClicked(index.row()); });
    syncList_->viewport()->installEventFilter(this);
    connect(close, &QPushButton::clicked, this, &TempoControls::closeOverlayClick);

    // Without a host the two stay hidden under the view, which then owns them.
    if (host_.topBarTools) {
        host_.topBarTools->addWidget(bar_);
    } else {
        bar_->setParent(&view_);
        bar_->hide();
    }
    if (host_.addOverlayPage) {
        host_.addOverlayPage(tabSync_);
    } else {
        tabSync_->setParent(&view_);
        tabSync_->hide();
    }

    // The view may outlive these controls (or the reverse); a dead guard skips the call.
    view_.setTempoRefresh([self = QPointer<TempoControls>(this)] {
        if (self)
            self->RefreshTempo();
    });
    const auto open = [this](int target) { openSync(target); };
    if (auto* mod = view_.modulationPage())
        connect(mod, &ModulationPage::syncTileClicked, this, open);
    if (auto* stereo = view_.delayPage())
        connect(stereo, &DelayStereoPage::syncTileClicked, this, open);
    if (auto* quad = view_.delayQuadPage())
        connect(quad, &DelayQuadPage::syncTileClicked, this, open);
}

TempoControls::~TempoControls() = default;

void TempoControls::RefreshTempo()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    const auto [useGlobal, bpm] = state_.withImages([](const link::LinkImages& im) {
        return std::pair{im.Preset.General.UseGlobalBPM != 0, effectiveTempo(im.Preset, im.Settings)};
    });
    cbLockTempo_->setChecked(useGlobal);
    // The spin box repaints on every set, even of the value and text it
    // already shows; this runs on every edit of any page, so only a change is
    // written (the repaint would stretch each knob move's dirty area up to the top bar).
    const double shown = std::clamp<double>(bpm, nbTempo_->minimum(), nbTempo_->maximum());
    if (nbTempo_->value() != shown || nbTempo_->text() != nbTempo_->textFromValue(shown))
        nbTempo_->setValue(bpm);
    state_.UIUpdating.store(false, std::memory_order_release);
}

void TempoControls::refreshShownPages(bool delayLooked)
{
    const QWidget* shown = view_.tabFX()->currentWidget();
    const QString name = shown ? shown->objectName() : QString();
    if (name == QLatin1String("tabMod"))
        view_.RefreshPage(pageModulation);
    else if (delayLooked && (name == QLatin1String("tabDelay") || name == QLatin1String("tabDelayQuad")))
        view_.RefreshPage(pageDelay);
}

void TempoControls::nbTempoChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const double value = nbTempo_->value();
    const Recomputed r = state_.withImages([&](link::LinkImages& im) {
        applyTempo(im.Preset, im.Settings, value);
        // The recomputed blocks go to the unit with the general block (or the settings), flag 0.
        state_.BlockFrameFlag.store(0, std::memory_order_release);
        return recomputeSynced(im.Preset, effectiveTempo(im.Preset, im.Settings));
    });
    refreshShownPages(r.delay);
    view_.RefreshPage(pageNone);
}

void TempoControls::cbLockTempoChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const Recomputed r = state_.withImages([&](link::LinkImages& im) {
        toggleTempoLock(im.Preset);
        return recomputeSynced(im.Preset, effectiveTempo(im.Preset, im.Settings));
    });
    refreshShownPages(r.delay);
    view_.RefreshPage(pageNone);  // also shows the other tempo in the box
}

void TempoControls::tapTilePress()
{
    if (const auto bpm = tap_.tileTap())
        nbTempo_->setValue(*bpm);
}

void TempoControls::nbTempoTap()
{
    if (const auto bpm = tap_.boxTap())
        nbTempo_->setValue(*bpm);
}

void TempoControls::openSync(int target)
{
    if (!isValidTarget(target))
        return;
    if (host_.showOverlay)
        host_.showOverlay(tabSync_);
    tabSync_->setProperty("Tag", target);
    const link::Byte sync =
        state_.withImages([&](const link::LinkImages& im) { return syncOfTarget(im.Preset, target); });
    state_.UIUpdating.store(true, std::memory_order_release);
    syncList_->setCurrentRow(sync < kSyncCount ? sync : -1);
    state_.UIUpdating.store(false, std::memory_order_release);
}

float TempoControls::manualValue(int target) const
{
    const controls::KnobWidget* knob = nullptr;
    if (target == syncChorus || target == syncTremolo)
        knob = view_.modulationPage()->rateKnob(target == syncChorus ? ModEffect::chorus : ModEffect::tremolo);
    else if (target == syncStereoL || target == syncStereoR)
        knob = view_.delayPage()->timeKnob(target - syncStereoL);
    else
        knob = view_.delayQuadPage()->timeKnob(target - syncTap1);
    return knob ? knob->Kvalue() : 0.0F;
}

void TempoControls::syncChoiceChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const int target = tabSync_->property("Tag").toInt();
    const int k = syncList_->currentRow();
    if (!isValidTarget(target))
        return;
    const float manual = manualValue(target);
    const bool wrote = state_.withImages([&](link::LinkImages& im) {
        const auto flag = applySyncChoice(im.Preset, im.Settings, target, k, manual);
        if (flag)
            state_.BlockFrameFlag.store(*flag, std::memory_order_release);
        return flag.has_value();
    });
    if (wrote)
        view_.RefreshPage(syncTargetPage(target));
}

bool TempoControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == syncList_->viewport() && event->type() == QEvent::MouseButtonPress)
        rowChangedByPress_ = false;
    return QObject::eventFilter(watched, event);
}

void TempoControls::listClicked(int row)
{
    if (rowChangedByPress_ || row != syncList_->currentRow())
        return;
    syncChoiceChange();
}

void TempoControls::closeOverlayClick()
{
    if (host_.hideOverlay)
        host_.hideOverlay();
}

}  // namespace irr::editor
