#pragma once

#include "common/GdiTypes.h"
#include "main/graphs/PolygonMapping.h"
#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The values the graph parameters dialog edits for a graph window (GraphParamEditor).
struct GraphParamValues {
    bool timeWindow = false;
    COLORREF background = 0;
    bool points = false;
    bool gridX = true;
    bool gridY = true;
    bool cellGrid = false;
    GraphSettings settings{};
    double xFactor = 1.0;
    double yFactor = 1.0;
    AdditionalLineSettings lineSettings{};
    // Filled by the dialog.
    bool settingsChanged = false;
    bool lineChanged = false;
    bool lineToAll = false;
    std::vector<PointI> linePoints;
    double lineBottom = 0;
    double lineTop = 0;
};

// The values an axis publishes to every graph frame ("Apply to all" of the axis dialog and
// synchronised scrolling).
struct AppAxisValues {
    bool alongX = true;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    bool autoRange = false;
    std::int32_t divisions = 5;
    bool scrolling = false;
    std::int32_t unit = 0;
    std::int32_t scrollSize = 60;
    std::int32_t scrollPos = 0;
    std::int32_t scrollMax = 0;
    // The axes' colours, published with code 10 for every window to take.
    COLORREF background = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
};

// What the graph windows ask of the main window: the application-wide mouse tools and region
// polygon, the status bar, file prompts, the impulse read-out, time markers, pages and the
// dialogs built elsewhere. The program's main window implements it; tests give a fake.
class IGraphFrameServices {
public:
    enum class Tool { Zoom, Shift, Polygon };

    virtual ~IGraphFrameServices() = default;

    virtual bool IsToolOn(Tool tool) const = 0;
    virtual void SetPolygonTool(bool on) = 0;
    // The one region polygon of the application, in the logical units of its view.
    virtual std::vector<GdiPoint>& RegionPolygon() = 0;
    virtual void StorePolygonMapping(const PolygonMapping& mapping) = 0;

    // Panes 1 to 3 of the status bar.
    virtual void SetStatusText(int pane, const std::string& text) = 0;
    // A file name for saving, or none when the operator cancels. The filter is in the
    // "Text|*.txt|All|*.*||" form.
    virtual std::optional<std::filesystem::path> PromptSaveFile(const std::string& filter,
                                                                const std::string& defaultExt) = 0;

    virtual void ClearPulseMarks() = 0;
    virtual void ReadDataAt(std::uint32_t count, const std::vector<std::uint32_t>& words,
                            const std::vector<PointI>& positions) = 0;

    virtual bool ShowTimeMarkers() const = 0;
    virtual std::string MarkerText(std::size_t index) const = 0;
    // Set while a data file is shown; the read-out then adds the clock time.
    virtual bool IsDataFileShown() const = 0;
    virtual std::time_t StartTime() const = 0;

    // After a window was closed on the current page.
    virtual void ShowCurrentPage() = 0;
    virtual std::string MainTitle() const = 0;

    // Publishes values to every graph frame (code 6, 10 or 11 of the kernel notification).
    virtual void PublishAxisValues(const AppAxisValues& values, int code) = 0;
    virtual AppAxisValues SharedAxisValues() const = 0;
    // A colour chosen by the operator, or none.
    virtual std::optional<COLORREF> ChooseColor(COLORREF initial) = 0;
};
