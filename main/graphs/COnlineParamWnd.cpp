/*
 * Turns the kernel's messages into graph content: a start message sizes the buffers and prepares
 * the graph, and each cycle-end message then runs fetch, convert and queue. The queued integers
 * reach the graph later through Drain, usually from a timer, so the kernel's waiting thread is not
 * held up by drawing. Scatter windows skip the queue and add their points to the model directly,
 * while bar windows keep only the newest interval. Create and SetUp come first, but cycle ends are
 * ignored until a start has filled m_interval. The row of ParamWindowKind chooses the branch at
 * nearly every step.
 */
#include "main/graphs/COnlineParamWnd.h"

#include "common/CMsgMan.h"
#include "common/RoundToInt.h"
#include "platform/StringTable.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IOnlineFrameHost.h"
#include "main/graphs/IOnlineKernel.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr std::uint32_t kNoMemoryText = 143;
constexpr std::uint32_t kTimeAxisText = 21077;
constexpr int kDrawDelayMs = 30;
constexpr std::uint32_t kHardVersionMilli = 0xA201;
constexpr std::uint32_t kRawPerPoint = 4; // maximum-amplitude point, maximum-count point

template <typename T>
void Widen(const T* values, std::size_t count, double* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<double>(values[i]);
}

// Truncated toward zero and kept inside the 32-bit range (NaN gives 0).
std::int32_t Truncate(double v)
{
    if (std::isnan(v))
        return 0;
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined. Both limits are exact as doubles, so -3.7 gives -3 and 1e12 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), double(std::numeric_limits<std::int32_t>::min()),
                                                double(std::numeric_limits<std::int32_t>::max())));
}

} // namespace

COnlineParamWnd::COnlineParamWnd(GraphEnvironment& env, IOnlineKernel& kernel, const ParamWindowKind& kind,
                                 IOnlineFrameHost* host, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_environment(env), m_kernel(kernel), m_kind(kind), m_host(host)
{
}

COnlineParamWnd::~COnlineParamWnd() = default;

bool COnlineParamWnd::Create(const std::string& title, int windowType)
{
    if (!CGraphFrameWnd::Create(title, windowType))
        return false;
    // The frame has to exist before it joins a list, since messages may arrive from then on. Cycle
    // ends that come before the first start are dropped, because m_interval is still empty.
    if (!RegisterHandler(HLIST_GRAPH, WM_QUERYDATA))
        return false;
    // The noise bars also follow the threshold shown with them.
    if (m_kind.graphKind == graph_kind::NOISE_BARS && !RegisterHandler(HLIST_THRESH, WM_QUERYDATA))
        return false;
    SetTimeWindow(m_kind.IsTimeWindow());
    return true;
}

void COnlineParamWnd::SetUp(int argument)
{
    // Stored ahead of the early return below, because Fetch, Convert and SetTimeRange read the
    // input even for kinds that skip the rest of the set-up.
    if (m_kind.source == ParamWindowKind::Source::Paramet)
        m_input = argument;
    // These kinds get their graph type in QueryStart instead, so nothing further is prepared here.
    if (m_kind.timeKindOnStart)
        return;
    GraphModel& model = Graph()->Model();
    model.SetGraphType(m_kind.graphKind, m_kind.subKind);
    // Values are kept as whole tenths: 12.3 is stored as 123, and the factor 0.1 with one decimal
    // shows it as 12.3 again. Convert divides by the same factor, so the two must stay in step.
    if (m_kind.tenths) {
        YAxis()->SetDecimals(1);
        YAxis()->SetValueFactor(0.1);
    }
    YAxis()->AllowLogScale(m_kind.logY);
    if (m_kind.pointStyle)
        Graph()->SetPlotStyle(0, false);
    if (m_kind.xDivisions != 0)
        XAxis()->SetDivisions(m_kind.xDivisions);
    if (m_kind.radioAxis)
        YAxis()->SetValueKind(3);
    // Ten bars stand in until StartBars creates them again with the real line count.
    if (m_kind.IsBars() && !model.CreateBars(10, false))
        ReportNoMemory();
}

void COnlineParamWnd::UpdateTitle()
{
    if (m_kind.source != ParamWindowKind::Source::Paramet)
        return;
    std::string name;
    m_kernel.H_GetParName(&name, static_cast<std::uint32_t>(m_input));
    SetTitleText(name + " / " + m_environment.strings.get(kTimeAxisText));
}

// Unnormalised values pass through, capped at the largest signed integer. Normalised ones map to 0
// to 100 by kind: kind 0 halves the value, kinds 1 and 2 spread 1280 to 2304 over the scale, kind
// 3 does so with 2048 to 3840, and kind 4 only caps at 100. For example, 1792 gives (1792 - 1280)
// * 0.09765625 = 50 for kind 1, and 2944 gives 896 * 100 / 1792 = 50 for kind 3.
std::int32_t COnlineParamWnd::RadioLevel(std::uint32_t r, int kind, bool normalise)
{
    if (!normalise || kind < 0 || kind > 4)
        return static_cast<std::int32_t>(std::min<std::uint32_t>(r, std::numeric_limits<std::int32_t>::max()));
    switch (kind) {
    case 0: return r <= 200 ? RoundToInt(r * 0.5) : 100;
    case 1:
    case 2:
        if (r < 0x500)
            return 0;
        return r > 0x900 ? 100 : RoundToInt((r - 0x500) * 0.09765625);
    case 3:
        if (r < 0x800)
            return 0;
        return r > 0xF00 ? 100 : RoundToInt((r - 0x800) * 100.0 / 1792.0);
    default: return r <= 100 ? static_cast<std::int32_t>(r) : 100;
    }
}

// --- the kernel's messages -------------------------------------------------------------------

plat::Messenger::LResult COnlineParamWnd::OnKernelMessage(std::uint32_t, plat::Messenger::WParam wParam,
                                                          plat::Messenger::LParam lParam)
{
    // wParam is either one of these codes or, in the default branch, the row of a finished cycle.
    // A new code therefore needs its own case, or it would be read as a row number. The message
    // number is ignored, so both handler lists lead here.
    switch (wParam) {
    case QUERYSTART: QueryStart(lParam); break;
    case SHOWCHANNEL: OnShowChannel(); break;
    case COLORCHANNEL: Graph()->Invalidate(); break;
    case COLORTOALL:
        XAxis()->Invalidate();
        YAxis()->Invalidate();
        if (SecondYAxis())
            SecondYAxis()->Invalidate();
        break;
    case BACKCOLORTOALL: Graph()->SetBackColor(m_environment.viewKernel.GraphBackColor(), true); break;
    case DATALOADED:
        // The whole file is in: the graph takes what waits before it fits its time axis.
        Drain();
        if (m_kind.IsTimeWindow())
            Graph()->Model().FitTimeAxis();
        break;
    default: OnCycleEnd(static_cast<std::uint32_t>(wParam), lParam); break;
    }
    return 1;
}

void COnlineParamWnd::OnShowChannel()
{
    // A total adds up every channel whichever ones are shown, so its range does not depend on the
    // selection and needs no refit.
    if (m_kind.accumulation != ParamWindowKind::Accumulation::Total)
        Graph()->Model().Refit(false, false);
    Graph()->Invalidate();
}

void COnlineParamWnd::QueryStart(plat::Messenger::LParam lParam)
{
    std::uint32_t exponent = 0;
    // The interval length is the mantissa times ten to the minus exponent: mantissa 5 with
    // exponent 1 is 0.5. Convert needs both parts for rates, the exponent through the axis's time
    // factor.
    m_kernel.D_GetAvgParam(&m_cycles, &m_mantissa, &m_measTime, &exponent);
    const std::uint32_t channels = m_kernel.H_GetMaxChannel();
    // The width is the number of values per row in the kernel's arrays, the line count the number
    // of lines drawn. They differ for single-line windows: with 8 channels the width is 8 and the
    // line count 1, and with no channels both are 0.
    m_width = m_kind.lines == ParamWindowKind::Lines::Service ? m_kernel.GetMaxServ() : channels;
    m_lineCount = m_kind.lines == ParamWindowKind::Lines::One ? std::min<std::uint32_t>(m_width, 1) : m_width;
    GraphModel& model = Graph()->Model();
    if (m_kind.timeKindOnStart)
        model.SetGraphType(graph_kind::TIME, 0);
    // Bars and scatter plots start afresh whatever lParam says; only the time graphs below can
    // continue.
    if (m_kind.IsBars())
        return StartBars();
    if (m_kind.accumulation == ParamWindowKind::Accumulation::Scatter)
        return StartScatter();
    // More than nine decimals would mean a corrupt interval; the axis keeps what it can show.
    exponent = std::min<std::uint32_t>(exponent, 9);
    XAxis()->SetDecimals(static_cast<int>(exponent));
    // Sums, buffers and waiting values are deliberately left alone on this path, so run-on curves
    // carry on from where they were.
    if (lParam != 0 && !m_kind.alwaysReset) {
        // A new display period: the values stay and every line gets room for N more.
        if (m_lineCount != 0 && !model.CreateLines(m_lineCount, m_cycles, 0, true))
            ReportNoMemory();
        return;
    }
    // Values still waiting belong to the previous run and would otherwise be drawn at the start of
    // the new one.
    DropPending();
    m_interval.clear();
    m_bulk.clear();
    m_sums.assign(m_lineCount, 0.0);
    // The replay option is read only at a fresh start. If it was off then, m_bulk stays empty and
    // OnCycleEnd refuses groups until the next fresh start.
    if (m_lineCount != 0 && AllocateBuffers(m_environment.kernel.IsReplayHistory())) {
        if (!model.CreateLines(m_lineCount, m_cycles, 0, false))
            ReportNoMemory();
        else if (m_kind.source == ParamWindowKind::Source::Paramet)
            model.SetLinesParamInput(m_input);
    }
    model.SetAutoScale(YAxis()->State().autoRange, true);
    XAxis()->SetAutoRange(true);
    // Turns the axis's integers into time: exponent 1 gives a factor of 0.1. Rate conversion
    // divides by this factor, so it has to be set before the first cycle ends.
    XAxis()->SetTimeFactor(std::pow(10.0, -static_cast<double>(exponent)));
    model.SetAvgParams(m_mantissa, static_cast<std::int32_t>(std::min<std::uint32_t>(m_measTime, INT32_MAX)));
    SetTimeRange();
}

// Sizes the buffers for one interval or for a full group. False means the basic buffers failed;
// m_interval is then empty, which makes OnCycleEnd ignore every cycle. A failure of the group
// buffer alone still returns true.
bool COnlineParamWnd::AllocateBuffers(bool bulk)
{
    const std::size_t rows = bulk ? kMaxBulk : 1;
    try {
        m_interval.assign(m_lineCount, 0);
        m_raw.assign(rows * m_width, 0.0);
        m_pending.reserve(rows * m_lineCount);
    } catch (const std::bad_alloc&) {
        m_interval.clear();
        m_environment.kernel.MemFailed(m_kind.ctorLabel, m_lineCount * sizeof(std::int32_t));
        return false;
    }
    if (!bulk)
        return true;
    try {
        m_bulk.assign(rows * m_lineCount, 0);
    } catch (const std::bad_alloc&) {
        // Without the group buffer the window goes on with single intervals only.
        m_environment.kernel.MemFailed(m_kind.queryLabel, rows * m_lineCount * sizeof(std::int32_t));
    }
    return true;
}

void COnlineParamWnd::SetTimeRange()
{
    // The range takes signed 32-bit values, so a longer measuring time is cut to the largest of
    // them.
    const auto right = static_cast<std::int32_t>(std::min<std::uint32_t>(m_measTime, INT32_MAX));
    const AxisState& y = YAxis()->State();
    if (!y.autoRange) {
        SetRange(0, y.maximum, right, y.minimum, false);
        return;
    }
    // The automatic range starts at 0 to 10 and is only ever widened by the lines' parameter
    // scales. Scales of -5 to 20 and 0 to 50 give -5 to 50.
    std::int32_t bottom = 0, top = 10;
    if (m_kind.source == ParamWindowKind::Source::Paramet) {
        const auto input = static_cast<std::uint32_t>(m_input);
        for (std::uint32_t i = 0; i < m_lineCount; ++i) {
            const POINT scale = m_kernel.H_GetParScale(i, input);
            bottom = std::min(bottom, scale.x);
            top = std::max(top, scale.y);
        }
    }
    // SetRange takes the top of the y range before the right edge and the bottom after it.
    SetRange(0, top, right, bottom, false);
}

void COnlineParamWnd::StartBars()
{
    DropPending();
    m_bulk.clear();
    m_interval.clear();
    m_sums.assign(m_lineCount, 0.0);
    if (m_lineCount != 0) {
        // The bars take groups whatever the replay option says: they keep one interval.
        if (!AllocateBuffers(false))
            return;
        // The raw buffer still needs room for a full group, although only one converted interval
        // is kept: ConvertRows goes through every row so that running sums miss nothing.
        m_raw.assign(std::size_t{kMaxBulk} * m_width, 0.0);
        if (!Graph()->Model().CreateBars(m_lineCount, true))
            ReportNoMemory();
    }
    Graph()->Model().SetAutoScale(YAxis()->State().autoRange, true);
    XAxis()->SetAutoRange(true);
}

void COnlineParamWnd::StartScatter()
{
    m_interval.clear();
    m_bulk.clear();
    if (m_lineCount == 0)
        return;
    // Scatter points never pass through m_interval; it is allocated because OnCycleEnd takes a
    // non-empty m_interval as the sign that the window has started.
    if (!AllocateBuffers(false))
        return;
    m_raw.assign(std::size_t{kMaxBulk} * m_width * kRawPerPoint, 0.0);
    if (!Graph()->Model().CreateLinesDiff(m_lineCount, 0, 0, true))
        ReportNoMemory();
    Graph()->Model().SetAutoScale(YAxis()->State().autoRange, true);
    XAxis()->SetAutoRange(true);
}

// --- one cycle -------------------------------------------------------------------------------

void COnlineParamWnd::OnCycleEnd(std::uint32_t row, plat::Messenger::LParam lParam)
{
    // The kernel delivers at most 61 intervals at once; a larger count would read and write
    // past the buffers, so it is refused.
    if (lParam < 0 || lParam > static_cast<plat::Messenger::LParam>(kMaxBulk) || m_interval.empty())
        return;
    // An lParam of 0 means one current interval; 1 to 61 is the size of a group read from the
    // history. A group of one still counts as a group, which matters to the dB conversions.
    const bool bulk = lParam > 0;
    const auto n = static_cast<std::uint32_t>(bulk ? lParam : 1);
    using A = ParamWindowKind::Accumulation;
    const bool oneInterval = m_kind.IsBars() || m_kind.accumulation == A::Scatter;
    // Bars and scatter plots are exempt because they never write to the group buffer.
    if (bulk && !oneInterval && m_bulk.empty())
        return;
    // A failed fetch drops the whole cycle before any running sum is touched.
    if (!Fetch(row, n))
        return;
    if (m_kind.accumulation == A::Scatter)
        return AddScatterPoints(n);
    if (oneInterval) {
        ConvertRows(n, bulk, m_interval.data());
        Queue(m_interval.data(), 1);
        return;
    }
    std::int32_t* out = bulk ? m_bulk.data() : m_interval.data();
    ConvertRows(n, bulk, out);
    Queue(out, n, m_kernel.D_GetAvgIntervalNo(row));
    // The host shows the events of all lines together, summed from the unrounded totals and capped
    // at the largest signed integer.
    if (m_host && m_kind.source == ParamWindowKind::Source::Events && m_kind.accumulation == A::RunOn) {
        double total = 0;
        for (double s : m_sums)
            total += s;
        m_host->SetOscCountText(static_cast<std::int32_t>(std::min<double>(total, INT32_MAX)));
    }
}

bool COnlineParamWnd::Fetch(std::uint32_t row, std::uint32_t n)
{
    using S = ParamWindowKind::Source;
    const std::size_t count = std::size_t{n} * m_width;
    double* out = m_raw.data();
    // Checked before any read or write: a continued start can change m_width without resizing
    // m_raw, and a point needs four values instead of one.
    if (m_raw.size() < count * (m_kind.source == S::MaxAmpCount ? kRawPerPoint : 1))
        return false;
    // Each getter returns n rows of m_width values one after another, or null when there is
    // nothing to read. The comma expression widens the values first and then returns true.
    switch (m_kind.source) {
    case S::Events:
        if (const auto* v = m_kernel.D_GetAvgEvents(row))
            return Widen(v, count, out), true;
        return false;
    case S::Amp:
        if (const auto* v = m_kernel.D_GetAvgAmp(row))
            return Widen(v, count, out), true;
        return false;
    case S::Energy:
        if (const auto* v = m_kernel.D_GetAvgEnergy(row))
            return Widen(v, count, out), true;
        return false;
    case S::EnergyEvents:
    case S::TigEvents: {
        const double* v = m_kind.source == S::TigEvents ? m_kernel.D_GetAvgTig(row) : m_kernel.D_GetAvgEnergy(row);
        const std::uint32_t* events = m_kernel.D_GetAvgEvents(row);
        if (!v || !events)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const double product = v[i] * events[i];
            // This product is rounded for each channel before any summing: 0.3 times 2 gives 1,
            // not 0.6. Energy products keep their fraction.
            out[i] = m_kind.source == S::TigEvents ? RoundToInt(product) : product;
        }
        return true;
    }
    case S::Duration:
        if (const auto* v = m_kernel.D_GetAvgDuration(row))
            return Widen(v, count, out), true;
        return false;
    case S::RiseTime:
        if (const auto* v = m_kernel.D_GetAvgRiseTime(row))
            return Widen(v, count, out), true;
        return false;
    case S::Tig:
        if (const auto* v = m_kernel.D_GetAvgTig(row))
            return Widen(v, count, out), true;
        return false;
    case S::Noise:
        if (const auto* v = m_kernel.D_GetNoiseEvents(row))
            return Widen(v, count, out), true;
        return false;
    case S::Thresh:
        if (const auto* v = m_kernel.D_GetAvgThresh(row))
            return Widen(v, count, out), true;
        return false;
    case S::Gain:
        if (const auto* v = m_kernel.D_GetAvgGain(row))
            return Widen(v, count, out), true;
        return false;
    case S::MaxAmp:
        if (const auto* v = m_kernel.D_GetMaxAmp(row))
            return Widen(v, count, out), true;
        return false;
    case S::Paramet:
        if (const auto* v = m_kernel.D_GetAvgParamet(row, static_cast<std::uint32_t>(m_input)))
            return Widen(v, count, out), true;
        return false;
    case S::Radio:
        if (const auto* v = m_kernel.D_GetAvgRadioPar(row, m_kind.argument))
            return Widen(v, count, out), true;
        return false;
    case S::Serv:
        if (const auto* v = m_kernel.D_GetServData(row))
            return Widen(v, count, out), true;
        return false;
    case S::MaxAmpCount: {
        const POINT* amp = m_kernel.D_GetMaxMaxAmp(row);
        const POINT* cnt = m_kernel.D_GetMaxCount(row);
        if (!amp || !cnt)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            // Only the low 16 bits of x are used, so 0x10203 becomes 0x203. The four slots hold
            // the x and y of the maximum-amplitude point, then those of the maximum-count point.
            out[i * kRawPerPoint] = amp[i].x & 0xFFFF;
            out[i * kRawPerPoint + 1] = amp[i].y;
            out[i * kRawPerPoint + 2] = cnt[i].x & 0xFFFF;
            out[i * kRawPerPoint + 3] = cnt[i].y;
        }
        return true;
    }
    }
    return false;
}

// Writes m_lineCount integers per row, except for bars, where each row overwrites the one before
// and the newest remains. Running sums still take in every row.
void COnlineParamWnd::ConvertRows(std::uint32_t n, bool bulk, std::int32_t* out)
{
    using A = ParamWindowKind::Accumulation;
    for (std::uint32_t j = 0; j < n; ++j) {
        const double* row = m_raw.data() + std::size_t{j} * m_width;
        std::int32_t* values = m_kind.IsBars() ? out : out + std::size_t{j} * m_lineCount;
        switch (m_kind.accumulation) {
        case A::Total: {
            std::int32_t sum = 0;
            // Runs over the width, not the line count, which is 1 here. Each channel is converted
            // before it is added, so dB values are added as dB and rounding happens per channel.
            for (std::uint32_t i = 0; i < m_width; ++i)
                sum += Convert(row[i], i, j, bulk);
            values[0] = sum;
            break;
        }
        case A::RunOn:
        case A::Summary:
            for (std::uint32_t i = 0; i < m_lineCount; ++i) {
                // The sum is kept as an unconverted double and converted afresh each time, so
                // rounding errors do not build up over a long run.
                m_sums[i] += row[i];
                values[i] = Convert(m_sums[i], i, j, bulk);
            }
            break;
        default:
            for (std::uint32_t i = 0; i < m_lineCount; ++i)
                values[i] = Convert(row[i], i, j, bulk);
            break;
        }
    }
}

void COnlineParamWnd::Queue(const std::int32_t* values, std::uint32_t n, const std::uint32_t* at)
{
    const std::size_t count = std::size_t{n} * m_lineCount;
    if (m_kind.IsBars()) {
        // Bars show the newest values only.
        m_pending.assign(values, values + count);
        m_pendingIntervals = 1;
    } else {
        // Should the user-interface thread not get round to the graph for a long time,
        // the graph takes what is waiting now rather than letting it pile up.
        if (m_pendingIntervals + n > kMaxBulk)
            Drain();
        m_pending.insert(m_pending.end(), values, values + count);
        m_pendingIntervals += n;
        if (at)
            m_pendingAt.insert(m_pendingAt.end(), at, at + n);
    }
    // Cycles that arrive while a timer is pending share it. The window is the timer's context
    // object, so Qt drops the call if the window is destroyed first.
    if (!m_drainQueued) {
        m_drainQueued = true;
        // A little later than at once: the data thread sends the same message to every
        // window in turn, and a graph that drew in between would hold up the sends after it.
        QTimer::singleShot(kDrawDelayMs, this, [this] { Drain(); });
    }
}

void COnlineParamWnd::Drain()
{
    m_drainQueued = false;
    // Places are used only if every waiting interval has one. If 5 intervals came without places
    // and 3 with them, 3 is not 8 and all are appended in sequence.
    const bool placed = m_pendingAt.size() == m_pendingIntervals;
    // The size test covers a continued start that raised m_lineCount while values of the old
    // layout were waiting; these are dropped rather than read past the end.
    if (m_pendingIntervals != 0 && m_pending.size() >= std::size_t{m_pendingIntervals} * m_lineCount)
        Graph()->AddValues(m_pendingIntervals, m_pending.data(), placed ? m_pendingAt.data() : nullptr);
    DropPending();
}

void COnlineParamWnd::DropPending()
{
    m_pending.clear();
    m_pendingAt.clear();
    m_pendingIntervals = 0;
}

void COnlineParamWnd::AddScatterPoints(std::uint32_t n)
{
    GraphModel& model = Graph()->Model();
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < m_lineCount; ++i) {
            const double* p = m_raw.data() + (std::size_t{j} * m_width + i) * kRawPerPoint;
            for (int k = 0; k < 2; ++k) {
                const double x = p[2 * k], y = p[2 * k + 1];
                // A zero in either coordinate means there is no point to plot, and skipping it
                // also keeps a zero amplitude out of the dB conversion.
                if (x != 0 && y != 0)
                    model.AddPointXY(i, m_kernel.Calc_Amp_dB(x, i, 0, 0), y, 0);
            }
        }
}

// Gives the integer the graph stores, for most kinds in units of the y axis's factor. The dB calls
// also receive the interval's position in its group and a flag of 1 for groups; a single interval
// passes 0 for both.
std::int32_t COnlineParamWnd::Convert(double v, std::uint32_t line, std::uint32_t interval, bool bulk) const
{
    using C = ParamWindowKind::Conversion;
    const auto index = static_cast<std::int32_t>(bulk ? interval : 0);
    const int history = bulk ? 1 : 0;
    const double yf = YAxis()->ValueFactor();
    switch (m_kind.conversion) {
    case C::Rate: {
        // An interval of 0 (a corrupt file) counts as 1 rather than dividing by zero.
        const double m = std::max<std::uint32_t>(m_mantissa, 1);
        // With 20 counts, mantissa 5 and time factor 0.1, the rate is 20 / 5 / 0.1 = 40 per time
        // unit. A y factor of 0.1 stores this as 400.
        return RoundToInt(v / m / XAxis()->TimeFactor() / yf);
    }
    case C::AmpDb: return RoundToInt(m_kernel.Calc_Amp_dB(v, line, index, history) / yf);
    case C::AmpDbRaw: return RoundToInt(m_kernel.Calc_Amp_dB(v, line, index, history));
    case C::AmpDbTrunc: return Truncate(m_kernel.Calc_Amp_dB(v, line, index, history));
    case C::EnergyDb: return RoundToInt(m_kernel.Calc_Ener_dB(v, line, index, history) / yf);
    case C::Scaled: return RoundToInt(v / yf);
    case C::Raw: return RoundToInt(v);
    case C::Param: {
        // With this hardware version the values are divided by 1000 before the parameter's own
        // conversion is applied.
        const double d = m_kernel.tolmar_get_hard_version() == kHardVersionMilli ? 1.0 / 1000 : 1.0;
        return RoundToInt(m_kernel.Calc_Param(v * d, line, static_cast<std::uint32_t>(m_input)) / yf);
    }
    case C::Radio:
        return RadioLevel(static_cast<std::uint32_t>(v), m_kind.argument, YAxis()->State().normalise != 0);
    case C::Serv: return m_kernel.Calc_Serv(static_cast<std::int32_t>(v), line);
    }
    return 0;
}

void COnlineParamWnd::ReportNoMemory() const
{
    CMsgMan(m_environment.strings, &m_environment.prompt).ErrMsg(kNoMemoryText);
}
