// The locate-file program's replay: a measurement recorded from a module emulator on a
// loopback address of this process, located by a scheme of two linear groups; every group's
// file holds two located hits for each event counted; a recording an hour long is located as
// fast as its hits allow; bad input gives one line and status 2, --help the options.
#include "tools/locate-file/lib/LocateFile.h"

#include "tests/main/location/EmulatedRecording.h"
#include "tests/main/location/LinearSchemeFiles.h"

#include "common/TagEvDataOut.h"
#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "kernel/data/DataRecords.h"

#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"
#include "tests/support/ReadOnlyMount.h"

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using loc_test::LocatedHits;
using loc_test::WriteLfg;

// A linear group whose scheme names its file in the folder of another system.
TAG_LOC_GROUP LinearGroup(const std::string& name, std::int32_t first)
{
    return loc_test::LinearGroup(name, first, "C:\\plant\\" + name + ".qrd");
}

struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string t = (fs::temp_directory_path() / "locatefile-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::vector<char> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The program run as a user runs it, its standard output kept in `output`: the exit status, 124
// when it was still running after four minutes, or -1 when it did not end by itself.
int RunProgram(const std::string& arguments, std::string* output)
{
    return test_support::RunCommand(
        "timeout 240 " + std::string(LOCATE_FILE_PROGRAM) + " " + arguments + " 2>/dev/null", output);
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The program run as RunProgram runs it, with what it prints on both outputs kept.
int RunProgramSayingAll(const std::string& arguments, std::string* output)
{
    return test_support::RunCommand(
        "timeout 240 " + std::string(LOCATE_FILE_PROGRAM) + " " + arguments + " 2>&1", output);
}

// The same with every file it writes held below `limit` bytes, as a disk with that much room
// left holds it: a write beyond fails (the signal that would end the program for it ignored,
// as a full disk sends none).
int RunProgramWithRoom(const std::string& arguments, std::uintmax_t limit, std::string* output)
{
    return test_support::RunCommand("trap '' XFSZ; exec prlimit --fsize=" + std::to_string(limit) +
                                        " timeout 240 " + std::string(LOCATE_FILE_PROGRAM) + " " + arguments +
                                        " 2>&1",
                                    output);
}

// Each file of a folder by name, with its bytes.
std::map<std::string, std::vector<char>> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::vector<char>> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = Bytes(entry.path());
    return files;
}

// Whether the bytes hold the start of `path` (past `from`'s length and twenty characters more)
// without the rest of it after, in either form a head's text field keeps a path: the code
// page's bytes (ASCII here) or UTF-16. A name cut to a field's room names another file.
bool HoldsItCutShort(const std::vector<char>& bytes, const fs::path& path, const fs::path& from)
{
    const std::u16string wide = path.u16string();
    std::string utf16;
    for (char16_t c : wide) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    const std::size_t start = from.u16string().size() + 20;
    const std::string text(bytes.begin(), bytes.end());
    for (const auto& [form, width] : {std::pair{path.string(), std::size_t(1)}, std::pair{utf16, std::size_t(2)}}) {
        const std::string piece = form.substr(0, start * width);
        for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            if (text.compare(at, form.size(), form) != 0)
                return true;
    }
    return false;
}

// One line on the error output, and nothing on the standard output.
bool OneErrorLine(const std::string& printed)
{
    return printed.rfind("locate-file: ", 0) == 0 && printed.find('\n') == printed.size() - 1;
}

class LocateFileTest : public testing::Test {
protected:
    // Records two seconds of four emulated channels.
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        const AcquisitionHarness::Report report =
            loc_test::RecordEmulatedRun(dir->path, {.channels = 4, .ratePerChannel = 300, .seed = 9, .addressSalt = 17});
        ASSERT_TRUE(report.ok) << report.error;
        recorded = report.dataFile;
        config = report.configFile;
        hitsWritten = report.hitsWritten;
        headBytes = report.dataHeadBytes;
    }
    static void TearDownTestSuite() { delete dir; }

    static TempDir* dir;
    static fs::path recorded;
    static fs::path config; // the configuration the recording was made with
    static std::uint64_t hitsWritten;
    static std::uint64_t headBytes;
};

TempDir* LocateFileTest::dir = nullptr;
fs::path LocateFileTest::recorded;
fs::path LocateFileTest::config;
std::uint64_t LocateFileTest::hitsWritten = 0;
std::uint64_t LocateFileTest::headBytes = 0;

TEST_F(LocateFileTest, EachGroupLocatesItsChannelsAndWritesItsEventsIntoTheFolder)
{
    ASSERT_FALSE(recorded.empty());
    const fs::path lfg = dir->path / "plant.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2)});
    const fs::path out = dir->path / "located";
    const LocateFile::Report report = LocateFile::Run({lfg, recorded, out, {}});
    ASSERT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.groups.size(), 2u);
    std::uint64_t hits = 0;
    for (const LocateFile::Group& g : report.groups) {
        EXPECT_EQ(g.file.parent_path(), out) << "the scheme's own folder is not used";
        EXPECT_EQ(g.file.filename(), g.name + ".qrd");
        EXPECT_GT(g.hitsRead, 0u) << g.name;
        EXPECT_GT(g.eventsLocated, 0u) << g.name;
        EXPECT_LE(2 * g.eventsLocated, g.hitsRead) << g.name;
        EXPECT_EQ(LocatedHits(g.file), 2 * g.eventsLocated) << g.name;
        hits += g.hitsRead;
    }
    EXPECT_EQ(hits, hitsWritten) << "every recorded hit reached the group of its channel";
    EXPECT_NE(report.Summary().find("West: "), std::string::npos);
}

// Output folders as people type them: long, with letters outside ASCII, with a "#" and
// spaces. Every group's file is made under its name in the folder given and holds the events
// of every hit; a read-only file system is refused with its cause and gets no file.
TEST_F(LocateFileTest, OutputFoldersAsPeopleTypeThemHoldEachGroupsFileUnderItsName)
{
    ASSERT_FALSE(recorded.empty());
    const fs::path lfg = dir->path / "typed.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2)});
    const fs::path root = dir->path / "typed";
    const struct {
        const char* kind;
        fs::path out;
    } cases[] = {
        {"a \"#\" and spaces", root / "run#7 data" / "located events"},
        {"long ASCII, about 290 characters", root / std::string(200, 'd') / std::string(60, 'e')},
        {"long, letters outside ASCII", root / "Pr\u00fcfstand S\u00fcd" / std::string(110, 'x')},
    };
    for (const auto& c : cases) {
        const LocateFile::Report report = LocateFile::Run({lfg, recorded, c.out, {}});
        ASSERT_TRUE(report.ok) << c.kind << ": " << report.error;
        std::uint64_t hits = 0;
        for (const LocateFile::Group& g : report.groups) {
            EXPECT_EQ(g.file, c.out / (g.name + ".qrd")) << c.kind;
            EXPECT_EQ(LocatedHits(g.file), 2 * g.eventsLocated) << c.kind << " " << g.name;
            // The image in its head names the program's report beside the files it writes,
            // whole or not at all (the default then), never as a path cut to the field.
            EXPECT_FALSE(HoldsItCutShort(Bytes(g.file), c.out / "report.txt", root)) << c.kind << " " << g.name;
            hits += g.hitsRead;
        }
        EXPECT_EQ(hits, hitsWritten) << c.kind;
        std::cout << c.kind << " (" << c.out.string().size() << " bytes): " << hits << " of " << hitsWritten
                  << " hits read into the group files\n";
    }

    const fs::path card = root / "card";
    fs::create_directories(card);
    const ReadOnlyMount readOnly(card);
    if (!readOnly.mounted()) {
        std::cout << "no read-only file system here: " << readOnly.why() << "\n";
        return;
    }
    const LocateFile::Report report = LocateFile::Run({lfg, recorded, card, {}});
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find(std::strerror(EROFS)), std::string::npos) << report.error;
    EXPECT_TRUE(fs::is_empty(card));
}

TEST_F(LocateFileTest, BadOrMissingInputGivesOneLineAndStatusTwo)
{
    ASSERT_FALSE(recorded.empty());
    const fs::path good = dir->path / "good.lfg";
    WriteLfg(good, {LinearGroup("West", 0)});
    const std::vector<char> bytes = Bytes(good);
    const fs::path truncated = dir->path / "truncated.lfg";
    std::ofstream(truncated, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() - 40));
    const fs::path wrongType = dir->path / "wrong.lfg";
    {
        std::vector<char> wrong = bytes;
        wrong[12] = 4;  // type 0xAA04
        std::ofstream(wrongType, std::ios::binary).write(wrong.data(), std::streamsize(wrong.size()));
    }
    const struct {
        fs::path lfg, data;
        const char* says;
    } cases[] = {
        {dir->path / "none.lfg", recorded, "no such file"},
        {good, dir->path / "none.qrd", "no such file"},
        {truncated, recorded, "damaged location configuration"},
        {wrongType, recorded, "not a location configuration file"},
        {good, good, "not a data file"},
    };
    for (const auto& c : cases) {
        const LocateFile::Report report = LocateFile::Run({c.lfg, c.data, dir->path / "bad", {}});
        EXPECT_FALSE(report.ok) << c.lfg << " " << c.data;
        EXPECT_NE(report.error.find(c.says), std::string::npos) << report.error;
        EXPECT_EQ(report.error.find('\n'), std::string::npos) << report.error;
    }
    const std::string command = std::string(LOCATE_FILE_PROGRAM) + " --lfg '" + truncated.string() + "' --data '" +
                                recorded.string() + "' --out '" + (dir->path / "bad").string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A group's file that cannot be written whole (the disk full at its heads, in its
// configuration image, in its records or at its last byte) ends the run with one line that
// names the cause and status 2: no cut file is left under a group's name nor beside it, and
// the files an earlier run left in the folder stay as they were.
TEST_F(LocateFileTest, AWriteThatFailsGivesOneLineAndLeavesTheFolderAsItWas)
{
    ASSERT_FALSE(recorded.empty());
    const fs::path lfg = dir->path / "room.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2)});
    const fs::path out = dir->path / "room";
    const auto arguments = [&](const fs::path& folder) {
        return "--lfg " + Quoted(lfg) + " --data " + Quoted(recorded) + " --out " + Quoted(folder);
    };
    std::string printed;
    ASSERT_EQ(RunProgram(arguments(out), &printed), 0) << printed;
    const std::map<std::string, std::vector<char>> earlier = FolderBytes(out);
    ASSERT_EQ(earlier.count("West.qrd"), 1u);
    ASSERT_EQ(earlier.count("East.qrd"), 1u);
    const std::uintmax_t smaller = std::min(earlier.at("West.qrd").size(), earlier.at("East.qrd").size());
    ASSERT_GT(smaller, 20000u);
    for (const std::uintmax_t room : {std::uintmax_t(2048), std::uintmax_t(8192), std::uintmax_t(16384), smaller / 2,
                                      smaller - 1}) {
        printed.clear();
        EXPECT_EQ(RunProgramWithRoom(arguments(out), room, &printed), 2) << room << ": " << printed;
        EXPECT_TRUE(OneErrorLine(printed)) << room << ": " << printed;
        // The size limit stands for the full disk here: the line names what stopped the write.
        EXPECT_NE(printed.find(std::strerror(EFBIG)), std::string::npos) << room << ": " << printed;
        EXPECT_TRUE(FolderBytes(out) == earlier) << room << ": the folder changed";

        const fs::path fresh = dir->path / ("room-" + std::to_string(room));
        printed.clear();
        EXPECT_EQ(RunProgramWithRoom(arguments(fresh), room, &printed), 2) << room << ": " << printed;
        EXPECT_TRUE(OneErrorLine(printed)) << room << ": " << printed;
        EXPECT_TRUE(FolderBytes(fresh).empty()) << room << ": a file was left";
    }
}

// The operator's configuration given with --config and found empty, not a configuration, cut
// short or with a directory that does not match its blocks: one line naming it, status 2, and
// no group's file written; the configuration whole is taken.
TEST_F(LocateFileTest, ADamagedConfigurationGivesOneLineAndStatusTwo)
{
    ASSERT_FALSE(recorded.empty());
    ASSERT_FALSE(config.empty());
    const std::vector<char> whole = Bytes(config);
    ASSERT_GT(whole.size(), 200u);
    std::vector<char> directory = whole;
    directory[108] = char(directory[108] + 1); // the first block's offset in the directory
    const std::string garbage(4096, 'x');
    const struct {
        const char* name;
        std::vector<char> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", std::vector<char>(garbage.begin(), garbage.end())},
        {"cut", std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2))},
        {"bad-directory", directory},
    };
    const fs::path lfg = dir->path / "cfg.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0)});
    for (const auto& c : cases) {
        const fs::path cfg = dir->path / (std::string(c.name) + ".cfg");
        std::ofstream(cfg, std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        const fs::path out = dir->path / (std::string("cfg-") + c.name);
        std::string printed;
        EXPECT_EQ(RunProgramSayingAll("--lfg " + Quoted(lfg) + " --data " + Quoted(recorded) + " --out " +
                                          Quoted(out) + " --config " + Quoted(cfg),
                                      &printed),
                  2)
            << c.name << ": " << printed;
        EXPECT_TRUE(OneErrorLine(printed)) << c.name << ": " << printed;
        EXPECT_NE(printed.find(cfg.string()), std::string::npos) << c.name << ": " << printed;
        EXPECT_FALSE(fs::exists(out / "West.qrd")) << c.name;
    }
    std::string printed;
    const fs::path out = dir->path / "cfg-whole";
    EXPECT_EQ(RunProgram("--lfg " + Quoted(lfg) + " --data " + Quoted(recorded) + " --out " + Quoted(out) +
                             " --config " + Quoted(config),
                         &printed),
              0)
        << printed;
    EXPECT_TRUE(fs::exists(out / "West.qrd"));
}

// The kernel tells of a configuration image it cannot read in a box, from the replay's
// messenger thread, while the replay gives up: every run ends with its one line, and the
// box never reaches a prompt that is gone (AddressSanitizer would stop the test).
TEST_F(LocateFileTest, ADataFileWithADamagedImageAlwaysEndsWithItsOneLine)
{
    ASSERT_FALSE(recorded.empty());
    const fs::path lfg = dir->path / "image.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0)});
    std::vector<char> bytes = Bytes(recorded);
    ASSERT_GT(bytes.size(), 3964u);
    for (std::size_t at = 3960; at < 3964; ++at)
        bytes[at] = char(~bytes[at]); // the image's signature
    const fs::path damaged = dir->path / "damaged-image.qrd";
    std::ofstream(damaged, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    for (int run = 0; run < 400; ++run) {
        const LocateFile::Report report = LocateFile::Run({lfg, damaged, dir->path / "image", {}});
        ASSERT_FALSE(report.ok) << run;
        EXPECT_EQ(report.error, damaged.string() + ": its configuration image cannot be read") << run;
    }
}

// The recording's head followed by an hour of one event a second on channels 1 and 2: the two
// hits 100 µs apart. Read at the speed of the recording it would take the hour; the program
// reads it at the speed of its location, long before the bound of the `timeout` it runs under.
TEST_F(LocateFileTest, AnHourLongRecordingIsLocatedAtTheSpeedOfItsHitsNotOfItsClock)
{
    ASSERT_FALSE(recorded.empty());
    const std::vector<char> original = Bytes(recorded);
    ASSERT_GT(original.size(), headBytes + 4 + sizeof(TAG_EV_DATA_OUT));
    // The first hit of the recording, as the template of the new ones.
    const std::optional<TAG_EV_DATA_OUT> first = loc_test::FirstHit(original, headBytes);
    ASSERT_TRUE(first.has_value());
    const TAG_EV_DATA_OUT pattern = *first;
    constexpr std::uint32_t kSeconds = 3600;
    const fs::path hour = dir->path / "hour.qrd";
    {
        std::ofstream out(hour, std::ios::binary);
        out.write(original.data(), std::streamsize(headBytes));
        const std::uint32_t tag = RecordTag(KIND_EV_DATA);
        for (std::uint32_t k = 0; k < kSeconds; ++k)
            for (std::uint16_t channel = 0; channel < 2; ++channel) {
                TAG_EV_DATA_OUT hit = pattern;
                hit.sec = pattern.sec + k;
                hit.usec = 1000 + 100 * std::uint32_t(channel);
                hit.channel = channel;
                out.write(reinterpret_cast<const char*>(&tag), 4);
                out.write(reinterpret_cast<const char*>(&hit), sizeof hit);
            }
    }
    const fs::path lfg = dir->path / "hour.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0)});
    const fs::path out = dir->path / "hour-located";
    std::string printed;
    const int status = RunProgram("--lfg " + Quoted(lfg) + " --data " + Quoted(hour) + " --out " + Quoted(out),
                                  &printed);
    ASSERT_EQ(status, 0) << printed;
    EXPECT_EQ(printed, "West: 7200 hits read, 3600 events located, " + (out / "West.qrd").string() + "\n");
    EXPECT_EQ(LocatedHits(out / "West.qrd"), 2u * kSeconds);
}

// The recording as its program leaves it when killed before Stop: the head with its start and
// no stop, the pulses sum of the start, the last record cut. Located as far as its records
// reach, and said to be not closed with the hit records it holds, first; a closed recording
// says nothing of the kind.
TEST_F(LocateFileTest, ARecordingWhoseProgramWasKilledIsLocatedAndToldAsNotClosed)
{
    ASSERT_FALSE(recorded.empty());
    std::vector<char> bytes = Bytes(recorded);
    ASSERT_GT(bytes.size(), headBytes + 10);
    const std::size_t meas = sizeof(TAG_FILE_HDR);
    const std::int32_t noStop = 0, noSum = -1;
    std::memcpy(&bytes[meas + offsetof(TAG_MEAS_HEADER, stopTime)], &noStop, sizeof noStop);
    std::memcpy(&bytes[meas + offsetof(TAG_MEAS_HEADER, pulsesSum)], &noSum, sizeof noSum);
    bytes.resize(bytes.size() - 10);
    const fs::path killed = dir->path / "killed.qrd";
    std::ofstream(killed, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const fs::path lfg = dir->path / "killed.lfg";
    WriteLfg(lfg, {LinearGroup("West", 0), LinearGroup("East", 2)});

    struct Case {
        fs::path data;
        bool told;
    };
    for (const Case& c : {Case{killed, true}, Case{recorded, false}}) {
        const fs::path out = dir->path / ("told-" + c.data.stem().string());
        const LocateFile::Report report = LocateFile::Run({lfg, c.data, out, {}});
        ASSERT_TRUE(report.ok) << report.error;
        std::uint64_t hits = 0;
        for (const LocateFile::Group& g : report.groups)
            hits += g.hitsRead;
        const std::string line =
            c.data.string() + ": Not closed: the program ended before Stop; it holds " + std::to_string(hits) + " hit records";
        EXPECT_EQ(report.notClosed, c.told ? line : std::string()) << c.data;
        std::string printed;
        ASSERT_EQ(RunProgram("--lfg " + Quoted(lfg) + " --data " + Quoted(c.data) + " --out " + Quoted(out), &printed), 0)
            << printed;
        EXPECT_EQ(printed.rfind(line + "\n", 0) == 0, c.told) << printed;
        EXPECT_NE(printed.find("West: " + std::to_string(report.groups[0].hitsRead) + " hits read"), std::string::npos)
            << printed;
    }
}

TEST_F(LocateFileTest, HelpListsTheOptionsAndEndsWell)
{
    std::string printed;
    EXPECT_EQ(RunProgram("--help", &printed), 0);
    for (const char* option : {"usage: locate-file", "--lfg", "--data", "--out", "--config", "--help"})
        EXPECT_NE(printed.find(option), std::string::npos) << option << " in\n" << printed;
}

} // namespace
