#pragma once

#include "wave/analysis/DispersionSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Group-velocity dispersion curves of the Lamb modes A0..A9 and S0..S9 of a free plate,
// with the Rayleigh velocity, the plate velocity and the frequency at which A0 and S0 meet.
//
// The Rayleigh-Lamb frequency equations are solved for the phase velocity at each of 499
// frequencies (2 kHz apart); the group velocity is the finite difference of two such
// solutions 0.1 % apart in frequency. Quantities are dimensionless: x = c/cT (phase over
// transverse velocity), R = cT/cL and F = omega*h/cT with h the half thickness.
//
// Holds two curve sets: the main set for the settings' thickness and an overlay set for a
// second thickness that the maps can draw alongside. No widget: the dialog that shows the
// curves owns one of these.
class DispersionCalculator {
public:
    static constexpr int kModes = 10;
    static constexpr int kEntries = 500;  // entry i belongs to 2*i kHz; entry 0 stays 0

    // Residual kinds.
    static constexpr int kSymmetric = 0;
    static constexpr int kAntisymmetric = 1;
    static constexpr int kRayleigh = 2;

    // Bisections and extremum searches stop at this width of x.
    static constexpr double kTolerance = 1e-12;

    // The highest frequency parameter a calculation may reach. Beyond it the break points
    // of the equations crowd closer than the search's margins and the work grows without
    // bound, so such materials and thicknesses are refused instead.
    static constexpr double kMaxFrequencyParameter = 10000.0;

    using Curve = std::array<std::int32_t, kEntries>;
    using CurveSet = std::array<Curve, kModes>;
    // Called with the progress position 0..100 each time it changes.
    using Progress = std::function<void(int)>;

    DispersionCalculator();

    DispersionSettings& Settings() { return m_settings; }
    const DispersionSettings& Settings() const { return m_settings; }

    // The equations. Each residual equals 1 at a root; any other mode gives 0.
    static double LambResidual(int mode, double x, double F, double R);
    static double BisectRising(int mode, double target, double lo, double hi, double F, double R);
    static double BisectFalling(int mode, double target, double lo, double hi, double F,
                                double R);
    static double FindMinimum(int mode, double lo, double hi, double F, double R);
    static double FindMaximum(int mode, double lo, double hi, double F, double R);

    // Every root x at F, in ascending order, appended to roots; the j-th is mode j. With
    // maxRoots the sweep stops once that many have been appended.
    static void CalcSymmetricModes(double F, double R, std::vector<double>& roots,
                                   std::size_t maxRoots = std::numeric_limits<std::size_t>::max());
    static void CalcAntisymmetricModes(double F, double R, std::vector<double>& roots,
                                       std::size_t maxRoots = std::numeric_limits<std::size_t>::max());

    // Entry i of the ten curves, at F, for the settings' cT.
    void StoreSymmetricVelocities(double F, double R, CurveSet& curves, int i);
    void StoreAntisymmetricVelocities(double F, double R, CurveSet& curves, int i);

    // Fills every lone missing entry (below 1, both neighbours non-zero) of the ten curves
    // with the rounded mean of its neighbours; two missing entries in a row stay 0.
    static void FillSingleGaps(CurveSet& curves);

    // Why a material and thickness cannot be calculated; empty when they can.
    static std::string CheckMaterial(double cL, double cT, double d);

    // The main curves and the derived values for the settings' material and thickness.
    // Refuses (false, LastError) a setting that cannot be calculated and keeps everything.
    bool Recalculate(const Progress& progress = {});
    // The overlay curves for thickness d with the settings' material.
    bool CalcAllModes(double d, const Progress& progress = {});
    // Moves the A0/S0 meeting frequency to f kHz by scaling the thickness, then
    // recalculates. Returns true when it recalculated; false when nothing changed (f is the
    // current meeting frequency, or there is nothing to scale from, see LastError).
    bool ScaleThickness(std::int32_t f, const Progress& progress = {});

    const std::string& LastError() const { return m_lastError; }

    // Read accessors.
    void GetSettings(std::uint32_t out[70]) const;
    const Curve& GetModeCurve(int isS, int j) const;
    const Curve& GetOverlayCurve(int isS, int j) const;
    std::int32_t GetPlateVelocity() const { return m_nPlateVelocity; }
    std::int32_t GetRayleighVelocity() const { return m_nRayleighVelocity; }
    std::int32_t GetMaxVelocity() const { return m_nMaxVelocity; }
    const std::string& GetCrossFrequencyText() const { return m_strCrossFreq; }
    std::int32_t GetCrossingFrequency() const;
    std::int32_t GetA0VelocityAtMaxSpectrum(std::uint32_t maxSpectrum) const;

private:
    void CalcRayleighVelocity();
    void CalcCurveSet(double d, CurveSet& a, CurveSet& s, const Progress& progress);
    void StoreVelocities(bool symmetric, double F, double R, CurveSet& curves, int i);
    void FindCrossing();

    DispersionSettings m_settings;
    CurveSet m_mainA{};
    CurveSet m_mainS{};
    CurveSet m_overlayA{};
    CurveSet m_overlayS{};
    std::int32_t m_nMaxVelocity = 0;
    std::int32_t m_nRayleighVelocity = 0;
    std::int32_t m_nPlateVelocity = 0;
    std::string m_strCrossFreq;
    std::string m_lastError;
    std::vector<double> m_roots1;  // work arrays, kept to avoid reallocating per entry
    std::vector<double> m_roots2;
};
