#pragma once

#include "main/locsetup/model/LocAreaFields.h"
#include "main/location/TagLocArea.h"

#include <cstdint>
#include <string>
#include <vector>

// The working list of a group's location areas as the areas list edits it. Selections are
// indices in ascending list order.
class LocAreaList {
public:
    static constexpr int kColumnCount = 11;

    explicit LocAreaList(std::vector<TAG_LOC_AREA> areas = {}) : areas_(std::move(areas)) {}

    const std::vector<TAG_LOC_AREA>& Areas() const { return areas_; }
    std::size_t Count() const { return areas_.size(); }
    void Replace(std::vector<TAG_LOC_AREA> areas) { areas_ = std::move(areas); }

    // Copies of the selected areas, appended in list order.
    void Copy(const std::vector<int>& selected);
    void Remove(const std::vector<int>& selected);
    // Each run of consecutive selected areas moves one place by changing places with its
    // neighbour; a run at the end it moves towards stays. The selection that follows them.
    std::vector<int> MoveUp(const std::vector<int>& selected);
    std::vector<int> MoveDown(const std::vector<int>& selected);

    // The fields of the selected areas (undetermined where they disagree), and their return:
    // every determined field goes to every selected area, the name only when one area is
    // edited or a name was given, the shifts are added, a check box changes only its own
    // bit, and a threshold written above its lower level pulls that level below it.
    LocAreaFields Gather(const std::vector<int>& selected, const std::vector<std::uint32_t>& groupIndices) const;
    void Apply(const LocAreaFields& fields, const std::vector<int>& selected,
               const std::vector<std::uint32_t>& groupIndices);

    // The fields "Add..." opens with: a new area shown in the first picture group, its name
    // above it with the current value and level, its value at point 3, its differential value.
    static LocAreaFields NewAreaFields(const std::vector<std::uint32_t>& groupIndices);
    // Appends an area made from the fields; without a chosen group it goes to the first
    // picture group (group 0 when there is none).
    void Append(const LocAreaFields& fields, const std::vector<std::uint32_t>& groupIndices);

    // The texts of the list's eleven columns for one area.
    std::vector<std::string> ColumnTexts(std::size_t index, const std::vector<std::string>& groupNames,
                                         const std::vector<std::uint32_t>& groupIndices) const;

private:
    static void ApplyTo(TAG_LOC_AREA& area, const LocAreaFields& fields, bool takeName,
                        const std::vector<std::uint32_t>& groupIndices);

    std::vector<TAG_LOC_AREA> areas_;
};
