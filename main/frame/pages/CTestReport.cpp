/*
 * Turns a measurement header into the report's text and saves that text beside the data file. Read
 * copies the header into Fields, from which the other functions work without keeping any state.
 * WriteTextFile takes the text from its caller instead of composing it.
 */
#include "main/frame/pages/CTestReport.h"

#include "common/CfgText.h"
#include "main/datafiles/OutputFileGuard.h"
#include "platform/Format.h"
#include "platform/ReplacingFile.h"
#include "platform/Utf.h"

CTestReport::Fields CTestReport::Read(const TAG_MEAS_HEADER& header)
{
    Fields fields;
    fields.object = ReadCfgUtf8(header.objectName, sizeof header.objectName);
    fields.operatorName = ReadCfgUtf8(header.operatorName, sizeof header.operatorName);
    fields.comment = ReadCfgUtf8(header.comments, sizeof header.comments);
    fields.dataFile = ReadCfgUtf8(header.dataFileName, sizeof header.dataFileName);
    // Going through the unsigned type keeps a value with the top bit set from turning negative: a
    // stored -1 becomes 4294967295, not a second before 1970.
    fields.start = static_cast<std::time_t>(static_cast<std::uint32_t>(header.startTime));
    return fields;
}

std::string CTestReport::ControlDate(std::time_t start)
{
    std::tm local{};
    localtime_r(&start, &local);
    // tm counts months from 0 and years from 1900, so month 2 of year 124 prints as 03.2024.
    return plat::format("%02d.%02d.%d  -  %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                        local.tm_hour, local.tm_min, local.tm_sec);
}

std::string CTestReport::ReportDate(std::time_t now)
{
    std::tm utc{};
    gmtime_r(&now, &utc);
    return plat::format("%02d.%02d.%d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
}

std::string CTestReport::Text(const Fields& fields, const std::string& defectsCrLf, std::time_t now)
{
    std::string text = "\t\t\tTEST REPORT\r\n";
    text += "\r\nObject of control:" + fields.object;
    text += "\r\n" + fields.comment;
    text += "\r\n\r\nName of operator:" + fields.operatorName;
    // The defects go in unchanged and must already have CR LF line ends like the rest.
    text += "\r\n\r\nControl results: \r\n" + defectsCrLf;
    text += "\r\nDate of control passage: " + ControlDate(fields.start);
    text += "\r\nDate of report: " + ReportDate(now);
    text += "               Sign:";
    return text;
}

std::filesystem::path CTestReport::TextFilePath(const std::string& dataFile)
{
    if (dataFile.empty())
        return {};
    // Only the last extension is replaced: "a.b.dat" gives "a.b.txt".
    return std::filesystem::path(dataFile).replace_extension(".txt");
}

bool CTestReport::WriteTextFile(const Fields& fields, const std::string& text)
{
    const std::filesystem::path path = TextFilePath(fields.dataFile);
    // A data file that itself ends in ".txt" would be truncated by its own report.
    if (path.empty() || OutputFileGuard::IsSameFile(path, std::filesystem::path(fields.dataFile)))
        return false;
    const std::string bytes = plat::toUtf16LeBytes(text + "\r\n\r\nData file: " + fields.dataFile);
    try {
        ReplacingFile::Save(path, bytes.data(), bytes.size());
        return true;
    } catch (const FileError&) {
        return false;
    }
}
