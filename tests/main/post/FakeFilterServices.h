/*
 * Answers a filter's queries from two settable fields and plain conversions, and collects its
 * error reports in public vectors. A test sets threshold and pageSize before the filter asks for
 * them and reads the vectors afterwards.
 */
#pragma once

#include "common/TagEvDataOut.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "platform/FileError.h"
#include "platform/StringTable.h"

#include <cstdlib>
#include <string>
#include <vector>

// The filter's services without a kernel: the energy is the hit's raw 48-bit value, every
// channel's threshold is the same, channels are named by their number from 01, and every
// report is kept for the test to read.
class FakeFilterServices : public IFilterServices {
public:
    double ConvertEnergy(const TAG_EV_DATA_OUT& hit) override { return static_cast<double>(HitEnergy(hit)); }
    std::uint32_t ChannelThreshold(std::uint32_t) override { return threshold; }
    std::string FilterChanString(std::uint32_t index, const ChannelMaps&) override
    {
        char text[16];
        // Index 0 gives "01" and index 11 gives "12".
        std::snprintf(text, sizeof text, "%02u", index + 1);
        return text;
    }
    std::string AddRadioNum(std::uint32_t, const std::vector<std::uint16_t>*) override { return {}; }
    std::uint32_t ChanFromString(const std::string& text, const ChannelMaps*) override
    {
        // Gives the number as written, so "01" becomes 1 and not the index 0 that FilterChanString
        // started from. Text without leading digits gives 0.
        return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    }
    SystemSettings LiveSystem() override
    {
        SystemSettings system{};
        system.din = 1;
        system.pageSize = pageSize;
        system.numbering = 1;
        return system;
    }
    std::string Text(std::uint32_t id) override { return sorvikStrings().get(id); }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        // The path and its cause are added together, so entry i of fileErrors belongs to entry i
        // of causes. The labels and sizes in MemFailed pair up the same way.
        fileErrors.push_back(path);
        causes.push_back(error.cause());
    }
    void MemFailed(const std::string& label, std::size_t bytes) override
    {
        memFailed.push_back(label);
        memBytes.push_back(bytes);
    }
    void ErrMsg(const std::string& text) override { errors.push_back(text); }

    std::uint32_t threshold = 10;
    std::uint32_t pageSize = 1000;
    std::vector<std::string> fileErrors;
    std::vector<int> causes;
    std::vector<std::string> memFailed;
    std::vector<std::size_t> memBytes;
    std::vector<std::string> errors;
};
