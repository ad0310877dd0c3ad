#pragma once

#include "kernel/data/IStreamFile.h"

#include <cstdint>
#include <filesystem>

// A data file over a POSIX descriptor: the file object that the main program opens, writes
// the header to and hands to the data manager. Writes go to the current position, like the
// stream functions of the main program.
class CPosixStreamFile : public IStreamFile {
public:
    enum class Mode {
        Create,    // created or truncated, reading and writing
        ReadWrite, // existing file, reading and writing, positioned at the start
    };

    CPosixStreamFile() = default;
    ~CPosixStreamFile() override;
    CPosixStreamFile(const CPosixStreamFile&) = delete;
    CPosixStreamFile& operator=(const CPosixStreamFile&) = delete;

    // False with *osError when the file cannot be opened.
    bool Open(const std::filesystem::path& path, Mode mode, int* osError);
    // Takes over an open descriptor (closed by this object).
    void Adopt(int fd);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    bool Write(const void* data, std::size_t size, int* osError) override;
    bool Length(std::uint64_t* length, int* osError) const override;
    bool FlushToDisk(int* osError) override;

    // The current position; false with *osError when it cannot be read.
    bool Position(std::uint64_t* position, int* osError) const;
    bool Seek(std::uint64_t position, int* osError);

private:
    // Undoes a write that failed part-way: back to the position it started at, and the file
    // no longer than it was.
    void rollBack(std::uint64_t position, std::uint64_t length);

    int fd_ = -1;
};
