/*
 * Converts the control values of the four IR pages into the IR block's bytes and back, and
 * supplies the texts shown for them. Each writer starts with switchOn and then stores its fields
 * through toByte or slot, which force a value into its field's range; the readers undo the offsets
 * but check no range. The modes share one set of bytes, so a field's meaning depends on Index:
 * LeftPAN is the source pan in single and serial, and RightMixer[0].Gain is the CD mix in quad but
 * the blend in serial. The only data kept here are constant tables.
 */
#include "editor/effects/irblock/IrBlockLogic.h"

#include "controls/PointNumberText.h"
#include "link/core/DeviceProtocol.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace irr::editor {

using link::Byte;
using link::TPresetConfig;

// Position 0 is OFF, 1 to 20 rise by 10 Hz, 21 to 36 by 50 Hz and the last three by 1 kHz, so
// position 21 reads "250".
const std::array<const char*, kCutPositions> LowCutNames{
    "OFF", "10",  "20",  "30",  "40",  "50",  "60",  "70",  "80",  "90",  "100", "110", "120", "130",
    "140", "150", "160", "170", "180", "190", "200", "250", "300", "350", "400", "450", "500", "550",
    "600", "650", "700", "750", "800", "850", "900", "950", "1k",  "2k",  "3k",  "4k"};

// Position n stands for 1000 + 500 * n Hz, so 8 reads "5k". OFF is the last position, 39, at the
// opposite end from the low cut's.
const std::array<const char*, kCutPositions> HighCutNames{
    "1k",  "1.5k",  "2k",  "2.5k",  "3k",  "3.5k",  "4k",  "4.5k",  "5k",  "5.5k",
    "6k",  "6.5k",  "7k",  "7.5k",  "8k",  "8.5k",  "9k",  "9.5k",  "10k", "10.5k",
    "11k", "11.5k", "12k", "12.5k", "13k", "13.5k", "14k", "14.5k", "15k", "15.5k",
    "16k", "16.5k", "17k", "17.5k", "18k", "18.5k", "19k", "19.5k", "20k", "OFF"};

// Lists of different modes can stand for the same byte: Single, DuoL, QuadA and Serial all use
// offset 15, and DuoR, QuadC and SerialA use 39. A slot chosen in one mode is therefore also the
// slot of the matching list in the other modes.
const std::array<IrListInfo, kIrListCount> kIrLists{{
    {IrList::Single, "lbIRSingle", irSingle, 15},
    {IrList::DuoL, "lnIRDuoL", irDuo, 15},
    {IrList::DuoR, "lnIRDuoR", irDuo, 39},
    {IrList::QuadA, "lbIrA", irQuad, 15},
    {IrList::QuadB, "lbIrB", irQuad, 21},
    {IrList::QuadC, "lbIrC", irQuad, 39},
    {IrList::QuadD, "lbIrD", irQuad, 45},
    {IrList::Serial, "lbSerial", irSerial, 15},
    {IrList::SerialA, "lbSerialA", irSerial, 39},
    {IrList::SerialB, "lbSerialB", irSerial, 45},
}};

namespace {

std::string cutName(const std::array<const char*, kCutPositions>& table, int position)
{
    if (position < 0 || position >= kCutPositions)
        return {};
    return table[static_cast<std::size_t>(position)];
}

// Trunc toward zero, kept inside the field's range so a byte never wraps.
Byte toByte(double v, int lo, int hi)
{
    const double t = std::trunc(v);
    if (!(t >= lo))  // also NaN
        return static_cast<Byte>(lo);
    // The upper bound is applied before the cast: a percent of 130 is stored as 100, and a cut of
    // 39.9, already truncated, as 39.
    return static_cast<Byte>(std::min<double>(t, hi));
}

Byte cut(float v) { return toByte(v, 0, kCutPositions - 1); }
Byte percent(float v) { return toByte(v, 0, 100); }
// Clamps a row instead of refusing it as chooseIrSlot does. Callers must filter out a negative row
// first, or "no row" would be stored as slot 0.
Byte slot(int row) { return static_cast<Byte>(std::clamp(row, 0, 199)); }

void switchOn(TPresetConfig& p, IrMode mode)
{
    p.IR.Index = mode;
    p.IR.Bypass = 0;
}

}  // namespace

std::string lowCutName(int position) { return cutName(LowCutNames, position); }
std::string highCutName(int position) { return cutName(HighCutNames, position); }

// The knob's 50 steps to each side are doubled to read as 100, so -12 gives "L24". The fraction is
// cut off, so a value just off centre such as 0.3 reads "R0", not "L+R".
std::string panLabel(float v)
{
    if (v < 0)
        return "L" + std::to_string(static_cast<long long>(std::trunc(-2.0 * v)));
    if (v > 0)
        return "R" + std::to_string(static_cast<long long>(std::trunc(2.0 * v)));
    return "L+R";
}

std::string balanceBelow(Byte b) { return std::to_string(int(b)) + "%"; }
std::string balanceAbove(Byte b) { return std::to_string(100 - int(b)) + "%"; }

std::string levelLabel(float db)
{
    return (db > 0 ? "+" : "") + controls::pointNumberText(static_cast<double>(db), 6);
}

// The reference points into kIrLists and stays valid for the whole program. An enumerator without
// a row in the table throws, so a new list needs its row there.
const IrListInfo& irListInfo(IrList list)
{
    for (const auto& info : kIrLists)
        if (info.list == list)
            return info;
    throw std::logic_error("unknown IR list");
}

// Returns the byte in place, so assigning to the result changes the preset; the const overload
// returns a copy.
Byte& slotByte(TPresetConfig& preset, IrList list)
{
    return preset.block(link::blkIR)[static_cast<std::size_t>(irListInfo(list).blockOffset)];
}

Byte slotByte(const TPresetConfig& preset, IrList list)
{
    return preset.block(link::blkIR)[static_cast<std::size_t>(irListInfo(list).blockOffset)];
}

void writeIrSingle(TPresetConfig& p, const IrSingleValues& v)
{
    switchOn(p, irSingle);
    p.IR.Quality = toByte(v.quality, 0, 4);
    p.IR.LeftLP = cut(v.highCut);
    p.IR.LeftHP = cut(v.lowCut);
    // The signed pan is shifted to fit an unsigned byte: -50 is stored as 0, the centre as 50 and
    // 50 as 100.
    p.IR.LeftPAN = toByte(double(v.pan) + 50, 0, 100);
    p.IR.LeftMIX = percent(v.leftMix);
    p.IR.RightMIX = percent(v.rightMix);
    if (v.slot >= 0)
        p.IR.LeftMixer[0].IR = slot(v.slot);
}

namespace {

// The duo and quad pages both run two outputs: a cut pair each, the width
// and the output mixes, in the same bytes.
template <class TwoOutputValues>
void writeTwoOutputs(TPresetConfig& p, IrMode mode, const TwoOutputValues& v)
{
    switchOn(p, mode);
    p.IR.Quality = 4;
    p.IR.LeftLP = cut(v.leftHighCut);
    p.IR.LeftHP = cut(v.leftLowCut);
    p.IR.RightLP = cut(v.rightHighCut);
    p.IR.RightHP = cut(v.rightLowCut);
    p.IR.RightPAN = percent(v.width);
    p.IR.LeftMIX = percent(v.leftMix);
    p.IR.RightMIX = percent(v.rightMix);
}

// Quality is not read back, since writeTwoOutputs stores a fixed 4 whatever the pages show.
template <class TwoOutputValues>
TwoOutputValues readTwoOutputs(const TPresetConfig& p)
{
    TwoOutputValues v;
    v.leftLowCut = p.IR.LeftHP;
    v.leftHighCut = p.IR.LeftLP;
    v.rightLowCut = p.IR.RightHP;
    v.rightHighCut = p.IR.RightLP;
    v.width = p.IR.RightPAN;
    v.leftMix = p.IR.LeftMIX;
    v.rightMix = p.IR.RightMIX;
    return v;
}

}  // namespace

void writeIrDuo(TPresetConfig& p, const IrDuoValues& v) { writeTwoOutputs(p, irDuo, v); }

void writeIrQuad(TPresetConfig& p, const IrQuadValues& v)
{
    writeTwoOutputs(p, irQuad, v);
    p.IR.LeftMixer[0].Gain = percent(v.mixAB);
    p.IR.RightMixer[0].Gain = percent(v.mixCD);
}

void writeIrSerial(TPresetConfig& p, const IrSerialValues& v)
{
    switchOn(p, irSerial);
    p.IR.Quality = 4;
    p.IR.RightLP = cut(v.highCut);
    p.IR.RightHP = cut(v.lowCut);
    p.IR.LeftPAN = toByte(double(v.pan) + 50, 0, 100);
    // -20 dB is stored as 0, 0 dB as 20 and +20 dB as 40.
    p.IR.RightMixer[1].Gain = toByte(double(v.levelDb) + 20, 0, 40);
    p.IR.LeftMIX = percent(v.leftMix);
    p.IR.RightMIX = percent(v.rightMix);
    if (v.slot >= 0)
        p.IR.LeftMixer[0].IR = slot(v.slot);
    if (v.slotA >= 0)
        p.IR.RightMixer[0].IR = slot(v.slotA);
    if (v.slotB >= 0)
        p.IR.RightMixer[1].IR = slot(v.slotB);
    p.IR.RightMixer[0].Gain = percent(v.blend);
}

IrSingleValues readIrSingle(const TPresetConfig& p)
{
    IrSingleValues v;
    v.lowCut = p.IR.LeftHP;
    v.highCut = p.IR.LeftLP;
    // Undoes the stored offset: byte 30 gives a pan of -20.
    v.pan = float(int(p.IR.LeftPAN) - 50);
    v.leftMix = p.IR.LeftMIX;
    v.rightMix = p.IR.RightMIX;
    v.quality = p.IR.Quality;
    v.slot = p.IR.LeftMixer[0].IR;
    return v;
}

IrDuoValues readIrDuo(const TPresetConfig& p) { return readTwoOutputs<IrDuoValues>(p); }

IrQuadValues readIrQuad(const TPresetConfig& p)
{
    auto v = readTwoOutputs<IrQuadValues>(p);
    v.mixAB = p.IR.LeftMixer[0].Gain;
    v.mixCD = p.IR.RightMixer[0].Gain;
    return v;
}

IrSerialValues readIrSerial(const TPresetConfig& p)
{
    IrSerialValues v;
    v.lowCut = p.IR.RightHP;
    v.highCut = p.IR.RightLP;
    v.pan = float(int(p.IR.LeftPAN) - 50);
    v.levelDb = float(int(p.IR.RightMixer[1].Gain) - 20);
    v.leftMix = p.IR.LeftMIX;
    v.rightMix = p.IR.RightMIX;
    v.blend = p.IR.RightMixer[0].Gain;
    v.slot = p.IR.LeftMixer[0].IR;
    v.slotA = p.IR.RightMixer[0].IR;
    v.slotB = p.IR.RightMixer[1].IR;
    return v;
}

bool chooseIrSlot(TPresetConfig& preset, IrList list, int row)
{
    // Tested before either write, so a refused row leaves Index and the slot byte as they were.
    if (row < 0 || row >= link::kIRSlotCount)
        return false;
    preset.IR.Index = irListInfo(list).mode;
    slotByte(preset, list) = static_cast<Byte>(row);
    return true;
}

void setIrOnBox(TPresetConfig& preset, IrMode mode, bool ticked)
{
    // Index is set on unticking too, so a block switched off still keeps this page's mode.
    preset.IR.Index = mode;
    preset.IR.Bypass = ticked ? 0 : 1;
}

// Any nonzero byte counts as off, not just the 1 that setIrOnBox writes.
bool irOnBoxFromBypass(Byte bypass) { return bypass == 0; }

IrMode nextIrMode(IrMode mode)
{
    switch (mode) {
    case irSingle: return irDuo;
    case irDuo: return irQuad;
    case irQuad: return irSerial;
    // Serial wraps round to single here, and so does a value outside the four modes.
    default: return irSingle;
    }
}

}  // namespace irr::editor
