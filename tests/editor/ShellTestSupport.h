#pragma once
// Shared pieces of the window shell tests: the application object, a window
// with its platform services replaced, and a recording stand-in for the
// screens the link tasks call.

#include "editor/connection/ConnectionScreens.h"
#include "editor/shell/MainWindow.h"
#include "editor/tasks/StartupHooks.h"
#include "link/core/LinkState.h"
#include "link/core/LinkUi.h"
#include "link/core/Timing.h"
#include "support/PumpUntil.h"
#include "support/RecordingLinkUi.h"
#include "support/window/FakeServices.h"

#include <QApplication>
#include <QCoreApplication>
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

using sim::pumpUntil;

using FakeServices = sim::FakeServices;

// The screens the link tasks call, recorded: a QObject, so the window's LinkUi
// can tell when they are gone.
class RecordingScreens final : public QObject, public sim::RecordingLinkUi {};

// What the editor view offers the connected view, by name: the page stack
// with the preset view, the preset list and the settings page, the list, and
// the version labels; embedded in the window as the real view is, its list
// handed to the screens as the preset operations hand theirs.
inline void embedEditorViewStandIn(MainForm& form)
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
    form.setEditorView(view);
    form.screens().setPresetList(list);
}

}  // namespace irr::editor::testing
