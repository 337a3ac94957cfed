#pragma once
// Byte logic of the modulation page: chorus and tremolo share the Modu block.
// Every edit is a plain function over the preset record; the ones that the
// unit must hear as "block switched on" return the frame flag to store with
// them. Nothing here knows a widget.

#include "editor/effects/KnobRange.h"
#include "link/core/PresetConfig.h"

#include <array>
#include <optional>
#include <string_view>

namespace irr::editor {

enum class ModEffect { chorus, tremolo };

inline constexpr int kChorusModeCount = 11;
inline constexpr int kTremoloModeCount = 7;
inline constexpr int kLfoButtonCount = 6;
// The rate knobs in Hz: the chorus never stands still, the tremolo may.
inline constexpr KnobRange kChorusRateRange{0.01F, 24};
inline constexpr KnobRange kTremoloRateRange{0, 24};
inline constexpr KnobRange kChorusFeedbackRange{-100, 100};

// Item texts of the popups, the index being the byte.
extern const std::array<std::string_view, kChorusModeCount> kChorusModeNames;
extern const std::array<std::string_view, kTremoloModeCount> kTremoloModeNames;
extern const std::array<std::string_view, 12> kChorusPresetNames;   // item 0 is "MANUAL"
extern const std::array<std::string_view, 6> kTremoloPresetNames;   // item 0 is "MANUAL"

// The note divisions of the tempo-sync list, indexed by a sync byte (0 is
// "MANUAL"). The texts keep their blanks as the list shows them.
extern const std::array<std::string_view, 22> kSyncNames;
// Name of a sync byte; a byte past the list has no name (empty).
std::string_view syncName(link::Byte sync);

// Display values of the knobs and popups that the knob handler writes.
struct ModKnobValues {
    float chDepth = 0;     // 0..100
    float chDelay = 0;     // 0..100
    float chFeedback = 0;  // -100..100 (pan knob)
    float chLowCut = 0;    // 0..100
    float chDry = 0;
    float chWet = 0;
    int chMode = 0;        // popup item; -1 when the popup shows none
    float trDepth = 0;
    float trDry = 0;
    float trWet = 0;
    int trMode = 0;
};

// Rate knob (Hz, three decimals) <-> the 16-bit word of hundredths of a Hz.
std::uint16_t rateToWord(float hz);
float rateFromWord(std::uint16_t word);
// Feedback knob <-> byte: feedback + 100.
link::Byte feedbackToByte(float feedback);
int feedbackFromByte(link::Byte b);

// The frame flag of an edit that may switch the block on: 1 when the block
// was bypassed, else 0.
link::Byte flagForSwitchOn(const link::TPresetConfig& preset);

// A move of one of the level knobs: Index := 1, Bypass := 0, the nine knob
// bytes and the two mode bytes. A mode popup that shows no item (its byte was
// read outside the list) leaves its byte as it is. Returns the frame flag.
link::Byte applyModKnobEdit(link::TPresetConfig& preset, const ModKnobValues& v);
// A move of a rate knob: the knob edit plus the effect's rate word from the
// knob and its sync byte back to 0 (manual). Returns the frame flag.
link::Byte applyModRateEdit(link::TPresetConfig& preset, ModEffect effect, const ModKnobValues& v, float rateHz);

// An LFO button: Bypass := 0 and the effect's LFO byte (Index stays). The frame flag is 1.
void applyLfoChoice(link::TPresetConfig& preset, ModEffect effect, link::Byte value);
// A mode popup choice: the mode byte, the effect switched on, Index 1, Bypass 0. The frame flag is 1.
void applyModeChoice(link::TPresetConfig& preset, ModEffect effect, int item);
// The two effect boxes: both on/off bytes from the boxes and Bypass 0. The frame flag is 1.
void applyEffectBoxes(link::TPresetConfig& preset, bool chorusOn, bool tremoloOn);

// A PRESET popup choice. Items 1..11 (chorus) and 1..5 (tremolo) write their
// row and return true; any other item writes nothing and returns false.
bool applyChorusPreset(link::TPresetConfig& preset, int item);
bool applyTremoloPreset(link::TPresetConfig& preset, int item);

// The block's on box: ticked means the block runs (Bypass 0).
link::Byte modBypassFromOnBox(bool ticked);
bool modOnBoxFromBypass(link::Byte bypass);

// The popup item to show for a mode byte; none for a byte outside the list.
std::optional<int> modeItemFromByte(ModEffect effect, link::Byte mode);

// What the filler shows, read from the block.
struct ModDisplay {
    bool blockOn = false;
    bool chorusOn = false;
    float chRateHz = 0;
    float chDepth = 0;
    float chDelay = 0;
    float chFeedback = 0;
    float chLowCut = 0;
    float chDry = 0;
    float chWet = 0;
    std::optional<int> chModeItem;
    link::Byte chLfo = 0;
    link::Byte chSync = 0;
    bool tremoloOn = false;
    float trRateHz = 0;
    float trDepth = 0;
    float trDry = 0;
    float trWet = 0;
    std::optional<int> trModeItem;
    link::Byte trLfo = 0;
    link::Byte trSync = 0;
};
ModDisplay readModDisplay(const link::TPresetConfig& preset);

}  // namespace irr::editor
