#pragma once

#include "wave/analysis/TfMapView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DispersionCalculator;

// The search settings of one recognition: a file's spectrogram page, or the batch set of
// the main parameters. Units as the profile keeps them.
struct LambSearchSettings {
    double Dmin = 13.0;          // wall thickness range, mm
    double Dmax = 18.0;
    double Dres = 4.0;           // thickness step, percent
    std::int32_t Lmin = 2000;    // distance range, mm
    std::int32_t Lmax = 9000;
    double Lres = 4.0;           // distance step, percent
    std::int32_t T0min = -2000;  // start-time range, us
    std::int32_t T0max = 1000;
    std::int32_t T0res = 1;      // start-time step, us
    std::int32_t Fmin = 0;       // frequency range, kHz
    std::int32_t Fmax = 500;
    double A0 = 5.0;             // mask levels, percent of the map maximum
    double S0 = 2.0;
    bool useA0 = true;           // search with the A0 curve
    bool useS0 = true;           // search with the S0 curve
    bool useT0 = true;           // start times from the range (else around the AE time)
    bool useL = true;            // distances from the range (else around the AE distance)
    bool useF = false;           // frequencies from the range (else all)
};

// What the search reads of the frame record.
struct LambFrame {
    double rateKHz = 0.0;        // sampling rate R
    std::int32_t samples = 0;    // sample count n
    double durationUs = 0.0;     // duration D
    std::int32_t aeTime = 0;     // located AE time, us
    float aeDistance = 0.0f;     // located AE distance, mm
};

// The map searched and what is known of its grid.
struct LambMap {
    static constexpr int kWavelet = 1;
    static constexpr int kChoiWilliams = 2;
    static constexpr int kWigner = 3;

    TfMapView view;                       // rows = the map's line count
    float maxValue = 0.0f;                // the map's maximum
    int type = kWigner;
    std::uint32_t maxSpectrum = 500;      // kHz, the top of a wavelet map
    std::uint32_t timeResolutionCW = 2;   // us per Choi-Williams column
    std::int32_t cwColumns = 0;           // columns of a Choi-Williams map
};

// Where a recognition lands: the propagation distance, the wall thickness and the start
// time that fit the map best. Zero before the first completed run.
struct LambRecognition {
    double m_dRecogDistance = 0.0;   // micrometres
    double m_dRecogThickness = 0.0;  // millimetres
    std::int32_t m_nRecogT0 = 0;     // microseconds
};

// Progress of a recognition. The interactive search reports percent and may be stopped;
// the batch reports thickness steps and cannot be stopped.
class RecognitionProgress {
public:
    virtual ~RecognitionProgress() = default;
    virtual void Begin(int range) = 0;
    virtual void SetPos(int position) = 0;
    // Polled during the interactive search. An implementation that lets the user close
    // its window asks "Complete the operation?" here: true ends the search, and on No it
    // clears its own flag and returns false.
    virtual bool StopRequested() { return false; }
};

// The ranges a search runs over, derived from the settings and the frame.
struct LambSearchGrid {
    std::int64_t t0min = 0, t0max = 0, t0step = 1;
    std::int64_t nT0 = 0;
    double lmin = 0.0, lmax = 0.0, lstep = 0.0;  // micrometres, percent
    std::int64_t nL = 0;
    double dmin = 0.0, dmax = 0.0, dstep = 0.0;  // millimetres, percent
    std::int64_t nD = 0;
    std::int32_t kmin = 0, kmax = 0;             // frequency entries (2 kHz each)
    double entries = 0.0;                        // K, entries up to the map's top
    double rowsPerEntry = 0.0;                   // rho
    double columnsPerUs = 0.0;                   // s
    std::int64_t columnLimit = 0;                // columns of the map that hold data
};

// Lamb-mode recognition: lays the A0 and S0 group-velocity curves over a time-frequency
// map for every thickness, distance and start time of a search grid and keeps the
// combination whose arrival curves fall on the most strong map cells.
//
// One curve set, calculated for the largest thickness, serves every trial thickness: the
// group velocity depends on frequency times thickness only. The map is reduced to one
// byte mask per mode, so each trial point is one integer addition.
class ModeRecognizer {
public:
    enum class Outcome { Done, Cancelled, Refused, Skipped };

    // The largest score table a search may allocate (entries of 4 bytes).
    static constexpr std::int64_t kMaxScoreEntries = std::int64_t{1} << 26;

    explicit ModeRecognizer(DispersionCalculator& dispersion);

    // Sets the dispersion calculator's wall thickness and recalculates its main curves. By
    // default the calculator is changed directly; the dialog that shows the calculator
    // installs its own, so that its fields follow. Returns false when refused.
    using ThicknessSetter = std::function<bool(double thickness)>;
    void SetThicknessSetter(ThicknessSetter setter) { m_setThickness = std::move(setter); }

    // The search for the shown frame of a file. Refused settings leave the results alone.
    Outcome RecognizeModes(const LambSearchSettings& settings, const LambMap& map,
                           const LambFrame& frame, LambRecognition& result,
                           RecognitionProgress* progress);
    // The search for one frame of a batch on its Wigner map. A frame without the located
    // time or distance the settings ask for, and refused settings, give zero results.
    Outcome RecognizeModesBatch(const LambSearchSettings& settings, const LambMap& map,
                                const LambFrame& frame, LambRecognition& result,
                                RecognitionProgress* progress);

    // The grid of a search, or the reason it cannot run (empty when it can).
    static std::string BuildGrid(const LambSearchSettings& settings, const LambMap& map,
                                 const LambFrame& frame, LambSearchGrid& grid);

    const std::string& LastError() const { return m_lastError; }
    // The best score of the last completed search (0 when nothing scored).
    std::int32_t LastBestScore() const { return m_bestScore; }

private:
    Outcome Run(const LambSearchSettings& settings, const LambMap& map, const LambFrame& frame,
                LambRecognition& result, RecognitionProgress* progress, bool batch);
    bool SetThickness(double thickness);
    void BuildMask(const LambMap& map, const LambSearchGrid& grid, double level,
                   std::vector<std::uint8_t>& mask) const;
    bool ScoreMode(int mode, bool bothModes, const LambSearchGrid& grid,
                   const std::vector<std::uint8_t>& mask, RecognitionProgress* progress,
                   bool batch, int& batchSteps);
    std::int64_t LatestStart(const LambSearchGrid& grid, std::int64_t tau) const;
    bool PickBest(const LambSearchGrid& grid, LambRecognition& result);

    DispersionCalculator& m_dispersion;
    ThicknessSetter m_setThickness;
    std::vector<std::int32_t> m_pRecogScores;
    std::string m_lastError;
    std::int32_t m_bestScore = 0;
    int m_lastPercent = 0;
};
