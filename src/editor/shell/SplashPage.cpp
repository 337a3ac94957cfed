/*
 * Builds the waiting page as a tree of named widgets at fixed positions on a 1280-pixel-wide
 * layout. Only the starting state is set here: no signal is connected, and the refusal block, the
 * progress bar, the hint and the retry button start hidden. Other code can reach the controls by
 * their object names, so renaming one breaks such a lookup. The widgets belong to their Qt parents
 * and go with the page.
 */
#include "editor/shell/SplashPage.h"

#include "editor/widgets/ShellIcons.h"
#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"

#include <QFrame>
#include <QProgressBar>
#include <QVBoxLayout>

namespace irr::editor {

namespace {

// The refusal block for an outdated firmware, with the steps into recovery mode.
QFrame* buildRefusalBlock(QWidget* page)
{
    auto* block = new QFrame(page);
    block->setObjectName(QStringLiteral("Layout452"));
    // Centred across the page: 190 + 900 + 190 = 1280.
    block->setGeometry(190, 290, 900, 250);
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(28, 18, 28, 18);
    rows->setSpacing(6);
    // Each row is named and owned by the block; the layout stacks the rows in the order of the
    // calls, so that order is the reading order.
    auto addRow = [&](const QString& name, const QString& text) {
        auto* label = new QLabel(text, block);
        label->setObjectName(name);
        label->setWordWrap(true);
        rows->addWidget(label);
        return label;
    };
    addRow(QStringLiteral("Label143"),
           QStringLiteral("Firmware version of the device is outdated. Please update the firmware!"));
    // Starts without text; its row keeps its place between the message and the recovery steps.
    addRow(QStringLiteral("Label144"), QString());
    rows->addSpacing(8);
    addRow(QStringLiteral("Label145"), QStringLiteral("Boot to the Recovery mode for update:"));
    addRow(QStringLiteral("Label146"),
           QStringLiteral("1. Turn the device off. Connect the USB cable to PC and device"));
    addRow(QStringLiteral("Label147"), QStringLiteral("2. Press and hold the Control Knob. Switch  the device ON."));
    addRow(QStringLiteral("Label148"), QStringLiteral("3. Release the Control Knob."));
    // Hidden explicitly, so showing the page does not show the block; it needs a show of its own.
    block->hide();
    return block;
}

}  // namespace

QWidget* buildSplashPage(QWidget* parent)
{
    QWidget* page = makePage(QStringLiteral("tabSplash"), parent);

    auto* version = placeLabel(page, QStringLiteral("lbVerSplash"), QString(), QRect(24, 16, 240, 32));
    setRole(version, "muted");

    auto* bluetooth = new BluetoothGlyph(page);
    bluetooth->setObjectName(QStringLiteral("ptBT"));
    bluetooth->setGeometry(1222, 14, 34, 48);
    // The glyph starts in the off colour; a link that comes up has to recolour it.
    bluetooth->setFillColor(QColor::fromRgba(theme::kBluetoothOff));

    auto* title = placeLabel(page, QStringLiteral("lbSplashTitle"), QStringLiteral("BLUMO : IR II"),
                             QRect(0, 110, 1280, 100), Qt::AlignCenter);
    setRole(title, "title");
    setLetterSpacing(title, 6);
    auto* subtitle = placeLabel(page, QStringLiteral("lbSplashSubtitle"), QStringLiteral("REMOTE CONTROL"),
                                QRect(0, 212, 1280, 32), Qt::AlignCenter);
    setRole(subtitle, "subtitle");
    setLetterSpacing(subtitle, 8);

    // The returned pointer is not needed: the page owns the block, and its object name finds it
    // again.
    buildRefusalBlock(page);

    auto* progress = new QProgressBar(page);
    progress->setObjectName(QStringLiteral("pbConnection"));
    progress->setGeometry(340, 566, 600, 10);
    progress->setTextVisible(false);
    // Progress is counted in steps from 0 to 130, not in percent: a value of 65 draws half the
    // bar. QProgressBar ignores a value outside the range.
    progress->setRange(0, 130);
    progress->setValue(0);
    progress->hide();

    auto* waiting = placeLabel(page, QStringLiteral("lbWaitConn"), QStringLiteral("WAITING FOR CONNECTION"),
                               QRect(0, 590, 1280, 56), Qt::AlignCenter);
    setLetterSpacing(waiting, 4);
    // Wrapping lets a longer status text use the label's 56 pixels of height instead of running
    // off the sides.
    waiting->setWordWrap(true);

    // Why a connection does not come up, and what to do about it.
    auto* hint = placeLabel(page, QStringLiteral("lbConnHint"), QString(), QRect(140, 646, 1000, 64),
                            Qt::AlignHCenter | Qt::AlignTop);
    hint->setWordWrap(true);
    hint->hide();

    // After the unit refused a Bluetooth link the next try waits; this tries now.
    placeButton(page, QStringLiteral("btnBleRetry"), QStringLiteral("SEARCH AGAIN"), QRect(555, 500, 170, 44))->hide();

    return page;
}

}  // namespace irr::editor
