#pragma once
// Byte logic of the four IR block pages (single, duo, quad, serial): the cut
// name tables, the label texts, which block byte each slot list stands for,
// and the writers that turn a page's control values into the block's bytes.
// Nothing here knows a widget.

#include "editor/effects/KnobRange.h"
#include "link/core/PresetConfig.h"

#include <array>
#include <string>

namespace irr::editor {

// The IR block's Index: which page plays the block.
enum IrMode : link::Byte { irSingle = 1, irDuo = 2, irQuad = 3, irSerial = 4 };

inline constexpr int kCutPositions = 40;
// The knobs of the four pages, in their own units.
inline constexpr KnobRange kIrCutRange{0, kCutPositions - 1};
inline constexpr KnobRange kIrPanRange{-50, 50};         // source pan, stored + 50
inline constexpr KnobRange kIrQualityRange{0, 4};        // the single page's; the others write 4
inline constexpr KnobRange kIrSerialLevelRange{-20, 20};  // dB, stored + 20
extern const std::array<const char*, kCutPositions> LowCutNames;
extern const std::array<const char*, kCutPositions> HighCutNames;

// Texts of a cut knob's value label; a position beyond the table (a byte the
// unit sent) reads as an empty text rather than a text from past the table.
std::string lowCutName(int position);
std::string highCutName(int position);

// "L100" .. "L+R" .. "R100" from a source pan knob at -50..50.
std::string panLabel(float v);
// The balance bar's labels: below the bar b%, above it (100 - b)%.
std::string balanceBelow(link::Byte b);
std::string balanceAbove(link::Byte b);
// The serial level in dB, "+" before a value above 0.
std::string levelLabel(float db);

// The ten IR lists, each choosing one slot byte of the block.
enum class IrList { Single, DuoL, DuoR, QuadA, QuadB, QuadC, QuadD, Serial, SerialA, SerialB };
inline constexpr int kIrListCount = 10;

struct IrListInfo {
    IrList list;
    const char* name;     // the list box's object name
    IrMode mode;          // the mode its page plays
    int blockOffset;      // the slot byte within the IR block
};
extern const std::array<IrListInfo, kIrListCount> kIrLists;
const IrListInfo& irListInfo(IrList list);

link::Byte& slotByte(link::TPresetConfig& preset, IrList list);
link::Byte slotByte(const link::TPresetConfig& preset, IrList list);

// Control values of each page, as their knobs and bars show them.
struct IrSingleValues {
    float lowCut = 0, highCut = 0, pan = 0, leftMix = 0, rightMix = 0, quality = 0;
    int slot = 0;  // lbIRSingle's selected row; negative: no row to take, the byte stays
};
struct IrDuoValues {
    float leftLowCut = 0, leftHighCut = 0, rightLowCut = 0, rightHighCut = 0, width = 0, leftMix = 0, rightMix = 0;
};
struct IrQuadValues {
    float leftLowCut = 0, leftHighCut = 0, rightLowCut = 0, rightHighCut = 0, width = 0;
    float mixAB = 0, mixCD = 0, leftMix = 0, rightMix = 0;
};
struct IrSerialValues {
    float lowCut = 0, highCut = 0, pan = 0, levelDb = 0, leftMix = 0, rightMix = 0, blend = 0;
    int slot = 0, slotA = 0, slotB = 0;  // rows of lbSerial, lbSerialA, lbSerialB (negative: byte stays)
};

// Each writer sets Index to its mode, Bypass to 0 (any move switches the
// block on), Quality (single: its knob; the others 4) and its page's fields;
// every other byte of the preset stays.
void writeIrSingle(link::TPresetConfig& preset, const IrSingleValues& v);
void writeIrDuo(link::TPresetConfig& preset, const IrDuoValues& v);
void writeIrQuad(link::TPresetConfig& preset, const IrQuadValues& v);
void writeIrSerial(link::TPresetConfig& preset, const IrSerialValues& v);

// The inverse conversions, for the fillers.
IrSingleValues readIrSingle(const link::TPresetConfig& preset);
IrDuoValues readIrDuo(const link::TPresetConfig& preset);
IrQuadValues readIrQuad(const link::TPresetConfig& preset);
IrSerialValues readIrSerial(const link::TPresetConfig& preset);

// A list double-click: Index := the list's mode and its slot byte := row;
// Bypass stays. A row outside 0..199 writes nothing and returns false.
bool chooseIrSlot(link::TPresetConfig& preset, IrList list, int row);

// The on boxes: ticked means on (Bypass 0); the box also sets the mode.
void setIrOnBox(link::TPresetConfig& preset, IrMode mode, bool ticked);
bool irOnBoxFromBypass(link::Byte bypass);

// The mode tile's next mode: 1 -> 2 -> 3 -> 4 -> 1.
IrMode nextIrMode(IrMode mode);

}  // namespace irr::editor
