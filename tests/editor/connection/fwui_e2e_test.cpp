// End to end from the window's buttons, clicked through the scaled view:
// EXPORT PRESET writes a .bkp file from the simulated unit's slots, IMPORT
// PRESET brings one back into the current preset and the editor's header and
// list, and UPDATE FIRMWARE on the recovery page sends a chosen .frm file
// whole and returns to the waiting screen. The real USB task runs the
// program's chain of job runners.
#include "editor/shell/MainWindow.h"
#include "editor/widgets/ShellWidgets.h"
#include "editor/widgets/SlidePanel.h"
#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/PresetBackup.h"
#include "support/SimulatedUnit.h"
#include "support/window/WindowDriver.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace irr::editor {
namespace {

using link::Byte;
using Bytes = std::vector<Byte>;

// Offsets into the preset record, which the tests read and write as raw bytes. The slot numbers 3
// and 7 below are unequal, so an export that mixed up the two slots would show.
constexpr std::size_t kModeByte = 192;
constexpr std::size_t kSlotA = 207;
constexpr std::size_t kSlotC = 231;
constexpr std::size_t kNameOffset = 64;
constexpr int kSlotLeft = 3;
constexpr int kSlotRight = 7;

// Builds a slot image whose content depends on the seed: byte 0 is 101 >> 3 = 12 for seed 1 and
// 202 >> 3 = 25 for seed 2. The two patterns differ by 12 or 13 (modulo 256) at every position, so
// swapped images cannot compare equal. The name is copied without a bounds check and must fit in
// what is left after byte 64513.
Bytes slotImage(int seed, const std::string& name)
{
    Bytes image(link::kIRSlotImageSize, 0);
    for (std::size_t i = 0; i < 64512; ++i)
        image[i] = static_cast<Byte>((i * 13 + static_cast<std::size_t>(seed) * 101) >> 3);
    image[64512] = 0x22;
    std::copy(name.begin(), name.end(), image.begin() + 64513);
    return image;
}

// Returns an empty vector when the file cannot be opened, so a missing file shows up in the
// caller's size check.
Bytes readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

// The window with the USB task on a unit of this product, plugged in.
struct WindowOnUnit {
    std::shared_ptr<sim::SimulatedUnit> unit = std::make_shared<sim::SimulatedUnit>();
    // Held in an optional because the window may only be built after the unit has been prepared
    // and plugged in. Being declared after the unit, it is also destroyed before it.
    std::optional<sim::WindowDriver> driver;
    QTemporaryDir dir;

    explicit WindowOnUnit(const std::string& product = "BLUMO:IR II",
                          const std::function<void(sim::SimulatedUnit&)>& before = {})
    {
        unit->setProductString(product);
        // The hook runs before plugIn(), so slots and presets stored here are in place when the
        // USB task first reads the unit.
        if (before)
            before(*unit);
        unit->plugIn();
        sim::WindowDriver::Options options;
        options.usbUnit = unit;
        driver.emplace(options);
    }
    sim::WindowDriver& d() { return *driver; }
    sim::FakeServices& fakes() { return driver->services(); }
    template <class T = QWidget>
    T* find(const char* name) const
    {
        return driver->find<T>(QString::fromLatin1(name));
    }
    QString page() const { return currentPageName(driver->window().tabMain()); }
    // Runs the event loop until the page shows or the time is up, and returns false on a timeout.
    // The parameter hides the method of the same name, hence this->page().
    bool reaches(const char* page, int ms = 20000) const
    {
        return QTest::qWaitFor([&] { return this->page() == page; }, ms);
    }
    // Waits until the command queue reports idle. That says nothing about success, so callers
    // check the messages afterwards.
    bool idle() const { return QTest::qWaitFor([&] { return driver->state().commandsIdle(); }, 30000); }
};

TEST(FwBackupEndToEnd, ExportFromTheDrawerWritesTheBkpAndImportBringsItBack)
{
    const Bytes left = slotImage(1, "Left cab");
    const Bytes right = slotImage(2, "Right cab");
    WindowOnUnit rig("BLUMO:IR II", [&](sim::SimulatedUnit& unit) {
        unit.storeSlotImage(kSlotLeft, left);
        unit.storeSlotImage(kSlotRight, right);
        unit.withData([](sim::UnitData& d) {
            auto b = d.bank[5].bytes();
            b[kModeByte] = 2;  // duo
            b[kSlotA] = kSlotLeft;
            b[kSlotC] = kSlotRight;
            // Copied after the bytes are set, so the live preset and bank 5 agree and the export
            // works on the duo preset.
            d.live = d.bank[5];
        });
    });
    ASSERT_TRUE(rig.reaches("tabDesktop"));
    // A copy taken before the export, to compare the file with what the unit held at that time.
    const link::TPresetConfig stored = rig.unit->data().bank[5];

    // Export: a name typed without extension gets ".bkp".
    ASSERT_TRUE(rig.d().click("lyMenu"));
    // The fake dialog answers from this field, so it has to be set before the button is clicked.
    rig.fakes().chosenPath = rig.dir.filePath("duo lead");
    ASSERT_TRUE(rig.d().click("btnExport"));
    ASSERT_TRUE(rig.idle());
    // The streamed front() is evaluated only when the assertion fails, that is, when there is at
    // least one message.
    ASSERT_TRUE(rig.fakes().messages.empty()) << rig.fakes().messages.front().toStdString();
    const QString file = rig.dir.filePath("duo lead.bkp");
    const Bytes bytes = readAll(file);
    // 1024 bytes of header plus two image blocks of 65536 bytes each: 1024 + 131072 = 132096.
    ASSERT_EQ(bytes.size(), 132096u);
    const auto record = stored.bytes();
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin()));
    for (const auto& [block, image] : {std::pair{0, &left}, std::pair{1, &right}}) {
        // Block 0 starts at 1024 and block 1 at 66560. A block carries the first 65472 bytes of
        // the slot, which include the name after byte 64513, and its last 64 bytes are zero.
        const auto at = bytes.begin() + 1024 + 65536 * block;
        EXPECT_TRUE(std::equal(image->begin(), image->begin() + 65472, at)) << "block " << block;
        EXPECT_TRUE(std::all_of(at + 65472, at + 65536, [](Byte b) { return b == 0; })) << "block " << block;
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rig.find<QProgressBar>("pbMain")->value(), 0);
    EXPECT_FALSE(rig.find<SlidePanel>("MultiView1")->isShown());

    // Import the file back under another name: the unit gets the preset with
    // two new slots, and the window shows the name at the current row.
    Bytes edited = bytes;
    const std::string name = "FROM BACKUP";
    // The whole 64-byte name field is cleared first, so nothing of the old name can remain behind
    // the new one.
    std::fill(edited.begin() + kNameOffset, edited.begin() + kNameOffset + 64, 0);
    std::copy(name.begin(), name.end(), edited.begin() + kNameOffset);
    const QString importPath = rig.dir.filePath("edited.bkp");
    {
        // The inner scope closes the file, and so flushes it, before the import opens it.
        QFile f(importPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(edited.data()), static_cast<qint64>(edited.size()));
    }
    ASSERT_TRUE(rig.d().click("lyMenu"));
    rig.fakes().chosenOpenPath = importPath;
    ASSERT_TRUE(rig.d().click("btnImport"));
    ASSERT_TRUE(rig.idle());
    // The label is polled separately, because an idle queue does not by itself prove that the
    // window has shown the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find<QLabel>("Label343")->text() == "FROM BACKUP"; }, 5000));
    ASSERT_TRUE(rig.fakes().messages.empty()) << rig.fakes().messages.front().toStdString();
    EXPECT_EQ(rig.unit->presetWrites(), 1);
    const sim::UnitData after = rig.unit->data();
    EXPECT_EQ(after.bank[5].nameText().substr(0, name.size()), name);
    // The slot numbers are read back from the imported record, since the import chooses where the
    // images go. Comparing each slot with its source image then proves that left and right were
    // not exchanged.
    const int newLeft = after.bank[5].bytes()[kSlotA];
    const int newRight = after.bank[5].bytes()[kSlotC];
    EXPECT_NE(newLeft, newRight);
    EXPECT_TRUE(std::equal(left.begin(), left.begin() + 65472, rig.unit->slotImage(newLeft).begin()));
    EXPECT_TRUE(std::equal(right.begin(), right.begin() + 65472, rig.unit->slotImage(newRight).begin()));
    EXPECT_EQ(rig.find<QLabel>("Label342")->text(), "5 :");
    EXPECT_EQ(rig.find<QListWidget>("lbBankList")->item(5)->text(), "5: FROM BACKUP");
    // The row above must keep its text, which shows that the import renamed only the current row
    // as far as its neighbour can tell.
    EXPECT_EQ(rig.find<QListWidget>("lbBankList")->item(4)->text(), "4: Preset 4");
    EXPECT_FALSE(rig.find<SlidePanel>("MultiView1")->isShown());
}

TEST(FwBackupEndToEnd, AnExportTheUnitStopsAnsweringWritesNoFileAndTellsThePlayer)
{
    WindowOnUnit rig;
    ASSERT_TRUE(rig.reaches("tabDesktop"));
    rig.unit->withData([](sim::UnitData& d) {
        auto b = d.bank[5].bytes();
        b[kModeByte] = 1;
        b[kSlotA] = kSlotLeft;
        d.live = d.bank[5];
    });
    // The program read the presets when it connected, before the unit's copy was changed above.
    // Its own images need the same edit, or the export would work from the old mode and slot.
    rig.d().state().withImages([](link::LinkImages& im) {
        auto edit = im.Preset.bytes();
        edit[kModeByte] = 1;
        edit[kSlotA] = kSlotLeft;
        im.storeCurrentPreset();
    });
    rig.unit->setReplyFault(sim::ReplyFault::Silent);
    // Limits the silence to requests with these two byte values, so the fault hits one kind of
    // request instead of cutting the unit off altogether. It is set after the connection is up,
    // which therefore completes undisturbed.
    rig.unit->setFaultFilter([](const sim::Report& r) { return r[1] == 0x0D && r[4] == 100; });

    ASSERT_TRUE(rig.d().click("lyMenu"));
    rig.fakes().chosenPath = rig.dir.filePath("lost");
    ASSERT_TRUE(rig.d().click("btnExport"));
    // Checked before idle() waits, while the export is still pending; once it has failed, the
    // cursor must be gone again.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(rig.idle());
    const auto& messages = rig.fakes().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("No file was written"))) << messages[0].toStdString();
    // The name is checked with the extension the export would have added to "lost".
    EXPECT_FALSE(QFile::exists(rig.dir.filePath("lost.bkp")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rig.find<QProgressBar>("pbMain")->value(), 0);
}

TEST(FwBackupEndToEnd, UpdateFirmwareSendsTheChosenFileWholeAndReturnsToTheWaitingScreen)
{
    WindowOnUnit rig("BLUMO:IR II Recovery");
    ASSERT_TRUE(rig.reaches("tabRecovery"));

    // An odd multiple of 16: the last chunk is half full.
    Bytes image(4112);
    // Neighbouring chunks of 32 bytes differ in this pattern, because 32 * 7 = 224 is not a
    // multiple of 256. A repeated or swapped neighbour would therefore fail the comparison below.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<Byte>(i * 7 + 3);
    const QString frm = rig.dir.filePath("update.frm");
    {
        QFile f(frm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    }
    ASSERT_TRUE(rig.d().click("Layout596"));
    rig.fakes().chosenOpenPath = frm;
    ASSERT_TRUE(rig.d().click("CornerButton9"));
    // The label holds the path only if the picker accepted the size, so this stops the test before
    // an update without the chosen file.
    ASSERT_EQ(rig.find<QLabel>("Label44")->text(), frm);
    ASSERT_TRUE(rig.d().click("CornerButton10"));

    ASSERT_TRUE(rig.reaches("tabSplash", 30000));
    ASSERT_TRUE(rig.fakes().messages.empty()) << rig.fakes().messages.front().toStdString();
    const sim::FirmwareLog log = rig.unit->firmware();
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.erases, 1);
    EXPECT_EQ(log.eraseUnits, 1);
    // 4112 bytes in chunks of 32 make 128 full chunks (4096 bytes) and one with the last 16 bytes.
    EXPECT_EQ(log.chunks, 129);
    // The logged image may be longer than the file, so only the file's length is compared.
    ASSERT_GE(log.image.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), log.image.begin()));
    EXPECT_EQ(log.finishes, 1);
    // One step for the erase and one per chunk, short of the maximum.
    auto* bar = rig.find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(bar->value(), 1 + 129);
    EXPECT_GT(bar->maximum(), bar->value());
}

TEST(FwBackupEndToEnd, AChunkTheUnitRefusesEndsTheUpdateWithItsMessage)
{
    WindowOnUnit rig("BLUMO:IR II Recovery");
    ASSERT_TRUE(rig.reaches("tabRecovery"));
    // Rewrites the reply to matching chunk requests and leaves other replies alone, so the update
    // begins normally and fails while sending.
    rig.unit->setReplyEditor([](const sim::Report& request, sim::ReplyBytes& reply) {
        if (request[1] == link::cmdFwChunk && request[3] == 2)
            reply[2] = 1;
    });
    Bytes image(1024, 0x11);
    const QString frm = rig.dir.filePath("short.frm");
    {
        QFile f(frm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    }
    rig.fakes().chosenOpenPath = frm;
    ASSERT_TRUE(rig.d().click("Layout596"));
    ASSERT_TRUE(rig.d().click("CornerButton9"));
    ASSERT_TRUE(rig.d().click("CornerButton10"));
    // Waits for the message, since a failed update stays on the recovery page and no page change
    // marks its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.fakes().messages.empty(); }, 30000));
    EXPECT_EQ(rig.fakes().messages, std::vector<QString>{"Error writing! res=64 data= 1"});
    EXPECT_TRUE(rig.find<QPushButton>("CornerButton10")->isEnabled());
    EXPECT_EQ(rig.page(), "tabRecovery");
    // A refused chunk must stop the job before the finishing step, or the unit would be told that
    // an incomplete image is complete.
    EXPECT_EQ(rig.unit->firmware().finishes, 0);
}

}  // namespace
}  // namespace irr::editor
