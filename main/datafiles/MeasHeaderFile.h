#pragma once

#include <filesystem>
#include <string>

struct TAG_MEAS_HEADER;

// Rewriting the general information of a recorded file's measurement header: the header
// dialogs change only the object name, operator, reference and comment, and write the whole
// 3864-byte record back at offset 96, leaving every other byte of the file as it was.
class MeasHeaderFile {
public:
    struct GeneralInfo {
        std::string objectName, operatorName, reference, comment;
    };
    static GeneralInfo ReadGeneralInfo(const TAG_MEAS_HEADER& header);
    // The comment's size field becomes its UTF-16 byte count.
    static void SetGeneralInfo(TAG_MEAS_HEADER& header, const GeneralInfo& info);
    // Writes the record at offset 96 of the existing file; throws FileError.
    static void Save(const std::filesystem::path& path, const TAG_MEAS_HEADER& header);
};
