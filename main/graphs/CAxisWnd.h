#pragma once

#include "main/graphs/AxisState.h"
#include "main/graphs/AxisTicks.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/CViewWnd.h"
#include "main/graphs/IAxisSetupTarget.h"

#include <string>
#include <vector>

class CGraphWnd;
class QScrollBar;

// The scale band along one side of a graph frame: ticks and labels of one axis, its context
// menu, the scroll bar of a scrolling time axis and the axis's settings as an AxisState, from
// which the graph reads the visible range, the automatic-range and log flags and the factors.
class CAxisWnd : public CViewWnd, public IAxisSetupTarget {
    Q_OBJECT
public:
    static constexpr int ID_PROPERTIES = 32794;
    static constexpr int ID_HIDE_SCALE = 32797;
    static constexpr int ID_OTHER_SCALE = 32800;

    CAxisWnd(GraphEnvironment& env, QWidget* parent, bool isX);

    bool IsX() const override { return m_isX; }
    void SetGraph(CGraphWnd* graph) { m_graph = graph; }
    void SetPartners(CAxisWnd* partner, CAxisWnd* second) { m_partner = partner, m_partner2 = second; }
    CAxisWnd* Partner() const { return m_partner; }

    // --- state -----------------------------------------------------------------------------
    const AxisState& State() const override { return m_state; }
    AxisState GetState(bool push);
    // Applies a state (none: the last one of the undo list); 1 when applied or equal.
    int SetState(const AxisState* state, bool fromDialog) override;
    int TakeBackState() { return SetState(nullptr, false); }
    std::size_t UndoCount() const { return m_undo.size(); }
    // The state without any checks or layout (page records, first set-up).
    void LoadState(const AxisState& state);

    void SetAutoRange(bool on);
    void SetScrolling(bool on);
    void SetMin(std::int32_t v) { m_state.minimum = v; }
    void SetMax(std::int32_t v) { m_state.maximum = v; }
    void SetDivisions(int d) { m_state.divisions = d, m_requested = d; }
    void SetDefaultDivisions(int d) { m_defaultDivisions = d; }
    // An axis that may show located coordinates: the location scheme may set its divisions.
    void SetLocationAxis(bool on) { m_locationAxis = on; }
    bool IsLocationAxis() const { return m_locationAxis; }
    int DefaultDivisions() const { return m_defaultDivisions; }
    void SetTimeFormat(int unit) { m_state.unit = unit; }
    void SetShownLimits(float lower, float upper) { m_state.shownLower = lower, m_state.shownUpper = upper; }
    void SetValueKind(int kind) { m_valueKind = kind; }
    int ValueKind() const override { return m_valueKind; }
    void AllowLogScale(bool allow) { m_logAllowed = allow; }
    bool LogAllowed() const override { return m_logAllowed; }
    void UseChannelLabels() { m_channelLabels = true; }
    // Lengths (stored in millimetres) are labelled in the system's length unit.
    void SetShowsLengths(bool on) { m_lengths = on; }
    bool ShowsLengths() const override { return m_lengths; }
    // The unit of values that are not lengths, for texts that name it; empty when unnamed.
    void SetUnitText(std::string unit) { m_unit = std::move(unit); }
    const std::string& UnitText() const { return m_unit; }
    void SetValueFactor(double f) override { m_valueFactor = f; }
    double ValueFactor() const override { return m_valueFactor; }
    void SetTimeFactor(double f) { m_timeFactor = f; }
    double TimeFactor() const override { return m_timeFactor; }
    void SetDecimals(int n) { m_decimals = n; }
    int Decimals() const override { return m_decimals; }
    bool IsLog() const { return m_state.log != 0; }
    LogCoefficients Log() const { return m_log; }
    void SetScrollBar(std::int32_t end, std::int32_t position, std::int32_t maximum);
    int GetScrollPos(std::int32_t* maximum) const override;
    bool IsTimeAxis() const override;
    bool FollowsTimeAxis() const override;
    void AfterSetupApplied() override;
    void SetScrollSize(std::int32_t value);
    void SetScrollSizeWord(std::int32_t size) { m_state.scrollSize = size; }
    // Sets the time unit's factor and the frame title's unit text.
    void SetTimeTitle();
    void SetOscTitle();
    // An oscilloscope's Y axis: values shown as stored (factor 1) and the graph drawing them
    // in microvolts (word 20 is 2 or `microvolts`), decibels (word 20 is 3) or ADC units.
    void SetOscUnit(bool microvolts);

    // --- layout and drawing ----------------------------------------------------------------
    int BandHeight() const { return m_bandHeight; }
    int BandWidth() const { return m_bandWidth; }
    bool IsShown() const { return m_state.shown != 0; }
    // Maps the band for the state's range and builds the ticks again.
    void Recalc();
    void SetSide(bool side);
    void ToggleScale();
    void ShowOtherScale();
    void OnProperties();
    void ScrollByKey(int key, int repeat);
    // The application-wide range: published from a scrolled time axis, taken by every frame.
    void NotifyAppRange();
    void ApplyAppRange(bool scrollingOnly);
    void ApplyAppScale(bool secondAxis);
    // Draws the axis into a rectangle of another canvas (printing and copying). The scale spans
    // the rectangle less `roomBefore` pixels at its left or top end and `roomAfter` at its right
    // or bottom end; the end labels may stand in that room, centred on their ticks.
    void DrawTo(GdiCanvas& dc, const GdiRect& target, int roomBefore = 0, int roomAfter = 0);
    const std::vector<AxisTick>& Ticks() const { return m_ticks; }
    // Where the last repaint put the tick labels, in the axis's own pixels.
    const std::vector<GdiRect>& LabelBoxes() const { return m_labelBoxes; }
    // Builds the context menu (not shown): for tests and the right button.
    class QMenu* BuildMenu(QWidget* parent);

protected:
    // An axis draws from its own range, not a data rectangle's pixel scale, and has no mouse
    // mode to end.
    void SetPixelScale(double, double) override {}
    void EndMouseMode() override {}
    void PaintView(GdiCanvas& dc) override;
    void OnSize() override;
    void OnRButtonDown(QPoint point) override;

private:
    void BuildTicks();
    // Tells the graph the automatic-range and scrolling flags of the state.
    void PassAutoRange();
    // An oscilloscope's automatic range: symmetric round 0.
    void MakeOscRangeSymmetric(AxisState& s) const;
    void DrawScale(GdiCanvas& dc, int bandW, int bandH, bool print);
    // A label and the logical point its tick puts it at.
    struct LabelPlace {
        std::string text;
        GdiPoint at;
    };
    void DrawLabels(GdiCanvas& dc, const std::vector<LabelPlace>& labels, unsigned align, int bandW, int bandH);
    void MapBand(GdiCanvas& dc, int w, int h);
    void ScrollTo(std::int64_t position);
    void OnScrollAction(int action);
    void LayoutAll();

    AxisState m_state;
    std::vector<AxisTick> m_ticks;
    std::vector<GdiRect> m_labelBoxes;
    // Pixels beyond the band's two ends where a label may stand (DrawTo's room).
    int m_roomBefore = 0, m_roomAfter = 0;
    QScrollBar* m_scroll = nullptr;
    CGraphWnd* m_graph = nullptr;
    CAxisWnd* m_partner = nullptr;
    CAxisWnd* m_partner2 = nullptr;
    double m_valueFactor = 1.0;
    double m_timeFactor = 1.0;
    int m_decimals = 0;
    int m_defaultDivisions = 5;
    int m_requested = 5;
    LogCoefficients m_log;
    bool m_isX;
    bool m_channelLabels = false;
    bool m_lengths = false;
    std::string m_unit;
    bool m_locationAxis = false;
    CLengthUnits m_lengthUnits;
    int m_valueKind = 0;
    bool m_logAllowed = false;
    int m_bandWidth = 40;
    int m_bandHeight = 20;
    int m_charWidth = 7;
    int m_halfText = 7;
    std::vector<AxisState> m_undo;
};
