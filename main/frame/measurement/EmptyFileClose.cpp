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
    // Removed while the measurement still holds it: once let go, the name may be another
    // program's recording.
    if (length == 0) {
        std::error_code error;
        if (std::filesystem::file_size(file->path(), error) == 0 && !error)
            std::filesystem::remove(file->path(), error);
    }
    try {
        file->close();
    } catch (const FileError&) {
    }
    file.reset();
}

void CloseRemoving(std::unique_ptr<BinaryFile>& file)
{
    if (!file)
        return;
    const std::filesystem::path path = file->path();
    if (file->isOpen() || !BinaryFile::IsRecordedInto(path)) {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    try {
        file->close();
    } catch (const FileError&) {
    }
    file.reset();
}
