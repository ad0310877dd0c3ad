#pragma once

#include "platform/BinaryFile.h"

#include <cstddef>
#include <filesystem>

// Saving over a file without risking it: the new contents go into a file of a unique name
// beside the target (same folder, so the same file system), which replaces the target only
// once it is whole and on the disk. A save that fails anywhere (a full disk, a failing write,
// the program ending) leaves the old file exactly as it was and removes the new one.
//
// Every error is a FileError that names the target, as the operator named it; the caller
// reports it once. A file a measurement records into (BinaryFile::Mode::Record) is never
// replaced: that is FileError sharingViolation. A device or a pipe under the name is written
// into as it is.
class ReplacingFile {
public:
    ReplacingFile() = default;
    // open(target).
    explicit ReplacingFile(const std::filesystem::path& target);
    // Unless committed, the new file is removed and the target stays as it was.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts the new file beside the target. Throws when the target could not be replaced:
    // it is a folder, it is not writable, the folder takes no new file, a recording holds it.
    void open(const std::filesystem::path& target);
    bool isOpen() const { return file_.isOpen(); }
    const std::filesystem::path& target() const { return target_; }

    // The new file, for writing (and reading back what was written); its path() and its
    // errors name the target.
    BinaryFile& file() { return file_; }
    void write(const void* buffer, std::size_t size) { file_.write(buffer, size); }

    // Puts the new file on the disk and in the target's place. On failure the new file is
    // removed, the target stays as it was, and the FileError is thrown.
    void commit();
    // commit() for what was written before a fault elsewhere (a damaged source): false when
    // even that fails, and then the target stays as it was.
    bool tryCommit() noexcept;
    // Drops the new file; the target stays as it was.
    void discard();

    // The whole file at once: open, write, commit.
    static void Save(const std::filesystem::path& target, const void* data, std::size_t size);
    // Whether the target could be saved over now, without touching it: throws what open()
    // would.
    static void Probe(const std::filesystem::path& target);

private:
    void openBeside(const std::filesystem::path& real);
    void checkTarget(const std::filesystem::path& real, bool folder) const;

    BinaryFile file_;
    std::filesystem::path target_;
    // The file the new one replaces (the target, or where a link under its name leads) and
    // the new file's own name (none while writing into a device).
    std::filesystem::path real_;
    std::filesystem::path temporary_;
};
