#pragma once
// The test-signal overlay `tabTestSignal` (a 1280 x 150 page of the overlay
// panel): sample rate, length and gain of a sine sweep, and "Save Test Signal",
// which asks for a file, writes the sweep and closes the overlay.

#include "irtools/FileServices.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace irr::threads {
class SignalWorker;
}  // namespace irr::threads

namespace irr::irtools {

using threads::SignalWorker;

// What "Save Test Signal" passes to the signal library.
struct TestSignalRequest {
    QString file;
    double gainDb = -6.0;
    double lengthSeconds = 10.0;
    double rate = 44100.0;
};

// Rate and length of the popups' items; out-of-range items fall back to the first.
double testSignalRate(int frequencyItem);
double testSignalLength(int lengthItem);

class TestSignalPage : public QWidget {
    Q_OBJECT
public:
    // Writes the file; false when it could not be written.
    using Writer = std::function<bool(const TestSignalRequest&)>;

    // `worker` runs the write off the main thread; without one it runs in place.
    TestSignalPage(FileServices services, SignalWorker* worker, QWidget* parent = nullptr);

    void setWriter(Writer writer) { writer_ = std::move(writer); }

    void saveTestSignalClick();

signals:
    // The overlay should close: the close tile, or a save was started.
    void closeRequested();
    // One of the two popups changed (the tone matcher redraws its chart).
    void popupChanged();

private:
    void written(const QString& file, bool ok);

    FileServices services_;
    QPointer<SignalWorker> worker_;
    Writer writer_;
    QComboBox* frequency_ = nullptr;
    QComboBox* length_ = nullptr;
    QSpinBox* gain_ = nullptr;
};

}  // namespace irr::irtools
