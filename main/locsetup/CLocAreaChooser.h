#pragma once

#include "main/location/IAreaChooser.h"

struct LocSetupEnvironment;
class QWidget;

// The program's area chooser: the areas list in its selection mode, over the given window.
class CLocAreaChooser final : public IAreaChooser {
public:
    explicit CLocAreaChooser(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}

    int ChooseArea(const std::vector<TAG_LOC_AREA>& areas, std::int32_t preselected,
                   const std::vector<std::string>& pictureGroupNames,
                   const std::vector<std::uint32_t>& pictureGroupIndices) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
