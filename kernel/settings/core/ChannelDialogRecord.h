#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// What the channel settings sheet keeps per channel besides the channel record (24 bytes, in
// memory only): the shared selection and the thresholds in dB that a gain change keeps fixed.
struct ChannelDialogRecord {
    std::int32_t selected = 0;
    std::int32_t unused[2] = {0, 0};
    float thresholdRef = 0;
    float oscThresholdRef[2] = {0, 0};   // oscilloscope channels A and B
};
#pragma pack(pop)

static_assert(sizeof(ChannelDialogRecord) == 24);
static_assert(offsetof(ChannelDialogRecord, thresholdRef) == 12);
