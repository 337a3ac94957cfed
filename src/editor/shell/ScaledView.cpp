#include "editor/shell/ScaledView.h"

#include "editor/shell/ShellTheme.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <algorithm>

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
