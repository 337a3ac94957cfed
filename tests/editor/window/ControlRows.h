#pragma once
// Tables of controls as a player uses them through the scaled view: each row
// names a control, what the hand does to it and what the window must show,
// store or queue afterwards. Every row starts from a fresh window, so a row
// shows its own effect and nothing left over from the row before.
//
//   const PageRoute gate{{"RadioButton9"}};   // the page's chain button
//   runRows(gate, {
//       {"cbGate", click(), {presetIs(FIELD(Gate.Bypass), 1)}},
//       {"Knob106", drag(-50), {rises(FIELD(Gate.ReleaseL))}},
//   });

#include "support/window/WindowDriver.h"

#include "link/core/Command.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace irr::sim {

// What the hand does to the control.
struct Hand {
    enum Kind {
        Click, RightClick, ClickAt, DoubleClick, ClicksApart, DoubleClicksApart, ClickRow, DoubleClickRow,
        Drag, Wheel, Type, TypeOnly, Choose, FromMenu
    };
    Kind kind = Click;
    // A row, milliseconds between two clicks, design pixels of a drag (upwards negative), wheel notches or x.
    double amount = 0;
    double across = 0;  // design pixels of a drag to the right, or y
    QString text;       // typed, or the entry chosen
};
inline Hand click() { return {Hand::Click, 0, 0, {}}; }
inline Hand rightClick() { return {Hand::RightClick, 0, 0, {}}; }
// A click at (x, y) in the control's own coordinates.
inline Hand clickAt(double x, double y) { return {Hand::ClickAt, x, y, {}}; }
inline Hand doubleClick() { return {Hand::DoubleClick, 0, 0, {}}; }
// Two clicks (double clicks), the second `ms` after the first, as taps of a tempo.
inline Hand clicksApart(int ms) { return {Hand::ClicksApart, double(ms), 0, {}}; }
inline Hand doubleClicksApart(int ms) { return {Hand::DoubleClicksApart, double(ms), 0, {}}; }
inline Hand clickRow(int row) { return {Hand::ClickRow, double(row), 0, {}}; }
inline Hand doubleClickRow(int row) { return {Hand::DoubleClickRow, double(row), 0, {}}; }
inline Hand drag(double dy, double dx = 0) { return {Hand::Drag, dy, dx, {}}; }
inline Hand wheel(int notches) { return {Hand::Wheel, double(notches), 0, {}}; }
inline Hand type(const QString& text) { return {Hand::Type, 0, 0, text}; }
// Typed without Enter, for a box confirmed by a tile of its own.
inline Hand typeOnly(const QString& text) { return {Hand::TypeOnly, 0, 0, text}; }
inline Hand choose(const QString& entry) { return {Hand::Choose, 0, 0, entry}; }
// A click on the control, then on the item of the popup menu it opens.
inline Hand fromMenu(const QString& item) { return {Hand::FromMenu, 0, 0, item}; }

// The images as the row found them before the hand acted, the commands the
// hand queued, and how long the hand took from its first press to its end.
struct RowTrace {
    link::TPresetConfig preset;
    link::TGlobalConfig settings;
    std::vector<link::Command> queued;
    std::chrono::milliseconds handTook{0};
};

using Check = std::function<void(WindowDriver&, const RowTrace&)>;

// A field of the preset or the settings, read as a number, with its name for the failure text.
struct PresetField {
    const char* name;
    int (*read)(const link::TPresetConfig&);
};
struct SettingsField {
    const char* name;
    int (*read)(const link::TGlobalConfig&);
};
#define IRR_PRESET(field) \
    ::irr::sim::PresetField { #field, [](const ::irr::link::TPresetConfig& p) { return static_cast<int>(p.field); } }
#define IRR_SETTINGS(field) \
    ::irr::sim::SettingsField { #field, [](const ::irr::link::TGlobalConfig& s) { return static_cast<int>(s.field); } }

Check shows(const char* name);
Check hides(const char* name);
Check presetIs(PresetField field, int value);
Check rises(PresetField field);
Check falls(PresetField field);
Check sameAs(PresetField field, PresetField other);
Check settingsIs(SettingsField field, int value);
// The hand queued this command (arguments of -1 are not looked at).
Check queued(std::uint32_t command, int arg1 = -1, int arg2 = -1);
// The hand queued exactly these jobs, one per file, in this order.
Check queuedFiles(std::uint32_t command, const QStringList& files);
// The hand queued nothing.
Check queuesNothing();
// What the window asked of the platform.
Check messageShown(const QString& text);
// The label shows this text.
Check labelReads(const char* label, const QString& text);
// The combo box shows this entry.
Check comboReads(const char* combo, const QString& text);
// Background work (a link task, the matcher) gets the window to `done` in time.
Check eventually(std::function<bool(WindowDriver&)> done, const char* what);

// A control and what the hand does to it; a bare name is a click.
struct Step {
    Step(const char* name) : control(QString::fromLatin1(name)) {}  // NOLINT: a name reads as its click
    Step(const char* name, Hand h) : control(QString::fromLatin1(name)), hand(std::move(h)) {}
    QString control;
    Hand hand = click();
};

struct ControlRow {
    QString control;
    Hand hand;
    std::vector<Check> expect;
    // Steps on the page before the hand, e.g. a link box or an overlay's opener.
    std::vector<Step> first = {};
};

// How a page is reached from the preset view, and the images it is opened on.
struct PageRoute {
    std::vector<Step> steps = {};
    std::function<void(link::LinkImages&)> images = {};
    // Runs before the steps: sets the window's answers (file dialogs), or
    // waits until a link task has brought the window where the steps start.
    std::function<void(WindowDriver&)> prepare = {};
    link::Byte connState = link::connUsb;
    // The program's Bluetooth LE task runs on a simulated unit set up by this
    // (its PIN, busy on USB) and links the window itself; the task takes the
    // commands, so the rows see none (connState and serveLink are not used).
    std::function<void(SimulatedBleUnit&)> bleUnit = {};
    // A stand-in link task serves each command as it is queued while the hand
    // acts, for handlers that wait until the unit has taken their job.
    bool serveLink = false;
};

void runRows(const PageRoute& route, const std::vector<ControlRow>& rows);

// A name in every IR slot ("CAB 0" ...), so the slot lists have rows to choose.
void nameEverySlot(link::LinkImages& im);

}  // namespace irr::sim
