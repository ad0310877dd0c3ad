#include "kernel/settings/channels/QtSettingsUi.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "platform/UserPrompt.h"

bool QtSettingsUi::RunChannelSheet(ChannelSheet& sheet)
{
    CGenChanSetupMod dialog(sheet, prompt_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    dialog.WriteBack(sheet);
    return true;
}
