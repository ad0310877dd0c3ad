/*
 * Passes the alarms' questions about location groups and areas on to the location manager. Until
 * Attach has run GroupCount is 0, so HasGroup refuses every group and no method reaches the null
 * manager.
 */
#include "main/frame/app/FrameAlarmLocation.h"

#include "main/locsetup/CLocAreaChooser.h"
#include "main/location/CLocalMan.h"

void FrameAlarmLocation::Attach(CLocalMan& manager, LocSetupEnvironment& env, QWidget* parent)
{
    m_manager = &manager;
    m_env = &env;
    m_parent = parent;
}

int FrameAlarmLocation::GroupCount() const
{
    return m_manager ? static_cast<int>(m_manager->GroupCount()) : 0;
}

std::string FrameAlarmLocation::GroupName(int group) const
{
    return HasGroup(group) ? m_manager->GroupName(static_cast<std::uint32_t>(group)) : std::string();
}

bool FrameAlarmLocation::IsPictureGroup(int group) const
{
    return HasGroup(group) && m_manager->IsPictureGroup(static_cast<std::uint32_t>(group));
}

bool FrameAlarmLocation::AreaName(int group, int area, std::string* name, int* linked) const
{
    if (!HasGroup(group))
        return false;
    std::uint32_t shownIn = 0;
    // Direction 0, with places for the name and the group, makes this call a query;
    // MarkPictureArea below passes the caller's direction and no places. The caller's linked is
    // written only on success.
    if (m_manager->MarkPictureArea(static_cast<std::uint32_t>(group), area, name, &shownIn, 0) == 0)
        return false;
    *linked = static_cast<int>(shownIn);
    return true;
}

bool FrameAlarmLocation::SelectArea(int group, int* area)
{
    if (!HasGroup(group) || m_env == nullptr)
        return false;
    CLocAreaChooser chooser(*m_env, m_parent);
    // The manager works on a copy, so the caller's area keeps its value when nothing is chosen.
    // The name and linked group it also returns are dropped.
    std::int32_t chosen = *area;
    std::string name;
    std::uint32_t linked = 0;
    if (m_manager->GetPictureGroups(static_cast<std::uint32_t>(group), chooser, &chosen, &name, &linked) == 0)
        return false;
    *area = chosen;
    return true;
}

void FrameAlarmLocation::MarkPictureArea(int group, int area, int direction)
{
    if (HasGroup(group))
        m_manager->MarkPictureArea(static_cast<std::uint32_t>(group), area, nullptr, nullptr, direction);
}
