#pragma once

#include "kernel/hardware/ISettingsUi.h"

namespace plat {
class IUserPrompt;
}

// The kernel's settings dialogs as the programs show them. The channel settings sheet runs
// modally (through DialogRunner, so tests script it); dialogs that are not built here answer
// as cancelled.
class QtSettingsUi : public ISettingsUi {
public:
    explicit QtSettingsUi(plat::IUserPrompt* prompt = nullptr) : prompt_(prompt) {}

    bool RunConfigWizard(Wizard&) override { return false; }
    bool RunChannelSheet(ChannelSheet& sheet) override;
    bool RunGeneralSheet(GeneralSheet&) override { return false; }
    void RunServiceSettings() override {}
    bool RunProfiles(ProfilesSheet&) override { return false; }
    std::unique_ptr<IRadioPanel> CreateRadioPanel(std::uint32_t) override { return nullptr; }

private:
    plat::IUserPrompt* prompt_;
};
