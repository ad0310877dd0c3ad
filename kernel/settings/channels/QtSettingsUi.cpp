/*
 * Runs the settings dialogs on behalf of the kernel and owns the please-wait window. A modal call
 * builds its dialog on the stack, runs it through DialogRunner and, where it returns a result,
 * calls WriteBack only after IDOK; a false return means the caller has nothing to apply. The
 * progress calls share progress_, which is null while no window is open.
 */
#include "kernel/settings/channels/QtSettingsUi.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/system/CCfgCreateDlg.h"
#include "kernel/settings/system/CMainSetupDlg.h"
#include "kernel/settings/system/CProfileDlg.h"
#include "kernel/settings/system/CProgressDlg.h"
#include "kernel/settings/system/CRadioStatusDlg.h"
#include "kernel/settings/system/CServSetup.h"
#include "platform/UserPrompt.h"

QtSettingsUi::QtSettingsUi(plat::IUserPrompt* prompt) : prompt_(prompt) {}

// Defined here because the header only forward-declares CProgressDlg, and the unique_ptr needs the
// full type to delete it.
QtSettingsUi::~QtSettingsUi() = default;

bool QtSettingsUi::RunChannelSheet(ChannelSheet& sheet)
{
    CGenChanSetupMod dialog(sheet, prompt_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.WriteBack(sheet);
    return true;
}

bool QtSettingsUi::RunConfigWizard(Wizard& wizard)
{
    CCfgCreateDlg dialog(prompt_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.WriteBack(wizard);
    return true;
}

bool QtSettingsUi::RunGeneralSheet(GeneralSheet& sheet)
{
    CMainSetupDlg dialog(sheet, prompt_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.WriteBack(sheet);
    return true;
}

void QtSettingsUi::RunServiceSettings(ServiceSheet& sheet)
{
    CServSetup dialog(sheet, prompt_);
    // The dialog's result is not passed on, so a caller cannot tell how it was closed.
    DialogRunner::run(dialog);
}

bool QtSettingsUi::RunProfiles(ProfilesSheet& sheet)
{
    CProfileDlg dialog(sheet, prompt_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.WriteBack(sheet);
    return true;
}

std::unique_ptr<IRadioPanel> QtSettingsUi::CreateRadioPanel(std::uint32_t moduleVersion)
{
    auto panel = std::make_unique<CRadioStatusDlg>(moduleVersion);
    panel->initDialog();
    // The caller owns the panel. It is initialised but not shown here, and each call creates
    // another one.
    return panel;
}

void QtSettingsUi::OpenProgress(int layout, const std::string& textUtf8)
{
    // At most one please-wait window exists.
    if (progress_)
        return;
    progress_ = std::make_unique<CProgressDlg>(layout, textUtf8);
    progress_->initDialog();
    progress_->show();
    progress_->raise();
}

void QtSettingsUi::StepProgress()
{
    if (progress_)
        progress_->Step();
}

void QtSettingsUi::CloseProgress()
{
    progress_.reset();
}
