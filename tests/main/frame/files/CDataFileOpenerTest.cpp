/*
 * Checks the order in which opening a data file asks its surroundings for things, and what it
 * hands them. DataHost plays the frame and kernel: its flags decide the answers, and its `calls`
 * list records the requests that the tests compare. The Opening fixture writes a small file with
 * file header, measurement header, configuration image and records, in that order. A full opening
 * runs from the dialog through closing the old files, header, options and image to the records and
 * the follow-up; a paused one later goes on from the records alone.
 */
#include "main/frame/files/CDataFileOpener.h"

#include "tests/main/datafiles/ImageBytes.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The frame and kernel around an opening: what the opener asked, in order.
class DataHost : public IDataFileHost {
public:
    // Declared before the message manager, which takes its address, and that before the checker,
    // which is built on it.
    plat::ScriptedPrompt prompt;
    CMsgMan msgMan{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{msgMan};
    bool busy = false, confirm = true, paused = false, configOk = true;
    float average = 0.25f;
    std::vector<std::string> calls;
    DataOpenRequest shown;
    TAG_MEAS_HEADER taken{};
    // Starts at -1, so that a call with 0 or 1 can be told from no call.
    std::int32_t recordGain = -1;
    std::uint64_t loadPosition = 0;
    std::vector<bool> loading;

    bool Busy() override { return busy; }
    const CFileHeaderChecker& Checker() override { return checker; }
    void ShowFileError(const std::string&, const FileError&) override { calls.push_back("file error"); }
    void SetRecordGain(std::int32_t flag) override { recordGain = flag; }
    void SetHardVersion(std::uint32_t) override {}
    bool RunHeaderDialog(DataOpenRequest& request) override
    {
        shown = request;
        calls.push_back("dialog");
        // Plays the operator's entry in the dialog: the opener must carry 0.25 s into the header
        // as 250000 us.
        request.options.averageSeconds = average;
        return confirm;
    }
    void CloseMeasurementFiles() override { calls.push_back("close files"); }
    void TakeHeader(const TAG_MEAS_HEADER& header, bool realRange) override
    {
        taken = header;
        calls.push_back(realRange ? "header real range" : "header upper limit");
    }
    void ApplyOptions(const DataOpenOptions&) override { calls.push_back("options"); }
    bool OpenConfig(BinaryFile&, std::int32_t) override
    {
        calls.push_back("config");
        return configOk;
    }
    void SetLoading(bool on) override { loading.push_back(on); }
    void LoadData(BinaryFile& file, std::uint32_t, std::int32_t resume) override
    {
        // Taken before anything is read, so it shows where the opener left the file.
        loadPosition = file.position();
        calls.push_back(resume ? "resume" : "load");
    }
    bool ReadPaused() override { return paused; }
    void AfterReading(const std::string&, const DataOpenRequest&, bool) override { calls.push_back("after"); }
};

struct Opening : testing::Test {
    TempDir dir;
    std::filesystem::path path = dir.path() / "Tank#04.qrd";
    DataHost host;
    CDataFileOpener opener{host};
    std::uint64_t firstRecord = 0;

    void write(const TAG_MEAS_HEADER& header)
    {
        TAG_FILE_HDR fileHeader = CFileHeaderChecker::MakeHeader(HeadedFileKind::Data, 7);
        fileHeader.flags = 1;
        const auto image = MakeImage({{CFG_BLOCK_MODULE_INFO, BuildInfo(u"Orvane Zelto\r\n")},
                                      {CFG_BLOCK_MODULES, std::vector<std::uint8_t>(2 * CHANNEL_CFG_SIZE)}});
        BinaryFile file(path, BinaryFile::Mode::Create);
        file.write(&fileHeader, sizeof fileHeader);
        file.write(&header, sizeof header);
        file.write(image.data(), image.size());
        // Noted between image and records: this is where the opener must stand when it calls
        // LoadData.
        firstRecord = file.position();
        // The host never parses the records, so seven bytes of plain text will do.
        file.write("records", 7);
    }
};

TEST_F(Opening, ShowsTheHeaderFromADetachedReadingAndCancelChangesNothing)
{
    TAG_MEAS_HEADER header{};
    header.averagingUnit = 1;
    write(header);
    host.confirm = false;
    EXPECT_EQ(opener.LoadDataFile(path.string(), 0, 0), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"dialog"});
    // The final line feed of the stored text is dropped, while the carriage return before it
    // stays.
    EXPECT_EQ(host.shown.hardInfo, "Orvane Zelto\r");
    // No limit switch in the file: the dialog shows the time switch on.
    EXPECT_EQ(host.shown.header.stopAtTime, 1);
    EXPECT_TRUE(opener.DataFileName().empty());
}

TEST_F(Opening, ConfirmingTakesTheHeaderThenTheImageThenReadsTheRecords)
{
    TAG_MEAS_HEADER header{};
    header.averagingUnit = 1;
    header.startTime = 1000;
    header.stopTime = 2000;
    write(header);
    EXPECT_EQ(opener.LoadDataFile(path.string(), 0, 0), 1);
    // The old measurement is closed only after the dialog is confirmed, and the new header is in
    // place before the image and the records are read.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dialog", "close files", "header real range", "options", "config",
                                                    "load", "after"}));
    EXPECT_EQ(host.taken.averagingUs, 250000u);
    EXPECT_EQ(host.taken.stopAtTime, 1);
    // The file holds 0 here; the opener hands over 50 instead.
    EXPECT_EQ(host.taken.maxPulses, 50u);
    EXPECT_EQ(host.recordGain, 1);
    EXPECT_EQ(host.loadPosition, firstRecord);
    // Loading is switched on and off again, once each, around the opening.
    EXPECT_EQ(host.loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(opener.DataFileName(), path.string());
}

TEST_F(Opening, APausedReadingContinuesWithoutDialogOrImage)
{
    write(TAG_MEAS_HEADER{});
    host.paused = true;
    // The second argument 1 asks to continue, which fails while no reading has been paused.
    EXPECT_EQ(opener.LoadDataFile(path.string(), 1, 0), 0);  // nothing to continue yet
    ASSERT_EQ(opener.LoadDataFile(path.string(), 0, 0), 1);
    EXPECT_EQ(host.calls.back(), "load");  // paused: no follow-up yet
    // Cleared so that the list below shows the continuation alone: no dialog, no closing, no
    // header and no image.
    host.calls.clear();
    host.paused = false;
    ASSERT_EQ(opener.LoadDataFile(path.string(), 1, 0), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"resume", "after"}));
}

TEST_F(Opening, BusyOrBrokenFilesAreRefused)
{
    write(TAG_MEAS_HEADER{});
    host.busy = true;
    EXPECT_EQ(opener.LoadDataFile(path.string(), 0, 0), 0);
    host.busy = false;
    EXPECT_EQ(opener.LoadDataFile((dir.path() / "missing.qrd").string(), 0, 0), 0);
    // The single entry comes from the missing file, so the busy refusal before it asked for
    // nothing.
    EXPECT_EQ(host.calls, std::vector<std::string>{"file error"});
    std::filesystem::resize_file(path, 2000);  // cut inside the measurement header
    EXPECT_EQ(opener.LoadDataFile(path.string(), 0, 0), 0);
    // Still one entry: the cut file is refused without a dialog and without a further file error.
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.prompt.count(), 0u);
}

} // namespace
