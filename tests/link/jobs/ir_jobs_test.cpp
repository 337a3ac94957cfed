// The IR library jobs end to end: the USB task serves them with the real job
// runner against the simulated unit, which keeps 200 slot images and two
// preview buffers. Every fault must end within its time-out, leave the name
// table and the disk as they were, and tell the player.
#include "link/core/WireCodes.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/usb/UsbLinkTask.h"
#include "signal/SignalLibrary.h"
#include "signal/dsp/Fft.h"
#include "support/TempDir.h"
#include "support/UsbTaskRig.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace irr::link {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sim::Report;
using sim::ReplyFault;
using sim::SimulatedUnit;
using sim::UiCall;
using Bytes = std::vector<Byte>;

constexpr int kFirstFreeSlot = 2;  // the simulated unit leaves every third slot empty

// The IR transfers' own waits, short too.
Timing fastTiming()
{
    Timing t = sim::fastUsbTiming();
    t.replyIRSave = Millis{150};
    t.replyIRDelete = Millis{150};
    t.replyIRBlock = Millis{150};
    t.replyIRErase = Millis{250};
    return t;
}

std::uint64_t splitmix64(std::uint64_t& s)
{
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Reference noise as the program carries it: 44,100 values, then zeros up to 48,000.
std::vector<double> referenceNoise()
{
    std::vector<double> noise(48000, 0.0);
    std::uint64_t seed = 1;
    for (int i = 0; i < 44100; ++i)
        noise[static_cast<std::size_t>(i)] = static_cast<double>(splitmix64(seed) >> 11) / 4503599627370496.0 - 1.0;
    return noise;
}

// A short decaying noise burst, as a 44.1 kHz file, so the job has to resample it.
void writeIrWave(const fs::path& file, std::uint64_t seed)
{
    std::vector<double> ir(3000);
    for (std::size_t i = 0; i < ir.size(); ++i)
        ir[i] = (static_cast<double>(splitmix64(seed) >> 11) / 4503599627370496.0 - 1.0)
            * std::exp(-static_cast<double>(i) / 400.0);
    ASSERT_TRUE(signal::xSaveWave32bit(file, ir, 44100));
}

// The marker and the name that an upload puts behind the samples.
void expectMarkerAndName(const Bytes& image, const std::string& name)
{
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_EQ(image[64512], 0x22);
    EXPECT_EQ(std::string(image.begin() + 64513, image.begin() + 64513 + static_cast<std::ptrdiff_t>(name.size())), name);
    EXPECT_TRUE(std::all_of(image.begin() + 64513 + static_cast<std::ptrdiff_t>(name.size()), image.end(),
                            [](Byte b) { return b == 0; }));
    // Past the IR's 8,192 samples the slot's audio is silent.
    EXPECT_TRUE(std::all_of(image.begin() + 4 * 8192, image.begin() + 64512, [](Byte b) { return b == 0; }));
}

// Mean power per 1/24-octave band from 20 Hz up to `top`, on bins 0.25 Hz apart
// whatever the rate, so that two rates are compared on the same frequencies.
std::vector<double> bandLevels(const std::vector<double>& samples, double rate, double top)
{
    const auto n = static_cast<std::size_t>(std::lround(4.0 * rate));
    const signal::RealFft& fft = signal::RealFft::ofSize(n);
    signal::RealBuffer time(n);
    std::copy_n(samples.begin(), std::min(samples.size(), n), time.data());
    signal::ComplexBuffer bins(fft.bins());
    fft.forward(time, bins);
    const double step = std::pow(2.0, 1.0 / 24.0);
    std::vector<double> levels;
    for (double low = 20.0; low * step <= top; low *= step) {
        double power = 0.0;
        int count = 0;
        for (auto k = static_cast<std::size_t>(std::ceil(4.0 * low)); k <= static_cast<std::size_t>(4.0 * low * step); ++k) {
            power += std::norm(bins[k]);
            ++count;
        }
        levels.push_back(10.0 * std::log10(power / count));
    }
    return levels;
}

// How far the slot's magnitude response strays from the file's own: over 1/24
// octave from 20 Hz to 20 kHz (or 0.45 of the file's rate), where the file's
// response lies within 40 dB of its peak, once their level offset (the
// normalisation's gain) is taken out. The worst band, in dB.
double worstResponseDifferenceDb(const std::vector<double>& file, double fileRate, const std::vector<double>& slot)
{
    const double top = std::min(20000.0, 0.45 * fileRate);
    const std::vector<double> want = bandLevels(file, fileRate, top);
    const std::vector<double> got = bandLevels(slot, 48000.0, top);
    const double peak = *std::max_element(want.begin(), want.end());
    std::vector<double> differences;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] >= peak - 40.0)
            differences.push_back(got[i] - want[i]);
    }
    double offset = 0.0;
    for (double d : differences)
        offset += d / static_cast<double>(differences.size());
    double worst = 0.0;
    for (double d : differences)
        worst = std::max(worst, std::abs(d - offset));
    return worst;
}

// IR files as a player's folder holds them: trimmed to start at their onset,
// on a strong first sample, then a cabinet's body (filtered noise under a
// decay, a low resonance) at the file's own rate.
struct IrFileClass {
    const char* name;
    int rate;
    double firstSample;
    double decayMs;
    double resonanceHz;  // a damped low resonance of the cabinet
    double lowPassHz;    // the body's noise is darker above this
    double reflectionMs; // an early reflection (open back), 0 for none
};

std::vector<double> cabinetFile(const IrFileClass& c, std::uint64_t seed)
{
    const double rate = c.rate;
    std::vector<double> ir(static_cast<std::size_t>(0.1 * rate));  // 100 ms
    const double pole = std::exp(-2.0 * 3.141592653589793 * c.lowPassHz / rate);
    double dark = 0.0;
    for (std::size_t i = 0; i < ir.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = static_cast<double>(splitmix64(seed) >> 11) / 4503599627370496.0 - 1.0;
        dark = (1.0 - pole) * white + pole * dark;
        ir[i] = 1.2 * dark * std::exp(-t * 1000.0 / c.decayMs)
            + 0.05 * std::exp(-t / 0.02) * std::sin(2.0 * 3.141592653589793 * c.resonanceHz * t);
    }
    ir[0] = c.firstSample;
    if (c.reflectionMs > 0.0)
        ir[static_cast<std::size_t>(c.reflectionMs * rate / 1000.0)] -= 0.45;
    for (double& v : ir)
        v = static_cast<float>(v);  // what a float WAV holds
    return ir;
}

// The samples of an image read as the unit's format says: float32, little-endian.
std::vector<double> samplesOf(const Bytes& image)
{
    std::vector<double> out(8192);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint32_t bits = image[4 * i] | image[4 * i + 1] << 8 | image[4 * i + 2] << 16
            | static_cast<std::uint32_t>(image[4 * i + 3]) << 24;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        out[i] = f;
    }
    return out;
}

Bytes imageOfSamples(const std::vector<float>& samples, const std::string& name)
{
    Bytes image(65536, 0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        std::memcpy(&image[4 * i], &samples[i], 4);
    image[64512] = 0x22;
    std::copy(name.begin(), name.end(), image.begin() + 64513);
    return image;
}

std::vector<double> readWave(const fs::path& file)
{
    std::vector<double> samples(8192, 0.0);
    EXPECT_TRUE(signal::xGetSamplesFromWaveMono(file, samples, 48000)) << file;
    return samples;
}

TEST(IrJobNames, SlotNameIsTheFileNameWithoutFolderAndLastExtensionInLatin1)
{
    const std::pair<const char*, std::string> cases[] = {
        {"/home/p/irs/Cab_4x12.old.wav", "Cab_4x12.old"},
        {"relative/Mesa.WAV", "Mesa"},
        {"/tmp/no_extension", "no_extension"},
        {"/tmp/Z\xC3\xBCrich.wav", "Z\xFC" "rich"},         // UTF-8 in, Latin-1 out
        {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC.wav", "??"},        // outside Latin-1
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(IrLibraryJobs::slotNameOf(path), name) << path;
}

TEST(IrJobNames, ExportSuggestsTheListTextAndAddsWavOnlyWithoutAnExtension)
{
    EXPECT_EQ(IrLibraryJobs::exportFileName("12: CAB1"), "12  CAB1.wav");
    EXPECT_EQ(IrLibraryJobs::exportFileName("3: EMPTY SLOT"), "3  EMPTY SLOT.wav");
    EXPECT_EQ(IrLibraryJobs::exportFileName("a:b:c"), "a b c.wav");
    // A slot name may hold what no file name can: folders, control characters, nothing at all.
    const std::pair<std::string, std::string> names[] = {
        {"7: ../../etc/passwd", "7  .. .. etc passwd.wav"},
        {"8: A\\B\tC\x01", "8  A B C .wav"},
        {"", "IR.wav"},
        {"/:\\", "IR.wav"},
    };
    for (const auto& [given, file] : names)
        EXPECT_EQ(IrLibraryJobs::exportFileName(given), file) << given;

    const std::pair<const char*, const char*> chosen[] = {
        {"/home/p/take1", "/home/p/take1.wav"},
        {"/home/p/take1.aif", "/home/p/take1.aif"},
        {"/home/p/take1.wav", "/home/p/take1.wav"},
        {"/home/p.d/take1", "/home/p.d/take1.wav"},  // a dot in a folder is no extension
    };
    for (const auto& [in, out] : chosen)
        EXPECT_EQ(IrLibraryJobs::withWavExtension(in), out) << in;
}

TEST(IrJobRunner, HandsEveryOtherJobOnAndRunsNothingWithoutAUsbLink)
{
    struct Others : JobRunner {
        std::vector<std::uint32_t> seen;
        void runUsbJob(const Command& cmd, UsbJobContext&) override { seen.push_back(cmd.number); }
    } others;
    const std::vector<double> noise = referenceNoise();
    IrLibraryJobs jobs(noise, &others);
    SimulatedUnit unit;
    auto device = unit.plugInAndOpen();
    ASSERT_TRUE(device);
    LinkState state;
    HidExchange hid(*device, state.StopThreads);
    FrameSender sender(state, device.get());
    sim::RecordingLinkUi ui;
    const Timing timing = fastTiming();
    UsbJobContext context{state, hid, sender, ui, timing};

    for (std::uint32_t n : {pcFirmware, pcExportPreset, pcImportPreset})
        jobs.runUsbJob(Command::make(n), context);
    EXPECT_EQ(others.seen, (std::vector<std::uint32_t>{pcFirmware, pcExportPreset, pcImportPreset}));

    // ConnState is still 0: an IR job sends nothing and says nothing.
    jobs.runUsbJob(Command::make(pcFormatIRFS), context);
    jobs.runUsbJob(Command::make(pcDeleteIR, 3), context);
    EXPECT_EQ(unit.reportCount(), 0u);
    EXPECT_TRUE(ui.events().empty());
    EXPECT_EQ(others.seen.size(), 3u);
}

class IrJobsTest : public ::testing::Test, protected sim::UsbTaskRig {
protected:
    void SetUp() override
    {
        timing = fastTiming();
        ASSERT_TRUE(plugInAndStart(jobs));
    }
    void TearDown() override { stop(); }

    // Queues one command and waits until it has been served; returns how long that took.
    std::chrono::milliseconds run(std::uint32_t number, Byte arg1 = 0, std::string file = {})
    {
        return runCommand(number, arg1, std::move(file));
    }
    std::array<IRName, kIRSlotCount> names() const
    {
        return state.withImages([](const LinkImages& im) { return im.IRNames; });
    }

    std::vector<double> noise = referenceNoise();
    IrLibraryJobs jobs{noise};
    sim::TempDir dir{"irjobs"};
};

TEST_F(IrJobsTest, AddedFileLandsInTheFirstFreeSlotAndExportsBackSampleForSample)
{
    const fs::path file = dir.path() / "Cab_4x12.old.wav";
    writeIrWave(file, 7);
    const std::size_t before = unit.reportCount();

    run(pcAddIR, 0, file.string());

    // 1,058 pieces into buffer 0, back to back, then one store.
    const auto sent = reportsSince(before);
    ASSERT_EQ(sent.size(), 1059u);
    for (int k = 0; k < 1058; ++k) {
        ASSERT_EQ(sent[static_cast<std::size_t>(k)][1], k >> 8) << k;
        ASSERT_EQ(sent[static_cast<std::size_t>(k)][2], k & 0xFF) << k;
    }
    EXPECT_EQ(sim::frameHead(sent.back(), 2), (Bytes{0x0B, 0x00}));

    const Bytes stored = unit.slotImage(kFirstFreeSlot);
    EXPECT_EQ(stored, unit.previewImage(0));
    expectMarkerAndName(stored, "Cab_4x12.old");
    EXPECT_EQ(state.withImages([](const LinkImages& im) { return im.irNameText(kFirstFreeSlot); }), "Cab_4x12.old");
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 2);  // the read-out's and the store's
    EXPECT_EQ(ui.count(UiCall::IRJobFailed), 0);

    ui.setExportChoice((dir.path() / "back").string());
    run(pcExportIR, kFirstFreeSlot, "2: Cab_4x12.old");
    EXPECT_EQ(ui.texts(UiCall::IRExportDialog), std::vector<std::string>{"2  Cab_4x12.old.wav"});
    EXPECT_EQ(readWave(dir.path() / "back.wav"), samplesOf(stored));
    EXPECT_EQ(ui.count(UiCall::IRJobFailed), 0);
}

TEST_F(IrJobsTest, PreviewFillsBufferOneOnlyAndAppendStoresWhatItHolds)
{
    const fs::path file = dir.path() / "preview.wav";
    writeIrWave(file, 11);
    const auto namesBefore = names();
    const std::size_t before = unit.reportCount();

    run(pcLoadIRPreview, 1, file.string());
    const Bytes uploaded = unit.previewImage(1);
    expectMarkerAndName(uploaded, "preview");
    const auto sent = reportsSince(before);
    ASSERT_EQ(sent.size(), 1058u);
    EXPECT_EQ(sim::frameHead(sent[0], 2), (Bytes{0x05, 0x00}));
    EXPECT_EQ(sim::frameHead(sent[255], 2), (Bytes{0x05, 0xFF}));
    EXPECT_EQ(sim::frameHead(sent[256], 2), (Bytes{0x06, 0x00}));
    EXPECT_EQ(Bytes(sent[1057].begin(), sent[1057].end()),
              [&] { Bytes r(65, 0); r[1] = 0x09; r[2] = 0x21; r[3] = uploaded[65534]; r[4] = uploaded[65535]; return r; }());
    EXPECT_EQ(unit.previewImage(0), Bytes(65536, 0));
    EXPECT_TRUE(unit.slotImage(kFirstFreeSlot).empty());
    EXPECT_EQ(names(), namesBefore);
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 1);

    run(pcSaveIR, 1);
    EXPECT_EQ(unit.slotImage(kFirstFreeSlot), uploaded);
    EXPECT_EQ(state.withImages([](const LinkImages& im) { return im.irNameText(kFirstFreeSlot); }), "preview");
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 2);
}

class IrUploadResponseTest : public IrJobsTest, public ::testing::WithParamInterface<IrFileClass> {};

// The slot sounds like its file: each seed's upload holds the file's own
// magnitude response within 0.1 dB over 1/24 octave. Files at other rates than
// the unit's are resampled, and the resampler's ringing before a strong first
// sample belongs to that response.
TEST_P(IrUploadResponseTest, SlotKeepsTheFilesMagnitudeResponse)
{
    const IrFileClass& c = GetParam();
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const std::vector<double> samples = cabinetFile(c, seed);
        const fs::path file = dir.path() / (std::string(c.name) + ".wav");
        ASSERT_TRUE(signal::xSaveWave32bit(file, samples, c.rate));
        run(pcLoadIRPreview, 0, file.string());
        ASSERT_EQ(ui.count(UiCall::IRJobFailed), 0);
        const Bytes image = unit.previewImage(0);
        expectMarkerAndName(image, c.name);
        EXPECT_LT(worstResponseDifferenceDb(samples, c.rate, samplesOf(image)), 0.1) << c.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlayersFiles, IrUploadResponseTest,
    ::testing::Values(IrFileClass{"close_mic_44k1", 44100, 1.0, 2.0, 110.0, 9000.0, 0.0},
                      IrFileClass{"closed_back_44k1", 44100, 0.7, 6.0, 95.0, 4000.0, 0.0},
                      IrFileClass{"open_back_44k1", 44100, 0.9, 10.0, 120.0, 6000.0, 1.3},
                      IrFileClass{"amp_and_cab_96k", 96000, 0.8, 8.0, 100.0, 5000.0, 0.0},
                      IrFileClass{"closed_back_88k2", 88200, 0.7, 6.0, 95.0, 4000.0, 0.0},
                      IrFileClass{"combo_32k", 32000, 0.9, 4.0, 130.0, 7000.0, 0.0},
                      IrFileClass{"closed_back_48k", 48000, 0.7, 6.0, 95.0, 4000.0, 0.0}),
    [](const ::testing::TestParamInfo<IrFileClass>& p) { return std::string(p.param.name); });

TEST_F(IrJobsTest, ExportOfSlot12AsksForItsBlocksAndWritesItsSamples)
{
    std::vector<float> samples(8192);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.7 * std::sin(0.013 * static_cast<double>(i)) * std::exp(-1e-3 * static_cast<double>(i)));
    unit.storeSlotImage(12, imageOfSamples(samples, "CAB1"));
    const std::size_t before = unit.reportCount();

    ui.setExportChoice((dir.path() / "take1").string());
    run(pcExportIR, 12, "12: CAB1");

    const auto sent = reportsSince(before);
    ASSERT_EQ(sent.size(), 1008u);
    for (int block = 0; block < 1008; ++block)
        ASSERT_EQ(sim::frameHead(sent[static_cast<std::size_t>(block)], 4),
                  (Bytes{0x0D, 0x0C, static_cast<Byte>(block >> 8), static_cast<Byte>(block & 0xFF)}))
            << block;
    EXPECT_EQ(ui.texts(UiCall::IRExportDialog), std::vector<std::string>{"12  CAB1.wav"});
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"take1.wav"});
    EXPECT_EQ(readWave(dir.path() / "take1.wav"), std::vector<double>(samples.begin(), samples.end()));

    // A name with its own extension is written as typed; a cancelled dialog writes nothing.
    ui.setExportChoice((dir.path() / "take1.aif").string());
    run(pcExportIR, 12, "12: CAB1");
    ui.setExportChoice(std::nullopt);
    run(pcExportIR, 12, "12: CAB1");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"take1.aif", "take1.wav"}));
    EXPECT_EQ(ui.count(UiCall::IRJobFailed), 0);

    // A file that cannot be written is reported, and leaves nothing behind.
    ui.setExportChoice((dir.path() / "no such folder" / "take2").string());
    run(pcExportIR, 12, "12: CAB1");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"take1.aif", "take1.wav"}));
    ASSERT_EQ(ui.count(UiCall::IRJobFailed), 1);
    EXPECT_NE(ui.texts(UiCall::IRJobFailed)[0].find("take2.wav"), std::string::npos);
}

TEST_F(IrJobsTest, DeleteClearsTheSlotAndOnlyTheFirstByteOfItsName)
{
    unit.storeSlotImage(5, imageOfSamples({0.5f, 0.25f}, "Cab 5"));
    const auto namesBefore = names();
    const std::size_t before = unit.reportCount();
    run(pcDeleteIR, 5);
    ASSERT_EQ(reportsSince(before).size(), 1u);
    EXPECT_EQ(sim::frameHead(reportsSince(before)[0], 2), (Bytes{0x0C, 5}));
    EXPECT_TRUE(unit.slotImage(5).empty());
    EXPECT_EQ(unit.data().irNames[5][0], 0);

    auto expected = namesBefore;
    expected[5][0] = 0;
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 2);

    // A slot the unit does not have: nothing is sent, nothing changes.
    const std::size_t after = unit.reportCount();
    run(pcDeleteIR, 200);
    run(pcDeleteIR, 255);
    EXPECT_EQ(unit.reportCount(), after);
    EXPECT_EQ(names(), expected);
}

TEST_F(IrJobsTest, EraseEmptiesEveryNameAfterTheUnitConfirms)
{
    run(pcFormatIRFS);
    const sim::UnitData onUnit = unit.data();
    EXPECT_TRUE(std::all_of(onUnit.irNames.begin(), onUnit.irNames.end(), [](const IRName& n) { return n[0] == 0; }));
    const auto after = names();
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](const IRName& n) { return n[0] == 0; }));
    EXPECT_EQ(state.withImages([](const LinkImages& im) { return im.IRNames[1][1]; }), 'a');  // "Cab 1", first byte cleared
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 2);
}

// What the unit answers to a store, and what the editor makes of it.
struct StoreCase {
    const char* what;
    int slotByte;  // -1: the unit's own answer
    const char* name;
    bool stored;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

class IrStoreReplyTest : public IrJobsTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(IrStoreReplyTest, OnlyASlotOfTheTableIsTakenFromTheReply)
{
    const StoreCase c = GetParam();
    unit.setReplyEditor([c](const Report& request, sim::ReplyBytes& reply) {
        if (request[1] != 0x0B)
            return;
        reply[1] = static_cast<Byte>(c.slotByte);
        std::fill(reply.begin() + 2, reply.end(), 0);
        std::memcpy(&reply[2], c.name, std::strlen(c.name));
    });
    const auto namesBefore = names();
    run(pcSaveIR, 0);
    if (c.stored) {
        EXPECT_EQ(state.withImages([&](const LinkImages& im) { return im.irNameText(c.slotByte); }), c.name);
        EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 2);
        EXPECT_EQ(ui.count(UiCall::IRJobFailed), 0);
    } else {
        EXPECT_EQ(names(), namesBefore);
        EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 1);
        EXPECT_EQ(ui.count(UiCall::IRJobFailed), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, IrStoreReplyTest,
                         ::testing::Values(StoreCase{"slot17", 17, "CAB1", true},
                                           StoreCase{"slot199", 199, "Last", true},
                                           StoreCase{"refused255", 255, "", false},
                                           StoreCase{"noSuchSlot200", 200, "X", false},
                                           StoreCase{"noSuchSlot254", 254, "X", false}),
                         [](const ::testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.what); });

TEST_F(IrJobsTest, AFileThatIsNotAReadableWaveSendsNothingAndStoresNothing)
{
    std::ofstream(dir.path() / "junk.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    const auto namesBefore = names();
    const std::size_t before = unit.reportCount();
    run(pcAddIR, 0, (dir.path() / "junk.wav").string());
    run(pcAddIR, 0, (dir.path() / "missing.wav").string());
    run(pcLoadIRPreview, 1, (dir.path() / "missing.wav").string());
    EXPECT_EQ(unit.reportCount(), before);  // above all, no store of a stale buffer
    EXPECT_EQ(names(), namesBefore);
    const auto texts = ui.texts(UiCall::IRJobFailed);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("junk.wav"), std::string::npos);
    EXPECT_NE(texts[1].find("missing.wav"), std::string::npos);
}

// A 16-bit stereo WAV at 48 kHz of the given interleaved frames.
void writePcm16Stereo(const fs::path& file, const std::vector<std::int16_t>& frames)
{
    const auto dataBytes = static_cast<std::uint32_t>(frames.size() * 2);
    std::ofstream out(file, std::ios::binary);
    const auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    put32(36 + dataBytes);
    out << "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(48000);
    put32(48000 * 4);
    put16(4);
    put16(16);
    out << "data";
    put32(dataBytes);
    out.write(reinterpret_cast<const char*>(frames.data()), dataBytes);
}

// A 16-bit stereo WAV whose right channel is the left one inverted, give or
// take `ditherLsb` steps of dither.
void writeOppositePolarityWave(const fs::path& file, int ditherLsb = 0)
{
    std::vector<std::int16_t> frames;
    std::uint64_t seed = 5;
    for (int i = 0; i < 2000; ++i) {
        const auto v = static_cast<std::int16_t>(static_cast<std::int64_t>(splitmix64(seed) >> 50) - 8192);
        const int dither = ditherLsb == 0 ? 0 : static_cast<int>(splitmix64(seed) % (2 * ditherLsb + 1)) - ditherLsb;
        frames.push_back(v);
        frames.push_back(static_cast<std::int16_t>(-v + dither));
    }
    writePcm16Stereo(file, frames);
}

// A decaying noise burst at 48 kHz, scaled to peak at `peak`, in each channel
// as given: the burst times `gains[c]`, plus `other` times a second burst.
void writeFloatIr(const fs::path& file, const std::vector<double>& gains, double peak, double other = 0.0)
{
    std::vector<double> a(3000), b(3000);
    std::uint64_t seed = 17;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double decay = std::exp(-static_cast<double>(i) / 300.0);
        a[i] = (static_cast<double>(splitmix64(seed) >> 11) / 4503599627370496.0 - 1.0) * decay;
        b[i] = (static_cast<double>(splitmix64(seed) >> 11) / 4503599627370496.0 - 1.0) * decay;
    }
    a[0] = 1.0;
    std::vector<std::vector<double>> channels;
    for (double gain : gains) {
        std::vector<double> ch(a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ch[i] = static_cast<float>(peak * (gain * a[i] + other * b[i]));
        channels.push_back(std::move(ch));
    }
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    std::vector<float> interleaved;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (const auto& ch : channels)
            interleaved.push_back(static_cast<float>(ch[i]));
    sf_writef_float(sf, interleaved.data(), static_cast<sf_count_t>(a.size()));
    sf_close(sf);
}

// An IR that mixes to silence would upload a slot that mutes the unit.
TEST_F(IrJobsTest, AnIrSilentAfterTheMonoMixIsRefusedWithAMessage)
{
    writeOppositePolarityWave(dir.path() / "inverted.wav");
    ASSERT_TRUE(signal::xSaveWave32bit(dir.path() / "zeros.wav", std::vector<double>(4000, 0.0), 48000));
    const auto namesBefore = names();
    const std::size_t before = unit.reportCount();
    run(pcAddIR, 0, (dir.path() / "inverted.wav").string());
    run(pcLoadIRPreview, 1, (dir.path() / "zeros.wav").string());
    EXPECT_EQ(unit.reportCount(), before);
    EXPECT_EQ(names(), namesBefore);
    const auto texts = ui.texts(UiCall::IRJobFailed);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("inverted.wav\" is silent"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("zeros.wav\" is silent"), std::string::npos) << texts[1];
}

// Files whose mix to one channel is nearly silent: normalisation would lift
// the trace to the unit's level, a slot of full-level hiss. Refused like
// silence, saying why; real IRs that are quiet or partly opposed still go up.
struct NearSilenceCase {
    const char* what;
    std::function<void(const fs::path&)> write;
    const char* refusal;  // null: uploaded
};

void PrintTo(const NearSilenceCase& c, std::ostream* os) { *os << c.what; }

class IrNearSilenceTest : public IrJobsTest, public ::testing::WithParamInterface<NearSilenceCase> {};

TEST_P(IrNearSilenceTest, RefusesAMixFarBelowItsChannelsOrAnyRealIr)
{
    const NearSilenceCase& c = GetParam();
    const fs::path file = dir.path() / (std::string(c.what) + ".wav");
    c.write(file);
    const std::size_t before = unit.reportCount();
    run(pcLoadIRPreview, 0, file.string());
    const auto texts = ui.texts(UiCall::IRJobFailed);
    if (c.refusal == nullptr) {
        EXPECT_TRUE(texts.empty()) << texts[0];
        EXPECT_EQ(unit.reportCount(), before + 1058);
        return;
    }
    EXPECT_EQ(unit.reportCount(), before);
    EXPECT_EQ(unit.previewImage(0), Bytes(65536, 0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(std::string(c.what) + ".wav\" " + c.refusal), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Nothing was sent to the unit."), std::string::npos) << texts[0];
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, IrNearSilenceTest,
    ::testing::Values(
        NearSilenceCase{"inverted_one_lsb_dither", [](const fs::path& f) { writeOppositePolarityWave(f, 1); },
                        "is all but silent once its channels are mixed to one: they cancel out"},
        NearSilenceCase{"inverted_float_rounding",
                        [](const fs::path& f) { writeFloatIr(f, {1.0, -(1.0 + 0x1.0p-22)}, 0.5); },
                        "is all but silent once its channels are mixed to one: they cancel out"},
        NearSilenceCase{"mono_at_minus_120_dBFS", [](const fs::path& f) { writeFloatIr(f, {1.0}, 1e-6); },
                        "is too quiet to be an IR: its loudest sample is at -120.0 dBFS"},
        NearSilenceCase{"mono_at_minus_60_dBFS", [](const fs::path& f) { writeFloatIr(f, {1.0}, 1e-3); }, nullptr},
        NearSilenceCase{"stereo_partly_opposed",
                        [](const fs::path& f) { writeFloatIr(f, {1.0, -0.9}, 0.5, 0.3); }, nullptr}),
    [](const ::testing::TestParamInfo<NearSilenceCase>& p) { return std::string(p.param.what); });

// A fault in the middle of a job: which job, where the unit fails, and how.
struct FaultCase {
    const char* what;
    std::uint32_t command;
    Byte arg;
    Byte faultCode;       // the request that meets the fault
    int faultBlock;       // for block reads: the block that fails (-1 any)
    ReplyFault fault;     // None: unplug instead
    int unplugAfter;      // reports from the start of the job
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class IrJobFaultTest : public IrJobsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(IrJobFaultTest, EndsWithinItsTimeOutLeavingNamesAndDiskAsTheyWere)
{
    const FaultCase c = GetParam();
    const fs::path file = dir.path() / "in" / "Cab.wav";
    fs::create_directory(file.parent_path());
    writeIrWave(file, 3);
    unit.storeSlotImage(12, imageOfSamples({0.5f, -0.5f, 0.25f}, "CAB1"));
    const auto namesBefore = names();
    ui.setExportChoice((dir.path() / "out.wav").string());

    if (c.fault == ReplyFault::None) {
        unit.unplugAfterReports(c.unplugAfter);
    } else {
        unit.setReplyFault(c.fault, 20);
        unit.setFaultFilter([c](const Report& r) {
            return r[1] == c.faultCode && (c.faultBlock < 0 || (r[3] << 8 | r[4]) == c.faultBlock);
        });
    }
    const std::size_t before = unit.reportCount();
    const auto took = run(c.command, c.arg, c.command == pcExportIR ? "12: CAB1" : file.string());

    // One reply's time-out at most, never one per remaining block: that would
    // be 100 s and more here, far beyond the bound of a wait.
    EXPECT_LT(took, sim::kHangBound);
    const auto sent = reportsSince(before);
    if (c.fault == ReplyFault::None) {
        EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const Report& r) { return r[1] == 0x0B; }))
            << "a half-sent IR must not be stored";
        EXPECT_TRUE(unit.slotImage(kFirstFreeSlot).empty());
    }
    if (c.faultBlock >= 0) {
        EXPECT_EQ(sent.size(), static_cast<std::size_t>(c.faultBlock + 1)) << "the read stops at the failed block";
    }
    EXPECT_EQ(names(), namesBefore);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in"});
    EXPECT_EQ(ui.count(UiCall::IRExportDialog), 0);
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 1);
    EXPECT_EQ(ui.count(UiCall::IRJobFailed), 1);
    if (c.fault == ReplyFault::None) {
        EXPECT_TRUE(ui.waitFor(UiCall::Splash));
        EXPECT_EQ(state.connState(), connNone);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IrJobFaultTest,
    ::testing::Values(FaultCase{"addStoreSilent", pcAddIR, 0, 0x0B, -1, ReplyFault::Silent, 0},
                      FaultCase{"addStoreShort", pcAddIR, 0, 0x0B, -1, ReplyFault::Short, 0},
                      FaultCase{"addStoreAnsweredWithNoise", pcAddIR, 0, 0x0B, -1, ReplyFault::Garbage, 0},
                      FaultCase{"addUnplugMidUpload", pcAddIR, 0, 0, -1, ReplyFault::None, 500},
                      FaultCase{"previewUnplugMidUpload", pcLoadIRPreview, 1, 0, -1, ReplyFault::None, 1000},
                      FaultCase{"exportBlockSilent", pcExportIR, 12, 0x0D, 300, ReplyFault::Silent, 0},
                      FaultCase{"exportBlockShort", pcExportIR, 12, 0x0D, 1007, ReplyFault::Short, 0},
                      FaultCase{"exportUnplug", pcExportIR, 12, 0, -1, ReplyFault::None, 100},
                      FaultCase{"deleteSilent", pcDeleteIR, 12, 0x0C, -1, ReplyFault::Silent, 0},
                      FaultCase{"deleteShort", pcDeleteIR, 12, 0x0C, -1, ReplyFault::Short, 0},
                      FaultCase{"eraseSilent", pcFormatIRFS, 0, 0x0E, -1, ReplyFault::Silent, 0},
                      FaultCase{"eraseUnplug", pcFormatIRFS, 0, 0, -1, ReplyFault::None, 1}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.what); });

// The name re-read against a unit that fails some slots' name requests.
struct NameRereadCase {
    const char* what;
    ReplyFault fault;
    std::vector<int> faultySlots;
    int failedTries;            // per faulty slot; a retry gets past one
    std::vector<int> unread;    // the slots that keep their old names
    std::size_t requests;       // name requests the re-read sends
    const char* slotsText;      // how the message names them; null: no message
};

void PrintTo(const NameRereadCase& c, std::ostream* os) { *os << c.what; }

std::vector<int> slotRange(int first, int last)
{
    std::vector<int> slots;
    for (int s = first; s <= last; ++s)
        slots.push_back(s);
    return slots;
}

class IrNameRereadTest : public IrJobsTest, public ::testing::WithParamInterface<NameRereadCase> {};

TEST_P(IrNameRereadTest, ReadsOnPastFailedSlotsAndNamesThem)
{
    const NameRereadCase c = GetParam();
    // Every name on the unit changes, so a slot read shows it and a slot not read does not.
    unit.withData([](sim::UnitData& d) {
        for (IRName& name : d.irNames)
            name[0] = 'N';
    });
    const auto namesBefore = names();
    auto tries = std::make_shared<std::array<int, kIRSlotCount>>();  // only the task's thread counts
    unit.setReplyFault(c.fault);
    unit.setFaultFilter([c, tries](const Report& r) {
        if (r[1] != cmdGetIRName)
            return false;
        const bool faulty = std::find(c.faultySlots.begin(), c.faultySlots.end(), r[2]) != c.faultySlots.end();
        return faulty && (*tries)[r[2]]++ < c.failedTries;
    });
    const std::size_t before = unit.reportCount();

    run(pcGetIRNames);

    const auto sent = reportsSince(before);
    EXPECT_EQ(sent.size(), c.requests);
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const Report& r) { return r[1] == cmdGetIRName; }));
    const auto after = names();
    const sim::UnitData onUnit = unit.data();
    for (int slot = 0; slot < kIRSlotCount; ++slot) {
        const bool unread = std::find(c.unread.begin(), c.unread.end(), slot) != c.unread.end();
        EXPECT_EQ(after[static_cast<std::size_t>(slot)],
                  (unread ? namesBefore : onUnit.irNames)[static_cast<std::size_t>(slot)])
            << "slot " << slot;
    }
    EXPECT_EQ(ui.count(UiCall::RefreshIRLists), 2);  // the read-out's and the re-read's
    const auto texts = ui.texts(UiCall::IRJobFailed);
    if (c.slotsText == nullptr) {
        EXPECT_TRUE(texts.empty());
    } else {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.slotsText), std::string::npos) << texts[0];
    }
    EXPECT_EQ(state.connState(), connUsb);
    // The thin bar shows how far the re-read got and is emptied at its end.
    const std::vector<int> progress = valuesOf(UiCall::RereadProgress);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), 1);
    EXPECT_EQ(progress.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, IrNameRereadTest,
    ::testing::Values(
        NameRereadCase{"oneLostReplyIsRetried", ReplyFault::Silent, {9, 150}, 1, {}, 202, nullptr},
        NameRereadCase{"silentSlots", ReplyFault::Silent, {0, 17, 18, 199}, 2, {0, 17, 18, 199}, 204,
                       "slots 0, 17-18, 199 could not"},
        NameRereadCase{"shortReplies", ReplyFault::Short, {42}, 2, {42}, 201, "slot 42 could not"},
        // Four silent slots in a row: the rest is not waited for, two time-outs a slot.
        NameRereadCase{"unitFallsSilent", ReplyFault::Silent, slotRange(120, 199), 2, slotRange(120, 199),
                       120 + 4 * 2, "slots 120-199 could not"},
        // Silent from the first slot: no name was read again, and the message must not say otherwise.
        NameRereadCase{"deadUnit", ReplyFault::Silent, slotRange(0, 199), 2, slotRange(0, 199), 4 * 2,
                       "none of the IR names could be read again"}),
    [](const ::testing::TestParamInfo<NameRereadCase>& p) { return std::string(p.param.what); });

TEST_F(IrJobsTest, ClosingDuringAnExportEndsPromptlyWithoutDialogOrFile)
{
    unit.storeSlotImage(12, imageOfSamples({0.5f}, "CAB1"));
    unit.setLatency(10ms);  // ten seconds and more for the whole slot
    ui.setExportChoice((dir.path() / "out.wav").string());
    const std::size_t before = unit.reportCount();
    ASSERT_TRUE(state.queue(pcExportIR, 12, 0, "12: CAB1"));
    ASSERT_TRUE(unit.waitForReports(before + 5));
    stop();
    // The stop ended the export, not the end of the slot.
    EXPECT_LT(unit.reportCount() - before, 1008u);
    EXPECT_EQ(ui.count(UiCall::IRExportDialog), 0);
    EXPECT_EQ(ui.count(UiCall::IRJobFailed), 0);  // nobody is left to read it
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace irr::link
