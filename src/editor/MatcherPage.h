#pragma once
// The frame of the tone-matcher page `tabMatcher`: its header bar, which
// carries the screenshot icon Layout311, and the area for the matcher itself.

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace irr::editor {

class MatcherPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 50;

    explicit MatcherPage(QWidget* parent = nullptr);

    // The header row left of the screenshot icon (title, spectrum toggles) and
    // right of it (the close icon).
    QHBoxLayout* headerLeft() const { return left_; }
    QHBoxLayout* headerRight() const { return right_; }
    // Puts the matcher's content under the header; owned by the page from then on.
    void setMatcherView(QWidget* view);
    QPushButton* screenshotButton() const { return screenshot_; }

private:
    QHBoxLayout* left_ = nullptr;
    QHBoxLayout* right_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QWidget* view_ = nullptr;
    QPushButton* screenshot_ = nullptr;
};

}  // namespace irr::editor
