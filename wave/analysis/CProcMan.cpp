#include "wave/analysis/CProcMan.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/RoundToInt.h"
#include "wave/analysis/Fft.h"
#include "wave/analysis/SignalCorrelation.h"
#include "wave/files/FrameReader.h"
#include "wave/files/PercentShown.h"

namespace {

std::int16_t Saturate16(std::int32_t v)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

std::int32_t Saturate32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

unsigned PreTrigger(const TAG_SDO_WAVE& wave)
{
    return wave.preTrigger > 0 ? static_cast<unsigned>(wave.preTrigger) : 0u;
}

} // namespace

CProcMan::CProcMan() : m_pCorrWork(SignalCorrelation::CorrSize), m_Params(m_Work, m_Smoother)
{
    for (int f = 0; f < FileCount; ++f) {
        m_pSamples[f].assign(MaxSamples, 0);
        m_pEnvelope[f].assign(MaxSamples, 0);
        m_pSpectrum[f].assign(MaxSamples, 0);
        m_EnvelopeSmoothParams[f][0] = 10;
    }
}

CProcMan::~CProcMan() = default;

void CProcMan::SetFrames(int f, std::span<TAG_OSC_FRAME_INFO> frames)
{
    m_pFrames[f] = frames;
    m_nCurFrame[f] = 0;
}

void CProcMan::ClearFile(int f)
{
    std::fill(m_pEnvelope[f].begin(), m_pEnvelope[f].end(), std::int16_t{0});
    std::fill(m_pSamples[f].begin(), m_pSamples[f].end(), std::int16_t{0});
    std::fill(m_pSpectrum[f].begin(), m_pSpectrum[f].end(), 0);
}

const TAG_OSC_FRAME_INFO* CProcMan::CurrentRecord(int f) const
{
    return m_nCurFrame[f] < m_pFrames[f].size() ? &m_pFrames[f][m_nCurFrame[f]] : nullptr;
}

unsigned CProcMan::CurrentSamples(int f) const
{
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    return record ? std::min(record->wave.samples, MaxSamples) : 0u;
}

bool CProcMan::ReadFrame(BinaryFile& file, const TAG_OSC_FRAME_INFO& record, std::int16_t* buffer)
{
    std::fill_n(buffer, MaxSamples, std::int16_t{0});
    if (FrameReader::ReadSamples(file, record.wave, buffer, MaxSamples) == OscError::None)
        return true;
    std::fill_n(buffer, MaxSamples, std::int16_t{0});
    lastError_ = OscError::ArrayReadFailed;
    return false;
}

bool CProcMan::ProcessFrame(BinaryFile* file, int f)
{
    lastError_ = OscError::None;
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    if (!file)
        return false;
    if (!record) {
        lastError_ = OscError::ArrayReadFailed;
        return false;
    }
    std::fill(m_pEnvelope[f].begin(), m_pEnvelope[f].end(), std::int16_t{0});
    if (!ReadFrame(*file, *record, m_pSamples[f].data()))
        return false;

    const unsigned n = std::min(record->wave.samples, MaxSamples);
    m_Params.m_nPreTrigger = PreTrigger(record->wave);
    m_nSignalMax[f] = CalcFrameParams(m_pSamples[f].data(), m_pEnvelope[f].data(), n, m_bRemoveDC[f],
                                      m_nEnvelopeSmooth[f], m_EnvelopeSmoothParams[f].data());
    m_dSpectrumMax[f] = CalcSpectrum(m_pSamples[f].data(), m_pSpectrum[f].data(), f, n, m_bWholeWindow[f],
                                     m_nWindowKind[f], m_bLogSpectrum[f], record->wave.mkvPerUnit,
                                     record->wave.rateKHz, false, 1.0f);
    m_nState[f] = StateFrame;
    if (HasWaveform(0) && HasWaveform(1))
        m_nCorrEnd = std::min<std::int32_t>(m_nCorrEnd, static_cast<std::int32_t>(record->wave.samples / 2));
    AfterFrameShown(f);
    return true;
}

void CProcMan::AfterFrameShown(int /*f*/)
{
    m_dCorrSignal = 0.0;
    m_dCorrSpectrum = 0.0;
    CorrelateSpectra();
    if (HasWaveform(0) && HasWaveform(1)) {
        std::fill(m_pCorrWork.begin(), m_pCorrWork.end(), 0);
        if (m_bCorrFull)
            Correlate(0);
        if (m_bCorrInterval)
            Correlate(1);
    }
}

bool CProcMan::LoadAveragedSDO(BinaryFile* file, int f, std::uint32_t frameCount, std::uint32_t selectedCount,
                               IProgress* progress, std::span<const std::uint32_t> order)
{
    lastError_ = OscError::None;
    if (!file)
        return false;
    std::vector<std::int16_t> frame;
    std::vector<std::int64_t> sampleSum, spectrumSum;
    std::vector<std::int32_t> spectrum;
    try {
        frame.resize(MaxSamples);
        sampleSum.resize(MaxSamples);
        // 64-bit sums: thousands of spectra of large amplitudes overflow 32 bits.
        spectrumSum.resize(MaxSamples);
        spectrum.resize(MaxSamples);
    } catch (const std::bad_alloc&) {
        lastError_ = OscError::AveragingMemFailed;
        return false;
    }
    ClearFile(f);
    if (progress)
        progress->setPos(0);

    const std::uint32_t count = std::min<std::uint32_t>(frameCount, static_cast<std::uint32_t>(m_pFrames[f].size()));
    const std::vector<std::uint8_t>& marks = m_pFrameMarks[f];
    PercentShown shown(progress, 0);
    std::uint32_t added = 0, visited = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k >= marks.size() || marks[k] != MarkSelected)
            continue;
        ++visited;
        if (progress) {
            shown.show(visited, selectedCount);
            if (progress->stopRequested())
                break;
            progress->setFrame(k + 1);
        }
        const TAG_OSC_FRAME_INFO& record = m_pFrames[f][k];
        if (!ReadFrame(*file, record, frame.data()))
            return false;
        for (unsigned i = 0; i < MaxSamples; ++i)
            sampleSum[i] += frame[i];
        std::fill(spectrum.begin(), spectrum.end(), 0);
        CalcSpectrum(frame.data(), spectrum.data(), f, std::min(record.wave.samples, MaxSamples), m_bWholeWindow[f],
                     m_nWindowKind[f], m_bLogSpectrum[f], record.wave.mkvPerUnit, record.wave.rateKHz, false, 1.0f);
        for (unsigned i = 0; i < MaxSamples; ++i)
            spectrumSum[i] += spectrum[i];
        ++added;
    }
    if (count > 0)
        m_nCurFrame[f] = order.size() >= count ? order[count - 1] : count - 1;

    const std::uint32_t divisor = std::max<std::uint32_t>(added, 1);
    std::uint32_t peak = 1;
    for (unsigned i = 0; i < MaxSamples; ++i) {
        m_pSamples[f][i] = Saturate16(RoundToInt(static_cast<double>(sampleSum[i]) / divisor));
        peak = std::max<std::uint32_t>(peak, static_cast<std::uint32_t>(std::abs(static_cast<int>(m_pSamples[f][i]))));
    }
    m_nSignalMax[f] = peak;
    AverageSpectrum(f, spectrumSum, divisor);

    m_nState[f] = StateAveraged;
    AfterFrameShown(f);
    return true;
}

void CProcMan::AverageSpectrum(int f, const std::vector<std::int64_t>& sum, std::uint32_t frames)
{
    std::vector<std::int32_t>& out = m_pSpectrum[f];
    out[0] = Saturate32(sum[0]); // bin 0 stays the sum over the frames
    std::int32_t maximum = 0;
    for (unsigned i = 1; i < MaxSamples; ++i) {
        out[i] = RoundToInt(static_cast<double>(sum[i]) / frames);
        maximum = std::max(maximum, out[i]);
    }
    // A logarithmic average is normalised to a maximum of 1000; without a positive maximum
    // there is nothing to normalise to and the values stay as averaged.
    if (m_bLogSpectrum[f] && maximum > 0) {
        for (unsigned i = 0; i < MaxSamples; ++i)
            out[i] = RoundToInt(static_cast<double>(out[i]) / maximum * 1000.0);
        m_dSpectrumMax[f] = 1000.0;
    } else {
        m_dSpectrumMax[f] = maximum;
    }
}

bool CProcMan::SpectralColumnsShown() const
{
    if (!m_pTableColumns || !m_pFirstSpectralColumn || !m_pSpectralColumnCount)
        return false;
    for (std::uint32_t c = 0; c < *m_pSpectralColumnCount; ++c)
        if (m_pTableColumns[8 * (std::size_t{*m_pFirstSpectralColumn} + c)] != 0)
            return true;
    return false;
}

void CProcMan::StoreFrameParams(TAG_OSC_FRAME_INFO& record, std::uint32_t peak, unsigned n)
{
    const FrameParameters& p = m_Params;
    const float rate = static_cast<float>(record.wave.rateKHz);
    record.nAmax = static_cast<std::int16_t>(std::min<std::uint32_t>(peak, 32767));
    record.fAsl = static_cast<float>(p.m_dSumAbs / n);
    record.nZeroCross = p.m_nZeroCross;
    record.nZeroCrossToMax = p.m_nZeroCrossToPeak;
    record.fEnergy = static_cast<float>(p.m_nEnergy);
    record.nDcOffset = p.m_nDcOffset;
    record.fTheta = rate * p.m_fTheta;
    record.fFitError = p.m_fFitError;
    record.fThetaMean = rate * p.m_fThetaMean;
}

void CProcMan::StoreSpectralParams(TAG_OSC_FRAME_INFO& record, const std::int16_t* samples, unsigned n,
                                   std::vector<std::int32_t>& spectrum, bool logScale)
{
    const double df = GetFreqStep(n, record.wave.rateKHz);
    CalcSpectrum(samples, spectrum.data(), -1, n, true, Spectrum::WindowRectangular, logScale,
                 record.wave.mkvPerUnit, record.wave.rateKHz, true, static_cast<float>(df));
    record.fMultiplier = static_cast<float>(record.wave.mkvPerUnit);
    const unsigned count = m_pIntervals ? std::min<unsigned>(m_pIntervals->count, 7) : 0;
    for (unsigned q = 0; q < count; ++q) {
        TAG_SI_PARAMS& si = record.intervals[q];
        si.nSiPeak = RoundToInt(m_Stats.intPeak[q]);
        si.fSiMean = static_cast<float>(m_Stats.intMean[q]);
        si.nSiEntropy = RoundToInt(m_Stats.intEntropy[q] * 1000.0);
        si.fSiEnergyPercent =
            m_Stats.specEnergy > 0.0 ? static_cast<float>(m_Stats.intEnergy[q] / m_Stats.specEnergy * 100.0) : 0.0f;
        si.nSiPeakFreq = m_Stats.intPeakFreq[q];
        si.nSiBins = static_cast<std::int32_t>(
            std::trunc((static_cast<double>(m_pIntervals->end[q]) + 1.0 - m_pIntervals->begin[q]) / df));
    }
}

bool CProcMan::LoadParamOSC(BinaryFile* file, std::uint32_t frameCount, bool logScale, IProgress* progress)
{
    lastError_ = OscError::None;
    if (!file)
        return false;
    const bool spectral = SpectralColumnsShown();
    std::vector<std::int16_t> buffer;
    std::vector<std::int32_t> spectrum;
    try {
        buffer.resize(MaxSamples);
        if (spectral)
            spectrum.resize(MaxSamples);
    } catch (const std::bad_alloc&) {
        lastError_ = OscError::ParamsMemFailed;
        return false;
    }
    if (progress)
        progress->setPos(0);
    std::uint64_t position = 0;
    try {
        position = file->position();
    } catch (const FileError&) {
        lastError_ = OscError::ArrayReadFailed;
        return false;
    }
    const std::uint32_t count = std::min<std::uint32_t>(frameCount, static_cast<std::uint32_t>(m_pParamFrames.size()));
    PercentShown shown(progress, 0);
    bool done = true;
    for (std::uint32_t k = 0; k < count && done; ++k) {
        if (progress) {
            if (progress->stopRequested()) {
                done = false;
                break;
            }
            if (k % 10 == 0)
                progress->setFrame(k);
            shown.show(k, frameCount);
        }
        TAG_OSC_FRAME_INFO& record = m_pParamFrames[k];
        if (!ReadFrame(*file, record, buffer.data())) {
            done = false;
            break;
        }
        const unsigned n = std::max(1u, std::min(record.wave.samples, MaxSamples));
        m_Params.m_nPreTrigger = PreTrigger(record.wave);
        const std::uint32_t peak = CalcFrameParams(buffer.data(), nullptr, n, true, 0, nullptr);
        StoreFrameParams(record, peak, n);
        if (spectral)
            StoreSpectralParams(record, buffer.data(), n, spectrum, logScale);
    }
    try {
        file->seek(position);
    } catch (const FileError&) {
        // Reading the frames went through; the caller's next read reports a broken file.
    }
    return done;
}

void CProcMan::RecalcEnvelope(int f)
{
    const unsigned n = CurrentSamples(f);
    m_Params.CalcEnvelope(m_pSamples[f].data(), m_pEnvelope[f].data(), n, m_nEnvelopeSmooth[f],
                          m_EnvelopeSmoothParams[f].data());
}

void CProcMan::UpdateSpectrum(int f)
{
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    if (!record || !HasWaveform(f))
        return;
    m_dSpectrumMax[f] = CalcSpectrum(m_pSamples[f].data(), m_pSpectrum[f].data(), f, CurrentSamples(f),
                                     m_bWholeWindow[f], m_nWindowKind[f], m_bLogSpectrum[f], record->wave.mkvPerUnit,
                                     record->wave.rateKHz, false, 1.0f);
    CorrelateSpectra();
}

bool CProcMan::FFT(float* re, float* im, unsigned m, int dir, int mode, double scale)
{
    return Fft::Transform(re, im, m, dir, mode, scale);
}

double CProcMan::GetFreqStep(unsigned n, unsigned rate)
{
    return Spectrum::GetFreqStep(n, rate);
}

double CProcMan::CalcSpectrum(const std::int16_t* samples, std::int32_t* out, int f, unsigned n, bool whole,
                              int window, bool logScale, double U, unsigned rate, bool stats, float binToFreq)
{
    Spectrum::Input in;
    in.samples = samples;
    in.n = std::min(n, MaxSamples);
    in.start = 0;
    in.length = in.n;
    if (!whole && f >= 0 && f < FileCount) {
        in.start = m_nIntervalBegin[f];
        in.length = static_cast<long long>(m_nIntervalEnd[f]) - m_nIntervalBegin[f] + 1;
    }
    in.window = window;
    in.logScale = logScale;
    in.mkvPerUnit = U;
    in.rateKHz = rate;
    return Spectrum::Calc(in, out, m_Work, stats ? &m_Stats : nullptr, m_pIntervals, binToFreq);
}

std::uint32_t CProcMan::CalcFrameParams(std::int16_t* samples, std::int16_t* envelope, unsigned n, bool removeDC,
                                        int envelopeSmooth, const int* envelopeParams)
{
    return m_Params.CalcFrameParams(samples, envelope, n, removeDC, envelopeSmooth, envelopeParams);
}

void CProcMan::FitBuf(std::int16_t* buffer, unsigned n, int mode, long long param)
{
    m_Smoother.FitBuf(buffer, n, mode, param);
}

void CProcMan::FitBuf(float* buffer, unsigned n, int mode, long long param)
{
    m_Smoother.FitBuf(buffer, n, mode, param);
}

void CProcMan::Correlate(int which)
{
    if (!HasWaveform(0) || !HasWaveform(1) || m_nFormatKey[0] != m_nFormatKey[1])
        return;
    if (which == 0)
        m_dCorrSignal = CorrelateSignals(m_pSamples[0].data(), m_pSamples[1].data());
    else
        CorrelateInterval(m_pSamples[0].data(), m_pSamples[1].data(),
                          static_cast<unsigned>(std::max(m_nCorrBegin, 0)), static_cast<unsigned>(std::max(m_nCorrEnd, 0)));
}

double CProcMan::CorrelateSignals(const std::int16_t* s1, const std::int16_t* s2)
{
    return SignalCorrelation::CorrelateSignals(s1, CurrentSamples(0), s2, CurrentSamples(1), m_pCorrWork.data(),
                                               m_Work, m_Work2);
}

double CProcMan::CorrelateInterval(const std::int16_t* s1, const std::int16_t* s2, unsigned begin, unsigned end)
{
    return SignalCorrelation::CorrelateInterval(s1, CurrentSamples(0), s2, CurrentSamples(1), begin, end,
                                                m_pCorrWork.data(), m_Work, m_Work2);
}

void CProcMan::CorrelateSpectra()
{
    if (m_nState[0] == StateEmpty || m_nState[1] == StateEmpty || m_pFrames[0].empty())
        return;
    const TAG_SDO_WAVE& first = m_pFrames[0].front().wave;
    const double df = GetFreqStep(first.samples, first.rateKHz);
    for (unsigned i = 0; i < MaxSamples; ++i) {
        m_Work.re[i] = static_cast<float>(m_pSpectrum[0][i]);
        m_Work2.re[i] = static_cast<float>(m_pSpectrum[1][i]);
    }
    // The band in bins, kept inside the spectrum whatever the settings say.
    const double lo = std::ceil(m_nMinFreqCorrHz / df);
    const double hi = std::min(std::floor(m_nMaxFreqCorrHz / df), static_cast<double>(MaxSamples));
    m_dCorrSpectrum = hi > lo ? SignalCorrelation::CorrCoef(m_Work.re.data(), m_Work2.re.data(),
                                                            static_cast<unsigned>(lo), static_cast<int>(hi - lo))
                              : 0.0;
}
