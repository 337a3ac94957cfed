// Renders the tone matcher (two recordings loaded and matched) and the
// test-signal overlay offscreen into PNG files, for the documentation:
// matcher_screens <output folder>.
#include "signal/SignalTestSupport.h"

#include "irtools/TestSignalPage.h"
#include "irtools/ToneMatcherPage.h"
#include "link/core/LinkState.h"
#include "signal/SignalLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QThread>

#include <cstdio>

namespace st = irr::signal::test;

// Writes two noise recordings to a temporary folder, then drives a ToneMatcherPage by calling its
// click handlers directly, with open dialogs answered from a queue and messages sent to stderr.
// Once the page is no longer busy, or 30 seconds have passed, it grabs the page into
// tone_matcher.png and the page's own overlay into test_signal.png. The output folder defaults to
// the current one, and the exit code is 0 only when both pictures were saved.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    // Two takes of the same noise: a dull one and one through a brighter EQ.
    st::TempDir dir;
    // 96000 samples at 48 kHz are 2 seconds; both takes share them, so only filter and gain tell
    // them apart.
    const std::vector<double> source = st::noise(96000, 5);
    std::vector<double> dull = st::Biquad::highShelf(3000.0, -12.0, 48000).filter(source);
    for (double& v : dull)
        v *= 0.4;
    std::vector<double> bright = st::testEq(48000).filter(source);
    for (double& v : bright)
        v *= 0.3;
    st::writeMono(dir / "DI take.wav", dull, 48000);
    st::writeMono(dir / "Reference cab.wav", bright, 48000);

    auto state = std::make_shared<irr::link::LinkState>();
    state->UIUpdating.store(false);
    std::deque<QString> answers{QString::fromStdString((dir / "DI take.wav").string()),
                                QString::fromStdString((dir / "Reference cab.wav").string())};
    irr::irtools::FileServices services;
    // Each call uses up one path, so EditButton4Click below gets the DI take and EditButton3Click
    // the reference; further calls get an empty string.
    services.chooseOpenFile = [&answers](QWidget*, const QString&) {
        QString next = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return next;
    };
    services.showMessage = [](QWidget*, const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };

    irr::irtools::ToneMatcherPage page(state, services);
    page.resize(1280, 720);
    page.show();
    page.findChild<QComboBox*>("cmbSpec1BlockSize")->setCurrentIndex(4);
    page.findChild<QComboBox*>("cmbSpec2BlockSize")->setCurrentIndex(4);
    page.EditButton4Click();
    page.EditButton3Click();
    page.Button16Click();
    QElapsedTimer timer;
    timer.start();
    while (page.busy() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // Shorter paths read better on the picture.
    page.findChild<QLineEdit*>("edSpec1")->setText(QStringLiteral("/home/player/recordings/DI take.wav"));
    page.findChild<QLineEdit*>("edSpec2")->setText(QStringLiteral("/home/player/recordings/Reference cab.wav"));
    QCoreApplication::processEvents();
    bool ok = page.grab().save(out.filePath(QStringLiteral("tone_matcher.png")));

    irr::irtools::TestSignalPage* overlay = page.testSignalPage();
    // Without a parent the overlay becomes a hidden window of its own, so it needs show() and is
    // deleted here.
    overlay->setParent(nullptr);
    overlay->show();
    QCoreApplication::processEvents();
    // The save stands left of &&, so it runs even when the first one failed.
    ok = overlay->grab().save(out.filePath(QStringLiteral("test_signal.png"))) && ok;
    delete overlay;
    return ok ? 0 : 1;
}
