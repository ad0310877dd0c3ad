#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "wave/analysis/FrameParameters.h"
#include "wave/analysis/GaussianSmoother.h"
#include "wave/analysis/Spectrum.h"
#include "wave/analysis/TagSpectralIntervals.h"
#include "wave/analysis/WorkPair.h"
#include "platform/BinaryFile.h"
#include "wave/files/IProgress.h"
#include "wave/files/OscError.h"
#include "wave/files/TagOscFrameInfo.h"

// The processing manager of the waveform program: for each of the two open files (0 =
// "OSC-1", 1 = "OSC-2") the state, the frame now shown with its envelope and spectrum, and
// for both together the correlations. All buffers are allocated once, at sizes that bound
// every frame to 65,536 samples; the transforms share the two work pairs.
//
// This is the numeric half: the data windows that show the results attach to it later and
// read its members, which is why the data model is public.
class CProcMan {
public:
    static constexpr int FileCount = 2;
    static constexpr unsigned MaxSamples = 65536;

    // File states.
    static constexpr int StateEmpty = 0;
    static constexpr int StateFrame = 1;      // a frame of a waveform file is shown
    static constexpr int StateSpectrum = 2;   // a spectrum file is loaded
    static constexpr int StateAveraged = 3;   // the average of the selected frames is shown

    static constexpr std::uint8_t MarkSelected = 1;
    static constexpr std::uint8_t MarkHidden = 2;

    CProcMan();
    virtual ~CProcMan();
    CProcMan(const CProcMan&) = delete;
    CProcMan& operator=(const CProcMan&) = delete;

    // Hands over the frame records of file f (owned by the caller, as the main frame owns
    // them) and resets the shown frame to 0.
    void SetFrames(int f, std::span<TAG_OSC_FRAME_INFO> frames);

    // Zeroes the file's samples, envelope and spectrum; the state is the caller's.
    void ClearFile(int f);

    // Reads frame m_nCurFrame[f] from file and analyses it. False (with lastError()) when
    // file is null or the frame cannot be read; the state is then unchanged.
    bool ProcessFrame(BinaryFile* file, int f);

    // Averages the samples and spectra of the frames marked selected. order, when given,
    // is the display order whose last entry becomes the shown frame.
    bool LoadAveragedSDO(BinaryFile* file, int f, std::uint32_t frameCount, std::uint32_t selectedCount,
                         IProgress* progress = nullptr, std::span<const std::uint32_t> order = {});

    // Computes the parameters of frames 0 .. frameCount-1 into m_pParamFrames.
    bool LoadParamOSC(BinaryFile* file, std::uint32_t frameCount, bool logScale, IProgress* progress = nullptr);

    // Recomputes the shown frame's envelope after the smoothing setting changed.
    void RecalcEnvelope(int f);
    // Recomputes the shown spectrum after a spectrum setting changed.
    void UpdateSpectrum(int f);

    static bool FFT(float* re, float* im, unsigned m, int dir, int mode, double scale);
    static double GetFreqStep(unsigned n, unsigned rate);
    // f is a file index, or -1 for a frame of no file (then the whole frame is analysed).
    double CalcSpectrum(const std::int16_t* samples, std::int32_t* out, int f, unsigned n, bool whole, int window,
                        bool logScale, double U, unsigned rate, bool stats, float binToFreq);
    std::uint32_t CalcFrameParams(std::int16_t* samples, std::int16_t* envelope, unsigned n, bool removeDC,
                                  int envelopeSmooth, const int* envelopeParams);
    void FitBuf(std::int16_t* buffer, unsigned n, int mode, long long param);
    void FitBuf(float* buffer, unsigned n, int mode, long long param);

    // which 0: whole frames, 1: the correlation interval. Runs only when both files hold
    // waveform data of the same format.
    void Correlate(int which);
    double CorrelateSignals(const std::int16_t* s1, const std::int16_t* s2);
    double CorrelateInterval(const std::int16_t* s1, const std::int16_t* s2, unsigned begin, unsigned end);
    void CorrelateSpectra();

    OscError lastError() const { return lastError_; }
    bool HasWaveform(int f) const { return (m_nState[f] & 1) != 0; }
    const TAG_OSC_FRAME_INFO* CurrentRecord(int f) const;

    // Display and analysis settings.
    std::array<int, FileCount> m_bWholeWindow{1, 1};
    std::array<std::int32_t, FileCount> m_nIntervalBegin{0, 0};
    std::array<std::int32_t, FileCount> m_nIntervalEnd{1000, 1000};
    std::array<int, FileCount> m_bLogSpectrum{};
    std::array<int, FileCount> m_nWindowKind{};   // spectral window of the view bar
    std::array<int, FileCount> m_bRemoveDC{1, 1};
    std::array<int, FileCount> m_nEnvelopeSmooth{};
    std::array<std::array<int, 32>, FileCount> m_EnvelopeSmoothParams{};
    int m_bCorrFull = 0;
    int m_bCorrInterval = 0;
    std::int32_t m_nCorrBegin = 0;
    std::int32_t m_nCorrEnd = 32768;
    std::uint32_t m_nMinFreqCorrHz = 0;           // band of the spectral correlation
    std::uint32_t m_nMaxFreqCorrHz = 0;

    // Per-file data.
    std::array<int, FileCount> m_nState{};
    std::array<std::uint32_t, FileCount> m_nCurFrame{};
    std::array<std::uint32_t, FileCount> m_nFormatKey{};
    std::array<std::uint32_t, FileCount> m_nDynRange{};
    std::array<std::uint32_t, FileCount> m_nSignalMax{};
    std::array<std::vector<std::int16_t>, FileCount> m_pSamples;
    std::array<std::vector<std::int16_t>, FileCount> m_pEnvelope;
    std::array<double, FileCount> m_dSpectrumMax{1000.0, 1000.0};
    std::array<std::vector<std::int32_t>, FileCount> m_pSpectrum;
    std::array<std::span<TAG_OSC_FRAME_INFO>, FileCount> m_pFrames;
    std::array<std::vector<std::uint8_t>, FileCount> m_pFrameMarks;

    // Correlation results.
    std::vector<std::int32_t> m_pCorrWork;
    double m_dCorrSignal = 0.0;
    double m_dCorrSpectrum = 0.0;

    // Frame-table inputs, set by the main frame: the records LoadParamOSC fills, the
    // interval definition, and the table's columns (8-byte entries, first byte non-zero
    // = shown) with the first spectral column and the spectral column count.
    std::span<TAG_OSC_FRAME_INFO> m_pParamFrames;
    const TAG_SPECTRAL_INTERVALS* m_pIntervals = nullptr;
    const std::uint8_t* m_pTableColumns = nullptr;
    const std::uint32_t* m_pFirstSpectralColumn = nullptr;
    const std::uint32_t* m_pSpectralColumnCount = nullptr;

    // Spectral statistics of the last spectrum computed with statistics.
    SpectralStats m_Stats;

    // The transforms' shared work pairs.
    WorkPair m_Work;
    WorkPair m_Work2;

    // Smoothing and the per-frame results (m_nEnergy, m_fTheta, m_nPeakIndex …).
    GaussianSmoother m_Smoother;
    FrameParameters m_Params;

private:
    bool ReadFrame(BinaryFile& file, const TAG_OSC_FRAME_INFO& record, std::int16_t* buffer);
    bool SpectralColumnsShown() const;
    void StoreFrameParams(TAG_OSC_FRAME_INFO& record, std::uint32_t peak, unsigned n);
    void StoreSpectralParams(TAG_OSC_FRAME_INFO& record, const std::int16_t* samples, unsigned n,
                             std::vector<std::int32_t>& spectrum, bool logScale);
    void AverageSpectrum(int f, const std::vector<std::int64_t>& sum, std::uint32_t frames);
    void AfterFrameShown(int f);
    unsigned CurrentSamples(int f) const;

    OscError lastError_ = OscError::None;
};
