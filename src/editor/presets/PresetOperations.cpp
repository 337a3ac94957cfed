#include "editor/presets/PresetOperations.h"

#include "controls/PaintedIcons.h"
#include "controls/RequiredChild.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/view/EditorView.h"
#include "editor/effects/view/EffectChain.h"
#include "editor/presets/CurrentPresetMark.h"
#include "editor/presets/PresetLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace irr::editor {

namespace {

QString fromUnitText(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Typed letters become capitals; anything outside the name's set is refused.
class BankNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        if (input.size() > kBankNameMax)
            return Invalid;
        for (QChar c : input)
            if (c.unicode() > 0x7F || !bankNameCharAllowed(static_cast<char>(c.unicode())))
                return Invalid;
        return Acceptable;
    }
    void fixup(QString& input) const override { input = QString::fromLatin1(filterBankName(input.toStdString())); }
};

QPushButton* makeTile(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* tile = new QPushButton(text, parent);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setToolTip(hint);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFocusPolicy(Qt::NoFocus);
    return tile;
}

QWidget* makeOverlayPage(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    page->resize(1280, 150);
    return page;
}

}  // namespace

// --- SaveIcon ---------------------------------------------------------------------

SaveIcon::SaveIcon(QWidget* parent) : QWidget(parent), fill_(QColor::fromRgba(kColourNotModified))
{
    setObjectName(QStringLiteral("ptSave"));
    setFixedSize(28, 28);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SaveIcon::setFillColor(const QColor& c)
{
    if (c == fill_)
        return;
    fill_ = c;
    update();
}

void SaveIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath disk;
    disk.moveTo(r.topLeft());
    disk.lineTo(r.right() - 5, r.top());
    disk.lineTo(r.right(), r.top() + 5);
    disk.lineTo(r.bottomRight());
    disk.lineTo(r.bottomLeft());
    disk.closeSubpath();
    p.fillPath(disk, fill_);
    p.fillRect(QRectF(r.left() + 5, r.top(), r.width() - 12, 7), QColor::fromRgba(kColourStage));
    p.fillRect(QRectF(r.left() + 4, r.bottom() - 9, r.width() - 8, 7), QColor::fromRgba(kColourStage));
}

// --- PresetOperations -------------------------------------------------------------

PresetOperations::PresetOperations(link::LinkState& state, EditorView& view, PresetHost host, QObject* parent)
    : QObject(parent)
    , state_(state)
    , view_(view)
    , host_(std::move(host))
{
    setObjectName(QStringLiteral("PresetOperations"));
    if (host_.header) {
        headerNumber_ = controls::requireChild<QLabel>(host_.header, QStringLiteral("Label342"));
        headerName_ = controls::requireChild<QLabel>(host_.header, QStringLiteral("Label343"));
    }
    buildList();
    buildHeaderTiles();
    buildTopBarTiles();
    buildRenameOverlay();
    buildConfirmOverlay();
    connect(&view_, &EditorView::modifiedMarkChanged, ptSave_, &SaveIcon::setFillColor);
    ptSave_->setFillColor(view_.modifiedMarkColour());
}

void PresetOperations::buildList()
{
    QWidget* page = view_.page(QStringLiteral("tabPresetsList"));
    auto* layout = page->layout() ? qobject_cast<QVBoxLayout*>(page->layout()) : new QVBoxLayout(page);
    if (layout)
        layout->setContentsMargins(40, 16, 200, 16);
    list_ = new QListWidget(page);
    list_->setObjectName(QStringLiteral("lbBankList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setStyleSheet(QStringLiteral(
        "QListWidget { background: #1B242D; color: #E0E6EC; border: none; font-size: 20px; }"
        "QListWidget::item { padding: 6px 12px; border-bottom: 1px solid #243240; }"
        "QListWidget::item:selected { background: #314253; color: #00BFFF; }"));
    for (int n = 0; n < link::kPresetCount; ++n)
        list_->addItem(listItemText(n, QString()));
    if (layout)
        layout->addWidget(list_);
    else
        list_->setGeometry(page->rect());
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { lbBankListDblClick(); });
    markCurrentPreset(*list_, state_);
}

void PresetOperations::buildHeaderTiles()
{
    QWidget* parent = host_.header ? host_.header : view_.page(QStringLiteral("tabPresetsList"));
    previous_ = makeTile(parent, "Layout473", QStringLiteral("<"), QStringLiteral("Previous preset"));
    next_ = makeTile(parent, "Layout472", QStringLiteral(">"), QStringLiteral("Next preset"));
    rename_ = makeTile(parent, "Layout474", QStringLiteral("RENAME"), QStringLiteral("Rename preset"));
    for (auto* tile : {previous_, next_})
        tile->setFixedSize(40, 40);
    if (auto* row = host_.header ? qobject_cast<QHBoxLayout*>(host_.header->layout()) : nullptr) {
        row->insertWidget(0, previous_);
        row->addWidget(next_);
        row->addWidget(rename_);
    } else {
        // A view without the window's header (tests, screenshots): the handlers still work.
        for (auto* tile : {previous_, next_, rename_})
            tile->hide();
    }
    connect(previous_, &QPushButton::clicked, this, &PresetOperations::previousPresetClick);
    connect(next_, &QPushButton::clicked, this, &PresetOperations::nextPresetClick);
    connect(rename_, &QPushButton::clicked, this, &PresetOperations::renameClick);
}

void PresetOperations::buildTopBarTiles()
{
    QWidget* parent = host_.header ? host_.header->parentWidget() : view_.page(QStringLiteral("tabPresetsList"));
    save_ = makeTile(parent, "Layout477", QString(), QStringLiteral("Save preset to device"));
    save_->setFixedSize(48, 48);
    ptSave_ = new SaveIcon(save_);
    ptSave_->move((48 - ptSave_->width()) / 2, (48 - ptSave_->height()) / 2);
    copy_ = makeTile(parent, "Layout478", QStringLiteral("COPY"), QStringLiteral("Copy"));
    paste_ = makeTile(parent, "Layout475", QStringLiteral("PASTE"), QStringLiteral("Paste"));
    if (host_.topBarTools) {
        host_.topBarTools->addWidget(save_);
        host_.topBarTools->addWidget(copy_);
        host_.topBarTools->addWidget(paste_);
    } else {
        for (auto* tile : {save_, copy_, paste_})
            tile->hide();
    }
    connect(save_, &QPushButton::clicked, this, &PresetOperations::saveClick);
    connect(copy_, &QPushButton::clicked, this, &PresetOperations::copyClick);
    connect(paste_, &QPushButton::clicked, this, &PresetOperations::pasteClick);
    updatePasteTile();
}

void PresetOperations::updatePasteTile()
{
    // PASTE is live once a preset is copied: the player sees that COPY took.
    if (paste_)
        paste_->setEnabled(state_.withImages([](const link::LinkImages& im) { return im.PresetClipboard.valid; }));
}

void PresetOperations::buildRenameOverlay()
{
    tabRename_ = makeOverlayPage("tabRename");
    auto* row = new QHBoxLayout(tabRename_);
    row->setContentsMargins(200, 30, 200, 30);
    edBankName_ = new QLineEdit(tabRename_);
    edBankName_->setObjectName(QStringLiteral("edBankName"));
    edBankName_->setPlaceholderText(QStringLiteral("BANK NAME"));
    edBankName_->setMaxLength(kBankNameMax);
    edBankName_->setValidator(new BankNameValidator(edBankName_));
    edBankName_->setMinimumHeight(48);
    edBankName_->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #243240; color: #E0E6EC; border: 1px solid #3A4B5C; border-radius: 6px;"
        " font-size: 22px; padding: 0 12px; selection-background-color: #00BFFF; }"
        "QLineEdit:focus { border-color: #00BFFF; }"));
    row->addWidget(edBankName_, 1);
    auto* confirm = makeTile(tabRename_, "Layout226", QStringLiteral("OK"), QStringLiteral("Rename preset"));
    confirm->setMinimumSize(120, 48);
    row->addWidget(confirm);
    auto* close = makeTile(tabRename_, "Layout592", QString(), QStringLiteral("Close"));
    controls::showAsCloseButton(*close, QColor::fromRgba(kColourCaption), controls::kCloseIconSize);
    close->setFixedSize(60, 60);
    row->addWidget(close);
    connect(confirm, &QPushButton::clicked, this, &PresetOperations::confirmRenameClick);
    connect(edBankName_, &QLineEdit::returnPressed, this, &PresetOperations::confirmRenameClick);
    connect(close, &QPushButton::clicked, this, &PresetOperations::closeOverlayClick);
    if (host_.addOverlayPage)
        host_.addOverlayPage(tabRename_);
    else
        tabRename_->setParent(view_.page(QStringLiteral("tabPresetsList"))), tabRename_->hide();
}

void PresetOperations::buildConfirmOverlay()
{
    tabConfirm_ = makeOverlayPage("tabConfirm");
    auto* row = new QHBoxLayout(tabConfirm_);
    row->setContentsMargins(100, 20, 40, 20);
    lbConfirm_ = new QLabel(tabConfirm_);
    lbConfirm_->setObjectName(QStringLiteral("lbConfirm"));
    lbConfirm_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 500;"));
    row->addWidget(lbConfirm_, 1);
    lyConfirm_ = makeTile(tabConfirm_, "lyConfirm",
                          QStringLiteral("PRESS HERE TO CONFIRM!\nTHIS OPERATION CANNOT BE UNDONE!"), QString());
    lyConfirm_->setMinimumSize(360, 90);
    lyConfirm_->setProperty("Tag", 0);
    row->addWidget(lyConfirm_);
    auto* close = makeTile(tabConfirm_, "Layout592", QString(), QStringLiteral("Close"));
    controls::showAsCloseButton(*close, QColor::fromRgba(kColourCaption), controls::kCloseIconSize);
    close->setFixedSize(60, 60);
    row->addWidget(close);
    connect(lyConfirm_, &QPushButton::clicked, this, &PresetOperations::lyConfirmClick);
    connect(close, &QPushButton::clicked, this, &PresetOperations::closeOverlayClick);
    if (host_.addOverlayPage)
        host_.addOverlayPage(tabConfirm_);
    else
        tabConfirm_->setParent(view_.page(QStringLiteral("tabPresetsList"))), tabConfirm_->hide();
}

QString PresetOperations::listItemText(int n, const QString& name) const
{
    return QString::number(n) + QStringLiteral(": ") + name;
}

void PresetOperations::setHeader(int n, const QString& name)
{
    updatePasteTile();  // a new link forgets the copy
    if (!host_.header)
        return;
    headerNumber_->setText(QString::number(n) + QStringLiteral(" :"));
    headerName_->setText(name);
}

void PresetOperations::showCurrentPreset()
{
    view_.RefreshPage(pageGeneral);
    if (host_.showDesktop)
        host_.showDesktop();
    const auto [n, name] = state_.withImages([](const link::LinkImages& im) {
        const int cur = im.CurPresetNo;
        return std::pair{cur, presetInBank(cur) ? im.PresetBank[cur].nameText() : std::string()};
    });
    setHeader(n, fromUnitText(name));
    list_->viewport()->update();  // the mark moves to the new current preset
    if (auto* preset = view_.page(QStringLiteral("tabPreset")))
        view_.pageStack()->setCurrentWidget(preset);
}

void PresetOperations::showDownloadBusy(int n)
{
    setHeader(n, QStringLiteral("LOADING..."));
}

bool PresetOperations::refusedWhileReplaced(int other)
{
    // A preset reset (read back from the unit when its turn comes) and a
    // backup import replace the editor's copies of their preset: a store,
    // paste or rename of that preset (or a paste from it) queued behind them
    // would carry the old values over the new ones. They are refused until
    // the replacement has landed, and the header says so.
    const int cur = state_.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    const auto replaces = [](const link::Command& c, int n) {
        return c.number == link::pcResetAllPresets || (c.number == link::pcResetPreset && c.CmdArg1() == n)
            || (c.number == link::pcImportPreset && c.boundPreset == n);
    };
    const bool replaced = state_.commandPending([&](const link::Command& c) {
        return replaces(c, cur) || (other >= 0 && replaces(c, other));
    });
    if (!replaced)
        return false;
    setHeader(cur, QStringLiteral("PLEASE WAIT!"));
    return true;
}

bool PresetOperations::refusedWhileDownloading()
{
    const int pending = state_.withImages([](const link::LinkImages& im) { return im.PresetDownload; });
    if (pending < 0)
        return false;
    showDownloadBusy(pending);
    return true;
}

void PresetOperations::lbBankListDblClick()
{
    const int n = list_->currentRow();
    if (!presetInBank(n))
        return;
    const link::Byte conn = state_.connState();
    if (conn == link::connNone)
        return;

    // Over USB the selection queues behind whatever is waiting: every command
    // before it was bound to the preset it was made on, so none of them lands
    // on the preset selected here.
    if (conn == link::connUsb) {
        if (!state_.queue(link::pcSelectPreset, static_cast<link::Byte>(n), 1))
            return;
        state_.withImages([n](link::LinkImages& im) { selectPreset(im, n); });
        showCurrentPreset();
        return;
    }

    // Bluetooth LE: a preset not fetched yet is downloaded first; its last
    // chunk makes it current. Until then CurPresetNo stays where it is and the
    // preset operations wait (the header says so).
    const bool fetched = state_.withImages([n](const link::LinkImages& im) { return presetFetched(im, n); });
    if (!fetched) {
        if (ble_.requestDownload && ble_.requestDownload(static_cast<link::Byte>(n)))
            showDownloadBusy(n);
        return;
    }
    if (!ble_.selectPreset || !ble_.selectPreset(static_cast<link::Byte>(n)))
        return;
    state_.withImages([n](link::LinkImages& im) { selectPreset(im, n); });
    showCurrentPreset();
}

void PresetOperations::selectListItem(int n)
{
    list_->setCurrentRow(n);
    lbBankListDblClick();
}

void PresetOperations::previousPresetClick()
{
    const int cur = state_.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    if (cur > 0 && presetInBank(cur - 1))
        selectListItem(cur - 1);
}

void PresetOperations::nextPresetClick()
{
    const int cur = state_.withImages([](const link::LinkImages& im) { return int(im.CurPresetNo); });
    if (cur + 1 < link::kPresetCount)
        selectListItem(cur + 1);
}

void PresetOperations::saveClick()
{
    // Without a link the store would never reach the unit; the mark stays.
    if (state_.connState() == link::connNone || refusedWhileDownloading() || refusedWhileReplaced())
        return;
    // Blocks edited just before the store go out first, so the unit stores
    // what the bank is about to hold. They are marked sent in the same step,
    // so the link task's own comparison cannot send them a second time.
    std::vector<std::uint32_t> unsent;
    std::optional<link::TPresetConfig> sentBefore;
    std::optional<link::TPresetConfig> editedImage;
    int cur = -1;
    state_.withImages([&](link::LinkImages& im) {
        if (!presetInBank(im.CurPresetNo))
            return;
        cur = im.CurPresetNo;
        unsent = unsentBlockCommands(im);
        sentBefore = im.PresetSent;
        editedImage = im.Preset;
        im.PresetSent = im.Preset;
    });
    if (!sentBefore)
        return;
    bool queued = true;
    // The blocks carry the bytes they had now and the store names this
    // preset: a selection made before the link task gets to them changes neither.
    for (std::uint32_t command : unsent)
        queued = queued && state_.queue(link::Command::bound(command, cur, &*editedImage));
    queued = queued && state_.queue(link::Command::bound(link::pcSavePreset, cur));
    if (!queued) {
        // The link ended meanwhile: leave the edit to be sent to the next one.
        state_.withImages([&](link::LinkImages& im) { im.PresetSent = *sentBefore; });
        return;
    }
    state_.withImages([](link::LinkImages& im) { storePreset(im); });
    view_.RefreshPage(pageNone);
}

void PresetOperations::copyClick()
{
    if (refusedWhileDownloading())
        return;
    state_.withImages([](link::LinkImages& im) { copyPreset(im); });
    updatePasteTile();
}

void PresetOperations::pasteClick()
{
    const link::Byte conn = state_.connState();
    if (conn == link::connNone || refusedWhileDownloading())
        return;
    const int source = state_.withImages([](const link::LinkImages& im) {
        return im.PresetClipboard.valid ? int(im.PresetClipboard.source) : -1;
    });
    if (refusedWhileReplaced(source))
        return;
    const auto command = state_.withImages([conn](const link::LinkImages& im) -> std::optional<link::Command> {
        // Over Bluetooth LE the source must be in the bank, or the edit buffer
        // would take an empty image while the unit copies the real preset.
        if (!pasteAllowed(im) || (conn == link::connBle && !presetFetched(im, im.PresetClipboard.source)))
            return std::nullopt;
        // Bound to the target, which the frame names when its turn comes.
        return link::Command::bound(link::pcPastePreset, im.CurPresetNo, nullptr,
                                    static_cast<link::Byte>(im.PresetClipboard.source), im.CurPresetNo);
    });
    if (!command || !state_.queue(*command))
        return;
    state_.withImages([](link::LinkImages& im) { pastePreset(im); });
    view_.RefreshPage(pageGeneral);
    if (host_.showDesktop)
        host_.showDesktop();
}

void PresetOperations::renameClick()
{
    if (refusedWhileDownloading())
        return;
    // The box starts with the name as it could be typed: a stored name with
    // characters outside the set gets them dropped here, not sent back raw.
    const std::string name = state_.withImages([](const link::LinkImages& im) { return renameBoxText(im.Preset); });
    edBankName_->setText(QString::fromLatin1(filterBankName(name)));
    if (host_.showOverlay)
        host_.showOverlay(tabRename_);
    // The player renames at once: typing goes into the box, its name selected.
    edBankName_->setFocus(Qt::OtherFocusReason);
    edBankName_->selectAll();
}

void PresetOperations::confirmRenameClick()
{
    if (refusedWhileDownloading() || refusedWhileReplaced()) {
        if (host_.hideOverlay)
            host_.hideOverlay();
        return;
    }
    const QString text = edBankName_->text().left(kBankNameMax);
    // Latin-1 keeps the bytes of a name the unit sent that the box cannot type.
    const QByteArray bytes = text.toLatin1();
    const auto [ok, n] = state_.withImages([&](link::LinkImages& im) {
        const bool done = renamePreset(im, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return std::pair{done, int(im.CurPresetNo)};
    });
    if (ok) {
        queueRename(n);
        if (auto* item = list_->item(n))
            item->setText(listItemText(n, text));
        setHeader(n, text);
    }
    if (host_.hideOverlay)
        host_.hideOverlay();
}

void PresetOperations::queueRename(int n)
{
    // The bank already holds the new name, so the name frame goes now, bound
    // to this preset and its bytes: left to the link task's comparison, a
    // selection made before its next look would drop it unsent.
    std::array<link::Byte, link::kBlockSize> sentBefore{};
    const auto renamed = state_.withImages([&](link::LinkImages& im) -> std::optional<link::Command> {
        if (im.CurPresetNo != n)
            return std::nullopt;
        const auto sent = im.PresetSent.block(link::blkName);
        std::copy(sent.begin(), sent.end(), sentBefore.begin());
        const auto name = im.Preset.block(link::blkName);
        std::copy(name.begin(), name.end(), sent.begin());
        return link::Command::bound(link::pcPresetName, n, &im.Preset);
    });
    if (renamed && !state_.queue(*renamed)) {
        // No link: the comparison sends the name to the next one.
        state_.withImages([&](link::LinkImages& im) {
            if (im.CurPresetNo == n)
                std::copy(sentBefore.begin(), sentBefore.end(), im.PresetSent.block(link::blkName).begin());
        });
    }
}

void PresetOperations::openConfirm(int tag)
{
    static const char* const kTexts[] = {"RESET CURRENT PRESET TO DEFAULTS", "RESET ALL PRESETS TO DEFAULTS",
                                         "RESET GLOBAL SETTINGS TO DEFAULT"};
    lbConfirm_->setText(QString::fromLatin1(kTexts[tag]));
    lyConfirm_->setProperty("Tag", tag);
    if (host_.showOverlay)
        host_.showOverlay(tabConfirm_);
}

void PresetOperations::resetPresetClick() { openConfirm(resetCurrentPreset); }
void PresetOperations::resetAllPresetsClick() { openConfirm(resetAllPresets); }
void PresetOperations::resetSettingsClick() { openConfirm(resetGlobalSettings); }

void PresetOperations::lyConfirmClick()
{
    lbConfirm_->setText(QStringLiteral("PLEASE WAIT!"));
    const int tag = lyConfirm_->property("Tag").toInt();
    const link::Byte cur = state_.withImages([](const link::LinkImages& im) { return im.CurPresetNo; });
    if (const auto command = resetCommand(tag, cur))
        state_.queue(*command);
    if (host_.hideOverlay)
        host_.hideOverlay();
}

void PresetOperations::closeOverlayClick()
{
    if (host_.hideOverlay)
        host_.hideOverlay();
}

}  // namespace irr::editor
