#pragma once

#include "main/frame/alarms/IAlarmLocation.h"

class CLocalMan;
struct LocSetupEnvironment;
class QWidget;

// The alarms' view of the program's location manager: its groups, the areas an alarm can be
// tied to (picked in the areas list in its selection mode) and the lighting of an area in the
// picture group it is shown in. Before the frame's location is attached there is no group.
class FrameAlarmLocation final : public IAlarmLocation {
public:
    void Attach(CLocalMan& manager, LocSetupEnvironment& env, QWidget* parent);

    int GroupCount() const override;
    std::string GroupName(int group) const override;
    bool IsPictureGroup(int group) const override;
    bool AreaName(int group, int area, std::string* name, int* linked) const override;
    bool SelectArea(int group, int* area) override;
    void MarkPictureArea(int group, int area, int direction) override;

private:
    bool HasGroup(int group) const { return group >= 0 && group < GroupCount(); }

    CLocalMan* m_manager = nullptr;
    LocSetupEnvironment* m_env = nullptr;
    QWidget* m_parent = nullptr;
};
