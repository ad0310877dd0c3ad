/*
 * Plots measured data as points in a 3-D box, one line per channel. Init stores the three axis
 * codes and Recalc prepares axis units and empty lines. For each block OnNewData asks PointSource
 * which records can supply all three axes, and the matching Add method fills m_value axis by axis
 * and passes it through AddPoint to the graph. The drawing is posted, not done there:
 * OnKernelMessage later draws just the new points or applies a full display code. Recalc must have
 * succeeded first, as m_channels stays 0 otherwise and blocks are ignored.
 */
#include "main/view3d/C3DPostWnd.h"

#include "common/TagEvDataOut.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IOnlineKernel.h"
#include "main/graphs/TimeAxisStart.h"
#include "main/view3d/C3DAxis.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/model/IPost3DData.h"
#include "main/view3d/model/Post3DValues.h"

namespace {

constexpr std::uint32_t kLinePoints = 1000;
// A new time axis scrolls by a minute.
constexpr double kTimeScrollSeconds = 60;

} // namespace

C3DPostWnd::C3DPostWnd(GraphEnvironment& env, IOnlineKernel& kernel, IPost3DData& data, QWidget* parent)
    : C3DFrameWnd(env, parent), m_kernel(kernel), m_data(data)
{
    setObjectName("C3DPostWnd");
}

bool C3DPostWnd::Create(const std::string& title)
{
    return CreateDataWindow(title);
}

bool C3DPostWnd::Init(std::int32_t xCode, std::int32_t yCode, std::int32_t zCode, std::uint32_t parametricChannel)
{
    m_codes = {xCode, yCode, zCode};
    m_parametricChannel = parametricChannel;
    // The codes must be stored before this call, which derives the axis units from them. The start
    // time already held is kept.
    Recalc(m_startTime, true);
    return true;
}

bool C3DPostWnd::Recalc(std::uint32_t startTime, bool resetAxes)
{
    if (Graph() == nullptr)
        return false;
    if (resetAxes)
        ResetAxes();
    m_startTime = startTime;
    m_channels = m_kernel.H_GetMaxChannel();
    // The lines start their limits from the axes' label factors.
    for (int a = 0; a < 3; ++a)
        SetAxisUnits(a);
    Graph()->ResetLocatedPoints(0);
    bool made = true;
    // The channel limit is tested before the lines are requested. On failure m_channels becomes 0,
    // which stops OnNewData, while the axes below still get their default ranges.
    if (m_channels != 0 && (m_channels > kMostChannels || !Graph()->CreateLinesDiff(m_channels, kLinePoints))) {
        ShowOutOfMemory(m_env);
        m_channels = 0;
        made = false;
    }
    std::int32_t minima[3] = {0, 0, 0};
    const std::int32_t maxima[3] = {10, 10, 10};
    ApplyAutoRanges(minima, maxima);
    return made;
}

void C3DPostWnd::SetAxisUnits(int axis)
{
    const int code = m_codes[std::size_t(axis)];
    C3DAxis& a = *Axis(axis);
    const post3d::AxisUnits units = post3d::UnitsOf(code, m_kernel.tolmar_get_hard_version());
    // The decimals come first because the label factor below is computed from the axis's current
    // number of decimals.
    if (units.decimals)
        a.SetDecimals(*units.decimals);
    const double factor = post3d::LabelFactor(code, a.Decimals());
    a.SetLabelFactor(factor);
    a.SetScrollFactor(factor);
    if (code == post3d::kTime && axis == 0)
        a.SetScrollSize(kTimeScrollSeconds);
    a.AllowLogScale(units.logAllowed);
    a.SetLengthAxis(units.length);
}

// Converts a raw value into the axis's unit, for codes whose units call for division only. A value
// of 5 with factor 0.5 becomes 10; a factor of 0 leaves it at 5, avoiding a division by zero.
double C3DPostWnd::Scaled(int axis, double value) const
{
    const int code = m_codes[std::size_t(axis)];
    if (!post3d::UnitsOf(code, m_kernel.tolmar_get_hard_version()).divided)
        return value;
    const double factor = Axis(axis)->ValueFactor();
    return factor != 0 ? value / factor : value;
}

// Chooses the records to read from the combination of axis codes. Time against two parametric
// inputs needs only parametric records; noise level against time or inputs uses averaged records.
// A combination that no test matches, such as one with a hit's own parameter on an axis, is built
// from the hits.
C3DPostWnd::Source C3DPostWnd::PointSource() const
{
    using post3d::IsParametric;
    using post3d::IsTimeOrParametric;
    const auto [x, y, z] = m_codes;
    if (x == post3d::kTime && IsParametric(y) && IsParametric(z))
        return Source::ParametricX;
    if (y == post3d::kTime && IsParametric(x) && IsParametric(z))
        return Source::ParametricY;
    if (z == post3d::kTime && IsParametric(x) && IsParametric(y))
        return Source::ParametricZ;
    if (x == post3d::kNoiseLevel && IsTimeOrParametric(y) && IsTimeOrParametric(z))
        return Source::AveragedX;
    if (y == post3d::kNoiseLevel && IsTimeOrParametric(x) && IsTimeOrParametric(z))
        return Source::AveragedY;
    if (z == post3d::kNoiseLevel && IsTimeOrParametric(x) && IsTimeOrParametric(y))
        return Source::AveragedZ;
    if (IsParametric(x) && IsParametric(y) && IsParametric(z))
        return Source::Parametric;
    return Source::Events;
}

void C3DPostWnd::OnNewData(unsigned flags)
{
    if (Graph() == nullptr || m_channels == 0)
        return;
    // Collects over the whole block: one point that moves a limit is enough to have everything
    // drawn again.
    bool limitChanged = false;
    switch (PointSource()) {
    case Source::ParametricX: AddParametricRecords(0, limitChanged); break;
    case Source::ParametricY: AddParametricRecords(1, limitChanged); break;
    case Source::ParametricZ: AddParametricRecords(2, limitChanged); break;
    case Source::Parametric: AddParametricRecords(-1, limitChanged); break;
    case Source::AveragedX: AddAveragedRecords(0, flags, limitChanged); break;
    case Source::AveragedY: AddAveragedRecords(1, flags, limitChanged); break;
    case Source::AveragedZ: AddAveragedRecords(2, flags, limitChanged); break;
    case Source::Events: AddEvents(flags, limitChanged); break;
    }
    // The block is drawn later, from the window's own queue: only new points, unless a line's
    // limit moved and with it the scale.
    if (!m_data.RefreshSuppressed())
        PostRefresh(limitChanged ? SHOWCHANNEL : DATALOADED);
}

bool C3DPostWnd::AddPoint(std::uint32_t line, bool& limitChanged)
{
    // The line number may come from a record or from the chosen parametric channel, so it is
    // checked against both the channel count and the lines that exist. A point without a line is
    // dropped.
    if (line >= m_channels || line >= Graph()->Lines().Lines().size())
        return false;
    // The flag is only ever set here, never cleared, so a later point within the limits does not
    // hide an earlier change.
    if (Graph()->AddDependencePoint(line, m_value[0], m_value[1], m_value[2]))
        limitChanged = true;
    return true;
}

// Each record of the parametric channel is a point: its time on `timeAxis` (none: every axis
// is an input), its inputs on the other axes.
void C3DPostWnd::AddParametricRecords(int timeAxis, bool& limitChanged)
{
    for (const TAG_COUNTERS_OUT& r : m_data.ParametricRecords()) {
        if (r.channel != m_parametricChannel)
            continue;
        // With timeAxis -1 no axis matches and all three read an input. The mask keeps the input
        // index within 0 to 3: the code two above the first parametric one reads input 2.
        for (int a = 0; a < 3; ++a) {
            const double v = a == timeAxis ? post3d::Seconds(r.sec, r.usec, m_startTime)
                                           : post3d::RawParametric(m_data, r, std::uint32_t(m_codes[std::size_t(a)] -
                                                                                            post3d::kFirstParametric) & 3);
            m_value[std::size_t(a)] = Scaled(a, v);
        }
        AddPoint(m_parametricChannel, limitChanged);
    }
}

// Each averaged record with noise samples is a point of its channel; an input not found keeps
// the previous point's value.
void C3DPostWnd::AddAveragedRecords(int noiseAxis, unsigned flags, bool& limitChanged)
{
    const post3d::Sources s{m_kernel, m_data, m_startTime, flags};
    for (const TAG_EV_AVG_OUT& r : m_data.AveragedRecords()) {
        const auto noise = post3d::NoiseLevel(s, r);
        // A record without a noise level gives no point and leaves m_value untouched.
        if (!noise)
            continue;
        for (int a = 0; a < 3; ++a) {
            const int code = m_codes[std::size_t(a)];
            // An axis that is neither noise nor time is taken as a parametric input, which
            // PointSource has made sure of. If no input is found, m_value keeps what the last
            // computed point left there, whichever channel that belonged to.
            if (a == noiseAxis)
                m_value[std::size_t(a)] = Scaled(a, *noise);
            else if (code == post3d::kTime)
                m_value[std::size_t(a)] = Scaled(a, post3d::Seconds(r.sec, r.usec, m_startTime));
            else if (const auto p = post3d::ParametricAt(m_data, m_parametricChannel,
                                                         std::uint32_t(code - post3d::kFirstParametric), r.sec, r.usec))
                m_value[std::size_t(a)] = Scaled(a, *p);
        }
        AddPoint(r.channel, limitChanged);
    }
}

// Each hit is a point of its channel; with parametric axes, only when the last of them found
// a record at or after the hit.
void C3DPostWnd::AddEvents(unsigned flags, bool& limitChanged)
{
    const post3d::Sources s{m_kernel, m_data, m_startTime, flags};
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = m_kernel.D_GetEvData(c, &count);
        // The null test stands in the loop condition, so a channel without hits is passed over and
        // the next one is read.
        for (std::uint32_t i = 0; hits != nullptr && i < count; ++i) {
            const TAG_EV_DATA_OUT& hit = hits[i];
            bool found = true;
            for (int a = 0; a < 3; ++a) {
                const int code = m_codes[std::size_t(a)];
                double v = 0;
                if (post3d::IsParametric(code)) {
                    const auto p = post3d::ParametricAt(m_data, m_parametricChannel,
                                                        std::uint32_t(code - post3d::kFirstParametric), hit.sec, hit.usec);
                    found = p.has_value();
                    v = p.value_or(0);
                } else if (code == post3d::kNoiseLevel) {
                    // A missing noise sample counts as 0 and the point is still added, unlike a
                    // missing parametric record, which can suppress it.
                    v = post3d::NoiseAt(s, c, hit.sec, hit.usec).value_or(0);
                } else {
                    v = post3d::HitValue(s, code, hit, c);
                }
                m_value[std::size_t(a)] = Scaled(a, v);
            }
            if (found)
                AddPoint(c, limitChanged);
        }
    }
}

plat::Messenger::LResult C3DPostWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                     plat::Messenger::LParam)
{
    if (msg != WM_QUERYDATA || Graph() == nullptr)
        return 1;
    m_lastRefresh = wParam;
    // DATALOADED is what OnNewData posts when no limit moved, so the kept image is still to scale
    // and only new points are added to it. Other codes, SHOWCHANNEL among them, go to the general
    // display handling.
    if (wParam == DATALOADED)
        Graph()->DrawNewPoints();
    else
        ApplyDisplayCode(wParam);
    return 1;
}
