#pragma once

#include "main/frame/heads/SorvikStrings.h"
#include "main/locsetup/IAttenTableHost.h"
#include "main/locsetup/ILocSetupHost.h"
#include "main/locsetup/ILocSetupKernel.h"
#include "main/locsetup/IPulsePackEditor.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "platform/FileError.h"
#include "platform/ScriptedPrompt.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Channels named "Ch01", "Ch02" ...; file errors recorded with their cause.
class FakeLocSetupKernel final : public ILocSetupKernel {
public:
    std::uint32_t H_GetMaxChannel() const override { return channels; }
    std::string H_GetChanString(std::uint32_t channel) const override
    {
        return "Ch" + std::string(channel < 9 ? "0" : "") + std::to_string(channel + 1);
    }
    std::uint32_t GetContrVersion() const override { return 0x01006202; }
    int LengthUnitKind() const override { return unitKind; }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        fileErrors.push_back({path, error.cause()});
    }

    std::uint32_t channels = 16;
    int unitKind = 0;
    std::vector<std::pair<std::string, int>> fileErrors;
};

// The operator's answers to the file and colour dialogs, in order (none left: cancelled).
class FakeLocSetupHost final : public ILocSetupHost {
public:
    struct Prompt {
        bool open;
        std::string filter;
        std::string extension;
        bool askOverwrite;
    };
    std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                        const std::string& extension, bool askOverwrite) override
    {
        prompts.push_back({open, filter, extension, askOverwrite});
        if (files.empty())
            return std::nullopt;
        auto path = files.front();
        files.pop_front();
        return path;
    }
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
    void SetAttenCount(int count) override { pairs.resize(std::size_t(count) * 2, 0.0f); }
    void GetAttenTable(float* out) const override { std::copy(pairs.begin(), pairs.end(), out); }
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

    std::vector<std::string> Asked() const
    {
        std::vector<std::string> texts;
        for (const auto& q : prompt.questions())
            texts.push_back(q.text);
        return texts;
    }
};
