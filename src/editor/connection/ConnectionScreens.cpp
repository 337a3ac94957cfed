#include "editor/connection/ConnectionScreens.h"

#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"
#include "link/core/Versions.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QWidget>

#include <vector>

namespace irr::editor {

const char* const kDeviceNotAccessibleHeadline = "USB: BLUMO:IR FOUND, NO ACCESS";
const char* const kDeviceNotAccessibleHint =
    "The system does not let this program open the unit. Run scripts/setup.sh once to install "
    "the access rule, then unplug the USB cable and plug it in again.";

namespace {

constexpr int kReadoutProgressMax = 130;
const QString kWaitingForConnection = QStringLiteral("WAITING FOR CONNECTION");
const QString kReadoutFailedText = QStringLiteral("UNIT CONNECTED, BUT IT COULD NOT BE READ");

}  // namespace

QString fromUnitText(const std::string& latin1)
{
    // Texts from the unit are 8-bit and fixed-length; zero bytes pad them and
    // are not characters to show.
    QString text = QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

ConnectionScreens::ConnectionScreens(std::shared_ptr<link::LinkState> state, QWidget* root, QObject* parent)
    : QObject(parent), state_(std::move(state)), root_(root)
{
}

template <class T>
T* ConnectionScreens::control(const char* name) const
{
    if (!root_)
        return nullptr;
    return root_->findChild<T*>(QString::fromLatin1(name));
}

void ConnectionScreens::showSplash()
{
    const QString version = QString::fromLatin1(link::SWVersion);
    if (auto* l = control<QLabel>("lbVerSplash"))
        l->setText(version);
    if (auto* l = control<QLabel>("Label228"))
        l->setText(version);

    // ConnState is the link tasks' to write: they end a link (and clear its
    // queue) before they ask for this screen.

    if (hooks_.requestPermissions)
        hooks_.requestPermissions(bluetoothScanPermissions(),
                                  [this](const QStringList& permissions, const std::vector<PermissionStatus>& results) {
                                      SplashPermissionResult(permissions, results);
                                  });

    if (auto* w = control("Layout452"))
        w->hide();
    showWaitingText(kWaitingForConnection, QString());
    if (auto* bar = control<QProgressBar>("pbConnection")) {
        bar->setValue(0);
        bar->hide();
    }
    showPage(control("tabMain"), QStringLiteral("tabSplash"));
    if (auto* w = control("btnBleRetry"))
        w->hide();
    // A password asked for by a link that is gone is not wanted any more; the
    // next link asks again.
    hidePasswordOverlay();

    // Read once per showing when the window asks the adapter itself; else
    // what the Bluetooth LE task found (it never blocks this thread).
    paintBluetoothSign(hooks_.bluetoothPoweredOn ? hooks_.bluetoothPoweredOn() : bluetoothOn_);
}

void ConnectionScreens::paintBluetoothSign(bool on)
{
    if (auto* glyph = control("ptBT"))
        glyph->setProperty("fillColor", QColor::fromRgba(on ? theme::kBluetoothOn : theme::kBluetoothOff));
}

void ConnectionScreens::showBluetoothPower(bool on)
{
    bluetoothOn_ = on;
    if (!hooks_.bluetoothPoweredOn)
        paintBluetoothSign(on);
}

void ConnectionScreens::SplashPermissionResult(const QStringList&, const std::vector<PermissionStatus>& results)
{
    if (!bluetoothScanPermitted(results) && hooks_.showMessage)
        hooks_.showMessage(kLocationPermissionMessage);
}

void ConnectionScreens::showRecoveryPage()
{
    if (auto* bar = control<QProgressBar>("ProgressBar1")) {
        bar->setValue(bar->minimum());
        bar->hide();
    }
    if (auto* w = control("Layout597"))
        w->hide();
    if (auto* w = control("CornerButton10"))
        w->setEnabled(true);
    if (auto* l = control<QLabel>("Label44"))
        l->clear();
    showPage(control("tabMain"), QStringLiteral("tabRecovery"));
}

void ConnectionScreens::showWaitingText(const QString& headline, const QString& hint)
{
    if (auto* l = control<QLabel>("lbWaitConn")) {
        // A notice too long for one line at the headline's size (the unit's
        // USB-busy text) takes a smaller size over two lines instead of being cut.
        l->setProperty("long", false);
        l->style()->polish(l);
        const bool fits = l->fontMetrics().horizontalAdvance(headline) <= l->width();
        l->setProperty("long", !fits);
        l->style()->polish(l);
        l->setText(headline);
    }
    if (auto* l = control<QLabel>("lbConnHint")) {
        l->setText(hint);
        l->setVisible(!hint.isEmpty());
    }
}

void ConnectionScreens::showReadoutStart()
{
    showWaitingText(QStringLiteral("USB: BLUMO:IR"), QString());
    hideSearchAgain();  // the unit is found (over USB)
    if (auto* bar = control<QProgressBar>("pbConnection")) {
        bar->setMaximum(kReadoutProgressMax);
        bar->setValue(1);
        bar->show();
    }
    if (auto* w = control("Layout452"))
        w->hide();
}

void ConnectionScreens::showFirmwareRefused(const std::string& text)
{
    if (auto* bar = control<QProgressBar>("pbConnection"))
        bar->setValue(bar->maximum());
    if (auto* l = control<QLabel>("Label144"))
        l->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (auto* w = control("Layout452"))
        w->show();
}

void ConnectionScreens::showReadoutProgress(int value)
{
    if (auto* bar = control<QProgressBar>("pbConnection"))
        bar->setValue(value);
}

void ConnectionScreens::showReadoutFailed(const std::string& text)
{
    if (auto* w = control("Layout452"))
        w->hide();
    if (auto* bar = control<QProgressBar>("pbConnection")) {
        bar->setValue(0);
        bar->hide();
    }
    // The unit is plugged in: the screen must not say it is being waited for.
    showWaitingText(kReadoutFailedText, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    showPage(control("tabMain"), QStringLiteral("tabSplash"));
}

void ConnectionScreens::showUsbAccessProblem(const std::string& text)
{
    if (auto* w = control("Layout452"))
        w->hide();
    if (auto* bar = control<QProgressBar>("pbConnection")) {
        bar->setValue(0);
        bar->hide();
    }
    showWaitingText(QString::fromLatin1(kDeviceNotAccessibleHeadline),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    showPage(control("tabMain"), QStringLiteral("tabSplash"));
}

void ConnectionScreens::showDeviceNotAccessible()
{
    showUsbAccessProblem(kDeviceNotAccessibleHint);
}

ConnectionScreens::PresetSnapshot ConnectionScreens::presetSnapshot() const
{
    return state_->withImages([](const link::LinkImages& images) {
        PresetSnapshot s;
        s.firmware = images.HWVersion;
        s.current = images.CurPresetNo;
        s.names.reserve(images.PresetBank.size());
        for (const auto& preset : images.PresetBank)
            s.names.push_back(preset.nameText());
        return s;
    });
}

void ConnectionScreens::showPresetHeader(const PresetSnapshot& snap)
{
    const std::size_t current = static_cast<std::size_t>(snap.current) < snap.names.size()
                                    ? static_cast<std::size_t>(snap.current)
                                    : 0;
    if (auto* l = control<QLabel>("Label343"))
        l->setText(snap.names.empty() ? QString() : fromUnitText(snap.names[current]));
    if (auto* l = control<QLabel>("Label342"))
        l->setText(QString::number(snap.current) + QStringLiteral(" :"));
}

void ConnectionScreens::fillBankList(const PresetSnapshot& snap)
{
    if (auto* list = control<QListWidget>("lbBankList")) {
        list->setUpdatesEnabled(false);
        list->clear();
        for (std::size_t n = 0; n < snap.names.size(); ++n)
            list->addItem(QString::number(n) + QStringLiteral(": ") + fromUnitText(snap.names[n]));
        list->setUpdatesEnabled(true);
    }
}

void ConnectionScreens::showConnected()
{
    const PresetSnapshot snap = presetSnapshot();

    if (auto* l = control<QLabel>("lbFW"))
        l->setText(QStringLiteral("FW: ") + fromUnitText(snap.firmware));
    if (auto* l = control<QLabel>("lbSW"))
        l->setText(QStringLiteral("SW: ") + QString::fromLatin1(link::SWVersion));
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    showPage(control("tabMain"), QStringLiteral("tabDesktop"));
    showPresetHeader(snap);
    fillBankList(snap);
    for (const char* name : {"lyMenu", "btnImport", "btnExport", "btnToneMatcher"})
        if (auto* w = control(name))
            w->setVisible(true);
    showPage(control("TabControl1"), QStringLiteral("tabPreset"));
}

void ConnectionScreens::showRereadProgress(int value, int maximum)
{
    if (auto* bar = control<QProgressBar>("pbMain")) {
        bar->setMaximum(maximum);
        bar->setValue(value);
    }
}

void ConnectionScreens::showUnitReread()
{
    const PresetSnapshot snap = presetSnapshot();
    if (hooks_.refreshPage)
        hooks_.refreshPage(0);
    showPresetHeader(snap);
    fillBankList(snap);
    if (hooks_.refreshSettingsPage)
        hooks_.refreshSettingsPage();
    showRereadProgress(0, 1);
}

void ConnectionScreens::showRereadFailed(const std::string& text)
{
    showRereadProgress(0, 1);
    if (hooks_.showMessage)
        hooks_.showMessage(fromUnitText(text));
}

void ConnectionScreens::refreshIRLists()
{
    if (hooks_.refreshIRLists)
        hooks_.refreshIRLists();
}

}  // namespace irr::editor
