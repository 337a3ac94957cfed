/*
 * Lays out the firmware page at fixed pixel positions and returns it with no button connected.
 * FirmwareScreens later finds the controls by object name and widget type, so both are a contract:
 * renaming one, or making a button another class, breaks that lookup. The progress bar and the
 * file row start hidden and are shown by those handlers.
 */
#include "editor/connection/RecoveryPage.h"

#include "editor/widgets/ShellWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>

namespace irr::editor {

QWidget* buildRecoveryPage(QWidget* parent)
{
    QWidget* page = makePage(QStringLiteral("tabRecovery"), parent);

    auto* version = placeLabel(page, QStringLiteral("Label228"), QString(), QRect(24, 16, 240, 32));
    setRole(version, "muted");

    auto* title = placeLabel(page, QStringLiteral("lbRecoveryTitle"), QStringLiteral("RECOVERY MODE"),
                             QRect(0, 90, 1280, 80), Qt::AlignCenter);
    setRole(title, "title");
    QFont titleFont = title->font();
    titleFont.setPixelSize(52);
    title->setFont(titleFont);

    // The three lines of text share this rectangle, moved down 38 pixels each time: their tops are
    // at 200, 238 and 276.
    const QRect line(140, 200, 1000, 34);
    placeLabel(page, QStringLiteral("Label623"),
               QStringLiteral("Click \"UPDATE FIRMWARE\" to start updating the firmware."), line, Qt::AlignCenter);
    placeLabel(page, QStringLiteral("Label624"), QStringLiteral("The device will reboot automatically after the update!"),
               line.translated(0, 38), Qt::AlignCenter);
    placeLabel(page, QStringLiteral("Label625"),
               QStringLiteral("Do not close the application until the end of the firmware update."),
               line.translated(0, 76), Qt::AlignCenter);

    placeButton(page, QStringLiteral("CornerButton10"), QStringLiteral("UPDATE FIRMWARE"), QRect(490, 360, 300, 64));

    auto* progress = new QProgressBar(page);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setGeometry(340, 450, 600, 10);
    progress->setTextVisible(false);
    // Stays hidden until an update is started or the job reports progress; choosing a file hides
    // it again.
    progress->hide();

    // The switch that shows the row for a firmware file of the player's own.
    auto* fileSwitch = placeButton(page, QStringLiteral("Layout596"), QStringLiteral("FIRMWARE FILE"),
                                   QRect(540, 500, 200, 40));
    fileSwitch->setProperty("role", QStringLiteral("icon"));

    auto* fileRow = new QFrame(page);
    fileRow->setObjectName(QStringLiteral("Layout597"));
    fileRow->setGeometry(240, 550, 800, 48);
    // A file field with its picker, not a bare "..." on the page.
    fileRow->setStyleSheet(QStringLiteral("QLabel#Label44 { background: #161C22; color: #E0E6EC; border: 1px solid #314253;"
                                          " border-radius: 6px; padding: 0 12px; }"));
    auto* rowLayout = new QHBoxLayout(fileRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // Starts without text on purpose: updateFirmwareClick reads an empty label as a request for
    // the built-in image, so a placeholder text here would be taken for a path and turned down.
    auto* fileName = new QLabel(fileRow);
    fileName->setObjectName(QStringLiteral("Label44"));
    // The stretch of 1 gives the label all the width that the 64 pixel picker button and the
    // layout's spacing leave.
    rowLayout->addWidget(fileName, 1);
    auto* pick = new QPushButton(QStringLiteral("..."), fileRow);
    pick->setObjectName(QStringLiteral("CornerButton9"));
    pick->setFixedWidth(64);
    rowLayout->addWidget(pick);
    fileRow->hide();

    return page;
}

}  // namespace irr::editor
