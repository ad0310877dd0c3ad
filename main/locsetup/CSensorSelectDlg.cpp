#include "main/locsetup/CSensorSelectDlg.h"

#include "main/locsetup/model/ILocSetupKernel.h"

CSensorSelectDlg::CSensorSelectDlg(LocSetupEnvironment& env, QWidget* parent)
    : ChannelPickOf(env, parent)
{
}

bool CSensorSelectDlg::MixedLines() const
{
    // Systems of other types place any channel on any line.
    return kernel_.GetSystemType() < 2 && SelectedOnMixedLines();
}
