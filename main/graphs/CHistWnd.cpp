/*
 * Counts hit values into bins and shows them as histogram lines. SetParameter fixes the parameter
 * and bin width and calls Recalc, which creates the lines, clears the remembered hit times and
 * sets the ranges; it has to come before OnNewData, which skips hits that have no line. OnNewData
 * then takes each channel's hits through ConvertParameter, rounds the value and adds it to its
 * bin. Kernel messages only repaint or refit what is already counted.
 */
#include "main/graphs/CHistWnd.h"

#include "common/CMsgMan.h"
#include "common/NoValue.h"
#include "common/RoundToInt.h"
#include "common/TagEvDataOut.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IHistogramMaxima.h"
#include "main/graphs/IOnlineKernel.h"

#include <bit>
#include <cmath>
#include <new>

namespace {

constexpr std::uint32_t kNoMemoryText = 143;
constexpr std::uint32_t kNotLocatedBits = 0xC46535FEu;
constexpr std::int64_t kLongestGap = 0x6FFFFFFF;
constexpr int kLocationParameter = 23;
constexpr int kTimeBetweenHits = 61;

} // namespace

CHistWnd::CHistWnd(GraphEnvironment& env, IOnlineKernel& kernel, const IHistogramMaxima& maxima, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_environment(env), m_kernel(kernel), m_maxima(maxima)
{
}

CHistWnd::~CHistWnd() = default;

bool CHistWnd::Create(const std::string& title, int windowType)
{
    // The handler is registered only once the frame exists, since a failed creation stops the
    // expression.
    return CGraphFrameWnd::Create(title, windowType) && RegisterHandler(HLIST_GRAPH, WM_QUERYDATA);
}

bool CHistWnd::InThousandths(int parameter)
{
    // ConvertParameter multiplies these same four by 1000, and SetParameter gives them an axis
    // factor of 0.001; a parameter added in one place needs the others too.
    return parameter == 5 || parameter == 8 || parameter == 11 || parameter == 81;
}

bool CHistWnd::SetParameter(const HistogramDescription& d)
{
    m_parameter = d.parameter;
    m_rememberedMax = 0;
    m_total = d.oneLine;
    XAxis()->AllowLogScale(false);
    YAxis()->AllowLogScale(true);
    YAxis()->SetValueKind(3);
    Graph()->Model().SetGraphType(graph_kind::HISTOGRAM, d.subKind);
    std::int32_t width = 0;
    if (InThousandths(m_parameter)) {
        XAxis()->SetDecimals(1);
        XAxis()->SetValueFactor(0.001);
        // Bins are whole numbers, so the width is scaled like the values: 0.5 becomes 500.
        width = RoundToInt(d.binWidth / 0.001);
    } else {
        width = RoundToInt(d.binWidth);
    }
    // Bins are at least one unit wide whatever the description says: the bin of a value is
    // found by dividing by the width.
    m_binWidth = width > 0 ? static_cast<std::uint32_t>(width) : 1;
    Recalc(true);
    return true;
}

bool CHistWnd::Recalc(bool reset)
{
    if (reset) {
        XAxis()->SetAutoRange(true);
        YAxis()->SetAutoRange(true);
    }
    m_channels = m_kernel.H_GetMaxChannel();
    std::int32_t xMax = m_maxima.HistogramMaximum(m_parameter == 5 || m_parameter == 11, m_parameter);
    if (m_parameter == kLocationParameter)
        m_rememberedMax = xMax;
    // With no maximum known, the axis spans ten bins: width 500 gives 5000. The product is formed
    // in 64 bits and capped, because a width of 300000000 would give 3000000000, beyond a signed
    // 32-bit value.
    if (xMax == 0)
        xMax = static_cast<std::int32_t>(std::min<std::uint64_t>(std::uint64_t{m_binWidth} * 10, INT32_MAX));
    GraphModel& model = Graph()->Model();
    if (m_channels != 0) {
        if (!model.CreateFullLines(m_total ? 1 : m_channels, m_binWidth, m_total)) {
            ReportNoMemory();
            return false;
        }
        try {
            // Zeroed times mean "no hit yet", so after a recount the first hit of each channel
            // yields no gap.
            m_previous.assign(m_channels, HitTime{});
        } catch (const std::bad_alloc&) {
            ReportNoMemory();
            return false;
        }
    } else {
        m_previous.clear();
    }
    const AxisState& xs = XAxis()->State();
    const AxisState& ys = YAxis()->State();
    model.SetAutoScale(ys.autoRange, true);
    model.SetAutoScaleX(xs.autoRange != 0, false);
    model.SetAvgParams(10, xMax);
    // An automatic X axis runs from 0 to the maximum and an automatic Y axis starts at 0 to 10;
    // otherwise the limits held by the axis are kept.
    const std::int32_t x0 = xs.autoRange ? 0 : xs.minimum;
    const std::int32_t x1 = xs.autoRange ? xMax : xs.maximum;
    const std::int32_t y0 = ys.autoRange ? 0 : ys.minimum;
    const std::int32_t y1 = ys.autoRange ? 10 : ys.maximum;
    // The corners go in as left, top, right, bottom, so the larger Y value comes second.
    SetRange(x0, y1, x1, y0, false);
    Graph()->SetPlotStyle(1, false);
    return true;
}

void CHistWnd::OnNewData(int flag)
{
    GraphModel& model = Graph()->Model();
    const std::size_t lines = model.Series().size();
    for (std::uint32_t i = 0; i < m_channels; ++i) {
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = m_kernel.D_GetEvData(i, &count);
        const std::uint32_t line = m_total ? 0 : i;
        if (!hits || line >= lines)
            continue;
        for (std::uint32_t j = 0; j < count; ++j) {
            const std::int32_t value = RoundToInt(ConvertParameter(hits[j], m_parameter, i, j, flag));
            m_lastValue = static_cast<std::uint32_t>(value);
            // Integer division gives the bin's left edge: value 1234 with width 500 falls in bin
            // 1000. LastValue keeps the 1234.
            const std::uint32_t left = m_lastValue / m_binWidth * m_binWidth;
            model.AddHistogramValue(line, left);
        }
    }
    Graph()->Invalidate();
}

// Turns one hit into the number to be counted; parameters not listed give 0. For the time between
// hits it also updates the channel's stored time, so each hit should be converted once, in time
// order.
double CHistWnd::ConvertParameter(const TAG_EV_DATA_OUT& hit, int parameter, std::uint32_t channel, std::uint32_t,
                                  int flag)
{
    const std::int32_t gain = hit.gain;
    switch (parameter) {
    case 5: return m_kernel.Calc_Exact_Amp_dB(hit.amplitude, channel, gain) * 1000;
    case 8:
        if (hit.counts == 0)
            return 0;
        return double(m_kernel.Calc_Amp_mkV(static_cast<std::int16_t>(hit.amplitude), channel, gain)) / hit.counts *
               1000;
    case 11: return m_kernel.Calc_Exact_Ener_dB(m_kernel.ConvertEnergy(&hit), channel, gain) * 1000;
    case 12: return RoundToInt(m_kernel.Calc_Exact_Ener_MARSE(m_kernel.ConvertEnergy(&hit), channel, gain));
    case 13: return hit.duration;
    case 14: return hit.riseTime;
    case 15: return hit.counts;
    // Counts per thousand units of duration: 20 counts over 400 give 50. A zero duration gives 0
    // instead of a division by zero.
    case 16: return hit.duration != 0 ? double(hit.counts) * 1000 / hit.duration : 0;
    case kLocationParameter: {
        // The coordinate is compared by its bits, so only the two exact marker patterns count as
        // not located.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(hit.x);
        const bool located = bits != NO_VALUE_BITS && bits != kNotLocatedBits;
        // The value sits above the low four bits of the flags: 0x35 gives 3.
        return located && (flag & 4) != 0 ? hit.flags >> 4 : 0;
    }
    case kTimeBetweenHits: return TimeSincePrevious(hit, channel);
    case 81: {
        const std::uint32_t threshold = m_kernel.H_GetChannelThresh(static_cast<std::int32_t>(channel));
        if (hit.counts == 0 || threshold == 0)
            return 0;
        // Amplitude 200 over threshold 100 with 10 counts gives ln 2 / 10 * 1000, about 69.3; the
        // check above keeps both divisors from being zero.
        return std::log(double(hit.amplitude) / threshold) / hit.counts * 1000;
    }
    default: return 0;
    }
}

double CHistWnd::TimeSincePrevious(const TAG_EV_DATA_OUT& hit, std::uint32_t channel)
{
    if (channel >= m_previous.size())
        return 0;
    HitTime& previous = m_previous[channel];
    if (previous.sec == 0 && previous.usec == 0) {
        previous = {hit.sec, static_cast<std::int32_t>(hit.usec)};
        return 0;
    }
    // Microseconds are summed in 64 bits because seconds times a million soon outgrows 32. From 1
    // s 999900 to 2 s 100 the gap is 200.
    const std::int64_t now = std::int64_t{hit.sec} * 1000000 + std::int64_t{hit.usec};
    const std::int64_t before = std::int64_t{previous.sec} * 1000000 + previous.usec;
    const std::int64_t gap = now - before;
    // A hit no later than the stored one counts as 0 and does not replace it, so the next gap
    // still starts from the latest time.
    if (gap <= 0)
        return 0;
    previous = {hit.sec, static_cast<std::int32_t>(hit.usec)};
    // The cap keeps the gap within a signed 32-bit value, which OnNewData rounds it to.
    return static_cast<double>(std::min(gap, kLongestGap));
}

plat::Messenger::LResult CHistWnd::OnKernelMessage(std::uint32_t, plat::Messenger::WParam wParam,
                                                   plat::Messenger::LParam)
{
    switch (wParam) {
    case SHOWCHANNEL:
        // Showing or hiding a channel can change what has to fit, so the model is refitted before
        // the repaint; colour changes need only the repaint.
        Graph()->Model().Refit(false, false);
        Graph()->Invalidate();
        break;
    case COLORCHANNEL: Graph()->Invalidate(); break;
    case COLORTOALL:
        XAxis()->Invalidate();
        YAxis()->Invalidate();
        break;
    case BACKCOLORTOALL: Graph()->SetBackColor(m_environment.viewKernel.GraphBackColor(), true); break;
    default: break;
    }
    return 1;
}

void CHistWnd::ReportNoMemory() const
{
    CMsgMan(m_environment.strings, &m_environment.prompt).ErrMsg(kNoMemoryText);
}
