#include "main/locsetup/CSelectChanDlg.h"

CSelectChanDlg::CSelectChanDlg(LocSetupEnvironment& env, QWidget* parent)
    : CChannelPickDlg(env, parent)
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
