// Firmware update: the size rules and frames alone, then the job end to end
// through the USB task against a simulated unit in recovery mode. A refused
// image sends nothing; a fault mid-way ends within its time-out, sends no
// finish frame and tells the player.
#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "link/usb/UsbLinkTask.h"
#include "support/PatternBytes.h"
#include "support/TempDir.h"
#include "support/UsbTaskRig.h"

#include <gtest/gtest.h>

#include <atomic>

#include <filesystem>
#include <numeric>
#include <thread>

namespace irr::link {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sim::Report;
using sim::ReplyFault;
using sim::SimulatedUnit;
using sim::UiCall;
using Bytes = std::vector<Byte>;

// Tests the updater at two levels: direct calls to the firmware functions with fixed numbers, then
// whole jobs served by a USB task on a simulated unit. In the job tests start() has to run first,
// because it builds the runner chain and brings up the task. run() then serves one firmware
// command and returns how long it took. The outcome is read from three records: the reports the
// unit received, its firmware log and the UI events. Tests that run several updates clear the
// reports and events in between, so that each run is judged alone.
constexpr const char* kRecoveryProduct = "BLUMO:IR II Recovery";

// The update's own waits, short too; a whole update still takes seconds.
Timing fastTiming()
{
    // Starts from the shared USB test timing and replaces three waits. The bound in the chunk
    // fault test follows from replyFwChunk: ten times 150 ms is 1500 ms.
    Timing t = sim::fastUsbTiming();
    t.replyFwErase = Millis{300};
    t.replyFwChunk = Millis{150};
    t.fwRebootWait = Millis{5};
    return t;
}

// An upper bound for a served command, not an expected duration. The largest image sent here has
// 393232 bytes, which makes 12289 chunks and 12292 reports.
constexpr std::chrono::milliseconds kUpdateWait = 20s;

Bytes patternImage(std::size_t size, std::uint32_t seed)
{
    return sim::patternBytes(size, seed);
}

// What the unit holds after the chunks: the image, its last chunk padded to 32 bytes.
Bytes padded(Bytes image)
{
    // Rounds up to whole chunks: 393232 bytes become 12289 * 32 = 393248, so 16 zeros are
    // appended. A multiple of 32 stays as it is.
    image.resize((image.size() + 31) / 32 * 32, 0);
    return image;
}

TEST(FirmwareSizes, EraseCountChunksAndProgressFollowTheImageSize)
{
    struct Case {
        std::uint64_t size;
        int erase;
        std::size_t chunks;
        // This is size / 32 + 4 without rounding, so half a chunk shows: 239600 / 32 + 4 = 7491.5,
        // while the chunk count rounds up to 7488.
        double maximum;
    };
    // The erase counts agree with size / 131072 + 0.5 rounded to the nearest whole number, ties
    // going to the even one: 239600 gives 2.33 and so 2, 262144 gives 2.5 and so 2, 393216 gives
    // 3.5 and so 4.
    const Case cases[] = {
        {16, 1, 1, 4.5},
        {131056, 1, 4096, 4099.5},
        {131072, 2, 4096, 4100},   // one whole unit: odd, so the even neighbour above
        {131088, 2, 4097, 4100.5},
        {239600, 2, 7488, 7491.5},  // the size of the unit's own image
        {262144, 2, 8192, 8196},   // two whole units: even, stays
        {393216, 4, 12288, 12292},
        {2097152, 16, 65536, 65540},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firmware::eraseCount(c.size), c.erase) << c.size;
        EXPECT_EQ(firmware::chunkCount(c.size), c.chunks) << c.size;
        EXPECT_DOUBLE_EQ(firmware::progressMaximum(c.size), c.maximum) << c.size;
        EXPECT_TRUE(firmware::sizeIsValid(c.size)) << c.size;
    }
    // 8, 17 and 239601 are not multiples of 16. 2097168 is one, so only the upper limit can refuse
    // it, and the last value needs more than 32 bits.
    for (std::uint64_t bad : {0ull, 8ull, 17ull, 239601ull, 2097168ull, 1ull << 40})
        EXPECT_FALSE(firmware::sizeIsValid(bad)) << bad;

    // The picker passes an empty file (the job refuses it) but not a huge one.
    EXPECT_EQ(firmware::pickerLabel("/x/a.frm", 0), "/x/a.frm");
    EXPECT_EQ(firmware::pickerLabel("/x/a.frm", 239600), "/x/a.frm");
    // One byte more than the valid 239600 breaks the multiple of 16, and the warning then takes
    // the place of the path.
    EXPECT_EQ(firmware::pickerLabel("/x/a.frm", 239601), "WRONG FIRMWARE!");
    EXPECT_EQ(firmware::pickerLabel("/x/a.frm", 2097168), "WRONG FIRMWARE!");
}

TEST(FirmwareFrames, ChunksCarryTheirIndexHighByteFirstAndAShortTailPadded)
{
    // The image is long enough for the index to pass 255: chunk 256 is the first whose high byte
    // is not zero, and chunk 257 is the last.
    const Bytes image = patternImage(48 + 256 * 32, 3);  // 258 chunks, the last one half full
    const auto first = firmware::chunk(image, 0);
    ASSERT_TRUE(first);
    // Byte 1 holds the frame code, bytes 2 and 3 the chunk index, and the 32 image bytes follow
    // from byte 4.
    EXPECT_EQ(first->report[1], 0xEA);
    EXPECT_EQ(first->report[2], 0x00);
    EXPECT_EQ(first->report[3], 0x00);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 32, first->report.begin() + 4));

    const auto at256 = firmware::chunk(image, 256);
    ASSERT_TRUE(at256);
    EXPECT_EQ(at256->report[2], 0x01);
    EXPECT_EQ(at256->report[3], 0x00);

    const auto last = firmware::chunk(image, 257);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->report[3], 0x01);
    EXPECT_TRUE(std::equal(image.end() - 16, image.end(), last->report.begin() + 4));
    // The 16 bytes left over fill report bytes 4 to 19. From byte 20 on, zeros cover both the rest
    // of the chunk and the unused end of the report.
    EXPECT_TRUE(std::all_of(last->report.begin() + 20, last->report.end(), [](Byte b) { return b == 0; }));
    // One past the last index yields no frame at all, rather than a chunk of zeros.
    EXPECT_FALSE(firmware::chunk(image, 258));

    EXPECT_EQ(sim::frameHead(Report{firmware::erase(2).report}, 3), (Bytes{0xEE, 0x02, 0x00}));
    for (const auto& [frame, code] : {std::pair{firmware::start(), 0xB8}, std::pair{firmware::finish(), 0xE2}}) {
        EXPECT_EQ(frame.report[1], code);
        EXPECT_TRUE(std::all_of(frame.report.begin() + 2, frame.report.end(), [](Byte b) { return b == 0; }));
    }
}

TEST(FirmwareFile, LoadsAValidFileWholeAndRefusesEveryOtherWithTheirText)
{
    sim::TempDir dir{"fwtest"};
    const Bytes image = patternImage(131088, 9);
    const auto loaded = firmware::loadFile(dir.write("ok.frm", image).string());
    ASSERT_TRUE(std::holds_alternative<Bytes>(loaded));
    // 131088 bytes are 4096.5 chunks, so this also shows that loading does not pad; chunk() does
    // that when it builds the last frame.
    EXPECT_EQ(std::get<Bytes>(loaded), image);

    // Two texts are told apart: a path that gives no readable file, and a file whose size breaks
    // the rules. 33 bytes fail as no multiple of 16, the last file as too large.
    const std::pair<std::string, std::string> refused[] = {
        {(dir.path() / "missing.frm").string(), "Select correct firmware file!"},
        {dir.path().string(), "Select correct firmware file!"},  // a folder
        {dir.write("empty.frm", {}).string(), "Firmware file is wrong!"},
        {dir.write("odd.frm", Bytes(33, 1)).string(), "Firmware file is wrong!"},
        {dir.write("huge.frm", Bytes(firmware::kMaxImageBytes + 16, 1)).string(), "Firmware file is wrong!"},
    };
    for (const auto& [path, text] : refused) {
        const auto result = firmware::loadFile(path);
        // Has to hold before std::get below, which throws if the variant holds the image instead.
        ASSERT_TRUE(std::holds_alternative<firmware::LoadError>(result)) << path;
        EXPECT_EQ(std::get<firmware::LoadError>(result).text, text) << path;
    }
}

// The USB task with the production chain of job runners, a unit in recovery mode.
class FirmwareJobTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    // The task is not started here, so a test can still change a wait before it calls start().
    void SetUp() override { timing = fastTiming(); }
    void start(Bytes builtin = {})
    {
        // The chain is built from its end, since each runner takes a pointer to the next: the IR
        // runner is given the firmware runner, which is given the backup runner.
        firmwareJobs = std::make_unique<FirmwareJobs>(std::move(builtin), &backupJobs);
        irJobs = std::make_unique<IrLibraryJobs>(noise, firmwareJobs.get());
        // Has to be set before the unit is plugged in, as the start below waits for the recovery
        // page.
        unit.setProductString(kRecoveryProduct);
        ASSERT_TRUE(plugInAndStart(*irJobs, UiCall::RecoveryPage));
    }
    // The task uses the runners, which are members of this fixture, so it has to end before they
    // are destroyed.
    void TearDown() override { stop(); }

    // An empty path asks for the built-in image; any other path names the file to send.
    std::chrono::milliseconds run(const std::string& path) { return runCommand(pcFirmware, 0, path, kUpdateWait); }
    std::vector<int> progress() const { return valuesOf(UiCall::FirmwareProgress); }

    // Checks the whole exchange: start, erase, every chunk in order, finish.
    void expectUpdateOf(const Bytes& image, int erase)
    {
        const std::vector<Report> sent = unit.reports();
        const std::size_t chunks = (image.size() + 31) / 32;
        // The three extra reports are start, erase and finish. A wrong count ends the check here,
        // because the loop below indexes into the list.
        ASSERT_EQ(sent.size(), chunks + 3);
        // Whole reports are compared, so a stray byte behind the code fails too.
        EXPECT_EQ(sent[0], Report{[] { Report r{}; r[1] = 0xB8; return r; }()});
        EXPECT_EQ(sent[1], Report{[&] { Report r{}; r[1] = 0xEE; r[2] = static_cast<Byte>(erase); return r; }()});
        for (std::size_t i = 0; i < chunks; ++i) {
            Report expected{};
            expected[1] = 0xEA;
            // High byte first: chunk 300 is sent as 0x01, 0x2C.
            expected[2] = static_cast<Byte>(i >> 8);
            expected[3] = static_cast<Byte>(i);
            // Only the last chunk can be shorter: for 393232 bytes chunk 12288 has 16 bytes left,
            // and the rest of the expected report stays zero.
            const std::size_t n = std::min<std::size_t>(32, image.size() - 32 * i);
            std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(32 * i), n, expected.begin() + 4);
            // Stops at the first wrong chunk; otherwise one shift in the data would report
            // thousands of failures.
            ASSERT_EQ(sent[2 + i], expected) << "chunk " << i;
        }
        EXPECT_EQ(sent.back(), Report{[] { Report r{}; r[1] = 0xE2; return r; }()});

        const sim::FirmwareLog log = unit.firmware();
        EXPECT_EQ(log.eraseUnits, erase);
        EXPECT_EQ(log.finishes, 1);
        EXPECT_EQ(log.image, padded(image));

        // One step after the erase and one per chunk; the bar stops short of its maximum.
        std::vector<int> steps(chunks + 1);
        // For 239600 bytes the steps run from 1 to 7489, against a maximum of 7491.5.
        std::iota(steps.begin(), steps.end(), 1);
        EXPECT_EQ(progress(), steps);
        for (const auto& e : ui.events()) {
            if (e.call == UiCall::FirmwareProgress) {
                ASSERT_DOUBLE_EQ(e.maximum, static_cast<double>(image.size()) / 32 + 4);
            }
        }
        EXPECT_EQ(ui.count(UiCall::FirmwareFailed), 0);
        EXPECT_EQ(ui.count(UiCall::FirmwareFileProblem), 0);
    }

    // No IR job runs in these tests, so silence is enough to construct the IR runner.
    std::vector<double> noise = std::vector<double>(48000, 0.0);
    // The order of these three matters: members are destroyed in reverse, so each runner goes
    // before the one it holds a pointer to.
    PresetBackupJobs backupJobs;
    std::unique_ptr<FirmwareJobs> firmwareJobs;
    std::unique_ptr<IrLibraryJobs> irJobs;
    sim::TempDir dir{"fwtest"};
};

TEST_F(FirmwareJobTest, BuiltInImageGoesOverInOrderThenTheUnitRebootsIntoAnEditableUnit)
{
    const Bytes builtin = patternImage(239600, 1);
    start(builtin);
    run("");
    expectUpdateOf(builtin, 2);
    ASSERT_TRUE(ui.waitFor(UiCall::Splash));
    // Splash has to be the last call, so no progress or failure may follow it.
    EXPECT_EQ(ui.calls().back(), UiCall::Splash);

    // The rebooted unit is found again and read out as usual.
    unit.plugIn();
    EXPECT_TRUE(ui.waitFor(UiCall::Connected, 1, 20s));
}

TEST_F(FirmwareJobTest, ChosenFileIsSentWithItsOwnEraseCount)
{
    start(patternImage(239600, 1));  // a chosen file wins over the built-in image
    const Bytes image = patternImage(393216 + 16, 2);  // odd multiple of 16: a half last chunk
    run(dir.write("new.frm", image).string());
    // 393232 bytes need an erase count of 4 where the built-in image needs 2, so a count taken
    // from the wrong image would show.
    expectUpdateOf(image, 4);
}

TEST_F(FirmwareJobTest, RefusedImagesSendNothingAndSayWhyInTheFileLabel)
{
    start();  // no built-in image in this build
    const std::pair<std::string, std::string> cases[] = {
        {"", "Select correct firmware file!"},
        {(dir.path() / "gone.frm").string(), "Select correct firmware file!"},
        {dir.write("empty.frm", {}).string(), "Firmware file is wrong!"},
        {dir.write("short.frm", Bytes(1000, 7)).string(), "Firmware file is wrong!"},
        {dir.write("huge.frm", Bytes(firmware::kMaxImageBytes + 16, 7)).string(), "Firmware file is wrong!"},
    };
    std::vector<std::string> expected;
    for (const auto& [path, text] : cases) {
        run(path);
        expected.push_back(text);
    }
    // The whole list is compared, so each refusal has to give exactly one message, in the order of
    // the runs.
    EXPECT_EQ(ui.texts(UiCall::FirmwareFileProblem), expected);
    EXPECT_EQ(unit.reportCount(), 0u);
    EXPECT_EQ(unit.firmware().starts, 0);
    EXPECT_EQ(ui.count(UiCall::FirmwareProgress), 0);
    EXPECT_EQ(ui.count(UiCall::Splash), 0);
}

// A fault at chunk 5 of a small image: the job stops there, within the chunk's
// time-out, and sends no finish frame.
TEST_F(FirmwareJobTest, FaultAtAChunkEndsTheUpdateThereWithoutTheFinishFrame)
{
    struct Case {
        const char* name;
        std::function<void(SimulatedUnit&)> inject;
        std::string message;  // empty: the unit went away
    };
    // Declared ahead of the table because the injecting lambdas refer to it by reference.
    const auto chunk5 = [](const Report& r) { return r[1] == 0xEA && r[2] == 0 && r[3] == 5; };
    // The unplug case counts 2 + 6 reports, which are start, erase and chunks 0 to 5, so its last
    // frame is chunk 5 as in the other cases. It has to stay last, since it leaves no unit for a
    // further case.
    const Case cases[] = {
        {"nak",
         [&](SimulatedUnit& u) {
             u.setReplyEditor([&](const Report& r, sim::ReplyBytes& reply) {
                 // A status other than zero in reply[2] is a refusal. The message gives the
                 // reply's length and this byte, hence "res=64 data= 1" here and "res=10 data= 0"
                 // for the short reply.
                 if (chunk5(r))
                     reply[2] = 1;
             });
         },
         "Error writing! res=64 data= 1"},
        {"silence",
         [&](SimulatedUnit& u) {
             u.setFaultFilter(chunk5);
             u.setReplyFault(ReplyFault::Silent);
         },
         "Error writing! res=0 data= 0"},
        {"short",
         [&](SimulatedUnit& u) {
             u.setFaultFilter(chunk5);
             u.setReplyFault(ReplyFault::Short, 10);
         },
         "Error writing! res=10 data= 0"},
        {"unplug", [](SimulatedUnit& u) { u.unplugAfterReports(2 + 6); }, ""},
    };
    start();
    // Twenty chunks leave 14 unsent after the fault, so a job that carried on would be noticed.
    const Bytes image = patternImage(32 * 20, 4);
    const fs::path file = dir.write("fw.frm", image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        unit.clearReports();
        c.inject(unit);
        const auto took = run(file.string());
        // A job that waited out chunks 5 to 19 at 150 ms each would need 2250 ms, which is over
        // this bound of 1500 ms.
        EXPECT_LT(took, timing.replyFwChunk * 10);

        ASSERT_TRUE(ui.waitFor(UiCall::FirmwareFailed));
        const std::string text = ui.texts(UiCall::FirmwareFailed).front();
        if (c.message.empty())
            EXPECT_NE(text.find("unplugged"), std::string::npos) << text;
        else
            EXPECT_EQ(text, c.message);
        const auto sent = unit.reports();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back()[1], 0xEA);
        EXPECT_EQ(sent.back()[3], 5);
        EXPECT_EQ(unit.firmware().finishes, 0);
        if (!c.message.empty()) {
            // The reply is counted before it is looked at: the erase step, chunks 0..5.
            EXPECT_EQ(progress(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
            EXPECT_EQ(ui.count(UiCall::Splash), 0);  // the recovery page stays for another try
        }
        // The hooks stay set until replaced, so each case removes its own before the next one
        // starts.
        unit.setReplyEditor(nullptr);
        unit.setFaultFilter(nullptr);
        unit.setReplyFault(ReplyFault::None);
    }
    // The unplugged unit's link ended: the waiting screen, the device closed.
    EXPECT_TRUE(ui.waitFor(UiCall::Splash));
}

// The replies carry no chunk index: a second reply to chunk 5 must not pass
// for the answer to chunk 6, which the unit refused.
TEST_F(FirmwareJobTest, AReplyThatCameTwiceIsNotTakenForTheNextChunksAnswer)
{
    start();
    const Bytes image = patternImage(32 * 10, 6);
    const fs::path file = dir.write("fw.frm", image);
    // Two faults work together: the reply to chunk 5 comes twice, and the editor below turns the
    // reply to chunk 6 into a refusal.
    unit.setFaultFilter([](const Report& r) { return r[1] == 0xEA && r[3] == 5; });
    unit.setReplyFault(ReplyFault::Duplicate);
    unit.setReplyEditor([](const Report& r, sim::ReplyBytes& reply) {
        if (r[1] == 0xEA && r[3] == 6)
            reply[2] = 1;
    });
    run(file.string());
    EXPECT_EQ(ui.texts(UiCall::FirmwareFailed), std::vector<std::string>{"Error writing! res=64 data= 1"});
    // A job that took the second reply to chunk 5 for the answer to chunk 6 would have gone on to
    // chunk 7.
    EXPECT_EQ(unit.reports().back()[3], 6);
    EXPECT_EQ(unit.firmware().finishes, 0);

    // Doubled replies alone do not stop a good update.
    unit.setReplyEditor(nullptr);
    // Doubles the replies to chunks 0, 3, 6 and 9. Chunk 9 is the last of ten, so a spare reply is
    // also there when the finish frame is due.
    unit.setFaultFilter([](const Report& r) { return r[1] == 0xEA && r[3] % 3 == 0; });
    unit.clearReports();
    ui.clear();
    run(file.string());
    expectUpdateOf(image, 1);
    unit.setFaultFilter(nullptr);
    unit.setReplyFault(ReplyFault::None);
}

TEST_F(FirmwareJobTest, AnUpdateAfterAFailedOneStartsOverFromTheStartFrame)
{
    start();
    const Bytes image = patternImage(32 * 12, 5);
    const fs::path file = dir.write("fw.frm", image);
    unit.setReplyEditor([](const Report& r, sim::ReplyBytes& reply) {
        if (r[1] == 0xEA && r[3] == 7)
            reply[2] = 3;
    });
    run(file.string());
    ASSERT_EQ(ui.texts(UiCall::FirmwareFailed), std::vector<std::string>{"Error writing! res=64 data= 3"});

    unit.setReplyEditor(nullptr);
    unit.clearReports();
    ui.clear();
    run(file.string());
    expectUpdateOf(image, 1);
    // The unit's log counts across both runs and clearReports() does not reset it: two starts, but
    // the single finish that expectUpdateOf() requires.
    EXPECT_EQ(unit.firmware().starts, 2);
}

TEST_F(FirmwareJobTest, AnEraseThatIsNotConfirmedEndsTheUpdateBeforeAnyChunk)
{
    struct Case {
        const char* name;
        std::function<void(SimulatedUnit&)> inject;
        const char* says;
    };
    const auto isErase = [](const Report& r) { return r[1] == 0xEE; };
    // A missing and a cut-off reply both count as not confirmed; only a full reply with a status
    // other than zero counts as a refusal.
    const Case cases[] = {
        {"silent", [&](SimulatedUnit& u) { u.setFaultFilter(isErase); u.setReplyFault(ReplyFault::Silent); },
         "did not confirm the erase"},
        {"short", [&](SimulatedUnit& u) { u.setFaultFilter(isErase); u.setReplyFault(ReplyFault::Short, 10); },
         "did not confirm the erase"},
        {"refused",
         [&](SimulatedUnit& u) {
             u.setReplyEditor([&](const Report& r, sim::ReplyBytes& reply) {
                 if (isErase(r))
                     reply[2] = 2;
             });
         },
         "refused to erase"},
    };
    start();
    const fs::path file = dir.write("fw.frm", patternImage(32 * 3, 6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        unit.clearReports();
        c.inject(unit);
        run(file.string());
        const auto texts = ui.texts(UiCall::FirmwareFailed);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts.front().find(c.says), std::string::npos) << texts.front();
        const auto sent = unit.reports();
        ASSERT_EQ(sent.size(), 2u);  // start and erase, no chunk, no finish
        EXPECT_EQ(sent.back()[1], 0xEE);
        // Unlike a chunk's reply, which is counted before it is looked at, the erase step counts
        // only once the erase is confirmed.
        EXPECT_TRUE(progress().empty());
        EXPECT_EQ(ui.count(UiCall::Splash), 0);
        unit.setReplyEditor(nullptr);
        unit.setFaultFilter(nullptr);
        unit.setReplyFault(ReplyFault::None);
    }
}

TEST_F(FirmwareJobTest, AfterTheUpdateTheDeviceIsClosedBeforeTheLinkIsDown)
{
    start();
    const fs::path file = dir.write("fw.frm", patternImage(32 * 2, 7));
    // Both start at -1, a value that neither check below accepts, so a hook that never ran cannot
    // pass.
    std::atomic<int> openAtSplash{-1};
    std::atomic<int> connAtSplash{-1};
    // The values are taken inside the Splash call itself; read afterwards, they could not show
    // that the device was closed first.
    ui.setHook([&](const sim::UiEvent& e) {
        if (e.call == UiCall::Splash) {
            openAtSplash = unit.devicesOpen();
            connAtSplash = state.connState();
        }
    });
    run(file.string());
    ASSERT_TRUE(ui.waitFor(UiCall::Splash));
    EXPECT_EQ(openAtSplash.load(), 0);
    EXPECT_EQ(connAtSplash.load(), int(connNone));
}

TEST_F(FirmwareJobTest, ClosingDuringTheUpdateEndsItQuietlyWithinASlice)
{
    timing.replyFwChunk = Millis{60000};  // only the stop can end this wait
    start();
    unit.setFaultFilter([](const Report& r) { return r[1] == 0xEA; });
    unit.setReplyFault(ReplyFault::Silent);
    // Queued directly, because run() would wait for the command to be served, and this one has to
    // be stopped while it waits.
    ASSERT_TRUE(state.queue(pcFirmware, 0, 0, dir.write("fw.frm", patternImage(64, 8)).string()));
    // The third report is chunk 0, after start and erase. The pause that follows gives the job
    // time to enter the wait for the reply that never comes.
    ASSERT_TRUE(unit.waitForReports(3));
    std::this_thread::sleep_for(50ms);
    stop();  // checks a prompt end with the unit closed
    EXPECT_EQ(ui.count(UiCall::FirmwareFailed), 0);
    EXPECT_EQ(unit.firmware().finishes, 0);
}

}  // namespace
}  // namespace irr::link
