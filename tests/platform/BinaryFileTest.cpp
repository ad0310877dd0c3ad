#include "platform/BinaryFile.h"

#include "TempDir.h"
#include "platform/FullDiskSeam.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FileError, ErrnoMapsToTheCauseOfItsMessage)
{
    const std::pair<int, int> table[] = {
        {ENOENT, FileError::fileNotFound}, {ENOTDIR, FileError::badPath},
        {EMFILE, FileError::tooManyOpenFiles}, {EACCES, FileError::accessDenied},
        {EPERM, FileError::accessDenied}, {EBADF, FileError::invalidFile},
        {ESPIPE, FileError::badSeek}, {EIO, FileError::hardIO},
        {ENOLCK, FileError::lockViolation}, {ENOSPC, FileError::diskFull},
        {EPIPE, FileError::genericException},
    };
    for (auto [osError, cause] : table)
        EXPECT_EQ(FileError::CauseFromErrno(osError), cause) << osError;
}

TEST(BinaryFile, MissingFileThrowsFileNotFoundWithItsPath)
{
    TempDir dir;
    try {
        BinaryFile file(dir / "none.bin", BinaryFile::Mode::Read);
        FAIL() << "opened a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::fileNotFound);
        EXPECT_EQ(error.osError(), ENOENT);
        EXPECT_EQ(error.path(), dir / "none.bin");
    }
}

TEST(BinaryFile, FolderIsNotAFile)
{
    TempDir dir;
    try {
        BinaryFile file(dir.path(), BinaryFile::Mode::Read);
        FAIL() << "opened a folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::accessDenied);
    }
}

TEST(BinaryFile, ShortReadIsCountedAndReadExactThrowsEndOfFile)
{
    TempDir dir;
    TempDir::WriteAll(dir / "f.bin", {1, 2, 3, 4, 5});
    BinaryFile file(dir / "f.bin", BinaryFile::Mode::Read);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file.read(buffer, 3), 3u);
    EXPECT_EQ(file.remaining(), 2u);
    try {
        file.readExact(buffer, 3);
        FAIL() << "read past the end";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::endOfFile);
    }
    file.seek(1);
    EXPECT_EQ(file.read(buffer, 8), 4u);
    EXPECT_EQ(buffer[0], 2);
}

TEST(BinaryFile, WriteCreateAndAppend)
{
    TempDir dir;
    {
        BinaryFile file(dir / "w.bin", BinaryFile::Mode::Create);
        file.write("abc", 3);
        EXPECT_EQ(file.position(), 3u);
    }
    {
        BinaryFile file(dir / "w.bin", BinaryFile::Mode::Append);
        file.write("de", 2);
        EXPECT_EQ(file.length(), 5u);
    }
    auto bytes = TempDir::ReadAll(dir / "w.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde");
    BinaryFile closed;
    EXPECT_THROW(closed.write("x", 1), FileError);
}

// A recording holds its file: no other open that writes gets it, whatever its mode, and the
// file keeps every byte; reading it goes on. Once the recording closes it, it is free.
TEST(BinaryFile, AFileARecordingHoldsIsOpenedForReadingOnly)
{
    TempDir dir;
    const std::filesystem::path live = dir / "live.qrd";
    BinaryFile recording(live, BinaryFile::Mode::Record);
    recording.write("recorded", 8);
    EXPECT_TRUE(BinaryFile::IsRecordedInto(live));
    const BinaryFile::Mode writers[] = {BinaryFile::Mode::Create, BinaryFile::Mode::CreateRead,
                                        BinaryFile::Mode::ReadWrite, BinaryFile::Mode::Append,
                                        BinaryFile::Mode::Record};
    for (const BinaryFile::Mode mode : writers) {
        try {
            BinaryFile second(live, mode);
            ADD_FAILURE() << "opened for writing in mode " << static_cast<int>(mode);
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), FileError::sharingViolation) << static_cast<int>(mode);
            EXPECT_EQ(error.path(), live);
        }
        EXPECT_EQ(TempDir::ReadAll(live).size(), 8u) << static_cast<int>(mode);
    }
    BinaryFile reader(live, BinaryFile::Mode::Read);
    char text[8] = {};
    reader.readExact(text, sizeof text);
    EXPECT_EQ(std::string(text, sizeof text), "recorded");
    recording.write("+", 1);
    EXPECT_EQ(reader.length(), 9u) << "the recording went on while it was read";

    recording.close();
    EXPECT_FALSE(BinaryFile::IsRecordedInto(live));
    BinaryFile next(live, BinaryFile::Mode::Record);
    EXPECT_EQ(next.length(), 0u) << "a free file is emptied for the next recording";
}

TEST(BinaryFile, NoFileIsRecordedIntoUnlessARecordingHoldsIt)
{
    TempDir dir;
    EXPECT_FALSE(BinaryFile::IsRecordedInto(dir / "missing.qrd"));
    TempDir::WriteAll(dir / "closed.qrd", {1, 2, 3});
    EXPECT_FALSE(BinaryFile::IsRecordedInto(dir / "closed.qrd"));
    BinaryFile written(dir / "closed.qrd", BinaryFile::Mode::ReadWrite);
    EXPECT_FALSE(BinaryFile::IsRecordedInto(dir / "closed.qrd")) << "only a recording holds a file";
}

// The seam of a full disk: writes fill what is free, then fail with "no space".
TEST(BinaryFile, AFullDiskFailsTheWriteThatFindsNoRoom)
{
    TempDir dir;
    BinaryFile file(dir / "f.bin", BinaryFile::Mode::Create);
    FullDiskSeam::Scope full(5);
    file.write("abc", 3);
    try {
        file.write("defg", 4);
        FAIL() << "wrote past the free space";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::diskFull);
        EXPECT_EQ(error.osError(), ENOSPC);
    }
    EXPECT_EQ(file.length(), 5u) << "what fitted is written";
}

} // namespace
