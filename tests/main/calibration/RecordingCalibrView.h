/*
 * Records the calls a calibration run makes on its results window and, when given a results
 * object, forwards storage preparation, resets, run states and hit packs to it. Noise levels,
 * verdicts and channel marks stay in the view's own maps, where a later call for the same key
 * replaces the earlier one.
 */
#pragma once

#include "main/calibration/CCalibrResults.h"
#include "main/calibration/ICalibrView.h"

#include <map>
#include <string>
#include <vector>

// The results window as the run's judgements reach it: every call recorded; what changes the
// results' storages and state reaches `results` as the window passes it on.
class RecordingView : public ICalibrView {
public:
    // The pointer is borrowed and must outlive the view; with null the view only records and
    // answers with fixed success values.
    explicit RecordingView(CCalibrResults* results = nullptr) : results_(results) {}

    int PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                        const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting) override
    {
        ++prepared;
        // The || binds tighter than ?:, so the result is 1 when there is no results object or when
        // its preparation succeeds.
        return results_ == nullptr || results_->PrepareStorages(channels, channelMap, settings, emitting) ? 1 : 0;
    }
    int ResetView() override
    {
        ++resets;
        if (results_ != nullptr)
            results_->ResetView();
        return 1;
    }
    std::uint32_t SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                              std::uint32_t compare) override
    {
        // Stored before forwarding, so the entry holds the compare value asked for, which may
        // differ from the one returned.
        states.push_back({phase, modeWord, view, compare});
        return results_ != nullptr ? results_->SetRunState(phase, modeWord, view, compare) : compare;
    }
    int AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set) override
    {
        // Only the pack's size is kept; the hits themselves go to the results object alone.
        packs.push_back(count);
        return results_ != nullptr ? results_->AddPack(hits, count, set) : 1;
    }
    std::string ChannelName(std::uint32_t channel) const override { return "ch" + std::to_string(channel + 1); }
    void SetNoiseLevels(std::int32_t row, float asl, float std, std::int32_t) override { levels[row] = {asl, std}; }
    void SetNoiseResult(std::int32_t channel, std::int32_t status, float a, float s) override
    {
        results[channel] = {status, a, s};
    }
    void SetExcluded(std::uint32_t channel, int on) override { excluded[channel] = on; }
    void SetSuspended(std::uint32_t channel, int on) override { suspended[channel] = on; }
    void ClearStatistics(int all) override { cleared.push_back(all); }
    void FillTable(int) override { ++fills; }
    void InsertMarkerText(const std::string& text) override { markers.push_back(text); }

    struct Levels {
        float asl, std;
    };
    struct Result {
        std::int32_t status;
        float asl, std;
    };
    std::map<std::int32_t, Levels> levels;
    std::map<std::int32_t, Result> results;
    std::map<std::uint32_t, int> excluded, suspended;
    std::vector<int> cleared;
    std::vector<std::string> markers;
    int fills = 0;
    int prepared = 0, resets = 0;
    std::vector<std::vector<std::uint32_t>> states;
    std::vector<std::uint32_t> packs;

private:
    CCalibrResults* results_;
};
