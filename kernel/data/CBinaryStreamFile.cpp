#include "kernel/data/CBinaryStreamFile.h"

#include "platform/BinaryFile.h"

bool CBinaryStreamFile::Write(const void* data, std::size_t size, int* osError)
{
    std::uint64_t start = 0;
    bool known = false;
    try {
        start = file_.position();
        known = true;
        file_.write(data, size);
        return true;
    } catch (const FileError& error) {
        if (osError)
            *osError = error.osError();
    }
    if (known) {
        try {
            file_.seek(start);
        } catch (const FileError&) {
            // The position stays where the failed write left it.
        }
    }
    return false;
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
