#pragma once
// The window's platform services answered by the test (messages, file
// dialogs and web pages are recorded, Bluetooth is on, permissions are
// granted) and the short pauses of window tests. Header-only, so the
// non-widget support library stays free of it.

#include "editor/shell/MainWindow.h"
#include "link/core/Timing.h"

#include <chrono>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace irr::sim {

// Short pauses, so window tests stay fast.
inline link::Timing fastTiming()
{
    link::Timing t;
    t.goodbyeWait = std::chrono::milliseconds(120);
    t.uiCallPoll = std::chrono::milliseconds(5);
    t.taskJoin = std::chrono::milliseconds(1000);
    t.afterPass = std::chrono::milliseconds(5);
    t.usbSearch = std::chrono::milliseconds(5);
    return t;
}

// fastTiming() with the Bluetooth LE task's waits shortened too, for a window
// that runs the task on the simulated unit. A refused link waits a minute
// before the task tries again, so a new attempt within a test is the
// player's SEARCH AGAIN.
inline link::Timing fastBleTiming()
{
    link::Timing t = fastTiming();
    t.taskJoin = std::chrono::milliseconds(3000);
    t.bleSearch = std::chrono::milliseconds(5);
    t.bleWhileUsb = std::chrono::milliseconds(5);
    t.bleDiscovery = std::chrono::milliseconds(10);
    t.bleSettle = std::chrono::milliseconds(1);
    t.bleConnect = std::chrono::milliseconds(1000);
    t.bleReply = std::chrono::milliseconds(2000);
    t.bleRetryFirst = t.bleRetryMax = std::chrono::minutes(1);
    return t;
}

struct FakeServices {
    bool bluetoothOn = true;
    std::vector<QString> messages;
    QString chosenPath;  // the save dialog's answer; empty = the player cancels
    int saveDialogCalls = 0;
    QString lastDefaultName;
    QString lastFilter;
    std::vector<QUrl> openedUrls;  // web pages the window asked the browser for
    QString chosenOpenPath;        // the open dialog's answer; empty = cancelled
    int openDialogCalls = 0;
    QString lastOpenFilter;
    QStringList chosenOpenPaths;  // the many-files open dialog's answer; empty = cancelled
    int openFilesDialogCalls = 0;

    editor::ShellServices services()
    {
        editor::ShellServices s;
        s.bluetoothPoweredOn = [this] { return bluetoothOn; };
        s.requestPermissions = editor::grantAtOnce();
        s.showMessage = [this](QWidget*, const QString& text) { messages.push_back(text); };
        s.chooseSaveFile = [this](QWidget*, const QString& defaultName, const QString& filter) {
            ++saveDialogCalls;
            lastDefaultName = defaultName;
            lastFilter = filter;
            return chosenPath;
        };
        s.chooseOpenFile = [this](QWidget*, const QString& filter) {
            ++openDialogCalls;
            lastOpenFilter = filter;
            return chosenOpenPath;
        };
        s.chooseOpenFiles = [this](QWidget*, const QString& filter) {
            ++openFilesDialogCalls;
            lastOpenFilter = filter;
            return chosenOpenPaths;
        };
        s.openUrl = [this](const QUrl& url) { openedUrls.push_back(url); };
        return s;
    }
};

}  // namespace irr::sim
