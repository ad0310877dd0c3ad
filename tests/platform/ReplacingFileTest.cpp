#include "platform/ReplacingFile.h"

#include "FullDisk.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include "platform/SessionEnd.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The notes that saves in place keep while they copy go into a folder of the run's own, one
// that the ordinary user some cases become may write into too.
class ConfigHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<TempDir>();
        ::chmod(dir_->path().c_str(), 01777);
        ::setenv("XDG_CONFIG_HOME", dir_->path().c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        dir_.reset();
    }

private:
    std::unique_ptr<TempDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const kConfigHome =
    ::testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd', '\n'};

std::vector<std::uint8_t> Image(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

// What the folder holds besides the named files: a save leaves nothing of its own behind.
std::vector<std::string> Others(const TempDir& dir, const std::vector<std::string>& named)
{
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(named.begin(), named.end(), name) == named.end())
            others.push_back(name);
    }
    return others;
}

TEST(ReplacingFile, AGoodSaveReplacesTheOldFileAndKeepsItsPermissions)
{
    TempDir dir;
    const std::filesystem::path target = dir / "scheme.cfg";
    TempDir::WriteAll(target, kOld);
    ::chmod(target.c_str(), 0640);
    const std::vector<std::uint8_t> image = Image(19100);
    ReplacingFile::Save(target, image.data(), image.size());
    EXPECT_EQ(TempDir::ReadAll(target), image);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(Others(dir, {"scheme.cfg"}).empty());
}

// The disk fills in the middle of the new file: the old file keeps every byte, the new one is
// gone with the space it took, and the error names the file the operator saved with the cause
// of a full disk. With room again the save replaces the old file, whose space is freed.
TEST(ReplacingFile, ASaveThatFailsLeavesTheOldFileAsItWas)
{
    TempDir dir;
    const std::filesystem::path target = dir / "scheme.cfg";
    TempDir::WriteAll(target, kOld);
    const std::vector<std::uint8_t> image = Image(19100);
    FullDisk full(dir.path(), 8192);
    try {
        ReplacingFile::Save(target, image.data(), image.size());
        FAIL() << "saved onto a full disk";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::diskFull);
        EXPECT_EQ(error.path(), target);
    }
    EXPECT_EQ(TempDir::ReadAll(target), kOld);
    EXPECT_TRUE(Others(dir, {"scheme.cfg"}).empty());
    EXPECT_EQ(DiskSpaceLimit::FreeBytes(), 8192u);

    full.Free(image.size());
    ReplacingFile::Save(target, image.data(), image.size());
    EXPECT_EQ(TempDir::ReadAll(target), image);
    EXPECT_EQ(DiskSpaceLimit::FreeBytes(), 8192u + kOld.size());
}

TEST(ReplacingFile, ASaveNotCommittedLeavesTheOldFileAndNoNewOne)
{
    TempDir dir;
    const std::filesystem::path target = dir / "export.txt";
    TempDir::WriteAll(target, kOld);
    {
        ReplacingFile file(target);
        file.write("new", 3);
        EXPECT_EQ(file.file().path(), target);
    }
    EXPECT_EQ(TempDir::ReadAll(target), kOld);
    EXPECT_TRUE(Others(dir, {"export.txt"}).empty());
    {
        ReplacingFile file(dir / "fresh.txt");
        file.write("new", 3);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.txt"));
}

// A link under the name stays a link: the file it leads to gets the new contents.
TEST(ReplacingFile, ALinkKeepsLeadingToTheFileItNames)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    TempDir::WriteAll(dir / "real" / "a.lfg", kOld);
    std::filesystem::create_symlink(dir / "real" / "a.lfg", dir / "link.lfg");
    ReplacingFile::Save(dir / "link.lfg", "new", 3);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.lfg"));
    EXPECT_EQ(TempDir::ReadAll(dir / "real" / "a.lfg"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}

TEST(ReplacingFile, ATargetThatCannotBeReplacedIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::filesystem::path target;
        int cause;
    };
    const Case cases[] = {
        {dir / "folder", FileError::accessDenied},
        {dir / "missing" / "a.cfg", FileError::fileNotFound},
    };
    for (const Case& c : cases) {
        try {
            ReplacingFile::Probe(c.target);
            ADD_FAILURE() << c.target;
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), c.cause) << c.target;
            EXPECT_EQ(error.path(), c.target);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_NO_THROW(ReplacingFile::Probe(dir / "new.cfg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.cfg")) << "a probe makes no file";
}

// A device under the name holds no file to keep: it is written into, as a full one shows.
TEST(ReplacingFile, ADeviceIsWrittenIntoAsItIs)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ReplacingFile full("/dev/full");
    try {
        full.write("x", 1);
        FAIL() << "wrote into a full device";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::diskFull);
    }
    EXPECT_NO_THROW(ReplacingFile::Save("/dev/null", "x", 1));
}

// A file a measurement records into is never replaced: the recording would go on into a file
// no name leads to.
TEST(ReplacingFile, AFileARecordingHoldsIsNotReplaced)
{
    TempDir dir;
    const std::filesystem::path live = dir / "live.qrd";
    BinaryFile recording(live, BinaryFile::Mode::Record);
    recording.write("recorded", 8);
    try {
        ReplacingFile::Save(live, "export", 6);
        FAIL() << "replaced a live recording";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::sharingViolation);
    }
    // Begun after the new file was opened: the replacement is dropped at its end.
    ReplacingFile late(dir / "late.qrd");
    late.write("export", 6);
    BinaryFile lateRecording(dir / "late.qrd", BinaryFile::Mode::Record);
    lateRecording.write("rec", 3);
    EXPECT_THROW(late.commit(), FileError);
    EXPECT_EQ(TempDir::ReadAll(live).size(), 8u);
    EXPECT_EQ(TempDir::ReadAll(dir / "late.qrd").size(), 3u);
    EXPECT_TRUE(Others(dir, {"live.qrd", "late.qrd"}).empty());
}

// The disk fills while the new file is written: its bytes are free again as soon as the write
// fails, before the caller tells the operator, and nothing written later revives it.
TEST(ReplacingFile, AWriteThatFailsFreesTheSpaceAtOnce)
{
    TempDir dir;
    const std::filesystem::path target = dir / "export.txt";
    TempDir::WriteAll(target, kOld);
    const std::vector<std::uint8_t> image = Image(19100);
    FullDisk full(dir.path(), 8192);
    ReplacingFile file(target);
    EXPECT_THROW(file.write(image.data(), image.size()), FileError);
    EXPECT_EQ(DiskSpaceLimit::FreeBytes(), 8192u) << "the space stays taken while the box is read";
    full.Free(image.size());
    EXPECT_THROW(file.write("tail", 4), FileError);
    EXPECT_THROW(file.commit(), FileError);
    EXPECT_EQ(TempDir::ReadAll(target), kOld);
    EXPECT_TRUE(Others(dir, {"export.txt"}).empty());
}

// The program is killed in the middle of a save: the old file is whole and nothing is left
// beside it. A leftover of an earlier program under the save's hidden name goes with the next
// save of the name.
TEST(ReplacingFile, AKilledSaveLeavesNothingBehindAndALeftoverGoesWithTheNextSave)
{
    TempDir dir;
    const std::filesystem::path target = dir / "big_AE.txt";
    TempDir::WriteAll(target, kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile file(target);
        const std::vector<std::uint8_t> image = Image(1 << 20);
        file.write(image.data(), image.size());
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(TempDir::ReadAll(target), kOld);
    EXPECT_TRUE(Others(dir, {"big_AE.txt"}).empty());

    const std::string leftover = ".big_AE.txt.0123456789ab.tmp";
    const std::string stranger = ".big_AE.txt.mine.tmp";
    TempDir::WriteAll(dir / leftover, Image(4096));
    TempDir::WriteAll(dir / stranger, kOld);
    ReplacingFile::Save(target, "new", 3);
    EXPECT_EQ(Others(dir, {"big_AE.txt"}), std::vector<std::string>{stranger});
}

// Once the session ends, a save under way is dropped at its next write or at its end.
TEST(ReplacingFile, TheEndOfTheSessionDropsAnUnfinishedSave)
{
    TempDir dir;
    const std::filesystem::path target = dir / "export.txt";
    TempDir::WriteAll(target, kOld);
    for (const bool writesAfter : {true, false}) {
        ReplacingFile file(target);
        file.write("new", 3);
        SessionEnd::Begin();
        if (writesAfter) {
            EXPECT_THROW(file.write("more", 4), FileError);
        }
        EXPECT_THROW(file.commit(), FileError);
        SessionEnd::End();
        EXPECT_EQ(TempDir::ReadAll(target), kOld);
        EXPECT_TRUE(Others(dir, {"export.txt"}).empty());
    }
}

struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
};

Identity IdentityOf(const std::filesystem::path& file)
{
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0)
        return {};
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_nlink};
}

// A file with a second name, or a link that leads nowhere yet, keeps what it is: both names
// show the new contents; the link still leads to the file, now made.
TEST(ReplacingFile, AFileWithAnotherNameAndALinkLeadingNowhereKeepWhatTheyAre)
{
    TempDir dir;
    TempDir::WriteAll(dir / "a.cfg", kOld);
    std::filesystem::create_hard_link(dir / "a.cfg", dir / "b.cfg");
    ReplacingFile::Save(dir / "a.cfg", "new", 3);
    EXPECT_EQ(TempDir::ReadAll(dir / "b.cfg"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(IdentityOf(dir / "a.cfg").links, 2u);

    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_symlink(dir / "real" / "made.cfg", dir / "dangling.cfg");
    ReplacingFile::Save(dir / "dangling.cfg", "new", 3);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.cfg"));
    EXPECT_EQ(TempDir::ReadAll(dir / "real" / "made.cfg"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_TRUE(Others(dir, {"a.cfg", "b.cfg", "real", "dangling.cfg"}).empty());
}

// A save written in place (the file has a second name) on a disk with room for what it grows
// by: the new contents take that room once, the old file gets them whole, and what stays free
// is what the disk had less the growth.
TEST(ReplacingFile, ASaveInPlaceTakesTheRoomItGrowsByOnce)
{
    TempDir dir;
    const std::filesystem::path target = dir / "a.cfg";
    TempDir::WriteAll(target, kOld);
    std::filesystem::create_hard_link(target, dir / "b.cfg");
    const std::vector<std::uint8_t> image = Image(19100);
    constexpr std::uint64_t kFree = 20000;
    FullDisk full(dir.path(), kFree);
    EXPECT_NO_THROW(ReplacingFile::Save(target, image.data(), image.size()));
    EXPECT_TRUE(TempDir::ReadAll(dir / "b.cfg") == image);
    EXPECT_EQ(DiskSpaceLimit::FreeBytes(), kFree - (image.size() - kOld.size()));
}

// Saves by an ordinary user where no new file can be made beside the old one, or where a new
// one would change hands: the old file gets the new contents in place and keeps its owner,
// group and mode. Run as that user in a process of its own; needs the privilege to become one.
TEST(ReplacingFile, AnOrdinaryUserSavesWhereReplacingCannotAndTheFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to become another user";
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t owner;
        gid_t group;
    };
    const Case cases[] = {
        {"a folder the user may not add files to", 0555, 0, 0},
        {"a shared sticky folder, another user's file", 01777, 1234, 2345},
        {"a shared folder, another user's file", 0777, 1234, 2345},
    };
    TempDir dir;
    // The folder above takes the user's files, so that the new contents and the old ones
    // kept while they are copied stay on the test's own folder.
    ::chmod(dir.path().c_str(), 01777);
    std::filesystem::create_directory(dir / "config");
    ::chown((dir / "config").c_str(), kUser, kGroup);
    for (const Case& c : cases) {
        const std::filesystem::path folder = dir / (std::to_string(c.folderMode) + "-folder");
        std::filesystem::create_directory(folder);
        const std::filesystem::path target = folder / "harness.cfg";
        TempDir::WriteAll(target, kOld);
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::vector<std::uint8_t> image = Image(19100);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The user's own configuration folder holds the notes of its saves in place.
            ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0)
                ::_exit(100);
            try {
                ReplacingFile::Save(target, image.data(), image.size());
                ::_exit(0);
            } catch (const FileError& error) {
                ::_exit(error.cause());
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": the cause of the error";
        EXPECT_EQ(TempDir::ReadAll(target), image) << c.what;
        const Identity after = IdentityOf(target);
        EXPECT_EQ(after.uid, c.owner) << c.what;
        EXPECT_EQ(after.gid, c.group) << c.what;
        EXPECT_EQ(after.mode, 0666u) << c.what;
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << c.what;
    }
}

} // namespace
