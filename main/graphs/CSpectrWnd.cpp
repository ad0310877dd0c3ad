/*
 * Shows an amplitude spectrum for each input of one oscillogram group. QueryStart loads the
 * inputs, fixes a half length per trace in m_halves, sizes the model buffers to match and prepares
 * the shared transform object. OnNewWave depends on all of these: it transforms the samples handed
 * out by the kernel, writes one point per frequency bin and lets an automatic Y axis follow the
 * tallest trace. The X scale hangs on m_scaleLength, which each restart derives again from the
 * kernel's buffer size.
 */
#include "main/graphs/CSpectrWnd.h"

#include "common/RoundToInt.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/graphs/IWaveKernel.h"
#include "main/graphs/OscQueryRouting.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kValueKind = 5;

} // namespace

CSpectrWnd::CSpectrWnd(GraphEnvironment& env, IWaveKernel& kernel, QWidget* parent)
    : CGraphFrameWnd(env, parent), m_kernel(kernel)
{
}

bool CSpectrWnd::Create(const std::string& title, int windowType)
{
    return CGraphFrameWnd::Create(title, windowType) && RegisterHandler(HLIST_OSC, WM_QUERYOSC);
}

void CSpectrWnd::InitGraph(std::uint32_t group)
{
    // Group and scale length must be set before SetupAxes, which reads the X factor computed from
    // the latter.
    m_group = group;
    m_largestHalf = OscSpectrum::kSmallestScale;
    m_scaleLength = OscSpectrum::ScaleLength(m_kernel.H_GetSdoMaxBuf());
    Graph()->Model().SetGraphType(graph_kind::SPECTRUM, 0);
    YAxis()->AllowLogScale(true);
    XAxis()->SetValueKind(kValueKind);
    YAxis()->SetValueKind(kValueKind);
    SetupAxes();
    XAxis()->Recalc();
    YAxis()->Recalc();
}

double CSpectrWnd::XFactor() const
{
    // The width of one X unit; kSpanKHz divided by it is the extent in units. A scale length of
    // 1024 gives 25 / 2048, about 0.0122.
    return 25.0 / (2.0 * m_scaleLength);
}

// Called again at each restart, because a new scale length changes both the factor and the extent.
void CSpectrWnd::SetupAxes()
{
    XAxis()->SetValueFactor(XFactor());
    XAxis()->SetDecimals(0);
    Graph()->Model().SetXExtent(static_cast<std::int32_t>(kSpanKHz / XFactor()));
}

void CSpectrWnd::OnGeneralParamsChanged()
{
    Graph()->Model().Refit(false, false);
    Graph()->Invalidate();
}

plat::Messenger::LResult CSpectrWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                     plat::Messenger::LParam lParam)
{
    if (msg != WM_QUERYOSC)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    return RouteOscQuery(*this, wParam, lParam,
                         {m_group, [this] { return QueryStart(); },
                          [this](plat::Messenger::LParam) { OnGeneralParamsChanged(); },
                          [this](plat::Messenger::WParam wave, plat::Messenger::LParam) { OnNewWave(wave); }});
}

bool CSpectrWnd::QueryStart()
{
    GraphEnvironment& env = Graph()->Env();
    GraphModel& model = Graph()->Model();
    const std::uint32_t maxBuffer = m_kernel.H_GetSdoMaxBuf();
    m_scaleLength = OscSpectrum::ScaleLength(maxBuffer);
    std::size_t bytes = 0;
    bool made = m_inputs.Load(m_kernel, m_group, &bytes);
    if (made) {
        // An allocation failure is turned into the same result as a failed load, so both leave
        // through one exit that reports the bytes wanted.
        try {
            m_halves.assign(m_inputs.Count(), 0);
        } catch (const std::bad_alloc&) {
            bytes = std::size_t{m_inputs.Count()} * sizeof(std::uint32_t);
            made = false;
        }
    }
    if (!made) {
        // Empties the inputs so that a later waveform finds no trace and cannot index m_halves or
        // the buffers.
        m_inputs.Clear();
        model.ReleaseBuffers();
        env.kernel.MemFailed("CSpectrWnd::CreateBuffer", bytes);
        return false;
    }
    if (m_inputs.Count() == 0)
        model.ReleaseBuffers();
    else if (!model.CreateBuffers(m_inputs.Count())) {
        m_inputs.Clear();
        return false;
    }
    const bool waveFile = env.viewKernel.IsWaveFileView();
    // Starts at 2, so the transform gets some work room even when there are no inputs.
    m_largestHalf = 2;
    for (std::uint32_t k = 0; k < m_inputs.Count(); ++k) {
        const TAG_SDO_WAVE& wave = m_inputs[k];
        const std::uint32_t h = OscSpectrum::HalfLength(OscInputs::Samples(wave, maxBuffer), waveFile);
        // Each half length serves as the number of points in the trace and again in OnNewWave as
        // the transform size, so the two must stay equal.
        m_halves[k] = h;
        m_largestHalf = std::max(m_largestHalf, h);
        model.FillBuffer(k, h, wave.channel, wave.input, 0, 0, OscSpectrum::BinStep(wave.rateKHz, m_scaleLength, h));
    }
    model.ClearBuffers(true);
    // The work room of the longest transform that is computed at all.
    const std::uint32_t workHalf = std::min(m_largestHalf, OscSpectrum::kLargestTransform / 2);
    if (!m_spectrum.Prepare(workHalf)) {
        env.kernel.MemFailed("fft_data", std::size_t{workHalf} * 16);
        return false;
    }
    model.SetAutoScale(YAxis()->State().autoRange, true);
    model.SetAutoScaleX(XAxis()->State().autoRange != 0, XAxis()->State().scrolling != 0);
    // Must come before the range is fitted, as the extent depends on the factor set for the new
    // scale length.
    SetupAxes();
    FitRangeAfterStart(static_cast<std::int32_t>(kSpanKHz / XFactor()));
    Graph()->Invalidate();
    return true;
}

void CSpectrWnd::FitRangeAfterStart(std::int32_t extent)
{
    const AxisState& xs = XAxis()->State();
    const AxisState& ys = YAxis()->State();
    std::int32_t xMin = 0, xMax = extent;
    if (!xs.autoRange)
        xMin = xs.minimum, xMax = xs.maximum;
    // An automatic range starts at zero and not symmetrically, since amplitudes are drawn upwards
    // from the base line.
    std::int32_t yMin = 0, yMax = Graph()->Model().Ranges().RawBuffersTop();
    if (!ys.autoRange)
        yMin = ys.minimum, yMax = ys.maximum;
    SetRange(xMin, yMax, xMax, yMin, false);
}

void CSpectrWnd::OnNewWave(plat::Messenger::WParam wParam)
{
    // Nothing is touched while online spectra are switched off, so the traces keep their last
    // contents.
    if (!m_kernel.H_IsOnLineSpect())
        return;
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
    const TAG_SDO_WAVE& wave = m_inputs[k - 1];
    const std::uint32_t h = m_halves[k - 1];
    const std::uint32_t described = OscInputs::Samples(wave, m_kernel.H_GetSdoMaxBuf());
    // At most two samples per bin, no more than the descriptor promises, rounded down to even, and
    // no more than were handed out. With h 1024, 1501 described and 1200 handed out this is
    // min(1500, 1200) = 1200.
    const std::uint32_t count = std::min(2 * std::min(h, described / 2), handedOut);
    const bool gainCoded = m_kernel.GetContrCPIIDVersion() == OscSpectrum::kGainCodedBoard;
    // Cleared before the transform, so that a zero rate or a failed transform leaves an empty
    // trace instead of the previous spectrum.
    std::fill(points->begin(), points->end(), PointI{});
    std::int32_t top = 0;
    // The rate is tested here because the scaling below divides by it.
    if (wave.rateKHz != 0 && m_spectrum.Amplitudes(samples, count, h, gainCoded, m_amplitudes)) {
        const double k_mkV = Graph()->Env().kernel.H_Get_K_mkV_sdo(static_cast<std::uint32_t>(channel));
        const std::int32_t step = model.Buffers()[k - 1].step;
        // The smaller of the two sizes bounds both the read and the write.
        const std::size_t bins = std::min<std::size_t>(m_amplitudes.size(), points->size());
        for (std::size_t i = 0; i < bins; ++i) {
            const std::int32_t y = RoundToInt(k_mkV * m_amplitudes[i] / wave.rateKHz * kAmplitudeScale);
            (*points)[i] = PointI{static_cast<std::int32_t>(i * step), y};
            top = std::max(top, y);
        }
    }
    // One above the highest point, so the stored height stays positive for an empty trace too.
    // FollowTallestTrace reads it next.
    model.SetBufferStats(k - 1, top + 1, 0, 0);
    FollowTallestTrace();
    Graph()->Invalidate();
}

void CSpectrWnd::FollowTallestTrace()
{
    if (!YAxis()->State().autoRange)
        return;
    const std::int32_t top = Graph()->Model().Ranges().RawBuffersTop();
    YAxis()->SetMax(top);
    YAxis()->SetMin(0);
    OnAxisRangeChanged(false, 0, top);
    // The X limits are handed back as they are; the bottom stays at zero.
    SetRange(XAxis()->State().minimum, top, XAxis()->State().maximum, 0, true);
}
