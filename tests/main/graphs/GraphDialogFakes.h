/*
 * Plays the program around the graph dialogs, so that they can be tested without real prompts or a
 * real kernel. Answers come from public members that a test sets beforehand, and recorded calls
 * are left in other public members to be checked afterwards. Counters and lists add up over the
 * life of a fake, while single values hold the last call. The owner fake also keeps a view state
 * that its commands change and that the dialog can read back.
 */
#pragma once

#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/IGraphParamOwner.h"
#include "main/graphs/IParamChannelKernel.h"
#include "platform/FileError.h"

#include <functional>
#include <map>
#include <vector>

// The program's side of the graph dialogs, answering from the test and recording the calls.
class FakeGraphDialogHost final : public IGraphDialogHost {
public:
    // Gives an empty optional, as if no colour had been chosen, unless the test has set
    // chosenColour.
    std::optional<COLORREF> ChooseColor(COLORREF initial) override
    {
        askedColour = initial;
        return chosenColour;
    }
    std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                        const std::string& ext) override
    {
        prompts.push_back({open, filter, ext});
        return chosenFile;
    }
    int LengthUnitKind() const override { return unitKind; }
    void SetDefaultAdditionalLine(const AdditionalLineSettings& settings, const std::vector<PointI>* points,
                                  std::int32_t minY, std::int32_t maxY) override
    {
        defaultLine = settings;
        // The points are copied, so the record does not depend on the caller's vector after the
        // call. A null pointer becomes an empty optional, which keeps "no points given" apart from
        // an empty list.
        defaultPoints = points ? std::optional<std::vector<PointI>>(*points) : std::nullopt;
        defaultMinMax = {minY, maxY};
        ++defaultCalls;
    }
    void ApplyBackColorToAll(COLORREF colour) override { appliedToAll.push_back(colour); }
    void UpdateWindowsFromData() override
    {
        // Counted before the callback runs, so the callback already sees this update. The check is
        // needed because calling an empty std::function throws.
        ++windowUpdates;
        if (onWindowUpdate)
            onWindowUpdate();
    }
    int windowUpdates = 0;
    std::function<void()> onWindowUpdate;

    struct Prompt {
        bool open;
        std::string filter;
        std::string ext;
    };
    std::optional<COLORREF> chosenColour;
    std::optional<COLORREF> askedColour;
    std::optional<std::filesystem::path> chosenFile;
    std::vector<Prompt> prompts;
    int unitKind = 0;
    AdditionalLineSettings defaultLine{};
    std::optional<std::vector<PointI>> defaultPoints;
    // Both halves start at 0, so defaultCalls, not this pair, tells whether a call has come.
    std::pair<std::int32_t, std::int32_t> defaultMinMax;
    int defaultCalls = 0;
    std::vector<COLORREF> appliedToAll;
};

// Channels 0..5: 1 and 4 listed by name, 2 and 5 as parameter numbers, 0 and 3 not listed.
class FakeParamChannelKernel final : public IParamChannelKernel {
public:
    // One past the highest channel, 5.
    int MaxChannel() const override { return 6; }
    // The channel indexes the table unchecked, so it must be 0 to 5.
    int IsEnableParametChan(int channel) const override
    {
        static const int kinds[] = {0, 1, 2, 0, 1, 2};
        return kinds[channel];
    }
    std::string ChannelName(int channel) const override { return "Ch" + std::to_string(channel); }
    std::string ParName(int index) const override { return "Par" + std::to_string(index); }
    int SystemType() const override { return systemType; }
    // A different red for each channel, such as RGB(40, 0, 0) for channel 4, lets a test tell by
    // colour which channel was used.
    COLORREF ChannelColor(int channel) const override { return RGB(10 * channel, 0, 0); }
    COLORREF TotalColor() const override { return RGB(0, 0, 200); }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        fileErrors.push_back({path, error.cause()});
    }

    int systemType = 1;
    std::vector<std::pair<std::string, int>> fileErrors;
};

// A 2-D graph window as its parameters dialog acts on it.
class FakeGraphParamOwner final : public IGraphParamOwner {
public:
    std::int32_t GraphKind() const override { return kind; }
    bool IsSelectionFrame() const override { return selectionFrame; }
    bool IsTimeWindow() const override { return timeWindow; }
    // Any axis other than X answers with yLengths.
    bool AxisShowsLengths(GraphAxis axis) const override { return axis == GraphAxis::X ? xLengths : yLengths; }
    bool RunAxisSetup(GraphAxis axis) override
    {
        axisSetups.push_back(axis);
        return true;
    }
    LocationViewState LocationView() const override { return view; }
    bool ClearLocationView() override
    {
        view.cleared = 1;
        return true;
    }
    void RestoreClearedView() override { view.cleared = 0; }
    bool FitClastMap() override
    {
        view.smoothed = 1;
        return true;
    }
    void RestoreUnsmoothed() override { view.smoothed = 0; }
    void SetSmoothingRadius(std::int32_t radius) override { view.radius = radius; }
    void Invalidate() override { ++invalidated; }
    bool IsSystemRunning() const override { return running; }

    std::int32_t kind = 1;
    bool selectionFrame = false;
    bool timeWindow = true;
    bool xLengths = false;
    bool yLengths = false;
    bool running = false;
    // Changed by the clear, fit and radius calls above, so a dialog that asks again sees the
    // effect of its own command.
    LocationViewState view;
    std::vector<GraphAxis> axisSetups;
    int invalidated = 0;
};
