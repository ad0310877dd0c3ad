#pragma once

#include <cstdint>
#include <string>

// Where the hardware model's report lines go: the console and, when it is open, the report
// file, each line dated by the receiver.
class IHardLog {
public:
    virtual ~IHardLog() = default;

    // A dated line with this text (UTF-8).
    virtual void WriteReportStr(const std::string& text) = 0;
    // A dated line with the text of a string-table entry.
    virtual void WriteReportLine(std::uint32_t stringId) = 0;
    // Closes the report file and opens the configured one with the event line of stringId.
    virtual void OpenReport(std::uint32_t eventStringId) = 0;
};
