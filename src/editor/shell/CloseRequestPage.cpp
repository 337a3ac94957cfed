/*
 * Builds the close question as a strip of fixed size and returns the page; the tiles are not
 * connected to any action here.
 */
#include "editor/shell/CloseRequestPage.h"

#include "editor/widgets/ShellWidgets.h"

namespace irr::editor {

QWidget* buildCloseRequestPage(QWidget* parent)
{
    QWidget* page = makePage(QStringLiteral("tabCloseReq"), parent);
    page->setFixedSize(1280, 150);
    // Starts as not confirmed.
    page->setProperty("Tag", 0);
    placeButton(page, QStringLiteral("Layout318"), QStringLiteral("CLOSE"), QRect(80, 45, 260, 60));
    // Fills x = 340 to 940, exactly the gap between the tiles.
    placeLabel(page, QStringLiteral("lbCloseQuestion"), QStringLiteral("CLOSE APPLICATION?"), QRect(340, 45, 600, 60),
               Qt::AlignCenter);
    placeButton(page, QStringLiteral("Layout319"), QStringLiteral("CANCEL"), QRect(940, 45, 260, 60));
    return page;
}

}  // namespace irr::editor
