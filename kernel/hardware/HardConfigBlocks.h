#pragma once

#include "kernel/hardware/SystemSettings.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHardModule;
class COrvaneHard;
class IConfigBlocks;
class ProfilesBlock;

// The hardware model's blocks in the configuration image: reading them in, storing them by
// update, and the image's channel summaries read without touching the live model. It keeps no
// state of its own: the model decides what is live and holds its locks around these calls.
class HardConfigBlocks {
public:
    // What ImageDeviceInfo reports for each channel of the image (current profile).
    struct ImageDeviceInfo {
        std::vector<float> adcSteps;
        std::vector<std::uint32_t> maxRates;
        std::vector<std::int32_t> gains;
        std::vector<std::uint32_t> colours;
        std::vector<std::uint32_t> boardChannels;   // by board address - 1
        std::vector<std::uint32_t> boardNames;      // by board address - 1
        std::vector<double> k1;                     // 4 per channel
        std::vector<double> k2;                     // 4 per channel
        std::vector<std::uint32_t> boardOrdinals;
        std::vector<std::uint16_t> radioNumbers;
        std::string separator;                      // UTF-8, empty under continuous numbering
    };

    static constexpr std::uint32_t kNetDeviceSize = 88;
    static constexpr std::uint32_t kServiceRecordSize = 40;
    static constexpr std::uint32_t kServicePerBoard = 960;

    explicit HardConfigBlocks(IConfigBlocks& store) : m_store(store) {}

    // The system block; false when it is absent or of another length.
    bool ReadSystem(SystemSettings* out);
    // The additional settings block into target; when it is missing, the defaults if asked.
    void ReadAdditional(AdditionalSettings& target, bool defaultsWhenMissing);
    // The network-device list, whole records only.
    std::vector<std::uint8_t> ReadNetDevices();
    // The service settings block; false when it is absent or shorter than one record.
    bool ReadService(std::vector<std::uint8_t>& bytes);
    // The channel settings block (all profiles of every channel); false when absent or empty.
    bool ReadModules(std::vector<std::uint8_t>& bytes);
    // Channel objects of `owner` made from a channel settings block cut by the profile count;
    // none when the block does not divide into whole channels.
    static std::vector<std::shared_ptr<CHardModule>> ModulesFromBlock(COrvaneHard* owner,
                                                                      const std::vector<std::uint8_t>& block,
                                                                      std::uint32_t profileCount,
                                                                      std::uint32_t current);
    // Stores a block by update: bytes equal to the stored ones leave the image unmodified.
    // No data removes the block.
    void Store(std::uint32_t id, const void* data, std::uint32_t length);
    // Stores every channel's records as the channel settings block, and the profiles block.
    // False with *bytes the size that could not be allocated.
    bool StoreModules(const std::vector<std::shared_ptr<CHardModule>>& channels,
                      const ProfilesBlock* profiles, std::size_t* bytes);

    // The channel count and largest board address of the image, with the system block's
    // din and page size (the image's when fromImage, else `live`'s). 0 when the image's
    // channel block does not match its profiles.
    int ImageChannelCount(const SystemSettings& live, std::uint32_t* channels, std::uint32_t* maxBoardAddress,
                          double* din, std::uint32_t* pageSize, int fromImage);
    // The image's channels in its current profile; 0 when the image does not match itself.
    int ImageDevices(const SystemSettings& live, ImageDeviceInfo& info, bool withBoards, int fromImage);

private:
    // The system settings the image summaries use: the image's when asked and present.
    SystemSettings summarySystem(const SystemSettings& live, int fromImage);
    // The image's channel records, one per channel, of profile `current` (or the first).
    bool imageRecords(std::vector<TAG_CHANNEL_CFG>& records, bool currentProfile);

    IConfigBlocks& m_store;
};
