#pragma once

#include "kernel/config/CConfigMan.h"
#include "main/datafiles/IFileHeadHost.h"
#include "platform/BinaryFile.h"
#include "tests/kernel/FakeConfigHost.h"

#include <cstdint>
#include <string>
#include <vector>

// A host with a real configuration store: the image written into a head is the store's.
// Records what it was asked to report.
class FakeHeadHost : public IFileHeadHost {
public:
    FakeHeadHost() : config(configHost) {}

    std::uint32_t GetContrVersion() override { return controllerVersion; }
    int DoSaveConfigData(BinaryFile& file) override
    {
        if (failImage) {
            imageFailures++;
            return 0;
        }
        return config.WriteCfgFile(file) ? 1 : 0;
    }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        fileErrors.push_back({path, error.cause()});
    }
    void SaveState() override
    {
        // The frame's state lands in the store; the image written next must carry it.
        ++saveStateCalls;
        const std::uint8_t state[4] = {1, 2, 3, static_cast<std::uint8_t>(saveStateCalls)};
        config.UpdateConfigBlock(3, state, sizeof state);
    }
    void SetOscWriteFailed() override { oscWriteFailed = true; }

    struct Shown {
        std::string path;
        int cause;
    };

    FakeConfigHost configHost;
    CConfigMan config;
    std::uint32_t controllerVersion = 0x01006202;
    bool failImage = false;
    int imageFailures = 0;
    int saveStateCalls = 0;
    bool oscWriteFailed = false;
    std::vector<Shown> fileErrors;
};
