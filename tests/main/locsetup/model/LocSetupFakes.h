#pragma once

#include "tests/main/locsetup/LocSetupFakes.h"

#include "main/locsetup/model/IClusterLegendHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"

#include "platform/FileError.h"
#include "platform/Format.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A kernel of `channels` channels named "1", "2" … (with "(n)" for a suffix), each of colour
// 0x10000 + channel, channels on lines of `lineSize` channels, and the reports of file errors
// kept.
class FakeSetupKernel : public ILocSetupKernel {
public:
    explicit FakeSetupKernel(std::uint32_t channels = 16) : channels(channels) {}

    std::uint32_t H_GetMaxChannel() const override { return channels; }
    std::string H_GetChanString(std::uint32_t channel, std::uint32_t suffix, int, int) const override
    {
        std::string name = std::to_string(channel + 1);
        if (suffix != 0)
            name += plat::format("(%d)", suffix);
        return name;
    }
    std::uint32_t H_GetChannelColor(std::uint32_t channel) const override { return 0x10000 + channel; }
    int H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const override { return a / lineSize == b / lineSize ? 1 : 0; }
    std::uint32_t GetContrVersion() const override { return controllerVersion; }
    std::uint16_t GetSystemType() const override { return systemType; }
    int IsEnableParametChan(std::uint32_t channel) const override
    {
        auto found = gateChannels.find(channel);
        return found == gateChannels.end() ? 0 : found->second;
    }
    int LengthUnitKind() const override { return unit; }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        fileErrors.push_back({path, error.cause()});
    }

    std::uint32_t channels;
    std::uint32_t lineSize = 1000;
    std::uint32_t controllerVersion = 0x01006202;
    std::uint16_t systemType = 0;
    int unit = 0;
    std::map<std::uint32_t, int> gateChannels;
    struct Failure {
        std::string path;
        int cause;
    };
    std::vector<Failure> fileErrors;
};

class FakeLegend : public IClusterLegendHost {
public:
    ClusterMapSettings ClusterLegend() const override { return legend; }
    void SetClusterLegend(const ClusterMapSettings& l) override
    {
        legend = l;
        ++replaced;
    }
    ClusterMapSettings legend;
    int replaced = 0;
};

// The application's table as a list of pairs; each table set is recorded.
