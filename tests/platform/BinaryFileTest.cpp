#include "platform/BinaryFile.h"

#include "FullDisk.h"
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

TEST(BinaryFile, OnAFullDiskAWriteStopsPartWayAndWriteWholeLeavesTheFileAsItWas)
{
    TempDir dir;
    TempDir outside;
    FullDisk disk(dir.path(), 10);
    BinaryFile file(dir / "f.bin", BinaryFile::Mode::CreateRead);
    file.write("abcdef", 6);
    try {
        file.write("ghijkl", 6);
        FAIL() << "wrote past a full disk";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::diskFull);
        EXPECT_EQ(error.osError(), ENOSPC);
    }
    // As the system leaves it: what fitted is written.
    EXPECT_EQ(file.length(), 10u);

    // Cutting the file back frees its bytes; writing over what it holds takes none.
    file.truncate(6);
    EXPECT_EQ(DiskSpaceLimit::FreeBytes(), 4u);
    file.seek(0);
    file.write("ABCDEF", 6);
    EXPECT_EQ(DiskSpaceLimit::FreeBytes(), 4u);
    EXPECT_THROW(file.writeWhole("ghijkl", 6), FileError);
    EXPECT_EQ(file.length(), 6u) << "nothing of the failed write is left";
    EXPECT_EQ(file.position(), 6u) << "the next write goes where the failed one began";
    file.writeWhole("gh", 2);
    auto bytes = TempDir::ReadAll(dir / "f.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ABCDEFgh");

    // An appending file grows at its end; the freed space serves it.
    BinaryFile log(dir / "log.txt", BinaryFile::Mode::Append);
    log.write("12", 2);
    EXPECT_THROW(log.write("3", 1), FileError);
    disk.Free(1);
    log.write("3", 1);
    EXPECT_EQ(log.length(), 3u);

    // Files elsewhere are not limited.
    BinaryFile other(outside / "big.bin", BinaryFile::Mode::Create);
    const std::string big(4096, 'x');
    other.write(big.data(), big.size());
    EXPECT_EQ(other.length(), 4096u);
}

} // namespace
