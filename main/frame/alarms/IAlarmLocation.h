#pragma once

#include <cstdint>
#include <string>

// What the alarms need of the location manager: its groups and picture areas. Until the
// location subsystem is part of the frame, NoAlarmLocation stands for it.
class IAlarmLocation {
public:
    virtual ~IAlarmLocation() = default;

    virtual int GroupCount() const = 0;
    virtual std::string GroupName(int group) const = 0;
    // A group whose scheme is a picture.
    virtual bool IsPictureGroup(int group) const = 0;
    // The area's name and the group it belongs to; false when the area is unknown.
    virtual bool AreaName(int area, std::string* name, int* group) const = 0;
    // Lets the operator pick an area of the group; false when none was picked.
    virtual bool SelectArea(int group, int* area) = 0;
    // Lights (direction +1) or extinguishes (-1) the area; area -2: every area of the group.
    virtual void MarkPictureArea(int group, int area, int direction) = 0;
};

// The location manager while there is none: no group, nothing to mark.
class NoAlarmLocation final : public IAlarmLocation {
public:
    int GroupCount() const override { return 0; }
    std::string GroupName(int) const override { return {}; }
    bool IsPictureGroup(int) const override { return false; }
    bool AreaName(int, std::string*, int*) const override { return false; }
    bool SelectArea(int, int*) override { return false; }
    void MarkPictureArea(int, int, int) override {}
};
