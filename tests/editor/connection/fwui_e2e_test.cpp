// End to end from the window's buttons: EXPORT PRESET writes a .bkp file from
// the simulated unit's slots, IMPORT PRESET brings one back into the current
// preset and the editor's header and list, and UPDATE FIRMWARE on the
// recovery page sends a chosen .frm file whole and returns to the waiting
// screen. The real USB task runs the program's chain of job runners.
#include "editor/ShellTestSupport.h"

#include "editor/effects/EditorView.h"
#include "editor/shell/ShellWidgets.h"
#include "editor/shell/SlidePanel.h"
#include "editor/wiring/EditorViewEmbedding.h"
#include "link/jobs/FirmwareUpdate.h"
#include "link/jobs/IrLibraryJobs.h"
#include "link/jobs/PresetBackup.h"
#include "link/usb/UsbLinkTask.h"
#include "support/SimulatedUnit.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace irr::editor {
namespace {

using namespace std::chrono_literals;
using link::Byte;
using Bytes = std::vector<Byte>;
using testing::FakeServices;
using testing::pumpUntil;
using testing::testApp;

constexpr std::size_t kModeByte = 192;
constexpr std::size_t kSlotA = 207;
constexpr std::size_t kSlotC = 231;
constexpr std::size_t kNameOffset = 64;
constexpr int kSlotLeft = 3;
constexpr int kSlotRight = 7;

link::Timing e2eTiming()
{
    link::Timing t = testing::fastTiming();
    t.taskJoin = 3s;
    t.replyShort = 500ms;
    t.replyPCMap = 500ms;
    t.fwRebootWait = 5ms;
    t.replyIRBlock = 200ms;
    return t;
}

Bytes slotImage(int seed, const std::string& name)
{
    Bytes image(link::kIRSlotImageSize, 0);
    for (std::size_t i = 0; i < 64512; ++i)
        image[i] = static_cast<Byte>((i * 13 + static_cast<std::size_t>(seed) * 101) >> 3);
    image[64512] = 0x22;
    std::copy(name.begin(), name.end(), image.begin() + 64513);
    return image;
}

Bytes readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

struct WindowOnUnit {
    sim::SimulatedUnit unit;  // outlives the task
    std::vector<double> noise = std::vector<double>(48000, 0.0);
    link::PresetBackupJobs backup;
    link::FirmwareJobs firmware{{}, &backup};
    link::IrLibraryJobs jobs{noise, &firmware};
    std::shared_ptr<link::LinkState> state = std::make_shared<link::LinkState>();
    FakeServices fakes;
    std::unique_ptr<MainForm> form;
    QTemporaryDir dir;

    explicit WindowOnUnit(const std::string& product = "BLUMO:IR II")
    {
        testApp();
        unit.setProductString(product);
        unit.plugIn();
        StartupHooks hooks = idleStartupHooks();
        hooks.usbPoolThread = [this](const TaskContext& c) -> TaskBody {
            return [this, c] {
                link::UsbLinkTask task(*c.state, unit, *c.ui, jobs, c.timing);
                task.run();
            };
        };
        form = std::make_unique<MainForm>(state, e2eTiming(), hooks, fakes.services());
        embedEditorView(*form, new EditorView(*state));
        form->FormCreate();
    }
    ~WindowOnUnit()
    {
        form->FormClose();
        EXPECT_TRUE(form->tasksJoined());
    }
    template <class T = QWidget>
    T* find(const char* name) const
    {
        auto* w = form->designRoot()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString page() const { return currentPageName(form->tabMain()); }
    bool idle() { return pumpUntil([&] { return state->commandsIdle(); }, 30s); }
};

TEST(FwBackupEndToEnd, ExportFromTheDrawerWritesTheBkpAndImportBringsItBack)
{
    WindowOnUnit rig;
    const Bytes left = slotImage(1, "Left cab");
    const Bytes right = slotImage(2, "Right cab");
    rig.unit.storeSlotImage(kSlotLeft, left);
    rig.unit.storeSlotImage(kSlotRight, right);
    rig.unit.withData([](sim::UnitData& d) {
        auto b = d.bank[5].bytes();
        b[kModeByte] = 2;  // duo
        b[kSlotA] = kSlotLeft;
        b[kSlotC] = kSlotRight;
        d.live = d.bank[5];
    });
    ASSERT_TRUE(pumpUntil([&] { return rig.page() == "tabDesktop"; }, 20s));
    const link::TPresetConfig stored = rig.unit.data().bank[5];

    // Export: a name typed without extension gets ".bkp".
    rig.form->lyMenuClick();
    rig.fakes.chosenPath = rig.dir.filePath("duo lead");
    rig.find<QPushButton>("btnExport")->click();
    ASSERT_TRUE(rig.idle());
    ASSERT_TRUE(rig.fakes.messages.empty()) << rig.fakes.messages.front().toStdString();
    const QString file = rig.dir.filePath("duo lead.bkp");
    const Bytes bytes = readAll(file);
    ASSERT_EQ(bytes.size(), 132096u);
    const auto record = stored.bytes();
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin()));
    for (const auto& [block, image] : {std::pair{0, &left}, std::pair{1, &right}}) {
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
    std::fill(edited.begin() + kNameOffset, edited.begin() + kNameOffset + 64, 0);
    std::copy(name.begin(), name.end(), edited.begin() + kNameOffset);
    const QString importPath = rig.dir.filePath("edited.bkp");
    {
        QFile f(importPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(edited.data()), static_cast<qint64>(edited.size()));
    }
    rig.form->lyMenuClick();
    rig.fakes.chosenOpenPath = importPath;
    rig.find<QPushButton>("btnImport")->click();
    ASSERT_TRUE(rig.idle());
    ASSERT_TRUE(pumpUntil([&] { return rig.find<QLabel>("Label343")->text() == "FROM BACKUP"; }, 5s));
    ASSERT_TRUE(rig.fakes.messages.empty()) << rig.fakes.messages.front().toStdString();
    EXPECT_EQ(rig.unit.presetWrites(), 1);
    const sim::UnitData after = rig.unit.data();
    EXPECT_EQ(after.bank[5].nameText().substr(0, name.size()), name);
    const int newLeft = after.bank[5].bytes()[kSlotA];
    const int newRight = after.bank[5].bytes()[kSlotC];
    EXPECT_NE(newLeft, newRight);
    EXPECT_TRUE(std::equal(left.begin(), left.begin() + 65472, rig.unit.slotImage(newLeft).begin()));
    EXPECT_TRUE(std::equal(right.begin(), right.begin() + 65472, rig.unit.slotImage(newRight).begin()));
    EXPECT_EQ(rig.find<QLabel>("Label342")->text(), "5 :");
    EXPECT_EQ(rig.find<QListWidget>("lbBankList")->item(5)->text(), "5: FROM BACKUP");
    EXPECT_EQ(rig.find<QListWidget>("lbBankList")->item(4)->text(), "4: Preset 4");
    EXPECT_FALSE(rig.find<SlidePanel>("MultiView1")->isShown());
}

TEST(FwBackupEndToEnd, AnExportTheUnitStopsAnsweringWritesNoFileAndTellsThePlayer)
{
    WindowOnUnit rig;
    ASSERT_TRUE(pumpUntil([&] { return rig.page() == "tabDesktop"; }, 20s));
    rig.unit.withData([](sim::UnitData& d) {
        auto b = d.bank[5].bytes();
        b[kModeByte] = 1;
        b[kSlotA] = kSlotLeft;
        d.live = d.bank[5];
    });
    rig.state->withImages([](link::LinkImages& im) {
        auto edit = im.Preset.bytes();
        edit[kModeByte] = 1;
        edit[kSlotA] = kSlotLeft;
        im.storeCurrentPreset();
    });
    rig.unit.setReplyFault(sim::ReplyFault::Silent);
    rig.unit.setFaultFilter([](const sim::Report& r) { return r[1] == 0x0D && r[4] == 100; });

    rig.form->lyMenuClick();
    rig.fakes.chosenPath = rig.dir.filePath("lost");
    rig.find<QPushButton>("btnExport")->click();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(rig.idle());
    ASSERT_EQ(rig.fakes.messages.size(), 1u);
    EXPECT_TRUE(rig.fakes.messages[0].contains(QStringLiteral("No file was written")))
        << rig.fakes.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(rig.dir.filePath("lost.bkp")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rig.find<QProgressBar>("pbMain")->value(), 0);
}

TEST(FwBackupEndToEnd, UpdateFirmwareSendsTheChosenFileWholeAndReturnsToTheWaitingScreen)
{
    WindowOnUnit rig("BLUMO:IR II Recovery");
    ASSERT_TRUE(pumpUntil([&] { return rig.page() == "tabRecovery"; }, 20s));

    // An odd multiple of 16: the last chunk is half full.
    Bytes image(4112);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<Byte>(i * 7 + 3);
    const QString frm = rig.dir.filePath("update.frm");
    {
        QFile f(frm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    }
    rig.find<QPushButton>("Layout596")->click();
    rig.fakes.chosenOpenPath = frm;
    rig.find<QPushButton>("CornerButton9")->click();
    ASSERT_EQ(rig.find<QLabel>("Label44")->text(), frm);
    rig.find<QPushButton>("CornerButton10")->click();

    ASSERT_TRUE(pumpUntil([&] { return rig.page() == "tabSplash"; }, 30s));
    ASSERT_TRUE(rig.fakes.messages.empty()) << rig.fakes.messages.front().toStdString();
    const sim::FirmwareLog log = rig.unit.firmware();
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.erases, 1);
    EXPECT_EQ(log.eraseUnits, 1);
    EXPECT_EQ(log.chunks, 129);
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
    ASSERT_TRUE(pumpUntil([&] { return rig.page() == "tabRecovery"; }, 20s));
    rig.unit.setReplyEditor([](const sim::Report& request, sim::ReplyBytes& reply) {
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
    rig.fakes.chosenOpenPath = frm;
    rig.find<QPushButton>("CornerButton9")->click();
    rig.find<QPushButton>("CornerButton10")->click();
    ASSERT_TRUE(pumpUntil([&] { return !rig.fakes.messages.empty(); }, 30s));
    EXPECT_EQ(rig.fakes.messages, std::vector<QString>{"Error writing! res=64 data= 1"});
    EXPECT_TRUE(rig.find<QPushButton>("CornerButton10")->isEnabled());
    EXPECT_EQ(rig.page(), "tabRecovery");
    EXPECT_EQ(rig.unit.firmware().finishes, 0);
}

}  // namespace
}  // namespace irr::editor
