/*
 * Builds the controls of the four IR pages and moves values between them and the preset image. A
 * user's edit reaches a change handler, which gathers the page's control values, lets an
 * IrBlockLogic writer store them, redraws the labels and asks the view for a refresh. In the other
 * direction RefreshIRPage copies the preset and fills the page that Index selects. The two
 * directions are kept apart by state_.UIUpdating: it is set while code moves the controls, and the
 * value and on box handlers return at once when they find it set. Slot lists are handled
 * separately, by double-click through eventFilter and listDblClick.
 */
#include "editor/effects/irblock/IrBlockPages.h"

#include "controls/ClickableTile.h"
#include "controls/TKnob.h"
#include "controls/TPanKnob.h"
#include "editor/effects/view/EditorView.h"
#include "editor/effects/PageStyle.h"
#include "irtools/IrMemory.h"
#include "irtools/IrSlotLists.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>

namespace irr::editor {

namespace {

// Chooses both the widget class and the style name in the constructor: TPanKnob with PanKnobstyle,
// or TKnob with Knobstyle.
enum class KnobKind { Rotary, Pan };

// One row describes one knob completely, so a knob is added by adding a row and an IrKnobId. The
// order of rows within a page sets the order on screen, and a hidden row takes no place.
struct IrKnob {
    IrMode page;
    IrKnobId id;
    const char* name;
    KnobKind kind;
    const char* caption;
    const char* unit;
    KnobRange range;
    float kStep;
    const char* valueLabel;  // nullptr: the knob shows its own value
    bool hidden;
};

// Each page's knobs in a row across the top, left to right.
constexpr std::array<IrKnob, 25> kIrKnobs{{
    {irSingle, IrKnobId::singleLowCut, "Knob157", KnobKind::Rotary, "LOW CUT", "Hz", kIrCutRange, 1, "Label159", false},
    {irSingle, IrKnobId::singleHighCut, "Knob158", KnobKind::Rotary, "HIGH CUT", "Hz", kIrCutRange, 1, "Label158", false},
    {irSingle, IrKnobId::singlePan, "Knob90", KnobKind::Pan, "LEFT - RIGHT", "SOURCE", kIrPanRange, 1, "Label194", false},
    {irSingle, IrKnobId::singleLeftMix, "Knob91", KnobKind::Rotary, "LEFT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irSingle, IrKnobId::singleRightMix, "Knob92", KnobKind::Rotary, "RIGHT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irSingle, IrKnobId::singleQuality, "Knob156", KnobKind::Rotary, "QUALITY", "LOW - HIGH", kIrQualityRange, 1, nullptr, true},
    {irDuo, IrKnobId::duoLeftLowCut, "Knob98", KnobKind::Rotary, "LOW CUT", "Hz", kIrCutRange, 1, "Label39", false},
    {irDuo, IrKnobId::duoLeftHighCut, "Knob102", KnobKind::Rotary, "HIGH CUT", "Hz", kIrCutRange, 1, "Label62", false},
    {irDuo, IrKnobId::duoLeftMix, "Knob96", KnobKind::Rotary, "LEFT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irDuo, IrKnobId::duoWidth, "Knob95", KnobKind::Rotary, "LEFT - RIGHT", "WIDTH", kPercentRange, 1, nullptr, false},
    {irDuo, IrKnobId::duoRightMix, "Knob97", KnobKind::Rotary, "RIGHT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irDuo, IrKnobId::duoRightLowCut, "Knob101", KnobKind::Rotary, "LOW CUT", "Hz", kIrCutRange, 1, "Label61", false},
    {irDuo, IrKnobId::duoRightHighCut, "Knob100", KnobKind::Rotary, "HIGH CUT", "Hz", kIrCutRange, 1, "Label63", false},
    {irDuo, IrKnobId::duoQuality, "Knob153", KnobKind::Rotary, "QUALITY", "LOW - HIGH", KnobRange{0, 40}, 10, nullptr, true},
    {irQuad, IrKnobId::quadLeftLowCut, "Knob160", KnobKind::Rotary, "LOW CUT", "Hz", kIrCutRange, 1, "Label172", false},
    {irQuad, IrKnobId::quadLeftHighCut, "Knob163", KnobKind::Rotary, "HIGH CUT", "Hz", kIrCutRange, 1, "Label160", false},
    {irQuad, IrKnobId::quadLeftMix, "Knob94", KnobKind::Rotary, "LEFT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irQuad, IrKnobId::quadWidth, "Knob93", KnobKind::Rotary, "LEFT - RIGHT", "WIDTH", kPercentRange, 1, nullptr, false},
    {irQuad, IrKnobId::quadRightMix, "Knob159", KnobKind::Rotary, "RIGHT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irQuad, IrKnobId::quadRightLowCut, "Knob162", KnobKind::Rotary, "LOW CUT", "Hz", kIrCutRange, 1, "Label174", false},
    {irQuad, IrKnobId::quadRightHighCut, "Knob161", KnobKind::Rotary, "HIGH CUT", "Hz", kIrCutRange, 1, "Label173", false},
    {irSerial, IrKnobId::serialLowCut, "Knob44", KnobKind::Rotary, "LOW CUT", "Hz", kIrCutRange, 1, "Label262", false},
    {irSerial, IrKnobId::serialHighCut, "Knob45", KnobKind::Rotary, "HIGH CUT", "Hz", kIrCutRange, 1, "Label267", false},
    {irSerial, IrKnobId::serialPan, "PanKnob4", KnobKind::Pan, "LEFT - RIGHT", "SOURCE", kIrPanRange, 1, "Label257", false},
    {irSerial, IrKnobId::serialLevel, "PanKnob5", KnobKind::Pan, "LEVEL", "dB", kIrSerialLevelRange, 1, "Label249", false},
}};
// The serial page's two mix knobs follow its four above; kept apart so the
// table above stays one row per page position.
constexpr std::array<IrKnob, 2> kSerialMixKnobs{{
    {irSerial, IrKnobId::serialLeftMix, "Knob42", KnobKind::Rotary, "LEFT", "DRY - WET", kPercentRange, 1, nullptr, false},
    {irSerial, IrKnobId::serialRightMix, "Knob43", KnobKind::Rotary, "RIGHT", "DRY - WET", kPercentRange, 1, nullptr, false},
}};

// Knob n of a page starts at x = 30 + 150 * n, so the seventh and last one on the duo and quad
// pages covers 930 to 1050.
constexpr int kKnobTop = 84;
constexpr int kKnobSize = 120;
constexpr int kKnobPitch = 150;
// Used by the single and duo pages; the quad and serial pages place their lists higher, at 258, to
// fit two rows of them.
constexpr int kListTop = 290;

QString latin(const char* s) { return QString::fromLatin1(s); }
QString text(const std::string& s) { return QString::fromStdString(s); }

// Maps modes 1 to 4 to indices 0 to 3 for pages_, onBoxes_ and the column counters. The mode must
// be one of the four: 0 would wrap to a huge index, which is why RefreshIRPage checks the stored
// byte before calling this.
std::size_t modeIndex(IrMode mode) { return static_cast<std::size_t>(mode) - 1; }

}  // namespace

// The view becomes the QObject parent, so it deletes this object along with itself, and
// installIrBlockPages can find the object again among the view's direct children. The pages belong
// to the view and only get their contents here.
IrBlockPages::IrBlockPages(link::LinkState& state, EditorView& view)
    : QObject(&view)
    , state_(state)
    , view_(view)
{
    setObjectName(QStringLiteral("IrBlockPages"));
    pages_ = view.irModePages();
    for (QWidget* page : pages_)
        page->setStyleSheet(QStringLiteral(
            "QListWidget { background: #243240; color: #E0E6EC; border: 1px solid #3A4B5C; border-radius: 6px; }"
            // The selection is only a cursor until a double-click: an outline,
            // not the lit look of the played slot.
            "QListWidget::item:selected { background: #2C3B4A; border: 1px solid #5A7085; }"
            "QFrame#Rectangle232, QFrame#Rectangle241, QFrame#Rectangle27 { background: transparent; }"
            "QSlider::groove:vertical { background: #243240; width: 6px; border-radius: 3px; }"
            "QSlider::handle:vertical { background: #00BFFF; height: 18px; margin: 0 -7px; border-radius: 9px; }"
            "*[irrRole=\"tile\"] { background: #314253; border-radius: 8px; color: #E0E6EC; }"));

    // Knobs first: the rows are the same on every page.
    std::array<int, 4> column{};
    // Creates one knob from its table row, stores it under its id and, unless it is hidden, gives
    // it a place, a caption, an optional value label and a connection to its page's change
    // handler.
    auto place = [&](const IrKnob& k) {
        QWidget* page = pages_[modeIndex(k.page)];
        controls::KnobSetup setup;
        setup.kMin = k.range.min;
        setup.kMax = k.range.max;
        setup.kStep = k.kStep;
        // A knob shows either its own number or a label, never both. The cuts, pans and the serial
        // level need a label because their text differs from the raw knob value.
        setup.showValue = k.valueLabel == nullptr;
        controls::KnobWidget* w = nullptr;
        if (k.kind == KnobKind::Pan) {
            setup.styleLookup = QStringLiteral("PanKnobstyle");
            w = new controls::TPanKnob(setup, page);
        } else {
            setup.styleLookup = QStringLiteral("Knobstyle");
            w = new controls::TKnob(setup, page);
        }
        w->setObjectName(latin(k.name));
        // Stored before the hidden case returns, so that the fillers and handlers can reach a
        // hidden knob through knob() like any other.
        knobs_[static_cast<std::size_t>(k.id)] = w;
        // A hidden knob is only a holder for a value. It gets no column, caption or change
        // connection, so setting it never starts a write.
        if (k.hidden) {
            w->setGeometry(0, 0, 10, 10);
            w->hide();
            return;
        }
        // The counter of the knob's own page is read and then advanced, so each page fills its row
        // from the left independently of the order in which pages appear in the table.
        const int at = column[modeIndex(k.page)]++;
        const QRect g(30 + at * kKnobPitch, kKnobTop, kKnobSize, kKnobSize);
        w->setGeometry(g);
        addKnobCaption(page, g, latin(k.caption), latin(k.unit));
        if (k.valueLabel)
            valueLabels_[static_cast<std::size_t>(k.id)] = addValueLabel(w, latin(k.valueLabel));
        // The mode is captured by value because k is a reference that ends with this call, while
        // the connection lives on.
        connect(w, &controls::KnobWidget::changed, this, [this, mode = k.page] {
            switch (mode) {
            case irSingle: irSingleKnobChange(); break;
            case irDuo: irDuoKnobChange(); break;
            case irQuad: irQuadKnobChange(); break;
            case irSerial: irSerialKnobChange(); break;
            }
        });
    };
    for (const auto& k : kIrKnobs)
        place(k);
    // Must come after the main table: the serial page has four knobs by then, so these two take
    // columns 4 and 5, at x = 630 and 780.
    for (const auto& k : kSerialMixKnobs)
        place(k);

    // Each builder depends on pages_ being set and fills its own part of onBoxes_, lists_, the
    // bars and the memory panels. RefreshIRPage uses them all, so the filler is registered only
    // after these calls.
    buildSingle(pages_[0]);
    buildDuo(pages_[1]);
    buildQuad(pages_[2]);
    buildSerial(pages_[3]);

    controls::KnobWidget* level = knob(IrKnobId::serialLevel);
    // Double-click returns the level to 0 dB. The byte is not written here; that is left to the
    // knob's change handler.
    connect(level, &controls::KnobWidget::doubleClicked, this, [level] { level->SetKvalue(0); });

    // From here on the view can have the IR page filled through RefreshIRPage.
    view.setPageFiller(pageIR, [this] { RefreshIRPage(); });
}

IrBlockPages* installIrBlockPages(link::LinkState& state, EditorView& view)
{
    // Installed once per view: a second install hands back the first. Found by
    // its type, not its name; none is there the first time, as intended.
    if (auto* existing = view.findChild<IrBlockPages*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    // The bare new does not leak, since the constructor hands the object to the view as its
    // parent.
    return new IrBlockPages(state, view);
}

QWidget* IrBlockPages::memoryPanel(irtools::IrMemoryPanel which) const
{
    return memoryPanels_[static_cast<std::size_t>(which)];
}

// Returns a new vector in the order of the IrList enumerators, but the pointers in it are the live
// widgets, which stay owned by their pages.
std::vector<QListWidget*> IrBlockPages::lists() const { return {lists_.begin(), lists_.end()}; }

// Lays out the strip at the top of a page: on box at x = 30, mode tile at 170, spare areas from
// 310. It stores the box in onBoxes_ but leaves its toggled signal unconnected; the page's builder
// connects it to that page's own handler.
QCheckBox* IrBlockPages::buildHeader(QWidget* page, IrMode mode, const char* onBox, const char* onBoxArea,
                                     const char* tileArea, const char* tile, const char* tileHint,
                                     std::initializer_list<const char*> spareAreas)
{
    // Empty re-read areas along the header, right of the tile.
    int spareX = 310;
    // Each area is 120 wide and the step is 130, which leaves a gap of 10: three names land at
    // 310, 440 and 570.
    for (const char* name : spareAreas) {
        auto* spare = new controls::ClickableTile(page);
        spare->setObjectName(latin(name));
        spare->setGeometry(spareX, 20, 120, 60);
        spare->setCursor(Qt::ArrowCursor);
        connect(spare, &controls::ClickableTile::clicked, this, &IrBlockPages::rereadRequested);
        spareX += 130;
    }

    // The containers of the on box and the tile are re-read areas of their own.
    auto* boxArea = new controls::ClickableTile(page);
    boxArea->setObjectName(latin(onBoxArea));
    boxArea->setGeometry(30, 20, 120, 60);
    boxArea->setCursor(Qt::ArrowCursor);
    connect(boxArea, &controls::ClickableTile::clicked, this, &IrBlockPages::rereadRequested);
    // The box is a child of the area, so a click on the box goes to the box, and only a click
    // beside it reaches the area and asks for a re-read.
    auto* box = makeOnOffBox(boxArea, latin(onBox), QStringLiteral("Bypass"));
    box->move(0, (boxArea->height() - box->height()) / 2);
    // Has to be set before the builders connect onBoxes_, which they do after this call returns.
    onBoxes_[modeIndex(mode)] = box;

    auto* area = new controls::ClickableTile(page);
    area->setObjectName(latin(tileArea));
    area->setGeometry(170, 20, 120, 60);
    area->setCursor(Qt::ArrowCursor);
    connect(area, &controls::ClickableTile::clicked, this, &IrBlockPages::rereadRequested);
    // Smaller than the area around it by 10 at the sides and 6 above and below; that margin still
    // belongs to the area and asks for a re-read, while the tile itself changes the mode.
    auto* tileWidget = new controls::ClickableTile(area);
    tileWidget->setObjectName(latin(tile));
    tileWidget->setToolTip(latin(tileHint));
    // Matches the irrRole rule in the page's style sheet. It is set before the tile is first
    // shown, because Qt does not re-evaluate such a rule by itself when a property changes later.
    tileWidget->setProperty("irrRole", "tile");
    // Without this attribute Qt does not paint a style sheet background on a plain QWidget
    // subclass.
    tileWidget->setAttribute(Qt::WA_StyledBackground);
    tileWidget->setGeometry(10, 6, 100, 48);
    // The four words are in mode order, so modeIndex picks the one for this page: irQuad is 3,
    // index 2, "QUAD".
    auto* caption = new QLabel(QStringLiteral("SINGLE\nDUO\nQUAD\nSERIAL").split(QLatin1Char('\n'))[modeIndex(mode)],
                               tileWidget);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(tileWidget->rect());
    // The label covers the whole tile and would otherwise take the clicks meant for it.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The next mode is worked out from the page the tile stands on, not from the stored Index, so
    // the tile always leads to the mode after its own page.
    connect(tileWidget, &controls::ClickableTile::clicked, this, [this, mode] { modeTile(nextIrMode(mode)); });
    return box;
}

// Creates an empty list; the names come from elsewhere, so the handlers must cope with a count of
// 0.
QListWidget* IrBlockPages::buildList(QWidget* page, IrList which, const QRect& geometry)
{
    auto* list = new QListWidget(page);
    list->setObjectName(latin(irListInfo(which).name));
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // An item view gets its mouse events on the viewport, so a filter on the list itself would not
    // see the double-click.
    list->viewport()->installEventFilter(this);
    // Lets eventFilter tell which list was hit, as the filter is given the viewport and not the
    // list.
    list->viewport()->setProperty("irrIrList", static_cast<int>(which));
    lists_[static_cast<std::size_t>(which)] = list;
    return list;
}

// Creates a 0 to 100 bar with a label at each end and hands the two labels back through labels, so
// that updateLabels can set their texts. The caller connects valueChanged, after the range has
// been set.
QSlider* IrBlockPages::buildBar(QWidget* page, const char* name, const QRect& geometry, const char* above,
                                const char* below, BarLabels& labels)
{
    auto* bar = new QSlider(Qt::Vertical, page);
    bar->setObjectName(latin(name));
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setGeometry(geometry);
    auto* top = new QLabel(page);
    top->setObjectName(latin(above));
    top->setAlignment(Qt::AlignCenter);
    top->setGeometry(geometry.x() - 15, geometry.y() - 22, geometry.width() + 30, 20);
    auto* bottom = new QLabel(page);
    bottom->setObjectName(latin(below));
    bottom->setAlignment(Qt::AlignCenter);
    // QRect::bottom() is the last row inside the bar, so + 2 leaves one free row: a bar at y = 270
    // with height 330 ends at 599 and its label starts at 601.
    bottom->setGeometry(geometry.x() - 15, geometry.bottom() + 2, geometry.width() + 30, 20);
    labels = {top, bottom};
    return bar;
}

void IrBlockPages::buildSingle(QWidget* page)
{
    buildHeader(page, irSingle, "cbIRSingle", "Layout487", "Layout489", "Layout493", "Toggle to Duo IR's mode",
                {"Layout490", "Layout491"});
    buildList(page, IrList::Single, QRect(30, kListTop, 860, 340));
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("Rectangle232"));
    panel->setGeometry(910, kListTop, 180, 300);
    irtools::buildIrMemoryButtons(panel, irtools::IrMemoryPanel::Single);
    // Kept so that showMemoryPanels can hide the buttons and memoryPanel can hand the frame out;
    // the duo page stores two such frames.
    memoryPanels_[static_cast<std::size_t>(irtools::IrMemoryPanel::Single)] = panel;
    connect(onBoxes_[0], &QCheckBox::toggled, this, &IrBlockPages::cbIRSingleChange);
}

void IrBlockPages::buildDuo(QWidget* page)
{
    buildHeader(page, irDuo, "cbIRDuo", "Layout566", "Layout545", "Layout782", "Toggle to Quad IR's mode",
                {"Layout781", "Layout546"});
    buildList(page, IrList::DuoL, QRect(30, kListTop, 390, 340));
    auto* left = new QFrame(page);
    left->setObjectName(QStringLiteral("Rectangle241"));
    left->setGeometry(425, kListTop, 125, 300);
    irtools::buildIrMemoryButtons(left, irtools::IrMemoryPanel::DuoLeft);
    memoryPanels_[static_cast<std::size_t>(irtools::IrMemoryPanel::DuoLeft)] = left;
    buildList(page, IrList::DuoR, QRect(565, kListTop, 390, 340));
    auto* right = new QFrame(page);
    right->setObjectName(QStringLiteral("Rectangle27"));
    right->setGeometry(960, kListTop, 125, 110);
    irtools::buildIrMemoryButtons(right, irtools::IrMemoryPanel::DuoRight);
    memoryPanels_[static_cast<std::size_t>(irtools::IrMemoryPanel::DuoRight)] = right;
    connect(onBoxes_[1], &QCheckBox::toggled, this, &IrBlockPages::cbIRDuoChange);
}

void IrBlockPages::buildQuad(QWidget* page)
{
    buildHeader(page, irQuad, "cbQuad", "Layout807", "Layout811", "Layout812", "Toggle to Serial IR mode",
                {"Layout808", "Layout809", "Layout810"});
    // A top left, C top right, B bottom left, D bottom right; the balance
    // bars at the outer edges.
    // The lists keep a gap under the knobs' captions.
    buildList(page, IrList::QuadA, QRect(80, 258, 460, 176));
    buildList(page, IrList::QuadC, QRect(570, 258, 460, 176));
    buildList(page, IrList::QuadB, QRect(80, 446, 460, 176));
    buildList(page, IrList::QuadD, QRect(570, 446, 460, 176));
    tbMixAB_ = buildBar(page, "tbMixAB", QRect(35, 270, 30, 330), "Label229", "Label236", mixABLabels_);
    tbMixCD_ = buildBar(page, "tbMixCD", QRect(1050, 270, 30, 330), "Label237", "Label238", mixCDLabels_);
    // Needed for the double-click that eventFilter turns into a return to the middle, 50.
    tbMixAB_->installEventFilter(this);
    // The slot takes no argument and reads both bars and all the quad knobs again, so one handler
    // serves every control of the page.
    connect(tbMixAB_, &QSlider::valueChanged, this, &IrBlockPages::irQuadKnobChange);
    connect(tbMixCD_, &QSlider::valueChanged, this, &IrBlockPages::irQuadKnobChange);
    connect(onBoxes_[2], &QCheckBox::toggled, this, &IrBlockPages::cbQuadChange);
}

void IrBlockPages::buildSerial(QWidget* page)
{
    buildHeader(page, irSerial, "cbSerialIR", "Layout343", "Layout345", "Layout348", "Toggle to Single IR's mode",
                {"Layout346", "Layout347"});
    buildList(page, IrList::Serial, QRect(30, 258, 500, 364));
    buildList(page, IrList::SerialA, QRect(550, 258, 460, 176));
    buildList(page, IrList::SerialB, QRect(550, 446, 460, 176));
    tbSerial_ = buildBar(page, "tbSerial", QRect(1050, 270, 30, 330), "Label251", "Label252", serialBarLabels_);
    tbSerial_->installEventFilter(this);
    // The blend bar shares the handler of the serial knobs, so moving it writes the whole serial
    // page, slots included.
    connect(tbSerial_, &QSlider::valueChanged, this, &IrBlockPages::irSerialKnobChange);
    connect(onBoxes_[3], &QCheckBox::toggled, this, &IrBlockPages::cbSerialIRChange);
}

// Handles only double-clicks, on the two bars with a filter and on the list viewports. Everything
// else passes through untouched.
bool IrBlockPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == tbMixAB_ || watched == tbSerial_) {
            // The bar's own change event writes the byte.
            static_cast<QSlider*>(watched)->setValue(50);
            // The event ends here, so the slider does not also act on the click and move away from
            // 50. If the bar was at 50 already, Qt raises no change and nothing is written.
            return true;
        }
        // Only the viewports set up in buildList carry this property; for any other object the
        // variant is invalid and the event is left alone.
        const QVariant which = watched->property("irrIrList");
        if (which.isValid()) {
            // The press before the double-click has already selected the row under the pointer.
            listDblClick(static_cast<IrList>(which.toInt()));
        }
    }
    return QObject::eventFilter(watched, event);
}

// Gives the row that a single or serial write should store as its slot. An empty list gives -1,
// which the writers take as "leave the byte". With names but no selection, row 0 is selected as a
// side effect and returned.
int IrBlockPages::slotFromList(QListWidget* list)
{
    if (list->count() == 0)
        return -1;
    // Must come before front() below, which needs a non-empty selection.
    if (list->selectedItems().isEmpty())
        list->setCurrentRow(0);
    return list->row(list->selectedItems().front());
}

// Common end of the four value handlers. The writer has already set Bypass to 0, so the box is
// ticked to match, with UIUpdating set so that onBoxChanged does not write again. Call it only
// when the flag was clear, as the handlers check, because it leaves the flag clear.
void IrBlockPages::finishValueEdit(QCheckBox* onBox)
{
    state_.UIUpdating.store(true, std::memory_order_release);
    onBox->setChecked(true);
    state_.UIUpdating.store(false, std::memory_order_release);
    // pageNone and not pageIR, the page RefreshIRPage is registered for: the controls already show
    // what was written.
    view_.RefreshPage(pageNone);
}

void IrBlockPages::irSingleKnobChange()
{
    // The fillers move these same knobs. Without this test the first knob they set would write a
    // mixture of new and old values back to the preset.
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    IrSingleValues v;
    v.lowCut = knob(IrKnobId::singleLowCut)->Kvalue();
    v.highCut = knob(IrKnobId::singleHighCut)->Kvalue();
    v.pan = knob(IrKnobId::singlePan)->Kvalue();
    v.leftMix = knob(IrKnobId::singleLeftMix)->Kvalue();
    v.rightMix = knob(IrKnobId::singleRightMix)->Kvalue();
    // The hidden knob still holds the quality that fillSingle put there, so an edit elsewhere on
    // the page writes that quality back instead of replacing it.
    v.quality = knob(IrKnobId::singleQuality)->Kvalue();
    // The selected row is stored along with the knob values, so moving any knob on this page also
    // writes the slot byte.
    v.slot = slotFromList(list(IrList::Single));
    // The write and the copy happen in one withImages call, so the labels below describe exactly
    // the bytes this edit stored.
    const auto preset = state_.withImages([&](link::LinkImages& im) {
        writeIrSingle(im.Preset, v);
        return im.Preset;
    });
    updateLabels(preset, irSingle);
    finishValueEdit(onBoxes_[0]);
}

// Unlike the single and serial handlers this one takes no row from the lists: IrDuoValues has no
// slot, so the two slot bytes change only by double-click.
void IrBlockPages::irDuoKnobChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    IrDuoValues v;
    v.leftLowCut = knob(IrKnobId::duoLeftLowCut)->Kvalue();
    v.leftHighCut = knob(IrKnobId::duoLeftHighCut)->Kvalue();
    v.rightLowCut = knob(IrKnobId::duoRightLowCut)->Kvalue();
    v.rightHighCut = knob(IrKnobId::duoRightHighCut)->Kvalue();
    v.width = knob(IrKnobId::duoWidth)->Kvalue();
    v.leftMix = knob(IrKnobId::duoLeftMix)->Kvalue();
    v.rightMix = knob(IrKnobId::duoRightMix)->Kvalue();
    const auto preset = state_.withImages([&](link::LinkImages& im) {
        writeIrDuo(im.Preset, v);
        return im.Preset;
    });
    updateLabels(preset, irDuo);
    finishValueEdit(onBoxes_[1]);
}

// Runs for the quad knobs and for both balance bars. The four slot bytes are not part of
// IrQuadValues and stay as they are.
void IrBlockPages::irQuadKnobChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    IrQuadValues v;
    v.leftLowCut = knob(IrKnobId::quadLeftLowCut)->Kvalue();
    v.leftHighCut = knob(IrKnobId::quadLeftHighCut)->Kvalue();
    v.rightLowCut = knob(IrKnobId::quadRightLowCut)->Kvalue();
    v.rightHighCut = knob(IrKnobId::quadRightHighCut)->Kvalue();
    v.width = knob(IrKnobId::quadWidth)->Kvalue();
    v.mixAB = static_cast<float>(tbMixAB_->value());
    v.mixCD = static_cast<float>(tbMixCD_->value());
    v.leftMix = knob(IrKnobId::quadLeftMix)->Kvalue();
    v.rightMix = knob(IrKnobId::quadRightMix)->Kvalue();
    const auto preset = state_.withImages([&](link::LinkImages& im) {
        writeIrQuad(im.Preset, v);
        return im.Preset;
    });
    updateLabels(preset, irQuad);
    finishValueEdit(onBoxes_[2]);
}

void IrBlockPages::irSerialKnobChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    IrSerialValues v;
    v.lowCut = knob(IrKnobId::serialLowCut)->Kvalue();
    v.highCut = knob(IrKnobId::serialHighCut)->Kvalue();
    v.pan = knob(IrKnobId::serialPan)->Kvalue();
    v.levelDb = knob(IrKnobId::serialLevel)->Kvalue();
    v.leftMix = knob(IrKnobId::serialLeftMix)->Kvalue();
    v.rightMix = knob(IrKnobId::serialRightMix)->Kvalue();
    // All three selected rows are written on every serial edit. A list without names gives -1 and
    // its byte stays.
    v.slot = slotFromList(list(IrList::Serial));
    v.slotA = slotFromList(list(IrList::SerialA));
    v.slotB = slotFromList(list(IrList::SerialB));
    v.blend = static_cast<float>(tbSerial_->value());
    const auto preset = state_.withImages([&](link::LinkImages& im) {
        writeIrSerial(im.Preset, v);
        return im.Preset;
    });
    updateLabels(preset, irSerial);
    finishValueEdit(onBoxes_[3]);
}

// Makes the selected row the played slot: stores it with the list's mode, moves the mark from the
// old row to the new one and asks for a refresh. UIUpdating is not tested, as only a user's
// double-click leads here.
void IrBlockPages::listDblClick(IrList which)
{
    QListWidget* l = list(which);
    if (l->count() == 0)
        return;  // no slot to choose before the names are read
    if (l->selectedItems().isEmpty())
        l->setCurrentRow(0);
    const int row = l->row(l->selectedItems().front());
    const IrListInfo& info = irListInfo(which);
    // The old slot is read in the same withImages call that overwrites it; afterwards the row to
    // unmark would be lost.
    const int before = state_.withImages([&](link::LinkImages& im) {
        const int old = slotByte(im.Preset, which);
        chooseIrSlot(im.Preset, which, row);
        return old;
    });
    // The old byte can lie past the end of the list, in which case there is no item to unmark.
    // Unmarking comes first, so a double-click on the slot already played leaves it marked.
    if (before < l->count())
        irtools::setSlotMark(l->item(before), false);
    irtools::setSlotMark(l->item(row), true);
    // The two duo lists ask for pageNone and the other eight for pageIR.
    view_.RefreshPage(info.list == IrList::DuoL || info.list == IrList::DuoR ? pageNone : pageIR);
}

// Shared by the four on boxes. It stores the mode with the bypass, then asks for pageIR, so the
// page follows the stored bytes.
void IrBlockPages::onBoxChanged(IrMode mode, QCheckBox* box)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // Read before withImages, so no widget is touched while the images are in use.
    const bool ticked = box->isChecked();
    state_.withImages([&](link::LinkImages& im) { setIrOnBox(im.Preset, mode, ticked); });
    view_.RefreshPage(pageIR);
}

void IrBlockPages::cbIRSingleChange() { onBoxChanged(irSingle, onBoxes_[0]); }
void IrBlockPages::cbIRDuoChange() { onBoxChanged(irDuo, onBoxes_[1]); }
void IrBlockPages::cbQuadChange() { onBoxChanged(irQuad, onBoxes_[2]); }
void IrBlockPages::cbSerialIRChange() { onBoxChanged(irSerial, onBoxes_[3]); }

// Changes Index alone; Bypass and all the values stay, so a block that is off remains off in the
// next mode.
void IrBlockPages::modeTile(IrMode next)
{
    state_.withImages([&](link::LinkImages& im) { im.Preset.IR.Index = next; });
    view_.RefreshPage(pageIR);
}

// Sets the texts of one mode's page. The cut and bar texts come from the stored bytes, so they
// show the truncated position: a LeftHP of 21 reads "250". The pan and level texts come from the
// knobs, so a filler must have moved the knobs before this is called.
void IrBlockPages::updateLabels(const link::TPresetConfig& p, IrMode mode)
{
    auto setText = [](QLabel* label, const std::string& s) { label->setText(text(s)); };
    switch (mode) {
    case irSingle:
        setText(valueLabel(IrKnobId::singleLowCut), lowCutName(p.IR.LeftHP));
        setText(valueLabel(IrKnobId::singleHighCut), highCutName(p.IR.LeftLP));
        setText(valueLabel(IrKnobId::singlePan), panLabel(knob(IrKnobId::singlePan)->Kvalue()));
        break;
    case irDuo:
        setText(valueLabel(IrKnobId::duoLeftLowCut), lowCutName(p.IR.LeftHP));
        setText(valueLabel(IrKnobId::duoLeftHighCut), highCutName(p.IR.LeftLP));
        setText(valueLabel(IrKnobId::duoRightLowCut), lowCutName(p.IR.RightHP));
        setText(valueLabel(IrKnobId::duoRightHighCut), highCutName(p.IR.RightLP));
        break;
    case irQuad:
        setText(valueLabel(IrKnobId::quadLeftLowCut), lowCutName(p.IR.LeftHP));
        setText(valueLabel(IrKnobId::quadLeftHighCut), highCutName(p.IR.LeftLP));
        setText(valueLabel(IrKnobId::quadRightLowCut), lowCutName(p.IR.RightHP));
        setText(valueLabel(IrKnobId::quadRightHighCut), highCutName(p.IR.RightLP));
        // The byte is the share shown below the bar and its remainder is shown above: 30 gives
        // "30%" below and "70%" above.
        setText(mixABLabels_.below, balanceBelow(p.IR.LeftMixer[0].Gain));
        setText(mixABLabels_.above, balanceAbove(p.IR.LeftMixer[0].Gain));
        setText(mixCDLabels_.below, balanceBelow(p.IR.RightMixer[0].Gain));
        setText(mixCDLabels_.above, balanceAbove(p.IR.RightMixer[0].Gain));
        break;
    case irSerial:
        setText(valueLabel(IrKnobId::serialLowCut), lowCutName(p.IR.RightHP));
        setText(valueLabel(IrKnobId::serialHighCut), highCutName(p.IR.RightLP));
        setText(valueLabel(IrKnobId::serialPan), panLabel(knob(IrKnobId::serialPan)->Kvalue()));
        setText(valueLabel(IrKnobId::serialLevel), levelLabel(knob(IrKnobId::serialLevel)->Kvalue()));
        setText(serialBarLabels_.below, balanceBelow(p.IR.RightMixer[0].Gain));
        setText(serialBarLabels_.above, balanceAbove(p.IR.RightMixer[0].Gain));
        break;
    }
}

// Selects and marks one slot, scrolling to it if asked. It removes no earlier mark, so callers
// clear the list's marks first.
void IrBlockPages::markSlot(QListWidget* l, int slot, bool scroll)
{
    // A slot byte past the list (beyond 199, or before the names were read)
    // marks and selects nothing.
    if (slot < 0 || slot >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
        return;
    }
    l->setCurrentRow(slot);
    irtools::setSlotMark(l->item(slot), true);
    if (scroll)
        l->scrollToItem(l->item(slot));
}

// Brings the page to the front if its parent is a stacked widget; otherwise the cast gives null
// and nothing happens.
void IrBlockPages::showPage(QWidget* page)
{
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
        stack->setCurrentWidget(page);
}

// The memory buttons are hidden while the connection is connBle and shown in every other state.
// The state is read on each call, so a change shows at the next refresh of a single or duo page.
void IrBlockPages::showMemoryPanels()
{
    const bool shown = state_.connState() != link::connBle;
    for (QWidget* panel : memoryPanels_)
        if (panel)
            panel->setVisible(shown);
}

// Like the other three fillers this must run with UIUpdating set, because each knob it moves can
// raise a change event.
void IrBlockPages::fillSingle(const link::TPresetConfig& p)
{
    const IrSingleValues v = readIrSingle(p);
    knob(IrKnobId::singleLowCut)->SetKvalue(v.lowCut);
    knob(IrKnobId::singleHighCut)->SetKvalue(v.highCut);
    knob(IrKnobId::singlePan)->SetKvalue(v.pan);
    knob(IrKnobId::singleLeftMix)->SetKvalue(v.leftMix);
    knob(IrKnobId::singleRightMix)->SetKvalue(v.rightMix);
    // Keeps the stored quality in the hidden knob, from where irSingleKnobChange takes it for the
    // next write.
    knob(IrKnobId::singleQuality)->SetKvalue(v.quality);
}

void IrBlockPages::fillDuo(const link::TPresetConfig& p)
{
    const IrDuoValues v = readIrDuo(p);
    knob(IrKnobId::duoLeftLowCut)->SetKvalue(v.leftLowCut);
    knob(IrKnobId::duoLeftHighCut)->SetKvalue(v.leftHighCut);
    knob(IrKnobId::duoRightLowCut)->SetKvalue(v.rightLowCut);
    knob(IrKnobId::duoRightHighCut)->SetKvalue(v.rightHighCut);
    knob(IrKnobId::duoWidth)->SetKvalue(v.width);
    knob(IrKnobId::duoLeftMix)->SetKvalue(v.leftMix);
    knob(IrKnobId::duoRightMix)->SetKvalue(v.rightMix);
    // This hidden knob runs 0 to 40 in steps of 10, so quality 4 becomes 40. irDuoKnobChange does
    // not read it back, as the duo writer stores a fixed 4.
    knob(IrKnobId::duoQuality)->SetKvalue(float(p.IR.Quality) * 10);
}

void IrBlockPages::fillQuad(const link::TPresetConfig& p)
{
    const IrQuadValues v = readIrQuad(p);
    knob(IrKnobId::quadLeftLowCut)->SetKvalue(v.leftLowCut);
    knob(IrKnobId::quadLeftHighCut)->SetKvalue(v.leftHighCut);
    knob(IrKnobId::quadRightLowCut)->SetKvalue(v.rightLowCut);
    knob(IrKnobId::quadRightHighCut)->SetKvalue(v.rightHighCut);
    knob(IrKnobId::quadWidth)->SetKvalue(v.width);
    knob(IrKnobId::quadLeftMix)->SetKvalue(v.leftMix);
    knob(IrKnobId::quadRightMix)->SetKvalue(v.rightMix);
    // QSlider holds the value within 0 to 100, while updateLabels writes the label from the byte
    // itself.
    tbMixAB_->setValue(static_cast<int>(v.mixAB));
    tbMixCD_->setValue(static_cast<int>(v.mixCD));
}

void IrBlockPages::fillSerial(const link::TPresetConfig& p)
{
    const IrSerialValues v = readIrSerial(p);
    knob(IrKnobId::serialLowCut)->SetKvalue(v.lowCut);
    knob(IrKnobId::serialHighCut)->SetKvalue(v.highCut);
    knob(IrKnobId::serialPan)->SetKvalue(v.pan);
    knob(IrKnobId::serialLevel)->SetKvalue(v.levelDb);
    knob(IrKnobId::serialLeftMix)->SetKvalue(v.leftMix);
    knob(IrKnobId::serialRightMix)->SetKvalue(v.rightMix);
    // The bar stands for the blend in RightMixer[0].Gain, the byte that the quad page shows on its
    // CD bar.
    tbSerial_->setValue(static_cast<int>(v.blend));
}

// Sets the marks and selections of all ten lists again from the preset, whatever mode is active,
// and leaves knobs, boxes and labels alone. It suits a moment when the lists' items have changed
// but the values have not.
void IrBlockPages::remarkSlots()
{
    // The earlier flag is kept and restored at the end, so a call made during a larger update does
    // not clear the flag too soon.
    const bool wasUpdating = state_.UIUpdating.exchange(true, std::memory_order_acq_rel);
    const link::TPresetConfig p = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    for (const auto& info : kIrLists) {
        QListWidget* l = list(info.list);
        for (int i = 0; i < l->count(); ++i)
            irtools::setSlotMark(l->item(i), false);
        markSlot(l, slotByte(p, info.list), true);
    }
    state_.UIUpdating.store(wasUpdating, std::memory_order_release);
}

// Fills the page of the stored mode from one copy of the preset, in a fixed order: page and on
// box, knobs, list marks, labels. UIUpdating is set throughout so that no handler writes, and it
// is cleared at the end whatever it was before.
void IrBlockPages::RefreshIRPage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    // Everything below reads this copy, so a change to the image meanwhile cannot leave the page
    // showing parts of two presets.
    const link::TPresetConfig p = state_.withImages([](const link::LinkImages& im) { return im.Preset; });
    const int index = p.IR.Index;
    // Index is a raw byte and may hold something other than 1 to 4. Then no page is shown or
    // filled, but the flag is still cleared and afterFill_ still runs.
    if (index >= irSingle && index <= irSerial) {
        const auto mode = static_cast<IrMode>(index);
        // Only the single and duo pages have memory panels.
        if (mode == irSingle || mode == irDuo)
            showMemoryPanels();
        showPage(pages_[modeIndex(mode)]);
        onBoxes_[modeIndex(mode)]->setChecked(irOnBoxFromBypass(p.IR.Bypass));
        switch (mode) {
        case irSingle: fillSingle(p); break;
        case irDuo: fillDuo(p); break;
        case irQuad: fillQuad(p); break;
        case irSerial: fillSerial(p); break;
        }
        for (const auto& info : kIrLists) {
            if (info.mode != mode)
                continue;
            QListWidget* l = list(info.list);
            // Old marks are removed from every row, because the slot marked last time is not
            // remembered anywhere.
            for (int i = 0; i < l->count(); ++i)
                irtools::setSlotMark(l->item(i), false);
        }
        for (const auto& info : kIrLists)
            if (info.mode == mode)
                markSlot(list(info.list), slotByte(p, info.list), true);
        // Comes after the fill, since the pan and level texts are taken from the knobs.
        updateLabels(p, mode);
    }
    state_.UIUpdating.store(false, std::memory_order_release);
    // Called after the flag is cleared, so a control it moves is handled like a user's edit. An
    // empty function is skipped.
    if (afterFill_)
        afterFill_();
}

}  // namespace irr::editor
