/*
 * Shows the latest waveform of each input in one oscillogram group and keeps axes, legend and
 * thresholds in step with it. Kernel messages come in through OnKernelMessage, which routes them
 * to a restart, a threshold or visibility change, or a new waveform. QueryStart must run first: it
 * loads m_inputs and makes one model buffer and one legend row per input, all under the same
 * index. OnNewWave then fills those buffers and adapts the Y range. Apart from this, hits and
 * watch channels decide what the read-out pane says and what dragging a marker does.
 */
#include "main/graphs/CSDOWnd.h"

#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IWaveKernel.h"
#include "main/graphs/OscQueryRouting.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kYDivisions = 4;
constexpr int kYValueKind = 1;
constexpr int kXValueKind = 4;
constexpr std::uint32_t kLocatedXY = 20404;
constexpr std::uint32_t kLocatedX = 20405;
constexpr std::uint32_t kMeasuredVelocity = 20406;

// The lower bound keeps the result above zero, so it can be divided by. SampleStep and the X
// factor both rest on this rate, which makes point positions and axis labels agree.
std::uint32_t ScaleRate(const TAG_SDO_WAVE& wave)
{
    return std::max(wave.maxRateKHz, CSDOWnd::kSlowestScaleKHz);
}

// X units between two samples of the input.
std::int32_t SampleStep(const TAG_SDO_WAVE& wave)
{
    // A rate of zero would divide by zero, so such an input gets step 1.
    if (wave.rateKHz == 0)
        return 1;
    // With a scale rate of 10000 kHz and an input sampled at 2500 kHz, neighbouring samples lie 4
    // units apart. The lower bound of 1 keeps points from falling on one X position.
    return static_cast<std::int32_t>(std::max<std::uint32_t>(ScaleRate(wave) / wave.rateKHz, 1));
}

} // namespace

CSDOWnd::CSDOWnd(GraphEnvironment& env, IWaveKernel& kernel, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_kernel(kernel),
      m_lengthUnits(env.strings, [&env] { return env.LengthUnitKind(); })
{
}

bool CSDOWnd::Create(const std::string& title, int windowType)
{
    if (!CGraphFrameWnd::Create(title, windowType))
        return false;
    // Both callbacks capture this window and are in place before the handler lists can deliver a
    // message.
    Graph()->SetMarkerMovedHandler([this](std::int32_t channel, std::int32_t shift) { OnMarkerMoved(channel, shift); });
    Graph()->SetCursorValuesHandler([this](std::string& pane3) { ShowCursorValues(pane3); });
    return RegisterHandler(HLIST_OSC, WM_QUERYOSC) && RegisterHandler(HLIST_THRESH, WM_QUERYOSC);
}

void CSDOWnd::InitGraph(std::uint32_t group)
{
    m_group = group;
    Graph()->Model().SetGraphType(graph_kind::OSCILLOGRAM, 0);
    YAxis()->SetValueKind(kYValueKind);
    ApplyUnit();
    YAxis()->SetDivisions(kYDivisions);
    YAxis()->Recalc();
    XAxis()->SetValueKind(kXValueKind);
    XAxis()->SetValueFactor(1.0);
    XAxis()->SetDecimals(0);
    XAxis()->Recalc();
}

double CSDOWnd::XFactor() const
{
    // OnNewWave divides by this value, so a factor that is zero or negative is replaced by 1.
    return XAxis()->ValueFactor() > 0 ? XAxis()->ValueFactor() : 1.0;
}

void CSDOWnd::ApplyUnit()
{
    // A unit outside the range from ADC to DECIBELS falls back to raw ADC values.
    int unit = YAxis()->State().unit;
    if (unit < axis_unit::ADC || unit > axis_unit::DECIBELS)
        unit = axis_unit::ADC;
    YAxis()->SetTimeFormat(unit);
    YAxis()->SetOscUnit(false);
}

plat::Messenger::LResult CSDOWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                  plat::Messenger::LParam lParam)
{
    if (msg != WM_QUERYOSC)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    // The three callbacks are what differs between oscillogram windows; the group number is passed
    // along with them.
    return RouteOscQuery(*this, wParam, lParam,
                         {m_group, [this] { return QueryStart(); },
                          [this](plat::Messenger::LParam channel) { OnShowChannel(channel); },
                          [this](plat::Messenger::WParam wave, plat::Messenger::LParam at) { OnNewWave(wave, at); }});
}

// --- restart ---------------------------------------------------------------------------------

bool CSDOWnd::QueryStart()
{
    // After a restart the old hit no longer belongs to what is shown, so the read-out must not
    // offer its position.
    m_located = false;
    GraphModel& model = Graph()->Model();
    Graph()->Legend().RemoveAll();
    std::size_t bytes = 0;
    if (!m_inputs.Load(m_kernel, m_group, &bytes)) {
        model.ReleaseBuffers();
        Graph()->Env().kernel.MemFailed("CSDOWnd::CreateBuffer", bytes);
        return false;
    }
    if (m_inputs.Count() == 0)
        model.ReleaseBuffers();
    else if (!model.CreateBuffers(m_inputs.Count())) {
        // Without buffers the inputs must go too, or Find would still return indexes of traces
        // that were not made.
        m_inputs.Clear();
        return false;
    }
    std::int32_t longest = 1;
    std::uint32_t rate = kSlowestScaleKHz;
    for (std::uint32_t k = 0; k < m_inputs.Count(); ++k)
        SetupTrace(k, longest, rate);

    model.ClearBuffers(true);
    model.SetAutoScale(YAxis()->State().autoRange, true);
    // Microseconds per X unit: a rate of 10000 kHz gives 0.1 and two decimals, the slowest scale
    // of 1000 kHz gives 1 and none.
    const double factor = 1000.0 / rate;
    XAxis()->SetValueFactor(factor);
    XAxis()->SetDecimals(factor < 1 ? 2 : 0);

    YAxis()->SetValueKind(kYValueKind);
    XAxis()->SetValueKind(kXValueKind);
    ApplyUnit();
    // A fixed microvolt range is kept as the user sees it, and the raw limits are derived from it.
    // A shown upper limit of 500 with a value factor of 2 becomes a raw maximum of 250.
    if (YAxis()->State().unit == axis_unit::MICROVOLTS && !YAxis()->State().autoRange) {
        YAxis()->SetMax(RoundToInt(YAxis()->State().shownUpper / YAxis()->ValueFactor()));
        YAxis()->SetMin(RoundToInt(YAxis()->State().shownLower / YAxis()->ValueFactor()));
    }
    model.SetAutoScaleX(XAxis()->State().autoRange != 0, XAxis()->State().scrolling != 0);
    // Converts the longest duration to X units: 2000 microseconds at factor 0.1 make 20000 units.
    // With no inputs the factor is 1, so the constant serves as microseconds and units alike.
    const std::int32_t extent = m_inputs.Count() == 0 ? kNoInputExtentUs : RoundToInt(longest / factor);
    model.SetXExtent(extent);
    FitRangeAfterStart(extent);
    Graph()->Invalidate();
    return true;
}

void CSDOWnd::SetupTrace(std::uint32_t k, std::int32_t& longest, std::uint32_t& rate)
{
    const TAG_SDO_WAVE& wave = m_inputs[k];
    rate = ScaleRate(wave);
    const std::uint32_t samples = OscInputs::Samples(wave, m_kernel.H_GetSdoMaxBuf());
    const std::int32_t preTrigger = wave.preTriggerOff ? 0 : wave.preTrigger;
    CGraphWnd& graph = *Graph();
    const bool filled = graph.Model().FillBuffer(k, samples, wave.channel, wave.input, TraceThreshold(wave),
                                                 preTrigger, SampleStep(wave));
    // One legend row per trace, so that rows and traces keep one index.
    graph.Legend().Add(wave.channel, filled && graph.Model().Buffers()[k].shown != 0);
    // The duration is unsigned, so it is capped before the cast; a larger value would otherwise
    // turn negative and lose the comparison.
    longest = std::max(longest, static_cast<std::int32_t>(std::min<std::uint32_t>(wave.durationUs, INT32_MAX)));
}

std::int32_t CSDOWnd::TraceThreshold(const TAG_SDO_WAVE& wave) const
{
    const IGraphViewKernel& view = Graph()->Env().viewKernel;
    // Off line without a waveform file nothing was measured against a threshold.
    if (!view.IsWaveFileView() && view.IsOffline())
        return 0;
    // A following threshold is read from the kernel at this moment and can change later, which
    // OnShowChannel handles. Otherwise the value in the descriptor holds until the next restart.
    if (wave.thresholdFollows)
        return static_cast<std::int32_t>(m_kernel.H_GetChannelThresh(wave.channel));
    return wave.thresholdAdc;
}

void CSDOWnd::FitRangeAfterStart(std::int32_t extent)
{
    const AxisState& xs = XAxis()->State();
    const AxisState& ys = YAxis()->State();
    std::int32_t xMin = 0, xMax = extent;
    if (!xs.autoRange)
        xMin = xs.minimum, xMax = xs.maximum;
    std::int32_t yMin = ys.minimum, yMax = ys.maximum;
    // Automatic Y is symmetric about zero: up to the tallest trace if the kernel scales
    // automatically, else the full ADC range. SetRange takes left, top, right, bottom, hence yMax
    // before yMin.
    if (ys.autoRange) {
        const IGraphKernel& k = Graph()->Env().kernel;
        const std::int32_t m = k.H_IsOSCAutoScale() ? Graph()->Model().Ranges().BuffersTopInUnit()
                                                    : static_cast<std::int32_t>(k.H_GetSdoMaxADCBit());
        yMin = -m;
        yMax = m;
    }
    SetRange(xMin, yMax, xMax, yMin, false);
}

// --- thresholds and shown channels -------------------------------------------------------------

void CSDOWnd::OnShowChannel(plat::Messenger::LParam lParam)
{
    GraphModel& model = Graph()->Model();
    // Zero means that visibility changed for the whole window; other values carry the channel plus
    // one, so 3 stands for channel 2.
    if (lParam == 0) {
        model.Refit(false, false);
        for (std::uint32_t k = 0; k < model.Buffers().size() && static_cast<int>(k) < Graph()->Legend().Count(); ++k)
            Graph()->Legend().SetShown(static_cast<int>(k), model.Buffers()[k].shown != 0);
        Graph()->Invalidate();
        return;
    }
    // A channel's threshold changed: the traces of its first input follow it.
    const std::int32_t channel = static_cast<std::int32_t>(lParam - 1);
    // Find returns the index plus one and zero for no match, so k - 1 is valid only after the test
    // for zero.
    const std::uint32_t k = m_inputs.Find(channel, 0);
    if (k == 0 || !m_inputs[k - 1].thresholdFollows)
        return;
    model.SetBufferThreshold(k - 1, static_cast<std::int32_t>(m_kernel.H_GetChannelThresh(channel)));
    Graph()->Invalidate();
}

// --- a new waveform --------------------------------------------------------------------------

void CSDOWnd::OnNewWave(plat::Messenger::WParam wParam, plat::Messenger::LParam lParam)
{
    // The message parameter packs channel and input together; an input that this window does not
    // show is ignored.
    const std::int32_t channel = OscInputs::ChannelOf(wParam);
    const std::uint32_t k = m_inputs.Find(channel, OscInputs::InputOf(wParam));
    if (k == 0)
        return;
    GraphModel& model = Graph()->Model();
    std::vector<PointI>* points = model.GetBufferPoints(k - 1);
    const std::int16_t* samples = nullptr;
    const std::uint32_t handedOut = m_kernel.D_GetOSCData(&samples);
    if (!points || points->empty() || !samples || handedOut == 0)
        return;
    m_located = false;
    const TAG_SDO_WAVE& wave = m_inputs[k - 1];
    const std::int32_t step = SampleStep(wave);
    // The duration in X units. At 1000 microseconds, factor 0.1 and step 4 the span is 10000
    // units, and the rounded-up division below expects 2500 samples.
    const std::int64_t span = std::max(RoundToInt(wave.durationUs / XFactor()), 0);
    // The descriptor's length is only what the settings expected: never more points than the
    // trace holds, nor more samples than the kernel's buffer hands out.
    const std::size_t count = std::min<std::size_t>({static_cast<std::size_t>((span + step - 1) / step), points->size(),
                                                     handedOut});
    double sumSquares = 0;
    std::int32_t peak = 0;
    for (std::size_t j = 0; j < count; ++j) {
        // Widened to 32 bits first, so that std::abs can also represent the magnitude of -32768.
        const std::int32_t v = samples[j];
        (*points)[j] = PointI{static_cast<std::int32_t>(j * step), v};
        sumSquares += double(v) * v;
        peak = std::max(peak, std::abs(v));
    }
    // Clears the tail, or a shorter waveform would leave points of the previous one behind it.
    std::fill(points->begin() + static_cast<std::ptrdiff_t>(count), points->end(), PointI{});

    const IGraphKernel& graphKernel = Graph()->Env().kernel;
    const auto ch = static_cast<std::uint32_t>(channel);
    // The stretch that the copied samples really cover. With a span of 10 units and step 4, three
    // samples reach 12 and the span of 10 counts; if just two were handed out, 8 counts.
    const double covered = std::min<double>(double(span), double(count) * step);
    // Each sample weighs step / covered, so 2500 samples at step 4 over 10000 units give
    // sumSquares / 2500, the mean square. The root is scaled by the channel's conversion factor;
    // zero coverage yields 0 instead of a division by zero.
    const double rms = covered > 0 ? graphKernel.H_Get_K_mkV_sdo(ch) * std::sqrt(step / covered * sumSquares) : 0.0;
    // A flat waveform has peak 0; raising it to 1 keeps zero out of the dB calculation.
    const std::int32_t amplitude = std::max(peak, 1);
    const std::int32_t db = RoundToInt(graphKernel.H_Calc_sdo_dB(static_cast<std::uint32_t>(amplitude), ch));
    // The stored height is ten counts above the peak, which leaves a margin when the Y range
    // follows it.
    model.SetBufferStats(k - 1, amplitude + 10, db, rms);
    if (static_cast<int>(k - 1) < Graph()->Legend().Count())
        Graph()->Legend().SetValues(static_cast<int>(k - 1), rms, db);
    // Has to follow SetBufferStats, since the range is taken from the stored heights of the
    // traces.
    FollowTallestTrace();
    Graph()->Invalidate();
    // The stop request comes last, once the samples have been copied out of the kernel's buffer.
    if (lParam != 0)
        m_kernel.H_StopSdo();
}

void CSDOWnd::FollowTallestTrace()
{
    // Both switches must be on: a fixed axis keeps the user's limits, and without kernel scaling
    // the full ADC range set at the restart stays.
    if (!YAxis()->State().autoRange || !Graph()->Env().kernel.H_IsOSCAutoScale())
        return;
    const std::int32_t m = Graph()->Model().Ranges().BuffersTopInUnit();
    YAxis()->SetMax(m);
    YAxis()->SetMin(-m);
    OnAxisRangeChanged(false, -m, m);
    // Passes the current X limits back unchanged, so only the vertical range moves.
    SetRange(XAxis()->State().minimum, m, XAxis()->State().maximum, -m, true);
}

// --- hits and markers --------------------------------------------------------------------------

void CSDOWnd::OnNewHits(bool flag, std::uint32_t count, const TAG_EV_DATA_OUT* hits)
{
    m_located = false;
    if (!flag || !hits)
        return;
    // Walks from the last entry to the first and stops at the first hit on a channel whose input 0
    // is shown. With count 3 it visits 2, 1, 0; with count 0 the body does not run. That hit
    // decides alone: if it lacks the waveform flag, older hits are not consulted.
    for (std::uint32_t i = count; i-- > 0;) {
        const TAG_EV_DATA_OUT& hit = hits[i];
        if (m_inputs.Find(hit.channel, 0) == 0)
            continue;
        m_located = (hit.flags & HIT_FLAG_WAVEFORM) != 0;
        m_locatedX = hit.x;
        m_locatedY = hit.y;
        return;
    }
}

void CSDOWnd::SetMarkerValue(std::uint32_t value)
{
    // The value is kept if at least one of the two watch channels is shown here. Otherwise it
    // becomes 0, which ShowCursorValues takes as nothing to show.
    bool watched = false;
    for (int watch = 0; watch < 2; ++watch)
        watched = watched || m_inputs.Find(static_cast<std::int32_t>(m_kernel.WatchChannel(watch)), 0) != 0;
    m_markerValue = watched ? value : 0;
}

void CSDOWnd::OnMarkerMoved(std::int32_t channel, std::int32_t shift)
{
    // For a located hit the shift goes to the search callback, if one is set, and the watch times
    // stay untouched.
    if (m_located) {
        if (m_findEvent)
            m_findEvent(channel, shift);
        return;
    }
    // Both watches are tested without stopping early, because the same channel may be set in both.
    for (int watch = 0; watch < 2; ++watch)
        if (static_cast<std::int32_t>(m_kernel.WatchChannel(watch)) == channel)
            m_kernel.ShiftWatchTime(watch, shift);
    m_kernel.N_ReadyNewOSC();
}

void CSDOWnd::ShowCursorValues(std::string& text)
{
    const plat::StringTable& strings = Graph()->Env().strings;
    if (m_located && !IsNoValue(m_locatedX)) {
        // The length unit may have changed since the last read-out, so it is refreshed before
        // formatting.
        m_lengthUnits.Refresh();
        const std::string x = m_lengthUnits.FormatConverted(m_locatedX, false);
        // A missing Y selects the text that takes X alone.
        const std::string shown = IsNoValue(m_locatedY)
                                      ? plat::format(strings.get(kLocatedX), x)
                                      : plat::format(strings.get(kLocatedXY), x,
                                                     m_lengthUnits.FormatConverted(m_locatedY, false));
        text = m_lengthUnits.ApplyUnits(shown);
        return;
    }
    // The callback is tested before the call, since calling an empty std::function throws. If no
    // branch applies, the text passed in is left as it was.
    if (m_markerValue != 0 && m_velocityRunning && m_velocityRunning())
        text = plat::format(strings.get(kMeasuredVelocity), static_cast<int>(m_markerValue));
}
