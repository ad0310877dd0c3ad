/*
 * Stands in for the surroundings of a graph window: kernel queries, main window services and
 * drawing objects. Queries return constants or public members that a test sets beforehand, while
 * requests such as a threshold change or a status text leave their trace in members that the test
 * reads afterwards. The fixture holds one fake of each kind and hands them to the frame through a
 * GraphEnvironment. Nothing here resets a record, so counters and lists keep growing for as long
 * as the fake lives.
 */
#pragma once

#include "main/graphs/IGraphDrawObjects.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"

#include <map>
#include <string>
#include <vector>

// The kernel calls of the graph windows, answered from members and recorded.
class FakeViewKernel : public IGraphViewKernel {
public:
    struct ThresholdCall {
        std::int32_t channel, input, threshold;
    };
    // Channels count from 0 and names from 1, so channel 4 is "Ch5", the text the label tests look
    // for.
    std::string ChannelName(int channel) const override { return "Ch" + std::to_string(channel + 1); }
    void UpdateOSCThres(std::int32_t channel, std::int32_t input, std::int32_t threshold) override
    {
        // Appending keeps the order of the calls, and a repeated call with equal values stays a
        // separate entry.
        thresholdCalls.push_back({channel, input, threshold});
    }
    int LineThickness() const override { return 0; }
    bool IsRMSOff() const override { return rmsOff; }
    bool IsOffline() const override { return false; }
    bool IsWaveFileView() const override { return false; }
    bool IsReadingData() const override { return false; }
    bool IsDataFileView() const override { return false; }
    bool IsSyncScrolling() const override { return syncScrolling; }
    bool IsShowedServText(std::uint32_t) const override { return false; }
    COLORREF ServColor(std::uint32_t) const override { return RGB(0, 255, 0); }
    COLORREF GraphBackColor() const override { return 0; }
    COLORREF AxisBackColor() const override { return RGB(255, 255, 225); }
    COLORREF AxisTextColor() const override { return RGB(0, 0, 0); }

    bool rmsOff = true;
    bool syncScrolling = false;
    std::vector<ThresholdCall> thresholdCalls;
};

// The main window's services with tools switched by the test and every request recorded.
class FakeFrameServices : public IGraphFrameServices {
public:
    // A tool missing from the map counts as off. The count() check has to come first, because at()
    // throws on a missing key.
    bool IsToolOn(Tool tool) const override { return tools.count(tool) && tools.at(tool); }
    void SetPolygonTool(bool on) override { tools[Tool::Polygon] = on; }
    // Hands out the member itself, so points added or cleared by the caller show up in the test's
    // view of polygon.
    std::vector<GdiPoint>& RegionPolygon() override { return polygon; }
    void StorePolygonMapping(const PolygonMapping& m) override { mapping = m; }
    void SetStatusText(int pane, const std::string& text) override { panes[pane] = text; }
    std::optional<std::filesystem::path> PromptSaveFile(const std::string& filter, const std::string&) override
    {
        // Counted before the answer is given, so a prompt shows in the count even when saveTo is
        // empty and no path is returned.
        ++prompts;
        lastFilter = filter;
        return saveTo;
    }
    void ClearPulseMarks() override { ++clearMarks; }
    void ReadDataAt(std::uint32_t count, const std::vector<std::uint32_t>&, const std::vector<PointI>&) override
    {
        // Only the count is kept; the two lists are dropped. The size of readCounts therefore
        // gives the number of reads.
        readCounts.push_back(count);
    }
    bool ShowTimeMarkers() const override { return false; }
    std::string MarkerText(std::size_t) const override { return {}; }
    bool IsDataFileShown() const override { return false; }
    std::time_t StartTime() const override { return 0; }
    void ShowCurrentPage() override { ++showPage; }
    std::string MainTitle() const override { return "main"; }
    void PublishAxisValues(const AppAxisValues& v, int code) override { published.emplace_back(code, v); }
    // Independent of PublishAxisValues: publishing adds to published but leaves shared as the test
    // set it.
    AppAxisValues SharedAxisValues() const override { return shared; }
    std::optional<COLORREF> ChooseColor(COLORREF) override { return std::nullopt; }

    std::map<Tool, bool> tools{{Tool::Zoom, true}};
    std::vector<GdiPoint> polygon;
    PolygonMapping mapping;
    std::map<int, std::string> panes;
    std::optional<std::filesystem::path> saveTo;
    std::string lastFilter;
    int prompts = 0;
    int clearMarks = 0;
    int showPage = 0;
    std::vector<std::uint32_t> readCounts;
    std::vector<std::pair<int, AppAxisValues>> published;
    AppAxisValues shared;
};

// Pens and brushes by channel from a colour table.
class FakeDrawObjects : public IGraphDrawObjects {
public:
    COLORREF Colour(unsigned channel) const
    {
        // A channel past the table gets red instead of an out-of-range read. With the three
        // default colours, channel 3 is the first to do so, and red differs from all three.
        return channel < colours.size() ? colours[channel] : RGB(255, 0, 0);
    }
    GdiPen ChannelPen(unsigned c) const override { return {PS_SOLID, 0, Colour(c)}; }
    GdiBrush ChannelBrush(unsigned c) const override { return {BS_SOLID, Colour(c)}; }
    GdiPen OscPen(unsigned c) const override { return {PS_SOLID, 0, Colour(c)}; }
    // Differs from OscPen in style alone, so a recorded line shows which of the two drew it.
    GdiPen OscDotPen(unsigned c) const override { return {PS_DOT, 0, Colour(c)}; }
    COLORREF OscColor(unsigned c) const override { return Colour(c); }
    GdiPen ServPen(unsigned) const override { return {PS_SOLID, 0, RGB(0, 255, 0)}; }
    GdiBrush ServBrush(unsigned) const override { return {BS_SOLID, RGB(0, 255, 0)}; }
    GdiPen TotalPen() const override { return {PS_SOLID, 0, RGB(255, 255, 255)}; }
    GdiPen TotalDotPen() const override { return {PS_DOT, 0, RGB(255, 255, 255)}; }
    GdiBrush TotalBrush() const override { return {BS_SOLID, RGB(255, 255, 255)}; }
    GdiBrush BackBrush() const override { return {BS_SOLID, RGB(255, 255, 225)}; }
    GdiFont Font(unsigned) const override { return {}; }

    std::vector<COLORREF> colours{RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
};
