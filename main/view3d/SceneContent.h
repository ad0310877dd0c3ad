#pragma once

#include "main/view3d/model/AseMesh.h"
#include "main/view3d/model/AxisReading.h"
#include "main/view3d/model/DataLines.h"
#include "main/view3d/model/LocatedEvents.h"
#include "main/view3d/model/ModelGeometry.h"
#include "main/view3d/model/ModelMark.h"
#include "main/view3d/model/ModelSensor.h"
#include "main/view3d/model/SceneView.h"
#include "main/view3d/model/VoxelOccupancy.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Everything one drawing of a 3-D view reads: the view, the model and its data, the axes as
// they stand, the colours and the texts the scene writes. The view control fills it for each
// drawing; the renderer only reads it (and keeps the occupancy and the lines' drawn marks).
struct SceneContent {
    const SceneView* view = nullptr;
    const ModelGeometry* geometry = nullptr;
    bool geometryReady = false;
    const LocatedEvents* events = nullptr;
    DataLines* lines = nullptr;
    const AseMesh* mesh = nullptr;
    bool meshLoaded = false;
    const std::vector<ModelSensor>* sensors = nullptr;
    const std::vector<const ModelMark*>* marks = nullptr;
    VoxelOccupancy* occupancy = nullptr;
    std::array<AxisReading, 3> axes{};
    std::array<int, 3> gridStyles{1, 1, 1};
    bool cellGrid = false;
    COLORREF background = 0x464646;
    COLORREF modelColour = 0x787878;
    int pointMode = 1;
    int lineThickness = 0;
    // The colour of a line (the total colour for the all-channels line).
    std::function<COLORREF(int line, bool allChannels)> lineColour;
    std::function<std::string(int channel)> channelName;
    // A length axis's label in the system's length unit.
    std::function<std::string(double millimetres)> lengthText;
    // "N events", "Y, mm", "X, mm".
    std::array<std::string, 3> bottomTitles;
};
