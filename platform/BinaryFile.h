#pragma once

#include "platform/FileError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// An open binary file: the system's stored records, images and streams go through it. Every
// failure throws FileError with the cause the file-error message needs; a short read is not
// an error by itself (read() tells how much came), readExact() turns it into endOfFile.
//
// A measurement's data and waveform files are opened with Mode::Record, which holds a lock on
// the file until it is closed. Every program of the system honours it: no mode that writes
// opens a file a recording holds (FileError sharingViolation), and the check comes before a
// file is emptied, so another program's live recording is never cut. Reading is never
// refused, so a recording can be reviewed while it grows.
class BinaryFile {
public:
    enum class Mode {
        Read,        // existing file, reading only
        ReadWrite,   // existing file, reading and writing
        Create,      // created or truncated, writing only
        CreateRead,  // created or truncated, reading and writing
        Append,      // created when missing, every write at the end
        CreateNew,   // created, reading and writing; fails when the name exists
        Record,      // created or truncated, reading and writing, locked until closed
    };

    BinaryFile() = default;
    BinaryFile(const std::filesystem::path& path, Mode mode);
    ~BinaryFile();

    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    void open(const std::filesystem::path& path, Mode mode);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Whether a measurement records into the file now (this program's or another's).
    static bool IsRecordedInto(const std::filesystem::path& path);
    // The open file has no name left on the disk (deleted under the program, or its folder
    // removed): what is written into it is lost when it is closed.
    bool isUnlinked() const;

    // Reads up to size bytes; fewer only at the end of the file.
    std::size_t read(void* buffer, std::size_t size);
    // Reads exactly size bytes or throws FileError(endOfFile).
    void readExact(void* buffer, std::size_t size);
    // Writes all bytes, or throws FileError; on a full disk the bytes that fitted stay written
    // (as the system leaves them), so that a caller that must keep its file whole cuts it back.
    void write(const void* buffer, std::size_t size);
    // Writes all bytes or leaves the file as it was: a write that fails part-way cuts off what
    // it added beyond the file's end and puts the position back, then throws. Records
    // appended this way stay whole on a full disk.
    void writeWhole(const void* buffer, std::size_t size);
    // Cuts the file to `length` bytes (the position stays where it is).
    void truncate(std::uint64_t length);

    std::uint64_t position() const;
    void seek(std::uint64_t position);
    std::uint64_t length() const;
    // Bytes between the current position and the end of the file.
    std::uint64_t remaining() const;
    void flush();
    // Waits until what was written is on the disk: a full or failing disk shows here at the
    // latest.
    void sync();

private:
    friend class ReplacingFile;

    [[noreturn]] void fail(int osError) const;
    // Takes an open descriptor as this file (a new file with no name yet).
    void adopt(int fd, const std::filesystem::path& path);
    // The new contents of a replacing save: once a write fails or the session ends, what was
    // written goes at once (the space with it) and every later write fails the same way, so
    // that no cut or holed file can replace the old one.
    void markUnfinishedSave() { unfinishedSave_ = true; }
    // The new contents wait on another disk than the file's: its errors name that folder as
    // the place of the fault.
    void setPlace(const std::filesystem::path& place) { place_ = place; }
    bool saveFailed() const { return failedWith_ != 0; }
    void dropContents(int osError);
    void writeAll(const void* buffer, std::size_t size);
    // Of `size` bytes about to be written, how many fit under a disk-space limit.
    std::size_t bytesThatFit(std::size_t size) const;
    void requireOpen() const;
    // Refuses a writing open of a file a recording holds, then empties it where the mode
    // says so; Mode::Record takes the lock first.
    void claimForWriting(int fd, Mode mode) const;

    int fd_ = -1;
    std::filesystem::path path_;
    bool unfinishedSave_ = false;
    int failedWith_ = 0;
    std::filesystem::path place_;
};
