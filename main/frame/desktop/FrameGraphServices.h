#pragma once

#include "main/frame/menu/CCursorModes.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/model/IGraphHost.h"

#include <functional>

class CGraphFrameWnd;
class CMsgMan;
class GraphWindowList;
class QMainWindow;

// What the graph windows ask of the main window: the mouse tools (zoom, shift and region,
// region excluding the other two), the region polygon, the status bar, the save prompt, the
// markers, the published axis values and the graphs of other windows.
class FrameGraphServices final : public IGraphFrameServices, public IGraphHost {
public:
    FrameGraphServices(QMainWindow& frame, const CMsgMan& messages);

    // Set once the frame has built them.
    void SetWindows(GraphWindowList* windows) { m_windows = windows; }
    void SetShowCurrentPage(std::function<void()> show) { m_showCurrentPage = std::move(show); }
    // What a click into a graph does to the impulse marks of the other windows.
    void SetPulseMarksToggle(std::function<void()> toggle) { m_togglePulseMarks = std::move(toggle); }

    // The tool flags as the menu reads and sets them; switching region on ends zoom and shift,
    // switching zoom or shift on ends region.
    void SetTool(Tool tool, bool on);
    // The cursor modes behind the tool flags, whose commands the menu registers.
    CCursorModes& Modes() { return m_modes; }
    // Where status texts go once the frame has its own status bar; none: the panes it made.
    void SetStatusSink(std::function<void(int pane, const std::string& text)> sink) { m_statusSink = std::move(sink); }
    void SetDataFileShown(bool shown) { m_dataFileShown = shown; }
    // Who reads the hits of the impulses a map shows (its command 32775); none: nobody.
    using ReadDataAtHandler =
        std::function<void(std::uint32_t, const std::vector<std::uint32_t>&, const std::vector<PointI>&)>;
    void SetReadDataAt(ReadDataAtHandler handler) { m_readDataAt = std::move(handler); }
    // Where the start of the measurement shown is read (the frame's measurement header).
    void SetStartTimeSource(std::function<std::time_t()> source) { m_startTime = std::move(source); }
    void SetShowTimeMarkers(bool show) { m_showTimeMarkers = show; }
    std::vector<std::string>& MarkerTexts() { return m_markerTexts; }
    // The program's one cluster legend: the location set-up replaces it, the maps read it.
    void SetClusterSettings(const ClusterMapSettings& settings) { m_cluster = settings; }
    // The frame's amplitude criterion, which the location maps copy when they reset.
    void SetAmpCriterion(const TAG_AMP_CRITERION& criterion) { m_criterion = criterion; }
    // Every graph window takes the published axis range (the graph-size notification), or
    // the published time unit (the graph-style notification).
    void RefreshGraphSettings(long argument);
    void RefreshGraphStyle();

    // --- IGraphFrameServices ---------------------------------------------------------------
    bool IsToolOn(Tool tool) const override;
    void SetPolygonTool(bool on) override { SetTool(Tool::Polygon, on); }
    std::vector<GdiPoint>& RegionPolygon() override { return m_polygon; }
    void StorePolygonMapping(const PolygonMapping& mapping) override { m_mapping = mapping; }
    const PolygonMapping& StoredPolygonMapping() const { return m_mapping; }
    void SetStatusText(int pane, const std::string& text) override;
    std::optional<std::filesystem::path> PromptSaveFile(const std::string& filter, const std::string& defaultExt) override;
    void ClearPulseMarks() override
    {
        if (m_togglePulseMarks)
            m_togglePulseMarks();
    }
    void ReadDataAt(std::uint32_t count, const std::vector<std::uint32_t>& words,
                    const std::vector<PointI>& positions) override
    {
        if (m_readDataAt)
            m_readDataAt(count, words, positions);
    }
    bool ShowTimeMarkers() const override { return m_showTimeMarkers; }
    std::string MarkerText(std::size_t index) const override;
    bool IsDataFileShown() const override { return m_dataFileShown; }
    std::time_t StartTime() const override { return m_startTime ? m_startTime() : 0; }
    void ShowCurrentPage() override;
    std::string MainTitle() const override;
    void PublishAxisValues(const AppAxisValues& values, int code) override;
    AppAxisValues SharedAxisValues() const override { return m_axisValues; }
    std::optional<COLORREF> ChooseColor(COLORREF initial) override;

    // --- IGraphHost ------------------------------------------------------------------------
    TAG_AMP_CRITERION AmpCriterion() const override { return m_criterion; }
    ClusterMapSettings ClusterSettings() const override { return m_cluster; }
    const GraphModel* FindGraphByType(std::int32_t windowType) const override;
    std::filesystem::path CurrentFolder() const override;
    std::filesystem::path PictureFolder() const override { return CurrentFolder(); }
    void ShowMessage(const std::string& text) override;

private:
    void ForEachGraph(const std::function<void(CGraphFrameWnd&)>& action);

    QMainWindow& m_frame;
    const CMsgMan& m_messages;
    GraphWindowList* m_windows = nullptr;
    std::function<void()> m_showCurrentPage;
    std::function<void()> m_togglePulseMarks;
    CCursorModes m_modes;
    std::function<void(int, const std::string&)> m_statusSink;
    bool m_dataFileShown = false;
    bool m_showTimeMarkers = true;
    std::function<std::time_t()> m_startTime;
    std::vector<std::string> m_markerTexts;
    std::vector<GdiPoint> m_polygon;
    PolygonMapping m_mapping;
    AppAxisValues m_axisValues;
    ClusterMapSettings m_cluster;
    TAG_AMP_CRITERION m_criterion{};
    ReadDataAtHandler m_readDataAt;
};
