#include "platform/ReplacingFile.h"

#include "FullDisk.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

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

} // namespace
