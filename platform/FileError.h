#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// A failed file operation. The cause codes are the ones the system's file-error messages are
// keyed by (one message text per cause), so they keep their historical numbering; the
// operating system's own error number travels alongside for the message.
class FileError : public std::runtime_error {
public:
    enum Cause : int {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    FileError(int cause, int osError, std::filesystem::path path);

    // The cause that an errno value stands for.
    static int CauseFromErrno(int osError);
    // A FileError for an errno value.
    static FileError FromErrno(int osError, std::filesystem::path path);

    int cause() const { return cause_; }
    int osError() const { return osError_; }
    const std::filesystem::path& path() const { return path_; }
    // Where the fault lies when it is not the file itself: the folder a save needed room in
    // besides the file's own (empty otherwise). What a message names as full.
    const std::filesystem::path& place() const { return place_; }
    void setPlace(std::filesystem::path place) { place_ = std::move(place); }
    // The place where there is one, else the file: what a message names.
    const std::filesystem::path& shownPath() const { return place_.empty() ? path_ : place_; }

private:
    int cause_;
    int osError_;
    std::filesystem::path path_;
    std::filesystem::path place_;
};
