#pragma once

#include "platform/BinaryFile.h"

#include <cstddef>
#include <filesystem>
#include <sys/stat.h>

// Saving over a file without risking it: the new contents go into a file with no name in the
// target's folder (the same file system), which takes the target's place only once it is
// whole and on the disk. A save that fails anywhere (a full disk, a failing write, the
// program ending, even killed) leaves the old file exactly as it was and nothing beside it.
//
// Where no new file can be made beside the old one (a folder the user may not add files to, a
// shared sticky folder) or replacing would change the file's owner or cut its other links, the
// new contents are written in place, as the system always has, once they are whole and are
// known to fit on the disk.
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

    // Starts the new file. Throws when the target could not be saved over: it is a folder, it
    // is not writable, its folder takes no new file and it does not exist, a recording holds it.
    void open(const std::filesystem::path& target);
    bool isOpen() const { return file_.isOpen(); }
    const std::filesystem::path& target() const { return target_; }

    // The new file, for writing (and reading back what was written); its path() and its
    // errors name the target. A write that fails drops what was written at once.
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
    enum class Way { none, device, beside, inPlace };

    void checkTarget(const std::filesystem::path& real, bool folder) const;
    // The new file in the target's folder; false where the folder takes none.
    bool openBeside(const struct stat* old);
    void openInPlace();
    void commitBeside();
    void commitInPlace();
    void removeLeftovers() const;

    BinaryFile file_;
    Way way_ = Way::none;
    std::filesystem::path target_;
    // The file the new one replaces (the target, or where a link under its name leads).
    std::filesystem::path real_;
    // Where the system makes no file without a name: the new file's own name beside the target.
    std::filesystem::path named_;
    // In place: the target, open for writing from the start.
    BinaryFile inPlace_;
};
