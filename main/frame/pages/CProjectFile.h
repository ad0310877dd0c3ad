#pragma once

#include "main/frame/pages/TagProject.h"

#include <filesystem>
#include <vector>

class CFileHeaderChecker;

// The project file *.zvp: the common header (type 0xAA06), the project record, then its
// tree entries in pre-order.
class CProjectFile {
public:
    enum class Result {
        Ok,
        Refused,   // wrong signature or type; the header check has shown its message
        Empty,     // no entries
        Short,     // fewer entries in the file than its record counts
    };

    // Writes header, record (marked open, its entry count set from the entries) and entries;
    // throws FileError.
    static void Write(const std::filesystem::path& path, TAG_PROJECT record,
                      const std::vector<TAG_PROJECT_ENTRY>& entries);
    // Reads a project file; the entry count is checked against the file's length before
    // anything is allocated. Throws FileError for read errors.
    static Result Read(const std::filesystem::path& path, const CFileHeaderChecker& checker,
                       TAG_PROJECT& record, std::vector<TAG_PROJECT_ENTRY>& entries);
};
