#include "main/frame/measurement/CNewMeasurement.h"
#include "main/frame/measurement/INewMeasHost.h"

#include "TempDir.h"
#include "common/CfgText.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/services/FileCounters.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/UserPrompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

// The kernel and frame around a new measurement: the frame's stop closes the files and
// counts both numbers on, as the real stop does.
class NewMeasHost : public INewMeasHost {
public:
    CNewMeasurement* owner = nullptr;
    FileCounters* counters = nullptr;
    std::deque<int> answers;
    std::deque<std::optional<std::string>> chosen;
    std::vector<std::string> asked;
    std::vector<std::pair<int, int>> newMeas;
    int newMeasFlag = -1;
    int stops = 0;
    // The stops and marker clearings in their order.
    std::vector<std::string> steps;

    int GetSdoState() override { return 1; }
    bool OscRecording() override { return true; }
    bool DiskFull() override { return false; }
    void StopForRestart() override
    {
        ++stops;
        steps.push_back("stop");
        if (owner->dataFile)
            ++counters->NumDataFile;
        if (owner->oscFile)
            ++counters->NumSDOFile;
        owner->dataFile.reset();
        owner->oscFile.reset();
    }
    void ClearTimeMarkersAll() override { steps.push_back("clear markers"); }
    // Counts the kernel's letting go, and whether a file was still open then.
    void TakeBackFiles() override
    {
        ++takenBack;
        takenBackOpen = takenBackOpen || (owner->dataFile && owner->dataFile->isOpen()) ||
                        (owner->oscFile && owner->oscFile->isOpen());
    }
    int takenBack = 0;
    bool takenBackOpen = false;
    void NewMeas(int restart, int osc) override { newMeas.emplace_back(restart, osc); }
    void SetNewMeasFlag(int value) override { newMeasFlag = value; }
    void ClearLoaded() override {}
    std::uint32_t OscBufferSize() override { return 4096; }
    std::uint32_t Din() override { return 77; }
    void RestartedClock() override {}
    int AskYesNo(const std::string& text) override
    {
        asked.push_back(text);
        if (answers.empty())
            return plat::IDNO;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> ChooseSaveName(bool) override
    {
        if (chosen.empty())
            return std::nullopt;
        auto c = chosen.front();
        chosen.pop_front();
        return c;
    }
    bool TryHeads(BinaryFile*, BinaryFile*) override { return true; }
    void ShowFileError(const std::string&, const FileError&) override {}
    void ShowError(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
    void SetOscWriteFailed(bool) override {}
};

struct NewMeasurement : testing::Test {
    TempDir dir;
    TAG_MEAS_HEADER header{};
    FileCounters counters;
    NewMeasHost host;
    CNewMeasurement meas{host, header, counters, sorvikStrings()};

    void SetUp() override
    {
        host.owner = &meas;
        host.counters = &counters;
        header.noOscData = 1;
    }
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    void name(const std::string& dataName)
    {
        const std::u16string wide(dataName.begin(), dataName.end());
        WriteCfgText(wide.c_str(), header.dataFileName, sizeof header.dataFileName);
    }
};

TEST_F(NewMeasurement, ARestartNamesTheNextFileFromBaseAndCounter)
{
    counters.BaseDataName = path("Tank");
    counters.NumDataFile = 7;
    ASSERT_EQ(meas.Restart(), 1);
    ASSERT_TRUE(meas.dataFile);
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Tank#07.qrd");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Tank#07.qrd"));
    EXPECT_EQ(std::string(header.dataFileName), path("Tank#07.qrd"));
    EXPECT_EQ(host.newMeas, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(host.newMeasFlag, 1);
    EXPECT_TRUE(meas.oscRecordAtStart);
    EXPECT_EQ(meas.sdoHeader.descriptorSize, 160u);
    EXPECT_EQ(meas.sdoHeader.din, 77u);
}

TEST_F(NewMeasurement, AChosenNumberedNameSetsBaseAndCounter)
{
    name(path("Tank#05.qrd"));
    ASSERT_EQ(meas.PrepareFiles(), 1);
    EXPECT_EQ(counters.BaseDataName, path("Tank"));
    EXPECT_EQ(counters.NumDataFile, 5);
    EXPECT_EQ(host.newMeas, (std::vector<std::pair<int, int>>{{0, 0}}));
    ASSERT_EQ(meas.Restart(), 1);  // the stop counts the closed file
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Tank#06.qrd");
}

TEST_F(NewMeasurement, AnUnnumberedNameStartsAtZeroAndGoesOnWithOne)
{
    name(path("Tank.qrd"));
    ASSERT_EQ(meas.PrepareFiles(), 1);
    EXPECT_EQ(counters.BaseDataName, path("Tank"));
    EXPECT_EQ(counters.NumDataFile, 0);
    ASSERT_EQ(meas.Restart(), 1);
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Tank#01.qrd");
}

TEST_F(NewMeasurement, ANameWithoutOrWithABareExtensionGetsQrd)
{
    for (const char* typed : {"Test", "Test."}) {
        meas.dataFile.reset();
        std::filesystem::remove(dir.path() / "Test.qrd");
        name(path(typed));
        ASSERT_EQ(meas.PrepareFiles(), 1) << typed;
        EXPECT_EQ(meas.dataFile->path(), dir.path() / "Test.qrd") << typed;
    }
}

// The stop may still mark the measurement (a calibration stage it interrupts): its markers are
// cleared only once it has stopped, so that it keeps its own and the next begins with none.
TEST_F(NewMeasurement, ARestartClearsTheMarkersOnceTheMeasurementHasStopped)
{
    counters.BaseDataName = path("Tank");
    ASSERT_EQ(meas.Restart(), 1);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"stop", "clear markers"}));
}

TEST_F(NewMeasurement, ARestartSavingNothingCreatesNoFileAndStillRestarts)
{
    header.noDataFile = 1;
    header.noOscData = 1;
    counters.BaseDataName = counters.BaseSDOName = path("Tank");
    ASSERT_EQ(meas.Restart(), 1);
    EXPECT_FALSE(meas.dataFile);
    EXPECT_FALSE(meas.oscFile);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.newMeas, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(host.newMeasFlag, 1);
}

TEST_F(NewMeasurement, ARefusedOverwriteWithoutANewNameLeavesItUnprepared)
{
    { BinaryFile existing(path("Tank.qrd"), BinaryFile::Mode::Create); existing.write("x", 1); }
    name(path("Tank.qrd"));
    EXPECT_EQ(meas.PrepareFiles(), 0);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0], "File " + path("Tank.qrd") + " exist.\nDo you want to overwrite it?");
    EXPECT_EQ(host.newMeasFlag, 0);
    EXPECT_TRUE(host.newMeas.empty());
    EXPECT_EQ(std::filesystem::file_size(path("Tank.qrd")), 1u);
    EXPECT_EQ(std::string(header.dataFileName), path("Tank.qrd"));
}

// A file another program records into is never offered for overwriting: the operator is told
// that it is in use and names another file; the recording keeps every byte.
TEST_F(NewMeasurement, AFileAnotherProgramRecordsIntoIsNeverOverwritten)
{
    BinaryFile other(path("Tank#09.qrd"), BinaryFile::Mode::Record);
    other.write("recorded", 8);
    name(path("Tank#09.qrd"));
    // Yes to the first box, whatever it asks, and a name in the save dialog.
    host.answers = {plat::IDYES, plat::IDYES};
    host.chosen = {path("Other.qrd")};
    ASSERT_EQ(meas.PrepareFiles(), 1);
    ASSERT_FALSE(host.asked.empty());
    EXPECT_EQ(host.asked[0], "File " + path("Tank#09.qrd") +
                                 " is in use by another program: a measurement is being recorded into it.\n"
                                 "Choose another name?");
    ASSERT_TRUE(meas.dataFile);
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Other.qrd");
    EXPECT_EQ(TempDir::ReadAll(path("Tank#09.qrd")), (std::vector<std::uint8_t>{'r', 'e', 'c', 'o', 'r', 'd', 'e', 'd'}));
    EXPECT_TRUE(BinaryFile::IsRecordedInto(path("Other.qrd"))) << "held as this measurement's recording";
}

// A restart, which nobody may be there to answer, asks nothing about the names another program
// records into or an earlier file has: each file takes the next number that is free, and the
// counters follow it. The earlier files keep every byte.
TEST_F(NewMeasurement, ARestartPassesOverTheNamesAnotherProgramRecordsInto)
{
    header.noOscData = 0;
    counters.BaseDataName = counters.BaseSDOName = path("Tank");
    counters.NumDataFile = counters.NumSDOFile = 9;
    BinaryFile otherData(path("Tank#09.qrd"), BinaryFile::Mode::Record);
    BinaryFile otherOsc(path("Tank#09.osc"), BinaryFile::Mode::Record);
    otherData.write("recorded", 8);
    TempDir::WriteAll(path("Tank#10.qrd"), {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
    ASSERT_EQ(meas.Restart(), 1);
    EXPECT_TRUE(host.asked.empty()) << host.asked.front();
    ASSERT_TRUE(meas.dataFile && meas.oscFile);
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Tank#11.qrd");
    EXPECT_EQ(meas.oscFile->path(), dir.path() / "Tank#10.osc");
    EXPECT_EQ(std::string(header.dataFileName), path("Tank#11.qrd"));
    EXPECT_EQ(counters.NumDataFile, 11);
    EXPECT_EQ(counters.NumSDOFile, 10);
    EXPECT_EQ(TempDir::ReadAll(path("Tank#09.qrd")), (std::vector<std::uint8_t>{'r', 'e', 'c', 'o', 'r', 'd', 'e', 'd'}));
    EXPECT_EQ(TempDir::ReadAll(path("Tank#10.qrd")), (std::vector<std::uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(host.newMeasFlag, 1);
}

// A restart whose data file cannot be made leaves the system stopped, never measuring on into
// no file.
TEST_F(NewMeasurement, ARestartWhoseDataFileCannotBeMadeStaysStopped)
{
    counters.BaseDataName = path("gone/Tank");
    counters.NumDataFile = 3;
    ASSERT_EQ(meas.Restart(), 0);
    EXPECT_TRUE(host.asked.empty()) << host.asked.front();
    EXPECT_FALSE(meas.dataFile);
    EXPECT_TRUE(host.newMeas.empty()) << "the kernel was handed a measurement without its data file";
    EXPECT_EQ(host.newMeasFlag, 0);
}

TEST_F(NewMeasurement, AnInvalidPathCanBeChangedInTheSaveDialog)
{
    name(path("missing/Tank.qrd"));
    host.answers = {plat::IDYES};
    host.chosen = {path("Other.qrd")};
    ASSERT_EQ(meas.PrepareFiles(), 1);
    EXPECT_EQ(host.asked[0], "Invalid path " + path("missing/Tank.qrd") + ".\nChange it?");
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Other.qrd");
    EXPECT_EQ(std::string(header.dataFileName), path("Other.qrd"));
}

TEST_F(NewMeasurement, EmptyFilesFromBeforeAreRemovedWhenClosed)
{
    name(path("Empty.qrd"));
    ASSERT_EQ(meas.PrepareFiles(), 1);
    meas.CloseEmptyFiles();
    EXPECT_FALSE(std::filesystem::exists(path("Empty.qrd")));
}

// A prepared measurement's empty files are removed by their own paths only: when the header
// has come to name an earlier run's files meanwhile (a second preparation that declined the
// overwrite), those keep every byte.
TEST_F(NewMeasurement, ClosingRemovesOnlyTheFileThisMeasurementMade)
{
    const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    TempDir::WriteAll(path("a.qrd"), earlier);
    TempDir::WriteAll(path("a.osc"), earlier);
    header.noOscData = 0;
    name(path("b.qrd"));
    const std::string b = path("b.osc");
    WriteCfgText(std::u16string(b.begin(), b.end()).c_str(), header.oscFileName, sizeof header.oscFileName);
    ASSERT_EQ(meas.PrepareFiles(), 1);
    ASSERT_TRUE(std::filesystem::exists(path("b.osc")));

    // The operator's next preparation names the earlier run again and declines to overwrite.
    name(path("a.qrd"));
    const std::string a = path("a.osc");
    WriteCfgText(std::u16string(a.begin(), a.end()).c_str(), header.oscFileName, sizeof header.oscFileName);
    host.answers = {plat::IDNO};
    EXPECT_EQ(meas.PrepareFiles(), 0);
    meas.CloseEmptyFiles();

    EXPECT_EQ(TempDir::ReadAll(path("a.qrd")), earlier);
    EXPECT_EQ(TempDir::ReadAll(path("a.osc")), earlier);
    EXPECT_FALSE(std::filesystem::exists(path("b.qrd"))) << "the first preparation's empty files go";
    EXPECT_FALSE(std::filesystem::exists(path("b.osc")));
}

// Files the kernel may hold are taken back from it before they are closed, never after.
TEST_F(NewMeasurement, TheKernelLetsGoOfTheFilesBeforeTheyAreClosed)
{
    header.noOscData = 0;
    name(path("Held.qrd"));
    const std::string osc = path("Held.osc");
    WriteCfgText(std::u16string(osc.begin(), osc.end()).c_str(), header.oscFileName, sizeof header.oscFileName);
    ASSERT_EQ(meas.PrepareFiles(), 1);
    meas.CloseEmptyFiles();
    EXPECT_EQ(host.takenBack, 1);
    EXPECT_TRUE(host.takenBackOpen);
    meas.CloseEmptyFiles();
    EXPECT_EQ(host.takenBack, 1) << "nothing open, nothing to take back";
}

// A file that got bytes after it was made is kept, whatever its length was when opened.
TEST_F(NewMeasurement, AFileWithDataIsKept)
{
    name(path("Full.qrd"));
    ASSERT_EQ(meas.PrepareFiles(), 1);
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    meas.dataFile->write(bytes, sizeof bytes);
    meas.CloseEmptyFiles();
    EXPECT_EQ(std::filesystem::file_size(path("Full.qrd")), 4u);
}

} // namespace

namespace {

// A restart whose next name the header cannot hold whole (the counter grew a digit under a
// long folder) makes no file, never one under the cut name, which would be the file just
// closed or another in another folder: the measurement stays stopped, the cause told once.
TEST_F(NewMeasurement, ARestartNeverMakesAFileUnderACutName)
{
    const std::filesystem::path folder = dir.path() / std::string(241 - dir.path().string().size(), 'd');
    std::filesystem::create_directories(folder);
    counters.BaseDataName = (folder / "Tank").string();
    counters.NumDataFile = 99;
    ASSERT_LE(counters.BaseDataName.size() + 7, 254u) << "Tank#99.qrd fits";
    ASSERT_GT(counters.BaseDataName.size() + 8, 254u) << "Tank#100.qrd does not";
    std::vector<std::uint8_t> closed{'h', 'i', 't', 's'};
    TempDir::WriteAll(counters.BaseDataName + "#99.qrd", closed);
    counters.NumDataFile = 100;
    ASSERT_EQ(meas.Restart(), 0);
    EXPECT_FALSE(meas.dataFile);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("cannot be created: its path has 255 characters, and a measurement file's header "
                                  "holds at most 254."),
              std::string::npos)
        << host.errors[0];
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(host.newMeas.empty());
    EXPECT_EQ(TempDir::ReadAll(counters.BaseDataName + "#99.qrd"), closed);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        files += entry.is_directory() ? 0 : 1;
    EXPECT_EQ(files, 1u) << "a file was made under a cut name";
}

// A file chosen in the save dialog is made under exactly its name: one the header cannot hold
// whole is refused with the limit, and the operator chooses again.
TEST_F(NewMeasurement, AChosenNameTheHeaderCannotHoldIsRefusedWithTheLimit)
{
    const std::string wide = path("Pr\xC3\xBC" "fstand") + "/" + std::string(140, 'x') + ".qrd";
    name(path("Tank.qrd"));
    host.answers = {plat::IDNO, plat::IDYES};  // overwrite Tank.qrd: no; change the long name: yes
    host.chosen = {wide, path("Short.qrd")};
    TempDir::WriteAll(path("Tank.qrd"), {'o', 'l', 'd'});
    ASSERT_EQ(meas.PrepareFiles(), 1);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_NE(host.asked[1].find("holds at most 126 of a path with letters outside the code page.\nChange it?"),
              std::string::npos)
        << host.asked[1];
    EXPECT_EQ(meas.dataFile->path(), dir.path() / "Short.qrd");
}

} // namespace
