#include "wave/analysis/DispersionCalculator.h"

#include "common/RoundToInt.h"
#include "wave/analysis/KembraStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

namespace {

// Refusals are shown to the operator as they stand, so they come from the string table.
const std::string& Text(std::uint32_t id) { return kembraStrings().get(id); }

using Complex = std::complex<double>;

// The frequency step is a single-precision 2 pi widened to double, as the stored curves
// were always computed with it.
constexpr double kTwoPi = 6.2831854820251465;

// Break points closer than this to the end of a tangent's range are not taken.
constexpr double kBreakMargin = 0.0001;
// The poles of the tangents lie where the residual's own (double) arguments reach them, so
// the break points are computed with the same pi; a single-precision pi would leave a pole
// inside a bracket.
constexpr double kExactPi = std::numbers::pi;
constexpr double kExactHalfPi = std::numbers::pi / 2.0;
// Brackets keep this relative distance from their break points; a root that lies closer to
// a pole than that is looked for in the margin itself.
constexpr double kBracketMargin = 0.00001;
constexpr double kPoleDistance = 1e-12;
// A bisection that ends on a pole rather than a root leaves a residual far from its target;
// at a true root it ends within a tiny fraction of this.
constexpr double kRootAcceptance = 0.5;
constexpr double kTopBreakPoint = 100.0;

// Safety nets only: a bisection or a third-search over any interval of x up to 100 ends by
// its own rule long before these counts. They stop a search whose residual is not a number.
constexpr int kMaxBisections = 200;
constexpr int kMaxExtremumSteps = 400;

// The entry frequencies step by 2 kHz; the group velocity uses a second solution 0.1 %
// higher in frequency.
constexpr double kFrequencyDelta = 1.001;
constexpr double kSymmetricRayleighFrom = 10.0;

// A mode outside 0..9 has no values: an empty curve rather than another mode's.
const DispersionCalculator::Curve& PickCurve(const DispersionCalculator::CurveSet& set, int j)
{
    static const DispersionCalculator::Curve kEmpty{};
    if (j < 0 || j >= DispersionCalculator::kModes)
        return kEmpty;
    return set[static_cast<std::size_t>(j)];
}

Complex Tan(Complex z)
{
    // tan(z) = -i tanh(iz): the hyperbolic form stays finite for large imaginary arguments.
    const Complex i(0.0, 1.0);
    return -i * std::tanh(i * z);
}

double Residual(int mode, double x, double F, double R)
{
    if (mode < DispersionCalculator::kSymmetric || mode > DispersionCalculator::kRayleigh)
        return 0.0;
    if (x == 0.0)
        return 1.0;  // the limit of every residual at x = 0
    const double S = 1.0 / (x * x);
    const Complex P = std::sqrt(Complex(R * R - S, 0.0));
    const Complex Q = std::sqrt(Complex(1.0 - S, 0.0));
    const double rayleigh = (2.0 * S - 1.0) * (2.0 * S - 1.0);

    if (mode == DispersionCalculator::kRayleigh)
        return std::real(rayleigh / (-4.0 * S * P * Q));

    const bool symmetric = mode == DispersionCalculator::kSymmetric;
    if (F == 0.0) {
        // The tangent ratio tends to Q/P; written out so that Q = 0 or P = 0 cancels.
        if (symmetric)
            return rayleigh / (-4.0 * S * (R * R - S));
        return -4.0 * S * (1.0 - S) / rayleigh;
    }
    if (symmetric) {
        if (Q == Complex(0.0, 0.0))  // tan(FQ)/Q tends to F
            return std::real(F / Tan(F * P) * rayleigh / (-4.0 * S * P));
        return std::real(Tan(F * Q) / Tan(F * P) * rayleigh / (-4.0 * S * Q * P));
    }
    if (P == Complex(0.0, 0.0))  // P/tan(FP) tends to 1/F
        return std::real(Tan(F * Q) / F * (-4.0 * S * Q) / rayleigh);
    return std::real(Tan(F * Q) / Tan(F * P) * (-4.0 * S * Q * P) / rayleigh);
}

double Bisect(bool rising, int mode, double target, double lo, double hi, double F, double R)
{
    double previous = hi;
    double mid = hi;
    for (int n = 0; n < kMaxBisections; ++n) {
        mid = (lo + hi) / 2.0;
        const double step = std::fabs(mid - previous);
        previous = mid;
        const double r = Residual(mode, mid, F, R);
        if (rising) {
            if (r <= target)
                lo = mid;
            else
                hi = mid;
        } else {
            if (r < target)
                hi = mid;
            else
                lo = mid;
        }
        if (step <= DispersionCalculator::kTolerance)
            break;
    }
    return mid;
}

double FindExtremum(bool minimum, int mode, double lo, double hi, double F, double R)
{
    if (std::fabs(hi - lo) <= DispersionCalculator::kTolerance)
        return 0.0;
    double m1 = 0.0;
    for (int n = 0; n < kMaxExtremumSteps; ++n) {
        m1 = (2.0 * hi + lo) / 3.0;
        const double m2 = (2.0 * lo + hi) / 3.0;
        const double r1 = Residual(mode, m1, F, R);
        const double r2 = Residual(mode, m2, F, R);
        if (minimum) {
            if (r2 < r1)
                hi = m1;
            else
                lo = m2;
        } else {
            if (r2 <= r1)
                lo = m2;
            else
                hi = m1;
        }
        if (std::fabs(hi - lo) <= DispersionCalculator::kTolerance)
            break;
    }
    return m1;
}

// The phase velocities (as x) at which a tangent of the equations has a pole or a zero,
// plus the ends of the search and the mode family's own singular point, ascending. Between
// two neighbours the residual is continuous, so a crossing of 1 brackets a root.
std::vector<double> BreakPoints(double F, double R, double special)
{
    std::vector<double> points{0.0, special, kTopBreakPoint};
    // An unbounded F would never leave the loops below; callers stay far inside the cap.
    if (!(std::isfinite(F) && std::fabs(F) <= DispersionCalculator::kMaxFrequencyParameter))
        return points;
    for (double z = kExactHalfPi; 1.0 - (z / F) * (z / F) >= kBreakMargin; z += kExactPi)
        points.push_back(std::pow(1.0 - (z / F) * (z / F), -0.5));
    for (double z = kExactPi; R * R - (z / F) * (z / F) >= kBreakMargin; z += kExactPi)
        points.push_back(std::pow(R * R - (z / F) * (z / F), -0.5));
    std::sort(points.begin(), points.end());
    return points;
}

bool IsRoot(int mode, double x, double F, double R)
{
    return std::fabs(Residual(mode, x, F, R) - 1.0) < kRootAcceptance;
}

// One vertical wavenumber r (r^2 = w, in units of the shear wavenumber) as the multiplied-out
// equations use it: cos(Fr), r*sin(Fr) and sin(Fr)/r. An imaginary r turns them hyperbolic;
// they are then divided by cosh(F|r|), a positive factor that keeps the sign and keeps them
// finite however large F|r| grows.
struct WaveTerms {
    double cosine;
    double timesSine;
    double sineOver;
};

WaveTerms Terms(double w, double F)
{
    if (w >= 0.0) {
        const double r = std::sqrt(w);
        const double sine = std::sin(F * r);
        return {std::cos(F * r), r * sine, r == 0.0 ? F : sine / r};
    }
    const double a = std::sqrt(-w);
    const double t = std::tanh(F * a);
    return {1.0, -a * t, t / a};
}

// The Rayleigh-Lamb equation of the mode family multiplied out so that it has no poles:
// (q^2-k^2)^2 cos(ph) sin(qh)/q + 4k^2 p sin(ph) cos(qh) (symmetric) and
// (q^2-k^2)^2 cos(qh) sin(ph)/p + 4k^2 q sin(qh) cos(ph) (antisymmetric), up to a positive
// factor. Where the residual only jumps across a pole this form keeps its sign, so a root of
// the residual is a root of the plate only where this changes sign.
double PoleFreeForm(bool symmetric, double x, double F, double R)
{
    // As x falls to 0 both wavenumbers turn imaginary and the form tends to the Rayleigh
    // function of a vanishing velocity, which is negative wherever cL exceeds cT. Just above
    // 0 its two terms cancel to rounding noise, which once passed a residual of 1 for a root.
    if (x == 0.0)
        return -1.0;
    const double S = 1.0 / (x * x);
    const double a = (1.0 - 2.0 * S) * (1.0 - 2.0 * S);
    const WaveTerms p = Terms(R * R - S, F);
    const WaveTerms q = Terms(1.0 - S, F);
    if (symmetric)
        return a * p.cosine * q.sineOver + 4.0 * S * p.timesSine * q.cosine;
    return a * q.cosine * p.sineOver + 4.0 * S * q.timesSine * p.cosine;
}

bool ChangesSign(int mode, double lo, double hi, double F, double R)
{
    const bool symmetric = mode == DispersionCalculator::kSymmetric;
    const double glo = PoleFreeForm(symmetric, lo, F, R);
    const double ghi = PoleFreeForm(symmetric, hi, F, R);
    return (glo <= 0.0 && ghi >= 0.0) || (glo >= 0.0 && ghi <= 0.0);
}

// A bisection's result over lo..hi is a root only where the equation changes sign over that
// interval: one that closed in on a pole of the tangents (a bracket that a pole fell into)
// is dropped.
bool KeepRoot(int mode, double x, double lo, double hi, double F, double R)
{
    return ChangesSign(mode, lo, hi, F, R) && IsRoot(mode, x, F, R);
}

// A root of a margin between a break point and the bracket proper: taken only where the
// residual crosses 1 there and the bisection ends on a root, not on the pole.
void MarginRoot(int mode, double lo, double hi, double F, double R, std::vector<double>& roots)
{
    if (!(lo < hi))
        return;
    const double rlo = Residual(mode, lo, F, R);
    const double rhi = Residual(mode, hi, F, R);
    if ((rlo < 1.0) == (rhi < 1.0))
        return;
    const double x = Bisect(rlo < 1.0, mode, 1.0, lo, hi, F, R);
    if (KeepRoot(mode, x, lo, hi, F, R))
        roots.push_back(x);
}

// The roots of one bracket between two break points: a crossing of 1, or a pair on both
// sides of an extremum. A bisection that closes in on a pole instead is dropped.
void BracketRoots(int mode, double lo, double hi, double F, double R, std::vector<double>& roots)
{
    const double rlo = Residual(mode, lo, F, R);
    const double rhi = Residual(mode, hi, F, R);
    const auto keep = [&](double x, double from, double to) {
        if (KeepRoot(mode, x, from, to, F, R))
            roots.push_back(x);
    };
    if (rlo >= 1.0 && rhi < 1.0) {
        keep(Bisect(false, mode, 1.0, lo, hi, F, R), lo, hi);
    } else if (rlo <= 1.0 && rhi > 1.0) {
        keep(Bisect(true, mode, 1.0, lo, hi, F, R), lo, hi);
    } else if (rlo > 1.0 && rhi > 1.0) {
        const double m = FindExtremum(true, mode, lo, hi, F, R);
        if (Residual(mode, m, F, R) < 1.0) {
            keep(Bisect(false, mode, 1.0, lo, m, F, R), lo, m);
            keep(Bisect(true, mode, 1.0, m, hi, F, R), m, hi);
        }
    } else if (rlo < 1.0 && rhi < 1.0) {
        const double m = FindExtremum(false, mode, lo, hi, F, R);
        if (Residual(mode, m, F, R) > 1.0) {
            keep(Bisect(true, mode, 1.0, lo, m, F, R), lo, m);
            keep(Bisect(false, mode, 1.0, m, hi, F, R), m, hi);
        }
    }
}

void CalcModes(int mode, double special, double F, double R, std::vector<double>& roots,
               std::size_t maxRoots)
{
    const std::vector<double> points = BreakPoints(F, R, special);
    const std::size_t start = roots.size();
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        if (roots.size() - start >= maxRoots)
            break;
        const double lo = points[k] * (1.0 + kBracketMargin);
        const double hi = points[k + 1] * (1.0 - kBracketMargin);
        // In ascending order: the margin above the lower break point, the bracket, the
        // margin below the upper one.
        MarginRoot(mode, points[k] * (1.0 + kPoleDistance), lo, F, R, roots);
        if (lo < hi)
            BracketRoots(mode, lo, hi, F, R, roots);
        MarginRoot(mode, std::max(hi, lo), points[k + 1] * (1.0 - kPoleDistance), F, R, roots);
    }
    if (roots.size() - start > maxRoots)
        roots.resize(start + maxRoots);
}

}  // namespace

DispersionCalculator::DispersionCalculator() : m_settings(DefaultDispersionSettings()) {}

double DispersionCalculator::LambResidual(int mode, double x, double F, double R)
{
    return Residual(mode, x, F, R);
}

double DispersionCalculator::BisectRising(int mode, double target, double lo, double hi,
                                          double F, double R)
{
    return Bisect(true, mode, target, lo, hi, F, R);
}

double DispersionCalculator::BisectFalling(int mode, double target, double lo, double hi,
                                           double F, double R)
{
    return Bisect(false, mode, target, lo, hi, F, R);
}

double DispersionCalculator::FindMinimum(int mode, double lo, double hi, double F, double R)
{
    return FindExtremum(true, mode, lo, hi, F, R);
}

double DispersionCalculator::FindMaximum(int mode, double lo, double hi, double F, double R)
{
    return FindExtremum(false, mode, lo, hi, F, R);
}

void DispersionCalculator::CalcSymmetricModes(double F, double R, std::vector<double>& roots,
                                              std::size_t maxRoots)
{
    // 1/R is where P vanishes: a pole of the symmetric residual.
    CalcModes(kSymmetric, 1.0 / R, F, R, roots, maxRoots);
}

void DispersionCalculator::CalcAntisymmetricModes(double F, double R,
                                                  std::vector<double>& roots,
                                                  std::size_t maxRoots)
{
    // x = sqrt(2) is where 2S - 1 vanishes: a pole of the antisymmetric residual.
    CalcModes(kAntisymmetric, std::sqrt(2.0), F, R, roots, maxRoots);
}

void DispersionCalculator::StoreSymmetricVelocities(double F, double R, CurveSet& curves, int i)
{
    StoreVelocities(true, F, R, curves, i);
}

void DispersionCalculator::StoreAntisymmetricVelocities(double F, double R, CurveSet& curves,
                                                        int i)
{
    StoreVelocities(false, F, R, curves, i);
}

void DispersionCalculator::StoreVelocities(bool symmetric, double F, double R,
                                           CurveSet& curves, int i)
{
    if (i < 0 || i >= kEntries)
        return;
    m_roots1.clear();
    m_roots2.clear();
    const auto calc = symmetric ? &CalcSymmetricModes : &CalcAntisymmetricModes;
    calc(F, R, m_roots1, kModes);
    calc(kFrequencyDelta * F, R, m_roots2, kModes);
    const std::size_t count = std::min({m_roots1.size(), m_roots2.size(),
                                        static_cast<std::size_t>(kModes)});
    for (std::size_t j = 0; j < count; ++j) {
        const double x1 = m_roots1[j];
        const double x2 = m_roots2[j];
        std::int32_t value = 0;
        if (symmetric && j == 0 && F >= kSymmetricRayleighFrom) {
            // At high frequency S0 becomes a surface wave on both faces.
            value = m_nRayleighVelocity;
        } else if (x1 > x2 || (!symmetric && j == 0)) {
            // Finite difference d(omega)/dk; a phase velocity that rises with frequency
            // marks a root of no use here, except A0 whose phase velocity always rises.
            const double v = 0.001 * x1 * x2 / (kFrequencyDelta * x1 - x2) * m_settings.cT;
            value = RoundToInt(v);
        } else {
            continue;
        }
        curves[j][static_cast<std::size_t>(i)] = value;
        m_nMaxVelocity = std::max(m_nMaxVelocity, value);
    }
}

std::string DispersionCalculator::CheckMaterial(double cL, double cT, double d)
{
    if (!std::isfinite(cL) || !std::isfinite(cT) || !std::isfinite(d))
        return Text(38020);
    if (cT <= 0.0)
        return Text(38021);
    if (cL <= cT)
        return Text(38022);
    if (d <= 0.0)
        return Text(38023);
    const double topF = (kEntries - 1) * kFrequencyDelta * (d / cT * kTwoPi);
    if (!(topF <= kMaxFrequencyParameter))
        return Text(38024);
    return {};
}

bool DispersionCalculator::Recalculate(const Progress& progress)
{
    m_lastError = CheckMaterial(m_settings.cL, m_settings.cT, m_settings.d);
    if (!m_lastError.empty())
        return false;
    CalcRayleighVelocity();
    m_nMaxVelocity = 0;
    CalcCurveSet(m_settings.d, m_mainA, m_mainS, progress);
    FindCrossing();
    m_nPlateVelocity = m_mainS[0][1];
    return true;
}

bool DispersionCalculator::CalcAllModes(double d, const Progress& progress)
{
    m_lastError = CheckMaterial(m_settings.cL, m_settings.cT, d);
    if (!m_lastError.empty())
        return false;
    // The S0 curve ends on the Rayleigh velocity of the material, which the overlay may
    // need before the main curves were ever calculated.
    CalcRayleighVelocity();
    CalcCurveSet(d, m_overlayA, m_overlayS, progress);
    return true;
}

void DispersionCalculator::CalcRayleighVelocity()
{
    const double R = m_settings.cT / m_settings.cL;
    const double x = BisectRising(kRayleigh, 1.0, 0.0, 1.0, 0.0, R);
    m_nRayleighVelocity = RoundToInt(x * m_settings.cT);
}

void DispersionCalculator::CalcCurveSet(double d, CurveSet& a, CurveSet& s,
                                        const Progress& progress)
{
    const double R = m_settings.cT / m_settings.cL;
    const double step = d / m_settings.cT * kTwoPi;
    int position = 0;
    if (progress)
        progress(position);
    for (auto& curve : a)
        curve.fill(0);
    for (auto& curve : s)
        curve.fill(0);
    for (int i = 1; i < kEntries; ++i) {
        const double F = i * step;
        StoreAntisymmetricVelocities(F, R, a, i);
        StoreSymmetricVelocities(F, R, s, i);
        if (progress && i / 5 != position) {
            position = i / 5;
            progress(position);
        }
    }
    FillSingleGaps(a);
    FillSingleGaps(s);
}

void DispersionCalculator::FillSingleGaps(CurveSet& curves)
{
    for (auto& c : curves) {
        for (std::size_t i = 1; i + 1 < c.size(); ++i) {
            if (c[i] < 1 && c[i - 1] != 0 && c[i + 1] != 0)
                c[i] = RoundToInt((static_cast<double>(c[i - 1]) + c[i + 1]) * 0.5);
        }
    }
}

void DispersionCalculator::FindCrossing()
{
    m_strCrossFreq.clear();
    const Curve& a0 = m_mainA[0];
    const Curve& s0 = m_mainS[0];
    for (std::size_t i = 2; i < a0.size(); ++i) {
        // 64-bit: two differences of saturated velocities must not overflow.
        const std::int64_t here = std::int64_t{a0[i]} - s0[i];
        const std::int64_t before = std::int64_t{a0[i - 1]} - s0[i - 1];
        if (here * before < 1) {
            m_strCrossFreq = std::to_string(RoundToInt(2.0 * (static_cast<double>(i) - 0.5)));
            return;
        }
    }
}

bool DispersionCalculator::ScaleThickness(std::int32_t f, const Progress& progress)
{
    m_lastError.clear();
    const std::int32_t f0 = GetCrossingFrequency();
    if (f == f0)
        return false;
    if (f0 <= 0) {
        m_lastError = Text(38025);
        return false;
    }
    if (f <= 0) {
        m_lastError = Text(38026);
        return false;
    }
    const double d = RoundToInt(m_settings.d * f0 / f * 100.0) * 0.01;
    m_lastError = CheckMaterial(m_settings.cL, m_settings.cT, d);
    if (!m_lastError.empty())
        return false;
    m_settings.d = d;
    return Recalculate(progress);
}

void DispersionCalculator::GetSettings(std::uint32_t out[70]) const
{
    static_assert(sizeof(DispersionSettings) == 70 * sizeof(std::uint32_t));
    std::memcpy(out, &m_settings, sizeof m_settings);
}

const DispersionCalculator::Curve& DispersionCalculator::GetModeCurve(int isS, int j) const
{
    return PickCurve(isS ? m_mainS : m_mainA, j);
}

const DispersionCalculator::Curve& DispersionCalculator::GetOverlayCurve(int isS, int j) const
{
    return PickCurve(isS ? m_overlayS : m_overlayA, j);
}

std::int32_t DispersionCalculator::GetCrossingFrequency() const
{
    std::int32_t value = 0;
    const char* first = m_strCrossFreq.data();
    std::from_chars(first, first + m_strCrossFreq.size(), value);
    return value;
}

std::int32_t DispersionCalculator::GetA0VelocityAtMaxSpectrum(std::uint32_t maxSpectrum) const
{
    const Curve& a0 = m_mainA[0];
    for (int i = 0; i < kEntries - 1; ++i) {
        if (RoundToInt(2.0 * i) <= std::int64_t{maxSpectrum} &&
            std::int64_t{maxSpectrum} <= RoundToInt(2.0 * i + 2.0))
            return a0[static_cast<std::size_t>(i)];
    }
    return m_nRayleighVelocity;
}
