// The preset and settings records byte for byte, and the link state's queue
// and flags.
#include "link/ble/BtPassword.h"
#include "link/core/LinkState.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace irr::link {
namespace {

// How a table row's bytes are to be read. WordsAreLittleEndian selects its rows by Word; the other
// values describe the row.
enum class Enc { Byte, Word, Bytes, DWord };

// One row of a layout table: where a member must lie in Record and how to reach it. The accessor
// takes the record as an argument, so one row works on any instance.
template <class Record>
struct Field {
    const char* name;
    // Counted from the start of the whole record, not from the start of the member's block.
    int offset;
    int size;
    Enc enc;
    std::function<void*(Record&)> at;
};

// Distance in bytes from the start of the record to p, which must point into that same record for
// the subtraction to mean anything.
template <class Record>
int offsetIn(Record& r, void* p)
{
    return static_cast<int>(static_cast<Byte*>(p) - reinterpret_cast<Byte*>(&r));
}

// Each field sits at its offset, and writing through it changes its own
// bytes and no others.
template <class Record>
void expectFieldsInPlace(const std::vector<Field<Record>>& fields)
{
    // Offsets are checked first with EXPECT, so one run reports every misplaced member instead of
    // stopping at the first.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        Record r{};
        EXPECT_EQ(offsetIn(r, f.at(r)), f.offset);
    }
    // Sizes, by writing through the field and looking at the raw bytes.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        // A fresh zeroed record for each row keeps earlier writes out, which also lets rows
        // overlap, such as a whole block and the members inside it.
        Record r{};
        // The fill is nonzero so that written bytes stand out from the zeroed rest. For
        // General.BPM, at offset 6 with size 2, just bytes 6 and 7 may change.
        std::memset(f.at(r), 0xA5, static_cast<std::size_t>(f.size));
        const auto bytes = r.bytes();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool inside = static_cast<int>(i) >= f.offset && static_cast<int>(i) < f.offset + f.size;
            // ASSERT leaves the helper at the first wrong byte, so the rows after it are not tried
            // in that run.
            ASSERT_EQ(bytes[i], inside ? 0xA5 : 0) << i;
        }
    }
}

// Builds a row from a member expression. The text of expr becomes the name shown in a failure, and
// the lambda applies the same expression to whichever record it is given, so name and address
// cannot drift apart.
#define PF(expr, off, sz, enc) \
    Field<TPresetConfig> { #expr, off, sz, Enc::enc, [](TPresetConfig& p) -> void* { return &(p.expr); } }

// The table is built once, on first use, and shared by the layout and byte order tests. Block rows
// come first, then the members of each block, all with offsets from the record start. The mixer
// rows are written as 192 plus an offset in the IR block: LeftMixer[0].IR is 192 + 15 = 207 and
// LeftMixer[1].IR is 213, so entries are 6 bytes apart and the 24 bytes hold four. A layout change
// must be made here and in the record together.
const std::vector<Field<TPresetConfig>>& presetFields()
{
    static const std::vector<Field<TPresetConfig>> fields{
        PF(General, 0, 64, Bytes), PF(Name, 64, 64, Bytes), PF(Gate, 128, 64, Bytes), PF(IR, 192, 64, Bytes),
        PF(EQ, 256, 64, Bytes), PF(Dyn, 320, 64, Bytes), PF(Modu, 384, 64, Bytes), PF(Delay, 448, 64, Bytes),
        PF(Reverb, 512, 64, Bytes), PF(pad, 576, 448, Bytes),
        // General
        PF(General.Version, 0, 1, Byte), PF(General.InputLevel, 1, 2, Bytes), PF(General.OutputLevel, 3, 2, Bytes),
        PF(General.UseGlobalBPM, 5, 1, Byte), PF(General.BPM, 6, 2, Word), PF(General.Routing, 8, 8, Bytes),
        PF(General.pad, 16, 48, Bytes),
        // Gate
        PF(Gate.Index, 128, 1, Byte), PF(Gate.Bypass, 129, 1, Byte), PF(Gate.TresholdL, 130, 1, Byte),
        PF(Gate.HoldL, 131, 1, Byte), PF(Gate.ReleaseL, 132, 1, Byte), PF(Gate.MixL, 133, 1, Byte),
        PF(Gate.TresholdR, 134, 1, Byte), PF(Gate.HoldR, 135, 1, Byte), PF(Gate.ReleaseR, 136, 1, Byte),
        PF(Gate.MixR, 137, 1, Byte), PF(Gate.pad, 138, 54, Bytes),
        // IR
        PF(IR.Index, 192, 1, Byte), PF(IR.Bypass, 193, 1, Byte), PF(IR.Quality, 194, 1, Byte),
        PF(IR.LeftLP, 195, 1, Byte), PF(IR.LeftHP, 196, 1, Byte), PF(IR.RightLP, 197, 1, Byte),
        PF(IR.RightHP, 198, 1, Byte), PF(IR.LeftPAN, 199, 1, Byte), PF(IR.RightPAN, 200, 1, Byte),
        PF(IR.LeftMIX, 201, 1, Byte), PF(IR.RightMIX, 202, 1, Byte), PF(IR.LeftMixer, 203, 24, Bytes),
        PF(IR.RightMixer, 227, 24, Bytes), PF(IR.pad, 251, 5, Bytes),
        PF(IR.LeftMixer[0].IR, 192 + 15, 1, Byte), PF(IR.LeftMixer[1].IR, 192 + 21, 1, Byte),
        PF(IR.RightMixer[0].IR, 192 + 39, 1, Byte), PF(IR.RightMixer[1].IR, 192 + 45, 1, Byte),
        PF(IR.LeftMixer[0].Gain, 192 + 11, 1, Byte), PF(IR.RightMixer[0].Gain, 192 + 35, 1, Byte),
        PF(IR.RightMixer[1].Gain, 192 + 41, 1, Byte), PF(IR.LeftMixer[0].Solo, 192 + 12, 1, Byte),
        PF(IR.LeftMixer[0].Mute, 192 + 13, 1, Byte), PF(IR.LeftMixer[0].Phase, 192 + 14, 1, Byte),
        PF(IR.LeftMixer[0].IRType, 192 + 16, 1, Byte),
        // EQ
        PF(EQ.Index, 256, 1, Byte), PF(EQ.Bypass, 257, 1, Byte), PF(EQ.Level, 258, 2, Bytes),
        PF(EQ.Mix, 260, 2, Bytes), PF(EQ.Freq, 262, 20, Bytes), PF(EQ.Freq[0], 262, 2, Word),
        PF(EQ.Freq[9], 280, 2, Word), PF(EQ.Q, 282, 10, Bytes), PF(EQ.Gain, 292, 10, Bytes),
        PF(EQ.Types, 302, 10, Bytes), PF(EQ.pad, 312, 8, Bytes),
        // Dynamics
        PF(Dyn.Index, 320, 1, Byte), PF(Dyn.Bypass, 321, 1, Byte), PF(Dyn.TresholdL, 322, 1, Byte),
        PF(Dyn.AttackL, 323, 1, Byte), PF(Dyn.ReleaseL, 324, 1, Byte), PF(Dyn.RatioL, 325, 1, Byte),
        PF(Dyn.DecayL, 326, 1, Byte), PF(Dyn.ModeL, 327, 1, Byte), PF(Dyn.OutputL, 328, 1, Byte),
        PF(Dyn.MixL, 329, 1, Byte), PF(Dyn.TresholdR, 330, 1, Byte), PF(Dyn.AttackR, 331, 1, Byte),
        PF(Dyn.ReleaseR, 332, 1, Byte), PF(Dyn.RatioR, 333, 1, Byte), PF(Dyn.DecayR, 334, 1, Byte),
        PF(Dyn.ModeR, 335, 1, Byte), PF(Dyn.OutputR, 336, 1, Byte), PF(Dyn.MixR, 337, 1, Byte),
        PF(Dyn.pad, 338, 46, Bytes),
        // Modulation
        PF(Modu.Index, 384, 1, Byte), PF(Modu.Bypass, 385, 1, Byte), PF(Modu.ChOnOff, 386, 1, Byte),
        PF(Modu.ChDepth, 387, 1, Byte), PF(Modu.ChRate, 388, 2, Word), PF(Modu.ChDelay, 390, 1, Byte),
        PF(Modu.ChFBack, 391, 1, Byte), PF(Modu.ChLFO, 392, 1, Byte), PF(Modu.ChMode, 393, 1, Byte),
        PF(Modu.ChSync, 394, 1, Byte), PF(Modu.ChHP, 395, 1, Byte), PF(Modu.ChDry, 396, 1, Byte),
        PF(Modu.ChWet, 397, 1, Byte), PF(Modu.TrOnOff, 398, 1, Byte), PF(Modu.TrMode, 399, 1, Byte),
        PF(Modu.TrLFO, 400, 1, Byte), PF(Modu.TrSync, 401, 1, Byte), PF(Modu.TrRate, 402, 2, Word),
        PF(Modu.TrDepth, 404, 1, Byte), PF(Modu.TrDry, 405, 1, Byte), PF(Modu.TrWet, 406, 1, Byte),
        PF(Modu.pad, 407, 41, Bytes),
        // Delay
        PF(Delay.Index, 448, 1, Byte), PF(Delay.Bypass, 449, 1, Byte), PF(Delay.Mode, 450, 1, Byte),
        PF(Delay.Tails, 451, 1, Byte), PF(Delay.SyncR, 452, 1, Byte), PF(Delay.SyncL, 453, 1, Byte),
        PF(Delay.Sync3, 454, 1, Byte), PF(Delay.Sync4, 455, 1, Byte), PF(Delay.DelayL, 456, 2, Word),
        PF(Delay.DelayR, 458, 2, Word), PF(Delay.Delay3, 460, 2, Word), PF(Delay.Delay4, 462, 2, Word),
        PF(Delay.Ratio, 464, 1, Byte), PF(Delay.LFO, 465, 1, Byte), PF(Delay.Rate, 466, 1, Byte),
        PF(Delay.Depth, 467, 1, Byte), PF(Delay.Ducking, 468, 1, Byte), PF(Delay.Attack, 469, 1, Byte),
        PF(Delay.SwTime, 470, 1, Byte), PF(Delay.Release, 471, 1, Byte), PF(Delay.Level, 472, 4, Bytes),
        PF(Delay.Pan, 476, 4, Bytes), PF(Delay.FBack, 480, 1, Byte), PF(Delay.LP, 481, 1, Byte),
        PF(Delay.HP, 482, 1, Byte), PF(Delay.Dry, 483, 1, Byte), PF(Delay.Wet, 484, 1, Byte),
        PF(Delay.DuckAtt, 485, 1, Byte), PF(Delay.pad, 486, 26, Bytes),
        // Reverb
        PF(Reverb.Index, 512, 1, Byte), PF(Reverb.Bypass, 513, 1, Byte), PF(Reverb.Mode, 514, 1, Byte),
        PF(Reverb.Tails, 515, 1, Byte), PF(Reverb.Dry, 516, 1, Byte), PF(Reverb.Wet, 517, 1, Byte),
        PF(Reverb.Reverb, 518, 1, Byte), PF(Reverb.Param, 519, 7, Bytes), PF(Reverb.pad, 526, 50, Bytes),
    };
    return fields;
}

TEST(PresetImage, EveryFieldSitsAtItsOffsetWithItsSize)
{
    expectFieldsInPlace(presetFields());
}

TEST(PresetImage, WordsAreLittleEndian)
{
    for (const auto& f : presetFields()) {
        // The cast below is valid just for Le16 members, so a row marked Word must name one.
        if (f.enc != Enc::Word)
            continue;
        SCOPED_TRACE(f.name);
        TPresetConfig p{};
        *static_cast<Le16*>(f.at(p)) = 0x1234;
        // The low byte of 0x1234 comes first, so 0x34 is at the member's offset and 0x12 right
        // after it.
        EXPECT_EQ(p.bytes()[static_cast<std::size_t>(f.offset)], 0x34);
        EXPECT_EQ(p.bytes()[static_cast<std::size_t>(f.offset + 1)], 0x12);
    }
    TPresetConfig p{};
    p.General.BPM = 120;
    EXPECT_EQ(p.bytes()[6], 120);
    EXPECT_EQ(p.bytes()[7], 0);
    // The reverse direction: bytes E7 03 written into the raw view must read back as 0x03E7, which
    // is 999. This also shows that bytes() gives access to the record itself and not to a copy.
    p.bytes()[6] = 0xE7;
    p.bytes()[7] = 0x03;
    EXPECT_EQ(p.General.BPM, 999);
}

TEST(PresetImage, DelayDeclaresRightSyncBeforeLeft)
{
    TPresetConfig p{};
    // Two different values are needed, since equal ones would hide a swap of the two members.
    p.Delay.SyncR = 7;
    p.Delay.SyncL = 9;
    // Index 4 in the block is record offset 452, because the Delay block starts at 448.
    EXPECT_EQ(p.block(blkDelay)[4], 7);
    EXPECT_EQ(p.block(blkDelay)[5], 9);
}

TEST(PresetImage, BlocksAreNumberedBySixtyFourByteOffsets)
{
    TPresetConfig p{};
    const std::pair<int, void*> blocks[] = {{blkGeneral, &p.General}, {blkName, &p.Name}, {blkGate, &p.Gate},
                                            {blkIR, &p.IR},           {blkEQ, &p.EQ},     {blkDyn, &p.Dyn},
                                            {blkModu, &p.Modu},       {blkDelay, &p.Delay}, {blkReverb, &p.Reverb}};
    // Each block number must lead to the named member by address, and must equal that member's
    // offset divided by the block size. Delay at 448 gives 448 / 64 = 7.
    for (const auto& [n, at] : blocks) {
        EXPECT_EQ(static_cast<void*>(p.block(n).data()), at) << n;
        EXPECT_EQ(offsetIn(p, at) / kBlockSize, n);
    }
    // Block 15 has no member of its own in the list, but it must end exactly where the record
    // ends, which fixes the total at sixteen blocks.
    EXPECT_EQ(p.block(15).data() + kBlockSize, p.bytes().data() + kPresetSize);
}

TEST(PresetImage, NameKeepsSixtyTwoBytesAndZeroFills)
{
    TPresetConfig p{};
    // Filling the array with a nonzero character first proves that the zeros checked below are
    // written by setNameText() and were not there already.
    std::memset(p.Name, 'x', sizeof p.Name);
    // Of 70 characters 62 are kept, and the last two bytes of the 64 must be zero.
    p.setNameText(std::string(70, 'A'));
    EXPECT_EQ(p.nameText(), std::string(62, 'A'));
    EXPECT_EQ(p.Name[62], 0);
    EXPECT_EQ(p.Name[63], 0);
    // A shorter name over a longer one: byte 5 held an 'A' from the previous name, and would show
    // up as trailing text if the rest were not cleared.
    p.setNameText("Clean");
    EXPECT_EQ(p.nameText(), "Clean");
    EXPECT_EQ(p.Name[5], 0);
}

// The counterpart of PF for the settings record; the lambda's parameter type is what ties a row to
// its record.
#define GF(expr, off, sz, enc) \
    Field<TGlobalConfig> { #expr, off, sz, Enc::enc, [](TGlobalConfig& s) -> void* { return &(s.expr); } }

TEST(SettingsImage, EveryFieldSitsAtItsOffsetWithItsSize)
{
    const std::vector<Field<TGlobalConfig>> fields{
        GF(BPM, 0, 2, Word),           GF(StartFrom, 2, 1, Byte),   GF(BTPassAct, 3, 1, Byte),
        GF(BTPass, 4, 4, DWord),       GF(FSW1, 8, 4, Bytes),       GF(FSW2, 12, 4, Bytes),
        GF(FSW3, 16, 4, Bytes),        GF(MIDISkipClock, 20, 1, Byte), GF(MIDIChannel, 21, 1, Byte),
        GF(MIDISkipPC, 22, 1, Byte),   GF(MIDISkipCC, 23, 1, Byte), GF(MIDIRemapArray, 24, 128, Bytes),
    };
    expectFieldsInPlace(fields);
    TGlobalConfig s{};
    // Distinct byte values make any swap visible. BPM must appear as 02 01 and BTPass as EF CD AB
    // 89, while bytes 2 and 3, the two members between them, stay zero.
    s.BPM = 0x0102;
    s.BTPass = static_cast<std::int32_t>(0x89ABCDEFu);
    const std::vector<Byte> head(s.bytes().begin(), s.bytes().begin() + 8);
    EXPECT_EQ(head, (std::vector<Byte>{0x02, 0x01, 0, 0, 0xEF, 0xCD, 0xAB, 0x89}));
    // 24 is also the offset of MIDIRemapArray, so a frame of this length ends just before that
    // array.
    EXPECT_EQ(kSettingsFrameBytes, 24);
}

// Masking is an exclusive or on the low half, so applying it twice restores the number. For
// 0x10000 the low half is zero and turns into the mask itself, while the upper half stays 1.
TEST(SettingsImage, PasswordIsMaskedInTheLowSixteenBitsOnly)
{
    // Typed numbers, the edges of the field and values with upper bits set.
    const std::int32_t typed[] = {0, 1, 9999, 0x5A3C, 0xFFFF, 0x10000, -1, 0x7FFFFFFF, INT32_MIN, 0x12345678};
    for (std::int32_t t : typed) {
        SCOPED_TRACE(t);
        TGlobalConfig s{};
        s.BTPass = maskBTPass(t);
        EXPECT_EQ(unmaskBTPass(s.BTPass), t);
        // The casts to unsigned keep the shift free of sign extension, so -1 and INT32_MIN are
        // compared as plain bit patterns.
        EXPECT_EQ(static_cast<std::uint32_t>(s.BTPass) >> 16, static_cast<std::uint32_t>(t) >> 16);
        EXPECT_EQ(static_cast<std::uint32_t>(s.BTPass) & 0xFFFF,
                  (static_cast<std::uint32_t>(t) & 0xFFFF) ^ static_cast<std::uint32_t>(kBTPassMask));
    }
    // A mask with a bit above the low sixteen would alter the upper half that the loop expects
    // unchanged.
    EXPECT_EQ(kBTPassMask & ~0xFFFF, 0);
}

TEST(LinkImagesTest, IRNamesAreTwoHundredSlotsOfSixtyTwoBytes)
{
    LinkImages images;
    EXPECT_EQ(images.IRNames.size(), 200u);
    EXPECT_EQ(images.IRNames[0].size(), 62u);
    // The nine bytes are "Last", a zero and "junk". The text must end at the first zero, whatever
    // follows it in the slot.
    std::memcpy(images.IRNames[199].data(), "Last\0junk", 9);
    EXPECT_EQ(images.irNameText(199), "Last");
    // An unused slot and an index on either side of 0 to 199 all give an empty string, so a caller
    // cannot tell them apart by the result.
    EXPECT_EQ(images.irNameText(0), "");
    EXPECT_EQ(images.irNameText(200), "");
    EXPECT_EQ(images.irNameText(-1), "");
}

TEST(LinkImagesTest, TakingAPresetOutsideTheBankStaysInside)
{
    LinkImages images;
    // The marker goes in the last slot, so reading 77 back shows that 300 was limited to 127 and
    // that this slot's contents were taken.
    images.PresetBank[127].General.BPM = 77;
    images.takePreset(300);
    EXPECT_EQ(images.CurPresetNo, 127);
    EXPECT_EQ(images.Preset.General.BPM, 77);
    // Taking a preset must leave the working copy and PresetSent equal, so no difference between
    // them remains right after the call.
    EXPECT_EQ(images.Preset, images.PresetSent);
}

TEST(CommandQueue, RefusedWithoutALink)
{
    LinkState state;
    // A refused command must leave no trace, which is why the queue is still idle afterwards.
    EXPECT_FALSE(state.queue(pcSavePreset));
    EXPECT_TRUE(state.commandsIdle());
    state.setConnState(connUsb);
    EXPECT_TRUE(state.queue(pcSavePreset));
    // pcNone is refused even with a link. It is the number beginPass() reports when nothing waits,
    // so the count stays at 1.
    EXPECT_FALSE(state.queue(pcNone));
    EXPECT_EQ(state.pendingCount(), 1u);
}

TEST(CommandQueue, ServesInOrderWithEachCommandsOwnArguments)
{
    LinkState state;
    state.setConnState(connUsb);
    // No pass starts until PoolReady is set, and connecting does not set it, so the test does so
    // by hand.
    state.PoolReady = true;
    ASSERT_TRUE(state.queue(pcSelectPreset, 5, 1));
    ASSERT_TRUE(state.queue(pcDeleteIR, 17));
    ASSERT_TRUE(state.queue(pcExportPreset, 0, 0, "/tmp/a.bkp"));
    const std::pair<std::uint32_t, Byte> expected[] = {{pcSelectPreset, 5}, {pcDeleteIR, 17}, {pcExportPreset, 0}};
    for (const auto& [number, arg1] : expected) {
        // beginPass() takes the oldest command and clears PoolReady. endPass() has to follow each
        // successful pass, or the next beginPass() would return nothing.
        auto cmd = state.beginPass();
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->number, number);
        EXPECT_EQ(cmd->CmdArg1(), arg1);
        EXPECT_FALSE(state.PoolReady);
        // A running command counts as work. On the third round the queue is already empty, yet
        // commandsIdle() must stay false until endPass().
        EXPECT_FALSE(state.commandsIdle());
        state.endPass();
    }
    EXPECT_TRUE(state.commandsIdle());
    // With an empty queue a pass still begins and carries pcNone, so a caller must look at the
    // number and not just at whether a pass was returned.
    auto idle = state.beginPass();
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->number, pcNone);
    state.endPass();
}

TEST(CommandQueue, NoPassWhilePoolReadyIsClear)
{
    LinkState state;
    state.setConnState(connUsb);
    state.queue(pcSavePreset);
    // A pass that cannot start must not consume the command, so one is still pending.
    EXPECT_FALSE(state.beginPass());
    EXPECT_EQ(state.pendingCount(), 1u);
}

// Joining the thread before endPass() fixes the order: the second command arrives while the first
// is running. Ending the pass may finish just the running command; if it emptied the queue,
// pcSavePreset would vanish.
TEST(CommandQueue, ACommandQueuedDuringAPassIsNotLost)
{
    LinkState state;
    state.setConnState(connUsb);
    state.PoolReady = true;
    state.queue(pcExportIR, 3, 0, "ir.wav");
    auto running = state.beginPass();
    ASSERT_TRUE(running);
    // Queued from the main thread while the job runs.
    std::thread([&] { EXPECT_TRUE(state.queue(pcSavePreset)); }).join();
    state.endPass();
    EXPECT_FALSE(state.commandsIdle());
    auto next = state.beginPass();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->number, pcSavePreset);
    state.endPass();
}

TEST(CommandQueue, GoodbyeDoesNotReplaceAWaitingCommand)
{
    LinkState state;
    state.setConnState(connUsb);
    state.PoolReady = true;
    state.queue(pcSavePreset);
    // Goodbye joins the end of the queue like any other command, so the save queued before it is
    // served first.
    state.queue(pcGoodbye);
    auto first = state.beginPass();
    EXPECT_EQ(first->number, pcSavePreset);
    state.endPass();
    auto second = state.beginPass();
    EXPECT_EQ(second->number, pcGoodbye);
    state.endPass();
}

TEST(CommandQueue, EndingTheLinkClearsTheQueueAndFreesThePool)
{
    LinkState state;
    state.setConnState(connBle);
    state.queue(pcSavePreset);
    state.queue(pcResetSettings);
    // A Bluetooth read-out clears PoolReady; the link drops before it ends.
    state.PoolReady = false;
    // Dropping the link must discard both waiting commands and set PoolReady again. Otherwise the
    // flag cleared above would stay clear with no read-out left to set it, and passes would be
    // blocked.
    state.setConnState(connNone);
    EXPECT_EQ(state.pendingCount(), 0u);
    EXPECT_TRUE(state.commandsIdle());
    EXPECT_TRUE(state.PoolReady);
    EXPECT_FALSE(state.queue(pcSavePreset));
}

TEST(LinkStateTest, OnlyOneLinkCanBeClaimed)
{
    LinkState state;
    EXPECT_TRUE(state.claimLink(connBle));
    // The first claim wins. A refused claim must also leave the state alone, so it still reads
    // connBle and not connUsb.
    EXPECT_FALSE(state.claimLink(connUsb));
    EXPECT_EQ(state.connState(), connBle);
}

TEST(LinkStateTest, PauseWakesOnStop)
{
    LinkState state;
    // The stop comes from a second thread because pause() blocks this one.
    std::thread stopper([&] {
        std::this_thread::sleep_for(Millis{20});
        state.requestStop();
    });
    const auto t0 = std::chrono::steady_clock::now();
    state.pause(Millis{10000});
    // The limit lies far from both outcomes: a woken pause takes about 20 ms and a missed stop the
    // full 10 s, so a slow machine does not blur the result. EXPECT rather than ASSERT lets the
    // test reach join(), without which destroying the running thread object would terminate the
    // program.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    stopper.join();
}

}  // namespace
}  // namespace irr::link
