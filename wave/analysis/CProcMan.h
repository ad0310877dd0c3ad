#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "wave/analysis/ChoiWilliamsMap.h"
#include "wave/analysis/DispersionCalculator.h"
#include "wave/analysis/FilterPage.h"
#include "wave/analysis/FrameParameters.h"
#include "wave/analysis/GaussianSmoother.h"
#include "wave/analysis/IProcManViews.h"
#include "wave/analysis/MapOutliner.h"
#include "wave/analysis/ModeRecognizer.h"
#include "wave/analysis/Spectrum.h"
#include "wave/analysis/TagSpectralIntervals.h"
#include "wave/analysis/TfMap.h"
#include "wave/analysis/TfMapInfo.h"
#include "wave/analysis/TfProgress.h"
#include "wave/analysis/TfSettings.h"
#include "wave/analysis/WorkPair.h"
#include "platform/BinaryFile.h"
#include "platform/UserPrompt.h"
#include "wave/files/IProgress.h"
#include "wave/files/OscError.h"
#include "wave/files/OscFrameSaver.h"
#include "wave/files/TagOscFrameInfo.h"

// The processing manager of the waveform program: for each of the two open files (0 =
// "OSC-1", 1 = "OSC-2") the state, the frame now shown with its envelope and spectrum, and
// for both together the correlations. All buffers are allocated once, at sizes that bound
// every frame to 65,536 samples; the transforms share the two work pairs. Each file also
// has a time-frequency map, a filter page, a map outliner and the results of the Lamb-mode
// recognition; the dispersion curves are those of the dispersion-curve calculator the
// program attaches (one of the manager's own until it does).
//
// This is the numeric half: the data windows that show the results attach to it through
// IProcManViews and read its members, which is why the data model is public. Messages go
// to the attached prompt, map progress to the attached status-bar progress.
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

    // Averages the samples and spectra of the frames marked selected and, withMap, their
    // maps of the file's map type. order, when given, is the display order whose last entry
    // becomes the shown frame. Stopped through the progress (its question answered Yes, or a
    // frame's map stopped), the average is that of the frames added so far: signal, spectrum
    // and map alike, each divided by their number, which m_nAveragedFrames keeps.
    bool LoadAveragedSDO(BinaryFile* file, int f, std::uint32_t frameCount, std::uint32_t selectedCount,
                         bool withMap = false, IProgress* progress = nullptr,
                         std::span<const std::uint32_t> order = {});

    // Computes the parameters of frames 0 .. frameCount-1 into m_pParamFrames.
    bool LoadParamOSC(BinaryFile* file, std::uint32_t frameCount, bool logScale, IProgress* progress = nullptr);

    // Recomputes the shown frame's envelope after the smoothing setting changed.
    void RecalcEnvelope(int f);
    // Recomputes the shown spectrum after a spectrum setting changed and has the spectrum
    // window show it.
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

    // Time-frequency maps. Each computes the map of n samples at rate kHz for file f into
    // *batch when the file's state is averaged (and a buffer is given), else into the file's
    // own map, and keeps the grid in the members below. Returns the map's maximum; a setting
    // or frame the map refuses shows why and returns 0, leaving the previous map as it was.
    float CalcWaveletMap(const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f, TfMap* batch);
    float CalcChoiWilliamsMap(const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f,
                              TfMap* batch);
    float CalcWignerMap(const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f, TfMap* batch);
    // Set the grid of file f for n samples at rate kHz (also used to restore the grid of a
    // stored map). Return why no grid can be made; empty on success.
    std::string SetChoiWilliamsSteps(int f, std::uint32_t n, std::uint32_t rate, ChoiWilliamsGrid* grid = nullptr);
    std::string SetWignerSteps(int f, std::uint32_t n, std::uint32_t rate);
    // type 0..3, or -1 for the file's current type; another type than the current one does
    // nothing. compute recomputes the map of the shown frame (never over a loaded spectrum
    // file's map); the flags ask the map window to rebuild its axes and to redraw.
    void CalcMap(int f, bool compute, bool resetAxes, bool redraw, int type);
    // Recomputes (frames shown) and redraws the maps of both files after a map setting changed.
    void RecalcAllMaps(int type);
    void RedrawMap(int f);
    // A loaded spectrum file shown: its spectrum, and its map on axes set for the map's grid
    // (or the map window cleared when the file holds no map).
    void ShowFftMap(int f);
    void InvalidateMap(int f);
    // Sets the two time markers of the file's map from the shown frame and the dispersion curves.
    void SetMapMarkers(int f);

    // Filters. FilterDWT denoises n samples in place (the filtered-frames saver runs it on
    // every frame); CalcFilter fills the file's filter page from the shown frame and returns
    // false, after showing why, when it cannot.
    static void FilterDWT(std::int16_t* samples, std::uint32_t n);
    bool CalcFilter(int f);
    // Writes the filtered copy of a file through saver; a complete file sets m_bFilteredSaved.
    OscFrameSaver::Status SaveFilteredFrames(OscFrameSaver& saver, const std::filesystem::path& destination);

    // Outlining of the file's wavelet map: the buffers live from the outline toggle until
    // the map changes.
    void AllocOutlineBuffers(int f);
    void FreeOutlineBuffers(int f);
    void OutlineMap(int f);
    bool OutlineRegion(int f, int row, int column);
    // The clean command: the map as it was before outlining, no region totals.
    void RestoreOutlinedMap(int f);
    // The outline toggle. On: fresh buffers for the wavelet lines (a map still painted
    // with the regions of an earlier outline is restored first) and the map outlined.
    // Off: no more region clicks; the copy stays for the clean command.
    void SwitchOutline(int f, bool on);
    // The clean command: while outlining, the map restored and the region totals zeroed;
    // after outlining, the map restored and the buffers released.
    void CleanOutline(int f);

    // Dispersion curves: the program attaches the calculator of its dispersion-curve dialog
    // and a setter that changes its thickness with the dialog's fields following.
    void AttachDispersion(DispersionCalculator* dispersion, ModeRecognizer::ThicknessSetter setter = {});
    DispersionCalculator& Dispersion() { return m_pDispersion ? *m_pDispersion : m_OwnDispersion; }
    // Rebuilds the overlay of the irregular-thickness view. False (after showing why) when
    // the curves of one of its thicknesses cannot be calculated.
    bool UpdateDispOverlay(int f);

    // Lamb-mode recognition on the file's shown map, with the file's settings and the
    // progress stored in m_pRecogProgress (which the run deletes).
    ModeRecognizer::Outcome RecognizeModes(int f);
    // The batch: the map of one frame's samples (type 3, Wigner, with the shown frame's
    // sample count and rate; other types do nothing), then the search for frame k on it with
    // the batch settings. The batch map is kept apart from the shown map. PrepareBatchMaps
    // returns why no map was made (the search then gives zero results); empty on success.
    // Both show their progress on the status bar without serving events: the batch's loop
    // serves them between frames, at its own progress window.
    std::string PrepareBatchMaps(int f, int type, std::span<const std::int16_t> samples);
    ModeRecognizer::Outcome RecognizeModesBatch(int f, std::uint32_t k);

    // The program's collaborators; any may stay null.
    void SetTfSettings(const TfSettings* settings);
    const TfSettings& Settings() const { return m_pTfSettings ? *m_pTfSettings : m_DefaultTfSettings; }
    IProcManViews* m_pViews = nullptr;
    TfProgress* m_pStatusProgress = nullptr;      // the status-bar progress of maps and the batch
    plat::IUserPrompt* m_pPrompt = nullptr;       // the default prompt when null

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
    // How many frames the shown spectrum averages: those LoadAveragedSDO added, a spectrum
    // file's own count, 1 for a single frame.
    std::array<std::uint32_t, FileCount> m_nAveragedFrames{1, 1};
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

    // Time-frequency maps: rows of frequency lines, 65536 cells each. m_nMapLines and
    // m_dMapFreqStep describe the map now shown; m_nTfLines and m_dTfFreqStep the last
    // Choi-Williams or Wigner grid; m_nCwTimeSteps the last Choi-Williams column count.
    // Each file's grid is its own: a map read from a spectrum file, or averaged, keeps the
    // columns and time step it was made with whatever the other file computes.
    std::array<int, FileCount> m_nMapType{};      // the view bar's map type: TfSettings::Map*
    std::array<TfMap, FileCount> m_pMap;
    std::array<float, FileCount> m_fMapMax{};
    // The map holds the average of the maps of the frames the spectrum averages.
    std::array<int, FileCount> m_bMapAveraged{};
    // The last computation of the shown map was stopped: the file holds no map.
    std::array<int, FileCount> m_bMapStopped{};
    std::array<std::int32_t, FileCount> m_nMapLines{};
    std::array<double, FileCount> m_dMapFreqStep{};
    std::array<std::int32_t, FileCount> m_nTfLines{};
    std::array<double, FileCount> m_dTfFreqStep{};
    std::array<std::int32_t, FileCount> m_nCwTimeSteps{};
    // The settings each file's map was made with (computed, averaged or read from a spectrum
    // file): its time step, resolutions and top frequency, for drawing, export and saving.
    std::array<TfSettings, FileCount> m_MapSettings{};
    std::int32_t m_nWaveletLines = 0;             // rows of a wavelet map
    // The map of the batch recognition's current frame.
    std::array<TfMap, FileCount> m_BatchMap;
    std::array<float, FileCount> m_fBatchMapMax{};

    // Filter pages (threshold, filtered signal, show flag) and the filtered-file flags.
    std::array<FilterPage, FileCount> m_FilterPage;
    int m_bLaunchFiltered = 0;     // continue with the filtered file after saving it
    int m_bOpenFiltered = 0;       // the header dialog asks the opener for the filtered file
    int m_bFilteredSaved = 0;      // the filtered-frames saver completed its file

    // Outlining ("Max.lev,%" and "Reg.lev,%" of each file).
    std::array<MapOutliner, FileCount> m_Outliner;
    std::array<int, FileCount> m_nOutlineMaxPercent{};
    std::array<int, FileCount> m_nOutlineFillPercent{};

    // Dispersion overlay of the map and the irregular-thickness view.
    std::array<int, FileCount> m_bOverlayShown{};
    std::array<int, FileCount> m_bConstDistance{};   // "L = const": chosen times move together
    std::int32_t m_nMarkerTime1 = 0;                 // µs, last set on a map
    std::int32_t m_nMarkerTime2 = 0;
    std::array<int, FileCount> m_bIrregularView{};
    std::array<std::int32_t, FileCount> m_nIrregularT0{-100, -100};     // µs
    std::array<std::int32_t, FileCount> m_nIrregularL1{1000, 1000};     // mm
    std::array<std::int32_t, FileCount> m_nIrregularL2{3000, 3000};
    std::array<double, FileCount> m_dIrregularD1{10.0, 10.0};           // mm
    std::array<double, FileCount> m_dIrregularD2{12.0, 12.0};
    std::array<int, FileCount> m_bIrregularPoint2{1, 1};   // the second point takes part
    std::array<int, FileCount> m_bIrregularT0Used{1, 1};   // the start time takes part
    std::array<std::int32_t, FileCount> m_bSpiralPaths{};
    std::array<std::int32_t, FileCount> m_nSpiralD{1000, 1000};
    std::array<std::int32_t, FileCount> m_nSpiralN{2, 2};

    // Lamb-mode recognition: the switch of each file's page, the search settings of each
    // file (with the A0, S0, t0, L and f switches) and of the batch, the results, and the
    // progress dialog the caller stores before an interactive run.
    std::array<int, FileCount> m_bAutoRecognize{};
    std::array<LambSearchSettings, FileCount> m_RecogSettings;
    LambSearchSettings m_BatchRecogSettings;
    std::array<LambRecognition, FileCount> m_Recog;
    std::unique_ptr<RecognitionProgress> m_pRecogProgress;

private:
    TfMapInfo RunMap(int type, const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, TfMap& out);
    void KeepGrid(int type, int f, const TfMapInfo& info);
    float CalcTypedMap(int type, const std::int16_t* samples, std::uint32_t n, std::uint32_t rate, int f,
                       TfMap* batch);
    void ComputeShownMap(int f, int type);
    void DescribeMap(int f, int type);
    void ShowMapWindow(int f, int type, bool resetAxes, bool redraw);
    bool PrepareMapAverage(int f, TfMap& sum);
    TfMapInfo AveragedFrameMap(int f, const std::int16_t* samples, const TAG_SDO_WAVE& wave, TfMap& sum,
                               IProgress* progress, bool& stop);
    static void AddMap(const TfMap& from, TfMap& into);
    static bool TryAddMap(const TfMap& from, TfMap& into);
    void FinishMapAverage(int f, std::uint32_t frames);
    int WaveletBand(int f) const;
    LambMap ShownLambMap(int f);
    static LambFrame FrameOf(const TAG_OSC_FRAME_INFO& record);
    ModeRecognizer MakeRecognizer();
    bool SetDispersionThickness(double thickness);
    void ShowMessage(const std::string& text);

    bool ReadFrame(BinaryFile& file, const TAG_OSC_FRAME_INFO& record, std::int16_t* buffer);
    bool SpectralColumnsShown() const;
    void StoreFrameParams(TAG_OSC_FRAME_INFO& record, std::uint32_t peak, unsigned n);
    void StoreSpectralParams(TAG_OSC_FRAME_INFO& record, const std::int16_t* samples, unsigned n,
                             std::vector<std::int32_t>& spectrum, bool logScale);
    void AverageSpectrum(int f, const std::vector<std::int64_t>& sum, std::uint32_t frames);
    void AfterFrameShown(int f);
    unsigned CurrentSamples(int f) const;

    OscError lastError_ = OscError::None;
    const TfSettings* m_pTfSettings = nullptr;
    TfSettings m_DefaultTfSettings;
    DispersionCalculator* m_pDispersion = nullptr;
    DispersionCalculator m_OwnDispersion;
    ModeRecognizer::ThicknessSetter m_setThickness;
};
