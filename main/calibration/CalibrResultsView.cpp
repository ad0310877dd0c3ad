/*
 * Passes the run's calls on to results storages that it refers to but does not own, adapting some
 * arguments and return values on the way. Channel names and marker texts go through two optional
 * functions, each tested before the call because an empty std::function throws when called.
 */
#include "main/calibration/CalibrResultsView.h"

#include "main/calibration/CCalibrResults.h"

// Without a name function the channel shows as its number counted from 1, so channel 0 gives "1".
std::string CalibrResultsView::ChannelName(std::uint32_t channel) const
{
    return channelName ? channelName(channel) : std::to_string(channel + 1);
}

int CalibrResultsView::PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                                       const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting)
{
    return results_.PrepareStorages(channels, channelMap, settings, emitting) ? 1 : 0;
}

int CalibrResultsView::ResetView()
{
    results_.ResetView();
    return 1;
}

std::uint32_t CalibrResultsView::SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                                             std::uint32_t compare)
{
    return results_.SetRunState(phase, modeWord, view, compare);
}

int CalibrResultsView::AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set)
{
    return results_.AddPack(hits, count, set);
}

// The seconds in the last argument are dropped; the storages take only the row and the two levels.
void CalibrResultsView::SetNoiseLevels(std::int32_t row, float asl, float std, std::int32_t)
{
    results_.SetNoiseLevels(row, asl, std);
}

void CalibrResultsView::SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality)
{
    results_.SetNoiseResult(channel, status, aslQuality, stdQuality);
}

void CalibrResultsView::SetExcluded(std::uint32_t channel, int on) { results_.SetExcluded(channel, on != 0 ? 1 : 0); }

void CalibrResultsView::SetSuspended(std::uint32_t channel, int on) { results_.SetSuspended(channel, on); }

void CalibrResultsView::ClearStatistics(int all) { results_.ClearStatistics(all); }

// Without a function the text is discarded.
void CalibrResultsView::InsertMarkerText(const std::string& text)
{
    if (insertMarker)
        insertMarker(text);
}
