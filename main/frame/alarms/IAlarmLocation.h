#pragma once

#include <cstdint>
#include <string>

// What the alarms need of the location manager: its groups and picture areas.
class IAlarmLocation {
public:
    virtual ~IAlarmLocation() = default;

    virtual int GroupCount() const = 0;
    virtual std::string GroupName(int group) const = 0;
    // A group whose scheme is a picture.
    virtual bool IsPictureGroup(int group) const = 0;
    // The name of the group's area and the picture group it is shown in; false when the group
    // has no such area.
    virtual bool AreaName(int group, int area, std::string* name, int* linked) const = 0;
    // Lets the operator pick an area of the group; false when none was picked.
    virtual bool SelectArea(int group, int* area) = 0;
    // Lights (direction +1) or extinguishes (-1) the area; area -2: every area of the group.
    virtual void MarkPictureArea(int group, int area, int direction) = 0;
};
