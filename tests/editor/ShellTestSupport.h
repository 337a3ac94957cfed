#pragma once
// Shared pieces of the window shell tests: the application object, a window
// with its platform services replaced, and a recording stand-in for the
// screens the link tasks call.

#include "editor/connection/ConnectionScreens.h"
#include "editor/shell/MainWindow.h"
#include "editor/wiring/StartupHooks.h"
#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"
#include "support/window/FakeServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace irr::editor::testing {

// The application object made by the shell tests' main().
inline QApplication& testApp()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

using sim::fastTiming;

// Runs the event loop until `done` holds or the time is up.
template <class Pred>
bool pumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(2000))
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

using FakeServices = sim::FakeServices;

// A LinkUi on the main thread that records which thread ran each call.
class RecordingScreens final : public QObject, public link::LinkUi {
public:
    void showSplash() override { record("showSplash"); }
    void showRecoveryPage() override { record("showRecoveryPage"); }
    void showReadoutStart() override { record("showReadoutStart"); }
    void showFirmwareRefused(const std::string& text) override { record("showFirmwareRefused:" + text); }
    void showReadoutProgress(int value) override { record("showReadoutProgress:" + std::to_string(value)); }
    void showReadoutFailed(const std::string& text) override { record("showReadoutFailed:" + text); }
    void showConnected() override { record("showConnected"); }
    void refreshIRLists() override { record("refreshIRLists"); }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool allOnMainThread() const
    {
        std::lock_guard lock(mutex_);
        return allOnMain_;
    }

private:
    void record(std::string what)
    {
        std::lock_guard lock(mutex_);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            allOnMain_ = false;
        calls_.push_back(std::move(what));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    bool allOnMain_ = true;
};

// What the editor view offers the connected view, by name: the page stack
// with the preset view, the preset list and the settings page, the list, and
// the version labels.
inline QWidget* makeEditorViewStandIn()
{
    auto* view = new QWidget;
    view->setObjectName("EditorView");
    auto* pageStack = new QStackedWidget(view);
    pageStack->setObjectName("TabControl1");
    for (const char* name : {"tabPreset", "tabPresetsList", "tabSettings"}) {
        auto* page = new QWidget;
        page->setObjectName(name);
        pageStack->addWidget(page);
    }
    auto* list = new QListWidget(pageStack->widget(1));
    list->setObjectName("lbBankList");
    for (const char* name : {"lbFW", "lbSW"}) {
        auto* label = new QLabel(pageStack->widget(0));
        label->setObjectName(name);
    }
    return view;
}

}  // namespace irr::editor::testing
