// Feeds whatever a unit might answer through the USB read-out, then shows
// every page from the images it leaves: the settings, the bank, the current
// preset and the IR names as the pages turn them into table rows, popup items,
// knob positions and texts. A table position outside its table is a fault.
//
// Input: byte 0 holds flags (bit 0: the settings reply carries a version the
// gate takes, so the read-out gets past it). The rest is a stream, read round
// and round, that answers each request: a control byte (0..7: no answer, 8..15:
// a short answer of 1..8 bytes, otherwise a whole one), then the answer's bytes.
#include "editor/effects/delay/DelayLogic.h"
#include "editor/effects/dynamics/DynamicsLogic.h"
#include "editor/effects/view/EffectChain.h"
#include "editor/effects/eq/EqLogic.h"
#include "editor/effects/general/GeneralGateLogic.h"
#include "editor/effects/irblock/IrBlockLogic.h"
#include "editor/effects/modulation/ModulationLogic.h"
#include "editor/effects/reverb/ReverbLogic.h"
#include "editor/effects/tempo/TempoLogic.h"
#include "editor/presets/PresetLogic.h"
#include "editor/settings/SettingsLogic.h"
#include "link/core/WireCodes.h"
#include "link/frames/FrameSender.h"
#include "link/usb/UsbReadout.h"
#include "support/QuietLinkUi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace {

using namespace irr;
using link::Byte;

// The scripted unit is the harness, not code under test: its branches would
// only add coverage features that say nothing about the read-out, and at
// thousands of answers per input their tracing cost more than the read-out.
#define IRR_HARNESS __attribute__((no_sanitize("coverage")))

// A unit whose every answer comes from the fuzzer's stream.
class ScriptedDevice final : public link::HidDevice {
public:
    // The stream is laid out once with its own start repeated after its end,
    // so that any answer is one copy: the read-out asks for thousands of
    // answers per input, and taking them a byte at a time was most of the
    // target's time.
    IRR_HARNESS ScriptedDevice(const std::uint8_t* data, std::size_t size, bool passGate) : size_(size), passGate_(passGate)
    {
        if (size_ == 0)
            return;
        ring_.resize(size_ + kAnswerSize);
        for (std::size_t i = 0; i < ring_.size(); ++i)
            ring_[i] = data[i % size_];
    }

    IRR_HARNESS int write(std::span<const std::uint8_t, 65> report) override
    {
        answerLength_ = 0;
        const Byte control = next();
        if (control < 8)
            return 65;  // no answer
        answerLength_ = control < 16 ? control - 7 : 64;
        answerAt_ = at_;
        gateVersion_ = passGate_ && report[1] == link::cmdGetSettings;
        at_ = size_ == 0 ? 0 : (at_ + kAnswerSize) % size_;
        return 65;
    }
    IRR_HARNESS int read(std::span<std::uint8_t, 64> report, link::Millis) override
    {
        const int length = answerLength_;
        if (length == 0)
            return 0;
        answerLength_ = 0;
        if (size_ == 0)
            std::memset(report.data(), 0xFF, static_cast<std::size_t>(length));
        else
            std::memcpy(report.data(), ring_.data() + answerAt_, static_cast<std::size_t>(length));
        constexpr std::size_t kVersionAt = 47;
        if (gateVersion_ && static_cast<std::size_t>(length) > kVersionAt)
            std::memcpy(report.data() + kVersionAt, "1.60",
                        std::min<std::size_t>(4, static_cast<std::size_t>(length) - kVersionAt));
        return length;
    }
    void close() override {}

private:
    static constexpr std::size_t kAnswerSize = 64;

    IRR_HARNESS Byte next()
    {
        if (size_ == 0)
            return 0xFF;
        const Byte b = ring_[at_];
        at_ = at_ + 1 == size_ ? 0 : at_ + 1;
        return b;
    }

    std::vector<Byte> ring_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool passGate_;
    // The answer to the last request: where it starts in the stream, how long it is.
    std::size_t answerAt_ = 0;
    int answerLength_ = 0;
    bool gateVersion_ = false;
};

[[noreturn]] void outOfTable(const char* what)
{
    (void)what;
    std::abort();
}

void within(int value, int first, int end, const char* what)
{
    if (value < first || value >= end)
        outOfTable(what);
}

void within(const std::optional<int>& item, int end, const char* what)
{
    if (item)
        within(*item, 0, end, what);
}

// Everything a page shows of one preset.
void showPresetPages(const link::TPresetConfig& preset, const link::TGlobalConfig& settings)
{
    using namespace editor;
    // General and gate.
    (void)readLevels(preset);
    (void)readGate(preset);
    (void)gateOnBoxFromBypass(preset.Gate.Bypass);
    (void)circleColours(preset);

    // IR block: knobs, labels and the rows the lists mark.
    const IrSingleValues single = readIrSingle(preset);
    const IrSerialValues serial = readIrSerial(preset);
    (void)readIrDuo(preset);
    (void)readIrQuad(preset);
    for (const float cut : {single.lowCut, single.highCut, serial.lowCut, serial.highCut}) {
        (void)lowCutName(static_cast<int>(cut));
        (void)highCutName(static_cast<int>(cut));
    }
    (void)panLabel(single.pan);
    (void)levelLabel(serial.levelDb);
    (void)balanceBelow(preset.IR.LeftMIX);
    (void)balanceAbove(preset.IR.LeftMIX);
    for (const IrListInfo& list : kIrLists)
        (void)slotByte(preset, list.list);
    (void)irOnBoxFromBypass(preset.IR.Bypass);

    // EQ.
    for (int band = 0; band < kEqBands; ++band) {
        (void)eqTypeName(preset.EQ.Types[band]);
        (void)eqGainText(preset.EQ.Gain[band]);
        (void)eqQText(preset.EQ.Q[band]);
        (void)eqFreqText(preset.EQ.Freq[band]);
        (void)gainSliderFromByte(preset.EQ.Gain[band]);
        (void)freqBoxFromWord(preset.EQ.Freq[band]);
        (void)qBoxFromByte(preset.EQ.Q[band]);
        (void)gainBoxFromByte(preset.EQ.Gain[band]);
    }
    for (const Byte level : preset.EQ.Level) {
        (void)eqLevelText(level);
        (void)levelSliderFromByte(level);
    }

    // Compressor.
    for (const DynSide side : {DynSide::left, DynSide::right}) {
        const DynColumnBytes column = readDynColumn(preset, side);
        (void)dynValuesFromBytes(column);
        (void)dynReleaseLabelMs(column.release);
        (void)dynOutputLabelDb(column.output);
    }
    (void)dynOnBoxFromBypass(preset.Dyn.Bypass);

    // Modulation.
    const ModDisplay mod = readModDisplay(preset);
    within(mod.chModeItem, kChorusModeCount, "chorus mode");
    within(mod.trModeItem, kTremoloModeCount, "tremolo mode");
    (void)syncName(mod.chSync);
    (void)syncName(mod.trSync);

    // Delay.
    within(delayModeItem(preset.Delay.Mode), static_cast<int>(kDelayModeNames.size()), "delay mode");
    within(delayTailsItem(preset.Delay.Tails), static_cast<int>(kDelayTailsNames.size()), "delay tails");
    for (int tap = 0; tap < kDelayTapCount; ++tap) {
        within(timeKnobPosition(preset.Delay, tap), 0, kDelayTimeCount, "delay time knob");
        within(DelayTimeToIndex(tapTime(preset.Delay, tap)), 0, kDelayTimeCount, "delay time");
        (void)syncName(tapSync(preset.Delay, tap));
        (void)tapPanFromByte(preset.Delay.Pan[tap]);
    }
    (void)delayRateFromByte(preset.Delay.Rate);
    (void)duckAttFromByte(preset.Delay.DuckAtt);
    (void)offOrNumber(preset.Delay.Ducking);

    // Reverb.
    within(reverbTypeRow(preset.Reverb.Mode), -1, kReverbTypeCount, "reverb type");
    within(reverbTailsItem(preset.Reverb.Tails), -1, static_cast<int>(kTailsNames.size()), "reverb tails");
    (void)reverbLevelShown(preset.Reverb.Mode);
    (void)reverbOnBoxFromBypass(preset.Reverb.Bypass);

    // Tempo and the synced values.
    const std::uint16_t bpm = effectiveTempo(preset, settings);
    for (int target = 0; target < kSyncTargetCount; ++target) {
        const Byte sync = syncOfTarget(preset, target);
        (void)isNoteDivision(sync);
        (void)syncedRate(sync, bpm);
        (void)syncedDelay(sync, bpm, kQuadDelayCap);
    }

    (void)renameBoxText(preset);
}

void showSettingsPage(const link::TGlobalConfig& settings)
{
    using namespace editor;
    (void)shownBTPass(settings);
    for (const Footswitch fsw : {Footswitch::tip, Footswitch::ring}) {
        const FootswitchView view = readFootswitch(settings, fsw);
        within(view.function, kFootswitchFunctions, "footswitch function");
        within(view.block, -1, kBypassBlockItems, "bypass block");
    }
    within(midiPopupItem(settings, MidiPopup::channel), -1, kMidiChannelItems, "MIDI channel");
    for (const MidiPopup popup : {MidiPopup::skipClock, MidiPopup::skipPC, MidiPopup::skipCC})
        within(midiPopupItem(settings, popup), -1, 2, "MIDI popup");
    for (int pc = 0; pc < link::kPresetCount; ++pc)
        within(pcMapEntry(settings, pc), -1, link::kPresetCount, "program-change map");
}

void showEveryPage(const link::LinkImages& images)
{
    showSettingsPage(images.Settings);
    // The pages are plain functions of a preset's bytes and the settings. The
    // read-out copies every preset verbatim from the stream, so the bank's 128
    // presets are 128 windows on the same input bytes: paging through all of
    // them tried nothing the fuzzer cannot reach through one, at 128 times the
    // cost. The pages show the preset the read-out made current (the settings'
    // start preset, itself chosen by the input).
    showPresetPages(images.Preset, images.Settings);
    for (const link::TPresetConfig& preset : images.PresetBank)
        (void)preset.nameText();
    for (int n = 0; n < link::kPresetCount; ++n)
        (void)editor::presetFetched(images, n);
    for (int slot = 0; slot < link::kIRSlotCount; ++slot)
        (void)images.irNameText(slot);
    (void)editor::unsentBlockCommands(images);
    (void)editor::isModified(images);
    (void)editor::pasteAllowed(images);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static link::Timing noWaits = [] {
        link::Timing t;
        t.replyShort = link::Millis{0};
        t.replyPCMap = link::Millis{0};
        return t;
    }();
    link::LinkState state;
    state.setConnState(link::connUsb);
    ScriptedDevice device(data + 1, size - 1, (data[0] & 1) != 0);
    link::HidExchange hid(device, state.StopThreads, link::Millis{0});
    link::FrameSender sender(state);
    sender.setUsbDevice(&device);
    sim::QuietLinkUi window;
    link::UsbReadout readout(state, hid, sender, window, noWaits);
    (void)readout.run();
    state.withImages([](const link::LinkImages& images) { showEveryPage(images); });
    return 0;
}
