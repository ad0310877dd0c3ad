#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/TagSdoHdr.h"
#include "wave/files/TagFftHdr.h"
#include "wave/files/TagOscFrameInfo.h"
#include "wave/shell/FrameNavigator.h"

// What the main frame keeps of one slot ("OSC-1" or "OSC-2"): the file's path, its
// oscillogram block and frame records, navigation, the time base of its time read-out, its
// spectrum-file record and whether its records changed in memory.
struct SlotData {
    SlotData(const plat::StringTable& strings, plat::IUserPrompt& prompt) : navigator(strings, prompt) {}

    std::filesystem::path path;
    TAG_SDO_HDR info{};
    std::vector<TAG_OSC_FRAME_INFO> records;
    FrameNavigator navigator;
    std::uint32_t timeBase = 0;
    TAG_FFT_HDR fftRecord{};
    std::uint32_t averagedFrames = 1;
    bool overlayChanged = false;
    bool paramsReady = false;   // the frame parameters of the records are computed
};
