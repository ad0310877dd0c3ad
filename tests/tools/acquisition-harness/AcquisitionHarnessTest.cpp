// A whole measurement as the main frame makes it, against a module emulator on a loopback
// address of this test process: what the kernel stored and what the data file holds must be
// exactly what the emulator sent, and both files must pass their own head checks.
#include "tools/acquisition-harness/lib/AcquisitionHarness.h"

#include "TempDir.h"
#include "common/CMsgMan.h"
#include "driver/Gateway.h"
#include "common/TagSdoWave.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TcpSocket.h"
#include "tools/module-emulator/AcqRecordEncoder.h"
#include "tools/module-emulator/ModuleEmulator.h"
#include "tools/module-emulator/OscillogramRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::uint32_t kChannels = 4;
constexpr std::uint32_t kPeriodMs = 500;
// The length of the measurement: 4 channels at 200 hits/s for 10 s.
constexpr auto kRun = std::chrono::seconds(10);
constexpr std::uint32_t kWaveSamples = 256;

// A loopback address of this process's own, so that parallel test processes never meet.
std::uint32_t UniqueLoopback()
{
    const std::uint32_t n = static_cast<std::uint32_t>(::getpid());
    return 0x7F000000u | ((n / 254) & 0xFFFF) << 8 | (n % 254 + 1);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::uint32_t DeviceOf(std::uint32_t channel) { return 1u << 16 | (channel + 1); }

class AcquisitionHarnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emu::EmulatorOptions options;
        options.address = plat::formatIpv4(UniqueLoopback());
        options.port = 0;
        options.deviceCount = 1;
        options.modulesPerDevice = kChannels;
        options.keepAliveMs = 0;
        options.respondAsBoards = true;
        emulator = std::make_unique<emu::ModuleEmulator>(options);
        // The kernel takes its time quantum from the board: microsecond ticks.
        emu::InfoAnswer quantum;
        quantum.value = 1000000;
        emulator->info().set(emu::InfoLevel::Board, 0x10c101, quantum);
        std::string error;
        ASSERT_TRUE(emulator->start(&error)) << error;
    }

    void TearDown() override { emulator->stop(); }

    AcquisitionHarness::Options Options()
    {
        AcquisitionHarness::Options o;
        o.address = emulator->options().address;
        o.port = emulator->port();
        o.out = dir.path();
        o.averagingUs = kPeriodMs * 1000;
        return o;
    }

    TempDir dir;
    std::unique_ptr<emu::ModuleEmulator> emulator;
};

} // namespace

TEST_F(AcquisitionHarnessTest, AMeasurementStoresAndWritesExactlyWhatTheModulesSent)
{
    emu::ModuleEmulator::SentCounts sent;
    std::chrono::steady_clock::time_point hitsFrom;
    AcquisitionHarness::Options options = Options();
    options.loadBack = true;
    // One waveform is armed on input 1 of channel 0, and one is sent for it.
    options.waveforms = 1;
    options.waveformChannel = 0;
    const std::vector<std::int16_t> wave = emu::OscillogramRecord::burst(kWaveSamples, 12000, 16);
    options.onStarted = [&] {
        hitsFrom = std::chrono::steady_clock::now();
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 200;
        hits.tickUs = 1;
        hits.averagePeriodMs = kPeriodMs;
        hits.seed = 11;
        emulator->startHits(hits);
    };
    options.runUntilStop = [&](const std::function<std::uint64_t()>& hitsWritten) {
        std::this_thread::sleep_for(kRun / 2);
        // Sent ahead of the last hit below, so it has been taken in once that hit is written.
        const auto waveTicks = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - hitsFrom).count());
        // The hit the waveform belongs to comes first, carrying the captured flag.
        acqenc::Hit captured;
        captured.ticks = waveTicks;
        captured.amplitude = 1000;
        captured.flags = 0x0800;
        emulator->sendDeviceData(acqenc::GATEWAY_TYPE_DEVICE_RECORD, 0, 1, 1, acqenc::EncodeHit(captured).bytes());
        emulator->sendDeviceData(emu::OscillogramRecord::kKind, 0, 1, 1,
                                 emu::OscillogramRecord::payload(1, wave, waveTicks));
        std::this_thread::sleep_for(kRun - kRun / 2);
        emulator->stopHits();
        // The emulator's actions run in order: once this frame went out, nothing more is sent.
        emulator->sendFrame(0);
        ASSERT_TRUE(emulator->journal().waitFor(
            [](const emu::JournalEntry& e) { return e.kind == emu::JournalEntry::Kind::Sent && e.code == 0; },
            10000));
        sent = emulator->sentCounts();
        ++sent.byCode[acqenc::CODE_HIT]; // the captured hit
        ++sent.hitsByDevice[DeviceOf(0)];
        // One more hit on channel 0, later than every generated record: once it is written,
        // everything sent before it (the last averaged records too) has been decoded.
        acqenc::Hit last;
        last.ticks = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - hitsFrom).count());
        last.amplitude = 100;
        emulator->sendDeviceData(acqenc::GATEWAY_TYPE_DEVICE_RECORD, 0, 1, 1, acqenc::EncodeHit(last).bytes());
        ++sent.byCode[acqenc::CODE_HIT];
        ++sent.hitsByDevice[DeviceOf(0)];
        const std::uint64_t hitsSent = sent.byCode[acqenc::CODE_HIT];
        ASSERT_TRUE(WaitUntil([&] { return hitsWritten() >= hitsSent; })) << hitsWritten() << " of " << hitsSent;
    };
    AcquisitionHarness harness(options);
    const AcquisitionHarness::Report report = harness.Run();
    ASSERT_TRUE(report.ok) << report.error;

    const std::uint64_t hitsSent = sent.byCode[acqenc::CODE_HIT];
    ASSERT_GT(hitsSent, 0u);
    // The heads say what the files hold, read back from the files alone.
    EXPECT_TRUE(report.files.faults.empty()) << ::testing::PrintToString(report.files.faults);
    EXPECT_EQ(report.files.hitRecords, hitsSent);
    EXPECT_EQ(report.files.dataHeader.pulsesSum, static_cast<std::int32_t>(hitsSent));
    EXPECT_LT(report.files.dataHeader.startTime, report.files.dataHeader.stopTime);
    EXPECT_EQ(report.files.sdoHeader.waveCount, 1u);
    EXPECT_EQ(report.files.waveformsWithMarkedHit, 1u);
    EXPECT_EQ(report.files.dataHeader.oscWavesToRecord, 1u);
    EXPECT_EQ(report.files.dataHeader.noDataFile, 0u);
    EXPECT_EQ(report.files.oscHeader.noOscData, 0u);
    EXPECT_EQ(report.Summary().find("heads: both accepted") != std::string::npos, true) << report.Summary();
    EXPECT_EQ(report.hitsWritten, hitsSent);
    EXPECT_EQ(report.ringRefusals, 0u);
    // Writing the configuration from the kernel's defaults is no file error of the run.
    for (const std::string& question : report.questions)
        EXPECT_EQ(question.find("Error accessing file"), std::string::npos) << question;
    // The kernel's storages handed every hit over, channel by channel.
    ASSERT_EQ(report.hitsPerChannel.size(), kChannels);
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_EQ(report.hitsPerChannel[ch], sent.hitsByDevice[DeviceOf(ch)]) << "channel " << ch;
    // The first period's averaged records open the interval; every later period ends one.
    const std::uint64_t periods = sent.byCode[acqenc::CODE_AVG_AE] / kChannels;
    ASSERT_EQ(sent.byCode[acqenc::CODE_AVG_AUX], periods * kChannels);
    ASSERT_GE(periods, 2u);
    EXPECT_EQ(report.cycles, periods - 1);

    // Both heads pass their own checks.
    plat::ScriptedPrompt prompt;
    CMsgMan messages(sorvikStrings(), &prompt);
    std::int32_t oscVersion = 0;
    CFileHeaderChecker checker(messages, &oscVersion);
    BinaryFile data(report.dataFile, BinaryFile::Mode::Read);
    CFileHeadReader::DataFileHead head;
    std::int32_t flags = -1;
    ASSERT_EQ(CFileHeadReader::ReadDataFileHead(data, checker, head, &flags), CFileHeadReader::Result::Ok);
    EXPECT_EQ(head.firstRecord, report.dataHeadBytes);
    EXPECT_EQ(flags, 1) << "the kernel records gains after a new measurement";
    EXPECT_EQ(head.measHeader.averagingUs, options.averagingUs);
    BinaryFile osc(report.oscFile, BinaryFile::Mode::Read);
    CFileHeadReader::OscFileHead oscHead;
    ASSERT_EQ(CFileHeadReader::ReadOscFileHead(osc, checker, oscHead), CFileHeadReader::Result::Ok);
    EXPECT_EQ(prompt.count(), 0u);

    // Right after the waveform file's head: the one waveform, its descriptor and its samples.
    EXPECT_EQ(report.waveforms, 1u);
    EXPECT_EQ(oscHead.firstWave, report.oscHeadBytes);
    ASSERT_EQ(report.oscFileBytes, oscHead.firstWave + sizeof(TAG_SDO_WAVE) + 2 * kWaveSamples);
    TAG_SDO_WAVE descriptor{};
    osc.seek(oscHead.firstWave);
    osc.readExact(&descriptor, sizeof descriptor);
    EXPECT_EQ(descriptor.channel, 0);
    EXPECT_EQ(descriptor.input, 0);
    EXPECT_EQ(descriptor.samples, kWaveSamples);
    EXPECT_EQ(descriptor.recorded, 1);
    EXPECT_EQ(descriptor.position(), oscHead.firstWave);
    std::vector<std::int16_t> stored(kWaveSamples);
    osc.readExact(stored.data(), 2 * stored.size());
    EXPECT_EQ(stored, wave);
    // The kernel's browsing shows the same samples.
    EXPECT_TRUE(report.waveLoaded);
    EXPECT_EQ(report.loadedWaveSamples, wave);

    // The records after the data file's head: every hit once, one averaged record per
    // channel and period, nothing cut short.
    CDataFileLoader loader(data);
    ASSERT_TRUE(loader.Allocate());
    loader.Start(head.firstRecord);
    std::map<std::uint32_t, std::uint64_t> written;
    std::uint64_t averages = 0;
    CDataFileLoader::Record r;
    while (loader.Next(&r)) {
        if (r.kind == KIND_EV_DATA) {
            TAG_EV_DATA_OUT hit{};
            std::memcpy(&hit, r.body, std::min<std::size_t>(sizeof hit, r.length));
            ++written[hit.channel];
        } else if (r.kind == KIND_EV_AVG) {
            ++averages;
        }
    }
    EXPECT_EQ(loader.Ended(), CDataFileLoader::End::Complete);
    EXPECT_EQ(loader.Skipped(), 0u);
    for (std::uint32_t ch = 0; ch < kChannels; ++ch)
        EXPECT_EQ(written[ch], sent.hitsByDevice[DeviceOf(ch)]) << "channel " << ch;
    EXPECT_EQ(averages, periods * kChannels);

    // The kernel's own loader reads the same file back: the same hits per channel, nothing
    // skipped, and the replay hands every hit over to the storages.
    ASSERT_TRUE(report.loaded);
    EXPECT_EQ(report.loadSkipped, 0u);
    ASSERT_EQ(report.loadedHitsPerChannel.size(), kChannels);
    ASSERT_EQ(report.replayedHitsPerChannel.size(), kChannels);
    for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
        EXPECT_EQ(report.loadedHitsPerChannel[ch], sent.hitsByDevice[DeviceOf(ch)]) << "channel " << ch;
        EXPECT_EQ(report.replayedHitsPerChannel[ch], sent.hitsByDevice[DeviceOf(ch)]) << "channel " << ch;
    }
}

TEST_F(AcquisitionHarnessTest, ModulesThatDoNotAnswerEndTheRunWithAReason)
{
    AcquisitionHarness::Options options = Options();
    emulator->stop(); // nothing listens there any more
    options.bringUpTimeoutMs = 3000;
    AcquisitionHarness harness(options);
    const AcquisitionHarness::Report report = harness.Run();
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("the boards did not come in"), std::string::npos) << report.error;
    // The summary tells the failure and nothing of files the run never made.
    const std::string summary = report.Summary();
    EXPECT_EQ(summary.rfind("measurement failed: the boards did not come in", 0), 0u) << summary;
    for (const char* claim : {"heads:", "data file", "waveform file", "during the run"})
        EXPECT_EQ(summary.find(claim), std::string::npos) << claim << " in\n" << summary;
    EXPECT_FALSE(std::filesystem::exists(report.dataFile));
}

namespace {

// The exit status and the output of the harness program run with the arguments.
std::pair<int, std::string> RunHarnessProgram(const std::string& arguments)
{
    const std::string command = AE_BINARY_DIR "/bin/acquisition-harness " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, "not started"};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Bytes(const std::filesystem::path& path, std::size_t count)
{
    std::string bytes(count, '\0');
    BinaryFile file(path, BinaryFile::Mode::Read);
    bytes.resize(file.read(bytes.data(), count));
    return bytes;
}

} // namespace

// A second run started on the folder a run records into refuses before it writes anything
// there: the first run's files keep every byte and end whole, and the second says why and
// ends with a failure status.
TEST_F(AcquisitionHarnessTest, ASecondRunOnTheSameFolderRefusesAndLeavesTheRecordingWhole)
{
    AcquisitionHarness::Options options = Options();
    options.onStarted = [&] {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 200;
        hits.averagePeriodMs = kPeriodMs;
        emulator->startHits(hits);
    };
    std::pair<int, std::string> second;
    std::string dataBefore, oscBefore, cfgBefore;
    std::uint64_t dataLength = 0;
    options.runUntilStop = [&](const std::function<std::uint64_t()>& hitsWritten) {
        ASSERT_TRUE(WaitUntil([&] { return hitsWritten() > 200; }));
        const std::filesystem::path data = dir / "harness.qrd";
        dataLength = std::filesystem::file_size(data);
        dataBefore = Bytes(data, dataLength);
        oscBefore = Bytes(dir / "harness.osc", 1 << 20);
        cfgBefore = Bytes(dir / "harness.cfg", 1 << 20);
        second = RunHarnessProgram("--address " + emulator->options().address + " --port " +
                                   std::to_string(emulator->port()) + " --seconds 1 --out " + dir.path().string());
        EXPECT_EQ(Bytes(data, dataLength), dataBefore) << "the recording was written into by the second run";
        EXPECT_EQ(Bytes(dir / "harness.osc", 1 << 20), oscBefore);
        EXPECT_EQ(Bytes(dir / "harness.cfg", 1 << 20), cfgBefore);
        emulator->stopHits();
    };
    const AcquisitionHarness::Report report = AcquisitionHarness(options).Run();

    EXPECT_EQ(second.first, 1) << second.second;
    EXPECT_NE(second.second.find((dir / "harness.qrd").string() + " is in use by another program"), std::string::npos)
        << second.second;
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_TRUE(report.files.faults.empty()) << ::testing::PrintToString(report.files.faults);
    EXPECT_EQ(report.files.hitRecords, report.hitsWritten);
    EXPECT_GT(report.dataFileBytes, dataLength);
}

TEST_F(AcquisitionHarnessTest, AnAddressOutsideLoopbackIsRefused)
{
    AcquisitionHarness::Options options = Options();
    options.address = "192.0.2.1";
    const AcquisitionHarness::Report report = AcquisitionHarness(options).Run();
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("loopback"), std::string::npos) << report.error;
}

// The harness program killed while it records leaves its files started and never stopped.
// Read back, they are told as not closed once, with the hit records and whole waveforms they
// hold, not as heads whose stop time and counts are wrong; while the program still records
// into them they are not.
TEST_F(AcquisitionHarnessTest, ARecordingWhoseProgramWasKilledIsReadBackAsNotClosedWithWhatItHolds)
{
    const std::filesystem::path data = dir / "harness.qrd";
    const std::filesystem::path osc = dir / "harness.osc";
    const std::string program = AE_BINARY_DIR "/bin/acquisition-harness";
    const std::string address = emulator->options().address;
    const std::string port = std::to_string(emulator->port());
    const std::string out = dir.path().string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), "--address", address.c_str(), "--port", port.c_str(), "--seconds",
                "600", "--until-signal", "--waveforms", "100000", "--average-ms", "100", "--out", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    struct Reaped {
        pid_t pid;
        ~Reaped()
        {
            if (pid <= 0)
                return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaped{child};
    ASSERT_TRUE(emulator->waitRunning(30000));
    emu::HitOptions hits;
    hits.channels = kChannels;
    hits.modulesPerBoard = kChannels;
    hits.ratePerChannel = 200;
    hits.averagePeriodMs = 100;
    hits.waveformEveryHits = 20;
    hits.waveformSamples = 64;
    emulator->startHits(hits);
    // Until the files hold hits and waveforms the program is still writing.
    const auto holding = [&] {
        const MeasurementReadBack now = MeasurementReadBack::Read(data, osc);
        return now.hitRecords > 400 && now.waveforms > 4;
    };
    ASSERT_TRUE(WaitUntil(holding, 60000));
    const MeasurementReadBack live = MeasurementReadBack::Read(data, osc);
    EXPECT_FALSE(live.notClosed) << "a recording in progress is not one left unclosed";
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    reaped.pid = 0;

    const MeasurementReadBack killed = MeasurementReadBack::Read(data, osc);
    EXPECT_TRUE(killed.notClosed);
    EXPECT_EQ(std::int32_t{killed.dataHeader.stopTime}, 0);
    EXPECT_EQ(std::int32_t{killed.dataHeader.pulsesSum}, -1);
    EXPECT_GT(killed.hitRecords, 400u);
    EXPECT_GT(killed.waveforms, 4u);
    const std::string said = ::testing::PrintToString(killed.faults);
    const std::string told = "Not closed: the program ended before Stop: the data file holds " +
                             std::to_string(killed.hitRecords) + " hit records, the waveform file " +
                             std::to_string(killed.waveforms) + " whole waveforms";
    EXPECT_EQ(std::count(killed.faults.begin(), killed.faults.end(), told), 1) << said;
    for (const char* misleading : {"pulses sum", "start or stop time", "oscilloscope block counts"})
        EXPECT_EQ(said.find(misleading), std::string::npos) << misleading << " in " << said;
}

TEST_F(AcquisitionHarnessTest, TheMainJobsFilesPassTheHeadChecksWithEveryWaveformsHitMarked)
{
    // As ./run.sh runs it: the emulator's own oscillograms after every 50th hit of a module,
    // on the input the harness arms.
    AcquisitionHarness::Options options = Options();
    options.seconds = 3;
    options.waveforms = 1000;
    options.waveformChannel = 0;
    options.onStarted = [&] {
        emu::HitOptions hits;
        hits.channels = kChannels;
        hits.modulesPerBoard = kChannels;
        hits.ratePerChannel = 200;
        hits.averagePeriodMs = kPeriodMs;
        hits.waveformEveryHits = 50;
        hits.waveformSamples = 64;
        emulator->startHits(hits);
    };
    const AcquisitionHarness::Report report = AcquisitionHarness(options).Run();
    ASSERT_TRUE(report.ok) << report.error << "\n" << report.Summary();
    const MeasurementReadBack& files = report.files;
    EXPECT_TRUE(files.faults.empty()) << ::testing::PrintToString(files.faults);
    EXPECT_LT(files.dataHeader.startTime, files.dataHeader.stopTime);
    EXPECT_EQ(files.dataHeader.pulsesSum, static_cast<std::int32_t>(files.hitRecords));
    EXPECT_EQ(files.oscHeader.pulsesSum, static_cast<std::int32_t>(files.hitRecords));
    ASSERT_GT(files.waveforms, 0u);
    EXPECT_EQ(files.sdoHeader.waveCount, files.waveforms);
    EXPECT_EQ(files.waveformsWithMarkedHit, files.waveforms);
    EXPECT_EQ(files.dataHeader.oscWavesToRecord, 1000u);
    // Nothing comes after the stop: the summary's counts are the files'.
    EXPECT_EQ(files.hitRecords, emulator->hitsSent());
    EXPECT_NE(report.Summary().find(std::to_string(files.hitRecords) + " hits"), std::string::npos);
    EXPECT_EQ(files.waveformsOutsideRun, 0u) << "every waveform is stamped within the measurement";

    // The check would see a waveform stamped before the start: the first one, moved there.
    {
        BinaryFile osc(report.oscFile, BinaryFile::Mode::ReadWrite);
        plat::ScriptedPrompt prompt;
        CMsgMan messages(sorvikStrings(), &prompt);
        CFileHeadReader::OscFileHead head;
        ASSERT_EQ(CFileHeadReader::ReadOscFileHead(osc, CFileHeaderChecker(messages), head),
                  CFileHeadReader::Result::Ok);
        const auto early = static_cast<std::uint32_t>(head.measHeader.startTime - 5);
        osc.seek(head.firstWave + offsetof(TAG_SDO_WAVE, time));
        osc.write(&early, sizeof early);
    }
    const MeasurementReadBack moved = MeasurementReadBack::Read(report.dataFile, report.oscFile);
    EXPECT_EQ(moved.waveformsOutsideRun, 1u);
    EXPECT_NE(::testing::PrintToString(moved.faults).find("1 waveforms are stamped outside"), std::string::npos)
        << ::testing::PrintToString(moved.faults);
}

namespace {

// Hit records the driver's data ring refused so far, from one module (0: from all).
std::uint64_t RefusedHits(std::uint32_t device)
{
    return pelkor::Gateway::instance().dataRecordsRefused(device, acqenc::GATEWAY_TYPE_DEVICE_RECORD,
                                                          acqenc::CODE_HIT);
}

struct Accounting {
    AcquisitionHarness::Report report;
    emu::ModuleEmulator::SentCounts sent;
    std::vector<std::uint64_t> refusedByChannel;
    double runSeconds = 0;
};

} // namespace

class AcquisitionAccountingTest : public AcquisitionHarnessTest {
protected:
    // Hits flow as fast as the loopback takes them: a known number (waiting at most `run` for
    // them), or without end for `run`. Once the emulator has stopped sending and each hit it
    // sent is either written or refused, the measurement stops.
    Accounting Run(std::uint64_t maxHits, std::uint32_t averagePeriodMs, std::chrono::milliseconds run)
    {
        Accounting a;
        std::vector<std::uint64_t> refusedBefore(kChannels);
        for (std::uint32_t ch = 0; ch < kChannels; ++ch)
            refusedBefore[ch] = RefusedHits(DeviceOf(ch));
        const std::uint64_t allRefusedBefore = RefusedHits(0);
        AcquisitionHarness::Options options = Options();
        options.averagingUs = (averagePeriodMs == 0 ? kPeriodMs : averagePeriodMs) * 1000;
        std::chrono::steady_clock::time_point from;
        options.onStarted = [&] {
            emu::HitOptions hits;
            hits.channels = kChannels;
            hits.modulesPerBoard = kChannels;
            hits.ratePerChannel = 0;
            hits.maxHits = maxHits;
            hits.averagePeriodMs = averagePeriodMs;
            hits.seed = 5;
            from = std::chrono::steady_clock::now();
            emulator->startHits(hits);
        };
        options.runUntilStop = [&](const std::function<std::uint64_t()>& hitsWritten) {
            if (maxHits > 0)
                EXPECT_TRUE(WaitUntil([&] { return emulator->hitsSent() >= maxHits; }, static_cast<int>(run.count())));
            else
                std::this_thread::sleep_for(run);
            emulator->stopHits();
            emulator->sendFrame(0);
            ASSERT_TRUE(emulator->journal().waitFor(
                [](const emu::JournalEntry& e) { return e.kind == emu::JournalEntry::Kind::Sent && e.code == 0; },
                10000));
            a.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
            a.sent = emulator->sentCounts();
            const std::uint64_t sent = a.sent.byCode[acqenc::CODE_HIT];
            EXPECT_TRUE(WaitUntil([&] { return hitsWritten() + RefusedHits(0) - allRefusedBefore >= sent; }, 60000))
                << hitsWritten() << " written and " << RefusedHits(0) - allRefusedBefore << " refused of " << sent;
        };
        a.report = AcquisitionHarness(options).Run();
        for (std::uint32_t ch = 0; ch < kChannels; ++ch)
            a.refusedByChannel.push_back(RefusedHits(DeviceOf(ch)) - refusedBefore[ch]);
        return a;
    }

    // Every hit sent is in the data file or among the driver's refusals, channel by channel,
    // and the harness's summary says so.
    static void ExpectEveryHitAccountedFor(const Accounting& a)
    {
        ASSERT_TRUE(a.report.ok) << a.report.error;
        ASSERT_EQ(a.report.files.hitsPerChannel.size(), kChannels);
        std::uint64_t refused = 0;
        for (std::uint32_t ch = 0; ch < kChannels; ++ch) {
            const auto it = a.sent.hitsByDevice.find(DeviceOf(ch));
            const std::uint64_t sent = it == a.sent.hitsByDevice.end() ? 0 : it->second;
            EXPECT_GT(sent, 0u) << ch;
            EXPECT_EQ(a.report.files.hitsPerChannel[ch] + a.refusedByChannel[ch], sent) << "channel " << ch + 1;
            refused += a.refusedByChannel[ch];
        }
        EXPECT_EQ(a.report.hitRefusals, refused);
        EXPECT_EQ(a.report.hitsWritten, a.report.files.hitRecords);
        EXPECT_EQ(a.report.files.dataHeader.pulsesSum, static_cast<std::int32_t>(a.report.files.hitRecords));
        EXPECT_NE(a.report.Summary().find("(hits " + std::to_string(refused) + ")"), std::string::npos)
            << a.report.Summary();
    }
};

TEST_F(AcquisitionAccountingTest, AKnownNumberOfHitsAtFullSpeedEndsInTheFileOrTheRefusals)
{
    constexpr std::uint64_t kHits = 40000;
    const Accounting a = Run(kHits, 0, std::chrono::milliseconds(30000));
    EXPECT_EQ(a.sent.byCode.at(acqenc::CODE_HIT), kHits);
    ExpectEveryHitAccountedFor(a);
}

TEST_F(AcquisitionAccountingTest, BeyondWhatTheMachineHoldsCyclesStillEndAndNoHitIsLost)
{
    // Averaging every 500 ms while the emulator sends as fast as the loopback takes them, for
    // four seconds: faster than the data thread decodes, so the driver's ring fills and TCP
    // holds the module back.
    constexpr std::uint32_t kAveragingMs = 500;
    const Accounting a = Run(0, kAveragingMs, std::chrono::milliseconds(4000));
    ExpectEveryHitAccountedFor(a);
    EXPECT_EQ(a.report.ringRefusals, 0u);
    EXPECT_EQ(a.report.hitRefusals, 0u);
    // Counted against the periods the modules averaged rather than the wall clock, which on a
    // loaded machine runs on past the modules' last period: the first period opens the
    // interval and the last may still be open at the stop.
    const std::uint64_t periodsSent = a.sent.byCode.count(acqenc::CODE_AVG_AE) != 0
                                          ? a.sent.byCode.at(acqenc::CODE_AVG_AE) / kChannels
                                          : 0;
    EXPECT_GE(periodsSent, static_cast<std::uint64_t>(3000 / kAveragingMs)) << a.runSeconds << " s";
    EXPECT_GE(a.report.cycles + 2, periodsSent) << a.runSeconds << " s";
}
