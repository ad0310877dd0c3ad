#include "wave/analysis/CProcMan.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/RoundToInt.h"
#include "wave/analysis/DwtFilter.h"
#include "common/fft/Fft.h"
#include "wave/analysis/SignalCorrelation.h"
#include "wave/analysis/StatusBarRecognitionProgress.h"
#include "wave/analysis/WaveletMap.h"
#include "wave/analysis/WignerMap.h"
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

// A recorded rate of 0 stands for 5000 kHz throughout the program.
unsigned RateOf(const TAG_SDO_WAVE& wave)
{
    return wave.rateKHz ? wave.rateKHz : 5000u;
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
    m_nWaveletLines = Settings().WaveletLines();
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
    m_bMapAveraged[f] = 0;
    m_bMapStopped[f] = 0;
    if (m_pViews)
        m_pViews->ClearMap(f);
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
    // The frame's map, into the file's own map whatever the state was (a single frame
    // never lands in a caller's buffer).
    if (!m_pViews || m_pViews->HasMapWindow(f)) {
        ComputeShownMap(f, m_nMapType[f]);
        DescribeMap(f, m_nMapType[f]);
        ShowMapWindow(f, m_nMapType[f], true, true);
    }
    m_nState[f] = StateFrame;
    m_nAveragedFrames[f] = 1;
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
                               bool withMap, IProgress* progress, std::span<const std::uint32_t> order)
{
    lastError_ = OscError::None;
    if (!file)
        return false;
    // The map sum is checked and allocated first, so that a refused map changes nothing.
    TfMap mapSum;
    if (withMap && !PrepareMapAverage(f, mapSum))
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
    std::fill(m_pEnvelope[f].begin(), m_pEnvelope[f].end(), std::int16_t{0});
    std::fill(m_pSamples[f].begin(), m_pSamples[f].end(), std::int16_t{0});
    std::fill(m_pSpectrum[f].begin(), m_pSpectrum[f].end(), 0);
    if (progress)
        progress->setPos(0);

    const std::uint32_t count = std::min<std::uint32_t>(frameCount, static_cast<std::uint32_t>(m_pFrames[f].size()));
    const std::vector<std::uint8_t>& marks = m_pFrameMarks[f];
    PercentShown shown(progress, 0);
    std::uint32_t added = 0, visited = 0;
    bool summingMaps = withMap;
    bool stopped = false;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (k >= marks.size() || marks[k] != MarkSelected)
            continue;
        ++visited;
        if (progress) {
            shown.show(visited, selectedCount);
            if (progress->stopRequested()) {
                stopped = true;
                break;
            }
            progress->setFrame(k + 1);
        }
        const TAG_OSC_FRAME_INFO& record = m_pFrames[f][k];
        if (!ReadFrame(*file, record, frame.data()))
            return false;
        const unsigned n = std::min(record.wave.samples, MaxSamples);
        // Each frame as the frame flow shows it, its mean removed: the average is then that of
        // the signals and spectra the operator saw, and no frame's offset piles up in bin 0.
        if (m_bRemoveDC[f] && n > 0)
            m_Params.RemoveMean(frame.data(), n);
        // A frame counts whole or not at all: its map first, as a map stopped there may end
        // the averaging before its signal and spectrum are added.
        if (summingMaps) {
            bool stop = false;
            TfMapInfo info = AveragedFrameMap(f, frame.data(), record.wave, mapSum, progress, stop);
            if (stop) {
                stopped = true;
                break;
            }
            if (info.ok() && !TryAddMap(mapSum, m_pMap[f]))
                info = TfMapInfo::OutOfMemory();
            if (info.ok()) {
                KeepGrid(m_nMapType[f], f, info);
            } else {
                // A map refused on the way leaves no map of fewer frames than the rest: the
                // average goes on without a map, and the refusal is shown once.
                summingMaps = false;
                ShowMessage(info.refusal);
            }
        }
        for (unsigned i = 0; i < MaxSamples; ++i)
            sampleSum[i] += frame[i];
        std::fill(spectrum.begin(), spectrum.end(), 0);
        CalcSpectrum(frame.data(), spectrum.data(), f, n, m_bWholeWindow[f],
                     m_nWindowKind[f], m_bLogSpectrum[f], record.wave.mkvPerUnit, record.wave.rateKHz, false, 1.0f);
        for (unsigned i = 0; i < MaxSamples; ++i)
            spectrumSum[i] += spectrum[i];
        ++added;
    }
    if (count > 0)
        m_nCurFrame[f] = order.size() >= count ? order[count - 1] : count - 1;

    // The count says how many frames were added, none when the averaging was stopped before
    // its first one; the sums are divided by at least one.
    const std::uint32_t divisor = std::max<std::uint32_t>(added, 1);
    m_nAveragedFrames[f] = added;
    std::uint32_t peak = 1;
    for (unsigned i = 0; i < MaxSamples; ++i) {
        m_pSamples[f][i] = Saturate16(RoundToInt(static_cast<double>(sampleSum[i]) / divisor));
        peak = std::max<std::uint32_t>(peak, static_cast<std::uint32_t>(std::abs(static_cast<int>(m_pSamples[f][i]))));
    }
    m_nSignalMax[f] = peak;
    AverageSpectrum(f, spectrumSum, divisor);
    // A map stopped before its first frame's map was added is no map of any frame.
    if (added == 0)
        summingMaps = false;
    m_bMapStopped[f] = withMap && stopped && added == 0 ? 1 : 0;
    m_bMapAveraged[f] = summingMaps ? 1 : 0;
    if (summingMaps) {
        FinishMapAverage(f, divisor);
    } else {
        // No map of these frames: nothing of an earlier frame's map is left to be shown or
        // saved beside their average.
        m_pMap[f].Reset(0);
        m_fMapMax[f] = 0.0f;
    }
    if (!m_pViews || m_pViews->HasMapWindow(f))
        ShowMapWindow(f, summingMaps ? m_nMapType[f] : TfSettings::MapNone, true, true);

    m_nState[f] = StateAveraged;
    AfterFrameShown(f);
    return true;
}

void CProcMan::AverageSpectrum(int f, const std::vector<std::int64_t>& sum, std::uint32_t frames)
{
    std::vector<std::int32_t>& out = m_pSpectrum[f];
    // Bin 0 is averaged as every other bin: a sum there would outgrow the peak with the
    // number of frames and set the scale of the plot and of the export.
    out[0] = Saturate32(RoundToInt(static_cast<double>(sum[0]) / frames));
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
    // What the settings changed is shown at once, not only after the next frame.
    if (m_pViews)
        m_pViews->RedrawSpectrum(f);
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

// ---- Time-frequency maps -------------------------------------------------------------

void CProcMan::SetTfSettings(const TfSettings* settings)
{
    m_pTfSettings = settings;
    m_nWaveletLines = Settings().WaveletLines();
}

void CProcMan::ShowMessage(const std::string& text)
{
    plat::IUserPrompt& prompt = m_pPrompt ? *m_pPrompt : plat::defaultUserPrompt();
    prompt.messageBox(text, std::string(), plat::MB_OK | plat::MB_ICONWARNING);
}

TfMapInfo CProcMan::RunMap(int type, const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, TfMap& out)
{
    const TfSettings& settings = Settings();
    switch (type) {
    case TfSettings::MapWavelet:
        return WaveletMap::CalcWaveletMap(samples, n, rate, settings, out, m_pStatusProgress);
    case TfSettings::MapChoiWilliams:
        return ChoiWilliamsMap::CalcChoiWilliamsMap(samples, n, rate, settings, out, m_pStatusProgress);
    case TfSettings::MapWigner:
        return WignerMap::CalcWignerMap(samples, n, rate, settings, out, m_pStatusProgress);
    default:
        return TfMapInfo::Refused("No map type is chosen.");
    }
}

void CProcMan::KeepGrid(int type, int f, const TfMapInfo& info)
{
    m_MapSettings[f] = Settings();
    switch (type) {
    case TfSettings::MapWavelet:
        m_nWaveletLines = info.lines;
        break;
    case TfSettings::MapChoiWilliams:
        m_nTfLines[f] = info.lines;
        m_dTfFreqStep[f] = info.freqStep;
        m_nCwTimeSteps[f] = info.columns;
        break;
    case TfSettings::MapWigner:
        m_nTfLines[f] = info.lines;
        m_dTfFreqStep[f] = info.freqStep;
        break;
    default:
        break;
    }
}

float CProcMan::CalcTypedMap(int type, const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f,
                             TfMap* batch)
{
    // Averaging passes its sum as the batch buffer; without one there is nowhere else for
    // the map to go than the file's own.
    TfMap& out = m_nState[f] == StateAveraged && batch ? *batch : m_pMap[f];
    const TfMapInfo info = RunMap(type, samples, n, rate, out);
    if (&out == &m_pMap[f] && (info.ok() || info.cancelled)) {
        // The file's own map is now that of these samples, or none when it was stopped (a
        // refused map leaves the previous one as it was).
        m_bMapAveraged[f] = 0;
        m_bMapStopped[f] = info.cancelled ? 1 : 0;
    }
    if (!info.ok()) {
        if (!info.cancelled)
            ShowMessage(info.refusal);
        return 0.0f;
    }
    KeepGrid(type, f, info);
    return info.max;
}

float CProcMan::CalcWaveletMap(const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f, TfMap* batch)
{
    return CalcTypedMap(TfSettings::MapWavelet, samples, n, rate, f, batch);
}

float CProcMan::CalcChoiWilliamsMap(const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f,
                                    TfMap* batch)
{
    return CalcTypedMap(TfSettings::MapChoiWilliams, samples, n, rate, f, batch);
}

float CProcMan::CalcWignerMap(const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f, TfMap* batch)
{
    return CalcTypedMap(TfSettings::MapWigner, samples, n, rate, f, batch);
}

std::string CProcMan::SetChoiWilliamsSteps(int f, std::uint32_t n, std::uint32_t rate, ChoiWilliamsGrid* grid)
{
    ChoiWilliamsGrid g;
    std::string why = ChoiWilliamsMap::SetChoiWilliamsSteps(n, rate, Settings(), g);
    if (!why.empty())
        return why;
    m_nTfLines[f] = g.lines;
    m_dTfFreqStep[f] = g.freqStep;
    m_nCwTimeSteps[f] = g.timeSteps;
    if (grid)
        *grid = g;
    return {};
}

std::string CProcMan::SetWignerSteps(int f, std::uint32_t n, std::uint32_t rate)
{
    WignerGrid g;
    std::string why = WignerMap::SetWignerSteps(n, rate, Settings(), g);
    if (!why.empty())
        return why;
    m_nTfLines[f] = g.lines;
    m_dTfFreqStep[f] = g.freqStep;
    return {};
}

void CProcMan::ComputeShownMap(int f, int type)
{
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    if (!record || type < TfSettings::MapWavelet || type > TfSettings::MapWigner)
        return;
    // An outline belongs to the map it was made on.
    FreeOutlineBuffers(f);
    m_fMapMax[f] = CalcTypedMap(type, m_pSamples[f].data(), record->wave.samples, RateOf(record->wave), f, nullptr);
}

void CProcMan::DescribeMap(int f, int type)
{
    switch (type) {
    case TfSettings::MapNone:
    case TfSettings::MapWavelet:
        m_nMapLines[f] = m_nWaveletLines;
        m_dMapFreqStep[f] = Settings().FreqResolution;
        break;
    case TfSettings::MapChoiWilliams:
    case TfSettings::MapWigner:
        m_nMapLines[f] = m_nTfLines[f];
        m_dMapFreqStep[f] = m_dTfFreqStep[f];
        break;
    default:
        break;
    }
}

void CProcMan::ShowMapWindow(int f, int type, bool resetAxes, bool redraw)
{
    if (!m_pViews || !m_pViews->HasMapWindow(f))
        return;
    if (resetAxes)
        m_pViews->UpdateMapAxes(f);
    if (!redraw)
        return;
    // A map type without a map (its computation stopped) shows no map, not the last one's
    // read-outs over an empty plot.
    if (type == TfSettings::MapNone || m_pMap[f].Empty())
        m_pViews->ClearMap(f);
    else
        m_pViews->RedrawMap(f);
}

void CProcMan::CalcMap(int f, bool compute, bool resetAxes, bool redraw, int type)
{
    if (type == -1)
        type = m_nMapType[f];
    else if (type != m_nMapType[f])
        return;
    // A loaded spectrum file brings its own map and has no samples to compute one from.
    if (compute && m_nState[f] != StateSpectrum)
        ComputeShownMap(f, type);
    // A map not made from the shown frame (a spectrum file's, an average's) keeps the grid
    // it was made on: settings changed since describe the next map, not this one.
    if (m_nState[f] == StateFrame)
        DescribeMap(f, type);
    ShowMapWindow(f, type, resetAxes, redraw);
}

void CProcMan::RecalcAllMaps(int type)
{
    for (int f = 0; f < FileCount; ++f) {
        if (m_nState[f] == StateEmpty)
            continue;
        // An outline belongs to the map it was made on.
        if (m_nMapType[f] == TfSettings::MapWavelet)
            FreeOutlineBuffers(f);
        CalcMap(f, m_nState[f] == StateFrame, true, true, type);
        if (m_pViews)
            m_pViews->RedrawSpectrum(f);
    }
}

void CProcMan::ShowFftMap(int f)
{
    if (m_pViews)
        m_pViews->RedrawSpectrum(f);
    ShowMapWindow(f, m_nMapType[f], true, true);
}

void CProcMan::RedrawMap(int f)
{
    if (m_nMapType[f] != TfSettings::MapNone && m_pViews && m_pViews->HasMapWindow(f))
        m_pViews->RedrawMap(f);
}

void CProcMan::InvalidateMap(int f)
{
    if (m_pViews && m_pViews->HasMapWindow(f))
        m_pViews->InvalidateMap(f);
}

void CProcMan::SetMapMarkers(int f)
{
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    if (!record)
        return;
    const TAG_SDO_WAVE& wave = record->wave;
    const std::int32_t time1 = wave.marker1Us != 0 ? static_cast<std::int32_t>(wave.marker1Us)
                                                   : RoundToInt(PreTrigger(wave) * 1000.0 / RateOf(wave));
    std::int32_t time2 = static_cast<std::int32_t>(wave.marker2Us);
    if (time2 == 0) {
        // The A0 arrival at the top frequency after the plate-wave arrival, per metre. A
        // velocity the curves do not hold puts the second marker on the first.
        const DispersionCalculator& dispersion = Dispersion();
        const double a = dispersion.GetA0VelocityAtMaxSpectrum(Settings().MaxSpectrum);
        const double b = dispersion.GetPlateVelocity();
        time2 = time1 + (a > 0.0 && b > 0.0 ? RoundToInt((1.0 / a - 1.0 / b) * 1000000.0) : 0);
    }
    m_nMarkerTime1 = time1;
    m_nMarkerTime2 = time2;
    if (m_pViews && m_pViews->HasMapWindow(f))
        m_pViews->SetMapMarkers(f, time1, time2);
}

// The map of one frame of an average into sum. A map stopped with Escape is the operator's
// stop of the averaging: stop is set when the progress confirms it; declined, the frame's map
// is computed again.
TfMapInfo CProcMan::AveragedFrameMap(int f, const std::int16_t* samples, const TAG_SDO_WAVE& wave, TfMap& sum,
                                     IProgress* progress, bool& stop)
{
    for (;;) {
        TfMapInfo info = RunMap(m_nMapType[f], samples, wave.samples, RateOf(wave), sum);
        if (!info.cancelled)
            return info;
        if (!progress || progress->confirmStop()) {
            stop = true;
            return info;
        }
    }
}

bool CProcMan::PrepareMapAverage(int f, TfMap& sum)
{
    const int type = m_nMapType[f];
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    std::string why;
    switch (type) {
    case TfSettings::MapWavelet:
        why = Settings().Refusal(type);
        if (why.empty())
            m_nWaveletLines = Settings().WaveletLines();
        break;
    case TfSettings::MapChoiWilliams:
        why = record ? SetChoiWilliamsSteps(f, record->wave.samples, RateOf(record->wave)) : "The file has no frames.";
        break;
    case TfSettings::MapWigner:
        why = record ? SetWignerSteps(f, record->wave.samples, RateOf(record->wave)) : "The file has no frames.";
        break;
    default:
        // Averaging maps without a map type is refused as the program always has.
        lastError_ = OscError::AveragingMemFailed;
        return false;
    }
    if (!why.empty()) {
        ShowMessage(why);
        return false;
    }
    DescribeMap(f, type);
    FreeOutlineBuffers(f);
    // The mean starts as rows without columns: each added map widens it to its own columns,
    // and each frame's map is sized by its computation.
    const auto rows = static_cast<std::size_t>(std::max(m_nMapLines[f], 0));
    sum.Reset(0);
    if (!m_pMap[f].TryReset(rows, 0)) {
        lastError_ = OscError::AveragingMemFailed;
        return false;
    }
    return true;
}

void CProcMan::AddMap(const TfMap& from, TfMap& into)
{
    // The sum is as wide as the widest map added. Frames of another length can give a grid
    // of other rows; only the rows both have add.
    into.Widen(from.Columns());
    const std::size_t rows = std::min(from.Rows(), into.Rows());
    for (std::size_t r = 0; r < rows; ++r) {
        const float* src = from.Row(r);
        float* dst = into.Row(r);
        for (std::size_t c = 0; c < from.Columns(); ++c)
            dst[c] += src[c];
    }
}

bool CProcMan::TryAddMap(const TfMap& from, TfMap& into)
{
    try {
        AddMap(from, into);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CProcMan::FinishMapAverage(int f, std::uint32_t frames)
{
    const float scale = 1.0f / static_cast<float>(frames);
    float* cell = m_pMap[f].Data();
    const std::size_t cells = m_pMap[f].Cells();
    float maximum = 0.0f;
    for (std::size_t i = 0; i < cells; ++i) {
        cell[i] *= scale;
        maximum = std::max(maximum, cell[i]);
    }
    m_fMapMax[f] = maximum;
}

// ---- Filters ---------------------------------------------------------------------------

void CProcMan::FilterDWT(std::int16_t* samples, std::uint32_t n)
{
    DwtFilter::FilterDWT(samples, n);
}

bool CProcMan::CalcFilter(int f)
{
    if (!HasWaveform(f) || !CurrentRecord(f))
        return false;
    const std::string why = m_FilterPage[f].Calculate(m_pSamples[f].data(), CurrentSamples(f));
    if (why.empty())
        return true;
    ShowMessage(why);
    return false;
}

OscFrameSaver::Status CProcMan::SaveFilteredFrames(OscFrameSaver& saver, const std::filesystem::path& destination)
{
    const OscFrameSaver::Status status = saver.SaveFilteredSDO(destination, &CProcMan::FilterDWT, m_bLaunchFiltered != 0);
    if (status == OscFrameSaver::Status::Written)
        m_bFilteredSaved = 1;
    return status;
}

// ---- Outlining -------------------------------------------------------------------------

void CProcMan::AllocOutlineBuffers(int f)
{
    // An outline row needs no more cells than the frame has samples: nothing beyond them is
    // marked, painted or restored, and the outline goes with the frame.
    const unsigned samples = CurrentSamples(f);
    m_Outliner[f].Allocate(m_nWaveletLines, samples > 0 ? static_cast<int>(samples) : TfMapView::kDefaultPitch);
}

void CProcMan::FreeOutlineBuffers(int f)
{
    m_Outliner[f].Release();
}

int CProcMan::WaveletBand(int f) const
{
    // The rows a wavelet map of the shown frame fills: lines up to half the sampling rate.
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    const std::uint32_t resolution = Settings().FreqResolution;
    if (!record || resolution == 0)
        return 0;
    const auto lines = static_cast<std::int64_t>(RateOf(record->wave) / 2 / resolution);
    return static_cast<int>(std::min<std::int64_t>(lines, m_nWaveletLines));
}

void CProcMan::OutlineMap(int f)
{
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    if (!record)
        return;
    const unsigned n = CurrentSamples(f);
    m_Outliner[f].OutlineMap(m_pMap[f].View(), static_cast<int>(n), WaveletBand(f), m_nOutlineMaxPercent[f],
                             m_fMapMax[f], std::span<const std::int16_t>(m_pSamples[f].data(), n),
                             RateOf(record->wave), record->wave.mkvPerUnit);
}

bool CProcMan::OutlineRegion(int f, int row, int column)
{
    if (!CurrentRecord(f))
        return false;
    if (!m_Outliner[f].OutlineRegion(m_pMap[f].View(), static_cast<int>(CurrentSamples(f)), WaveletBand(f),
                                     m_nOutlineFillPercent[f], row, column))
        return false;
    RedrawMap(f);
    return true;
}

void CProcMan::RestoreOutlinedMap(int f)
{
    m_Outliner[f].RestoreMap(m_pMap[f].View());
    RedrawMap(f);
}

void CProcMan::SwitchOutline(int f, bool on)
{
    MapOutliner& outline = m_Outliner[f];
    if (!on) {
        outline.EndOutlining();
        return;
    }
    // The new copy has to hold the map's own values, not the regions painted over them.
    if (outline.HasCopy())
        outline.RestoreMap(m_pMap[f].View());
    AllocOutlineBuffers(f);
    OutlineMap(f);
}

void CProcMan::CleanOutline(int f)
{
    MapOutliner& outline = m_Outliner[f];
    if (!outline.HasCopy())
        return;
    outline.RestoreMap(m_pMap[f].View());
    if (!outline.IsOutlined())
        FreeOutlineBuffers(f);
    RedrawMap(f);
}

// ---- Dispersion overlay and mode recognition -------------------------------------------

void CProcMan::AttachDispersion(DispersionCalculator* dispersion, ModeRecognizer::ThicknessSetter setter)
{
    m_pDispersion = dispersion;
    m_setThickness = std::move(setter);
}

bool CProcMan::SetDispersionThickness(double thickness)
{
    if (m_setThickness)
        return m_setThickness(thickness);
    DispersionCalculator& dispersion = Dispersion();
    const double previous = dispersion.Settings().d;
    dispersion.Settings().d = thickness;
    if (dispersion.Recalculate())
        return true;
    dispersion.Settings().d = previous;
    return false;
}

bool CProcMan::UpdateDispOverlay(int f)
{
    m_bOverlayShown[f] = 1;
    DispersionCalculator& dispersion = Dispersion();
    bool done = true;
    if (m_bIrregularPoint2[f] && !dispersion.CalcAllModes(m_dIrregularD2[f])) {
        ShowMessage(dispersion.LastError());
        done = false;
    }
    if (dispersion.Settings().d == m_dIrregularD1[f]) {
        InvalidateMap(f);
        return done;
    }
    if (!SetDispersionThickness(m_dIrregularD1[f])) {
        ShowMessage(dispersion.LastError());
        done = false;
    }
    // New main curves show on the maps of both files.
    InvalidateMap(0);
    InvalidateMap(1);
    return done;
}

ModeRecognizer CProcMan::MakeRecognizer()
{
    ModeRecognizer recognizer(Dispersion());
    if (m_setThickness)
        recognizer.SetThicknessSetter(m_setThickness);
    return recognizer;
}

LambFrame CProcMan::FrameOf(const TAG_OSC_FRAME_INFO& record)
{
    LambFrame frame;
    frame.rateKHz = RateOf(record.wave);
    frame.samples = static_cast<std::int32_t>(std::min(record.wave.samples, MaxSamples));
    frame.durationUs = record.wave.durationUs;
    frame.aeTime = record.wave.aeTimeUs;
    frame.aeDistance = record.wave.aeDistanceMm;
    return frame;
}

LambMap CProcMan::ShownLambMap(int f)
{
    // The grid of the map shown, which its own settings made.
    const TfSettings& settings = m_MapSettings[f];
    LambMap map;
    map.view = m_pMap[f].View();
    // The rows the shown map describes, never more than it holds; no map type, no map.
    map.view.rows = m_nMapType[f] == TfSettings::MapNone ? 0 : std::min(std::max(m_nMapLines[f], 0), map.view.rows);
    map.maxValue = m_fMapMax[f];
    map.type = m_nMapType[f];
    map.maxSpectrum = settings.MaxSpectrum;
    map.timeResolutionCW = settings.TimeResolution_CW;
    map.cwColumns = m_nCwTimeSteps[f];
    return map;
}

ModeRecognizer::Outcome CProcMan::RecognizeModes(int f)
{
    // The run owns the progress dialog from here on and deletes it at its end.
    const std::unique_ptr<RecognitionProgress> progress = std::move(m_pRecogProgress);
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    ModeRecognizer recognizer = MakeRecognizer();
    const ModeRecognizer::Outcome outcome = recognizer.RecognizeModes(
        m_RecogSettings[f], ShownLambMap(f), record ? FrameOf(*record) : LambFrame{}, m_Recog[f], progress.get());
    switch (outcome) {
    case ModeRecognizer::Outcome::Done:
        m_bOverlayShown[f] = 1;
        InvalidateMap(f);
        break;
    case ModeRecognizer::Outcome::Cancelled:
        // Stopping the search also switches the file's automatic recognition off.
        m_bAutoRecognize[f] = 0;
        break;
    case ModeRecognizer::Outcome::Refused:
        ShowMessage(recognizer.LastError());
        break;
    case ModeRecognizer::Outcome::Skipped:
        break;
    }
    return outcome;
}

std::string CProcMan::PrepareBatchMaps(int f, int type, std::span<const std::int16_t> samples)
{
    if (type != TfSettings::MapWigner)
        return {};
    // Whatever happens, no map of an earlier frame is left for the search to score. The
    // cells themselves are kept until the next map replaces them: frames of one file are
    // mostly of one size, and the map then reuses them instead of freeing and faulting in
    // the same memory again for every frame of a batch.
    m_fBatchMapMax[f] = 0.0f;
    const TAG_OSC_FRAME_INFO* record = CurrentRecord(f);
    if (!record) {
        m_BatchMap[f].Reset(0);
        return "The file has no frames.";
    }
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(record->wave.samples, samples.size()));
    const TfProgress::ScopedNoServing quiet(m_pStatusProgress);
    const TfMapInfo info = RunMap(type, samples.data(), n, RateOf(record->wave), m_BatchMap[f]);
    if (!info.ok()) {
        m_BatchMap[f].Reset(0);
        return info.refusal;
    }
    m_fBatchMapMax[f] = info.max;
    return {};
}

ModeRecognizer::Outcome CProcMan::RecognizeModesBatch(int f, std::uint32_t k)
{
    if (k >= m_pFrames[f].size()) {
        m_Recog[f] = {};
        return ModeRecognizer::Outcome::Refused;
    }
    const TfSettings& settings = Settings();
    LambMap map;
    map.view = m_BatchMap[f].View();
    map.maxValue = m_fBatchMapMax[f];
    map.type = LambMap::kWigner;
    map.maxSpectrum = settings.MaxSpectrum;
    map.timeResolutionCW = settings.TimeResolution_CW;
    map.cwColumns = m_nCwTimeSteps[f];
    const TfProgress::ScopedNoServing quiet(m_pStatusProgress);
    StatusBarRecognitionProgress bar(m_pStatusProgress);
    ModeRecognizer recognizer = MakeRecognizer();
    return recognizer.RecognizeModesBatch(m_BatchRecogSettings, map, FrameOf(m_pFrames[f][k]), m_Recog[f], &bar);
}
