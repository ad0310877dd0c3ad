#pragma once

#include "main/post/criteria/engine/EntropyEvaluator.h"

#include <filesystem>
#include <fstream>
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

    // Creates the file (an existing one is emptied); false when it cannot be.
    bool Create(const std::filesystem::path& path);
    bool IsOpen() const { return m_file.is_open(); }
    void Close();

    void WriteHeader(const Units& units);
    void WriteRow(const StatSample& sample);

    // The texts as written, for the tests of their layout.
    static std::string HeaderText(const Units& units);
    static std::string RowText(const StatSample& sample);

private:
    void Write(const std::string& utf8);

    std::ofstream m_file;
};
