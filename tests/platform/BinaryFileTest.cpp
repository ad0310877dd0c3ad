/*
 * Exercises BinaryFile on real files in temporary folders: how failures become a FileError
 * carrying cause, errno and path, what reads and the open modes do to position, length and
 * content, and how a recording that holds its file or a full disk changes the outcome. Several
 * tests write through one handle and look at the bytes by another route, TempDir::ReadAll or a
 * second handle, so that the object's own bookkeeping is not the only witness. Where a failure's
 * details matter, FAIL() follows the call inside a try block, and the handler examines the caught
 * error.
 */
#include "platform/BinaryFile.h"

#include "FullDisk.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FileError, ErrnoMapsToTheCauseOfItsMessage)
{
    // EACCES and EPERM share one cause, so a cause cannot be turned back into its errno; the code
    // has to be kept beside it.
    const std::pair<int, int> table[] = {
        {ENOENT, FileError::fileNotFound}, {ENOTDIR, FileError::badPath},
        {EMFILE, FileError::tooManyOpenFiles}, {EACCES, FileError::accessDenied},
        {EPERM, FileError::accessDenied}, {EBADF, FileError::invalidFile},
        {ESPIPE, FileError::badSeek}, {EIO, FileError::hardIO},
        {ENOLCK, FileError::lockViolation}, {ENOSPC, FileError::diskFull},
        {EPIPE, FileError::genericException},
    };
    // All rows share one EXPECT line, so the errno is streamed to tell which row failed.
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
        // POSIX lets a folder be opened for reading and only fails the later read, yet the error
        // is expected here, at construction.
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
    // Three of the five bytes are consumed, so two remain and a readExact of three cannot be met.
    EXPECT_EQ(file.remaining(), 2u);
    try {
        file.readExact(buffer, 3);
        FAIL() << "read past the end";
    } catch (const FileError& error) {
        EXPECT_EQ(error.cause(), FileError::endOfFile);
    }
    // The seek is absolute, so the result does not depend on where the failed readExact left the
    // position. From offset 1 four bytes are left: a request for 8 returns 4 and begins with the
    // value 2.
    file.seek(1);
    EXPECT_EQ(file.read(buffer, 8), 4u);
    EXPECT_EQ(buffer[0], 2);
}

TEST(BinaryFile, WriteCreateAndAppend)
{
    TempDir dir;
    {
        // The inner scope closes the file before the next block opens it again.
        BinaryFile file(dir / "w.bin", BinaryFile::Mode::Create);
        file.write("abc", 3);
        EXPECT_EQ(file.position(), 3u);
    }
    {
        BinaryFile file(dir / "w.bin", BinaryFile::Mode::Append);
        file.write("de", 2);
        // Three bytes kept plus two added: Append neither empties the file nor overwrites its
        // start.
        EXPECT_EQ(file.length(), 5u);
    }
    auto bytes = TempDir::ReadAll(dir / "w.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde");
    // A default-constructed object has no file open; writing to it must throw instead of losing
    // the byte silently.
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
    // Record is in the list as well: a recording also shuts out a second recording.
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
        // Checked after each refused open: a mode that emptied the file before noticing the holder
        // would leave 0 bytes here, not 8.
        EXPECT_EQ(TempDir::ReadAll(live).size(), 8u) << static_cast<int>(mode);
    }
    BinaryFile reader(live, BinaryFile::Mode::Read);
    char text[8] = {};
    reader.readExact(text, sizeof text);
    EXPECT_EQ(std::string(text, sizeof text), "recorded");
    recording.write("+", 1);
    // The reader was opened at 8 bytes, so 9 shows that length() follows the growing file and is
    // not a value remembered from the open.
    EXPECT_EQ(reader.length(), 9u) << "the recording went on while it was read";

    recording.close();
    EXPECT_FALSE(BinaryFile::IsRecordedInto(live));
    BinaryFile next(live, BinaryFile::Mode::Record);
    EXPECT_EQ(next.length(), 0u) << "a free file is emptied for the next recording";
}

TEST(BinaryFile, NoFileIsRecordedIntoUnlessARecordingHoldsIt)
{
    TempDir dir;
    // A path without a file answers false; it is not an error.
    EXPECT_FALSE(BinaryFile::IsRecordedInto(dir / "missing.qrd"));
    TempDir::WriteAll(dir / "closed.qrd", {1, 2, 3});
    EXPECT_FALSE(BinaryFile::IsRecordedInto(dir / "closed.qrd"));
    // This handle stays open during the next check, so the answer depends on the mode and not
    // merely on the file being open for writing.
    BinaryFile written(dir / "closed.qrd", BinaryFile::Mode::ReadWrite);
    EXPECT_FALSE(BinaryFile::IsRecordedInto(dir / "closed.qrd")) << "only a recording holds a file";
}

TEST(BinaryFile, OnAFullDiskAWriteStopsPartWayAndWriteWholeLeavesTheFileAsItWas)
{
    TempDir dir;
    TempDir outside;
    // The limit of 10 bytes covers what is written below dir; the folder named outside serves as
    // the unlimited counterpart.
    FullDisk disk(dir.path(), 10);
    BinaryFile file(dir / "f.bin", BinaryFile::Mode::CreateRead);
    file.write("abcdef", 6);
    try {
        // Six bytes are used and four are free, so only "ghij" fits and the file ends at 10.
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
    // Six bytes are asked for with four free. Where write() left a part behind, writeWhole() has
    // to put both length and position back to 6, or the "gh" written next would land in the wrong
    // place.
    EXPECT_THROW(file.writeWhole("ghijkl", 6), FileError);
    EXPECT_EQ(file.length(), 6u) << "nothing of the failed write is left";
    EXPECT_EQ(file.position(), 6u) << "the next write goes where the failed one began";
    file.writeWhole("gh", 2);
    auto bytes = TempDir::ReadAll(dir / "f.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ABCDEFgh");

    // An appending file grows at its end; the freed space serves it.
    BinaryFile log(dir / "log.txt", BinaryFile::Mode::Append);
    // The first file now holds 8 bytes, so these two fill the limit of 10 exactly and the single
    // byte after them fails until one is freed.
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
