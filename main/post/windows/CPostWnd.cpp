/*
 * Plots one quantity against another as single points, from the batches the post-processing kernel
 * holds. Init stores the keys of the axes and the module, and Recalc makes the lines and sets the
 * axes; OnNewData then picks a feeder by the pair of keys. The feeders scale values by the axis
 * factors SetupAxis leaves, so Recalc has to run before data comes. New points are drawn later, by
 * a queued DATALOADED message that can cover several batches.
 */
#include "main/post/windows/CPostWnd.h"

#include "common/RoundToInt.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/TimeAxisStart.h"
#include "main/post/windows/IPostKernel.h"
#include "main/post/windows/PostValues.h"
#include "main/view3d/model/Post3DValues.h"

#include <QMetaObject>
#include <QPointer>

#include <cmath>

namespace {

// The measurement time the axes of time-like keys start from, in seconds.
constexpr double kMeasurementTime = 60;
constexpr std::uint32_t kLinePoints = 1000;

} // namespace

CPostWnd::CPostWnd(GraphEnvironment& env, IPostKernel& kernel, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_env(env), m_kernel(kernel)
{
}

bool CPostWnd::Create()
{
    // Window type 0: the frame's per-type blocks and the on-line lists never see it.
    return CGraphFrameWnd::Create(" ", 0) && RegisterHandler(HLIST_GRAPH, WM_QUERYDATA);
}

// Recalc comes last because it reads the keys stored here. It gets the start time the window
// already holds, which is 0 unless SetStartTime or an earlier Recalc gave another.
void CPostWnd::Init(const TAG_POST_WND_DESC& desc)
{
    m_xKey = desc.xKey;
    m_yKey = desc.yKey;
    m_module = desc.module;
    // A region drawn here is later tested against file hits by these keys.
    Graph()->SetParamCodes(m_xKey, m_yKey);
    RemoveSecondYAxis();
    Graph()->Model().SetGraphType(graph_kind::SCATTER, 0);
    // Single points, never joined.
    Graph()->SetPlotStyle(0, false);
    Recalc(m_startTime, true);
}

// The digits must be set before the factor, which is computed from them: 2 decimals give 0.01. A
// key without digits of its own keeps those the axis has.
void CPostWnd::SetupAxis(int key, CAxisWnd& axis)
{
    const post3d::AxisUnits units = post3d::UnitsOf(key, m_kernel.HardVersion());
    if (units.decimals)
        axis.SetDecimals(*units.decimals);
    axis.SetValueFactor(std::pow(10.0, -axis.Decimals()));
    axis.AllowLogScale(units.logAllowed);
    // Located coordinates are kept in millimetres and labelled in the operator's length unit.
    axis.SetShowsLengths(units.length);
}

// With a factor of 0.01 a divided key turns 3.25 into 325; the value of any other key passes
// unchanged.
double CPostWnd::Scaled(int key, double value, const CAxisWnd& axis) const
{
    return post3d::UnitsOf(key, m_kernel.HardVersion()).divided ? value / axis.ValueFactor() : value;
}

CPostWnd::Range CPostWnd::AxisRange(int key, const CAxisWnd& axis, const post_values::LocationRanges& location) const
{
    if (post_values::IsLocationKey(key)) {
        const int i = key - post_values::kLocX;
        return {location.low[i], location.high[i]};
    }
    // The ranges are in plot units: at a factor of 0.01 the time-like keys start with 0 to 6000
    // and the others with 0 to 1000.
    switch (key) {
    case 1: case 5: case 8: case 11: case 29:
        return {0, RoundToInt(kMeasurementTime / axis.ValueFactor())};
    default:
        return {0, RoundToInt(10 / axis.ValueFactor())};
    }
}

// Both axes are set up before the ranges are computed, since AxisRange divides by the factor
// SetupAxis stores; in the other order it would use the factor of the former setup.
void CPostWnd::Recalc(std::uint32_t startTime, bool first)
{
    m_startTime = startTime;
    GraphModel& model = Graph()->Model();
    // A later call leaves these scaling and location settings as they are.
    if (first) {
        model.SetAutoScale(1, true);
        model.SetAutoScaleX(true, false);
        XAxis()->SetLocationAxis(true);
        YAxis()->SetLocationAxis(true);
    }
    SetupAxis(m_xKey, *XAxis());
    SetupAxis(m_yKey, *YAxis());
    m_channels = m_kernel.Channels();
    // Without memory for the lines the channel count drops to 0, so AddHits reads no channel and
    // AddPoint refuses every point, while the axes are still set.
    if (m_channels != 0 && !model.CreateLinesDiff(m_channels, kLinePoints, 0, true)) {
        ShowOutOfMemory(m_env);
        m_channels = 0;
    }
    const post_values::LocationRanges location = post_values::AxisRanges(m_kernel.LocationRanges());
    const auto divide = [&location](int key, CAxisWnd& axis) {
        if (!axis.IsLocationAxis())
            return;
        if (const auto divisions = post_values::LocationDivisions(location.scheme, key))
            axis.SetDivisions(*divisions);
    };
    divide(m_xKey, *XAxis());
    divide(m_yKey, *YAxis());
    // The located coordinates span the location whatever the points do; the other keys start
    // from a small range the points widen.
    const Range x = AxisRange(m_xKey, *XAxis(), location);
    const Range y = AxisRange(m_yKey, *YAxis(), location);
    const bool fixedX = post_values::IsLocationKey(m_xKey);
    const bool fixedY = post_values::IsLocationKey(m_yKey);
    model.SetFixedXRange(fixedX, fixedX ? x.low : 0, fixedX ? x.high : RoundToInt(10 / XAxis()->ValueFactor()));
    model.SetFixedYRange(fixedY, fixedY ? y.low : 0, fixedY ? y.high : RoundToInt(10 / YAxis()->ValueFactor()));
    // The high y value goes before the low one: the corners are given as left, top, right, bottom.
    SetRange(x.low, y.high, x.high, y.low, false);
}

namespace {

// OnNewData chooses the feeder by these keys. An input's index is its key minus 1001, so key 1003
// means input 2.
constexpr int kTimeKey = 1;
constexpr int kNoiseKey = 29;
constexpr int kFirstParametric = 1001;

bool Parametric(int key)
{
    return key >= kFirstParametric;
}

// Hands every raw parametric record of the module in the batch to `each`; whether any of
// them added a point.
template <typename Each>
bool EachModuleRecord(const IPostKernel& kernel, int module, Each each)
{
    std::uint32_t count = 0;
    const TAG_COUNTERS_OUT* records = kernel.CycleParametric(&count);
    bool added = false;
    // The call stands to the left of the "or" so that it runs for each matching record; the other
    // way round, the first added point would stop the rest from being handed over.
    for (std::uint32_t i = 0; records != nullptr && i < count; ++i)
        if (records[i].channel == module)
            added = each(records[i]) || added;
    return added;
}

} // namespace

std::optional<double> CPostWnd::AxisValue(const TAG_EV_DATA_OUT& hit, int key, std::uint32_t channel, unsigned flags,
                                          const CAxisWnd& axis) const
{
    // A parametric input is taken at the hit's moment from its module's records.
    const auto v = Parametric(key)
                       ? post_values::ParametricAt(m_kernel, m_module, key - kFirstParametric, hit.sec, hit.usec)
                       : post_values::Value(m_kernel, hit, key, channel, flags, m_startTime);
    if (!v)
        return std::nullopt;
    return Scaled(key, *v, axis);
}

bool CPostWnd::AddPoint(std::uint32_t line, double x, double y, std::int32_t mark)
{
    GraphModel& model = Graph()->Model();
    if (line >= std::min<std::size_t>(m_channels, model.Series().size()))
        return false;
    model.AddPointXY(line, x, y, mark);
    return true;
}

bool CPostWnd::AddHits(unsigned locationFlags)
{
    bool added = false;
    for (std::uint32_t channel = 0; channel < m_channels; ++channel) {
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = m_kernel.CycleHits(channel, &count);
        std::uint32_t markCount = 0;
        const std::uint32_t* marks = m_kernel.CycleMarks(channel, &markCount);
        // Marks are matched to hits by index and may be fewer or absent; a hit past their end is
        // still plotted, with mark 0.
        for (std::uint32_t i = 0; hits != nullptr && i < count; ++i) {
            const auto x = AxisValue(hits[i], m_xKey, channel, locationFlags, *XAxis());
            const auto y = AxisValue(hits[i], m_yKey, channel, locationFlags, *YAxis());
            if (x && y)
                added = AddPoint(channel, *x, *y,
                                 marks != nullptr && i < markCount ? static_cast<std::int32_t>(marks[i]) : 0) ||
                        added;
        }
    }
    return added;
}

bool CPostWnd::AddParamVsTime(bool inputOnX)
{
    const int inputKey = inputOnX ? m_xKey : m_yKey;
    const int input = inputKey - kFirstParametric;
    const CAxisWnd& inputAxis = inputOnX ? *XAxis() : *YAxis();
    // Time is divided by its axis factor without asking UnitsOf: 12.5 at a factor of 0.01 is
    // plotted at 1250.
    const double timeFactor = (inputOnX ? *YAxis() : *XAxis()).ValueFactor();
    // Every record of the module gives a point, whether or not the input is on.
    return EachModuleRecord(m_kernel, m_module, [&](const TAG_COUNTERS_OUT& r) {
        const auto physical = post_values::Physical(m_kernel, r, input);
        if (!physical)
            return false;
        const double value = Scaled(inputKey, *physical, inputAxis);
        const double time = post_values::SinceStart(r.sec, r.usec, m_startTime) / timeFactor;
        return AddPoint(static_cast<std::uint32_t>(m_module), inputOnX ? value : time, inputOnX ? time : value);
    });
}

// Both inputs come from one record, so no matching by time is needed. The points go to the line
// with the module's number.
bool CPostWnd::AddParamVsParam()
{
    return EachModuleRecord(m_kernel, m_module, [&](const TAG_COUNTERS_OUT& r) {
        const auto x = post_values::Physical(m_kernel, r, m_xKey - kFirstParametric);
        const auto y = post_values::Physical(m_kernel, r, m_yKey - kFirstParametric);
        return x && y &&
               AddPoint(static_cast<std::uint32_t>(m_module), Scaled(m_xKey, *x, *XAxis()),
                        Scaled(m_yKey, *y, *YAxis()));
    });
}

// The other key must be the time or a parametric input, as OnNewData ensures, because anything but
// the time is turned into an input index here. The point goes to the line of the record's channel,
// while the input is read from the module at the record's moment.
bool CPostWnd::AddNoiseLevel(bool noiseOnX)
{
    const int other = noiseOnX ? m_yKey : m_xKey;
    const CAxisWnd& noiseAxis = noiseOnX ? *XAxis() : *YAxis();
    const CAxisWnd& otherAxis = noiseOnX ? *YAxis() : *XAxis();
    std::uint32_t count = 0;
    const TAG_EV_AVG_OUT* records = m_kernel.CycleAverages(&count);
    bool added = false;
    for (std::uint32_t i = 0; records != nullptr && i < count; ++i) {
        const TAG_EV_AVG_OUT& r = records[i];
        const auto noise = post_values::NoiseLevel(m_kernel, r);
        if (!noise)
            continue;
        std::optional<double> o;
        if (other == kTimeKey)
            o = post_values::SinceStart(r.sec, r.usec, m_startTime) / otherAxis.ValueFactor();
        else if (const auto input =
                     post_values::ParametricAt(m_kernel, m_module, other - kFirstParametric, r.sec, r.usec))
            o = Scaled(other, *input, otherAxis);
        if (!o)
            continue;
        const double n = *noise / noiseAxis.ValueFactor();
        added = AddPoint(r.channel, noiseOnX ? n : *o, noiseOnX ? *o : n) || added;
    }
    return added;
}

void CPostWnd::OnNewData(unsigned locationFlags, bool /*located*/)
{
    // Special pairs are tested first. A parametric input or the noise key against an ordinary hit
    // key falls through to AddHits, where AxisValue looks up each side for the hit.
    bool added = false;
    if (m_xKey == kTimeKey && Parametric(m_yKey))
        added = AddParamVsTime(false);
    else if (m_yKey == kTimeKey && Parametric(m_xKey))
        added = AddParamVsTime(true);
    else if (m_yKey == kNoiseKey && (m_xKey == kTimeKey || Parametric(m_xKey)))
        added = AddNoiseLevel(false);
    else if (m_xKey == kNoiseKey && (m_yKey == kTimeKey || Parametric(m_yKey)))
        added = AddNoiseLevel(true);
    else if (Parametric(m_xKey) && Parametric(m_yKey))
        added = AddParamVsParam();
    else
        added = AddHits(locationFlags);
    // Batches that come faster than the window paints wait for one drawing.
    if (added && !m_drawPending) {
        // The flag is raised here and lowered when DATALOADED is handled, so three batches
        // arriving in between queue one drawing. The queued call runs from the event loop, after
        // this method has returned.
        m_drawPending = true;
        QMetaObject::invokeMethod(
            this, [self = QPointer<CPostWnd>(this)] {
                if (self)
                    self->OnKernelMessage(WM_QUERYDATA, DATALOADED, 0);
            },
            Qt::QueuedConnection);
    }
}

plat::Messenger::LResult CPostWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                   plat::Messenger::LParam lParam)
{
    // Each WM_QUERYDATA is answered with 1 whatever its code; QUERYSTART changes nothing, and
    // codes not named below go to the shared display handler.
    if (msg != WM_QUERYDATA)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    if (wParam == DATALOADED) {
        // Lowered before the drawing, so that the next batch can queue another one.
        m_drawPending = false;
        Graph()->DrawNewPoints();
        Graph()->Invalidate();
    } else if (wParam == SHOWCHANNEL) {
        Graph()->Model().Refit(false, false);
    } else if (wParam != QUERYSTART) {
        ApplyDisplayCode(*this, wParam);
    }
    return 1;
}
