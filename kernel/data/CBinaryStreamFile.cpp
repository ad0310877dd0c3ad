#include "kernel/data/CBinaryStreamFile.h"

#include "platform/BinaryFile.h"

#include <cerrno>

bool CBinaryStreamFile::Write(const void* data, std::size_t size, int* osError)
{
    try {
        file_.writeWhole(data, size);
        return true;
    } catch (const FileError& error) {
        if (osError)
            *osError = error.osError();
        return false;
    }
}

bool CBinaryStreamFile::Length(std::uint64_t* length, int* osError) const
{
    try {
        *length = file_.length();
        return true;
    } catch (const FileError& error) {
        if (osError)
            *osError = error.osError();
        return false;
    }
}

bool CBinaryStreamFile::FlushToDisk(int* osError)
{
    try {
        file_.flush();
        // A file deleted under the recording (a clean-up, another person) takes every record
        // with it when it is closed: that is told as a failed write, not left to look recorded.
        if (file_.isUnlinked())
            throw FileError(FileError::fileNotFound, ENOENT, file_.path());
        return true;
    } catch (const FileError& error) {
        if (osError)
            *osError = error.osError();
        return false;
    }
}

std::filesystem::path CBinaryStreamFile::Path() const
{
    return file_.path();
}
