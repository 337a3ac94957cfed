/*
 * Creates labels, buttons and pages and gives them their names, which style sheets and
 * currentPageName go by. The widgets belong to the parent they are given.
 */
#include "editor/widgets/ShellWidgets.h"

namespace irr::editor {

QLabel* placeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& where,
                   Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(where);
    label->setAlignment(align);
    return label;
}

QPushButton* placeButton(QWidget* parent, const QString& name, const QString& text, const QRect& where)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(where);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void setRole(QWidget* widget, const char* role)
{
    // Best set before the widget is first shown, as the style sheet reads the property when the
    // widget is polished.
    widget->setProperty("role", QString::fromLatin1(role));
}

void setLetterSpacing(QWidget* widget, double pixels)
{
    QFont font = widget->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixels);
    widget->setFont(font);
}

QWidget* makePage(const QString& name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    page->setAttribute(Qt::WA_StyledBackground);
    return page;
}

}  // namespace irr::editor

#include <QStackedWidget>
#include <QTabWidget>

namespace irr::editor {

// A null pointer or a control of another type falls through both casts and gives the empty name,
// as does a control without pages.
QString currentPageName(const QWidget* pageControl)
{
    const QWidget* page = nullptr;
    if (auto* stack = qobject_cast<const QStackedWidget*>(pageControl))
        page = stack->currentWidget();
    else if (auto* tabs = qobject_cast<const QTabWidget*>(pageControl))
        page = tabs->currentWidget();
    return page ? page->objectName() : QString();
}

}  // namespace irr::editor
