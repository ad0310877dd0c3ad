#pragma once

#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <filesystem>
#include <string>

class GraphModel;

// The program's cluster legend, shared by every location window: cluster sizes X (along the
// length), Y (along the width) and Z (the height, for the 3-D views) in mm, the class bounds of
// event counts and of amplitudes (dB), and the class colours.
struct ClusterMapSettings {
    std::int32_t cellWidth = 200;
    std::int32_t cellHeight = 200;
    // The cells' size along Z (3-D views); 0 takes the height.
    std::int32_t cellDepth = 200;
    std::uint32_t countThresholds[4] = {2, 10, 25, 100};
    std::uint32_t valueThresholds[4] = {40, 50, 60, 70};
    // Five colours of the cell levels, for counts and for values.
    COLORREF countPalette[5] = {0x0080FF, 0x0000FF, 0x0000D8, 0x0000A0, 0x400080};
    COLORREF valuePalette[5] = {0x0080FF, 0x0000FF, 0x0000D8, 0x0000A0, 0x400080};
    // 0 absolute counts, 1 percent of the points shown, 2 percent of the largest cell.
    std::int32_t relativeMode = 0;
};

// The main program's services that a graph uses: the amplitude criterion, the cluster-map
// settings, other graph windows and the folders pictures are looked for in.
class IGraphHost {
public:
    virtual ~IGraphHost() = default;

    virtual TAG_AMP_CRITERION AmpCriterion() const = 0;
    virtual ClusterMapSettings ClusterSettings() const = 0;
    // The graph of the first window of that type, or null.
    virtual const GraphModel* FindGraphByType(std::int32_t windowType) const = 0;
    virtual std::filesystem::path CurrentFolder() const = 0;
    // The last folder used for pictures.
    virtual std::filesystem::path PictureFolder() const = 0;
    // A message through the application's message boxes.
    virtual void ShowMessage(const std::string& text) = 0;
};
