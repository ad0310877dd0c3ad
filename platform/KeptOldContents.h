#pragma once

#include "platform/UnfinishedSaves.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// The old contents of a file saved in place (ReplacingFile), kept whole under a name of their
// own while the new ones are copied over the file: beside the file where its folder takes a
// new one, else in a folder above it or the user's home or temporary folder on the same disk,
// else in the folder of the notes. A note (UnfinishedSaves) names the file and the copy, so
// that a program killed in the middle of the copy has its next start tell where the old
// contents are. Made whole before it takes its name: a program killed while making it leaves
// no copy, and the file is untouched.
class KeptOldContents {
public:
    // Copies `size` bytes of the file open as `fd` (the file `real`, saved as `target`).
    // Throws FileError naming `target`, with the folder where the room or the right to write
    // was missing as its place; nothing is left then. `cancelled` is asked between parts:
    // when it says so the copy is dropped with ECANCELED.
    KeptOldContents(int fd, const std::filesystem::path& real, const std::filesystem::path& target,
                    std::uint64_t size, const std::function<bool()>& cancelled);
    // Unless Done() or PutBack() took it away, the copy and its note stay for the next start.
    ~KeptOldContents();
    KeptOldContents(const KeptOldContents&) = delete;
    KeptOldContents& operator=(const KeptOldContents&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The new contents are copied whole over the file, which is yet to reach the disk: were
    // the program killed from now on, the next start in the same boot would clear the copy
    // silently (the system puts the file on the disk all the same).
    void Copied();
    // The file holds its new contents whole: were the program killed from now on, the next
    // start would clear the copy silently.
    void Whole();
    // The file holds its new contents whole: the copy and its note go.
    void Done();
    // Copying over the file failed part-way: the old contents go back into it (open as `fd`),
    // and then the copy and its note go. False where even that fails: they stay.
    bool PutBack(int fd);

    // Folders on the disk of `real`, nearest first: its own, those above it, the user's home
    // and temporary folders. A file placed there takes room where the file itself does.
    static std::vector<std::filesystem::path> FoldersOnDiskOf(const std::filesystem::path& real);
    // Copies `size` bytes from the start of `from` to the start of `to`; `afterPart` is told
    // each part's end and may stop the copy by returning false (ECANCELED). The error, or 0.
    static int Copy(int from, int to, std::uint64_t size, const std::function<bool()>& afterPart);

private:
    // The copy with no name yet in `folder`; -1 with errno where it takes none.
    int Make(const std::filesystem::path& folder, const std::filesystem::path& real);
    void Name(int fd, const std::filesystem::path& target);
    void Remove();

    std::filesystem::path path_;
    // Where the system makes no file without a name: the copy's hidden name until it is whole.
    std::filesystem::path hidden_;
    std::uint64_t size_ = 0;
    std::unique_ptr<UnfinishedSaves::Note> note_;
};
