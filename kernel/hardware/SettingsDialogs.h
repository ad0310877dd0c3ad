#pragma once

#include "kernel/hardware/HardTopology.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class COrvaneHard;

// The kernel's own settings dialogs as the hardware model runs them: each dialog is filled
// with copies of the model's settings and run through the settings interface; after OK the
// results are taken back and their consequences carried to the hardware, the report and the
// windows. The model's façade forwards to it.
class SettingsDialogs {
public:
    explicit SettingsDialogs(COrvaneHard& hard) : hard_(hard) {}
    SettingsDialogs(const SettingsDialogs&) = delete;
    SettingsDialogs& operator=(const SettingsDialogs&) = delete;

    // The configuration wizard: replaces the whole hardware description once its profiles
    // are confirmed. True when it did; false when the operator cancelled on the way.
    // `proposing` runs once the wizard is finished, before the new description is proposed.
    bool OnCreateConfig(const std::function<void()>& proposing = {});
    // The channel settings sheet on a start page. Without records the result is applied;
    // with records (the profiles dialog's working copy) the sheet's records are copied back
    // into them, as far as they reach, and nothing is applied. 1 after OK.
    int OnChannelSettings(int page, int mode, std::vector<TAG_CHANNEL_CFG>* records);
    // The general settings sheet; the change bits, 0 after Cancel.
    std::uint32_t OnGeneralSettings();
    int OnServSettings();
    // The hardware profiles dialog (mode 1 after the configuration wizard); true after OK.
    bool OnProfilesettings(int mode);
    // Switches one oscillogram input of a channel; the oscillogram group of the channel's
    // first input (0 for a channel or input that does not exist).
    std::int32_t ActivateOscInput(std::uint32_t index, std::uint32_t input);

private:
    // The parts of the hardware description the wizard replaces.
    struct KeptDescription {
        std::shared_ptr<const HardTopology> topology;
        std::uint32_t numbering = 0;
        std::vector<std::uint8_t> service;
    };
    KeptDescription keepDescription() const;
    void restoreDescription(const KeptDescription& kept);

    // What the channel sheet's pages read of the model besides the records.
    void fillSheetContext(ISettingsUi::ChannelSheet& sheet, const HardTopology& t) const;

    COrvaneHard& hard_;
};
