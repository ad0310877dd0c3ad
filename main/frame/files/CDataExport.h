#pragma once

#include "main/frame/files/ExportChannels.h"
#include "main/frame/files/IExportHost.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class BinaryFile;
struct TAG_MEAS_HEADER;

// The text export of data files: for each file one UTF-16 text file with the measurement's
// labels, a title row per record group chosen in the export settings, and a line per record
// of those groups, in file order, converted with the tables of the file's own configuration.
// Records naming a channel the file does not have write no line.
class CDataExport {
public:
    explicit CDataExport(IExportHost& host);

    // The command: chooses the files and the output names and exports each.
    // The files written, in order; empty when nothing was (cancelled, or every input failed).
    std::vector<std::filesystem::path> ExportData();
    // 1 when the whole file was written, 0 when the export stopped (messages shown).
    int WriteExportFile(const std::filesystem::path& input, const std::filesystem::path& output,
                        const std::string& prefix);
    // A row: empty when the group is off, else every enabled column and a TAB, then CR LF.
    static std::string MakeExportLine(const std::vector<std::string>& columns, const std::uint8_t* group);
    // The output's name suffix of the groups that are on ("_AE", "_par", ...).
    static std::string NameSuffix(const std::uint8_t* info);

private:
    struct State;
    void WriteTitles(State& state);
    bool Record(State& state, std::uint16_t kind, const std::uint8_t* body);
    void Hit(State& state, const TAG_EV_DATA_OUT& hit, bool old);
    void Average(State& state, const TAG_EV_AVG_OUT& average);
    void Command(State& state, const std::uint8_t* body);
    void Counters(State& state, const std::uint8_t* body);
    void Sample(State& state, const std::uint8_t* body);
    void ModuleState(State& state, const std::uint8_t* body);
    void Radio(State& state, const std::uint8_t* body);
    std::vector<std::string> Common(State& state, std::uint32_t seconds, std::int32_t micros) const;
    void Emit(State& state, const std::vector<std::string>& columns, int group);

    IExportHost& host_;
};
