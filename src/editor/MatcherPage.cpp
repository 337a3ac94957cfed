/*
 * Lays out the matcher page for a 1280 by 720 design: a header row with the screenshot button, and
 * below it an area for one exchangeable view. Other header items go into the two inner rows on
 * either side of the button.
 */
#include "editor/MatcherPage.h"

#include "editor/ShellIcons.h"
#include "editor/ShellTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace irr::editor {

MatcherPage::MatcherPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabMatcher"));
    // A QWidget subclass needs this attribute to paint a style sheet background.
    setAttribute(Qt::WA_StyledBackground);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("MatcherHeader"));
    header->setGeometry(0, 0, 1280, kHeaderHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 8, 0);
    left_ = new QHBoxLayout();
    row->addLayout(left_);
    // Takes the spare width, which keeps the left row at the left and pushes the button and the
    // right row to the other end.
    row->addStretch(1);

    screenshot_ = new QPushButton(header);
    screenshot_->setObjectName(QStringLiteral("Layout311"));
    screenshot_->setProperty("role", QStringLiteral("icon"));
    screenshot_->setFixedSize(38, 32);
    screenshot_->setIcon(cameraIcon(QColor::fromRgba(theme::kText), 30));
    screenshot_->setIconSize(QSize(30, 30));
    screenshot_->setToolTip(QStringLiteral("Screenshot"));
    screenshot_->setCursor(Qt::PointingHandCursor);
    screenshot_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(screenshot_);

    right_ = new QHBoxLayout();
    row->addLayout(right_);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("lyMatcherArea"));
    // With a header of 50 the area is 670 high.
    area->setGeometry(0, kHeaderHeight, 1280, 720 - kHeaderHeight);
    content_ = new QVBoxLayout(area);
    content_->setContentsMargins(0, 0, 0, 0);
}

// Replaces the current view; null just empties the area.
void MatcherPage::setMatcherView(QWidget* view)
{
    if (view_) {
        content_->removeWidget(view_);
        // Deferred deletion lets an event handler of the old view that led here return first.
        view_->deleteLater();
    }
    view_ = view;
    if (view) {
        content_->addWidget(view);
        view->show();
    }
}

}  // namespace irr::editor
