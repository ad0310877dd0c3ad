#pragma once

#include <filesystem>
#include <string>

class FileError;
namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// A save of the program that failed, as the operator is told of it: the file it was writing
// and the cause, in one box, "File <path> : write error - disk full". Every saver keeps here
// the error that ended it (the first one: one fault is told once), and the shell tells it.
class SaveFailure {
public:
    // The error that ended the save; a later one of the same save is not kept.
    void Keep(const FileError& error);
    // A save that could not even begin writing its file, for want of the error behind it.
    void Keep(const std::filesystem::path& path, int cause, int osError);

    bool failed() const { return failed_; }
    const std::filesystem::path& path() const { return path_; }
    int cause() const { return cause_; }

    // "File <path> : write error - <cause>".
    std::string Text(const plat::StringTable& strings) const;
    // The message box that says it, under the program's title as every box of the program;
    // nothing when the save did not fail.
    void Tell(plat::IUserPrompt& prompt, const plat::StringTable& strings) const;

private:
    bool failed_ = false;
    std::filesystem::path path_;
    int cause_ = 0;
    int osError_ = 0;
};
