/*
 * Gives the shared channel picker its line check and final record order.
 */
#include "main/locsetup/CSelectChanDlg.h"

CSelectChanDlg::CSelectChanDlg(LocSetupEnvironment& env, QWidget* parent)
    : ChannelPickOf(env, parent)
{
}

bool CSelectChanDlg::MixedLines() const
{
    // Unlike CSensorSelectDlg, this applies whatever the system type.
    return SelectedOnMixedLines();
}

void CSelectChanDlg::Finish()
{
    ChannelLists<TAG_LOC_SENSOR3D>::SortByChannel(m_lists.selected);
}
