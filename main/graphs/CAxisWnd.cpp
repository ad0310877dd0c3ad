/*
 * Keeps and draws one axis of a graph. A new state comes through SetState, from the dialog or the
 * undo stack, while scrolling and values shared between graphs write the range directly; these
 * paths inform the frame or the graph's model and then lay out again. Recalc sets the mapping,
 * builds the ticks in it and asks for a repaint, and PaintView draws them. Bounds are raw
 * integers: m_timeFactor turns them into seconds and m_valueFactor into the numbers shown.
 */
#include "main/graphs/CAxisWnd.h"

#include "common/RoundToInt.h"
#include "common/ui/DialogRunner.h"
#include "main/graphs/CAxisSetupDlg.h"
#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CanvasText.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphFrameServices.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/model/IGraphKernel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kMenuProperties = 27010;
constexpr std::uint32_t kMenuHide = 27011;
constexpr std::uint32_t kMenuOther = 27012;
constexpr std::uint32_t kTimeSeconds = 21077;
constexpr std::uint32_t kTimeMinutes = 21079;
constexpr std::uint32_t kTimeHours = 21080;
constexpr std::uint32_t kOscAdc = 21028;
constexpr std::uint32_t kOscMicrovolts = 21029;
constexpr std::uint32_t kOscDecibels = 21030;
// The same rounded factors as in CAxisSetupDlg.cpp, whose onOK sets the value factor that
// SetTimeTitle works out here; the two must agree.
constexpr double kPerMinute = 0.016666668;
constexpr double kPerHour = 0.00027777778;

// The metrics of the canvas's default font, which axis labels are drawn in.
QFontMetrics LabelMetrics()
{
    QFont font(QString{});
    font.setPixelSize(12);
    return QFontMetrics(font);
}

} // namespace

CAxisWnd::CAxisWnd(GraphEnvironment& env, QWidget* parent, bool isX)
    : CViewWnd(env, parent), m_isX(isX), m_lengthUnits(env.strings, [&env] { return env.LengthUnitKind(); })
{
    SetViewRole(isX ? ROLE_X_AXIS : ROLE_Y_AXIS);
    m_state.background = env.viewKernel.AxisBackColor();
    m_state.textColor = env.viewKernel.AxisTextColor();
    m_state.SetName(env.strings.get(axis_text::kUnknownLabel));
    const QFontMetrics metrics = LabelMetrics();
    m_charWidth = std::max(metrics.averageCharWidth(), 1);
    m_halfText = std::max(metrics.height() / 2, 1);
    // Room for a line of text with some spacing, a tick of half a text height and 4 pixels: a text
    // height of 16 gives 19 + 8 + 4 = 31.
    m_bandHeight = static_cast<int>(metrics.height() * 1.2) + metrics.height() / 2 + 4;
    m_bandWidth = 8 * m_charWidth;
    // A Y axis has no scroll bar, so m_scroll stays null there and the scrolling methods test it.
    if (m_isX) {
        m_scroll = new QScrollBar(Qt::Horizontal, this);
        m_scroll->hide();
        // actionTriggered reports what the user does with the bar. The setValue calls in ScrollTo
        // and SetScrollBar do not raise it, so they cannot start another scroll.
        connect(m_scroll, &QScrollBar::actionTriggered, this, &CAxisWnd::OnScrollAction);
    }
}

// --- state -----------------------------------------------------------------------------------

AxisState CAxisWnd::GetState(bool push)
{
    // Saved states pile up, and each SetState(nullptr) takes back the latest one.
    if (push)
        m_undo.push_back(m_state);
    return m_state;
}

// Takes a state as it is: no check, no layout and no word to the frame or the graph, unlike
// SetState.
void CAxisWnd::LoadState(const AxisState& state)
{
    m_state = state;
    // At least 1, so that the ticks are never asked for with zero divisions.
    m_requested = std::max(state.divisions, 1);
    if (m_state.log != 0)
        m_log = ComputeLogCoefficients(m_state);
}

void CAxisWnd::SetAutoRange(bool on)
{
    m_state.autoRange = on;
    // Ranges saved before the switch can no longer be restored; SetState(nullptr) returns 0 until
    // a new one is pushed.
    m_undo.clear();
    PassAutoRange();
}

// The graph fits its ranges by its own copy of the flags: a refit after the flag changed
// would otherwise keep a zoomed range.
void CAxisWnd::PassAutoRange()
{
    // The second Y axis is fitted through PassSecondAxisRange, so its flag must not replace the
    // first axis's in the model.
    if (!m_graph || (m_frame && this == m_frame->SecondYAxis()))
        return;
    if (m_isX)
        m_graph->Model().SetAutoScaleX(m_state.autoRange != 0, m_state.scrolling != 0);
    else
        m_graph->Model().SetAutoScale(m_state.autoRange, m_state.side != 0);
}

void CAxisWnd::SetScrolling(bool on)
{
    m_state.scrolling = on;
    if (m_scroll)
        m_scroll->setVisible(on);
}

// Applies the given state or, for null, the last one saved by GetState(true). Returns 0 if there
// is nothing to undo or the check refuses the state, and 1 otherwise, also when nothing has
// changed. The dialog stays open on 0.
int CAxisWnd::SetState(const AxisState* given, bool fromDialog)
{
    AxisState s;
    if (given) {
        s = *given;
    } else {
        if (m_undo.empty())
            return 0;
        s = m_undo.back();
        m_undo.pop_back();
    }
    // An equal state skips the checks and notices but still sets the visibility and lays out
    // below.
    if (!(s == m_state)) {
        if (!CheckAxisState(s, m_env.prompt, m_env.strings))
            return 0;
        if (s.background != m_state.background || s.textColor != m_state.textColor) {
            SetBackColor(s.background, false);
            SetTextColor(s.textColor, false);
            // The frame takes its colour from the X axis alone.
            if (m_isX && m_frame)
                m_frame->SetFrameColor(s.background);
        }
        if (m_isX && m_frame && m_frame->IsTimeWindow()) {
            // A time window's X axis accepts no unit outside seconds to hours.
            if (s.unit < axis_unit::SECONDS || s.unit > axis_unit::HOURS)
                s.unit = 0;
        }
        const bool oscilloscope = !m_isX && m_valueKind == 1;
        if (oscilloscope && s.unit > axis_unit::DECIBELS)
            s.unit = 0;
        if (s.log != 0)
            m_log = ComputeLogCoefficients(s);
        // These comparisons need the old state, so they must stand before the assignment to
        // m_state; after it they would find no difference.
        const bool word25Changed = s.normalise != m_state.normalise || s.showMarker != m_state.showMarker;
        const bool scrollChanged = s.scrolling != m_state.scrolling || s.scrollSize != m_state.scrollSize;
        const bool firstSide = !m_frame || this != m_frame->SecondYAxis();
        m_state = s;
        // SetOscUnit and SetOscTitle read the unit from m_state, so they follow the assignment.
        // The symmetric range is copied back to s because the frame is told the bounds from s.
        if (oscilloscope) {
            SetOscUnit(false);
            SetOscTitle();
            MakeOscRangeSymmetric(m_state);
            s = m_state;
        }
        m_requested = std::max(s.divisions, 1);
        if (m_isX && m_frame && m_frame->IsTimeWindow())
            SetTimeTitle();
        if (m_frame)
            m_frame->OnAxisRangeChanged(m_isX, s.minimum, s.maximum);
        if (m_graph && firstSide) {
            // Automatic range chosen in the dialog overrides the typed divisions with the default
            // count, and the model refits just this axis's direction.
            if (fromDialog && s.autoRange) {
                m_state.divisions = m_defaultDivisions;
                m_requested = m_defaultDivisions;
                m_graph->Model().Refit(!m_isX, m_isX);
            }
            // The second Y axis has its own branch, since the model's flags belong to the first.
            PassAutoRange();
        } else if (m_graph && fromDialog && s.autoRange) {
            m_graph->Model().PassSecondAxisRange();
        }
        if (m_graph && word25Changed)
            m_graph->Model().Refit(false, false);
        // Turning scrolling on or off, or another scroll size, changes which part of X is shown,
        // so X is refitted.
        if (m_graph && scrollChanged) {
            m_graph->Model().Refit(false, true);
            if (m_scroll)
                m_scroll->setVisible(m_state.scrolling != 0);
        }
    }
    // The scale can be hidden through the dialog, so this runs for changed and unchanged states
    // alike.
    setVisible(m_state.shown != 0);
    LayoutAll();
    return 1;
}

// Sets the value factor for the time unit along with the title, so it must run at a change of unit
// even without a frame. Any unit but minutes and hours counts as seconds.
void CAxisWnd::SetTimeTitle()
{
    std::uint32_t text = kTimeSeconds;
    double factor = m_timeFactor;
    if (m_state.unit == axis_unit::MINUTES) {
        text = kTimeMinutes;
        factor = m_timeFactor * kPerMinute;
    } else if (m_state.unit == axis_unit::HOURS) {
        text = kTimeHours;
        factor = m_timeFactor * kPerHour;
    }
    m_valueFactor = factor;
    if (!m_frame)
        return;
    std::string title = m_frame->TitleText();
    const std::size_t slash = title.rfind('/');
    // Keeps the title through its last "/" and the character after it: from "A / old" stays "A /
    // ", and the new unit text is added. Without a slash just the first character stays. The limit
    // covers a title that ends in the slash.
    title = slash == std::string::npos ? title.substr(0, 1) : title.substr(0, std::min(slash + 2, title.size()));
    m_frame->SetTitleText(title + m_env.strings.get(text));
}

// The oscilloscope's title is its group number and the text of its unit ("3. Digital
// Oscilloscope:  [mcV] / Time, [mcs]"). Only the number is kept from the old title: keeping
// everything up to its last "/" and joining the new text after it, as the time axes do,
// would repeat the oscilloscope text in the title at every change of unit.
void CAxisWnd::SetOscTitle()
{
    if (!m_frame)
        return;
    std::uint32_t text = kOscAdc;
    if (m_state.unit == axis_unit::MICROVOLTS)
        text = kOscMicrovolts;
    else if (m_state.unit == axis_unit::DECIBELS)
        text = kOscDecibels;
    const std::string title = m_frame->TitleText();
    const std::size_t dot = title.find(". ");
    const std::string unitText = m_env.strings.get(text);
    // A title without ". " has no number to keep and is replaced whole.
    m_frame->SetTitleText(dot == std::string::npos ? unitText
                                                    : plat::format("%s. %s", title.substr(0, dot), unitText));
}

void CAxisWnd::SetScrollSize(std::int32_t value)
{
    // The value comes in seconds and is stored raw: 60 with a factor of 0.001 gives 60000. Nothing
    // is laid out here.
    m_state.scrollSize = RoundToInt(value / m_timeFactor);
}

// --- scrolling -------------------------------------------------------------------------------

void CAxisWnd::SetScrollBar(std::int32_t end, std::int32_t position, std::int32_t maximum)
{
    if (!m_scroll)
        return;
    // A negative position means the end: the bar then runs from 0 to end and stands at its last
    // value. The range is set before the value, because Qt limits setValue to the current range.
    if (position >= 0) {
        m_scroll->setRange(0, std::max(maximum, 0));
        m_scroll->setValue(position);
    } else {
        m_scroll->setRange(0, std::max(end, 0));
        m_scroll->setValue(end);
    }
}

// Returns -1 without a bar or without scrolling and then leaves *maximum untouched, so callers set
// it to 0 beforehand.
int CAxisWnd::GetScrollPos(std::int32_t* maximum) const
{
    if (!m_scroll || m_state.scrolling == 0)
        return -1;
    if (maximum)
        *maximum = m_scroll->maximum();
    return m_scroll->value();
}

bool CAxisWnd::IsTimeAxis() const
{
    return m_isX && Frame() && Frame()->IsTimeWindow();
}

// True for a Y axis on the nonzero side whose partner is a time axis; the setup dialog then offers
// its range to all graphs.
bool CAxisWnd::FollowsTimeAxis() const
{
    return !m_isX && m_partner && m_partner->IsTimeAxis() && m_state.side != 0;
}

void CAxisWnd::AfterSetupApplied()
{
    if (CGraphWnd* graph = Frame() ? Frame()->Graph() : nullptr)
        graph->ClosePolygon(true);
}

// Moves the visible window so that it starts at position and is scrollSize long. It writes the
// range directly, with no undo entry and no check. The 64-bit argument lets callers add steps
// without overflow before the limits apply.
void CAxisWnd::ScrollTo(std::int64_t position)
{
    if (!m_scroll || m_state.scrolling == 0)
        return;
    if (position < m_scroll->minimum())
        position = 0;
    position = std::min<std::int64_t>(position, m_scroll->maximum());
    // Both must agree to skip the work: the bar may already stand there while the shown range
    // starts elsewhere, as after a zoom.
    if (position == m_scroll->value() && m_state.minimum == position)
        return;
    m_scroll->setValue(static_cast<int>(position));
    m_state.minimum = static_cast<std::int32_t>(position);
    // Position 5000 with a scroll size of 60000 shows 5000 to 65000.
    m_state.maximum = static_cast<std::int32_t>(position + m_state.scrollSize);
    if (m_frame)
        m_frame->SetAxisRange(true, m_state.minimum, m_state.maximum);
    LayoutAll();
    // The receiving axes move their bars through SetScrollBar and not through ScrollTo, so the
    // notice is not sent round again.
    if (m_env.viewKernel.IsSyncScrolling())
        NotifyAppRange();
}

// Starts from the shared values to keep what it does not set. The bounds are multiplied by this
// axis's time factor, so that graphs with other factors can follow.
void CAxisWnd::NotifyAppRange()
{
    AppAxisValues v = m_env.services.SharedAxisValues();
    v.alongX = true;
    v.minimum = RoundToInt(m_state.minimum * m_timeFactor);
    v.maximum = RoundToInt(m_state.maximum * m_timeFactor);
    v.scrollSize = m_state.scrollSize;
    std::int32_t maximum = 0;
    v.scrollPos = RoundToInt(std::max(GetScrollPos(&maximum), 0) * m_timeFactor);
    v.scrollMax = RoundToInt(maximum * m_timeFactor);
    m_env.services.PublishAxisValues(v, 6);
}

// Takes over the range another graph has published. With scrollingOnly, an axis that does not
// scroll ignores it, and a scrolling one keeps its divisions and flags.
void CAxisWnd::ApplyAppRange(bool scrollingOnly)
{
    if (scrollingOnly && m_state.scrolling == 0)
        return;
    const AppAxisValues v = m_env.services.SharedAxisValues();
    // Remembered before the flag is replaced, since the refit below is for a change from fixed to
    // automatic range.
    const bool wasAuto = m_state.autoRange != 0;
    // Converted with this axis's own factor: 5 seconds is raw 5000 at 0.001 and raw 2500 at 0.002.
    m_state.minimum = RoundToInt(v.minimum / m_timeFactor);
    m_state.maximum = RoundToInt(v.maximum / m_timeFactor);
    if (!scrollingOnly) {
        m_state.divisions = m_requested = std::max(v.divisions, 1);
        m_state.autoRange = v.autoRange;
        m_state.scrolling = v.scrolling;
    }
    m_state.scrollSize = RoundToInt(v.scrollSize / m_timeFactor);
    if (m_frame)
        m_frame->SetAxisRange(true, m_state.minimum, m_state.maximum);
    if (m_graph)
        m_graph->Model().SetAutoScaleX(m_state.autoRange != 0, m_state.scrolling != 0);
    SetScrollBar(m_state.minimum, RoundToInt(v.scrollPos / m_timeFactor), RoundToInt(v.scrollMax / m_timeFactor));
    if (m_scroll)
        m_scroll->setVisible(m_state.scrolling != 0);
    // Comes after SetAutoScaleX, because the model fits by its own copy of the flags.
    if (m_graph && !wasAuto && m_state.autoRange)
        m_graph->Model().Refit(false, true);
    LayoutAll();
}

// The counterpart of ApplyAppRange for value scales: the bounds are taken as raw values, without a
// time factor, and scrolling is left alone. For the second Y axis the frame is not told, and the
// model passes that axis's range separately.
void CAxisWnd::ApplyAppScale(bool secondAxis)
{
    const AppAxisValues v = m_env.services.SharedAxisValues();
    const bool wasAuto = m_state.autoRange != 0;
    m_state.minimum = v.minimum;
    m_state.maximum = v.maximum;
    m_state.divisions = m_requested = std::max(v.divisions, 1);
    m_state.autoRange = v.autoRange;
    if (m_graph) {
        m_graph->Model().SetAutoScale(m_state.autoRange, m_state.side != 0);
        if (!wasAuto && m_state.autoRange) {
            if (secondAxis)
                m_graph->Model().PassSecondAxisRange();
            else
                m_graph->Model().Refit(true, false);
        }
    }
    if (!secondAxis && m_frame)
        m_frame->SetAxisRange(m_isX, m_state.minimum, m_state.maximum);
    setVisible(m_state.shown != 0);
    LayoutAll();
}

void CAxisWnd::OnScrollAction(int action)
{
    // A step is one second in raw units, 1000 at a factor of 0.001, and at least 1, so that a
    // coarse factor cannot make the arrows do nothing.
    const std::int64_t one = std::max(RoundToInt(1.0 / m_timeFactor), 1);
    const std::int64_t half = m_state.scrollSize / 2;
    std::int64_t pos = m_scroll->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: pos -= one; break;
    case QAbstractSlider::SliderSingleStepAdd: pos += one; break;
    case QAbstractSlider::SliderPageStepSub: pos -= half; break;
    case QAbstractSlider::SliderPageStepAdd: pos += half; break;
    // While the handle is dragged, value() still holds the old position when this signal arrives;
    // sliderPosition() has the new one.
    case QAbstractSlider::SliderMove: pos = m_scroll->sliderPosition(); break;
    default: return;
    }
    ScrollTo(pos);
}

// Moves by the same steps as the bar: arrows by a second for each key repeat, page keys by half
// the scroll size. ScrollTo limits the result to the bar's range.
void CAxisWnd::ScrollByKey(int key, int repeat)
{
    if (!m_scroll || m_state.scrolling == 0)
        return;
    const std::int64_t one = std::max(RoundToInt(1.0 / m_timeFactor), 1);
    std::int64_t pos = m_scroll->value();
    switch (key) {
    case Qt::Key_PageUp: pos -= m_state.scrollSize / 2; break;
    case Qt::Key_PageDown: pos += m_state.scrollSize / 2; break;
    case Qt::Key_End: pos = m_scroll->maximum(); break;
    case Qt::Key_Home: pos = m_scroll->minimum(); break;
    case Qt::Key_Left: pos -= std::int64_t{repeat} * one; break;
    case Qt::Key_Right: pos += std::int64_t{repeat} * one; break;
    default: return;
    }
    ScrollTo(pos);
}

// --- layout ----------------------------------------------------------------------------------

void CAxisWnd::LayoutAll()
{
    if (m_frame)
        m_frame->Layout();
    else
        Recalc();
}

void CAxisWnd::OnSize()
{
    // The bar takes the lower third of the band. Its height is what remains below its top, so
    // rounding leaves no gap: a height of 31 gives top 20 and height 11.
    if (m_scroll)
        m_scroll->setGeometry(0, height() * 2 / 3, width(), height() - height() * 2 / 3);
}

void CAxisWnd::MapBand(GdiCanvas& dc, int w, int h)
{
    // Along the axis the band is measured in raw values, across it in pixels. A Y band has the
    // maximum at its top so that values grow upwards, and the limit of 1 avoids an empty extent.
    const GraphDataRect band = m_isX ? GraphDataRect{m_state.minimum, 0, m_state.maximum, std::max(h, 1)}
                                     : GraphDataRect{0, m_state.maximum, std::max(w, 1), m_state.minimum};
    // The axis's own canvas gets a lasting mapping; any other canvas is mapped just for the
    // drawing at hand.
    if (&dc == &canvas())
        SetDataRect(band.left, band.top, band.right, band.bottom);
    else
        SetPrintMapping(dc, band, {0, 0, w, h}, false);
}

// The order matters: BuildTicks places the ticks through the mapping that MapBand has just set.
void CAxisWnd::Recalc()
{
    OnSize();
    MapBand(canvas(), width(), height());
    BuildTicks();
    Invalidate();
}

// Gathers what BuildAxisTicks needs into one input. Positions come from ToLogicalX or ToLogicalY,
// so the ticks fit one mapping and must be built again after a change of size or range.
void CAxisWnd::BuildTicks()
{
    AxisTickInput in;
    in.requestedDivisions = m_requested;
    in.valueFactor = m_valueFactor;
    in.timeFactor = m_timeFactor;
    in.decimals = m_decimals;
    in.log = m_log;
    if (m_isX)
        in.toLogical = [this](int v) { return ToLogicalX(v, true); };
    else
        in.toLogical = [this](int v) { return ToLogicalY(v, true); };
    // Channel names and length texts are handed over just for axes that label that way; otherwise
    // the callbacks stay empty.
    if (m_channelLabels)
        in.channelName = [this](int c) { return m_env.viewKernel.ChannelName(c); };
    if (m_lengths) {
        // A unit changed in the settings shows at the next layout.
        m_lengthUnits.Refresh();
        in.lengthText = [this](double v) { return m_lengthUnits.FormatConverted(v, false); };
    }
    m_ticks = BuildAxisTicks(m_state, in);
}

// Passes the oscilloscope's unit to the model and resets the value factor to 1. The argument
// forces microvolts whatever the state says; false follows the state.
void CAxisWnd::SetOscUnit(bool microvolts)
{
    if (m_isX || m_valueKind != 1)
        return;
    m_valueFactor = 1.0;
    if (!m_graph)
        return;
    if (m_state.unit == axis_unit::MICROVOLTS || microvolts)
        m_graph->Model().SetOscValueUnit(1);
    else
        m_graph->Model().SetOscValueUnit(m_state.unit == axis_unit::DECIBELS ? 2 : 0);
}

void CAxisWnd::MakeOscRangeSymmetric(AxisState& s) const
{
    if (!s.autoRange)
        return;
    // The range comes from the converter's maximum, or from the data in the buffers when the
    // oscilloscope scales itself and a graph exists.
    std::int64_t top = m_env.kernel.H_GetSdoMaxADCBit();
    if (m_env.kernel.H_IsOSCAutoScale() && m_graph)
        top = m_graph->Model().Ranges().BuffersTopInUnit();
    // At least 1, so that empty buffers still give a range of -1 to 1, and at most the 32-bit
    // maximum, so that both top and -top fit.
    top = std::clamp<std::int64_t>(top, 1, std::numeric_limits<std::int32_t>::max());
    s.minimum = static_cast<std::int32_t>(-top);
    s.maximum = static_cast<std::int32_t>(top);
}

void CAxisWnd::SetSide(bool side)
{
    m_state.side = side;
    LayoutAll();
}

void CAxisWnd::ToggleScale()
{
    // The menu's hide command and its way back: the flag stays in the state, so the setup dialog
    // shows it too.
    m_state.shown = !m_state.shown;
    setVisible(m_state.shown != 0);
    LayoutAll();
}

void CAxisWnd::ShowOtherScale()
{
    // Either partner may be null. Both are shown, and one layout at the end serves them together.
    for (CAxisWnd* axis : {m_partner, m_partner2}) {
        if (axis) {
            axis->m_state.shown = 1;
            axis->show();
        }
    }
    LayoutAll();
}

// --- drawing ---------------------------------------------------------------------------------

void CAxisWnd::PaintView(GdiCanvas& dc)
{
    DrawScale(dc, width(), height(), false);
}

// Draws the line, the ticks and then the labels. Logical coordinates run to 2047 in both
// directions, and side chooses the edge the line stands on. Printing uses black in place of the
// chosen colour. The pen, text colour and background mode are put back at the end.
void CAxisWnd::DrawScale(GdiCanvas& dc, int bandW, int bandH, bool print)
{
    const GdiPen oldPen = dc.SelectPen({PS_SOLID, 0, print ? RGB(0, 0, 0) : m_state.textColor});
    const COLORREF oldText = dc.SetTextColor(print ? RGB(0, 0, 0) : m_state.textColor);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // Turns a pixel length into logical units of the band: 6 pixels of a band 30 high are 6 * 2047
    // / 30, about 409.
    const auto px = [](int pixels, int extent) { return RoundToInt(pixels * 2047.0 / std::max(extent, 1)); };
    const bool side = m_state.side != 0;
    // Labels are collected first, because DrawLabels must see them all to choose which ones fit.
    std::vector<LabelPlace> labels;
    if (m_isX) {
        const int line = side ? 30 : 2047 - 1;
        dc.MoveTo(ToLogicalX(m_state.minimum, true), line);
        dc.LineTo(ToLogicalX(m_state.maximum, true), line);
        const int dir = side ? 1 : -1;
        // Printed, the axis keeps its last tick: its label is moved in as on screen.
        for (const AxisTick& t : m_ticks) {
            // On a logarithmic axis the ticks without a label are drawn at half length; on a
            // linear axis all have full length.
            const bool major = !t.label.empty() || !IsLog();
            const int len = px(major ? m_halfText : m_halfText / 2, bandH);
            dc.MoveTo(t.position, line);
            dc.LineTo(t.position, line + dir * len);
            if (!t.label.empty())
                labels.push_back({t.label, {t.position, line + dir * (px(m_halfText, bandH) + px(1, bandH))}});
        }
        DrawLabels(dc, labels, TA_CENTER | (side ? TA_TOP : TA_BOTTOM), bandW, bandH);
    } else {
        const int line = side ? 2047 - px(1, bandW) : 0;
        const int top = ToLogicalY(m_state.maximum, true);
        const int bottom = ToLogicalY(m_state.minimum, true);
        dc.MoveTo(line, top);
        dc.LineTo(line, bottom);
        const int dir = side ? -1 : 1;
        // Labels are placed by their top edge, so half a text height centres them on the tick.
        const int rowOffset = RoundToInt(m_halfText * 2047.0 / std::max(bandH, 1));
        for (const AxisTick& t : m_ticks) {
            const bool major = !t.label.empty() || !IsLog();
            const int len = px(major ? m_charWidth : m_charWidth / 2, bandW);
            dc.MoveTo(line, t.position);
            dc.LineTo(line + dir * len, t.position);
            if (!t.label.empty())
                labels.push_back({t.label, {line + dir * (px(m_charWidth, bandW) + px(2, bandW)), t.position + rowOffset}});
        }
        DrawLabels(dc, labels, (side ? TA_RIGHT : TA_LEFT) | TA_TOP, bandW, bandH);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectPen(oldPen);
}

// Each label where its tick puts it, moved into the band where it would stand out of it (the
// end labels of a band as long as the graph), and left out where it would cover the label
// before it; the last label stays rather than the one before it, so that both ends read.
// The labels are drawn in device pixels, where the band's edges are exact.
void CAxisWnd::DrawLabels(GdiCanvas& dc, const std::vector<LabelPlace>& labels, unsigned align, int bandW,
                          int bandH)
{
    // The band's pixels start at the viewport's origin (the screen's corner, or the printed
    // rectangle's), whichever way the mapping turns the axes.
    const GdiPoint origin = dc.GetViewportOrg();
    GdiRect band{origin.x, origin.y, origin.x + bandW, origin.y + bandH};
    (m_isX ? band.left : band.top) -= m_roomBefore;
    (m_isX ? band.right : band.bottom) += m_roomAfter;
    // Moves a box back inside the band: in a band of 0 to 100, a box of 90 to 120 becomes 70 to
    // 100. The low edge is tested last, so a box longer than the band starts at its beginning.
    const auto fit = [](int& low, int& high, int bandLow, int bandHigh) {
        const int shift = high > bandHigh ? bandHigh - high : 0;
        low += shift, high += shift;
        if (low < bandLow)
            high += bandLow - low, low = bandLow;
    };
    std::vector<std::pair<GdiRect, const std::string*>> kept;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        GdiRect box = TextBox(dc, dc.font(), labels[i].at, align, labels[i].text);
        fit(box.left, box.right, band.left, band.right);
        fit(box.top, box.bottom, band.top, band.bottom);
        const auto overlaps = [&box](const GdiRect& r) { return Overlap(box, r); };
        if (!kept.empty() && overlaps(kept.back().first)) {
            const bool last = i + 1 == labels.size();
            // The last label replaces the one before it unless that is the first label, or the
            // last would also cover the label before that; then the last one is left out.
            if (!last || kept.size() == 1 || overlaps(kept[kept.size() - 2].first))
                continue;
            kept.pop_back();
        }
        kept.emplace_back(box, &labels[i].text);
    }
    // Only the axis's own canvas, not a printed or copied one, tells where its labels stand.
    const bool onScreen = &dc == &canvas();
    if (onScreen)
        m_labelBoxes.clear();
    // The boxes above were measured from logical positions, so device units may start only now.
    // The alignment is already part of each box, hence the plain top left corner below.
    DeviceUnitsScope device(dc);
    const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (const auto& [box, text] : kept) {
        dc.TextOut(box.left, box.top, *text);
        if (onScreen)
            m_labelBoxes.push_back(box);
    }
    dc.SetTextAlign(oldAlign);
}

// Draws the axis into a rectangle of another canvas, such as a printed page. The room before and
// after is taken off along the axis and used by labels alone: a target 500 wide with 20 before and
// 30 after has a band of 450 starting at 20.
void CAxisWnd::DrawTo(GdiCanvas& dc, const GdiRect& target, int roomBefore, int roomAfter)
{
    const int before = std::max(roomBefore, 0), after = std::max(roomAfter, 0);
    const int w = target.right - target.left - (m_isX ? before + after : 0);
    const int h = target.bottom - target.top - (m_isX ? 0 : before + after);
    // Nothing is drawn if the room leaves no band.
    if (w <= 0 || h <= 0)
        return;
    MapBand(dc, w, h);
    dc.SetViewportOrg(target.left + (m_isX ? before : 0), target.top + (m_isX ? 0 : before));
    // Tick positions belong to a mapping. They are rebuilt for the target and put back afterwards,
    // or the next repaint would place the screen's ticks by the target's mapping.
    const auto saved = m_ticks;
    BuildTicks();
    m_roomBefore = before;
    m_roomAfter = after;
    DrawScale(dc, w, h, true);
    // Back to zero, so that labels on the screen stay within the band.
    m_roomBefore = m_roomAfter = 0;
    m_ticks = saved;
    Remap();
}

// --- menu and properties ---------------------------------------------------------------------

QMenu* CAxisWnd::BuildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const auto add = [&](int id, std::uint32_t text) {
        QAction* action = menu->addAction(QString::fromStdString(m_env.strings.get(text)));
        action->setData(id);
        return action;
    };
    add(ID_PROPERTIES, kMenuProperties);
    add(ID_HIDE_SCALE, kMenuHide);
    QAction* other = add(ID_OTHER_SCALE, kMenuOther);
    // Offered just while the partner axis exists and is hidden.
    other->setEnabled(m_partner && !m_partner->IsShown());
    return menu;
}

void CAxisWnd::OnRButtonDown(QPoint point)
{
    QMenu* menu = BuildMenu(this);
    QAction* chosen = menu->exec(mapToGlobal(point));
    // The chosen action belongs to the menu, so its id is read before the menu is deleted. A menu
    // closed without a choice gives 0 and nothing happens.
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (id == ID_PROPERTIES)
        OnProperties();
    else if (id == ID_HIDE_SCALE)
        ToggleScale();
    else if (id == ID_OTHER_SCALE)
        ShowOtherScale();
}

void CAxisWnd::OnProperties()
{
    CAxisSetupDlg dialog(*this, false, m_env, this);
    // The new layout is queued to run after this event has been handled. The graph may be gone by
    // then, so the QPointer is tested first.
    if (DialogRunner::run(dialog) == 1 && m_graph)
        QMetaObject::invokeMethod(m_graph, [graph = QPointer<CGraphWnd>(m_graph)] {
            if (graph)
                graph->Relayout();
        }, Qt::QueuedConnection);
}
