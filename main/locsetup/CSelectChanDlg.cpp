#include "main/locsetup/CSelectChanDlg.h"

CSelectChanDlg::CSelectChanDlg(const plat::StringTable& strings, const ILocSetupKernel& kernel, plat::IUserPrompt* prompt,
                               QWidget* parent)
    : CChannelPickDlg(strings, kernel, prompt, parent)
{
}

bool CSelectChanDlg::MixedLines() const
{
    return ChannelLists<TAG_LOC_SENSOR3D>::MixedLines(m_lists.selected, kernel_).has_value();
}

void CSelectChanDlg::Finish()
{
    ChannelLists<TAG_LOC_SENSOR3D>::SortByChannel(m_lists.selected);
}
