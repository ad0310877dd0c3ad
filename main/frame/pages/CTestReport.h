#pragma once

#include "common/TagMeasHeader.h"

#include <ctime>
#include <filesystem>
#include <string>

// The test report of a measurement: its text as the preview shows it, and the text file
// beside the data file (UTF-16 little-endian without a byte-order mark). The start of the
// measurement is shown in local time, the report's date in UTC.
class CTestReport {
public:
    struct Fields {
        std::string object;
        std::string operatorName;
        std::string comment;
        std::string dataFile;
        std::time_t start = 0;
    };
    static Fields Read(const TAG_MEAS_HEADER& header);

    // The preview text: no line end after "Sign:".
    static std::string Text(const Fields& fields, const std::string& defectsCrLf, std::time_t now);
    // "dd.mm.yyyy  -  hh:mm:ss" of the start, local time.
    static std::string ControlDate(std::time_t start);
    // "dd.mm.yyyy" of now, UTC.
    static std::string ReportDate(std::time_t now);
    // The data file's name with the extension ".txt"; empty for an empty name.
    static std::filesystem::path TextFilePath(const std::string& dataFile);
    // Writes the text with "\r\n\r\nData file: " and the data file's name appended; false
    // when the file cannot be written or would be the data file itself.
    static bool WriteTextFile(const Fields& fields, const std::string& text);
};
