#pragma once

#include "main/datafiles/IFrameFileHost.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct TAG_ALARM;

// What the frame's alarms need of the kernel: the configuration blocks, the alarm storage and
// its sound switch, the measurement's marker records and the channel and parameter names.
// Tests give their own; the frame gives one over the kernel object.
class IAlarmKernel : public IFrameFileHost {
public:
    // The block's bytes and length, or null when the block does not exist.
    virtual const std::uint8_t* GetBlockPtr_T(std::uint32_t id, std::uint32_t* length) = 0;
    // Removes the block and writes it anew.
    virtual void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) = 0;
    virtual int H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms) = 0;
    virtual void H_SetSound(int on) = 0;
    // Stores a time marker and returns its time in whole seconds from the measurement's start.
    virtual std::int32_t H_InsertTimeMarker(std::uint32_t marker) = 0;
    virtual void H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker) = 0;
    // The channel's text (index from 0) as lists and markers show it.
    virtual std::string H_GetChanString(std::uint32_t index) = 0;
    // The channel number (from 1) that a channel text names, 0 when it names none.
    virtual std::uint32_t H_GetChanFromString(const std::string& text) = 0;
    // The radio number behind a channel's text (empty when none).
    virtual std::string AddRadioNum(std::uint32_t index) = 0;
    // The parametric input's name (input from 0).
    virtual std::string H_GetParName(std::uint32_t input) = 0;
    virtual int GetSystemType() = 0;
    virtual bool IsFileExist(const std::filesystem::path& path) = 0;
};
