#pragma once
// The program's one window. It holds the 1280 x 720 design root ScaledLayout1
// (scaled to the window with its aspect ratio kept), the main page control
// tabMain with the waiting screen, the firmware page, the version page, the
// editor, the tone matcher and tabClose, and the overlay panel MultiView2 whose
// page control tabsUP carries the small dialogs (the close request among them).
//
// Construction builds the controls; FormCreate() then runs the start-up
// (reference signal, geometry, waiting screen, background tasks). Embed the
// editor view and other pages between the two.

#include "editor/connection/Permissions.h"
#include "editor/effects/PageStyle.h"
#include "editor/tasks/StartupHooks.h"
#include "link/core/LinkState.h"
#include "link/core/Timing.h"
#include "threads/BackgroundTask.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QStackedWidget;

namespace irr::irtools {
class ToneMatcherPage;
struct FileServices;
}  // namespace irr::irtools

namespace irr::editor {

using threads::BackgroundTask;
class ConnectionScreens;
class DesktopPage;
class ScaledView;
class SlidePanel;
class VersionPage;

// Asks the player for a file to save; returns the chosen path or an empty
// text when cancelled. `parent` is the window or a widget inside it; the
// dialog is a window of its own over the program's window.
using SaveFileChooser =
    std::function<QString(QWidget* parent, const QString& defaultName, const QString& filter)>;
// Asks the player for a file to open; returns it, or an empty text when cancelled.
using OpenFileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
// Asks the player for several files to open; returns them in the order chosen, or none when cancelled.
using OpenFilesChooser = std::function<QStringList(QWidget* parent, const QString& filter)>;
// Shows a message to the player.
using MessageSink = std::function<void(QWidget* parent, const QString& text)>;

// The platform services the window uses; tests replace them.
struct ShellServices {
    std::function<bool()> bluetoothPoweredOn;  // default: as the Bluetooth LE task found the adapter
    PermissionRequester requestPermissions;    // default: granted at once
    MessageSink showMessage;                   // default: a message box
    SaveFileChooser chooseSaveFile;            // default: a save dialog over the window
    OpenFileChooser chooseOpenFile;            // default: an open dialog over the window
    OpenFilesChooser chooseOpenFiles;          // default: an open dialog for several files over the window
    std::function<void(const QUrl&)> openUrl;  // default: the desktop's browser
    // The maker's web host the version page links to; default: the build's.
    std::function<std::optional<QUrl>()> webHost;
};

class MainForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = editor::kDesignWidth;
    static constexpr int kDesignHeight = 720;
    static constexpr int kOverlayHeight = editor::kOverlayHeight;
    static constexpr int kSlideTimeMs = 100;

    MainForm(std::shared_ptr<link::LinkState> state, link::Timing timing, StartupHooks hooks,
             ShellServices services = {});
    ~MainForm() override;

    // Start-up, in its fixed order; call once, after the pages are embedded.
    void FormCreate();

    // --- Pages ---------------------------------------------------------------
    QWidget* designRoot() const { return designRoot_; }  // ScaledLayout1
    QStackedWidget* tabMain() const { return tabMain_; }
    // A page of tabMain by name (tabSplash, tabRecovery, tabVersion,
    // tabDesktop, tabMatcher, tabClose); nullptr for another name.
    QWidget* mainPage(const QString& name) const;
    // Shows one of those pages; another name stops the program with it, as a
    // page switch that silently did nothing would leave the player stranded.
    void showMainPage(const QString& name);
    DesktopPage* desktop() const { return desktop_; }
    irtools::ToneMatcherPage* matcher() const { return matcher_; }  // tabMatcher
    VersionPage* versionPage() const { return versionPage_; }  // tabVersion
    // The editor view (TabControl1 and its pages) under the editor's top bar,
    // 1280 x 651; the window owns it from then on.
    void setEditorView(QWidget* view);
    // The top bar's row for the editor's own tiles (save, copy, paste).
    QHBoxLayout* topBarTools() const;

    // --- Overlay panel (MultiView2 / tabsUP) ------------------------------------
    // How an overlay page closes, which Escape does for the player.
    enum class OverlayClose {
        // By its close tile (Layout592, the close request's CANCEL Layout319, the
        // test signal's Layout316, the IR delete's btIRDeleteClose): the page
        // must have one, or the program stops when the page is added.
        ByItsCloseTile,
        // By the unit's answer (the password overlay): Escape slides the panel out.
        ByTheUnitsAnswer,
    };
    // Adds a 1280 x 150 page (named after its overlay) to tabsUP.
    void addOverlayPage(QWidget* page, OverlayClose close = OverlayClose::ByItsCloseTile);
    // Shows the page in the panel and slides the panel in.
    void showOverlay(QWidget* page);
    void hideOverlay();
    bool overlayShown() const;
    QStackedWidget* tabsUP() const { return tabsUP_; }

    // --- Hooks to the editor and the link ----------------------------------------
    void setRefreshPage(std::function<void(int)> refreshPage);
    void setRefreshIRLists(std::function<void()> refreshIRLists);
    ConnectionScreens& screens() const { return *screens_; }
    // What the link tasks call; valid for the window's life and beyond
    // (calls then return without running).
    std::shared_ptr<link::LinkUi> linkUi() const { return linkUi_; }
    std::shared_ptr<MainThreadCall> mainThread() const { return mainThread_; }
    const std::shared_ptr<link::LinkState>& state() const { return state_; }
    void showMessage(const QString& text);

    // --- Handlers ----------------------------------------------------------------
    bool FormCloseQuery();  // true lets the close through
    void FormClose();       // stops and joins the background tasks
    void FormResize();
    // Opens the window on a screen whose free area is `available`: centred at
    // its design size, or fitted with its aspect kept on a smaller screen.
    void placeOnScreen(const QRect& available);
    void closeConfirmedClick();  // "CLOSE"
    void closeCancelledClick();  // "CANCEL"
    void lyMenuClick();
    void screenshotClick();  // screenshot
    void btnToneMatcherClick();  // the drawer's "TONE MATCHER"
    void leaveToneMatcherClick();       // from the tone matcher back to the editor
    void openTestSignalClick();        // the tone matcher's "TEST SIGNAL"

    // The window's file dialogs and message for the pages that open files.
    irtools::FileServices fileServices();

    // Whether every background task ended within the bound at close.
    bool tasksJoined() const { return tasksJoined_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDesignRoot();
    void buildOverlayPanel();
    void wireToneMatcher();
    void wireFirmwareAndBackup();
    void startTask(const char* name, const TaskFactory& factory);
    void stopTasks();
    QWidget* dialogParent() const;
    void showOnlyCurrentOverlayPage();

    std::shared_ptr<link::LinkState> state_;
    link::Timing timing_;
    StartupHooks hooks_;
    ShellServices services_;

    QWidget* designRoot_ = nullptr;
    ScaledView* view_ = nullptr;
    QStackedWidget* tabMain_ = nullptr;
    DesktopPage* desktop_ = nullptr;
    irtools::ToneMatcherPage* matcher_ = nullptr;
    VersionPage* versionPage_ = nullptr;
    SlidePanel* overlayPanel_ = nullptr;
    QStackedWidget* tabsUP_ = nullptr;
    QWidget* tabCloseReq_ = nullptr;
    // Each overlay page's close tile, taken when the page is added; Escape clicks it.
    QHash<const QWidget*, QPointer<QWidget>> overlayCloseTiles_;

    ConnectionScreens* screens_ = nullptr;
    std::shared_ptr<MainThreadCall> mainThread_;
    std::shared_ptr<link::LinkUi> linkUi_;

    std::vector<BackgroundTask> tasks_;  // TaskVersion, TaskUSB, TaskBT
    bool formCreated_ = false;
    bool tasksJoined_ = true;
};

using TMainForm = MainForm;

}  // namespace irr::editor
