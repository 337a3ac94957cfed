#include "controls/DialogOwner.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

namespace irr::controls {

QWidget* dialogOwner(QWidget* widget)
{
    QWidget* top = widget ? widget->window() : nullptr;
    // Out of the scene (through nested scenes too) to the window of its view.
    while (top) {
        QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
            return top;
        top = proxy->scene()->views().constFirst()->window();
    }
    return top;
}

}  // namespace irr::controls
