#pragma once
// The tone matcher `tabMatcher`: two recordings loaded as spectrum I and II,
// matched or convolved by the signal library into a result P, drawn on the
// chart and exported as an IR. The spectra live in the library; the page only
// holds its controls. Reading a recording can take seconds, so every library
// call that changes the spectra runs on one worker thread in the order the
// player asked for it, and its outcome is shown back on the main thread.

#include "irtools/FileServices.h"
#include "irtools/SpectrumChart.h"
#include "link/core/LinkState.h"
#include "signal/wav/WaveOut.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace irr::threads {
class SignalWorker;
}  // namespace irr::threads

namespace irr::irtools {

using threads::SignalWorker;
class TestSignalPage;

inline constexpr int kSpectrumI = 0;
inline constexpr int kSpectrumII = 1;
inline constexpr int kSpectrumResult = 4;

class ToneMatcherPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 32;

    // `state` gives the UIUpdating guard; nothing else of it is read.
    ToneMatcherPage(std::shared_ptr<link::LinkState> state, FileServices services, QWidget* parent = nullptr,
                    std::shared_ptr<const SpectrumSource> spectra = librarySpectra());
    ~ToneMatcherPage() override;

    QPushButton* screenshotButton() const { return screenshot_; }  // Layout311
    SpectrumChart* chart() const { return chart_; }
    // The test-signal overlay; the window puts it into its overlay panel.
    TestSignalPage* testSignalPage() const { return testSignal_; }
    // Library work asked for and not yet shown.
    bool busy() const;

    // The page is about to be shown: the chart's axes go back to 1 Hz .. 192 kHz
    // and -90 .. 6 dB. False, and nothing changed, while UIUpdating is set.
    bool btnToneMatcherClick();

    void loadSpectrum1Click();       // load spectrum I
    void loadSpectrum2Click();       // load spectrum II
    void clearSpectrum1Click();  // empty spectrum I (and the result)
    void clearSpectrum2Click();  // empty spectrum II (and the result)
    void blockSize1Change();
    void blockSize2Change();
    void channelChange();  // also the test signal's popups: redraws the chart
    void processClick();      // PROCESS, also a change of the scenario
    void toggleSpectrum1Click();
    void toggleSpectrum2Click();
    void btnSpecMClick();
    void btnExportMatcherClick();
    void export32Bit0dBClick();  // 32 bit, 0 dB
    void export32BitMatchedClick();   // 32 bit, matched level
    void export24Bit0dBClick();  // 24 bit, 0 dB
    void exportMultirateClick();  // multirate pack

signals:
    void leaveRequested();       // Layout309
    void testSignalRequested();  // Button17

private:
    struct Row {
        int spectrum = 0;
        QLineEdit* field = nullptr;
        QComboBox* channels = nullptr;
        QComboBox* blockSize = nullptr;
    };
    enum class Export { Wave32Normalised, Wave32Matched, Wave24Normalised, Pack };

    void buildHeader();
    void buildRow(Row& row, int top, const char* caption, const char* captionName, const char* fieldName,
                  const char* openName, const char* clearName, const char* channelName, const char* blockName);
    void buildColumn();
    void buildExportMenu();

    bool uiUpdating() const;
    void loadInto(Row& row);
    void reload(Row& row);
    void loaded(Row& row, const QString& file, int channels);
    void clearSpectrum(Row& row);
    void flipSeries(int series);
    void exportResult(Export kind);
    void save(Export kind, const QString& file);

    std::shared_ptr<link::LinkState> state_;
    FileServices services_;
    Row rowI_;
    Row rowII_;
    SpectrumChart* chart_ = nullptr;
    QPushButton* toggles_[SpectrumChart::kSeriesCount] = {};
    QPushButton* screenshot_ = nullptr;
    QComboBox* scenario_ = nullptr;
    QPushButton* export_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QLabel* busy_ = nullptr;
    TestSignalPage* testSignal_ = nullptr;
    std::unique_ptr<SignalWorker> worker_;  // last: stops before the controls go
};

// Items of the popups, in order.
QStringList blockSizeItems();
QStringList scenarioItems();

// The message of a failed export: the file, and where the player's earlier
// files are when the write could not put them back.
QString exportFailureText(const QString& file, const std::vector<signal::KeptAside>& keptAside);

}  // namespace irr::irtools
