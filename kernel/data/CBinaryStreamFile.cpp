#include "kernel/data/CBinaryStreamFile.h"

#include "platform/BinaryFile.h"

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
