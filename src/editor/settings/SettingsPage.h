#pragma once
// The global settings page on tabSettings: the sub-pages GLOBAL (start preset,
// Bluetooth password, the three resets), FSW (the tip and ring footswitch
// inputs) and MIDI (channel, skip options, program-change map). Handlers write
// the settings image; the link task sends the settings frame on its next pass,
// the map entries go as their own command.

#include "editor/settings/SettingsLogic.h"
#include "link/core/LinkState.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace irr::editor {
class PasswordBox;
}

namespace irr::editor {

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // `pageStack` is the page stack whose tabSettings page this fills.
    SettingsPage(link::LinkState& state, QStackedWidget* pageStack, QWidget* parent);

    // Sets every control from Settings and shows the page with GLOBAL ticked.
    void RefreshSettingsPage();

public slots:
    void settingsTileClick();  // the "Global settings" tile: open, or back to the preset pages
    void globalTabChange();
    void footswitchTabChange();
    void midiTabChange();
    void nbStartBankChange();
    void btPasswordActiveChange();
    void btPasswordChange();
    void tipFootswitchChange();  // the tip input's controls
    void ringFootswitchChange();  // the ring input's controls
    void skipClockChange();
    void midiChannelChange();
    void skipPcChange();
    void skipCcChange();
    void pcNumberChange();
    void pcPresetChange();

signals:
    // CornerButton1..3: reset the current preset (0), all presets (1), the settings (2).
    void resetRequested(int tag);

private:
    struct FootswitchWidgets {
        std::array<QRadioButton*, kFootswitchFunctions> buttons{};  // by function value
        QButtonGroup* group = nullptr;
        QSpinBox* presetA = nullptr;
        QSpinBox* presetB = nullptr;
        QComboBox* block = nullptr;
    };

    void buildGlobal(QWidget* page);
    void buildFootswitches(QWidget* page);
    void buildFootswitch(QWidget* page, FootswitchWidgets& w, int left, const char* title,
                         const std::array<const char*, 5>& buttons, const char* boxA, const char* boxB,
                         const char* popup, const char* group);
    void buildMidi(QWidget* page);
    bool updating() const;
    void footswitchChanged(Footswitch fsw);
    void fillFootswitch(Footswitch fsw);
    void midiChanged(MidiPopup popup, QComboBox* box);
    // The pages of tabGSettings, in the order they are built.
    enum class SubPage { global, footswitches, midi };
    void showSubPage(SubPage page);
    template <class F>
    void editSettings(F&& f);

    link::LinkState& state_;
    QStackedWidget* pageStack_;
    QWidget* tabPreset_;    // the pages of pageStack_ this page switches between
    QWidget* tabSettings_;
    QStackedWidget* tabGSettings_ = nullptr;
    QRadioButton* rbGlobal_ = nullptr;
    QRadioButton* rbFsw_ = nullptr;
    QRadioButton* rbMidi_ = nullptr;
    QSpinBox* nbStartBank_ = nullptr;
    QComboBox* popupBTPassAct_ = nullptr;
    PasswordBox* numberBTPass_ = nullptr;
    FootswitchWidgets tip_;
    FootswitchWidgets ring_;
    QComboBox* skipClock_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* skipPC_ = nullptr;
    QComboBox* skipCC_ = nullptr;
    QSpinBox* pcNumber_ = nullptr;
    QSpinBox* pcPreset_ = nullptr;
};

}  // namespace irr::editor
