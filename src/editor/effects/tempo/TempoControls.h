#pragma once
// The tempo controls of the top bar (the tempo box nbTempo, the lock box
// cbLockTempo that chooses the global or the preset tempo, the tap tile
// Layout482) and the tempo-sync overlay tabSync with its note list ListBox1,
// which the SYNC tiles of the modulation and delay pages open.

#include "editor/effects/tempo/TempoLogic.h"
#include "link/core/LinkState.h"

#include <QDoubleSpinBox>
#include <QObject>

#include <functional>

class QCheckBox;
class QHBoxLayout;
class QListWidget;
class QWidget;

namespace irr::editor {

class EditorView;

// The tempo box: whole beats per minute on show, while a tap's tempo is kept
// unrounded until the change handler truncates it. A double tap of a finger
// is its tap; a double click of the mouse only selects the text.
class TempoBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TempoBox(QWidget* parent = nullptr);
    QString textFromValue(double value) const override;

signals:
    void tapped();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Where the tempo controls go and how they reach the overlay panel.
struct TempoHost {
    QHBoxLayout* topBarTools = nullptr;  // the top bar's row of tiles
    std::function<void(QWidget*)> addOverlayPage;
    std::function<void(QWidget*)> showOverlay;
    std::function<void()> hideOverlay;
};

class TempoControls : public QObject {
    Q_OBJECT
public:
    // Hooks itself into the view: RefreshTempo runs on every RefreshPage, and
    // the SYNC tiles of the modulation and delay pages open the note list.
    TempoControls(link::LinkState& state, EditorView& view, TempoHost host, TapTempo::Clock clock = {},
                  QObject* parent = nullptr);
    ~TempoControls() override;

    QWidget* syncPage() const { return tabSync_; }
    TempoBox* tempoBox() const { return nbTempo_; }

    // Fills the tempo and lock boxes from the images under UIUpdating.
    void RefreshTempo();

public slots:
    void nbTempoChange();
    void cbLockTempoChange();
    void tapTilePress();  // tap tile
    void nbTempoTap();          // tap on the tempo box
    // The SYNC tiles: Layout60 (0), Layout61 (1), Layout110 (2), Layout99 (3),
    // Layout163 (4), Layout165 (5), Layout179 (6), Layout181 (7).
    void openSync(int target);
    void syncChoiceChange();
    void closeOverlayClick();  // the overlay's close tile

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshShownPages(bool delayLooked);
    void listClicked(int row);
    float manualValue(int target) const;

    link::LinkState& state_;
    EditorView& view_;
    TempoHost host_;
    TapTempo tap_;
    QWidget* bar_ = nullptr;
    TempoBox* nbTempo_ = nullptr;
    QCheckBox* cbLockTempo_ = nullptr;
    QWidget* tabSync_ = nullptr;
    QListWidget* syncList_ = nullptr;
    // Whether the press of the click in progress already moved the list to a
    // new row (and so applied it): its release must not apply it again.
    bool rowChangedByPress_ = false;
};


}  // namespace irr::editor
