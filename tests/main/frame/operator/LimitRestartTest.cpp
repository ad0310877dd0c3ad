// A measurement with automatic restart, left to itself as an operator leaves a long test: at
// each limit the kernel closes the files and goes on into the next ones. Every hit the modules
// send goes into one of the files, a pulse limit's file holds exactly its limit, and every
// waveform goes with its hit: the one that follows the limit's last hit into the limit's
// waveform file, those of the hits after the limit into the next one.
#include "HeadLengths.h"
#include "OperatorTest.h"
#include "tests/main/frame/DataReaderHold.h"
#include "tests/main/frame/HeldPrompt.h"
#include "tests/support/FullDisk.h"

#include "common/CfgText.h"
#include "common/CMsgMan.h"
#include "kernel/managers/IDataManager.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/bars/CControlBars.h"
#include "platform/BinaryFile.h"
#include "platform/SessionEnd.h"
#include "platform/ScriptedPrompt.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <QCheckBox>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Limit {
    bool time = false;      // one minute; otherwise the pulse count
    std::uint32_t pulses = 0;
    bool restart = true;    // otherwise the limit stops the measurement
};

class LimitRestartTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4840)); }

    fs::path File(const std::string& name) const { return DataFolder() / name; }
    // How often the modules have come up so far: once at the start, once after each reconnect.
    static std::size_t TimesReady(CKernel& kernel)
    {
        const std::string console = KernelConsole(kernel);
        const std::string done = "Hardware final initialization completed.";
        std::size_t n = 0;
        for (std::size_t at = console.find(done); at != std::string::npos; at = console.find(done, at + 1))
            ++n;
        return n;
    }

    static std::string Numbered(int n, const char* extension)
    {
        return "Tank#" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "." + extension;
    }

    // New Measurement into Tank#05 with its waveform file, stopping at the limit and starting
    // again by itself, every waveform recorded; channel 1's capture ticked; Start, OSC Start and
    // OSC Record.
    void StartWithRestart(const Limit& limit)
    {
        ASSERT_NO_FATAL_FAILURE(NewMeasurementWith({.folder = DataFolder(),
                                                    .dataName = QString::fromStdString(Numbered(5, "qrd")),
                                                    .oscName = QString::fromStdString(Numbered(5, "osc")),
                                                    .pulses = limit.time ? 0 : limit.pulses,
                                                    .restart = limit.restart}));
        ASSERT_NO_FATAL_FAILURE(StartWithChannelOneWaves());
    }

    // The modules send hits on the channels given, each followed by its waveform on the
    // channels whose capture was started.
    void SendHits(std::uint32_t channels, double rate)
    {
        emu::HitOptions hits;
        hits.channels = channels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = rate;
        hits.averagePeriodMs = 500;
        hits.seed = 17;
        hits.waveformEveryHits = 1;
        hits.waveformSamples = 100;
        emulator->startHits(hits);
    }

    // Waits until the kernel has restarted into the file numbered `n` and records hits and
    // waveforms into it.
    ::testing::AssertionResult RecordingInto(int n, int timeoutMs)
    {
        CKernel& kernel = program->Kernel();
        const std::string data = Numbered(n, "qrd");
        const bool recording = QTest::qWaitFor(
            [&] {
                const TAG_MEAS_HEADER& header = frame->MeasHeader();
                return fs::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName)).filename() == data &&
                       kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() > 0 && kernel.D_GetSDONum() > 0;
            },
            timeoutMs);
        if (recording)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not recording into " << data << "\n" << Questions()
                                             << KernelConsole(kernel);
    }

    // The files from Tank#05 to Tank#`last`.
    static std::vector<int> Series(int last)
    {
        std::vector<int> numbers;
        for (int n = 5; n <= last; ++n)
            numbers.push_back(n);
        return numbers;
    }

    // The files numbered, read back whole: every hit and waveform sent is in one of them. The
    // pulse limit's files hold exactly the limit. A measurement stopped while the modules
    // still sent (sending) ends its waveform capture before its acquisition: the waveforms of
    // its last hits may be in no file, and only those.
    void CheckFiles(int last, const Limit& limit) { CheckFiles(Series(last), limit); }
    void CheckFiles(const std::vector<int>& numbers, const Limit& limit, bool sending = false)
    {
        std::uint64_t hits = 0, waves = 0;
        for (const int n : numbers) {
            const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
            std::string faults;
            for (const std::string& fault : files.faults)
                faults += fault + "\n";
            EXPECT_TRUE(files.faults.empty()) << Numbered(n, "qrd") << ":\n" << faults;
            if (!sending || n != numbers.back())
                EXPECT_EQ(files.markedHitsWithoutWaveform, 0u)
                    << Numbered(n, "qrd") << ": a hit's waveform went to another file or nowhere";
            EXPECT_GT(files.waveforms, 0u) << Numbered(n, "osc");
            if (n < numbers.back() && !limit.time)
                EXPECT_EQ(files.hitRecords, limit.pulses) << Numbered(n, "qrd") << " holds its limit";
            std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms
                      << " waveforms\n";
            hits += files.hitRecords;
            waves += files.waveforms;
        }
        std::cout << "sent " << emulator->hitsSent() << " hits and " << emulator->waveformsSent()
                  << " waveforms; the files hold " << hits << " and " << waves << "\n";
        EXPECT_EQ(hits, emulator->hitsSent());
        if (sending)
            EXPECT_LE(waves, emulator->waveformsSent());
        else
            EXPECT_EQ(waves, emulator->waveformsSent());
        EXPECT_FALSE(fs::exists(File(Numbered(numbers.back() + 1, "qrd"))));
    }

    // The operator comes back: the modules fall silent; once the measurement under way holds
    // what they sent since the files before it closed, Stop.
    void StopAfterAll(int last) { StopAfterAll(Series(last)); }
    void StopAfterAll(const std::vector<int>& numbers)
    {
        emulator->stopHits();
        std::uint64_t closedHits = 0, closedWaves = 0;
        for (const int n : numbers) {
            if (n == numbers.back())
                break;
            const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
            closedHits += files.hitRecords;
            closedWaves += files.waveforms;
        }
        CKernel& kernel = program->Kernel();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return kernel.H_GetSumEvents() + closedHits == emulator->hitsSent() &&
                       kernel.D_GetSDONum() + closedWaves == emulator->waveformsSent();
            },
            10000))
            << kernel.H_GetSumEvents() << " + " << closedHits << " hits recorded of " << emulator->hitsSent()
            << " sent, " << kernel.D_GetSDONum() << " + " << closedWaves << " waveforms of "
            << emulator->waveformsSent();
        Trigger(main_cmd::Stop);
        ASSERT_EQ(kernel.GetSystemState(), 0u);
        // The operator turned the power on once, at New Measurement; the restarts, with nobody
        // at the program, went on without asking again.
        EXPECT_EQ(PowerQuestions(), 1u) << Questions();
    }

    std::size_t PowerQuestions() const
    {
        std::size_t n = 0;
        for (const auto& question : prompt.questions())
            n += question.text == "ATTENTION! Turn Power On?" ? 1 : 0;
        return n;
    }
};

// The operator away: three restarts in a row at the pulse limit, the modules sending fast.
TEST_F(LimitRestartTest, RestartsAtThePulseLimitKeepEveryHitAndWaveformInTheirFiles)
{
    const Limit limit{false, 2500};
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    SendHits(1, 1500);
    ASSERT_TRUE(RecordingInto(8, 60000));
    ASSERT_NO_FATAL_FAILURE(StopAfterAll(8));
    CheckFiles(8, limit);
}

// A one-minute time limit: the hits around the end of its last interval, and the waveforms
// that follow them, go into one of the two files.
TEST_F(LimitRestartTest, ARestartAtTheTimeLimitKeepsEveryHitAndWaveformInTheirFiles)
{
    const Limit limit{true, 0};
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    SendHits(kChannels, 60);
    ASSERT_TRUE(RecordingInto(6, 120000));
    ASSERT_NO_FATAL_FAILURE(StopAfterAll(6));
    CheckFiles(6, limit);
}

// Another program records under the names the next restart takes (a second copy of the
// program on the same folder): the restart asks nothing, with nobody there to answer, and goes
// on into the next names that are free. Every hit and waveform is in this program's files.
TEST_F(LimitRestartTest, ARestartPassesOverTheNamesAnotherProgramRecordsInto)
{
    const Limit limit{false, 2500};
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    // The other program's recording, held as a measurement holds its files.
    BinaryFile otherData(File(Numbered(6, "qrd")), BinaryFile::Mode::Record);
    BinaryFile otherOsc(File(Numbered(6, "osc")), BinaryFile::Mode::Record);
    otherData.write("recorded", 8);
    const std::size_t asked = prompt.questions().size();
    SendHits(1, 1500);
    ASSERT_TRUE(RecordingInto(8, 60000));
    for (std::size_t i = asked; i < prompt.questions().size(); ++i)
        ADD_FAILURE() << "asked at a restart: " << prompt.questions()[i].text;
    ASSERT_NO_FATAL_FAILURE(StopAfterAll({5, 7, 8}));
    CheckFiles({5, 7, 8}, limit);
    EXPECT_EQ(fs::file_size(File(Numbered(6, "qrd"))), 8u) << "the other program's recording was touched";
}

// A small limit and modules faster than a restart can stop them: each restart carries more
// hits than the limit into its next file, which takes them all and ends there, and the
// operator is told that it holds more than its limit. Every hit and waveform is in one file,
// every head counts what its file holds, and no file but the last holds fewer hits than the
// limit.
TEST_F(LimitRestartTest, AFileThatTakesMoreThanItsLimitFromItsRestartIsTold)
{
    const Limit limit{false, 300};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    SendHits(kChannels, 5000);
    ASSERT_TRUE(RecordingInto(7, 60000));
    emulator->stopHits();
    // The restarts go on while their carries reach the limit; then the measurement under way
    // holds the rest.
    int last = 0;
    const auto settled = [&] {
        // Below the limit, the measurement under way restarts no more.
        if (kernel.GetSystemState() != 1u || kernel.H_GetSumEvents() >= limit.pulses)
            return false;
        const TAG_MEAS_HEADER& header = frame->MeasHeader();
        const std::string current = fs::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName)).filename();
        std::uint64_t hits = kernel.H_GetSumEvents();
        for (int n = 5; Numbered(n, "qrd") != current; ++n) {
            if (n > 200)
                return false;
            hits += MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc"))).hitRecords;
            last = n + 1;
        }
        return hits == emulator->hitsSent();
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000)) << Questions() << KernelConsole(kernel);
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    const std::string console = KernelConsole(kernel);
    std::uint64_t hits = 0, waves = 0;
    int above = 0;
    for (int n = 5; n <= last; ++n) {
        const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
        std::string faults;
        for (const std::string& fault : files.faults)
            faults += fault + "\n";
        EXPECT_TRUE(files.faults.empty()) << Numbered(n, "qrd") << ":\n" << faults;
        EXPECT_EQ(files.markedHitsWithoutWaveform, 0u) << Numbered(n, "qrd");
        if (n < last)
            EXPECT_GE(files.hitRecords, limit.pulses) << Numbered(n, "qrd");
        if (n < last && files.hitRecords > limit.pulses) {
            ++above;
            const std::string told = "The data file holds " + std::to_string(files.hitRecords) +
                                     " hits, more than its limit of " + std::to_string(limit.pulses);
            EXPECT_NE(console.find(told), std::string::npos) << Numbered(n, "qrd") << ": not told \"" << told << "\"";
        }
        std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms << " waveforms\n";
        hits += files.hitRecords;
        waves += files.waveforms;
    }
    EXPECT_GT(above, 0) << "no restart carried more than the limit";
    EXPECT_EQ(hits, emulator->hitsSent());
    EXPECT_EQ(waves, emulator->waveformsSent());
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    EXPECT_EQ(kernel.GetDataManPtr()->HitsNotWritten(), 0u);
    EXPECT_EQ(kernel.GetDataManPtr()->WavesNotWritten(), 0u);
}

// The disk fills for a moment while nobody is at the program, then has room again: the files
// the restarts make after it record the waveforms as the measurement did. (The waveforms of
// the hits between the limit and the restart's start come while the full disk has the
// recording off, and are not recorded.)
TEST_F(LimitRestartTest, TheRestartsAfterABriefFullDiskRecordWaveformsAgain)
{
    const Limit limit{false, 2500};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    SendHits(1, 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300; }, kTimeoutMs));
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    {
        const FullDisk disk(DataFolder(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetDataManPtr()->HitsNotWritten() > 0; }, kTimeoutMs))
            << Questions();
    }
    ASSERT_TRUE(RecordingInto(7, 60000));
    emulator->stopHits();
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    for (const int n : {6, 7}) {
        const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
        std::string faults;
        for (const std::string& fault : files.faults)
            faults += fault + "\n";
        EXPECT_TRUE(files.faults.empty()) << Numbered(n, "qrd") << ":\n" << faults;
        EXPECT_GT(files.hitRecords, 0u) << Numbered(n, "qrd");
        EXPECT_GT(files.waveforms, 0u) << Numbered(n, "osc") << " holds no waveform";
        std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms << " waveforms, "
                  << files.markedHitsWithoutWaveform << " hits without theirs\n";
    }
}

// The disk fills while a restart's next files wait for the modules: their heads were tried
// when the restart made them, and the file under way took the room since. At the start the
// data file's head still fits and the waveform file's does not: the waveform file goes, as a
// file of a head cut short is no recording, and the data file records on, its head saying it
// saved no waveforms.
class RestartOnAFillingDiskTest : public LimitRestartTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4844));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }


    // Hits the modules send past the limit before the restart's stop can reach them.
    static constexpr std::uint64_t kPastTheLimit = 100;

    // The modules send on at 1500 hits a second, and the measurement takes more than 300 of them.
    // From there the data thread is held until the modules have sent kPastTheLimit hits past
    // the limit (LetTheHitsPastTheLimitIn): the limit falls only once those are on their way,
    // and the restart holds them for its files however late the modules' sending thread runs.
    void SendHitsPastTheLimit(const Limit& limit)
    {
        CKernel& kernel = program->Kernel();
        SendHits(1, 1500);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300 && reader_.Take(); }, kTimeoutMs));
        ASSERT_LT(kernel.H_GetSumEvents(), limit.pulses);
    }
    // True once the data thread goes on (polled on the user-interface thread).
    bool LetTheHitsPastTheLimitIn(const Limit& limit)
    {
        if (reader_.Held() && emulator->hitsSent() >= limit.pulses + kPastTheLimit)
            reader_.Release();
        return !reader_.Held();
    }

    static std::string DataNameOf(const TAG_MEAS_HEADER& header)
    {
        return fs::path(ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName)).filename().string();
    }

    // New Measurement with restart at 2500 pulses: the operator's question stays open until
    // the restart has made Tank#06's files and waits for the modules; then the disk keeps
    // room(the data head's length) bytes free, and the answer is No.
    void RestartOnADiskWithRoomFor(const std::function<std::uint64_t(std::uint64_t head)>& room)
    {
        const Limit limit{false, 2500};
        CKernel& kernel = program->Kernel();
        ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
        held.Add({"Are you sure you want to stop system work?", {},
                  [this, &kernel, room, limit] {
                      if (!LetTheHitsPastTheLimitIn(limit) || disk_)
                          return disk_ != nullptr;
                      if (DataNameOf(frame->MeasHeader()) != Numbered(6, "qrd") || kernel.GetSystemState() != 0u)
                          return false;
                      const std::uint64_t head = DataHeadLength(File(Numbered(5, "qrd")));
                      if (head == 0)
                          return false;
                      disk_ = std::make_unique<FullDisk>(DataFolder(), room(head));
                      return true;
                  },
                  plat::IDNO, 60000});
        ASSERT_NO_FATAL_FAILURE(SendHitsPastTheLimit(limit));
        Trigger(main_cmd::Stop);
        ASSERT_TRUE(disk_ != nullptr) << Questions();
    }

    // The disk keeps room for a data head only: the restart starts with its data file; the
    // waveform file's head does not fit, and that is told (once, naming the file).
    void RestartIntoADataFileWithoutItsWaveformFile()
    {
        ASSERT_NO_FATAL_FAILURE(RestartOnADiskWithRoomFor([](std::uint64_t head) { return head + 64; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->Kernel().GetSystemState() == 1u; }, 60000)) << Questions();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return AskedStartingWith("Error accessing file " + File(Numbered(6, "osc")).string()); }, kTimeoutMs))
            << Questions();
    }

    // New Measurement with restart at 2500 pulses: the operator's Stop question stays open until
    // the restart has made Tank#06's files and waits for the modules; then the link drops, and
    // the answer is No. The question whether to reconnect gets `reconnect`.
    void DropTheLinkAsTheRestartWaits(int reconnect)
    {
        const Limit limit{false, 2500};
        CKernel& kernel = program->Kernel();
        ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
        const std::string address = emulator->options().address;
        bool dropped = false;
        held.Add({"Are you sure you want to stop system work?", {},
                  [&] {
                      if (LetTheHitsPastTheLimitIn(limit) && !dropped &&
                          DataNameOf(frame->MeasHeader()) == Numbered(6, "qrd") && kernel.GetSystemState() == 0u) {
                          emulator->closeConnections();
                          dropped = true;
                      }
                      return dropped;
                  },
                  plat::IDNO, 60000});
        held.Add({"Connection to network device " + address + " failed!", {}, {}, reconnect, 0});
        held.Add({"No connection with network device", {}, {}, plat::IDNO, 0});
        ASSERT_NO_FATAL_FAILURE(SendHitsPastTheLimit(limit));
        Trigger(main_cmd::Stop);
        ASSERT_TRUE(dropped) << Questions();
    }

    // Every hit the modules sent is in the limit's file (Tank#05) or told as not written, and
    // some are told.
    void ExpectEveryHitInTheLimitsFileOrTold(std::uint64_t sent)
    {
        CKernel& kernel = program->Kernel();
        const auto files = MeasurementReadBack::Read(File(Numbered(5, "qrd")), File(Numbered(5, "osc")));
        const auto told = [&] { return HitsToldAsNotWritten(kernel); };
        // The last losses are told as the program ends its stop: waited for, then checked.
        static_cast<void>(QTest::qWaitFor([&] { return files.hitRecords + told() == sent; }, 10000));
        std::cout << sent << " hits sent, " << files.hitRecords << " in " << Numbered(5, "qrd") << ", " << told()
                  << " told as not written\n";
        EXPECT_GT(told(), 0u);
        EXPECT_EQ(files.hitRecords + told(), sent) << "every hit sent is in the file or told as not written\n"
                                                   << Questions() << KernelConsole(kernel);
    }

    HeldPrompt held{prompt};
    std::unique_ptr<FullDisk> disk_;
    DataReaderHold reader_;
};

TEST_F(RestartOnAFillingDiskTest, AWaveformFileWhoseHeadTheFullDiskCutIsNotLeftBehind)
{
    ASSERT_NO_FATAL_FAILURE(RestartIntoADataFileWithoutItsWaveformFile());
    emulator->stopHits();
    // The session ends: the measurement stops with its files, and the files after it would
    // share one number again, though this one had no waveform file.
    frame->EndSession();
    EXPECT_EQ(program->Counters().NumSDOFile, program->Counters().NumDataFile);
    Quit();
    disk_.reset();
    EXPECT_FALSE(fs::exists(File(Numbered(6, "osc")))) << fs::file_size(File(Numbered(6, "osc")))
                                                       << " B left of a waveform file whose head did not fit";
    ASSERT_TRUE(fs::exists(File(Numbered(6, "qrd"))));
    // The data file's head names no waveform file that is not there: it says it saved none,
    // and the data file reads whole on its own.
    const auto files = MeasurementReadBack::ReadDataOnly(File(Numbered(6, "qrd")));
    EXPECT_NE(files.dataHeader.noOscData, 0) << "the data head still names the waveform file that went";
    std::string faults;
    for (const std::string& fault : files.faults)
        faults += fault + "\n";
    EXPECT_TRUE(files.faults.empty()) << faults;
}

// The same restart with no room for its waveform head, then the disk has room again: the
// next restart's files are a pair again under one number, its data file's head naming the
// waveform file beside it. The number of the waveform file that was removed is spent with its
// measurement, not taken again by the next one's waveforms.
TEST_F(RestartOnAFillingDiskTest, TheRestartAfterAWaveformFileWithoutRoomPairsItsFilesUnderOneNumber)
{
    ASSERT_NO_FATAL_FAILURE(RestartIntoADataFileWithoutItsWaveformFile());
    disk_.reset();
    ASSERT_TRUE(RecordingInto(7, 60000));
    const TAG_MEAS_HEADER& header = frame->MeasHeader();
    EXPECT_EQ(fs::path(ReadCfgUtf8(header.oscFileName, sizeof header.oscFileName)).filename(), Numbered(7, "osc"));
    emulator->stopHits();
    Quit();
    EXPECT_FALSE(fs::exists(File(Numbered(6, "osc")))) << "the waveforms of " << Numbered(7, "qrd")
                                                       << " went into the number of the removed file";
    // The pair read together: both heads name both files, and the waveform file is there.
    // (Whether each waveform beside it marks a hit of its own after the full disk is a matter
    // of the waveforms held at the limit, not of the names.)
    const auto files = MeasurementReadBack::Read(File(Numbered(7, "qrd")), File(Numbered(7, "osc")));
    for (const std::string& fault : files.faults)
        EXPECT_TRUE(fault.find("name both files") == std::string::npos && fault.find("could not be read") == std::string::npos)
            << Numbered(7, "qrd") << ": " << fault;
    EXPECT_GT(files.waveforms, 0u) << Numbered(7, "osc");
    std::cout << Numbered(7, "qrd") << ": " << files.hitRecords << " hits, " << files.waveforms << " waveforms\n";
}

// The waveforms that came after the limit were held for the restart's waveform file, whose
// head then found no room: they are counted as not written with that measurement, and the
// next restart's waveform file holds only waveforms of hits in its own data file.
TEST_F(RestartOnAFillingDiskTest, TheWaveformsHeldForAWaveformFileWithoutRoomGoIntoNoLaterFile)
{
    ASSERT_NO_FATAL_FAILURE(RestartIntoADataFileWithoutItsWaveformFile());
    disk_.reset();
    ASSERT_TRUE(RecordingInto(7, 60000));
    emulator->stopHits();
    Quit();
    const auto files = MeasurementReadBack::Read(File(Numbered(7, "qrd")), File(Numbered(7, "osc")));
    ASSERT_GT(files.waveforms, 0u) << Numbered(7, "osc");
    EXPECT_EQ(files.waveformsWithMarkedHit, files.waveforms)
        << Numbered(7, "osc") << " holds waveforms of hits its data file does not hold";
    EXPECT_EQ(files.waveformsOutsideRun, 0u) << Numbered(7, "osc");
}

// The restart's heads were tried while the disk had room, and the disk filled before the
// restart started: its data file's head does not fit, and its files go before any module
// starts. The operator reads the full disk's box for longer than the next limit would take to
// fall: nothing restarts under it, no file it named is closed under it. One box tells the
// fault, the series ends there, no file of it is left, and the hits held after the limit for
// that file are told as not written: every hit sent is in the limit's file or told.
TEST_F(RestartOnAFillingDiskTest, ARestartWhoseDataHeadFindsNoRoomEndsTheSeriesWithOneBoxAndEveryHitToldOrInAFile)
{
    CKernel& kernel = program->Kernel();
    std::uint64_t sentAtBox = 0;
    held.Add({"Error accessing file", [&] { sentAtBox = emulator->hitsSent(); },
              [&] { return kernel.GetSystemState() == 0u || emulator->hitsSent() > sentAtBox + 2 * 2500; },
              plat::IDOK, 60000});
    ASSERT_NO_FATAL_FAILURE(RestartOnADiskWithRoomFor([](std::uint64_t head) { return head / 2; }));
    const std::string refused = "Error accessing file " + File(Numbered(6, "qrd")).string();
    ASSERT_TRUE(QTest::qWaitFor([&] { return AskedStartingWith(refused); }, 60000)) << Questions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 0u; }, kTimeoutMs));
    emulator->stopHits();
    const std::uint64_t sent = emulator->hitsSent();
    ExpectEveryHitInTheLimitsFileOrTold(sent);
    std::size_t faults = 0;
    for (const auto& question : prompt.questions())
        faults += question.text.find("Tank#") != std::string::npos || question.text.find("contains an error") != std::string::npos;
    EXPECT_EQ(faults, 1u) << "one fault, one box\n" << Questions();
    for (const int n : {6, 7})
        for (const char* extension : {"qrd", "osc"})
            EXPECT_FALSE(fs::exists(File(Numbered(n, extension)))) << Numbered(n, extension) << " left behind";
    Quit();
    disk_.reset();
}

// The disk fills shortly before a pulse limit: the restart's next files find no room for
// their heads and the series ends there. The hits that came after the limit, held for those
// files, are in no file: they are told as not written, with the hits the full disk refused,
// so that every hit sent is in the limit's file or told.
TEST_F(RestartOnAFillingDiskTest, TheHitsHeldForARestartWithoutRoomAreToldAsNotWritten)
{
    const Limit limit{false, 2500};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    std::unique_ptr<FullDisk> disk;
    const auto restartRefused = [&] {
        for (const auto& question : prompt.questions())
            if (question.text.find(Numbered(6, "qrd")) != std::string::npos)
                return true;
        return false;
    };
    // The operator's question stays open while the disk fills and the limit falls; No once
    // the restart has found no room. The disk stays full: the waveforms the failed data file
    // took no hits for leave the waveform file, and the room they free goes at once to
    // another writer (as on a disk that others fill).
    held.Add({"Are you sure you want to stop system work?", {},
              [&] {
                  if (!disk && kernel.H_GetSumEvents() > 1500)
                      disk = std::make_unique<FullDisk>(DataFolder(), 0);
                  if (disk && !restartRefused())
                      DiskSpaceLimit::Set(DataFolder(), 0);
                  return disk && restartRefused() && kernel.GetSystemState() == 0u;
              },
              plat::IDNO, 60000});
    SendHits(1, 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300; }, kTimeoutMs));
    ASSERT_LT(kernel.H_GetSumEvents(), 2000u);
    Trigger(main_cmd::Stop);
    ASSERT_TRUE(disk && restartRefused()) << Questions() << KernelConsole(kernel);
    emulator->stopHits();
    const std::uint64_t sent = emulator->hitsSent();
    ExpectEveryHitInTheLimitsFileOrTold(sent);
    Quit();
    disk.reset();
    EXPECT_FALSE(fs::exists(File(Numbered(6, "qrd"))));
}

// The link to the modules drops while a time limit's restart waits for them to log in again,
// and the operator does not reconnect: the restart never starts. When the program ends, the
// hits that came after the limit, held for the restart's files, are told as not written.
TEST_F(RestartOnAFillingDiskTest, TheHitsHeldForARestartWhoseModulesNeverCameBackAreToldAtTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(DropTheLinkAsTheRestartWaits(plat::IDNO));
    ASSERT_TRUE(QTest::qWaitFor([&] { return AskedStartingWith("Connection to network device"); }, kTimeoutMs))
        << Questions();
    emulator->stopHits();
    const std::uint64_t sent = emulator->hitsSent();
    // The session ends with the restart's files still waiting.
    frame->EndSession();
    ExpectEveryHitInTheLimitsFileOrTold(sent);
    EXPECT_FALSE(fs::exists(File(Numbered(6, "qrd"))));
}

// The same, with the modules back after the operator's reconnect: the restart is not started
// again, and the program ends. The hits held for it are told as not written then too.
TEST_F(RestartOnAFillingDiskTest, TheHitsHeldForARestartWhoseModulesCameBackUnstartedAreToldAtTheEnd)
{
    CKernel& kernel = program->Kernel();
    const auto ready = [&] { return TimesReady(kernel); };
    const std::size_t readyBefore = ready();
    ASSERT_NO_FATAL_FAILURE(DropTheLinkAsTheRestartWaits(plat::IDYES));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready() > readyBefore; }, kTimeoutMs))
        << "the modules come back\n" << Questions() << KernelConsole(kernel);
    emulator->stopHits();
    const std::uint64_t sent = emulator->hitsSent();
    frame->EndSession();
    ExpectEveryHitInTheLimitsFileOrTold(sent);
    EXPECT_FALSE(fs::exists(File(Numbered(6, "qrd"))));
}

// The link drops as a pulse limit falls, and the kernel stops the measurement for it, either
// while the restart waits for the modules' stop (the restart then finds the measurement over
// and prepares nothing) or once the restart has made its files (they close empty). Either way
// the hits after the limit, held for the restart's files, are told as not written, and none is
// lost untold when the program ends.
enum class LinkDrop { AsTheRestartStopsTheModules, BeforeTheRestartIsServed };

std::string MomentName(LinkDrop moment)
{
    return moment == LinkDrop::AsTheRestartStopsTheModules ? "AsTheRestartStopsTheModules"
                                                           : "BeforeTheRestartIsServed";
}

void PrintTo(LinkDrop moment, std::ostream* out) { *out << MomentName(moment); }

class LostLinkAtTheLimitTest : public RestartOnAFillingDiskTest, public ::testing::WithParamInterface<LinkDrop> {
protected:
    // Until done() or the time-out, with nothing served here meanwhile.
    static bool WithoutServing(int timeoutMs, const std::function<bool()>& done)
    {
        for (int waited = 0; waited < timeoutMs && !done(); waited += 10)
            ::usleep(10000);
        return done();
    }
};

TEST_P(LostLinkAtTheLimitTest, TheHitsHeldForTheRestartAreTold)
{
    const Limit limit{false, 2500};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    held.Add({"Connection to network device " + emulator->options().address + " failed!", {}, {}, plat::IDNO, 0});
    std::atomic<bool> dropped{false};
    if (GetParam() == LinkDrop::AsTheRestartStopsTheModules) {
        // The modules' stop for every device is the restart's: the link goes as it arrives.
        emulator->journal().setObserver([&](const emu::JournalEntry& entry) {
            constexpr std::uint32_t kStopCode = 21;
            if (entry.command && entry.command->code() == kStopCode && entry.command->index == 0 &&
                !dropped.exchange(true))
                emulator->closeConnections();
        });
        ASSERT_NO_FATAL_FAILURE(SendHitsPastTheLimit(limit));
        ASSERT_TRUE(QTest::qWaitFor([&] { return LetTheHitsPastTheLimitIn(limit); }, kTimeoutMs))
            << emulator->hitsSent() << " hits sent";
    } else {
        // The limit posts its restart's call, and the link goes, before anything is served
        // here: the kernel's stop for the lost link then comes after the restart's call.
        emu::HitOptions hits;
        hits.channels = 1;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 20000;
        hits.maxHits = limit.pulses + 20;
        hits.seed = 17;
        emulator->startHits(hits);
        ASSERT_TRUE(WithoutServing(kTimeoutMs, [&] {
            return emulator->hitsSent() == hits.maxHits && kernel.H_GetSumEvents() == limit.pulses;
        })) << kernel.H_GetSumEvents() << " hits in the file";
        // The hits after the limit reach the data manager before the link goes.
        ASSERT_TRUE(WithoutServing(kTimeoutMs, [&] { return DataReaderHold::HitsDecoded(kernel) >= hits.maxHits; }))
            << DataReaderHold::HitsDecoded(kernel) << " hits decoded of " << hits.maxHits;
        emulator->closeConnections();
        dropped = true;
        ::usleep(1000000);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return AskedStartingWith("Connection to network device"); }, kTimeoutMs))
        << Questions() << KernelConsole(kernel);
    emulator->journal().setObserver({});
    ASSERT_TRUE(dropped);
    const std::uint64_t sent = emulator->hitsSent();
    frame->EndSession();
    ExpectEveryHitInTheLimitsFileOrTold(sent);
    EXPECT_FALSE(fs::exists(File(Numbered(6, "qrd"))));
}

INSTANTIATE_TEST_SUITE_P(Moments, LostLinkAtTheLimitTest,
                         ::testing::Values(LinkDrop::AsTheRestartStopsTheModules, LinkDrop::BeforeTheRestartIsServed),
                         [](const ::testing::TestParamInfo<LinkDrop>& info) { return MomentName(info.param); });

// The operator's Stop meeting a limit's restart, at the two moments it can meet one: before
// the restart's call has run (the limit has cut the file and the modules still send), and
// with the question open while the restart has made its next files, which wait for the
// modules to come back. Either way the Stop stops: nothing restarts after it, no file is left
// without its own head, and every hit and waveform the modules sent is in one of the files.
// Stop is also pressed in that last moment, the modules stopped for the restart: it is offered
// then too. And it is pressed while the restart stops the modules, whose last records the data
// thread is still decoding.
enum class StopMoment {
    BeforeTheRestartsCall,
    WhileTheNextFilesWaitForTheModules,
    PressedWhileTheNextFilesWait,
    PressedAsTheRestartStopsTheModules
};

const char* MomentName(StopMoment moment)
{
    switch (moment) {
    case StopMoment::BeforeTheRestartsCall: return "BeforeTheRestartsCall";
    case StopMoment::WhileTheNextFilesWaitForTheModules: return "WhileTheNextFilesWaitForTheModules";
    case StopMoment::PressedWhileTheNextFilesWait: return "PressedWhileTheNextFilesWait";
    case StopMoment::PressedAsTheRestartStopsTheModules: return "PressedAsTheRestartStopsTheModules";
    }
    return "?";
}

void PrintTo(StopMoment moment, std::ostream* out) { *out << MomentName(moment); }

// The operator's commands at the moments a limit's restart goes through, answered through a
// prompt that can hold a question open.
class CommandAtARestartTest : public LimitRestartTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4842));
        CMainApp::Options options = ProgramOptions();
        options.prompt = &held;
        ASSERT_NO_FATAL_FAILURE(Restart(std::move(options)));
    }

    // Every call posted before this one has been served: a restart's call the limit queued
    // included.
    void ServePosted()
    {
        auto served = std::make_shared<bool>(false);
        ASSERT_TRUE(program->Messenger().postCall([served] { *served = true; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return *served; }, kTimeoutMs));
    }

    // The modules send a burst past the limit. Once the restart's stop for every device has
    // reached them, the program serves events only while it waits for the data thread to decode
    // what they sent: the command is pressed there, the measurement still counting as running.
    // That wait is made to last until the press, whatever the load: the data thread is held
    // from the limit on (before the restart's call is served) and let go as the command is
    // pressed, so that it decodes the hits after the limit inside the restart's stop. The click
    // is an event of its own, as the operator's is, not run inside the delivery of whatever
    // event came first (which may be a send the data thread waits on). Several commands are
    // pressed one after the other there, each once the one before has returned.
    void PressAsTheRestartStopsTheModules(std::vector<int> commands, const Limit& limit)
    {
        CKernel& kernel = program->Kernel();
        std::atomic<bool> restartStopsTheModules{false};
        emulator->journal().setObserver([&](const emu::JournalEntry& entry) {
            constexpr std::uint32_t kStopCode = 21;
            if (entry.command && entry.command->code() == kStopCode && entry.command->index == 0)
                restartStopsTheModules = true;
        });
        bool runningAtThePress = false;
        bool pressed = false;
        DataReaderHold reader;
        CommandWhen presser([&] { return reader.Held() && restartStopsTheModules.load(); },
                            [&] {
                                QTimer::singleShot(0, frame, [&] {
                                    runningAtThePress = kernel.GetSystemState() == 1u;
                                    reader.Release();
                                    for (const int command : commands)
                                        Trigger(command);
                                    pressed = true;
                                });
                            });
        // Installed last, asked first: the hold is taken at the first event after the limit.
        bool heldAtTheLimit = false;
        CommandWhen holder([&] { return DataReaderHold::LimitFell(kernel); },
                           [&] { heldAtTheLimit = reader.Take(); });
        qApp->installEventFilter(&presser);
        qApp->installEventFilter(&holder);
        // Events come while the restart's stop waits, whatever else the program does then.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(10);
        emu::HitOptions hits;
        hits.channels = 1;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 20000;
        hits.maxHits = limit.pulses + 4000;
        hits.seed = 17;
        hits.waveformEveryHits = 1;
        hits.waveformSamples = 100;
        emulator->startHits(hits);
        const bool done = QTest::qWaitFor([&] { return pressed; }, 60000);
        qApp->removeEventFilter(&holder);
        qApp->removeEventFilter(&presser);
        reader.Release();
        emulator->journal().setObserver({});
        ASSERT_TRUE(done) << Questions() << KernelConsole(kernel);
        EXPECT_TRUE(heldAtTheLimit) << "the data thread was not held at the limit";
        EXPECT_TRUE(runningAtThePress) << "pressed after the restart's stop had ended";
    }

    // Whether the modules acquire after the last command they heard: a start of acquisition
    // (to every device, or to a module) with no stop to every device after it.
    bool ModulesLeftAcquiring() const
    {
        constexpr std::uint32_t kStart = 20, kStop = 21;
        bool acquiring = false;
        for (const emu::JournalEntry& entry : emulator->journal().entries()) {
            if (!entry.command || entry.command->type != emu::DecodedCommand::kDevice)
                continue;
            const emu::DecodedCommand& c = *entry.command;
            if (c.code() == kStart && (c.index == 0 || c.value != 0))
                acquiring = true;
            else if (c.code() == kStop && c.index == 0)
                acquiring = false;
        }
        return acquiring;
    }

    // The operator presses a command at a given moment: at the first event the program handles
    // once it has come, wherever the program serves that event.
    class CommandWhen : public QObject {
    public:
        CommandWhen(std::function<bool()> due, std::function<void()> press)
            : due_(std::move(due)), press_(std::move(press))
        {
        }
        bool pressed = false;

    protected:
        bool eventFilter(QObject*, QEvent*) override
        {
            if (!pressed && due_()) {
                pressed = true;
                press_();
            }
            return false;
        }

    private:
        std::function<bool()> due_;
        std::function<void()> press_;
    };

    HeldPrompt held{prompt};
};

class StopAtARestartTest : public CommandAtARestartTest, public ::testing::WithParamInterface<StopMoment> {};

TEST_P(StopAtARestartTest, TheStopEndsTheSeriesWithEveryFileWholeAndEveryHitInOne)
{
    const Limit limit{false, 2500};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    std::vector<int> numbers{5};
    ASSERT_NE(frame, nullptr);
    if (GetParam() == StopMoment::BeforeTheRestartsCall) {
        // Once the file holds its limit, before the restart's call.
        CommandWhen stopper([&] { return kernel.GetSystemState() == 1u && kernel.H_GetSumEvents() >= limit.pulses; },
                            [this] { Trigger(main_cmd::Stop); });
        qApp->installEventFilter(&stopper);
        SendHits(1, 1500);
        const bool stopped = QTest::qWaitFor([&] { return stopper.pressed; }, 60000);
        qApp->removeEventFilter(&stopper);
        ASSERT_TRUE(stopped) << Questions() << KernelConsole(kernel);
    } else if (GetParam() == StopMoment::PressedAsTheRestartStopsTheModules) {
        ASSERT_NO_FATAL_FAILURE(PressAsTheRestartStopsTheModules({main_cmd::Stop}, limit));
    } else if (GetParam() == StopMoment::PressedWhileTheNextFilesWait) {
        held.Add({"Are you sure you want to stop system work?", {}, [] { return true; }, plat::IDYES, 60000});
        SendHits(1, 1500);
        const bool waiting = QTest::qWaitFor(
            [&] { return DataNameInHeader() == Numbered(6, "qrd") && kernel.GetSystemState() == 0u; }, 60000);
        ASSERT_TRUE(waiting) << Questions() << KernelConsole(kernel);
        Trigger(main_cmd::Stop);
        numbers.push_back(6);
    } else {
        // The question stays open until the limit's restart has named the next files and
        // before the kernel has started them; then Yes.
        bool metTheRestart = false;
        held.Add({"Are you sure you want to stop system work?", {},
                  [&] {
                      metTheRestart = DataNameInHeader() == Numbered(6, "qrd") && kernel.GetSystemState() == 0u;
                      return metTheRestart;
                  },
                  plat::IDYES, 60000});
        SendHits(1, 1500);
        ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() > 300; }, kTimeoutMs));
        ASSERT_LT(kernel.H_GetSumEvents(), limit.pulses);
        Trigger(main_cmd::Stop);
        ASSERT_TRUE(metTheRestart) << Questions();
        numbers.push_back(6);
    }
    ASSERT_NO_FATAL_FAILURE(ServePosted());
    EXPECT_EQ(kernel.GetSystemState(), 0u) << "the Stop did not stop";
    emulator->stopHits();
    ASSERT_NO_FATAL_FAILURE(ServePosted());
    EXPECT_EQ(kernel.GetSystemState(), 0u) << "measuring again after the Stop";
    EXPECT_FALSE(Enabled(main_cmd::Start)) << "Start offered for a measurement without files";
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    EXPECT_EQ(kernel.GetDataManPtr()->HitsNotWritten(), 0u);
    // Stopped at the limit, the limit's file holds the hits that came until the modules
    // stopped too; stopped after the restart, it holds its limit.
    CheckFiles(numbers, GetParam() == StopMoment::BeforeTheRestartsCall ? Limit{true, 0} : limit, true);
}

INSTANTIATE_TEST_SUITE_P(Moments, StopAtARestartTest,
                         ::testing::Values(StopMoment::BeforeTheRestartsCall,
                                           StopMoment::WhileTheNextFilesWaitForTheModules,
                                           StopMoment::PressedWhileTheNextFilesWait,
                                           StopMoment::PressedAsTheRestartStopsTheModules),
                         [](const ::testing::TestParamInfo<StopMoment>& info) {
                             return std::string(MomentName(info.param));
                         });

// New Measurement pressed, and answered Yes, while a limit's restart stops the modules: the
// measurement goes on into the next files at once, as the operator asked, and they take over
// the hits after the limit. The limit's file holds exactly its limit, every hit sent is in one
// of the two files, and none is counted as not written.
TEST_F(CommandAtARestartTest, ANewMeasurementPressedAsTheRestartStopsTheModulesTakesOverTheHitsAfterTheLimit)
{
    // Above the burst after the limit: the next files take all of it.
    const Limit limit{false, 5000};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    held.Add({"Are you sure you want to stop system work and start new measurement?", {}, [] { return true; },
              plat::IDYES, 60000});
    ASSERT_NO_FATAL_FAILURE(PressAsTheRestartStopsTheModules({main_cmd::NewMeasurement}, limit));
    // The modules send nothing more once started again: the next files take the burst alone.
    emulator->stopHits();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DataNameInHeader() == Numbered(6, "qrd") && kernel.GetSystemState() == 1u; },
                                kTimeoutMs))
        << Questions() << KernelConsole(kernel);
    // The New Measurement stopped the waveform capture as a Stop does: the waveforms of the
    // last hits before it may be in no file, so only the hits are awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + limit.pulses == emulator->hitsSent(); }, 10000))
        << kernel.H_GetSumEvents() << " + " << limit.pulses << " hits recorded of " << emulator->hitsSent() << " sent";
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    EXPECT_EQ(kernel.GetDataManPtr()->HitsNotWritten(), 0u);
    CheckFiles({5, 6}, limit, true);
}

// New Measurement answered Yes as a limit's restart stops the modules, then Stop answered Yes
// while the next files wait for the modules, both while that stop still waits for the data
// thread to decode what the modules sent. The New Measurement's files start (their modules
// started inside that wait) and the Stop ends them: the modules hear a stop after that start
// and send nothing more, the system is stopped, and every hit sent is in one of the two files.
TEST_F(CommandAtARestartTest, AStopAfterANewMeasurementPressedAsTheRestartStopsTheModulesStopsTheNextOne)
{
    const Limit limit{false, 5000};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    held.Add({"Are you sure you want to stop system work and start new measurement?", {}, [] { return true; },
              plat::IDYES, 60000});
    held.Add({"Are you sure you want to stop system work?", {}, [] { return true; }, plat::IDYES, 60000});
    ASSERT_NO_FATAL_FAILURE(PressAsTheRestartStopsTheModules({main_cmd::NewMeasurement, main_cmd::Stop}, limit));
    ASSERT_NO_FATAL_FAILURE(ServePosted());
    EXPECT_EQ(kernel.GetSystemState(), 0u) << "the Stop did not stop";
    EXPECT_FALSE(ModulesLeftAcquiring()) << "the modules started for the next files heard no stop\n"
                                         << KernelConsole(kernel);
    emulator->stopHits();
    ASSERT_NO_FATAL_FAILURE(ServePosted());
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    ASSERT_NE(kernel.GetDataManPtr(), nullptr);
    EXPECT_EQ(kernel.GetDataManPtr()->HitsNotWritten(), 0u);
    CheckFiles({5, 6}, limit, true);
}

// A clean-up deletes the data file at the instant the limit stops the modules: after the data
// manager's last push of the file and before the main program closes it. The modules' stop has
// told the losses until then; the hits the deleted file took go with it and are told as not
// written too, whether the measurement restarts into its next files or stops there.
class DeletedAtTheLimitTest : public LimitRestartTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        emulator->journal().setObserver({});
        LimitRestartTest::TearDown();
    }
};

TEST_P(DeletedAtTheLimitTest, TheDeletedFilesHitsAreToldAsNotWritten)
{
    const Limit limit{false, 2500, GetParam()};
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    // The first stop the modules hear is the limit's.
    const fs::path data = File(Numbered(5, "qrd"));
    std::atomic<bool> deleted{false};
    emulator->journal().setObserver([&](const emu::JournalEntry& entry) {
        constexpr std::uint32_t kStop = 21;
        if (entry.command && entry.command->type == emu::DecodedCommand::kDevice && entry.command->code() == kStop &&
            !deleted.exchange(true))
            fs::remove(data);
    });
    SendHits(1, 1500);
    if (limit.restart) {
        ASSERT_TRUE(RecordingInto(6, 60000));
        emulator->stopHits();
        Trigger(main_cmd::Stop);
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return LimitBoxShown(); }, 60000)) << Questions() << KernelConsole(kernel);
        emulator->stopHits();
    }
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    ASSERT_TRUE(deleted) << Questions();
    ASSERT_FALSE(fs::exists(data));
    const std::uint64_t sent = emulator->hitsSent();
    std::uint64_t inFiles = 0;
    if (limit.restart)
        inFiles = MeasurementReadBack::Read(File(Numbered(6, "qrd")), File(Numbered(6, "osc"))).hitRecords;
    const auto told = [&] { return HitsToldAsNotWritten(kernel); };
    (void)QTest::qWaitFor([&] { return told() >= limit.pulses; }, 10000);
    std::cout << sent << " hits sent, " << inFiles << " in the files after the limit, " << told()
              << " told as not written\n";
    // The deleted file held its limit, told once.
    EXPECT_EQ(told(), limit.pulses) << KernelConsole(kernel);
    // The hits after the limit are the next measurement's; without a restart there is none.
    if (limit.restart)
        EXPECT_EQ(inFiles + told(), sent) << "every hit sent is in a file or told as not written\n"
                                          << KernelConsole(kernel);
}

// The desktop session ends the program (SIGTERM) at the instant a pulse limit stops the
// measurement, before the limit's notice has come: the recording still ends with the limit as
// its reason, as the notice would have ended it. Its file holds the limit's hits; the hits the
// modules sent until they stopped are after the limit, the next measurement's, which never
// comes, and a file that named the session's stop would leave them looking lost.
class SessionEndAtTheLimitTest : public LimitRestartTest {
protected:
    void TearDown() override
    {
        emulator->journal().setObserver({});
        LimitRestartTest::TearDown();
    }
};

TEST_F(SessionEndAtTheLimitTest, TheFileNamesTheLimitAsItsReason)
{
    const Limit limit{false, 2500, false};
    ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
    // The first stop the modules hear is the limit's: the session ends right then.
    std::atomic<bool> signalled{false};
    emulator->journal().setObserver([&](const emu::JournalEntry& entry) {
        constexpr std::uint32_t kStop = 21;
        if (entry.command && entry.command->type == emu::DecodedCommand::kDevice && entry.command->code() == kStop &&
            !signalled.exchange(true))
            ::kill(::getpid(), SIGTERM);
    });
    SendHits(1, 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SessionEnd::Begun(); }, 60000)) << Questions();
    emulator->stopHits();
    // The program would now end: this test's process goes on, so it ends the program's part.
    program->EndSession();
    Quit();
    std::cout << (LimitBoxShown() ? "the limit's notice came first\n" : "the session ended before the limit's notice\n");
    const auto files = MeasurementReadBack::Read(File(Numbered(5, "qrd")), File(Numbered(5, "osc")));
    std::string faults;
    for (const std::string& fault : files.faults)
        faults += fault + "\n";
    EXPECT_TRUE(files.faults.empty()) << faults;
    EXPECT_EQ(files.hitRecords, limit.pulses);
    EXPECT_EQ(files.dataHeader.pulsesSum, static_cast<std::int32_t>(limit.pulses));
    EXPECT_EQ(files.dataHeader.stopReason, MEAS_STOP_PULSES) << "the head names " << files.dataHeader.stopReason
                                                             << " as the reason of the recording's end";
}

INSTANTIATE_TEST_SUITE_P(Endings, DeletedAtTheLimitTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Restarting" : "Stopping");
                         });

// The link to the modules drops while a limit's restart logs them in again for its next files,
// by a pulse limit or a time limit; the operator says yes to reconnecting and, the modules
// back, presses the Start the waiting restart offers. The measurement goes on into the
// restart's files: they hold the hits held since the limit and all that came after, so every
// hit the modules sent is in one of the files or told as not written.
class RestartAfterALostLinkTest : public RestartOnAFillingDiskTest, public ::testing::WithParamInterface<bool> {
protected:
    Limit TheLimit() const { return GetParam() ? Limit{true, 0} : Limit{false, 2500}; }

    // The limit falls, and the link drops while its restart logs the modules in for its next
    // files; the operator says yes to reconnecting, and the modules come back without that
    // login: the restart offers the Start.
    void LoseTheLinkAsTheRestartLogsIn()
    {
        const Limit limit = TheLimit();
        CKernel& kernel = program->Kernel();
        ASSERT_NO_FATAL_FAILURE(StartWithRestart(limit));
        const auto ready = [&] { return TimesReady(kernel); };
        const std::size_t readyBefore = ready();
        if (limit.time)
            SendHits(kChannels, 25);
        else
            SendHits(1, 500);
        // The restart has made its next files and waits for the modules to log in again.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return DataNameOf(frame->MeasHeader()) == Numbered(6, "qrd") && kernel.GetSystemState() == 0u; },
            120000))
            << Questions() << KernelConsole(kernel);
        emulator->closeConnections();
        ASSERT_TRUE(QTest::qWaitFor([&] { return AskedStartingWith("Connection to network device"); }, kTimeoutMs))
            << Questions();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready() > readyBefore; }, kTimeoutMs))
            << "the modules come back\n" << KernelConsole(kernel);
        ASSERT_EQ(kernel.GetSystemState(), 0u) << "the restart started before the link dropped";
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(main_cmd::Start); }, kTimeoutMs)) << Questions();
    }
};

TEST_P(RestartAfterALostLinkTest, TheStartAfterTheModulesCameBackRecordsIntoTheRestartsFiles)
{
    const Limit limit = TheLimit();
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkAsTheRestartLogsIn());
    Trigger(main_cmd::Start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel.GetSystemState() == 1u; }, kTimeoutMs))
        << Questions() << KernelConsole(kernel);
    const std::uint64_t sentAtStart = emulator->hitsSent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator->hitsSent() > sentAtStart + 200; }, kTimeoutMs));
    emulator->stopHits();
    (void)QTest::qWaitFor([&] { return kernel.H_GetSumEvents() + limit.pulses >= emulator->hitsSent(); }, 10000);
    Trigger(main_cmd::Stop);
    ASSERT_EQ(kernel.GetSystemState(), 0u);
    // Counted once the modules have stopped: the emulator may still be writing hits it made
    // before it heard that it was to stop making them.
    const std::uint64_t sent = emulator->hitsSent();
    std::uint64_t inFiles = 0;
    for (int n = 5; fs::exists(File(Numbered(n, "qrd"))); ++n) {
        const auto files = MeasurementReadBack::Read(File(Numbered(n, "qrd")), File(Numbered(n, "osc")));
        std::string faults;
        for (const std::string& fault : files.faults)
            faults += fault + "\n";
        EXPECT_TRUE(files.faults.empty()) << Numbered(n, "qrd") << ":\n" << faults;
        std::cout << Numbered(n, "qrd") << ": " << files.hitRecords << " hits\n";
        inFiles += files.hitRecords;
    }
    const std::uint64_t told = HitsToldAsNotWritten(kernel);
    std::cout << sent << " hits sent, " << inFiles << " in the files, " << told << " told as not written\n";
    EXPECT_EQ(inFiles + told, sent) << "every hit sent is in a file or told as not written\n"
                                    << Questions() << KernelConsole(kernel);
    EXPECT_EQ(told, 0u) << "the restart's files take every hit";
}

// The operator stops instead: no start comes for the restart's files, the lost link having cut
// their login short, and the Stop does not wait for one. The restart's files go, empty; the
// hits held for them since the limit are told as not written, and the Start is no longer
// offered.
TEST_P(RestartAfterALostLinkTest, TheStopEndsTheRestartAtOnce)
{
    const Limit limit = TheLimit();
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(LoseTheLinkAsTheRestartLogsIn());
    emulator->stopHits();
    const std::uint64_t sent = emulator->hitsSent();
    const auto start = std::chrono::steady_clock::now();
    Trigger(main_cmd::Stop);
    const auto stopSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // Far below the bound the Stop waits for a start still being logged in for.
    EXPECT_LT(stopSeconds, 10) << "the Stop waited for a start no login brings";
    EXPECT_FALSE(Enabled(main_cmd::Stop)) << "the stopped restart still offers the Stop";
    EXPECT_FALSE(Enabled(main_cmd::Start)) << "the stopped restart still offers the Start";
    EXPECT_FALSE(fs::exists(File(Numbered(6, "qrd")))) << "the restart's empty file stays";
    const auto files = MeasurementReadBack::Read(File(Numbered(5, "qrd")), File(Numbered(5, "osc")));
    EXPECT_TRUE(files.faults.empty()) << files.faults.front();
    const auto told = [&] { return HitsToldAsNotWritten(kernel); };
    static_cast<void>(QTest::qWaitFor([&] { return files.hitRecords + told() == sent; }, 10000));
    std::cout << sent << " hits sent, " << files.hitRecords << " in " << Numbered(5, "qrd") << ", " << told()
              << " told as not written\n";
    EXPECT_EQ(files.hitRecords + told(), sent) << "every hit sent is in the file or told as not written\n"
                                               << Questions() << KernelConsole(kernel);
    if (!limit.time)
        EXPECT_EQ(files.hitRecords, limit.pulses);
}

INSTANTIATE_TEST_SUITE_P(Limits, RestartAfterALostLinkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TimeLimit" : "PulseLimit");
                         });

} // namespace
