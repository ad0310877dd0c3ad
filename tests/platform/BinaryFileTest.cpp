#include "platform/BinaryFile.h"

#include "TempDir.h"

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

} // namespace
