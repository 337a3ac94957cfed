#pragma once
// Small helpers for building the shell's pages on the fixed 1280 x 720 design
// grid: every control gets its name and its place in one line.

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace irr::editor {

QLabel* placeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& where,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* placeButton(QWidget* parent, const QString& name, const QString& text, const QRect& where);
// A label's role drives the style sheet (muted, title, subtitle).
void setRole(QWidget* widget, const char* role);
void setLetterSpacing(QWidget* widget, double pixels);

// A page of a stacked control, its object name the page's name.
QWidget* makePage(const QString& name, QWidget* parent = nullptr);

}  // namespace irr::editor

namespace irr::editor {

// The name of the current page of a page control, empty if none.
QString currentPageName(const QWidget* pageControl);

}  // namespace irr::editor
