#include "main/frame/measurement/EmptyFileClose.h"

#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <filesystem>
#include <system_error>

void CloseDroppingEmpty(std::unique_ptr<BinaryFile>& file)
{
    if (!file)
        return;
    // A length that cannot be read counts as data: nothing is removed on a doubt.
    std::uint64_t length = 1;
    try {
        length = file->length();
    } catch (const FileError&) {
    }
    const std::filesystem::path path = file->path();
    try {
        file->close();
    } catch (const FileError&) {
    }
    file.reset();
    if (length != 0)
        return;
    // Removed only while it still holds nothing (another program may have written it since).
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 && !error)
        std::filesystem::remove(path, error);
}
