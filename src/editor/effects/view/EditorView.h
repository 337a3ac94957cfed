#pragma once
// The editor view inside tabDesktop: the page stack TabControl1 (preset view,
// preset list, global settings), the effect pages in tabFX and the effect
// chain bar RecChain at the right. RefreshPage is the one routine through
// which the view shows the preset and settings images after any change.

#include "editor/effects/view/EffectChain.h"
#include "link/core/LinkState.h"

#include <QColor>
#include <QHash>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QFrame;
class QRadioButton;
class QStackedWidget;

namespace irr::editor {

class ChainCircle;
class DelayQuadPage;
class DelayStereoPage;
class DynamicsPage;
class EqPage;
class GatePage;
class GeneralPage;
class ModulationPage;
class ReverbPage;

class EditorView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 651;  // the design height under the top bar
    static constexpr int kChainWidth = 160;

    explicit EditorView(link::LinkState& state, QWidget* parent = nullptr);
    ~EditorView() override;

    // Page 0..7 fills that page (ticking its chain button first); any other
    // value (255 by convention) only recomputes the modified mark, the tempo
    // display and the chain circles. Main thread only.
    void RefreshPage(int page);

    // What the window does once a unit is read out: fill the general page and
    // show the preset view.
    void showConnectedPreset();

    // The preset header: toggles between the preset list and the preset view.
    void presetHeaderClick();

    // Hooks for pages built elsewhere. The tempo hook runs on every
    // RefreshPage; a page filler runs for its page number (the IR
    // page: 2; one set for another page runs instead of the page's own).
    // Pages without a filler just show their tabFX page.
    void setTempoRefresh(std::function<void()> refreshTempo);
    void setPageFiller(int page, std::function<void()> filler);

    // Colour of the save icon's fill as the last RefreshPage computed it.
    QColor modifiedMarkColour() const { return modifiedMark_; }

    QStackedWidget* pageStack() const { return pageStack_; }
    QStackedWidget* tabFX() const { return tabFX_; }
    // The pages by name: tabPreset, tabPresetsList, tabSettings, and the twelve
    // tabFX pages (tabGeneral, tabGate, tabEQ, ... tabIRSerial). Another name
    // stops the program with it: a caller wired to a page that is not there
    // would otherwise build into nothing.
    QWidget* page(const QString& name) const;
    // The IR block's pages by its mode 1 to 4: tabSingle, tabDuo, tabQuad, tabIRSerial.
    const std::array<QWidget*, 4>& irModePages() const { return irModePages_; }
    ModulationPage* modulationPage() const { return modulationPage_; }
    EqPage* eqPage() const { return eqPage_; }
    DelayStereoPage* delayPage() const { return delayPage_; }         // tabDelay
    DelayQuadPage* delayQuadPage() const { return delayQuadPage_; }  // tabDelayQuad

signals:
    // The save icon's fill colour changed (the modified mark).
    void modifiedMarkChanged(const QColor& colour);

private:
    void buildChainBar(QWidget* tabPreset);
    void chainButtonChanged(int page);
    void bypassTileClicked(std::size_t chainIndex);
    void runFiller(int page);
    void showFxPage(QWidget* page);
    QString currentFxPageName() const;

    link::LinkState& state_;
    QStackedWidget* pageStack_ = nullptr;
    QStackedWidget* tabFX_ = nullptr;
    QFrame* recChain_ = nullptr;
    QButtonGroup* chainGroup_ = nullptr;
    std::array<QRadioButton*, kChainPageCount> chainButtons_{};
    std::array<ChainCircle*, kChainBlocks.size()> circles_{};
    QHash<QString, QWidget*> pagesByName_;  // every page above, filled as they are built
    std::array<QWidget*, 4> irModePages_{};  // by mode - 1
    GeneralPage* generalPage_ = nullptr;
    GatePage* gatePage_ = nullptr;
    DynamicsPage* dynamicsPage_ = nullptr;
    ModulationPage* modulationPage_ = nullptr;
    ReverbPage* reverbPage_ = nullptr;
    EqPage* eqPage_ = nullptr;
    DelayStereoPage* delayPage_ = nullptr;
    DelayQuadPage* delayQuadPage_ = nullptr;
    std::function<void()> refreshTempo_;
    std::array<std::function<void()>, kChainPageCount> fillers_{};
    QColor modifiedMark_;
};

}  // namespace irr::editor
