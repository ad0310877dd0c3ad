#pragma once

#include "main/graphs/model/IGraphHost.h"
#include "main/location/TagLocGroup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class StringTable;
}

// One group of the set-up with its flags, which therefore never fall out of step with the
// groups when groups are added, copied, removed or loaded.
struct LocSetupGroup {
    TAG_LOC_GROUP group;
    std::uint8_t layoutChanged = 0; // dimensions or type changed in this run
    std::uint8_t setupChanged = 0;  // name, type, dimensions, channels or details changed
    std::uint8_t detailsValid = 1;  // 0 forces the user through Details before OK
};

// The common fields of the current group as the set-up's controls edit them.
struct LocGroupFields {
    std::string name;
    std::int32_t schemeType = -1;
    std::uint32_t sensorCount = 0;
    std::int32_t page = 0;
    std::uint32_t lengthMm = 0, widthMm = 0, heightMm = 0;
};

// The location set-up's configuration without widgets: the groups with their flags, the
// current group, the working cluster legend, the file name and the version of the program
// that saved it, the channel count, and the pages a group may sit on. The set-up dialog shows
// and edits it; its rules (add, copy, remove, type and size changes, geometry and OK checks)
// live here.
class LocSetupModel {
public:
    enum class OkCheck {
        Ok,
        InvalidParameters, // a group's dimensions do not suit its type
        NoGroups,
        SameOutputFile,    // two groups write the same output file
        DetailsNeeded,
    };
    struct OkResult {
        OkCheck check = OkCheck::Ok;
        std::size_t group = 0; // the group refused
    };

    LocSetupModel(const plat::StringTable& strings, std::uint32_t pageCount, std::uint16_t newGroupPage,
                  std::vector<std::string> pageNames, const ClusterMapSettings& legend);

    // Groups
    std::size_t GroupCount() const { return groups_.size(); }
    const std::vector<LocSetupGroup>& Groups() const { return groups_; }
    std::vector<LocSetupGroup>& Groups() { return groups_; }
    LocSetupGroup& Entry(std::size_t i) { return groups_.at(i); }
    const LocSetupGroup& Entry(std::size_t i) const { return groups_.at(i); }
    TAG_LOC_GROUP& Group(std::size_t i) { return groups_.at(i).group; }
    const TAG_LOC_GROUP& Group(std::size_t i) const { return groups_.at(i).group; }
    // Replaces the groups; no group is current.
    void SetGroups(std::vector<LocSetupGroup> groups);
    // A default group, as new groups and groups read from a file start.
    TAG_LOC_GROUP DefaultGroup() const { return TAG_LOC_GROUP(defaultTolerance_); }
    // The residual tolerance of new groups: the program's cluster size X.
    void SetDefaultTolerance(std::int32_t clusterSizeMm) { defaultTolerance_ = clusterSizeMm; }
    std::int32_t DefaultTolerance() const { return defaultTolerance_; }

    // -1 when no group is current.
    int Current() const { return current_; }
    void SetCurrent(int index);
    LocSetupGroup* CurrentEntry();

    // The Add button: a group named "Group N<k>" writing "Group N<k>.qrd", on the new-group
    // page, with valid details.
    void AddGroup();
    // The copy button: an exact copy of the source group appended.
    void CopyGroup(std::size_t source);
    // Removes the selected groups; afterwards no group is current, so that no later edit can
    // reach a removed or shifted record.
    void RemoveGroups(const std::vector<std::size_t>& selected);

    // Between the controls' fields and the current group (nothing without one); loading
    // widens the page, storing truncates it to 16 bits.
    void SyncCurrentGroup(LocGroupFields& fields, bool store) ;
    // After the current group took a type from the controls: the type's scale and, when the
    // type really changed, the resets of a new scheme.
    void ApplyTypeChange(std::int32_t oldType);
    // After the current group took new dimensions: cells dropped, sensors clamped into the box.
    void ApplySizeChange();

    bool CheckGroupGeometry(std::size_t index) const;
    // The checks of OK in their order; renamed groups (against the name snapshot) are marked
    // changed on the way.
    OkResult CheckForOk();
    // A cluster size too large for a group's extents.
    bool ClusterSizeTooLarge() const;
    // The group names against which OK detects renames.
    void TakeNameSnapshot();

    // The configuration around the groups
    ClusterMapSettings& Legend() { return legend_; }
    const ClusterMapSettings& Legend() const { return legend_; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    std::uint32_t SavedBy() const { return savedBy_; }
    void SetSavedBy(std::uint32_t version) { savedBy_ = version; }
    std::uint32_t ChannelCount() const { return channelCount_; }
    void SetChannelCount(std::uint32_t channels) { channelCount_ = channels; }
    std::int32_t LinearScaleMode() const { return linearScaleMode_; }
    void SetLinearScaleMode(std::int32_t mode) { linearScaleMode_ = mode; }

    std::uint32_t PageCount() const { return pageCount_; }
    std::uint16_t NewGroupPage() const { return newGroupPage_; }
    // The page's name; a page without one shows its number from 1.
    std::string PageName(std::uint32_t page) const;

    // The output file a group gets by default: "Group N<number>.qrd".
    std::string DefaultGroupName(std::size_t number) const;
    std::string DefaultOutputFile(std::size_t number) const;

private:
    const plat::StringTable& strings_;
    std::vector<LocSetupGroup> groups_;
    int current_ = -1;
    std::vector<std::string> nameSnapshot_;
    ClusterMapSettings legend_;
    std::string fileName_;
    std::uint32_t savedBy_ = 0;
    std::uint32_t channelCount_ = 0;
    std::int32_t linearScaleMode_ = 0;
    std::uint32_t pageCount_;
    std::uint16_t newGroupPage_;
    std::vector<std::string> pageNames_;
    std::int32_t defaultTolerance_;
};
