#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the graph dialogs ask of the program outside the graph window: the colour and file
// dialogs, the length unit, the main window's default additional line and the background
// colour of every graph. The program implements it over its main window and kernel; tests
// give a fake.
class IGraphDialogHost {
public:
    virtual ~IGraphDialogHost() = default;

    // A colour the operator chose, or none when the dialog was cancelled.
    virtual std::optional<COLORREF> ChooseColor(COLORREF initial) = 0;
    // A file name to open or to save, or none when the operator cancels. The filter is in the
    // "Text files (*.txt)|*.txt|All files (*.*)|*.*||" form.
    virtual std::optional<std::filesystem::path> PromptFileName(bool open, const std::string& filter,
                                                                const std::string& defaultExt) = 0;
    // The length unit of the settings: 0 mm, 1 cm, 2 dm, 3 m.
    virtual int LengthUnitKind() const = 0;

    // The main window's default additional line, taken over by windows made later. Points are
    // given when the imported line replaces the default points.
    virtual void SetDefaultAdditionalLine(const AdditionalLineSettings& settings,
                                          const std::vector<PointI>* points, std::int32_t minY,
                                          std::int32_t maxY) = 0;
    // Hands the main window's state to every window: each time window (but the parametric
    // ones) takes the default additional line. Asked before a line is applied to all windows.
    virtual void UpdateWindowsFromData() = 0;
    // Stores the colour as the graphs' background, recolours every graph window and tells the
    // main window to recolour the location and post-processing windows.
    virtual void ApplyBackColorToAll(COLORREF colour) = 0;
};
