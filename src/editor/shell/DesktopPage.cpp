#include "editor/shell/DesktopPage.h"

#include "editor/widgets/ShellIcons.h"
#include "editor/widgets/ShellTheme.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/widgets/SlidePanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace irr::editor {

DesktopPage::DesktopPage(int slideTimeMs, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabDesktop"));
    setAttribute(Qt::WA_StyledBackground);

    QFrame* topBar = buildTopBar();
    topBar->setGeometry(0, 0, 1280, kTopBarHeight);

    editorArea_ = new QWidget(this);
    editorArea_->setObjectName(QStringLiteral("lyEditorArea"));
    editorArea_->setGeometry(0, kTopBarHeight, 1280, 720 - kTopBarHeight);
    editorLayout_ = new QVBoxLayout(editorArea_);
    editorLayout_->setContentsMargins(0, 0, 0, 0);

    buildNotice();

    // The thin bar of the long IR and backup jobs, along the top bar's lower edge.
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("pbMain"));
    progress->setGeometry(0, kTopBarHeight - 4, 1280, 4);
    progress->setTextVisible(false);
    progress->setRange(0, 1);
    progress->setValue(0);

    buildDrawer(slideTimeMs);
}

QFrame* DesktopPage::buildTopBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("TopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(12);

    // The preset header: number and name of the current preset; a click
    // toggles between the preset view and the preset list.
    header_ = new controls::ClickableTile(bar);
    header_->setObjectName(QStringLiteral("Rectangle222"));
    connect(header_, &controls::ClickableTile::clicked, this, &DesktopPage::presetHeaderClicked);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(8, 0, 8, 0);
    auto* number = new QLabel(header_);
    number->setObjectName(QStringLiteral("Label342"));
    auto* name = new QLabel(header_);
    name->setObjectName(QStringLiteral("Label343"));
    name->setMinimumWidth(420);
    // It opens the preset list, and looks it: a down mark after the name and
    // a frame under the mouse.
    auto* opens = new QLabel(QStringLiteral("\u25BE"), header_);
    opens->setObjectName(QStringLiteral("lbPresetListMark"));
    opens->setAttribute(Qt::WA_TransparentForMouseEvents);
    header_->setStyleSheet(QStringLiteral("QFrame#Rectangle222 { border: 1px solid transparent; border-radius: 6px; }"
                                          "QFrame#Rectangle222:hover { border-color: #00BFFF; }"
                                          "QLabel#lbPresetListMark { color: #00BFFF; font-size: 18px; }"));
    headerRow->addWidget(number);
    headerRow->addWidget(name, 1);
    headerRow->addWidget(opens);
    row->addWidget(header_);

    tools_ = new QHBoxLayout();
    tools_->setSpacing(8);
    row->addLayout(tools_);
    row->addStretch(1);

    // The version tile: our version, the unit's, and the maker's web links.
    version_ = new QPushButton(QStringLiteral("INFO"), bar);
    version_->setObjectName(QStringLiteral("Layout485"));
    version_->setToolTip(QStringLiteral("Version"));
    version_->setCursor(Qt::PointingHandCursor);
    version_->setFocusPolicy(Qt::NoFocus);
    connect(version_, &QPushButton::clicked, this, &DesktopPage::versionPageRequested);
    row->addWidget(version_);

    menu_ = new QPushButton(bar);
    menu_->setObjectName(QStringLiteral("lyMenu"));
    menu_->setProperty("role", QStringLiteral("icon"));
    menu_->setFixedSize(50, 65);
    menu_->setIcon(menuIcon(QColor::fromRgba(theme::kText), 40));
    menu_->setIconSize(QSize(40, 40));
    menu_->setToolTip(QStringLiteral("Menu"));
    menu_->setCursor(Qt::PointingHandCursor);
    menu_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(menu_);
    return bar;
}

void DesktopPage::buildNotice()
{
    // The new-version notice, which the version check shows. The top bar has
    // no room to spare, so it sits over the free foot of the effect chain
    // (below the last chain button, above the version texts), over the pages.
    notice_ = new controls::ClickableTile(this);
    notice_->setObjectName(QStringLiteral("Layout281"));
    notice_->setGeometry(1124, 580, 152, 64);
    notice_->setStyleSheet(QStringLiteral(
        "QFrame#Layout281 { background: #2A2418; border: 1px solid #FFB347; border-radius: 8px; }"));
    connect(notice_, &controls::ClickableTile::clicked, this, &DesktopPage::versionPageRequested);
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(6, 4, 6, 4);
    noticeText_ = new QLabel(QStringLiteral("NEW VERSION           IS OUT!"), notice_);
    noticeText_->setObjectName(QStringLiteral("lbNewVersion"));
    noticeText_->setStyleSheet(QStringLiteral("color: #FFB347; font-size: 15px; font-weight: 600;"));
    noticeText_->setAlignment(Qt::AlignCenter);
    noticeText_->setWordWrap(true);  // two lines: "NEW VERSION" over "IS OUT!"
    noticeRow->addWidget(noticeText_);
    notice_->hide();
}

void DesktopPage::buildDrawer(int slideTimeMs)
{
    const QRect home(1280 - kDrawerWidth, kTopBarHeight, kDrawerWidth, kDrawerHeight);
    drawer_ = new SlidePanel(SlidePanel::Edge::Right, home, slideTimeMs, this);
    drawer_->setObjectName(QStringLiteral("MultiView1"));
    auto* column = new QVBoxLayout(drawer_);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(10);
    const std::pair<const char*, const char*> buttons[] = {
        {"btnExport", "EXPORT PRESET"}, {"btnImport", "IMPORT PRESET"}, {"btnToneMatcher", "TONE MATCHER"}};
    for (const auto& [objectName, text] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), drawer_);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setMinimumHeight(56);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(button);
    }
    column->addStretch(1);

    // A click anywhere outside the open drawer closes it (and does nothing
    // else), as a click beside an open menu does.
    outside_ = new controls::ClickableTile(this);
    outside_->setObjectName(QStringLiteral("lyMenuOutside"));
    outside_->setCursor(Qt::ArrowCursor);
    outside_->setGeometry(rect());
    outside_->hide();
    connect(outside_, &controls::ClickableTile::clicked, drawer_, &SlidePanel::slideOut);
    connect(drawer_, &SlidePanel::slidingChanged, this, [this](bool in) {
        outside_->setGeometry(rect());
        outside_->setVisible(in);
        if (in) {
            outside_->raise();
            drawer_->raise();
        }
    });
}

void DesktopPage::setEditorView(QWidget* view)
{
    if (editorView_) {
        editorLayout_->removeWidget(editorView_);
        editorView_->deleteLater();
    }
    editorView_ = view;
    if (view) {
        view->setParent(editorArea_);
        editorLayout_->addWidget(view);
        view->show();
    }
    outside_->raise();
    drawer_->raise();
}

}  // namespace irr::editor
