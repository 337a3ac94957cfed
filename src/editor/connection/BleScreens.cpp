// The Bluetooth LE read-out's screens, the password overlay, and the IR jobs'
// save dialog and failure message: the parts of ConnectionScreens that the
// Bluetooth LE task and the USB task's job runner call.
#include "editor/connection/BleScreens.h"

#include "controls/PointNumbers.h"
#include "controls/TypedNumbers.h"
#include "editor/connection/SecretNumberBox.h"
#include "editor/connection/BleTaskHandle.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/widgets/ShellWidgets.h"
#include "link/core/Versions.h"

#include <QEvent>

#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedWidget>

namespace irr::editor {

namespace {

// Puts the default PIN back into the box once its page is hidden.
class PinForgetter final : public QObject {
public:
    explicit PinForgetter(QSpinBox* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            box_->setValue(kDefaultBtPin);
        return QObject::eventFilter(watched, event);
    }

private:
    QSpinBox* box_;
};

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QWidget* buildBtPasswordPage(QWidget* parent)
{
    QWidget* page = makePage(QStringLiteral("tabBTPass"), parent);
    page->setFixedSize(1280, 150);
    placeLabel(page, QStringLiteral("Label199"), QStringLiteral("BT PASSWORD"), QRect(240, 45, 260, 60),
               Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new SecretNumberBox(page);
    box->setObjectName(QStringLiteral("NumberBox9"));
    controls::usePointNumbers(*box);
    box->setRange(0, kBtPinMax);
    controls::takeTypedNumbers(*box, 0, false);  // a fifth digit is refused, not clamped
    box->setValue(kDefaultBtPin);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignCenter);
    box->setGeometry(QRect(530, 45, 200, 60));
    placeButton(page, QStringLiteral("CornerButton4"), QStringLiteral("CONFIRM"), QRect(760, 45, 260, 60));
    // However the overlay goes (the unit's answer, a lost link, the player
    // closing it, another overlay), the typed PIN goes with it.
    page->installEventFilter(new PinForgetter(box));
    return page;
}

bool ConnectionScreens::closing() const
{
    return state_->StopThreads.load(std::memory_order_acquire);
}

// --- IR library jobs --------------------------------------------------------

std::optional<std::string> ConnectionScreens::chooseIRExportFile(const std::string& suggestedName)
{
    if (closing() || !hooks_.chooseSaveFile)
        return std::nullopt;
    const QString chosen = hooks_.chooseSaveFile(fromUtf8(suggestedName), kIRExportFilter);
    // A close that came while the dialog stood: the job must not write now.
    if (chosen.isEmpty() || closing())
        return std::nullopt;
    const QByteArray utf8 = chosen.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void ConnectionScreens::showIRJobFailed(const std::string& text)
{
    if (!closing() && hooks_.showMessage)
        hooks_.showMessage(fromUtf8(text));
}

// --- Bluetooth LE read-out ----------------------------------------------------

void ConnectionScreens::hidePasswordOverlay()
{
    if (window_.overlayPages && window_.overlayPages->currentWidget() == window_.passwordPage && hooks_.hideOverlay)
        hooks_.hideOverlay();
}

void ConnectionScreens::hideSearchAgain()
{
    if (auto* w = window_.searchAgain.data())
        w->hide();
}

void ConnectionScreens::showBleReadoutStart()
{
    showWaitingText(kBleLinkText, QString());
    hideSearchAgain();  // a unit that is being read out is found already
    if (hooks_.hideOverlay)
        hooks_.hideOverlay();
    if (auto* box = window_.pinBox.data())
        box->setValue(kDefaultBtPin);  // the typed PIN does not stay on screen
    if (auto* bar = window_.readoutProgress.data()) {
        bar->setMaximum(kBleReadoutProgressMax);
        bar->setValue(1);
        bar->show();
    }
    const PresetSnapshot snap = presetSnapshot();
    if (auto* l = editor_.firmwareVersion.data())
        l->setText(QStringLiteral("FW: ") + fromUnitText(snap.firmware));
    if (auto* l = editor_.softwareVersion.data())
        l->setText(QStringLiteral("SW: ") + QString::fromLatin1(link::SWVersion));
    if (auto* w = window_.firmwareRefusedBlock.data())
        w->hide();
    showMenuTiles(false);  // the backup is served over USB only
}

void ConnectionScreens::showBleFirmwareRefused(const std::string& text)
{
    showWaitingText(kBleLinkText, QString());
    if (hooks_.hideOverlay)
        hooks_.hideOverlay();
    if (auto* box = window_.pinBox.data())
        box->setValue(kDefaultBtPin);
    if (auto* w = window_.firmwareRefusedBlock.data())
        w->show();
    if (auto* l = window_.firmwareRefusedText.data())
        l->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).remove(QChar(u'\0')));
}

void ConnectionScreens::showBleConnected()
{
    const PresetSnapshot snap = presetSnapshot();
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    showMainPage(window_.desktopPage);
    showPresetHeader(snap);
    fillBankList(snap);
    showPresetPage();
}

void ConnectionScreens::showBlePresetDownloaded()
{
    const PresetSnapshot snap = presetSnapshot();
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    showMainPage(window_.desktopPage);
    showPresetHeader(snap);
    showPresetPage();
}

void ConnectionScreens::showBleUsbBusy(const std::string& text)
{
    // The link that asked for the password is gone: its overlay goes with it.
    hidePasswordOverlay();
    showWaitingText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), QString());
    if (auto* w = window_.searchAgain.data())
        w->show();
}

void ConnectionScreens::showBleLinkEnded(const std::string& text)
{
    hidePasswordOverlay();
    showWaitingText(kBleLinkText, fromUtf8(text));
    if (auto* w = window_.searchAgain.data())
        w->show();
}

void ConnectionScreens::btnBleRetryClick()
{
    hideSearchAgain();
    if (hooks_.bleTask)
        hooks_.bleTask->searchNow();
}

void ConnectionScreens::showBlePasswordRequest()
{
    // The unit answers this link now: a notice of an earlier try (busy on
    // USB, a link that ended) and its SEARCH AGAIN must not stand under the
    // overlay as if they were still true.
    showWaitingText(kBleLinkText, QString());
    hideSearchAgain();
    if (auto* box = window_.pinBox.data())
        box->setValue(kDefaultBtPin);
    if (hooks_.showOverlay)
        hooks_.showOverlay(window_.passwordPage);
}

void ConnectionScreens::showBleError(const std::string& text)
{
    if (hooks_.showMessage)
        hooks_.showMessage(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void ConnectionScreens::confirmPinClick()
{
    auto* box = window_.pinBox.data();
    if (!box)
        return;
    box->interpretText();  // a number still being typed counts as typed
    const std::int32_t pin = box->value();
    const bool sent = hooks_.bleTask && hooks_.bleTask->sendPassword(pin);
    // The overlay stays until the unit answers; the version gate closes it.
    if (!sent && hooks_.showMessage)
        hooks_.showMessage(QStringLiteral("The password could not be sent: the Bluetooth link to the unit is down."));
}

}  // namespace irr::editor
