#pragma once

#include "common/TagEvDataOut.h"
#include "kernel/hardware/SystemSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileError;

// The channel maps of a recorded file by which the kernel names its channels: per board
// position its channel count and its number, and the separator between board and channel
// (empty under continuous numbering).
struct ChannelMaps {
    std::vector<std::uint32_t> boardChannels;
    std::vector<std::uint32_t> boardNames;
    std::string separator;
};

// What the data-file filter, its view and the joiner need of the kernel and of the program:
// the kernel's conversions and channel names, and the reports of failures. The program gives
// message boxes; a run without a window writes the reports to its error output.
class IFilterServices {
public:
    virtual ~IFilterServices() = default;

    // The hit's energy in the kernel's unit; 0 or less: none.
    virtual double ConvertEnergy(const TAG_EV_DATA_OUT& hit) = 0;
    // The channel's current threshold in ADC units.
    virtual std::uint32_t ChannelThreshold(std::uint32_t channel) = 0;
    // The name of a channel index as the post-processing tools show it.
    virtual std::string FilterChanString(std::uint32_t index, const ChannelMaps& maps) = 0;
    // The radio suffix of a channel index ("[R03]"), empty without one.
    virtual std::string AddRadioNum(std::uint32_t index, const std::vector<std::uint16_t>* radioNumbers) = 0;
    // The 1-based channel a text names; 0 when it names none. Without maps the kernel's own.
    virtual std::uint32_t ChanFromString(const std::string& text, const ChannelMaps* maps) = 0;
    // The general settings in force (the reference of dB values, the page size, numbering).
    virtual SystemSettings LiveSystem() = 0;
    // A text of the main program's string table.
    virtual std::string Text(std::uint32_t stringId) = 0;

    virtual void ShowFileError(const std::string& path, const FileError& error) = 0;
    virtual void MemFailed(const std::string& label, std::size_t bytes) = 0;
    // An error message (a text of the string table, filled).
    virtual void ErrMsg(const std::string& text) = 0;
};
