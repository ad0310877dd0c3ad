#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

// A binary file with a current position and 64-bit offsets. Reads tell a short read (end of
// file) from an input/output error, which the callers report differently.
class BinaryFile {
public:
    enum class Mode {
        Read,        // existing file, read only
        ReadWrite,   // existing file, read and write in place
        Create,      // new file or truncated, read and write
    };

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool open(const std::filesystem::path& path, Mode mode);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Reads up to size bytes at the position and advances it; the count read, or -1 after
    // an input/output error.
    std::int64_t read(void* data, std::size_t size);
    // True only when all size bytes were read.
    bool readExact(void* data, std::size_t size);
    // Writes all bytes at the position and advances it.
    bool write(const void* data, std::size_t size);

    void seek(std::uint64_t position) { position_ = position; }
    std::uint64_t position() const { return position_; }
    std::optional<std::uint64_t> length() const;

    // True when path names this very file (same device and inode), whatever its spelling.
    bool isSameFile(const std::filesystem::path& path) const;

private:
    int fd_ = -1;
    std::uint64_t position_ = 0;
    std::filesystem::path path_;
};
