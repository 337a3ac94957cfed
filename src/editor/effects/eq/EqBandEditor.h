#pragma once
// The EQ band editor (tabEQUvals), a 1280 x 150 page of the overlay panel:
// the seven type buttons, FREQUENCY, Q and GAIN of one band, and the close
// button. Every change is written into the EQ block at once (and into the
// partner band's while the EQ page's link box is ticked).

#include "link/core/LinkState.h"

#include <QWidget>

#include <array>
#include <functional>

class QDoubleSpinBox;

namespace irr::editor {

class EqIcon;

class EqBandEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 150;

    // refreshPage is the view's RefreshPage; linked tells whether the EQ page's link box is ticked.
    EqBandEditor(link::LinkState& state, std::function<void(int)> refreshPage, std::function<bool()> linked,
                 QWidget* parent = nullptr);

    // How the page is shown in the overlay panel (selected and slid in); the window sets it.
    void setShowOverlay(std::function<void(QWidget*)> show) { showOverlay_ = std::move(show); }

    // Fills the page for the band (0..9) under UIUpdating and shows it. A value
    // typed but not yet entered for the band shown so far is stored first.
    void RefreshEQBandEditor(int band);
    // Fills the page again for its band, without showing it: the boxes follow
    // the band's slider and the page's refills while the overlay is open.
    void refill();
    // The band being edited (the page's Tag): set by RefreshEQBandEditor only.
    int band() const { return tag_; }

public slots:
    void frequencyChange();
    void qChange();
    void gainChange();
    // The close button: stores a typed value, then asks to close.
    void closeOverlayClick();

signals:
    void closeRequested();  // Layout592

private:
    void typeChosen(int type);
    void finishEdit();
    void fill(int band);
    // Stores what the player typed into a box and has not entered yet (Enter
    // or leaving the box), once, for the band being edited.
    void commitTyped();

    link::LinkState& state_;
    std::function<void(int)> refreshPage_;
    std::function<bool()> linked_;
    std::function<void(QWidget*)> showOverlay_;
    int tag_ = 0;
    std::array<EqIcon*, 7> typeIcons_{};
    QDoubleSpinBox* freq_ = nullptr;  // NumberBox1
    QDoubleSpinBox* q_ = nullptr;     // NumberBox2
    QDoubleSpinBox* gain_ = nullptr;  // NumberBox10
};

}  // namespace irr::editor
