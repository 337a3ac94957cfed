#include "editor/shell/ScaledView.h"

#include "editor/widgets/ShellTheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace irr::editor {

ScaledView::ScaledView(QWidget* root, QWidget* parent) : QGraphicsView(parent), root_(root)
{
    setObjectName(QStringLiteral("ScaledView"));
    auto* scene = new QGraphicsScene(this);
    scene->addWidget(root_);
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(QColor::fromRgba(theme::kBackground));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignCenter);
    setDesignSize(design_);
    // Every combo box of the root, wherever and whenever it was made, is
    // shown before its list can open: by then its list is a window of its own.
    qApp->installEventFilter(this);
}

bool ScaledView::eventFilter(QObject* watched, QEvent* event)
{
    // A box is polished once, before it is first shown, but that may be before
    // this view existed (a size hint asks for it): its first show catches those.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        auto* box = qobject_cast<QComboBox*>(watched);
        if (box && root_->isAncestorOf(box))
            openListsAsWindows(*box);
    }
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* list = static_cast<QWidget*>(watched);
        auto* box = list->isWindow() ? qobject_cast<QComboBox*>(list->parentWidget()) : nullptr;
        if (box && !list->graphicsProxyWidget() && root_->isAncestorOf(box))
            keepOnScreen(*list, *box);
    }
    return QGraphicsView::eventFilter(watched, event);
}

void ScaledView::keepOnScreen(QWidget& list, const QComboBox& box) const
{
    // The box keeps its list on the screen only when the box itself is shown
    // on the screen, which a box drawn into the scene is not: a list opened
    // near the screen's edge would run off it. Here the list is moved (and if
    // need be shortened, it scrolls) onto the screen the box is on, before it
    // is drawn.
    QScreen* screen = QGuiApplication::screenAt(box.mapToGlobal(box.rect().center()));
    const QRect area = (screen ? screen : list.screen())->availableGeometry();
    QRect g = list.geometry();
    // At least as wide as the box is drawn, on a window of any scale.
    g.setWidth(std::min(std::max(g.width(), int(std::lround(box.width() * scale()))), area.width()));
    g.setHeight(std::min(g.height(), area.height()));
    g.moveLeft(std::clamp(g.left(), area.left(), area.right() - g.width() + 1));
    g.moveTop(std::clamp(g.top(), area.top(), area.bottom() - g.height() + 1));
    if (g != list.geometry())
        list.setGeometry(g);
}

void ScaledView::openListsAsWindows(QComboBox& box)
{
    // The list's frame is made on first use as a child of the box, and so is
    // drawn into the scene at once: taken out of the scene, and flagged to stay
    // out, it is a window of its own from then on.
    QWidget* list = box.view()->window();
    if (list == box.window() || list->windowFlags().testFlag(Qt::BypassGraphicsProxyWidget))
        return;
    list->setWindowFlag(Qt::BypassGraphicsProxyWidget);
    if (QGraphicsProxyWidget* inScene = list->graphicsProxyWidget()) {
        inScene->setWidget(nullptr);
        delete inScene;
    }
}

void ScaledView::setDesignSize(const QSize& size)
{
    design_ = size;
    root_->setFixedSize(design_);
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(design_)));
    refit();
}

double ScaledView::scale() const
{
    return transform().m11();
}

void ScaledView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    refit();
}

void ScaledView::refit()
{
    // Our own fit: QGraphicsView::fitInView keeps a margin, which would draw the
    // design root slightly shrunk (and blurred) at its exact size.
    const QSize area = viewport()->size();
    if (area.isEmpty() || design_.isEmpty())
        return;
    const double factor = std::min(double(area.width()) / design_.width(), double(area.height()) / design_.height());
    setTransform(QTransform::fromScale(factor, factor));
    centerOn(scene()->sceneRect().center());
}

}  // namespace irr::editor
