/*
 * Derives a result name from the data file's path and adapts a stored channel selection to the
 * current number of channels.
 */
#include "main/post/criteria/engine/StatCriterionInputs.h"

#include <algorithm>

std::string StatCriterionInputs::BaseName(const std::string& dataFile)
{
    // A point in a folder's name is no extension.
    const std::size_t folder = dataFile.find_last_of("/\\");
    const std::size_t dot = dataFile.rfind('.');
    // With "data.v2/run" the last point lies before the last separator, so there is no extension
    // to cut.
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder))
        return {};
    return dataFile.substr(0, dot);
}

std::string StatCriterionInputs::ProposedName(const std::string& dataFile, const std::string& previousResult)
{
    const std::string base = BaseName(dataFile);
    if (base.empty())
        return {};
    const bool sta = previousResult.size() >= 3 && previousResult.compare(previousResult.size() - 3, 3, "sta") == 0;
    return base + (sta ? ".sta" : ".txt");
}

void StatCriterionInputs::FitChannels(StatCriterionSettings& settings, std::uint32_t channels)
{
    if (settings.channelSel.size() == channels && !settings.channelSel.empty())
        return;
    if (settings.channelSel.empty() || settings.selectedCount == -1) {
        settings.selectedCount = -1;
        settings.channelSel.assign(channels, 1);
        return;
    }
    // A selection of 1, 0, 1 fitted to two channels becomes 1, 0 and the count drops to 1; added
    // channels start at 0.
    settings.channelSel.resize(channels, 0);
    settings.selectedCount = static_cast<int>(std::count(settings.channelSel.begin(), settings.channelSel.end(), 1));
}
