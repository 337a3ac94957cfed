/*
 * Builds the page stacks and the chain bar, then keeps them in step with the preset images. Chain
 * buttons, bypass tiles and the callback handed to the effect pages all lead to RefreshPage, which
 * recomputes the modified mark, runs the tempo hook, ticks the button, has runFiller bring the
 * page up to date and recolours the circles. Pages are registered by object name as they are
 * built, and later lookups depend on that table. The images are reached through withImages, one
 * short call at a time.
 */
#include "editor/effects/view/EditorView.h"

#include "editor/effects/view/ChainWidgets.h"
#include "editor/effects/delay/DelayPage.h"
#include "editor/effects/dynamics/DynamicsPage.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/eq/EqPage.h"
#include "editor/effects/general/GatePage.h"
#include "editor/effects/general/GeneralPage.h"
#include "editor/effects/modulation/ModulationPage.h"
#include "editor/effects/PageStyle.h"
#include "editor/effects/reverb/ReverbPage.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace irr::editor {

namespace {

constexpr int kChainButtonWidth = 156;
constexpr int kChainButtonHeight = 60;
constexpr int kChainTop = 8;

QWidget* makeNamedPage(const char* name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

}  // namespace

EditorView::EditorView(link::LinkState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , modifiedMark_(QColor::fromRgba(kColourNotModified))
{
    setObjectName(QStringLiteral("EditorView"));
    resize(kWidth, kHeight);
    setStyleSheet(editorStyleSheet());

    pageStack_ = new QStackedWidget(this);
    pageStack_->setObjectName(QStringLiteral("TabControl1"));
    pageStack_->setGeometry(0, 0, kWidth, kHeight);

    auto* tabPreset = makeNamedPage("tabPreset", pageStack_);
    tabPreset->setAttribute(Qt::WA_StyledBackground);
    pageStack_->addWidget(tabPreset);
    pageStack_->addWidget(makeNamedPage("tabPresetsList", pageStack_));
    pageStack_->addWidget(makeNamedPage("tabSettings", pageStack_));
    // The three outer pages go into the same table as the effect pages, so page() finds either
    // kind and object names must be unique across both stacks.
    for (int i = 0; i < pageStack_->count(); ++i)
        pagesByName_.insert(pageStack_->widget(i)->objectName(), pageStack_->widget(i));

    tabFX_ = new QStackedWidget(tabPreset);
    tabFX_->setObjectName(QStringLiteral("tabFX"));
    // 1280 - 160 leaves 1120 for the effect pages; the chain bar fills the strip at the right.
    // Both are children of tabPreset, so the bar disappears with it when the preset list is shown.
    tabFX_->setGeometry(0, 0, kWidth - kChainWidth, kHeight);

    const auto refresh = [this](int page) { RefreshPage(page); };
    // The four IR pages, tabDuo, tabQuad, tabSingle and tabIRSerial, match no branch and become
    // plain named containers for content added from outside.
    for (std::string_view name : kFxPageNames) {
        QWidget* page = nullptr;
        if (name == "tabGeneral")
            page = generalPage_ = new GeneralPage(state_, refresh, tabFX_);
        else if (name == "tabGate")
            page = gatePage_ = new GatePage(state_, refresh, tabFX_);
        else if (name == "tabDynamic")
            page = dynamicsPage_ = new DynamicsPage(state_, refresh, tabFX_);
        else if (name == "tabMod")
            page = modulationPage_ = new ModulationPage(state_, refresh, tabFX_);
        else if (name == "tabEQ")
            page = eqPage_ = new EqPage(state_, refresh, tabFX_);
        else if (name == "tabReverb")
            page = reverbPage_ = new ReverbPage(state_, refresh, tabFX_);
        else if (name == "tabDelay")
            page = delayPage_ = new DelayStereoPage(state_, refresh, tabFX_);
        else if (name == "tabDelayQuad")
            page = delayQuadPage_ = new DelayQuadPage(state_, refresh, tabFX_);
        else
            page = makeNamedPage(std::string(name).c_str(), tabFX_);
        page->resize(tabFX_->size());
        tabFX_->addWidget(page);
        // The key is the page's own object name, not the loop's name. A page class must therefore
        // name itself as kFxPageNames does, or page() and pageShowsBlock will not recognise it.
        pagesByName_.insert(page->objectName(), page);
    }
    // This has to follow the loop, because page() ends the program for a name not yet registered.
    // The order is by IR mode and differs from the stack order: mode 1 is tabSingle at index 0,
    // mode 4 is tabIRSerial at index 3.
    const std::array<const char*, 4> irModePageNames{"tabSingle", "tabDuo", "tabQuad", "tabIRSerial"};
    for (std::size_t i = 0; i < irModePages_.size(); ++i)
        irModePages_[i] = page(QString::fromLatin1(irModePageNames[i]));

    buildChainBar(tabPreset);
}

EditorView::~EditorView() = default;

void EditorView::buildChainBar(QWidget* tabPreset)
{
    recChain_ = new QFrame(tabPreset);
    recChain_->setObjectName(QStringLiteral("RecChain"));
    recChain_->setGeometry(kWidth - kChainWidth, 0, kChainWidth, kHeight);

    chainGroup_ = new QButtonGroup(this);
    chainGroup_->setObjectName(QStringLiteral("grChain"));
    chainGroup_->setExclusive(true);

    for (const auto& entry : kChainButtons) {
        auto* button = new QRadioButton(latin1Text(entry.text), recChain_);
        button->setObjectName(latin1Text(entry.button));
        // The page number is also the row: EQ, page 3, gets a top of 8 + 3 * 60 = 188. The left
        // margin is (160 - 156) / 2 = 2.
        button->setGeometry((kChainWidth - kChainButtonWidth) / 2, kChainTop + entry.page * kChainButtonHeight,
                            kChainButtonWidth, kChainButtonHeight);
        button->setCursor(Qt::PointingHandCursor);
        chainGroup_->addButton(button, entry.page);
        chainButtons_[static_cast<std::size_t>(entry.page)] = button;
        const int page = entry.page;
        connect(button, &QRadioButton::toggled, this, [this, page] { chainButtonChanged(page); });
    }

    for (std::size_t i = 0; i < kChainBlocks.size(); ++i) {
        const auto& block = kChainBlocks[i];
        auto* button = chainButtons_[static_cast<std::size_t>(block.page)];
        auto* tile = new ChainTile(button);
        tile->setObjectName(latin1Text(block.tile));
        // The tile is a child of the button, so these are button coordinates: the top is (60 - 50)
        // / 2 = 5. The circle then sits at 5, 20 inside the tile.
        tile->move(6, (kChainButtonHeight - tile->height()) / 2);
        auto* circle = new ChainCircle(tile);
        circle->setObjectName(latin1Text(block.circle));
        circle->move((tile->width() - circle->width()) / 2, (tile->height() - circle->height()) / 2);
        circles_[i] = circle;
        // The captured i is an index into kChainBlocks, not a page number: the general page has no
        // tile, so index 0 is the gate on page 1.
        connect(tile, &ChainTile::clicked, this, [this, i] { bypassTileClicked(i); });
    }

    // The version labels sit at the foot of the bar; the connected view fills them.
    for (const auto& [name, top] : {std::pair{"lbFW", kHeight - 52}, std::pair{"lbSW", kHeight - 30}}) {
        auto* label = new QLabel(recChain_);
        label->setObjectName(QString::fromLatin1(name));
        label->setProperty("irrRole", "unit");
        label->setGeometry(14, top, kChainWidth - 20, 20);
    }
}

QWidget* EditorView::page(const QString& name) const
{
    QWidget* found = pagesByName_.value(name);
    if (!found)
        qFatal("The editor view has no page \"%s\"", qPrintable(name));
    return found;
}

void EditorView::setTempoRefresh(std::function<void()> refreshTempo) { refreshTempo_ = std::move(refreshTempo); }

void EditorView::setPageFiller(int page, std::function<void()> filler)
{
    // Numbers outside 0 to 7 are ignored. Passing an empty function removes a filler, since
    // runFiller tests it before the call.
    if (page >= 0 && page < kChainPageCount)
        fillers_[static_cast<std::size_t>(page)] = std::move(filler);
}

void EditorView::RefreshPage(int page)
{
    // The lambda hands back a plain bool, so the signal, the tempo hook and the filler below all
    // run after this withImages call has ended.
    const bool modified = state_.withImages([](const link::LinkImages& im) { return isModified(im); });
    const QColor mark = QColor::fromRgba(editor::modifiedMarkColour(modified));
    // The mark starts as the unmodified colour, so a first refresh of an unmodified preset emits
    // nothing.
    if (mark != modifiedMark_) {
        modifiedMark_ = mark;
        emit modifiedMarkChanged(mark);
    }

    if (refreshTempo_)
        refreshTempo_();

    if (page >= 0 && page < kChainPageCount) {
        // Ticking the button would run its handler, which refreshes the same
        // page again; hold that back, the filler below runs once.
        auto* button = chainButtons_[static_cast<std::size_t>(page)];
        {
            // Only this button is silenced. The one that loses its tick still emits toggled, and
            // chainButtonChanged drops that because the button is no longer checked.
            const QSignalBlocker hold(button);
            button->setChecked(true);
        }
        if (page == pageModulation)
            showFxPage(modulationPage_);
        runFiller(page);
    }

    // Read after the filler, so the circles include whatever it changed. The lambda returns a
    // copy, and colours and circles_ share the order of kChainBlocks, so index i means the same
    // block in both.
    const auto preset = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    const auto colours = circleColours(preset);
    for (std::size_t i = 0; i < colours.size(); ++i)
        circles_[i]->setFillColor(QColor::fromRgba(colours[i]));
}

void EditorView::runFiller(int page)
{
    if (page == pageGeneral) {
        generalPage_->RefreshGeneralPage();
        return;
    }
    if (page == pageGate) {
        gatePage_->RefreshGatePage();
        return;
    }
    if (page == pageDynamics) {
        dynamicsPage_->RefreshDynamicsPage();
        return;
    }
    if (page == pageModulation) {
        modulationPage_->RefreshModulationPage();  // RefreshPage has shown tabMod already
        return;
    }
    if (page == pageEQ) {
        eqPage_->RefreshEQPage();
        return;
    }
    if (page == pageReverb) {
        reverbPage_->RefreshReverbPage();
        return;
    }
    // A filler set for the delay page replaces RefreshDelayPage. The IR page without one goes on
    // to the switch below.
    if (const auto& filler = fillers_[static_cast<std::size_t>(page)]) {
        filler();
        return;
    }
    if (page == pageDelay) {
        RefreshDelayPage(state_, *delayPage_, *delayQuadPage_);  // chooses the page by the block's Index
        return;
    }
    // Until a page has a filler of its own, at least show the right page.
    const auto preset = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    switch (page) {
    case pageIR: {
        // An Index outside 1 to 4 falls back to mode 1, which keeps the array access in range: 0
        // or 5 shows tabSingle, 3 shows tabQuad from slot 2.
        const int mode = preset.IR.Index >= 1 && preset.IR.Index <= 4 ? preset.IR.Index : 1;
        showFxPage(irModePages_[static_cast<std::size_t>(mode - 1)]);
        break;
    }
    default: break;
    }
}

void EditorView::showFxPage(QWidget* page)
{
    tabFX_->setCurrentWidget(page);
}

QString EditorView::currentFxPageName() const
{
    const QWidget* w = tabFX_->currentWidget();
    // With no current page the name is empty, which pageShowsBlock treats as showing no block.
    return w ? w->objectName() : QString();
}

void EditorView::showConnectedPreset()
{
    RefreshPage(pageGeneral);
    if (auto* preset = page(QStringLiteral("tabPreset")))
        pageStack_->setCurrentWidget(preset);
}

void EditorView::presetHeaderClick()
{
    const QString shown = pageStack_->currentWidget() ? pageStack_->currentWidget()->objectName() : QString();
    // Any page other than the list leads to the list, so a click from tabSettings opens it too.
    const QString next = shown == QLatin1String("tabPresetsList") ? QStringLiteral("tabPreset") : QStringLiteral("tabPresetsList");
    if (auto* w = page(next))
        pageStack_->setCurrentWidget(w);
}

void EditorView::chainButtonChanged(int page)
{
    // toggled fires for the button losing its tick as well as the one gaining it; without this
    // test the page being left would be refreshed and ticked again.
    if (chainButtons_[static_cast<std::size_t>(page)]->isChecked())
        RefreshPage(page);
}

void EditorView::bypassTileClicked(std::size_t chainIndex)
{
    // While UIUpdating is set the click is dropped whole: neither the frame flag nor the Bypass
    // byte changes.
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const ChainBlock& block = kChainBlocks[chainIndex];
    // The flag goes first: the frame that carries the toggled byte must carry it too.
    if (block.setsFrameFlag)
        state_.BlockFrameFlag.store(1, std::memory_order_release);
    // PresetSent is left alone, so the change remains visible as a difference between the two
    // images.
    state_.withImages([&](link::LinkImages& im) { toggleBypass(im.Preset, block.block); });

    if (pageShowsBlock(block, currentFxPageName().toStdString())) {
        RefreshPage(block.page);  // the page's own on box follows
    } else {
        // The player stays on the page in view. With tabEQ shown, a click on the gate tile
        // recolours the gate circle and updates the mark, but does not open tabGate.
        RefreshPage(pageNone);
        chainButtons_[static_cast<std::size_t>(block.page)]->clearFocus();
    }
}

}  // namespace irr::editor
