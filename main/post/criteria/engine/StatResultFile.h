#pragma once

#include "main/post/criteria/engine/EntropyEvaluator.h"

#include "platform/ReplacingFile.h"

#include <filesystem>
#include <string>

// The statistical criterion's result text: 16-bit little-endian characters without a
// byte-order mark, one tab-separated header line ending in a line feed, then one row per
// sample ending in a carriage return and a line feed. Spreadsheets and the statistics
// programs the engineers use read it as it stands.
class StatResultFile {
public:
    // The unit texts of the header, from the string table.
    struct Units {
        std::string seconds = "s";
        std::string dB = "dB";
        std::string microvolts = "mcV";
        std::string joules = "J";
        std::string microseconds = "mcs";
        std::string kilohertz = "kHz";
        // The interval group as it stands, ending the header line.
        std::string intervalGroup;
    };

    StatResultFile() = default;
    // Closes what is open: the rows written are kept.
    ~StatResultFile();
    StatResultFile(const StatResultFile&) = delete;
    StatResultFile& operator=(const StatResultFile&) = delete;

    // Starts the file; an existing one of the name is replaced at Close(), and stays as it
    // was when the file cannot be written. False when it cannot be started.
    bool Create(const std::filesystem::path& path);
    bool IsOpen() const { return m_file.isOpen(); }
    void Close();

    void WriteHeader(const Units& units);
    void WriteRow(const StatSample& sample);

    // The texts as written, for the tests of their layout.
    static std::string HeaderText(const Units& units);
    static std::string RowText(const StatSample& sample);

private:
    void Write(const std::string& utf8);

    ReplacingFile m_file;
};
