#pragma once

#include "main/post/criteria/engine/StatCriterionSettings.h"

#include <cstdint>
#include <string>

// What the statistical criterion's command prepares before its dialog: the result name it
// proposes beside the data file, and the channel selection fitted to the kernel's channels.
class StatCriterionInputs {
public:
    // The data file's path before its last "." followed by ".sta" when the previous result
    // name ends in "sta", else ".txt"; empty when the path has no "." or nothing before it.
    static std::string ProposedName(const std::string& dataFile, const std::string& previousResult);
    // The data file's path before its last "."; empty as above.
    static std::string BaseName(const std::string& dataFile);

    // One flag per channel. A selection of every channel stays whole; a partial one keeps the
    // flags of the channels that still exist, leaves new channels unselected and counts its
    // selected channels again.
    static void FitChannels(StatCriterionSettings& settings, std::uint32_t channels);
};
