/*
 * Builds the program's window and wires its parts together. The constructor first makes the
 * fixed-size design root with its two page stacks, one for the main pages and one for the overlay
 * panel, then puts it in a scaling view that fills the window. After that it creates the
 * connection screens, fills their hooks with calls back into this window, and makes the
 * main-thread caller and the link UI that the background tasks use. The later methods switch
 * pages, slide the overlay panel in or out and decide what Escape closes.
 */
#include "editor/shell/MainWindow.h"

#include "controls/RequiredChild.h"
#include "editor/connection/BleScreens.h"
#include "editor/connection/ConnectionScreens.h"
#include "editor/connection/RecoveryPage.h"
#include "editor/connection/WindowLinkUi.h"
#include "editor/shell/CloseRequestPage.h"
#include "editor/shell/DesktopPage.h"
#include "editor/shell/ScaledView.h"
#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/widgets/SlidePanel.h"
#include "editor/shell/SplashPage.h"
#include "editor/version/VersionCheck.h"
#include "editor/version/VersionPage.h"
#include "irtools/FileServices.h"
#include "irtools/ToneMatcherPage.h"
#include "threads/MainThreadCall.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace irr::editor {

namespace {

// Fills in only the callbacks that were left empty, so a test can replace one service and keep the
// rest.
ShellServices withDefaults(ShellServices services)
{
    // grantAtOnce() is called here and its result stored, unlike the functions below, which are
    // stored themselves and run at each use.
    if (!services.requestPermissions)
        services.requestPermissions = grantAtOnce();
    if (!services.showMessage)
        services.showMessage = irtools::messageBox;
    if (!services.chooseSaveFile)
        services.chooseSaveFile = irtools::saveFileDialog;
    if (!services.chooseOpenFiles)
        services.chooseOpenFiles = irtools::openFilesDialog;
    if (!services.openUrl)
        services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!services.webHost)
        services.webHost = configuredWebHost;
    return services;
}

}  // namespace

// The parameters are moved from in the initialiser list, so the body must read state_, hooks_ and
// services_; the parameter state is already null there.
MainForm::MainForm(std::shared_ptr<link::LinkState> state, link::Timing timing, StartupHooks hooks,
                   ShellServices services)
    : state_(std::move(state)), timing_(timing), hooks_(std::move(hooks)), services_(withDefaults(std::move(services)))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("BLUMO : IR II - Remote Control"));
    resize(kDesignWidth, kDesignHeight);

    // Has to come first: it creates designRoot_, which the view and the screens take, and tabsUP_,
    // which addOverlayPage() fills.
    buildDesignRoot();
    view_ = new ScaledView(designRoot_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The password overlay goes in before the screens, which take its PIN box.
    QWidget* tabBTPass = buildBtPasswordPage();
    // This close mode skips the search for a close tile, which would stop the program on a page
    // without one.
    addOverlayPage(tabBTPass, OverlayClose::ByTheUnitsAnswer);
    screens_ = new ConnectionScreens(state_, designRoot_, this);
    // A reference to the screens' own hooks, so the assignments below take effect in place.
    ScreenHooks& screenHooks = screens_->hooks();
    screenHooks.bluetoothPoweredOn = services_.bluetoothPoweredOn;
    screenHooks.requestPermissions = services_.requestPermissions;
    screenHooks.showMessage = [this](const QString& text) { showMessage(text); };
    screenHooks.showOverlay = [this](QWidget* page) { showOverlay(page); };
    screenHooks.hideOverlay = [this] { hideOverlay(); };
    // Adapts the three-argument chooser to the hook's two arguments by supplying the window as
    // parent.
    screenHooks.chooseSaveFile = [this](const QString& defaultName, const QString& filter) {
        return services_.chooseSaveFile(dialogParent(), defaultName, filter);
    };
    screenHooks.bleTask = hooks_.bleTask;
    connect(controls::requireChild<QPushButton>(tabBTPass, QStringLiteral("CornerButton4")), &QPushButton::clicked,
            screens_, &ConnectionScreens::confirmPinClick);
    connect(controls::requireChild<QPushButton>(designRoot_, QStringLiteral("btnBleRetry")), &QPushButton::clicked,
            screens_, &ConnectionScreens::btnBleRetryClick);

    // The callback holds the link state weakly, so it does not keep it alive; once the state is
    // gone, lock() gives null and the callback reports a stop.
    std::weak_ptr<link::LinkState> weakState = state_;
    mainThread_ = MainThreadCall::create(
        this,
        [weakState] {
            const auto s = weakState.lock();
            return !s || s->StopThreads.load(std::memory_order_acquire);
        },
        timing_.uiCallPoll);
    // Needs both mainThread_ and screens_, so it is made after them.
    linkUi_ = std::make_shared<WindowLinkUi>(mainThread_, screens_);
    wireFirmwareAndBackup();
}

void MainForm::buildDesignRoot()
{
    designRoot_ = new QWidget();
    designRoot_->setObjectName(QStringLiteral("ScaledLayout1"));
    // Makes Qt paint this widget's background from the style sheet.
    designRoot_->setAttribute(Qt::WA_StyledBackground);
    designRoot_->setFixedSize(kDesignWidth, kDesignHeight);
    designRoot_->setStyleSheet(theme::shellStyleSheet());

    tabMain_ = new QStackedWidget(designRoot_);
    tabMain_->setObjectName(QStringLiteral("tabMain"));
    tabMain_->setGeometry(0, 0, kDesignWidth, kDesignHeight);

    tabMain_->addWidget(buildSplashPage());
    tabMain_->addWidget(buildRecoveryPage());
    // Created before the version page, which borrows its notice and label, but added to the stack
    // after it.
    desktop_ = new DesktopPage(kSlideTimeMs);
    // The web host is asked for once, here, while the opener below reads services_ at each click.
    versionPage_ = new VersionPage(state_, services_.webHost());
    versionPage_->setNotice(desktop_->newVersionNotice(), desktop_->newVersionLabel());
    versionPage_->setOpener([this](const QUrl& url) { services_.openUrl(url); });
    versionPage_->setPageSwitcher([this](const QString& name) { showMainPage(name); });
    tabMain_->addWidget(versionPage_);
    tabMain_->addWidget(desktop_);
    matcher_ = new irtools::ToneMatcherPage(state_, fileServices());
    tabMain_->addWidget(matcher_);
    tabMain_->addWidget(makePage(QStringLiteral("tabClose")));
    // Index 0 is the splash page, because it was added first.
    tabMain_->setCurrentIndex(0);

    // Built after tabMain_ under the same parent, so the panel is stacked above the main pages.
    buildOverlayPanel();
    wireToneMatcher();

    connect(desktop_->menuButton(), &QPushButton::clicked, this, &MainForm::lyMenuClick);
    connect(desktop_, &DesktopPage::versionPageRequested, versionPage_, &VersionPage::openVersionPageClick);
    connect(matcher_->screenshotButton(), &QPushButton::clicked, this, &MainForm::screenshotClick);
}

void MainForm::buildOverlayPanel()
{
    overlayPanel_ = new SlidePanel(SlidePanel::Edge::Top, QRect(0, 0, kDesignWidth, kOverlayHeight), kSlideTimeMs,
                                 designRoot_);
    overlayPanel_->setObjectName(QStringLiteral("MultiView2"));
    auto* layout = new QVBoxLayout(overlayPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    tabsUP_ = new QStackedWidget(overlayPanel_);
    tabsUP_->setObjectName(QStringLiteral("tabsUP"));
    layout->addWidget(tabsUP_);

    tabCloseReq_ = buildCloseRequestPage();
    // Uses the default close mode, so Escape triggers Layout319 (cancel) and not Layout318, which
    // confirms the close.
    addOverlayPage(tabCloseReq_);
    connect(controls::requireChild<QPushButton>(tabCloseReq_, QStringLiteral("Layout318")), &QPushButton::clicked,
            this, &MainForm::closeConfirmedClick);
    connect(controls::requireChild<QPushButton>(tabCloseReq_, QStringLiteral("Layout319")), &QPushButton::clicked,
            this, &MainForm::closeCancelledClick);
}

// Returns the first page whose object name matches exactly, case included.
QWidget* MainForm::mainPage(const QString& name) const
{
    for (int i = 0; i < tabMain_->count(); ++i)
        if (tabMain_->widget(i)->objectName() == name)
            return tabMain_->widget(i);
    return nullptr;
}

void MainForm::showMainPage(const QString& name)
{
    QWidget* page = mainPage(name);
    if (!page)
        qFatal("No page \"%s\" in tabMain", qPrintable(name));
    tabMain_->setCurrentWidget(page);
}

void MainForm::setEditorView(QWidget* view)
{
    desktop_->setEditorView(view);
    screens_->attachEditorView(view);
}

QHBoxLayout* MainForm::topBarTools() const
{
    return desktop_->topBarTools();
}

namespace {

// The close tile of an overlay page, found once when the page is added.
QWidget* requireCloseTile(const QWidget& page)
{
    // Anchored at both ends: Layout319 matches, while Layout318 and Layout3190 do not. Compiled
    // once and kept for later calls.
    static const QRegularExpression closeTiles(QStringLiteral("^(Layout(592|319|316)|btIRDeleteClose)$"));
    // value(0) yields null for an empty list instead of reading out of range.
    QWidget* tile = page.findChildren<QWidget*>(closeTiles).value(0);
    // Checked when the page is added, so that keyPressEvent() can later invoke "clicked" by name.
    if (!tile || tile->metaObject()->indexOfSignal("clicked()") < 0)
        qFatal("Overlay page \"%s\" has no close tile with a click", qPrintable(page.objectName()));
    return tile;
}

}  // namespace

void MainForm::addOverlayPage(QWidget* page, OverlayClose close)
{
    if (close == OverlayClose::ByItsCloseTile)
        overlayCloseTiles_.insert(page, requireCloseTile(*page));
    // The first page added to a stack becomes its current one; later additions leave the current
    // page unchanged.
    tabsUP_->addWidget(page);
    showOnlyCurrentOverlayPage();
}

void MainForm::showOverlay(QWidget* page)
{
    // One thing open at a time: the menu drawer gives way to the overlay.
    desktop_->drawer()->slideOut();
    // For a null page or one not in tabsUP, the current page stays and the panel still slides in.
    if (page && tabsUP_->indexOf(page) >= 0)
        tabsUP_->setCurrentWidget(page);
    showOnlyCurrentOverlayPage();
    overlayPanel_->setExtent(kOverlayHeight);
    overlayPanel_->slideIn();
}

void MainForm::showOnlyCurrentOverlayPage()
{
    // The page stack hides the pages it switches away from, but not one that
    // was shown by hand after it was added: the panel shows one page only.
    for (int i = 0; i < tabsUP_->count(); ++i)
        tabsUP_->widget(i)->setVisible(tabsUP_->widget(i) == tabsUP_->currentWidget());
}

void MainForm::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the open menu drawer, and the overlay panel as the
    // page's own close tile does.
    if (event->key() == Qt::Key_Escape && desktop_->drawer()->isShown()) {
        // The drawer goes first: if the overlay is open as well, one Escape closes the drawer and
        // a second one the overlay.
        desktop_->drawer()->slideOut();
        return;
    }
    if (event->key() != Qt::Key_Escape || !overlayShown()) {
        // The base class ignores the key, which lets it travel on to a parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // The page's close tile, so that its own handler runs; a page that closes
    // by the unit's answer has none.
    QWidget* close = overlayCloseTiles_.value(tabsUP_->currentWidget());
    // Invoking the signal by name runs the connected handlers as a click would; for the close
    // request that is closeCancelledClick(), which also resets its Tag. The stored QPointer turns
    // null if the tile has been deleted, and then the panel simply slides out.
    if (!close || !QMetaObject::invokeMethod(close, "clicked"))
        hideOverlay();
}

void MainForm::hideOverlay()
{
    // The page stays current in tabsUP, so only the panel's state tells whether an overlay is
    // open.
    overlayPanel_->slideOut();
}

bool MainForm::overlayShown() const
{
    return overlayPanel_->isShown();
}

void MainForm::setRefreshPage(std::function<void(int)> refreshPage)
{
    // Stored directly in the screens' hooks, so a second call replaces the earlier callback.
    screens_->hooks().refreshPage = std::move(refreshPage);
}

void MainForm::setRefreshIRLists(std::function<void()> refreshIRLists)
{
    screens_->hooks().refreshIRLists = std::move(refreshIRLists);
}

void MainForm::showMessage(const QString& text)
{
    services_.showMessage(dialogParent(), text);
}

QWidget* MainForm::dialogParent() const
{
    // The window itself: a dialog parented inside the scaled root would be
    // drawn into the scene as an empty box.
    return const_cast<MainForm*>(this);
}

}  // namespace irr::editor
