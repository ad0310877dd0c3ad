#pragma once

#include "common/TagMeasHeader.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The measurement header as the main program keeps and stores it: the defaults of a new
// frame, the rule that makes its averaging interval microseconds, and the two stored forms
// of configuration block 25 (the full 3864-byte image the program writes, and the older
// packed form it still reads).
class MeasHeaderBlock {
public:
    // Length of the packed form before its optional tail, not counting the four texts.
    static constexpr std::size_t LEGACY_FIXED_SIZE = 732;
    // Length of the packed form's tail: four limits, six switches, the stop reason.
    static constexpr std::size_t LEGACY_TAIL_SIZE = 32;

    // The header of a new frame: all zero except the microsecond unit, the configuration
    // file name, the four "not saved" switches and the two pre-filter words that must be 1.
    static TAG_MEAS_HEADER MakeDefault(std::u16string_view cfgFileName);

    // A header whose interval is still in seconds (unit below 1) gets it in microseconds.
    // Idempotent: the unit is 1 afterwards.
    static void NormaliseAveraging(TAG_MEAS_HEADER& header);

    // The block the program writes: the record's bytes as they are.
    static std::vector<std::uint8_t> ToBlock(const TAG_MEAS_HEADER& header);

    // Takes block 25 in either form into header. A block of 3864 bytes is the full image
    // (unit left at 1); any other length is the packed form, which changes only the fields
    // it carries. false (header untouched) for an empty block, or a packed block whose
    // counts run past its end or whose tail is cut short.
    static bool FromBlock(std::span<const std::uint8_t> block, TAG_MEAS_HEADER& header);

    // Seconds times 1 000 000, saturated at the largest stored value.
    static std::uint32_t SecondsToMicroseconds(std::uint32_t seconds);

private:
    static bool FromLegacyBlock(std::span<const std::uint8_t> block, TAG_MEAS_HEADER& header);
};
