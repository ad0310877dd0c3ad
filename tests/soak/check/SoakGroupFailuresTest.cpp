/*
 * Writes short sample logs to disk, reads them with SoakTold::Read and checks which recordings
 * SoakGroupFailures ties to a failure of the group file Located.qrd. Each test uses a TempDir of
 * its own, and the parameterized one covers the parser and the tying together. The last test looks
 * at the parser alone, with the same full-disk log.
 */
#include "SoakGroupFailures.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A program's log as the soak writes it, around a pulse limit's restart on a full disk: the
// group file of Tank#03 fails as the restart begins, and its box, held through the restart,
// shows once the next New Measurement has named Tank#04.
const char* const kRestartOnAFullDisk = R"([1000] recording: /data/Tank#02.qrd
[1500] notice: restart at a limit, reason 2
[2277] recording: /data/Tank#03.qrd
[2742] console: Error accessing file /data/Located.qrd 
[2742] console: OS err code = 28
[2742] console: Description = Disk full.
[2742] notice: restart at a limit, reason 2
[2899] step: new 0 0 0 0
[3059] box (Tank#04.qrd): Error accessing file /data/Located.qrd  OS err code = 28 Description = Disk full. -> 1
[3291] box (Tank#04.qrd): Error accessing file /data/Tank#04.osc  OS err code = 28 Description = Disk full. -> 1
[3373] console: Error accessing file /data/Tank#04.osc 
[18657] recording: /data/Tank#04.qrd
[20000] recording: /data/Tank#05.qrd
[21000] console: Error accessing file /data/Tank#05.qrd 
)";

// The same program's waveform file failing: no group file failed.
const char* const kOtherFileFails = R"([1000] recording: /data/Tank#01.qrd
[1200] console: Error accessing file /data/Tank#01.osc 
[1300] box (Tank#01.qrd): Error accessing file /data/Tank#01.osc  OS err code = 28 Description = Disk full. -> 1
)";

const char* const kQuiet = "[1000] recording: /data/Tank#01.qrd\n";

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before Read opens the file.
SoakTold ReadLog(const TempDir& dir, const std::string& name, const char* text)
{
    const auto file = dir / name;
    std::ofstream(file) << text;
    return SoakTold::Read(file);
}

struct Case {
    const char* what;
    std::vector<const char*> logs; // one a program
    const char* recording;
    bool failed;
};

class SoakGroupFailuresTest : public ::testing::TestWithParam<Case> {};

TEST_P(SoakGroupFailuresTest, TiesAToldGroupFileFailureToTheRecordingItCut)
{
    const Case& c = GetParam();
    TempDir dir;
    std::vector<SoakTold> told;
    for (std::size_t p = 0; p < c.logs.size(); ++p)
        told.push_back(ReadLog(dir, "told-" + std::to_string(p) + ".log", c.logs[p]));
    EXPECT_EQ(SoakGroupFailures(told, "Located.qrd").Failed(c.recording), c.failed) << c.what;
}

// The two cases that expect true rest on different lines: the console error at 2742 follows the
// naming of Tank#03 at 2277, while the box at 3059 has Tank#04 in its brackets. The error at 21000
// names Tank#05.qrd and not Located.qrd, so it must not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoakGroupFailuresTest,
    ::testing::Values(
        Case{"the console told it while Tank#03 recorded; its box came under the next measurement's name",
             {kRestartOnAFullDisk},
             "/data/Tank#03.qrd",
             true},
        Case{"the box shown while the program named Tank#04", {kRestartOnAFullDisk}, "/data/Tank#04.qrd", true},
        Case{"nothing told while Tank#02 recorded", {kRestartOnAFullDisk}, "/data/Tank#02.qrd", false},
        Case{"only the recording's own data file failed", {kRestartOnAFullDisk}, "/data/Tank#05.qrd", false},
        Case{"only the waveform file failed", {kOtherFileFails}, "/data/Tank#01.qrd", false},
        Case{"another program told of its group file in the same time", {kQuiet, kRestartOnAFullDisk},
             "/data/Tank#01.qrd", false}));

// Three console lines name a file (2742, 3373 and 21000). The box lines repeat the same words but
// start with "box (", so they must count as boxes only. The ASSERT ends the test before the
// indexing if the count is off.
TEST(SoakToldTest, ReadsTheFileOfAConsoleErrorWithTheMomentItWasTold)
{
    TempDir dir;
    const SoakTold told = ReadLog(dir, "told.log", kRestartOnAFullDisk);
    ASSERT_EQ(told.fileErrors.size(), 3u);
    EXPECT_EQ(told.fileErrors[0].ms, 2742);
    EXPECT_EQ(told.fileErrors[0].file, "/data/Located.qrd");
    EXPECT_EQ(told.fileErrors[1].file, "/data/Tank#04.osc");
    EXPECT_EQ(told.boxes.size(), 2u);
    EXPECT_EQ(told.recordings.size(), 4u);
}

} // namespace
