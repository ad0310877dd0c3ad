// A measurement whose save folder fills up, against the module emulator: the disk is made small
// under the test's data folder (FullDisk), while the operator records hits and waveforms. The
// full disk is told once, in one box at a time, while acquisition goes on; Stop then works at
// once; the files hold whole records and heads that count what they hold, and nothing written
// after space came back, and every waveform in the waveform file marks a hit its data file
// holds; the status bar counts the hits and waveforms not written; OSC Record
// no longer shows waveforms recorded. The next measurement, with room again, records its waveforms.
#include "MeasuringFrameTest.h"

#include "FullDisk.h"
#include "kernel/managers/IDataManager.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CMainStatusBar.h"
#include "main/frame/bars/CViewBar.h"
#include "tests/main/frame/HeldPrompt.h"
#include "tests/support/SaveRendering.h"

#include <QLabel>
#include <QTest>

#include <map>
#include <optional>
#include <set>

namespace {

constexpr const char* kDataErrorBox = "Error accessing file Event data";
constexpr const char* kOscErrorBox = "Error accessing file OnSdoMsg:Write";
// Hits the emulator sends while the first box stays open or after space came back: several
// flushes of the data stream, each of which would have failed or gone on after a gap.
constexpr std::uint64_t kHitsMeanwhile = 1500;

struct FullDiskCase {
    const char* name;
    bool dataFile;  // the measurement writes a data file beside its waveform file
    bool atPause;   // the disk is full when the operator pauses, rather than while running
};

// The program on the rig, its boxes held as the operator reads them.
class FullDiskRig : public MeasuringFrameTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 7474)); }

    static std::set<std::string> FilesIn(const std::filesystem::path& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    void TearDown() override
    {
        if (frame != nullptr)
            frame->EndSession();
        program.reset();
        MeasuringFrameTest::TearDown();
    }

    void ShowProgramHeld()
    {
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        program = std::make_unique<CMainApp>(std::move(options));
        frame = ShowProgram(*program);
        ASSERT_NE(frame, nullptr);
    }

    // New Measurement, channel 1's capture ticked, Start, OSC Start and OSC Record, the
    // emulator's hits and waveforms flowing until the view bar counts a waveform recorded.
    void MeasureWithWaveforms(const Details& files)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare(*frame, files));
        auto* panel = frame->findChild<CChannelPanelView*>();
        ASSERT_TRUE(panel != nullptr && panel->OscCheck(0) != nullptr);
        if (!panel->OscCheck(0)->isChecked())
            panel->OscCheck(0)->click();
        ASSERT_NO_FATAL_FAILURE(Start(*frame, Kernel()));
        FindAction(*frame, "OSC Start")->trigger();
        ASSERT_TRUE(Enabled(*frame, OscRecord()));
        OscRecord()->trigger();
        StartHits(250, 25);
        // Waveforms recorded, and hits in the data file: two flushes, a third under way.
        const bool data = !files.data.isEmpty();
        ASSERT_TRUE(QTest::qWaitFor([&] { return WavesShown() >= 1 && (!data || Kernel().H_GetSumEvents() >= 800); },
                                    kTimeoutMs))
            << Questions();
    }

    CKernel& Kernel() { return program->Kernel(); }
    QAction* OscRecord() { return FindAction(*frame, "OSC &Record"); }

    std::uint32_t WavesShown() const
    {
        auto* viewBar = frame->findChild<CViewBar*>();
        return viewBar != nullptr ? viewBar->WaveNumber().text().toUInt() : 0;
    }

    std::size_t BoxesStartingWith(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::uint64_t HitsNotWritten()
    {
        const IDataManager* data = Kernel().GetDataManPtr();
        return data != nullptr ? data->HitsNotWritten() : 0;
    }

    const QLabel& NotWrittenPane() { return frame->findChild<CMainStatusBar*>()->HitsNotWrittenPane(); }

    std::uint64_t WavesNotWritten()
    {
        const IDataManager* data = Kernel().GetDataManPtr();
        return data != nullptr ? data->WavesNotWritten() : 0;
    }

    const QLabel& WavesNotWrittenPane() { return frame->findChild<CMainStatusBar*>()->WavesNotWrittenPane(); }

    bool EmulatorSentMore(std::uint64_t since) const { return emulator->hitsSent() >= since + kHitsMeanwhile; }

    HeldPrompt held{prompt};
    std::unique_ptr<CMainApp> program;
    CMainFrame* frame = nullptr;
};

class FullDiskTest : public FullDiskRig, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, AFullDiskIsToldOnceTheFilesStayWholeAndTheNextMeasurementRecords)
{
    const FullDiskCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ShowProgramHeld());
    const Details files{c.dataFile ? "Full.qrd" : "", "Full.osc"};
    // The operator reads the first box while the modules go on sending.
    std::uint64_t sentAtBox = 0;
    // While paused no hit comes: the box is read at once.
    for (const char* box : {kDataErrorBox, kOscErrorBox})
        held.Add({box, [&] { sentAtBox = emulator->hitsSent(); },
                  [&] { return Kernel().GetSystemState() != 1 || EmulatorSentMore(sentAtBox); }, plat::IDOK});
    const auto boxRead = [&] {
        return BoxesStartingWith(kDataErrorBox) + BoxesStartingWith(kOscErrorBox) >= 1 && held.Open() == 0;
    };

    std::optional<FullDisk> disk;
    ASSERT_NO_FATAL_FAILURE(MeasureWithWaveforms(files));
    QAction* pause = FindAction(*frame, "&Pause");
    if (c.atPause) {
        // The disk fills while the system is paused: the pause's flush or the first ones after
        // Continue meet it.
        disk.emplace(DataFolder(), 0);
        pause->trigger();
        ASSERT_EQ(Kernel().GetSystemState(), 3u);
        // Either way is right; the box is waited for below.
        static_cast<void>(QTest::qWaitFor(boxRead, 3000));
        pause->trigger();
        ASSERT_EQ(Kernel().GetSystemState(), 1u);
    } else {
        // About a second of hits and waveforms, or a few waveforms alone.
        disk.emplace(DataFolder(), c.dataFile ? 64 * 1024 : 4 * 1024);
    }
    ASSERT_TRUE(QTest::qWaitFor(boxRead, kTimeoutMs)) << "the full disk is told";
    std::error_code ec;
    const auto dataLengthAtBox = std::filesystem::file_size(DataFile(files.data), ec);

    // Space comes back while the measurement runs on: the data file takes nothing more, for it
    // would hold a gap, and no second box comes.
    disk->Free(std::uint64_t{64} << 20);
    const std::uint64_t sentAfterFree = emulator->hitsSent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return EmulatorSentMore(sentAfterFree); }, kTimeoutMs));
    EXPECT_EQ(held.Deepest(), 1) << "one box at a time\n" << Questions();
    EXPECT_EQ(BoxesStartingWith(kDataErrorBox), c.dataFile ? 1u : 0u) << Questions();
    EXPECT_LE(BoxesStartingWith(kOscErrorBox), 1u) << Questions();
    if (c.dataFile) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return NotWrittenPane().isVisible(); }, kTimeoutMs))
            << "the status bar counts the hits not written";
    }
    Enabled(*frame, OscRecord()); // the menu as the operator opens it
    EXPECT_FALSE(OscRecord()->isChecked()) << "OSC Record no longer shows waveforms recorded";

    // Stop answers at once.
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, Kernel()));
    emulator->stopHits();
    EXPECT_EQ(held.Deepest(), 1);
    const auto read = MeasurementReadBack::Read(DataFile(files.data), DataFile(files.osc));
    if (c.dataFile) {
        EXPECT_EQ(std::filesystem::file_size(DataFile(files.data), ec), dataLengthAtBox)
            << "nothing was appended once space came back";
        EXPECT_GE(read.hitRecords, 586u) << "the hits written before the disk filled";
        EXPECT_EQ(read.dataHeader.pulsesSum, static_cast<std::int32_t>(read.hitRecords))
            << "the header counts the hits the file holds";
        const std::uint64_t notWritten = HitsNotWritten();
        EXPECT_GT(notWritten, kHitsMeanwhile);
        EXPECT_EQ(NotWrittenPane().text().toStdString(), "Hits not written to the file: " + std::to_string(notWritten));
        EXPECT_TRUE(NotWrittenPane().isVisible());
        frame->grab().save(RenderPath(QString("full-disk-%1.png").arg(c.name)));
    }
    for (const std::string& fault : read.faults)
        EXPECT_TRUE(fault.find("cut short") == std::string::npos) << fault;
    if (c.dataFile) {
        // A waveform whose hit the data file did not take is not kept either: it is counted
        // among those not written below, never left pointing at no hit.
        EXPECT_EQ(read.waveformsWithMarkedHit, read.waveforms)
            << "every waveform in the file marks a hit of the data file";
    }
    EXPECT_GT(read.waveforms, 0u);
    EXPECT_EQ(read.sdoHeader.waveCount, read.waveforms) << "the waveform file's head counts what it holds";
    // Every waveform the modules sent is in the file or counted as not written, and the
    // status bar tells the count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return emulator->waveformsSent() == read.waveforms + WavesNotWritten(); },
                                kTimeoutMs))
        << emulator->waveformsSent() << " sent, " << read.waveforms << " in the file, " << WavesNotWritten()
        << " not written";
    EXPECT_GT(WavesNotWritten(), 0u);
    EXPECT_EQ(WavesNotWrittenPane().text().toStdString(),
              "Waveforms not written to the file: " + std::to_string(WavesNotWritten()));
    EXPECT_TRUE(WavesNotWrittenPane().isVisible());

    // The next measurement, with room on the disk again, records its hits and waveforms.
    disk.reset();
    const Details next{c.dataFile ? "Next.qrd" : "", "Next.osc"};
    ASSERT_NO_FATAL_FAILURE(MeasureWithWaveforms(next));
    EXPECT_TRUE(QTest::qWaitFor([&] { return WavesShown() >= 3; }, kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, Kernel()));
    emulator->stopHits();
    const auto after = MeasurementReadBack::Read(DataFile(next.data), DataFile(next.osc));
    EXPECT_GE(after.waveforms, 3u);
    EXPECT_EQ(after.sdoHeader.waveCount, after.waveforms);
    EXPECT_EQ(WavesNotWritten(), 0u);
    EXPECT_FALSE(WavesNotWrittenPane().isVisible());
    if (c.dataFile) {
        EXPECT_EQ(after.dataHeader.pulsesSum, static_cast<std::int32_t>(after.hitRecords));
        EXPECT_EQ(HitsNotWritten(), 0u);
        EXPECT_FALSE(NotWrittenPane().isVisible());
    }
    EXPECT_EQ(held.Deepest(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDiskTest,
    testing::Values(FullDiskCase{"DataAndWaveformsWhileRunning", true, false},
                    FullDiskCase{"DataAndWaveformsAtAPause", true, true},
                    FullDiskCase{"WaveformsOnly", false, false}),
    [](const auto& info) { return std::string(info.param.name); });


// New Measurement while the save folder's disk is full, the modules sending: whether the system
// was stopped (New Measurement, then Start) or ran (New Measurement answered Yes), the operator
// is told once, nothing starts that no file would hold, the attempt leaves no file, a running
// measurement's files stay whole, and with room again the next measurement's two files share
// one number.
struct NewMeasurementCase {
    const char* name;
    bool whileRunning;
};

class FullDiskNewMeasurementTest : public FullDiskRig, public testing::WithParamInterface<NewMeasurementCase> {};

TEST_P(FullDiskNewMeasurementTest, IsToldOnceStartsNothingAndLeavesNoFile)
{
    const NewMeasurementCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ShowProgramHeld());
    const Details first{"First.qrd", "First.osc"};
    if (c.whileRunning)
        ASSERT_NO_FATAL_FAILURE(MeasureWithWaveforms(first));
    else
        StartHits(250, 25);
    const std::set<std::string> before = FilesIn(DataFolder());

    std::optional<FullDisk> disk(std::in_place, DataFolder(), 0);
    if (c.whileRunning) {
        // The running measurement meets the full disk first, and says so.
        ASSERT_TRUE(QTest::qWaitFor([&] { return BoxesStartingWith(kDataErrorBox) >= 1 && held.Open() == 0; },
                                    kTimeoutMs));
    }

    // A box about a file of the save folder: the new measurement's. The operator reads it for
    // two seconds, or, when acquisition runs under it, while the modules send a few flushes'
    // worth of hits.
    const std::string newFileBox = "Error accessing file " + DataFolder().string();
    std::uint64_t sentAtBox = 0;
    bool acquiredUnderBox = false;
    held.Add({newFileBox, [&] { sentAtBox = emulator->hitsSent(); },
              [&] {
                  acquiredUnderBox = acquiredUnderBox || Kernel().GetSystemState() != 0;
                  return acquiredUnderBox && EmulatorSentMore(sentAtBox);
              },
              plat::IDOK, 2000});
    QAction* start = FindAction(*frame, "&Start");
    if (c.whileRunning) {
        prompt.queueAnswer(plat::IDYES);
        FindAction(*frame, "&New Measurement")->trigger();
    } else {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) { return Fill(d, {"Full.qrd", "Full.osc"}); });
        FindAction(*frame, "&New Measurement")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start) || BoxesStartingWith(newFileBox) > 0; },
                                    kTimeoutMs));
        if (Enabled(*frame, start))
            start->trigger();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxesStartingWith(newFileBox) >= 1 && held.Open() == 0; }, kTimeoutMs))
        << Questions();

    EXPECT_EQ(BoxesStartingWith(newFileBox), 1u) << "the full disk is told once\n" << Questions();
    EXPECT_EQ(BoxesStartingWith("The file with collected data"), 0u) << Questions();
    EXPECT_EQ(BoxesStartingWith("The SDO file with collected data"), 0u) << Questions();
    EXPECT_EQ(held.Deepest(), 1);
    EXPECT_FALSE(acquiredUnderBox) << "nothing is acquired that no file would hold";
    EXPECT_EQ(Kernel().GetSystemState(), 0u);
    EXPECT_FALSE(Enabled(*frame, start));
    EXPECT_EQ(FilesIn(DataFolder()), before) << "the attempt leaves no file";
    if (c.whileRunning) {
        const auto read = MeasurementReadBack::Read(DataFile(first.data), DataFile(first.osc));
        for (const std::string& fault : read.faults)
            EXPECT_TRUE(fault.find("cut short") == std::string::npos) << fault;
        EXPECT_EQ(read.dataHeader.pulsesSum, static_cast<std::int32_t>(read.hitRecords));
        EXPECT_EQ(read.sdoHeader.waveCount, read.waveforms);
        EXPECT_EQ(read.waveformsWithMarkedHit, read.waveforms)
            << "every waveform in the file marks a hit of the data file";
    }

    // Room again: the names proposed next share one number, and the measurement records.
    disk.reset();
    std::filesystem::path proposedData;
    std::filesystem::path proposedOsc;
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            auto& dialog = static_cast<CMeasDetailsDlg&>(d);
            dialog.dataFolder = dialog.oscFolder = DataFolder();
            proposedData = dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_DATA_NAME)->text().toStdString();
            proposedOsc = dialog.item<QLineEdit>(CMeasDetailsDlg::IDC_OSC_NAME)->text().toStdString();
            return DialogRunner::pressOk(d);
        });
        FindAction(*frame, "&New Measurement")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start); }, kTimeoutMs)) << Questions();
    }
    EXPECT_EQ(proposedData.stem(), proposedOsc.stem());
    const std::uint64_t sent = emulator->hitsSent();
    ASSERT_NO_FATAL_FAILURE(Start(*frame, Kernel()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Kernel().H_GetSumEvents() >= 300 && EmulatorSentMore(sent); }, kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, Kernel()));
    std::map<std::string, std::filesystem::path> made; // by extension
    for (const std::string& name : FilesIn(DataFolder()))
        if (before.count(name) == 0)
            made[std::filesystem::path(name).extension().string()] = DataFolder() / name;
    ASSERT_EQ(made.size(), 2u);
    const std::filesystem::path data = made[".qrd"];
    const std::filesystem::path osc = made[".osc"];
    EXPECT_EQ(data.stem(), osc.stem()) << "one number for both files";
    const auto read = MeasurementReadBack::Read(data, osc);
    EXPECT_GE(read.hitRecords, 300u);
    EXPECT_EQ(read.dataHeader.pulsesSum, static_cast<std::int32_t>(read.hitRecords));
    EXPECT_EQ(BoxesStartingWith(newFileBox), 1u) << Questions();
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskNewMeasurementTest,
                         testing::Values(NewMeasurementCase{"WhileStopped", false},
                                         NewMeasurementCase{"WhileRunning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Start on a disk that takes not every head of the measurement: waveforms only on a full disk,
// or data and waveforms with room for the data file's head but not the waveform file's. Every
// head is tried before anything starts: the operator is told once, nothing is acquired, and no
// file is left behind, neither an empty one nor a cut head.
struct HeadsCase {
    const char* name;
    bool dataFile;
    bool roomForTheDataHead; // else no room at all
};

class FullDiskHeadsTest : public FullDiskRig, public testing::WithParamInterface<HeadsCase> {};

TEST_P(FullDiskHeadsTest, EveryHeadIsTriedBeforeTheStartAndAFailedOneLeavesNoFile)
{
    const HeadsCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ShowProgramHeld());
    std::uint64_t room = 0;
    if (c.roomForTheDataHead) {
        // The data head's length, from a measurement stopped as soon as it started while the
        // modules sent nothing: its file holds little beyond its head, far less than a
        // waveform file's head.
        ASSERT_NO_FATAL_FAILURE(PrepareAndStart(*frame, Kernel(), Details{"Probe.qrd", ""}));
        ASSERT_NO_FATAL_FAILURE(StopFromMenu(*frame, Kernel()));
        room = std::filesystem::file_size(DataFile("Probe.qrd")) + 1000;
    }
    StartHits(250, 25);
    const std::set<std::string> before = FilesIn(DataFolder());
    const FullDisk disk(DataFolder(), room);
    const std::string newFileBox = "Error accessing file " + DataFolder().string();
    std::uint64_t sentAtBox = 0;
    bool acquiredUnderBox = false;
    held.Add({newFileBox, [&] { sentAtBox = emulator->hitsSent(); },
              [&] {
                  acquiredUnderBox = acquiredUnderBox || Kernel().GetSystemState() != 0;
                  return acquiredUnderBox && EmulatorSentMore(sentAtBox);
              },
              plat::IDOK, 2000});
    QAction* start = FindAction(*frame, "&Start");
    {
        DialogRunner::ScopedScript details("CMeasDetailsDlg", [&](QDialog& d) {
            return Fill(d, {c.dataFile ? "Heads.qrd" : "", "Heads.osc"});
        });
        FindAction(*frame, "&New Measurement")->trigger();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(*frame, start) || BoxesStartingWith(newFileBox) > 0; },
                                kTimeoutMs));
    if (Enabled(*frame, start))
        start->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BoxesStartingWith(newFileBox) >= 1 && held.Open() == 0; }, kTimeoutMs))
        << Questions();
    EXPECT_EQ(BoxesStartingWith(newFileBox), 1u) << "the full disk is told once\n" << Questions();
    EXPECT_EQ(BoxesStartingWith("The file with collected data"), 0u) << Questions();
    EXPECT_EQ(BoxesStartingWith("The SDO file with collected data"), 0u) << Questions();
    EXPECT_FALSE(acquiredUnderBox) << "nothing is acquired that no file would hold";
    EXPECT_EQ(Kernel().GetSystemState(), 0u);
    EXPECT_FALSE(Enabled(*frame, start));
    EXPECT_EQ(FilesIn(DataFolder()), before) << "the attempt leaves no file";
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskHeadsTest,
                         testing::Values(HeadsCase{"WaveformsOnlyOnAFullDisk", false, false},
                                         HeadsCase{"RoomForTheDataHeadOnly", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
