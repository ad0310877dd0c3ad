/*
 * Stores a project as raw memory images one after another: header, record, entries. The layout of
 * these structs is therefore the file format, and Read takes the blocks in the order in which
 * Write puts them.
 */
#include "main/frame/pages/CProjectFile.h"

#include "main/datafiles/CFileHeaderChecker.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"

void CProjectFile::Write(const std::filesystem::path& path, TAG_PROJECT record,
                         const std::vector<TAG_PROJECT_ENTRY>& entries)
{
    ReplacingFile file(path);
    const TAG_FILE_HDR header = CFileHeaderChecker::MakeHeader(HeadedFileKind::Project);
    // The record is passed by value, so these changes reach the file but not the caller's copy.
    record.open = 1;
    record.entryCount = static_cast<std::uint32_t>(entries.size());
    file.write(&header, sizeof header);
    file.write(&record, sizeof record);
    if (!entries.empty())
        file.write(entries.data(), entries.size() * sizeof(TAG_PROJECT_ENTRY));
    file.commit();
}

CProjectFile::Result CProjectFile::Read(const std::filesystem::path& path, const CFileHeaderChecker& checker,
                                        TAG_PROJECT& record, std::vector<TAG_PROJECT_ENTRY>& entries)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    TAG_FILE_HDR header{};
    file.readExact(&header, sizeof header);
    if (!checker.CheckFileHeader(header, HeadedFileKind::Project))
        return Result::Refused;
    TAG_PROJECT read{};
    file.readExact(&read, sizeof read);
    if (read.entryCount == 0)
        return Result::Empty;
    // Compares whole entries, so a damaged count cannot cause a huge allocation; bytes after the
    // last entry are ignored.
    if (file.remaining() / sizeof(TAG_PROJECT_ENTRY) < read.entryCount)
        return Result::Short;
    std::vector<TAG_PROJECT_ENTRY> list(read.entryCount);
    file.readExact(list.data(), list.size() * sizeof(TAG_PROJECT_ENTRY));
    // Handed over only now, so any earlier return or throw leaves the caller's record and entries
    // as they were.
    record = read;
    entries = std::move(list);
    return Result::Ok;
}
