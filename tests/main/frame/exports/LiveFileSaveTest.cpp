// An export saved onto a file a measurement of another program records into: the operator is
// told that the file is in use, as New Measurement tells it, before any overwrite question, and
// the live file is never touched.
#include "FrameFilesFixture.h"

#include "common/TagMeasHeader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/frame/menu/MainCommands.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using LiveFileSaveTest = FrameFilesTest;

TEST_F(LiveFileSaveTest, AnExportOntoALiveRecordingIsToldInUseBeforeAnyOverwriteQuestion)
{
    TempDir::WriteAll(home / "b.qrd", HitsDataFile(2, 0));
    const std::vector<std::uint8_t> recorded(4096, 'r');
    const fs::path live = home / "live.qrd";
    TempDir::WriteAll(live, recorded);
    // The lock a measurement holds on the file it records into.
    const int held = ::open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);

    chooser.picks = {home / "b.qrd", live};
    RunProgram([&](CMainApp&, CMainFrame&, CMainMenu& menu) {
        const std::size_t before = prompt.count();
        prompt.queueAnswer(plat::IDNO);  // no other name
        Trigger(menu, main_cmd::ExportData);
        const auto asked = AskedSince(before);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "File " + live.string() +
                                " is in use by another program: a measurement is being recorded into it.\n"
                                "Choose another name?");
    });
    ::close(held);
    EXPECT_TRUE(TempDir::ReadAll(live) == recorded);
}

} // namespace

namespace {

// An export that cannot make its file says why, with the system's own error code.
TEST_F(LiveFileSaveTest, AnExportThatCannotMakeItsFileTellsTheTrueCause)
{
    TempDir::WriteAll(home / "b.qrd", HitsDataFile(2, 0));
    const fs::path output = home / "gone" / "b_AE.txt";
    chooser.picks = {home / "b.qrd", output};
    RunProgram([&](CMainApp&, CMainFrame&, CMainMenu& menu) {
        const std::size_t before = prompt.count();
        Trigger(menu, main_cmd::ExportData);
        const auto asked = AskedSince(before);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Error accessing file " + output.string() +
                                " \nOS err code = 2\nDescription = File not found.");
    });
    EXPECT_FALSE(fs::exists(output));
}

} // namespace
