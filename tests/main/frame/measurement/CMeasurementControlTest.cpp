/*
 * Runs CMeasurementControl against a host that logs the calls it receives, together with a real
 * CNewMeasurement that makes files in a temporary folder. The control, the file side and the tests
 * share one header and one set of counters, so a name or number changed by one is seen by the
 * others. The data file already exists when a test begins, as OnStart needs it to be open. Several
 * tests compare the whole call log, so the order of the calls is checked as well as their
 * presence.
 */
#include "main/frame/measurement/CMeasurementControl.h"
#include "main/frame/measurement/CNewMeasurement.h"
#include "main/frame/measurement/IMeasControlHost.h"
#include "main/frame/measurement/INewMeasHost.h"

#include "TempDir.h"
#include "common/TagMeasHeader.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/services/FileCounters.h"
#include "platform/BinaryFile.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>

namespace {

// Plays both the control's host and the new measurement's. The calls whose order matters add a
// word to calls; the others store their argument, return a preset answer or do nothing.
class ControlHost : public IMeasControlHost, public INewMeasHost {
public:
    std::vector<std::string> calls;
    std::string windowTitle;
    bool dataHeadOk = true, unsaved = true, recording = false;
    // Limit and written count start equal, so the waveform limit counts as reached until a test
    // lowers written.
    std::uint32_t limit = 20, written = 20, newLimit = 0;
    int recFlag = -1;
    bool lastKernelStop = false;
    // Twenty seconds later than Now() returns, so that a test can tell which of the two times the
    // final heads were given.
    std::int64_t stopTime = 1700000020;
    std::int64_t lastStopTime = 0;

    void StartAcquisition() override { calls.push_back("start"); }
    // Writes its four bytes even when it reports failure, so a failed start leaves a file that is
    // not empty and must still be removed. The same four bytes are the data file length expected
    // after a good start.
    bool WriteDataHead(BinaryFile& file) override
    {
        calls.push_back("data head");
        file.write("head", 4);
        return dataHeadOk;
    }
    bool WriteOscHead(BinaryFile&) override { return true; }
    void TakeStartTime() override { calls.push_back("start time"); }
    void HandDataFile(BinaryFile*) override { calls.push_back("hand data"); }
    void HandOscFile(BinaryFile*) override { calls.push_back("hand osc"); }
    void StopAcquisition() override { calls.push_back("stop"); }
    void RewriteHeads(BinaryFile*, BinaryFile*, std::int64_t now, bool kernelStop) override
    {
        lastKernelStop = kernelStop;
        lastStopTime = now;
        calls.push_back("rewrite");
    }
    std::int64_t Now() override { return 1700000000; }
    std::int64_t StopTime() override { return stopTime; }
    void PauseAcquisition() override { calls.push_back("pause"); }
    void ContinueAcquisition() override { calls.push_back("continue"); }
    // One flag answers for data and waveforms alike, so a test cannot make only one of them
    // unsaved.
    bool UnsavedData() override { return unsaved; }
    bool UnsavedWaves() override { return unsaved; }
    void DataFlushed(std::uint64_t) override { calls.push_back("data flushed"); }
    void WavesFlushed() override { calls.push_back("waves flushed"); }
    bool OscRecording() override { return recording; }
    bool DiskFull() override { return false; }
    void SetOscRecording(bool on) override { recording = on; }
    void SetOscRecFlag(int flag) override { recFlag = flag; }
    std::uint32_t OscLimit() override { return limit; }
    std::uint32_t OscWritten() override { return written; }
    // Only notes the value; OscLimit goes on returning limit, so a raised limit does not carry
    // over to the next call.
    void SetOscLimit(std::uint32_t l) override { newLimit = l; }
    void StartOsc() override {}
    void SetWindowTitle(const std::string& t) override { windowTitle = t; }

    // The new measurement's side, unused here but for the files.
    int GetSdoState() override { return 0; }
    void StopForRestart() override {}
    void ClearTimeMarkersAll() override {}
    // No kernel here holds the files.
    void TakeBackFiles() override { calls.push_back("take back"); }
    void NewMeas(int, int) override {}
    void SetNewMeasFlag(int) override {}
    void ClearLoaded() override {}
    std::uint32_t OscBufferSize() override { return 0; }
    std::uint32_t Din() override { return 0; }
    void RestartedClock() override {}
    int AskYesNo(const std::string&) override { return 7; }
    std::optional<std::string> ChooseSaveName(bool) override { return std::nullopt; }
    bool TryHeads(BinaryFile*, BinaryFile*) override { return true; }
    void ShowFileError(const std::string&, const FileError&) override {}
    void ShowError(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
    void SetOscWriteFailed(bool) override {}
};

// The order of the members matters: files and control hold references to the header, counters and
// host above them, and control also to files, so each is built after what it refers to and
// destroyed before it.
struct Control : testing::Test {
    TempDir dir;
    TAG_MEAS_HEADER header{};
    FileCounters counters;
    ControlHost host;
    CNewMeasurement files{host, header, counters, sorvikStrings()};
    CMeasurementControl control{host, files, header, counters, sorvikStrings()};

    void SetUp() override
    {
        // The blank at the end is part of the window title: the control adds "- Data collection -
        // " or "- " and the file's path directly after it.
        control.systemTitle = " Orvane ";
        // Data and waveforms share base and number, which is the case where saving only data must
        // still move the waveform counter on.
        counters.BaseDataName = counters.BaseSDOName = (dir.path() / "Tank").string();
        counters.NumDataFile = counters.NumSDOFile = 3;
        header.noOscData = 1;
        header.oscWavesToRecord = 20;
        // CreateDataFile is called here without PrepareFiles, so the header's file name is filled
        // in by hand, to match base Tank and number 3.
        const std::string name = (dir.path() / "Tank#03.qrd").string();
        std::strcpy(header.dataFileName, name.c_str());
        // If this fails, the test body is not run, so the tests can rely on an open data file.
        ASSERT_EQ(files.CreateDataFile(), 1);
    }
};

TEST_F(Control, StartWritesTheHeadHandsTheFileAndTitlesTheWindow)
{
    control.OnStart();
    // The head goes into the file before the file is handed over, and acquisition starts only
    // after that, so measured data cannot come ahead of the head.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"data head", "hand data", "start", "start time"}));
    EXPECT_EQ(host.windowTitle, " Orvane - Data collection - " + (dir.path() / "Tank#03.qrd").string());
    EXPECT_TRUE(control.headerAvailable);
    EXPECT_EQ(control.dataFileLength, 4u);
    EXPECT_EQ(control.tStart, 1700000000);
}

// A head the disk cuts short starts nothing (its failure the writer's one message), and leaves
// no file behind.
TEST_F(Control, AFailedDataHeadStartsNothing)
{
    host.dataHeadOk = false;
    control.OnStart();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"data head", "take back"}));
    EXPECT_FALSE(files.dataFile);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Tank#03.qrd"));
    EXPECT_FALSE(control.headerAvailable);
    EXPECT_FALSE(control.acquiring);
}

TEST_F(Control, StopClosesTheFilesAndCountsOn)
{
    control.OnStart();
    // Set by hand in place of a stop that comes from the kernel; StopSystem has to pass it on to
    // the rewriting of the heads.
    control.kernelStop = true;
    control.StopSystem();
    EXPECT_TRUE(host.lastKernelStop);
    // The heads take the time acquisition stopped, not the time the stop was handled.
    EXPECT_EQ(host.lastStopTime, host.stopTime);
    EXPECT_FALSE(files.dataFile);
    EXPECT_EQ(counters.NumDataFile, 4);
    // Only data were saved under the shared base: the waveform counter follows.
    EXPECT_EQ(counters.NumSDOFile, 4);
    // The title keeps the name of the file just closed, Tank#03.qrd, although the counter already
    // stands at 4.
    EXPECT_EQ(host.windowTitle, " Orvane - " + (dir.path() / "Tank#03.qrd").string());
}

// A stop before a limit's restart has started its files: they never got a head, so they get
// no final one either; they go, and their numbers stay for the next measurement.
TEST_F(Control, AStopBeforeARestartsFilesStartedRemovesThemWithoutHeads)
{
    // Puts the restart into its waiting state directly, with the file from SetUp as the one
    // prepared. StopSystem must end that state too, or the removed file would still count as
    // awaiting its start.
    files.restart.Prepared(0);
    control.acquiring = false;
    control.StopSystem();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "take back"})) << "heads written into a file without its own";
    EXPECT_FALSE(files.dataFile);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Tank#03.qrd"));
    EXPECT_EQ(counters.NumDataFile, 3);
    EXPECT_FALSE(files.restart.AwaitingStart());
}

// A measurement that records its data does not start without its data file.
TEST_F(Control, AStartWithoutTheDataFileStartsNothing)
{
    // Removes the file made in SetUp and logs a "take back" on the way, which is why the log is
    // cleared before OnStart.
    files.CloseEmptyFiles();
    ASSERT_FALSE(files.dataFile);
    host.calls.clear();
    control.OnStart();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(control.acquiring);
}

TEST_F(Control, PauseTitlesAndFlushesOnlyWhatIsUnsaved)
{
    // OnPause is a toggle: the first call pauses, the second continues and restores the title, the
    // third pauses again. With nothing unsaved "pause" stays the last call; with unsaved data the
    // flush follows it.
    control.OnStart();
    const std::string running = host.windowTitle;
    host.unsaved = false;
    control.OnPause();
    EXPECT_EQ(host.windowTitle, running + " - SYSTEM PAUSED ");
    EXPECT_EQ(host.calls.back(), "pause");
    control.OnPause();
    EXPECT_EQ(host.windowTitle, running);
    host.unsaved = true;
    control.OnPause();
    EXPECT_EQ(host.calls.back(), "data flushed");
}

TEST_F(Control, OscRecordRaisesAReachedLimit)
{
    // With 20 of 20 waveforms written, switching recording on raises the limit to 40, since it
    // would otherwise have no room to record.
    control.OnOscRecord();
    EXPECT_EQ(host.recFlag, 1);
    EXPECT_EQ(host.newLimit, 40u);
    EXPECT_TRUE(host.recording);
    host.written = 5;
    // Reset to 0 so that the check below shows that switching recording off leaves the limit
    // alone.
    host.newLimit = 0;
    control.OnOscRecord();
    EXPECT_EQ(host.recFlag, 0);
    EXPECT_EQ(host.newLimit, 0u);
    EXPECT_FALSE(host.recording);
}

} // namespace
