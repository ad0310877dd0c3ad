/*
 * Stands in for the services the set-up dialogs work with: the kernel, the file and colour
 * prompts, the attenuation table and the pulse pack dialog. The fakes answer from public fields
 * that a test sets beforehand, and several record what they were asked. LocSetupFakes joins them
 * with a scripted prompt into one environment. Its `env` is built from the other members, so it
 * has to stay declared after them.
 */
#pragma once

#include "main/datafiles/SorvikStrings.h"
#include "main/locsetup/model/IAttenTableHost.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/IPulsePackEditor.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A kernel of `channels` channels named "1", "2" … (with "(n)" for a suffix), each of
// colour 0x10000 + channel, on lines of `lineSize` channels; file errors recorded with their
// cause.
class FakeLocSetupKernel final : public ILocSetupKernel {
public:
    explicit FakeLocSetupKernel(std::uint32_t channels = 16) : channels(channels) {}

    std::uint32_t H_GetMaxChannel() const override { return channels; }
    // Channels count from 0 and names from 1: channel 2 is "3", and with suffix 3 it is "3(3)".
    // The last two arguments have no effect.
    std::string H_GetChanString(std::uint32_t channel, std::uint32_t suffix, int, int) const override
    {
        return std::to_string(channel + 1) + (suffix != 0 ? "(" + std::to_string(suffix) + ")" : std::string());
    }
    std::uint32_t H_GetChannelColor(std::uint32_t channel) const override { return 0x10000 + channel; }
    // Integer division puts channels on lines: with lineSize 4, channels 0 to 3 share a line and 4
    // starts the next. At the default of 1000 the sixteen channels share one. The size must not be
    // zero.
    int H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const override { return a / lineSize == b / lineSize ? 1 : 0; }
    std::uint32_t GetContrVersion() const override { return controllerVersion; }
    std::uint16_t GetSystemType() const override { return systemType; }
    // A channel that the test has not entered in the map counts as not enabled.
    int IsEnableParametChan(std::uint32_t channel) const override
    {
        const auto found = gateChannels.find(channel);
        return found == gateChannels.end() ? 0 : found->second;
    }
    int LengthUnitKind() const override { return unitKind; }
    // The two lists grow together, so the same index gives a failure's path and cause in one and
    // the system's own error in the other.
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        fileErrors.push_back({path, error.cause()});
        osErrors.push_back(error.osError());
    }

    std::uint32_t channels;
    int unitKind = 0;
    std::uint32_t lineSize = 1000;
    std::uint32_t controllerVersion = 0x01006202;
    std::uint16_t systemType = 0;
    std::map<std::uint32_t, int> gateChannels;
    std::vector<std::pair<std::string, int>> fileErrors;
    std::vector<int> osErrors;  // the system's own cause of each
};

// The operator's answers to the file and colour dialogs, in order (none left: cancelled).
class FakeLocSetupHost final : public ILocSetupHost {
public:
    struct Prompt {
        bool open;
        std::string filter;
        std::string extension;
        bool askOverwrite;
        std::string proposed;
    };
    // The request is recorded even when it ends as cancelled. Opening and saving draw on the same
    // queue, so a test queues its paths in the order the dialogs will ask.
    std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                        const std::string& extension, bool askOverwrite,
                                                        const std::string& proposed) override
    {
        prompts.push_back({open, filter, extension, askOverwrite, proposed});
        if (files.empty())
            return std::nullopt;
        auto path = files.front();
        files.pop_front();
        return path;
    }
    // An unset `colour` means cancelled. A set one is not used up and answers later requests too.
    std::optional<COLORREF> ChooseColor(COLORREF initial) override
    {
        askedColours.push_back(initial);
        return colour;
    }

    std::deque<std::filesystem::path> files;
    std::vector<Prompt> prompts;
    std::optional<COLORREF> colour;
    std::vector<COLORREF> askedColours;
};

class FakeAttenTable final : public IAttenTableHost {
public:
    int GetAttenCount() const override { return int(pairs.size() / 2); }
    // Two floats make one entry. Growing keeps the present pairs and fills the new ones with
    // zeros.
    void SetAttenCount(int count) override { pairs.resize(std::size_t(count) * 2, 0.0f); }
    void GetAttenTable(float* out) const override { std::copy(pairs.begin(), pairs.end(), out); }
    // As many floats are read as the table holds, so the count has to be set first and `in` must
    // reach that far. GetAttenTable likewise needs room for two floats per entry.
    void SetAttenTable(const float* in) override { std::copy(in, in + pairs.size(), pairs.begin()); }
    std::vector<float> pairs;
};

// The pack dialog: records what it was opened with and answers with the edit given.
class FakePulsePackEditor final : public IPulsePackEditor {
public:
    struct Call {
        TAG_PULSE_PACK pack;
        int calibrationMode;
        int calibrationVariant;
        std::int32_t distance;
    };
    // The pack is recorded as it arrived, before the object size is changed. The new size is
    // written even when the answer is false, so a caller that keeps a cancelled edit shows up.
    bool EditLocationPack(TAG_PULSE_PACK& pack, int mode, int variant, std::int32_t distance) override
    {
        calls.push_back({pack, mode, variant, distance});
        pack.objectSizeMm = newObjectSize;
        return answer;
    }
    std::vector<Call> calls;
    std::uint32_t newObjectSize = 0;
    bool answer = true;
};

// The environment of the dialogs over the fakes and the program's own string table.
struct LocSetupFakes {
    FakeLocSetupKernel kernel;
    FakeLocSetupHost host;
    FakeAttenTable attenTable;
    FakePulsePackEditor pulsePack;
    plat::ScriptedPrompt prompt;
    LocSetupEnvironment env{kernel, host, sorvikStrings(), prompt, &attenTable, &pulsePack};

    // The texts come in the order asked, so a test can compare a whole conversation at once.
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> texts;
        for (const auto& q : prompt.questions())
            texts.push_back(q.text);
        return texts;
    }
};
