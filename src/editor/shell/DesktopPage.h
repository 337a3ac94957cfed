#pragma once
// The editor page `tabDesktop`: the top bar (preset header, room for the
// page tools, the version tile and the menu icon), the area that holds the
// editor view, the new-version notice over it, and the menu drawer `MultiView1`.

#include "controls/ClickableTile.h"

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace irr::editor {

class SlidePanel;

class DesktopPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 69;
    static constexpr int kDrawerWidth = 210;
    static constexpr int kDrawerHeight = 650;

    explicit DesktopPage(int slideTimeMs, QWidget* parent = nullptr);

    // Puts the editor view (TabControl1 and its pages) under the top bar; it
    // gets 1280 x 651 and is owned by the page from then on.
    void setEditorView(QWidget* view);
    // The top bar's row after the preset header, for the save, copy and paste
    // tiles (the version tile sits by the menu icon).
    QHBoxLayout* topBarTools() const { return tools_; }

    QFrame* presetHeader() const { return header_; }  // Rectangle222
    SlidePanel* drawer() const { return drawer_; }    // MultiView1
    QPushButton* menuButton() const { return menu_; } // lyMenu
    QFrame* newVersionNotice() const { return notice_; }   // Layout281
    QLabel* newVersionLabel() const { return noticeText_; } // lbNewVersion

signals:
    void presetHeaderClicked();
    // The version tile or the new-version notice was clicked.
    void versionPageRequested();

private:
    QFrame* buildTopBar();
    void buildNotice();
    void buildDrawer(int slideTimeMs);

    controls::ClickableTile* header_ = nullptr;
    QHBoxLayout* tools_ = nullptr;
    QPushButton* menu_ = nullptr;
    QPushButton* version_ = nullptr;
    controls::ClickableTile* notice_ = nullptr;
    QLabel* noticeText_ = nullptr;
    QWidget* editorArea_ = nullptr;
    QVBoxLayout* editorLayout_ = nullptr;
    QWidget* editorView_ = nullptr;
    SlidePanel* drawer_ = nullptr;
    controls::ClickableTile* outside_ = nullptr;  // lyMenuOutside, under the open drawer
};

}  // namespace irr::editor
