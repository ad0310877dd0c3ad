#pragma once

#include "kernel/hardware/ISettingsUi.h"

#include <memory>

namespace plat {
class IUserPrompt;
}

class CProgressDlg;

// The kernel's settings dialogs as the programs show them. The modal dialogs run through
// DialogRunner, so tests script them; the radio panel and the please-wait window are
// modeless windows of the user-interface thread.
class QtSettingsUi : public ISettingsUi {
public:
    explicit QtSettingsUi(plat::IUserPrompt* prompt = nullptr);
    ~QtSettingsUi() override;

    bool RunConfigWizard(Wizard& wizard) override;
    bool RunChannelSheet(ChannelSheet& sheet) override;
    bool RunGeneralSheet(GeneralSheet& sheet) override;
    void RunServiceSettings(ServiceSheet& sheet) override;
    bool RunProfiles(ProfilesSheet& sheet) override;
    std::unique_ptr<IRadioPanel> CreateRadioPanel(std::uint32_t moduleVersion) override;

    void OpenProgress(int layout, const std::string& textUtf8) override;
    void StepProgress() override;
    void CloseProgress() override;
    // The please-wait window while it is shown, else null.
    CProgressDlg* Progress() const { return progress_.get(); }

private:
    plat::IUserPrompt* prompt_;
    std::unique_ptr<CProgressDlg> progress_;
};
