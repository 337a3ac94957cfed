/*
 * Builds the settings controls and carries values between them and the settings image held in
 * LinkState. RefreshSettingsPage raises UIUpdating while it fills the controls, and the value
 * handlers return at once under that flag, so filling writes nothing back. When the player changes
 * a control, its handler reads the widgets and lets a SettingsLogic writer alter the image through
 * editSettings. A program-change map entry takes a stricter path: its command must be queued
 * before the image is changed. The sub-page buttons ignore the flag, since they touch no settings.
 */
#include "editor/settings/SettingsPage.h"

#include "controls/PointNumbers.h"
#include "controls/RequiredChild.h"
#include "controls/TypedNumbers.h"
#include "editor/settings/PasswordBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>

namespace irr::editor {

namespace {

constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 651;
constexpr int kSubTop = 90;

// The role picks a rule of the page's style sheet: "title" and "hint" have their own, while the
// default "caption" has none and falls back to the plain QLabel look.
QLabel* caption(QWidget* parent, const QString& text, const QRect& geometry, const char* role = "caption")
{
    auto* label = new QLabel(text, parent);
    label->setProperty("irrRole", role);
    label->setGeometry(geometry);
    return label;
}

// The maximum is inclusive, so callers with a count pass count - 1. Handlers are connected after
// the box is built, so setting the range here triggers none of them.
QSpinBox* numberBox(QWidget* parent, const char* name, int max, const QRect& geometry)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    controls::usePointNumbers(*box);
    box->setRange(0, max);
    controls::takeTypedNumbers(*box, 0);
    box->setSingleStep(1);
    box->setKeyboardTracking(false);  // one change per typed number, not one per digit
    box->setAlignment(Qt::AlignCenter);
    box->setGeometry(geometry);
    return box;
}

// Filling an empty combo box selects its first item, so callers connect the change handler
// afterwards. The item's position is the value the handlers pass on, which makes the order of the
// items part of the data format.
QComboBox* popupBox(QWidget* parent, const char* name, const QStringList& items, const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setGeometry(geometry);
    return box;
}

// The index is the stored value, 0 for NO and 1 for YES, so the order must stay.
const QStringList kNoYes{QStringLiteral("NO"), QStringLiteral("YES")};

// Sets a control while its change handler must not write (the filler, or a
// value shown for another control's sake).
void showValue(QSpinBox* box, int value)
{
    // The blocker silences this one box until the function returns, so it works without raising
    // UIUpdating. The number on display still changes.
    const QSignalBlocker hold(box);
    box->setValue(value);
}

}  // namespace

// Both tab pages must already be direct children of the page stack, because they are looked up
// here once and the pointers are kept.
SettingsPage::SettingsPage(link::LinkState& state, QStackedWidget* pageStack, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , pageStack_(pageStack)
    , tabPreset_(controls::requireChild<QWidget>(pageStack, QStringLiteral("tabPreset"), Qt::FindDirectChildrenOnly))
    , tabSettings_(
          controls::requireChild<QWidget>(pageStack, QStringLiteral("tabSettings"), Qt::FindDirectChildrenOnly))
{
    setObjectName(QStringLiteral("SettingsPage"));
    setGeometry(0, 0, kPageWidth, kPageHeight);
    setStyleSheet(QStringLiteral(
        "QWidget#SettingsPage { background: #1B242D; }"
        "QLabel { color: #E0E6EC; font-size: 16px; }"
        "QLabel[irrRole=\"title\"] { color: #00BFFF; font-size: 20px; font-weight: 500; }"
        "QLabel[irrRole=\"hint\"] { color: #859094; font-size: 14px; }"
        "QSpinBox, QComboBox, QLineEdit { background: #243240; color: #E0E6EC; border: 1px solid #3A4B5C;"
        " border-radius: 4px; font-size: 16px; padding: 2px 6px; }"
        "QComboBox QAbstractItemView { background: #243240; color: #E0E6EC; selection-background-color: #314253; }"
        "QRadioButton { color: #E0E6EC; font-size: 16px; }"
        "QPushButton { background: #243240; color: #E0E6EC; border: 1px solid #3A4B5C; border-radius: 6px;"
        " font-size: 15px; padding: 8px; }"
        "QPushButton:hover { border-color: #00BFFF; }"));

    auto* groupTitle = caption(this, QStringLiteral("SETTINGS"), QRect(40, 24, 160, 30), "title");
    groupTitle->setObjectName(QStringLiteral("grSettings"));
    auto* selector = new QButtonGroup(this);
    const std::array<std::pair<const char*, const char*>, 3> subButtons{
        {{"RadioButton19", "GLOBAL"}, {"RadioButton1", "FSW"}, {"RadioButton18", "MIDI"}}};
    std::array<QRadioButton*, 3> made{};
    for (std::size_t i = 0; i < subButtons.size(); ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(subButtons[i].second), this);
        b->setObjectName(QString::fromLatin1(subButtons[i].first));
        b->setGeometry(220 + static_cast<int>(i) * 140, 24, 130, 30);
        selector->addButton(b);
        made[i] = b;
    }
    rbGlobal_ = made[0];
    rbFsw_ = made[1];
    rbMidi_ = made[2];

    tabGSettings_ = new QStackedWidget(this);
    tabGSettings_->setObjectName(QStringLiteral("tabGSettings"));
    tabGSettings_->setGeometry(0, kSubTop, kPageWidth, kPageHeight - kSubTop);
    // The first three names must follow the order of SubPage, because the builders below and
    // showSubPage use the enum value as the stack index.
    for (const char* name : {"tabGlobal", "tabFSW", "tabMidi", "tabSongsSettings", "tabMIDICC"}) {
        auto* page = new QWidget(tabGSettings_);
        page->setObjectName(QString::fromLatin1(name));
        tabGSettings_->addWidget(page);
    }
    buildGlobal(tabGSettings_->widget(static_cast<int>(SubPage::global)));
    buildFootswitches(tabGSettings_->widget(static_cast<int>(SubPage::footswitches)));
    buildMidi(tabGSettings_->widget(static_cast<int>(SubPage::midi)));

    // No button is ticked yet; RefreshSettingsPage ticks GLOBAL when the page is opened.
    connect(rbGlobal_, &QRadioButton::toggled, this, &SettingsPage::globalTabChange);
    connect(rbFsw_, &QRadioButton::toggled, this, &SettingsPage::footswitchTabChange);
    connect(rbMidi_, &QRadioButton::toggled, this, &SettingsPage::midiTabChange);
}

void SettingsPage::buildGlobal(QWidget* page)
{
    caption(page, QStringLiteral("START FROM PRESET"), QRect(60, 30, 260, 30));
    nbStartBank_ = numberBox(page, "nbStartBank", link::kPresetCount - 1, QRect(330, 28, 140, 36));
    caption(page, QStringLiteral("USE BT PASSWORD"), QRect(60, 90, 260, 30));
    popupBTPassAct_ = popupBox(page, "PopupBox118", kNoYes, QRect(330, 88, 140, 36));
    caption(page, QStringLiteral("BT PASSWORD"), QRect(60, 150, 260, 30));
    numberBTPass_ = new PasswordBox(kBTPassMax, page);
    numberBTPass_->setObjectName(QStringLiteral("NumberBox31"));
    numberBTPass_->setGeometry(330, 148, 140, 36);

    const std::array<std::pair<const char*, const char*>, 3> resets{
        {{"CornerButton1", "RESET CURRENT PRESET TO DEFAULTS"},
         {"CornerButton2", "RESET ALL PRESETS TO DEFAULTS"},
         {"CornerButton3", "SET GLOBAL SETTINGS DEFAULTS"}}};
    for (std::size_t i = 0; i < resets.size(); ++i) {
        auto* b = new QPushButton(QString::fromLatin1(resets[i].second), page);
        b->setObjectName(QString::fromLatin1(resets[i].first));
        b->setGeometry(640, 28 + static_cast<int>(i) * 70, 400, 50);
        b->setCursor(Qt::PointingHandCursor);
        // The lambda holds its own copy of the tag, since the loop counter is gone by the time of
        // a click. The tags 0, 1 and 2 follow the order of the table above.
        const int tag = static_cast<int>(i);
        connect(b, &QPushButton::clicked, this, [this, tag] { emit resetRequested(tag); });
    }

    // Connected last, so that the values the controls take while they are built do not reach the
    // settings image.
    connect(nbStartBank_, &QSpinBox::valueChanged, this, &SettingsPage::nbStartBankChange);
    connect(popupBTPassAct_, &QComboBox::currentIndexChanged, this, &SettingsPage::btPasswordActiveChange);
    connect(numberBTPass_, &PasswordBox::valueChanged, this, &SettingsPage::btPasswordChange);
}

// Lays out one input from the left edge given, so tip and ring share one layout and differ in
// position, title and object names. The widgets are stored in w, which the change handler and the
// filler read later.
void SettingsPage::buildFootswitch(QWidget* page, FootswitchWidgets& w, int left, const char* title,
                                   const std::array<const char*, 5>& buttons, const char* boxA, const char* boxB,
                                   const char* popup, const char* group)
{
    caption(page, QString::fromLatin1(title), QRect(left, 10, 400, 30), "title");
    static const std::array<const char*, 5> kLabels{"MUTE", "TOGGLE PRESETS A/B", "TOGGLE EFFECT BYPASS",
                                                    "PRESET UP", "PRESET DOWN"};
    // Rows are 56 pixels apart from y = 60. Rows 2 and 4 are left out for the arguments of the
    // function above them: the A/B boxes at 172 sit under TOGGLE PRESETS A/B at 116, and the block
    // popup at 284 sits under TOGGLE EFFECT BYPASS at 228.
    static const std::array<int, 5> kRows{0, 1, 3, 5, 6};
    // Both inputs put their radio buttons on the same page. Without a group for each, Qt would
    // treat all the sibling buttons as one exclusive set, and ticking a tip function would untick
    // the ring's.
    w.group = new QButtonGroup(page);
    w.group->setObjectName(QString::fromLatin1(group));
    for (int f = 0; f < kFootswitchFunctions; ++f) {
        auto* b = new QRadioButton(QString::fromLatin1(kLabels[static_cast<std::size_t>(f)]), page);
        b->setObjectName(QString::fromLatin1(buttons[static_cast<std::size_t>(f)]));
        b->setGeometry(left, 60 + kRows[static_cast<std::size_t>(f)] * 56, 260, 32);
        // The id is the function value itself: footswitchChanged gets it back from checkedId, and
        // fillFootswitch uses it as an index into w.buttons. Labels, rows and object names must
        // therefore keep the same order.
        w.group->addButton(b, f);
        w.buttons[static_cast<std::size_t>(f)] = b;
    }
    caption(page, QStringLiteral("A"), QRect(left + 30, 60 + 2 * 56, 20, 32));
    w.presetA = numberBox(page, boxA, link::kPresetCount - 1, QRect(left + 55, 60 + 2 * 56, 100, 34));
    caption(page, QStringLiteral("B"), QRect(left + 175, 60 + 2 * 56, 20, 32));
    w.presetB = numberBox(page, boxB, link::kPresetCount - 1, QRect(left + 200, 60 + 2 * 56, 100, 34));
    w.block = popupBox(page, popup,
                       {QStringLiteral("GATE"), QStringLiteral("IR"), QStringLiteral("EQU"), QStringLiteral("COMPRESSOR"),
                        QStringLiteral("MODULATION"), QStringLiteral("DELAY"), QStringLiteral("REVERB")},
                       QRect(left + 55, 60 + 4 * 56, 245, 34));
}

void SettingsPage::buildFootswitches(QWidget* page)
{
    buildFootswitch(page, tip_, 80, "FOOTSWITCH TIP",
                    {"RadioButton3", "RadioButton5", "RadioButton2", "RadioButton16", "RadioButton17"}, "NumberBox3",
                    "NumberBox5", "PopupBox9", "FSW1");
    buildFootswitch(page, ring_, 700, "FOOTSWITCH RING",
                    {"RadioButton6", "RadioButton7", "RadioButton8", "RadioButton20", "RadioButton21"}, "NumberBox6",
                    "NumberBox7", "PopupBox2", "FSW2");
    // The five buttons, two boxes and popup of an input share one handler, which gathers them all
    // again whichever one changed.
    for (auto [w, fsw] : {std::pair{&tip_, Footswitch::tip}, std::pair{&ring_, Footswitch::ring}}) {
        const auto handler = fsw == Footswitch::tip ? &SettingsPage::tipFootswitchChange : &SettingsPage::ringFootswitchChange;
        // Choosing another function toggles two buttons, the old one off and the new one on, so
        // the handler runs twice for one click.
        for (auto* b : w->buttons)
            connect(b, &QRadioButton::toggled, this, handler);
        connect(w->presetA, &QSpinBox::valueChanged, this, handler);
        connect(w->presetB, &QSpinBox::valueChanged, this, handler);
        connect(w->block, &QComboBox::currentIndexChanged, this, handler);
    }
}

void SettingsPage::buildMidi(QWidget* page)
{
    QStringList channels;
    // Items 0 to 15 are the channels of the same number and OMNI lands on index 16, which gives
    // the 17 items of kMidiChannelItems.
    for (int c = 0; c < 16; ++c)
        channels << QStringLiteral("CHANNEL %1").arg(c);
    channels << QStringLiteral("OMNI");
    const int x = 60;
    const int box = 300;
    caption(page, QStringLiteral("SKIP MIDI CLOCK SYNC"), QRect(x, 20, 230, 30));
    skipClock_ = popupBox(page, "PopupBox11", kNoYes, QRect(box, 18, 170, 34));
    caption(page, QStringLiteral("MIDI CHANNEL"), QRect(x, 70, 230, 30));
    channel_ = popupBox(page, "PopupBox15", channels, QRect(box, 68, 170, 34));
    caption(page, QStringLiteral("SKIP PC#"), QRect(x, 120, 230, 30));
    skipPC_ = popupBox(page, "PopupBox10", kNoYes, QRect(box, 118, 170, 34));
    caption(page, QStringLiteral("SKIP CC#"), QRect(x, 170, 230, 30));
    skipCC_ = popupBox(page, "PopupBox8", kNoYes, QRect(box, 168, 170, 34));
    caption(page, QStringLiteral("MIDI PC#"), QRect(x, 240, 230, 30));
    pcNumber_ = numberBox(page, "NumberBox4", link::kPCMapSize - 1, QRect(box, 238, 170, 34));
    caption(page, QStringLiteral("PRESET BY PC#"), QRect(x, 290, 230, 30));
    pcPreset_ = numberBox(page, "NumberBox8", link::kPresetCount - 1, QRect(box, 288, 170, 34));

    // The unit's fixed control-change assignments: shown, never edited.
    static const std::array<const char*, 9> kCC{"MUTE", "TOGGLE BYPASS  GATE", "TOGGLE BYPASS  IR",
                                                "TOGGLE BYPASS  EQ", "TOGGLE BYPASS  COMPRESSOR",
                                                "TOGGLE BYPASS  MODULATION", "TOGGLE BYPASS  DELAY",
                                                "TOGGLE BYPASS  REVERB", "TAP TEMPO"};
    for (std::size_t i = 0; i < kCC.size(); ++i) {
        // The position in kCC is the controller number shown, from "CC # 00" at y = 20 to "CC #
        // 08" at y = 292.
        const int y = 20 + static_cast<int>(i) * 34;
        caption(page, QStringLiteral("CC # %1").arg(static_cast<int>(i), 2, 10, QLatin1Char('0')), QRect(640, y, 90, 30));
        caption(page, QString::fromLatin1(kCC[i]), QRect(740, y, 300, 30));
        caption(page, QStringLiteral("ANY"), QRect(1060, y, 80, 30), "hint");
    }
    caption(page, QStringLiteral("HINT:"), QRect(x, 360, 100, 26), "title");
    auto* hint = caption(page,
                         QStringLiteral("Some MIDI devices or controllers have enumeration 1..128, 1..16.\n"
                                        "Blumo:IR have enumeration 0..127, 0..15. \n"
                                        "Keep this in mind when setting up your MIDI connection."),
                         QRect(x, 390, 560, 80), "hint");
    hint->setWordWrap(true);

    connect(skipClock_, &QComboBox::currentIndexChanged, this, &SettingsPage::skipClockChange);
    connect(channel_, &QComboBox::currentIndexChanged, this, &SettingsPage::midiChannelChange);
    connect(skipPC_, &QComboBox::currentIndexChanged, this, &SettingsPage::skipPcChange);
    connect(skipCC_, &QComboBox::currentIndexChanged, this, &SettingsPage::skipCcChange);
    connect(pcNumber_, &QSpinBox::valueChanged, this, &SettingsPage::pcNumberChange);
    connect(pcPreset_, &QSpinBox::valueChanged, this, &SettingsPage::pcPresetChange);
}

// The acquire load pairs with the exchange and the release store in RefreshSettingsPage. The flag
// belongs to LinkState, not to this page, so it may already be raised when the page starts to fill
// itself.
bool SettingsPage::updating() const { return state_.UIUpdating.load(std::memory_order_acquire); }

// The callable gets the settings image by reference, so its changes land in the image and not in a
// copy. Whatever it returns is dropped.
template <class F>
void SettingsPage::editSettings(F&& f)
{
    state_.withImages([&](link::LinkImages& im) { f(im.Settings); });
}

void SettingsPage::showSubPage(SubPage page)
{
    tabGSettings_->setCurrentIndex(static_cast<int>(page));
}

// Going back saves nothing, as changes reach the image when they are made. Opening fills the
// controls from the image again, so values altered elsewhere since the last visit show up.
void SettingsPage::settingsTileClick()
{
    if (pageStack_->currentWidget() == tabSettings_) {
        pageStack_->setCurrentWidget(tabPreset_);
        return;
    }
    RefreshSettingsPage();
}

void SettingsPage::globalTabChange()
{
    // The toggled signal also comes from the button being unticked; the check lets only the newly
    // ticked one choose the sub-page.
    if (rbGlobal_->isChecked())
        showSubPage(SubPage::global);
}
void SettingsPage::footswitchTabChange()
{
    if (rbFsw_->isChecked())
        showSubPage(SubPage::footswitches);
}
void SettingsPage::midiTabChange()
{
    if (rbMidi_->isChecked())
        showSubPage(SubPage::midi);
}

// Each control writes its own field only: a neighbour that shows a clamped or
// empty value for an odd byte must not rewrite that byte.
void SettingsPage::nbStartBankChange()
{
    if (!updating())
        editSettings([&](link::TGlobalConfig& s) { writeStartFrom(s, nbStartBank_->value()); });
}

void SettingsPage::btPasswordActiveChange()
{
    if (!updating())
        editSettings([&](link::TGlobalConfig& s) { writeBTPassAct(s, popupBTPassAct_->currentIndex()); });
}

void SettingsPage::btPasswordChange()
{
    // The box holds the plain number; writeBTPass masks it for the image, and shownBTPass reverses
    // that when the page is filled.
    if (!updating())
        editSettings([&](link::TGlobalConfig& s) { writeBTPass(s, numberBTPass_->value()); });
}

// Collects the whole input because the argument bytes depend on the ticked function. With TOGGLE
// PRESETS A/B ticked and the boxes at 5 and 9, it passes ticked = 1, presetA = 5 and presetB = 9,
// along with the popup's index, which that function does not use.
void SettingsPage::footswitchChanged(Footswitch fsw)
{
    if (updating())
        return;
    const FootswitchWidgets& w = fsw == Footswitch::tip ? tip_ : ring_;
    FootswitchControls c;
    // With no button ticked checkedId is -1, so ticked stays empty and writeFootswitch writes
    // nothing. Id 0 is MUTE, a valid function.
    if (const int id = w.group->checkedId(); id >= 0)
        c.ticked = id;
    c.presetA = w.presetA->value();
    c.presetB = w.presetB->value();
    c.block = w.block->currentIndex();
    editSettings([&](link::TGlobalConfig& s) { writeFootswitch(s, fsw, c); });
}

void SettingsPage::tipFootswitchChange() { footswitchChanged(Footswitch::tip); }
void SettingsPage::ringFootswitchChange() { footswitchChanged(Footswitch::ring); }

void SettingsPage::midiChanged(MidiPopup popup, QComboBox* box)
{
    if (!updating())
        editSettings([&](link::TGlobalConfig& s) { writeMidiPopup(s, popup, box->currentIndex()); });
}

void SettingsPage::skipClockChange() { midiChanged(MidiPopup::skipClock, skipClock_); }
void SettingsPage::midiChannelChange() { midiChanged(MidiPopup::channel, channel_); }
void SettingsPage::skipPcChange() { midiChanged(MidiPopup::skipPC, skipPC_); }
void SettingsPage::skipCcChange() { midiChanged(MidiPopup::skipCC, skipCC_); }

// Choosing another program change only looks up its entry. The preset box is set with its signals
// held, because a normal change would run pcPresetChange and count as an edit of the map.
void SettingsPage::pcNumberChange()
{
    if (updating())
        return;
    const int pc = pcNumber_->value();
    const int entry = state_.withImages([pc](const link::LinkImages& im) { return pcMapEntry(im.Settings, pc); });
    // Shown only: an entry out of range shows as the box's nearest value and
    // must not be written back as if the player had chosen it.
    showValue(pcPreset_, entry >= 0 ? entry : pcPreset_->maximum());
}

void SettingsPage::pcPresetChange()
{
    if (updating())
        return;
    const int pc = pcNumber_->value();
    const int preset = pcPreset_->value();
    // setPCMapEntry both writes the entry and makes the command, so it runs on a throwaway copy
    // first. The real image stays as it was until the command has been queued.
    const auto command = state_.withImages([&](const link::LinkImages& im) {
        link::TGlobalConfig probe = im.Settings;
        return setPCMapEntry(probe, pc, preset);
    });
    // No command means the entry already holds this preset or an argument is out of range, so
    // there is nothing to send or store.
    if (!command)
        return;
    // The map goes to the unit entry by entry; an entry no link can take is
    // not kept, so the page never shows a map the unit does not have.
    if (!state_.queue(*command)) {
        // The image still has the old entry, so the box returns to it. If PC 3 selects preset 5
        // and the player's 8 cannot be queued, the box shows 5 again, without a signal that would
        // start another attempt.
        const int entry = state_.withImages([pc](const link::LinkImages& im) { return pcMapEntry(im.Settings, pc); });
        showValue(pcPreset_, entry >= 0 ? entry : pcPreset_->maximum());
        return;
    }
    // Repeats the edit on the real image. The command it returns is ignored because the same one
    // was queued above.
    editSettings([&](link::TGlobalConfig& s) { setPCMapEntry(s, pc, preset); });
}

// Call it with UIUpdating raised. The function is ticked before its arguments are set, so a live
// handler would write the new function together with the old contents of the boxes.
void SettingsPage::fillFootswitch(Footswitch fsw)
{
    FootswitchWidgets& w = fsw == Footswitch::tip ? tip_ : ring_;
    const FootswitchView v = state_.withImages([fsw](const link::LinkImages& im) { return readFootswitch(im.Settings, fsw); });
    if (v.function) {
        w.buttons[static_cast<std::size_t>(*v.function)]->setChecked(true);
    } else {
        // A function the page has no button for: none ticked.
        w.group->setExclusive(false);
        // An exclusive group refuses to untick its checked button, which is why exclusivity is off
        // during this loop.
        for (auto* b : w.buttons)
            b->setChecked(false);
        // Exclusivity must come back, or the player could tick several functions at once.
        w.group->setExclusive(true);
    }
    // An empty function equals neither value, so both branches are skipped. Controls whose
    // function is not selected keep what they showed before, as the bytes do not hold arguments
    // for them.
    if (v.function == link::fswTogglePresets) {
        w.presetA->setValue(v.presetA);
        w.presetB->setValue(v.presetB);
    } else if (v.function == link::fswToggleBypass) {
        // An index of -1 leaves the popup blank for a block it has no item for.
        w.block->setCurrentIndex(v.block);
    }
}

// Fills the controls from the image, then brings the page to the front with GLOBAL selected.
// Setting a control emits its change signal right away, so the flag has to cover every fill,
// including both footswitches at the end.
void SettingsPage::RefreshSettingsPage()
{
    // The earlier state is kept so that a call made while the flag is already up does not lower it
    // for the outer caller.
    const bool wasUpdating = state_.UIUpdating.exchange(true, std::memory_order_acq_rel);
    // Returned by value, so the controls filled directly below show one snapshot. fillFootswitch
    // reads the image again for itself.
    const auto s = state_.withImages([](const link::LinkImages& im) { return im.Settings; });

    skipClock_->setCurrentIndex(midiPopupItem(s, MidiPopup::skipClock));
    skipCC_->setCurrentIndex(midiPopupItem(s, MidiPopup::skipCC));
    skipPC_->setCurrentIndex(midiPopupItem(s, MidiPopup::skipPC));
    channel_->setCurrentIndex(midiPopupItem(s, MidiPopup::channel));

    // The spin box clamps a value above 127 to 127. The stored byte keeps its value, as the
    // handler is held off.
    nbStartBank_->setValue(s.StartFrom);
    // A byte other than 0 or 1 shows as a blank popup, not as a guessed YES.
    popupBTPassAct_->setCurrentIndex(s.BTPassAct <= 1 ? s.BTPassAct : -1);
    numberBTPass_->setValue(shownBTPass(s));

    // pcNumberChange returns early under the flag, so the preset of entry 0 has to be looked up
    // and set here as well.
    pcNumber_->setValue(0);
    const int entry = pcMapEntry(s, 0);
    pcPreset_->setValue(entry >= 0 ? entry : pcPreset_->maximum());

    pageStack_->setCurrentWidget(tabSettings_);
    // Ticking emits toggled only if GLOBAL was not ticked before, so the sub-page is also selected
    // directly.
    rbGlobal_->setChecked(true);
    showSubPage(SubPage::global);

    fillFootswitch(Footswitch::tip);
    fillFootswitch(Footswitch::ring);
    state_.UIUpdating.store(wasUpdating, std::memory_order_release);
}

}  // namespace irr::editor
