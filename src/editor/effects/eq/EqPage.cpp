/*
 * Builds the EQ page, writes edits of its controls into the preset's EQ block and fills the
 * controls back from it. A moved slider or knob runs a handler shared by its kind, which stores
 * the bytes and the frame flag in one withImages call, updates a linked partner and the texts,
 * then calls refreshPage_. Controls set by code raise the same signals as the player's, so
 * UIUpdating is set around fills and partner updates, and the handlers return while it is set. The
 * sliders, knobs and boxes get their start values before they are connected. RefreshEQPage goes
 * the other way, from preset to controls.
 */
#include "editor/effects/eq/EqPage.h"

#include "controls/TKnob.h"
#include "editor/effects/EditorColours.h"
#include "editor/effects/eq/EqBandEditor.h"
#include "editor/effects/eq/EqLogic.h"
#include "editor/effects/eq/EqWidgets.h"
#include "editor/effects/PageStyle.h"

#include <QCheckBox>
#include <QLabel>

namespace irr::editor {

namespace {

// Object names of one band's widgets, filled by position, so the fields and the strings in the
// table must keep the same order. The numbers inside the names do not follow the bands; a row's
// place in the table alone decides which band it belongs to.
struct BandNames {
    const char* slider;
    const char* gainText;
    const char* icon;
    const char* typeText;
    const char* freqText;
    const char* qText;
    const char* area;
};
// Band b's controls, in band order (0..4 left output, 5..9 right).
constexpr std::array<BandNames, kEqBands> kBandNames{{
    {"TrackBar30", "Label509", "Path144", "Label513", "Label510", "Label511", "Layout605"},
    {"TrackBar34", "Label552", "Path172", "Label578", "Label576", "Label577", "Layout772"},
    {"TrackBar33", "Label543", "Path170", "Label547", "Label545", "Label546", "Layout767"},
    {"TrackBar32", "Label538", "Path168", "Label542", "Label539", "Label541", "Layout742"},
    {"TrackBar31", "Label514", "Path164", "Label537", "Label515", "Label516", "Layout673"},
    {"TrackBar26", "Label548", "Path192", "Label551", "Label549", "Label550", "Layout758"},
    {"TrackBar25", "Label517", "Path173", "Label520", "Label518", "Label519", "Layout676"},
    {"TrackBar27", "Label525", "Path175", "Label529", "Label526", "Label527", "Layout751"},
    {"TrackBar28", "Label530", "Path176", "Label534", "Label531", "Label533", "Layout756"},
    {"TrackBar29", "Label535", "Path191", "Label544", "Label536", "Label540", "Layout777"},
}};

// The first three are object names; knobUnit is text handed to addKnobCaption. Row 0 is the left
// output and row 1 the right, as in applyEqOutput.
struct OutputNames {
    const char* slider;
    const char* levelText;
    const char* knob;
    const char* knobUnit;
};
constexpr std::array<OutputNames, 2> kOutputNames{{
    {"TrackBar23", "Label505", "Knob108", "LEFT OUT"},
    {"TrackBar24", "Label521", "Knob109", "RIGHT OUT"},
}};

// These are slider positions, not decibels: 240 - 10 * 12 stores gain byte 120 and 30 - 15 stores
// level byte 15, and both read as 0 dB.
constexpr double kGainReset = 12;   // 0 dB
constexpr double kLevelReset = 15;  // 0 dB
// Agrees with the placeholder text LOW SHELF, which is type 5 in kEqTypeNames, until a fill brings
// the band's own type.
constexpr int kDesignIconShape = 5;
constexpr std::uint32_t kBandIconColour = 0xFF00BDFC;

// Thirteen columns: LEVEL, bands 0..4, the legend, bands 5..9, LEVEL.
constexpr int kColumnPitch = 84;
constexpr int kColumnW = 80;
constexpr int kFirstColumnX = 14;
// Column 0 starts at 14, column 6 at 518 and column 12 at 1022. A column is 80 wide, which leaves
// a gap of 4 to the next.
constexpr int columnX(int column) { return kFirstColumnX + column * kColumnPitch; }
constexpr int kPanelTop = 12;
constexpr int kSliderTop = 34;
constexpr int kSliderH = 280;
constexpr int kSliderW = 36;
// The sum of the 16px height and the 2px border above and below in pageStyle; change them
// together, or the scale drifts away from the handle.
constexpr int kHandle = 20;  // the style sheet's handle height: the scale lines up with its centre
constexpr int kAreaTop = kSliderTop + kSliderH + 8;
constexpr int kAreaH = 140;
// Rows inside a band's click area.
constexpr int kRowGain = 4;
constexpr int kRowIcon = 30;
constexpr int kRowType = 64;
constexpr int kRowFreq = 88;
constexpr int kRowQ = 112;
// The click areas start at 34 + 280 + 8 = 322, so the strip starts at 322 + 140 + 16 = 478.
constexpr int kStripTop = kAreaTop + kAreaH + 16;

QString pageStyle()
{
    // The sub-page and add-page parts take the groove's colour, so neither side of the handle
    // looks filled. The negative margins let the 26px handle stand out 10px on both sides of the
    // 6px groove. The irrRole selectors match the property that makeLabel sets.
    return QStringLiteral(
               "QSlider::groove:vertical { background: %1; width: 6px; border-radius: 3px; }"
               "QSlider::sub-page:vertical { background: %1; border-radius: 3px; }"
               "QSlider::add-page:vertical { background: %1; border-radius: 3px; }"
               "QSlider::handle:vertical { background: %2; border: 2px solid %3; height: 16px; width: 26px;"
               "  margin: 0 -10px; border-radius: 5px; }"
               "QSlider::handle:vertical:hover { border-color: %4; }"
               "QLabel[irrRole=\"eqValue\"] { color: %5; font-size: 14px; font-weight: 600; }"
               "QLabel[irrRole=\"eqSmall\"] { color: %6; font-size: 12px; }"
               "QLabel[irrRole=\"eqType\"] { color: %5; font-size: 11px; font-weight: 600; }")
        .arg(colourHex(kColourStage), colourHex(0xFF3A4E62), colourHex(kColourCaption), colourHex(kColourAccent),
             colourHex(kColourCaption), colourHex(kColourUnit));
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& initial, const char* role, const QRect& g)
{
    auto* label = new QLabel(initial, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setProperty("irrRole", role);
    label->setAlignment(Qt::AlignCenter);
    // Lets a click on a band's texts pass through to the click area they lie in, which opens the
    // band editor.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(g);
    return label;
}

controls::KnobSetup mixSetup()
{
    controls::KnobSetup setup;
    // The range equals the bounds in mixByteFromKnob, so the whole travel of the knob can be
    // stored without clamping.
    setup.kMin = 0;
    setup.kMax = 100;
    setup.kStep = 1;
    setup.showValue = true;
    setup.kvalue = 100;
    return setup;
}

}  // namespace

EqPage::EqPage(link::LinkState& state, std::function<void(int)> refreshPage, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refreshPage_(std::move(refreshPage))
{
    setObjectName(QStringLiteral("tabEQ"));
    setStyleSheet(pageStyle());

    makePanel(this, QRect(columnX(0) - 4, kPanelTop, 13 * kColumnPitch + 4, kAreaTop + kAreaH + 4 - kPanelTop));

    buildOutput(0, columnX(0));
    for (int b = 0; b < 5; ++b)
        buildBand(b, columnX(1 + b));
    // One column further than b + 1: bands 5..9 land in columns 7..11, and column 6 stays free for
    // the legend.
    for (int b = 5; b < 10; ++b)
        buildBand(b, columnX(2 + b));
    buildOutput(1, columnX(12));

    // The legend: the gain scale beside the slider travel, and the row captions.
    const int legendX = columnX(6);
    static constexpr std::array<const char*, 7> kScale{"+12 dB", "+8 dB", "+4 dB", "0 dB", "-4 dB", "-8 dB", "-12 dB"};
    for (std::size_t i = 0; i < kScale.size(); ++i) {
        // The handle's centre travels from 10 below the slider's top to 10 above its bottom, so
        // the seven marks split 260 into six steps: y is 44 for +12 dB, 174 for 0 dB and 304 for
        // -12 dB. Multiplying before the integer division keeps rounding from adding up over the
        // steps.
        const int y = kSliderTop + kHandle / 2 + static_cast<int>(i) * (kSliderH - kHandle) / 6;
        makeLabel(this, nullptr, QString::fromLatin1(kScale[i]), "eqSmall", QRect(legendX, y - 9, kColumnW, 18));
    }
    // These labels are children of the page, so kAreaTop is added; inside a band's click area the
    // same row constants count from the area's own top.
    for (const auto& [caption, row] : {std::pair{"TYPE", kRowType}, std::pair{"FREQ", kRowFreq}, std::pair{"Q", kRowQ}})
        makeLabel(this, nullptr, QString::fromLatin1(caption), "eqSmall", QRect(legendX, kAreaTop + row, kColumnW, 20));

    // The strip under the columns: DRY - WET left, the link box, DRY - WET right, the on box.
    makePanel(this, QRect(columnX(0) - 4, kStripTop, 13 * kColumnPitch + 4, 651 - kStripTop - 10));
    constexpr int kKnob = 92;
    const int knobTop = kStripTop + 8;
    for (int o = 0; o < 2; ++o) {
        // The middle of the five band columns on each side: (98 + 434 + 80) / 2 = 306 on the left
        // and (602 + 938 + 80) / 2 = 810 on the right.
        const int centre = o == 0 ? (columnX(1) + columnX(5) + kColumnW) / 2 : (columnX(7) + columnX(11) + kColumnW) / 2;
        auto* k = new controls::TKnob(mixSetup(), this);
        k->setObjectName(QString::fromLatin1(kOutputNames[o].knob));
        const QRect g(centre - kKnob / 2, knobTop, kKnob, kKnob);
        k->setGeometry(g);
        addKnobCaption(this, g, QStringLiteral("DRY - WET"), QString::fromLatin1(kOutputNames[o].knobUnit));
        outputs_[o].knob = k;
    }
    cnEqLink_ = makeLinkBox(this, QStringLiteral("cnEqLink"));
    cnEqLink_->setToolTip(QStringLiteral("Link left and right"));
    cnEqLink_->move(legendX + (kColumnW - cnEqLink_->width()) / 2, knobTop + (kKnob - cnEqLink_->height()) / 2);

    // The on box sits in a container of its own, which others may bind clicks to.
    auto* onBoxHolder = new QWidget(this);
    onBoxHolder->setObjectName(QStringLiteral("Layout603"));
    onBoxHolder->setGeometry(columnX(12) - 20, knobTop + 20, 100, 48);
    cbEQ_ = makeOnOffBox(onBoxHolder, QStringLiteral("cbEQ"), QStringLiteral("Bypass"));
    // Ticked before toggled is connected, so cbEQChange does not run and building the page writes
    // nothing to the image.
    cbEQ_->setChecked(true);
    // Clear of the panel's border at its right.
    constexpr int kBorderGap = 16;
    cbEQ_->move(onBoxHolder->width() - cbEQ_->width() - kBorderGap, (onBoxHolder->height() - cbEQ_->height()) / 2);

    // Connected only after the sliders have their start values, for the same reason. From here on
    // a value set by code reaches the handlers too, and only UIUpdating holds them back.
    connect(bands_[0].slider, &QSlider::valueChanged, this, &EqPage::band1GainChange);
    connect(bands_[1].slider, &QSlider::valueChanged, this, &EqPage::band2GainChange);
    connect(bands_[2].slider, &QSlider::valueChanged, this, &EqPage::band3GainChange);
    connect(bands_[3].slider, &QSlider::valueChanged, this, &EqPage::band4GainChange);
    connect(bands_[4].slider, &QSlider::valueChanged, this, &EqPage::band5GainChange);
    connect(bands_[5].slider, &QSlider::valueChanged, this, &EqPage::band6GainChange);
    connect(bands_[6].slider, &QSlider::valueChanged, this, &EqPage::band7GainChange);
    connect(bands_[7].slider, &QSlider::valueChanged, this, &EqPage::band8GainChange);
    connect(bands_[8].slider, &QSlider::valueChanged, this, &EqPage::band9GainChange);
    connect(bands_[9].slider, &QSlider::valueChanged, this, &EqPage::band10GainChange);
    // Slider and knob share one slot because applyEqOutput rewrites the level and the mix of an
    // output together.
    connect(outputs_[0].slider, &QSlider::valueChanged, this, &EqPage::leftLevelChange);
    connect(outputs_[0].knob, &controls::KnobWidget::changed, this, &EqPage::leftLevelChange);
    connect(outputs_[1].slider, &QSlider::valueChanged, this, &EqPage::rightLevelChange);
    connect(outputs_[1].knob, &controls::KnobWidget::changed, this, &EqPage::rightLevelChange);
    connect(cbEQ_, &QCheckBox::toggled, this, &EqPage::cbEQChange);

    // A reset reaches the image through the slider's own change event; a
    // slider already at its reset value raises none.
    // A touch gesture resets the left output's sliders too, whatever the gesture was.
    for (int b = 0; b < kEqBands; ++b) {
        EqTrackBar* slider = bands_[static_cast<std::size_t>(b)].slider;
        // UIUpdating is left clear here on purpose: the reset runs the gain handler just as a drag
        // does, so it is stored and takes a linked partner along.
        connect(slider, &EqTrackBar::doubleClicked, this, [slider] { slider->SetValue(kGainReset); });
        if (b < 5) {
            slider->takeGestures();
            connect(slider, &EqTrackBar::gestured, this, [slider] { slider->SetValue(kGainReset); });
        }
    }
    for (int o = 0; o < 2; ++o) {
        EqTrackBar* slider = outputs_[static_cast<std::size_t>(o)].slider;
        connect(slider, &EqTrackBar::doubleClicked, this, [slider] { slider->SetValue(kLevelReset); });
        if (o == 0) {
            slider->takeGestures();
            connect(slider, &EqTrackBar::gestured, this, [slider] { slider->SetValue(kLevelReset); });
        }
    }

    // The editor asks for the link state through the callback at each edit, so it follows the link
    // box without keeping a copy.
    bandEditor_ = new EqBandEditor(state_, refreshPage_, [this] { return linked(); }, this);
    bandEditor_->hide();
    // RefreshEQBandEditor stores a value still being typed for the band shown so far before it
    // switches, so a click on another band does not drop it.
    for (int b = 0; b < kEqBands; ++b)
        connect(bands_[static_cast<std::size_t>(b)].area, &EqClickArea::clicked, this,
                [this, b] { bandEditor_->RefreshEQBandEditor(b); });
}

// Deleted while this page's members still exist, because the editor's link callback reads
// cnEqLink_ through the page. With a null pointer the delete does nothing.
EqPage::~EqPage() { delete bandEditor_.data(); }

EqBandEditor* EqPage::bandEditor() const { return bandEditor_.data(); }

// The texts and the icon are children of the click area and are placed by its rows. Their contents
// are placeholders until RefreshEQPage reads the preset.
void EqPage::buildBand(int band, int x)
{
    const BandNames& n = kBandNames[static_cast<std::size_t>(band)];
    Band& b = bands_[static_cast<std::size_t>(band)];
    b.slider = new EqTrackBar(static_cast<int>(kGainSliderMax), this);
    b.slider->setObjectName(QString::fromLatin1(n.slider));
    b.slider->SetValue(kGainReset);
    b.slider->setGeometry(x + (kColumnW - kSliderW) / 2, kSliderTop, kSliderW, kSliderH);

    b.area = new EqClickArea(this);
    b.area->setObjectName(QString::fromLatin1(n.area));
    b.area->setGeometry(x, kAreaTop, kColumnW, kAreaH);
    b.area->setCursor(Qt::PointingHandCursor);
    b.area->setToolTip(QStringLiteral("Edit band"));
    b.gainText = makeLabel(b.area, n.gainText, QStringLiteral("0 dB"), "eqValue", QRect(0, kRowGain, kColumnW, 22));
    b.icon = new EqIcon(kDesignIconShape, QColor::fromRgba(kBandIconColour), b.area);
    b.icon->setObjectName(QString::fromLatin1(n.icon));
    b.icon->setGeometry((kColumnW - 44) / 2, kRowIcon, 44, 32);
    b.typeText = makeLabel(b.area, n.typeText, QStringLiteral("LOW SHELF"), "eqType", QRect(0, kRowType, kColumnW, 20));
    b.freqText = makeLabel(b.area, n.freqText, QStringLiteral("20000"), "eqValue", QRect(0, kRowFreq, kColumnW, 20));
    b.qText = makeLabel(b.area, n.qText, QStringLiteral("19.9"), "eqValue", QRect(0, kRowQ, kColumnW, 20));
}

// Makes the slider and the texts only. The output's knob is added later in the constructor, with
// the strip, and both must exist before the signals are connected.
void EqPage::buildOutput(int output, int x)
{
    const OutputNames& n = kOutputNames[static_cast<std::size_t>(output)];
    Output& o = outputs_[static_cast<std::size_t>(output)];
    o.slider = new EqTrackBar(static_cast<int>(kLevelSliderMax), this);
    o.slider->setObjectName(QString::fromLatin1(n.slider));
    o.slider->SetValue(kLevelReset);
    o.slider->setGeometry(x + (kColumnW - kSliderW) / 2, kSliderTop, kSliderW, kSliderH);
    o.levelText = makeLabel(this, n.levelText, QStringLiteral("0 dB"), "eqValue", QRect(x, kAreaTop + kRowGain, kColumnW, 22));
    auto* caption = makeLabel(this, nullptr, QStringLiteral("LEVEL"), "eqSmall", QRect(x, kAreaTop + kRowType, kColumnW, 20));
    caption->setProperty("irrRole", "caption");
}

// Read at the moment of an edit. The constructor connects nothing to the link box, so ticking it
// copies nothing by itself; the next edit does.
bool EqPage::linked() const { return cnEqLink_->isChecked(); }

// Rewrites all ten texts from the block, which covers a linked partner without singling it out.
// Byte 125 shows as "0.5 dB".
void EqPage::writeGainTexts(const link::TEQ& eq)
{
    for (int b = 0; b < kEqBands; ++b)
        bands_[static_cast<std::size_t>(b)].gainText->setText(latin1Text(eqGainText(eq.Gain[b])));
}

void EqPage::writeLevelTexts(const link::TEQ& eq)
{
    outputs_[0].levelText->setText(latin1Text(eqLevelText(eq.Level[0])));
    outputs_[1].levelText->setText(latin1Text(eqLevelText(eq.Level[1])));
}

// An edit clears Bypass in beginEqEdit, so the box has to show the block as on. The guard keeps
// cbEQChange from answering with a second write and refresh. UIUpdating is cleared at the end, so
// this must not be called inside a wider guarded stretch.
void EqPage::tickOnBox()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    cbEQ_->setChecked(true);
    state_.UIUpdating.store(false, std::memory_order_release);
}

// Takes one slider through to the preset and back to the page. With band 2 at 7.5 and the link
// ticked, bands 2 and 7 both get byte 165, slider 7 moves to 7.5 and both texts read "4.5 dB".
void EqPage::gainSliderChange(int band)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    // Read once, so that the bytes and the partner's slider act on the same link state.
    const bool link = linked();
    const double value = bands_[static_cast<std::size_t>(band)].slider->Value();
    const link::TEQ eq = state_.withImages([&](link::LinkImages& im) {
        // The flag goes with the bytes: the frame that carries them must carry it too.
        state_.BlockFrameFlag.store(applyEqGainSlider(im.Preset, band, value, link), std::memory_order_release);
        // Hands out a copy of the block, so the texts are written from what was stored, after the
        // withImages call has ended.
        return im.Preset.EQ;
    });
    if (link) {
        // The partner follows without running its own handler.
        state_.UIUpdating.store(true, std::memory_order_release);
        bands_[static_cast<std::size_t>(eqPartnerBand(band))].slider->SetValue(value);
        state_.UIUpdating.store(false, std::memory_order_release);
    }
    writeGainTexts(eq);
    tickOnBox();
    // An open editor may show this band or its partner. refill redraws its boxes under its own
    // UIUpdating guard and does not slide the panel in.
    if (bandEditor_)
        bandEditor_->refill();
    refreshPage_(255);
}

// The slots count from 1 and the bands from 0: band6GainChange handles band 5, the first of the
// right output.
void EqPage::band1GainChange() { gainSliderChange(0); }
void EqPage::band2GainChange() { gainSliderChange(1); }
void EqPage::band3GainChange() { gainSliderChange(2); }
void EqPage::band4GainChange() { gainSliderChange(3); }
void EqPage::band5GainChange() { gainSliderChange(4); }
void EqPage::band6GainChange() { gainSliderChange(5); }
void EqPage::band7GainChange() { gainSliderChange(6); }
void EqPage::band8GainChange() { gainSliderChange(7); }
void EqPage::band9GainChange() { gainSliderChange(8); }
void EqPage::band10GainChange() { gainSliderChange(9); }

// Reads both controls of the output whichever one moved, since both bytes are written. Level
// slider 10 stores byte 20, which shows as "5 dB".
void EqPage::outputChange(int output)
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const bool link = linked();
    const Output& own = outputs_[static_cast<std::size_t>(output)];
    const double level = own.slider->Value();
    const float mix = own.knob->Kvalue();
    const link::TEQ eq = state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(applyEqOutput(im.Preset, output, level, mix, link), std::memory_order_release);
        return im.Preset.EQ;
    });
    if (link) {
        const int other = 1 - output;
        state_.UIUpdating.store(true, std::memory_order_release);
        outputs_[static_cast<std::size_t>(other)].slider->SetValue(level);
        // The other knob takes the stored byte, which the linked write has just made equal to this
        // output's mix, already truncated to a whole number.
        outputs_[static_cast<std::size_t>(other)].knob->SetKvalue(static_cast<float>(eq.Mix[other]));
        state_.UIUpdating.store(false, std::memory_order_release);
    }
    writeLevelTexts(eq);
    tickOnBox();
    refreshPage_(255);
}

void EqPage::leftLevelChange() { outputChange(0); }
void EqPage::rightLevelChange() { outputChange(1); }

// Does not go through beginEqEdit, which would clear Bypass again when the box is unticked. The
// frame flag is 1 in both directions, because the block's on state changes either way.
void EqPage::cbEQChange()
{
    if (state_.UIUpdating.load(std::memory_order_acquire))
        return;
    const link::Byte bypass = eqBypassFromOnBox(cbEQ_->isChecked());
    state_.withImages([&](link::LinkImages& im) {
        state_.BlockFrameFlag.store(1, std::memory_order_release);
        im.Preset.EQ.Bypass = bypass;
    });
    refreshPage_(3);
}

// The guard spans every setter. Without it the first slider to move would run gainSliderChange,
// which writes the preset, clears Bypass and, when linked, overwrites the partner band with its
// own gain.
void EqPage::RefreshEQPage()
{
    state_.UIUpdating.store(true, std::memory_order_release);
    const link::TEQ eq = state_.withImages([](const link::LinkImages& im) { return im.Preset.EQ; });
    cbEQ_->setChecked(eqOnBoxFromBypass(eq.Bypass));
    for (int i = 0; i < kEqBands; ++i) {
        Band& b = bands_[static_cast<std::size_t>(i)];
        // For a type byte outside the seven the icon keeps its last shape, while the type text
        // below shows "?".
        if (eq.Types[i] < kEqTypeCount)
            b.icon->setShape(eq.Types[i]);
        b.freqText->setText(latin1Text(eqFreqText(eq.Freq[i])));
        b.qText->setText(latin1Text(eqQText(eq.Q[i])));
        b.typeText->setText(latin1Text(eqTypeName(eq.Types[i])));
        // Byte 165 puts the slider at (240 - 165) / 10 = 7.5. The handler returns under the guard,
        // so a fill does not write the slider's value back to the preset.
        b.slider->SetValue(gainSliderFromByte(eq.Gain[i]));
    }
    outputs_[0].slider->SetValue(levelSliderFromByte(eq.Level[0]));
    outputs_[1].slider->SetValue(levelSliderFromByte(eq.Level[1]));
    outputs_[0].knob->SetKvalue(static_cast<float>(eq.Mix[0]));
    outputs_[1].knob->SetKvalue(static_cast<float>(eq.Mix[1]));
    writeLevelTexts(eq);
    writeGainTexts(eq);
    showInStack(this);
    state_.UIUpdating.store(false, std::memory_order_release);
    // Comes after the guard is released because refill sets and clears UIUpdating itself; called
    // during the fill, it would end the guard too early.
    if (bandEditor_)
        bandEditor_->refill();
}

}  // namespace irr::editor
