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
// new contents are copied over the old ones in place, once they are whole and known to fit.
// They wait in a file with no name on the target's own disk (a folder above it, the user's
// home or temporary folder there), and only where none takes one in the temporary folder,
// which an error then names as its place. Before the copy, the old contents are kept whole
// under a name of their own (KeptOldContents): beside the file where its folder allows, else
// on the same disk, else in the user's configuration folder; a save with no room for them
// fails with the file as it was. The copy itself is never cut by the session's end (it holds
// SessionEnd while it runs). Killed during it, the program leaves the file cut, but its old
// contents whole where a note says, and the next start tells the operator (UnfinishedSaves);
// killed before the copy began or once the file was whole (while the disk takes the new
// contents too: the system writes them on), it leaves the file whole, and the next start clears
// the copy of the old contents without a word. Killed in the instant between the copy's last
// write and its note saying so, the whole file is told as cut; should the system itself go down
// before the disk holds the new contents, the next start tells the file as cut too.
//
// Every error is a FileError that names the target, as the operator named it (and, as its
// place, a folder other than the target's that lacked room); the caller reports it once. A
// file a measurement records into (BinaryFile::Mode::Record) is never replaced: that is
// FileError sharingViolation. A device or a pipe under the name is written into as it is.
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

    // For tests that end a program at a chosen step of a save: called on the saving thread.
    enum class Step {
        written,          // a write into a save's new contents
        oldContentsKept,  // in place: the old contents are kept, the file not yet touched
        copyingInPlace,   // in place: a part of the new contents is copied over the old ones
        syncingInPlace,   // in place: the new contents are copied whole, the disk yet to take them
        copiedInPlace,    // in place: the file holds the new contents whole
    };
    using StepHook = void (*)(Step);
    static void SetStepHook(StepHook hook);

private:
    friend class BinaryFile;
    static void Reached(Step step);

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
