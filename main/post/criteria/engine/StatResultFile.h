#pragma once

#include "main/post/criteria/engine/EntropyEvaluator.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// The statistical criterion's result text: 16-bit little-endian characters without a
// byte-order mark, one tab-separated header line ending in a line feed, then one row per
// sample ending in a carriage return and a line feed. Spreadsheets and the statistics
// programs the engineers use read it as it stands.
//
// The file is held as a recording while the evaluation writes it: another program is told it
// is in use. Each line goes in whole or not at all; the first write that fails (a full disk)
// ends the file's writing with the lines before it, and its error is kept for the window to
// tell once.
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
    bool IsOpen() const { return m_file.isOpen(); }
    void Close();
    // The error that ended the writing, once: the next call gives nothing.
    std::optional<FileError> TakeFailure() { return std::exchange(m_failure, std::nullopt); }

    void WriteHeader(const Units& units);
    void WriteRow(const StatSample& sample);

    // The texts as written, for the tests of their layout.
    static std::string HeaderText(const Units& units);
    static std::string RowText(const StatSample& sample);

private:
    void Write(const std::string& utf8);

    BinaryFile m_file;
    std::optional<FileError> m_failure;
};
