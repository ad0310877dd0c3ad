/*
 * Checks how a report session is opened, written, rotated and closed, and which paths a
 * configuration may name for it. OpenReport receives the settings, the configuration's path and
 * the program's folder, and returns the path it settled on. It may rename an old report first,
 * then appends a session header to the file. Lines written later go both to the file and to a
 * logging callback, which keeps working when the file is off or cannot be opened. The fixture
 * supplies a manual clock and sets file times by hand, so that dates and rotation do not depend on
 * the real day.
 */
#include "kernel/report/CReportFile.h"
#include "kernel/strings/LumbraStrings.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/UserPrompt.h"

#include "LocalZone.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

// Returns the bytes as they are, so line ends and code page can be compared exactly.
std::string ReadText(const std::filesystem::path& path)
{
    auto bytes = TempDir::ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

void SetModified(const std::filesystem::path& path, std::time_t when)
{
    struct timeval times[2] = {{when, 0}, {when, 0}};
    // Reading back the access time is not needed, but utimes sets both. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseUtcAsLocalTime();
        SetToday(2005, 3, 31);
    }
    void SetToday(int year, int month, int day)
    {
        clock.setSystemNow(std::chrono::system_clock::from_time_t(
            UtcSeconds(year, month, day, 10, 20, 30)));
    }
    CReportFile::Settings On() const { return {true, dir / "report.txt"}; }

    TempDir dir;
    plat::ManualClock clock;
    plat::ScriptedPrompt prompt;
    std::vector<std::string> logged;
    // Declared last, so it is destroyed first. It refers to the clock, the prompt and the list
    // above, which must still exist while it closes.
    CReportFile report{lumbraStrings(), clock, prompt,
                       [this](const std::string& line) { logged.push_back(line); }};
};

TEST_F(ReportFileTest, SessionHeaderAndDatedLines)
{
    const auto path = report.OpenReport(35, On(), "/cfg/sorvik.cfg", dir.path());
    EXPECT_EQ(path, dir / "report.txt");
    ASSERT_TRUE(report.IsOpen());
    report.WriteReportStr("Module 3 connected.");
    report.WriteReportLine(41);

    // The header lines carry no time stamp, while each line written afterwards does. String 35,
    // passed to OpenReport, gives the launch line, and string 41 the off-line line.
    const std::string expected =
        "\r\nThu Mar 31 10:20:30 2005\r\n\r\n========================\r\n"
        " Start new report session.\r\n"
        "Program launching.\r\n"
        "Current configuration file /cfg/sorvik.cfg.\r\n"
        "03/31/05 10:20:30. Module 3 connected.\r\n"
        "03/31/05 10:20:30. System works in Off-Line mode.\r\n";
    // The file is read while the report is still open, so lines must reach the disk without
    // waiting for Close.
    EXPECT_EQ(ReadText(path), expected);
    // Opening accounts for three entries and the two written lines for the rest, so index 3 is the
    // first dated one.
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[3], "03/31/05 10:20:30. Module 3 connected.");

    report.Close();
    EXPECT_FALSE(report.IsOpen());
    EXPECT_NE(ReadText(path).find("03/31/05 10:20:30. Close current report session.\r\n"),
              std::string::npos);
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ReportFileTest, EmptyPathMeansReportTxtInTheCurrentFolder)
{
    const auto path = report.OpenReport(35, {true, {}}, "", dir.path());
    EXPECT_EQ(path, dir / "report.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "report.txt"));
}

TEST_F(ReportFileTest, ReportOffWritesOnlyToTheConsole)
{
    report.OpenReport(35, {false, dir / "report.txt"}, "", dir.path());
    report.WriteReportStr("line");
    EXPECT_FALSE(report.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
    // Only the written line is logged; with the report off, opening adds no header entries.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "03/31/05 10:20:30. line");
}

TEST_F(ReportFileTest, OpenFailureShowsTheBadFilenameBox)
{
    // The path is a .txt below the program's folder, so it is not refused. Opening fails because
    // the folder does not exist and is not created.
    const auto bad = dir / "missing" / "report.txt";
    report.OpenReport(35, {true, bad}, "", dir.path());
    EXPECT_FALSE(report.IsOpen());
    auto asked = prompt.questions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Invalid report filename: " + bad.string() + "!");
    EXPECT_EQ(asked[0].caption, "Hardware I/O error.");
    EXPECT_EQ(asked[0].type, plat::MB_OK | plat::MB_ICONWARNING);
    report.WriteReportStr("still logged");
    EXPECT_EQ(logged.back(), "03/31/05 10:20:30. still logged");
}

TEST_F(ReportFileTest, TextIsWrittenInTheHomeCodePage)
{
    report.OpenReport(35, On(), "", dir.path());
    report.WriteReportStr("Канал");
    const std::string text = ReadText(dir / "report.txt");
    // Five Cyrillic letters take one byte each in Windows-1251, where UTF-8 would need two.
    EXPECT_NE(text.find("\xCA\xE0\xED\xE0\xEB\r\n"), std::string::npos);
}

struct RotationCase {
    const char* name;
    int todayMonth, todayDay;
    int fileMonth, fileDay;
    std::uintmax_t size;
    bool rotated;
    // Null when no rotation is expected, so it may be used only after checking the flag.
    const char* rotatedName;
};

// GoogleTest finds this function through the type's namespace. Without it, failures would print
// the raw bytes of the case.
void PrintTo(const RotationCase& c, std::ostream* os)
{
    *os << c.name;
}

// A report is due when it was last changed before today and is either large or today is the first
// of a month. The table uses 5 MiB as large and 1 MiB as small. A file changed today stays,
// whatever its size.
const RotationCase kRotations[] = {
    {"large file of yesterday", 3, 31, 3, 30, 5u << 20, true, "2005.03.30.report.txt"},
    {"small file of yesterday", 3, 31, 3, 30, 1u << 20, false, nullptr},
    {"small file on the first of a month", 4, 1, 3, 30, 1u << 20, true, "2005.03.30.report.txt"},
    {"large file of today", 3, 31, 3, 31, 5u << 20, false, nullptr},
    {"small file of today on the first", 4, 1, 4, 1, 1u << 20, false, nullptr},
};

class ReportRotationTest : public ReportFileTest,
                           public ::testing::WithParamInterface<RotationCase> {};

TEST_P(ReportRotationTest, OldReportIsRenamedOnlyWhenDue)
{
    const RotationCase& c = GetParam();
    const auto path = dir / "report.txt";
    TempDir::WriteAll(path, {'o', 'l', 'd'});
    std::filesystem::resize_file(path, c.size);
    // Must come after the resize, which would itself set the modification time to the real
    // present.
    SetModified(path, UtcSeconds(2005, c.fileMonth, c.fileDay, 8));
    SetToday(2005, c.todayMonth, c.todayDay);

    report.OpenReport(35, On(), "", dir.path());
    ASSERT_TRUE(report.IsOpen());
    const auto size = std::filesystem::file_size(path);
    if (c.rotated) {
        // A rotated report starts afresh with little more than a header, and all the old bytes are
        // under the new name.
        EXPECT_LT(size, 1000u);
        ASSERT_TRUE(std::filesystem::exists(dir / c.rotatedName));
        EXPECT_EQ(std::filesystem::file_size(dir / c.rotatedName), c.size);
    } else {
        // A report that is not due is continued: the old start is still there and the header was
        // appended.
        EXPECT_GT(size, c.size);
        EXPECT_EQ(ReadText(path).substr(0, 3), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReportRotationTest, ::testing::ValuesIn(kRotations),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });


// A report path read from a configuration never reaches a file it should not: outside the
// configuration's and the program's folders, a file that is no text file, a link that leads
// out. The file named keeps its bytes and its name, even when the report would be rotated;
// the default report is used, and says why.
struct RefusedPath {
    // Used unchanged as the test's name, so it must hold no spaces or signs.
    const char* name;
    // The path, made from the test's folders: the program's, the configuration's, another.
    std::filesystem::path (*make)(const std::filesystem::path& program, const std::filesystem::path& config,
                                  const std::filesystem::path& outside);
};

// Each case would pass a simpler check. "dotdot" begins with the program's folder but climbs out
// of it, "relative" does the same from a relative start, "notText" lies in the right folder with
// the wrong ending, and "link" has a proper name and place but points elsewhere.
const RefusedPath kRefused[] = {
    {"outside", [](const auto&, const auto&, const auto& out) { return out / "victim.txt"; }},
    {"dotdot", [](const auto& program, const auto&, const auto& out) {
         return program / ".." / out.filename() / "victim.txt";
     }},
    {"relative", [](const auto&, const auto&, const auto& out) {
         return std::filesystem::path("..") / out.filename() / "victim.txt";
     }},
    {"notText", [](const auto& program, const auto&, const auto&) { return program / "victim.cfg"; }},
    {"link", [](const auto&, const auto& config, const auto&) { return config / "link.txt"; }},
};

class ReportPathTest : public ReportFileTest, public ::testing::WithParamInterface<RefusedPath> {};

TEST_P(ReportPathTest, ARefusedPathLeavesItsFileAloneAndTheDefaultIsUsed)
{
    const std::filesystem::path program = dir / "program";
    const std::filesystem::path config = dir / "config";
    const std::filesystem::path outside = dir / "outside";
    for (const auto& folder : {program, config, outside})
        std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> victimBytes(64, 'v');
    const std::vector<std::uint8_t> cfgBytes = {'k', 'e', 'e', 'p'};
    TempDir::WriteAll(outside / "victim.txt", victimBytes);
    TempDir::WriteAll(program / "victim.cfg", cfgBytes);
    // The target is written first, then the link. Writing a report through it would change the
    // victim's bytes.
    std::filesystem::create_symlink(outside / "victim.txt", config / "link.txt");
    // Old, and today the first of the month: a report there would be renamed today.
    SetModified(outside / "victim.txt", UtcSeconds(2005, 2, 1));
    SetModified(program / "victim.cfg", UtcSeconds(2005, 2, 1));
    SetToday(2005, 3, 1);

    const std::filesystem::path requested = GetParam().make(program, config, outside);
    EXPECT_FALSE(CReportFile::AllowedPath(requested, config / "sorvik.cfg", program));
    // The returned path tells the caller which file is really used, here the default in the
    // program's folder.
    const auto used = report.OpenReport(35, {true, requested}, config / "sorvik.cfg", program);
    report.WriteReportStr("a line");
    report.Close();

    EXPECT_EQ(used, program / "report.txt");
    EXPECT_EQ(TempDir::ReadAll(outside / "victim.txt"), victimBytes);
    EXPECT_EQ(TempDir::ReadAll(program / "victim.cfg"), cfgBytes);
    // The link itself must survive too, neither renamed by rotation nor replaced by a new file.
    EXPECT_TRUE(std::filesystem::is_symlink(config / "link.txt"));
    const std::string text = ReadText(program / "report.txt");
    EXPECT_NE(text.find("Report file " + requested.string() + " refused"), std::string::npos) << text;
    EXPECT_NE(text.find("a line"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Refused, ReportPathTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportFileTest, ATextFileInEitherFolderIsUsed)
{
    const std::filesystem::path program = dir / "program";
    const std::filesystem::path config = dir / "config";
    std::filesystem::create_directories(program / "logs");
    std::filesystem::create_directories(config);
    // The ending is compared without regard to case, and the path comes back as it was spelled.
    // The file need not exist yet.
    EXPECT_EQ(CReportFile::AllowedPath(config / "Site.TXT", config / "sorvik.cfg", program), config / "Site.TXT");
    // A relative path is taken from the program's folder, not the configuration's, and may go into
    // a subfolder.
    EXPECT_EQ(CReportFile::AllowedPath("logs/day.txt", config / "sorvik.cfg", program), program / "logs" / "day.txt");
    // Without a configuration file only the program's folder is left.
    EXPECT_FALSE(CReportFile::AllowedPath(config / "site.txt", {}, program));
    const auto used = report.OpenReport(35, {true, config / "site.txt"}, config / "sorvik.cfg", program);
    EXPECT_EQ(used, config / "site.txt");
    EXPECT_TRUE(report.IsOpen());
}

TEST(ReportFileNames, RotatedNameCarriesFirstAndLastDate)
{
    UseUtcAsLocalTime();
    // Builds the broken-down date in UTC, to match UtcSeconds.
    auto day = [](int y, int m, int d) {
        std::time_t t = UtcSeconds(y, m, d);
        std::tm result{};
        gmtime_r(&t, &result);
        return result;
    };
    const std::filesystem::path path = "/run/report.txt";
    // The last date leaves out the leading parts it shares with the first. Within one year it
    // shows month and day, within one month only the day, and for the same day it is dropped;
    // across years it is written in full.
    EXPECT_EQ(CReportFile::RotatedPath(path, day(2005, 2, 27), day(2005, 3, 31)),
              "/run/2005.02.27-03.31.report.txt");
    EXPECT_EQ(CReportFile::RotatedPath(path, day(2005, 2, 27), day(2005, 2, 27)),
              "/run/2005.02.27.report.txt");
    EXPECT_EQ(CReportFile::RotatedPath(path, day(2005, 2, 3), day(2005, 2, 27)),
              "/run/2005.02.03-27.report.txt");
    EXPECT_EQ(CReportFile::RotatedPath(path, day(2004, 12, 31), day(2005, 1, 2)),
              "/run/2004.12.31-2005.01.02.report.txt");
}

} // namespace
