#pragma once

#include "main/frame/files/IExportHost.h"

#include "common/CMsgMan.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <cstring>
#include <sstream>

// The frame and kernel around an export: four channels, channel 3 the second parametric
// input; every call recorded.
class ExportHost : public IExportHost {
public:
    plat::ScriptedPrompt prompt;
    CMsgMan msgMan{sorvikStrings(), &prompt};
    CFileHeaderChecker checker{msgMan};
    // An 8-byte head followed by groups of 64 four-byte flags, 256 bytes each. The 1800 bytes hold
    // exactly seven groups, 8 + 7 * 256, and all start switched off.
    std::vector<std::uint8_t> info = std::vector<std::uint8_t>(1800, 0);
    std::vector<std::filesystem::path> inputs;
    // The answer AskYesNoCancel gives to each question.
    int naming = 0;
    std::vector<std::string> calls;
    // Not owned; the vector must outlive the export. Null stands for no open wave list.
    std::vector<TAG_SDO_WAVE>* waves = nullptr;
    bool cancel = false;

    // Turns groups on with every column.
    void Groups(std::initializer_list<int> groups)
    {
        // Group numbers must lie between 0 and 6, since the flags of a group 7 would be written
        // behind the end of info.
        for (const int g : groups)
            for (int i = 0; i < 64; ++i) {
                const std::uint32_t on = 1;
                std::memcpy(info.data() + 8 + 256 * g + 4 * i, &on, 4);
            }
    }

    const std::uint8_t* ExportInfo() override { return info.data(); }
    const CFileHeaderChecker& Checker() override { return checker; }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        calls.push_back("file error " + std::to_string(error.cause()) + " " + path);
    }
    bool PromptInputs(std::vector<std::filesystem::path>& paths, const std::string&, const std::string&) override
    {
        paths = inputs;
        // An empty list of inputs acts as a cancelled file dialog.
        return !inputs.empty();
    }
    int AskYesNoCancel(const std::string& text, const std::string&) override
    {
        calls.push_back("ask " + text);
        return naming;
    }
    bool PromptOutput(std::filesystem::path& path, const std::string&, const std::string&) override
    {
        // Accepts the proposed path unchanged, and the recorded call shows what was proposed.
        calls.push_back("prompt " + path.string());
        return true;
    }
    bool ReadChannels(BinaryFile&, std::uint64_t, std::uint64_t, ExportChannels& channels) override
    {
        // Simple round values, so that expected results can be worked out by hand.
        channels.din = 1.0;
        channels.adcStep.assign(4, 1.0);
        channels.gainDb.assign(4, 20.0);
        channels.energyDivisor.assign(4, 1000);
        channels.k1.assign(16, 2.0);
        channels.k2.assign(16, 1.0);
        channels.parametric = {0, 0, 2, 0};
        channels.name = {"1", "2", "3", "4"};
        channels.radioSuffix.assign(4, "");
        return true;
    }
    std::uint32_t ChannelThresh(int) override { return 10; }
    // Energies pass through unconverted, so an exported figure can be compared directly with the
    // one in the record.
    double ConvertEnergy(const TAG_EV_DATA_OUT& hit) override { return hit.energy[0]; }
    double ConvertEnergy(const TAG_EV_AVG_OUT& average) override { return average.energy; }
    const std::vector<TAG_SDO_WAVE>* OpenWaveList() override { return waves; }
    void ProgressStart(const std::string& caption, const std::string&) override { calls.push_back("progress " + caption); }
    void ProgressText(const std::string&) override {}
    void ProgressPos(int) override {}
    bool ProgressCancelled() override { return cancel; }
    // Together with cancel set to true this confirms the termination at once.
    bool AskTerminate() override { return true; }
    void ProgressEnd() override {}
};

// The lines of a UTF-16 text file of ASCII text, each split into its TAB-ended columns
// with the padding taken off.
inline std::vector<std::vector<std::string>> ExportLines(const std::vector<std::uint8_t>& bytes, bool crlf = true)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char>(bytes[i]));
    std::vector<std::vector<std::string>> lines;
    // The caller has to know the line end: text with bare line feeds, read with crlf left true,
    // would come back as a single line.
    const std::string end = crlf ? "\r\n" : "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find(end, start);
        const std::string line = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        std::vector<std::string> columns;
        std::stringstream stream(line);
        std::string column;
        // A TAB at the end of a line opens no further column, so "a\tb\t" gives two, and an empty
        // line gives a row without columns.
        while (std::getline(stream, column, '\t')) {
            // Just the leading spaces are removed; trailing ones stay, and a column of nothing but
            // spaces becomes empty.
            const auto first = column.find_first_not_of(' ');
            columns.push_back(first == std::string::npos ? "" : column.substr(first));
        }
        lines.push_back(columns);
        if (stop == std::string::npos)
            break;
        // When the text ends with a line end, start now equals its size and the loop stops without
        // adding an empty row.
        start = stop + end.size();
    }
    return lines;
}
