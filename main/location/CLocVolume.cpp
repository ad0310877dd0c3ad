#include "main/location/CLocVolume.h"

#include "main/location/LocHitFields.h"

#include "common/InterpolateTable.h"
#include "common/RoundToInt.h"
#include "platform/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {
constexpr double kOutsideBox = 1000000.0;
constexpr double kBoxMargin = 5.0;
constexpr double kConverged = 0.0001;
constexpr double kMaxRmsUs = 1000.0;
// Events waiting to be located at most: bounds the memory they hold within a long block,
// while a batch this large spends little of its time waking the pool's threads.
constexpr std::size_t kBatchEvents = 1024;
}

CLocVolume::CLocVolume(ILocKernel& kernel, ILocGroupSink* sink)
    : CLoc3DBase(kernel, sink), workspaces_(1)
{
}

std::string CLocVolume::ModelTitle(int number, const std::string& name)
{
    return std::to_string(number) + ". " + name + " - Location/Size, [mm] [Three-dimensional]";
}

void CLocVolume::CalculateAll()
{
    CLoc3DBase::CalculateAll();
    velocityMs_ = velocity_ * 1000.0;
    // A search that leaves a box larger than 10 m is not lost: the bound grows with the box.
    const double side = std::max({double(settings_.LengthMm), double(settings_.WidthMm), double(settings_.HeightMm)});
    coordinateLimit_ = std::max(10000.0, side + kBoxMargin);
    // Two coordinates of a point in the box with its margin differ by at most the largest
    // side plus both margins; a larger box must not stop searches inside it.
    differenceLimit_ = std::max(10000.0, side + 2 * kBoxMargin);
}

bool CLocVolume::Setup3DWindow()
{
    if (sink_ == nullptr)
        return true;
    LocModelLayout layout;
    layout.schemeType = LOC_3DIM;
    layout.sensorCount = sensorCount_;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.length = settings_.LengthMm;
    layout.width = settings_.WidthMm;
    layout.height = settings_.HeightMm;
    layout.scale = settings_.TypeScale;
    layout.originShiftX = settings_.OriginShiftXMm;
    layout.originShiftY = settings_.OriginShiftYMm;
    layout.sensors3D.assign(settings_.Sensors3D.begin(),
                            settings_.Sensors3D.begin() + std::min<std::size_t>(sensorCount_, settings_.Sensors3D.size()));
    return sink_->SetupModel(layout);
}

namespace {

// A distance in the scaled form the standard three-argument hypot takes (each coordinate
// divided by the largest before squaring). Every bit of the located source depends on it, so
// the vector form below does exactly these operations.
double ScaledNorm(double x, double y, double z)
{
    x = std::fabs(x);
    y = std::fabs(y);
    z = std::fabs(z);
    const double a = x < y ? (y < z ? z : y) : (x < z ? z : x);
    if (a == 0)
        return 0;
    return a * std::sqrt((x / a) * (x / a) + (y / a) * (y / a) + (z / a) * (z / a));
}

} // namespace

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Four hits at a time, each lane exactly the operations of ScaledNorm: of the three quotients
// by the largest coordinate, the one of the largest itself is exactly 1 and is not divided
// out (a division is the dearest step); the sum keeps its order, (qx² + qy²) + qz², with that
// 1 in its place. `count` is a multiple of four.
__attribute__((target("avx2"))) void TravelTimesAvx(const double* hx, const double* hy, const double* hz,
                                                   std::size_t count, const double* p, double velocity, double* out)
{
    const __m256d sign = _mm256_set1_pd(-0.0), px = _mm256_set1_pd(p[0]), py = _mm256_set1_pd(p[1]),
                  pz = _mm256_set1_pd(p[2]);
    const __m256d v = _mm256_set1_pd(velocity), zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    for (std::size_t i = 0; i < count; i += 4) {
        const __m256d x = _mm256_andnot_pd(sign, _mm256_sub_pd(px, _mm256_loadu_pd(hx + i)));
        const __m256d y = _mm256_andnot_pd(sign, _mm256_sub_pd(py, _mm256_loadu_pd(hy + i)));
        const __m256d z = _mm256_andnot_pd(sign, _mm256_sub_pd(pz, _mm256_loadu_pd(hz + i)));
        // No coordinate is NaN (the box test has passed), so the largest is the maximum.
        const __m256d a = _mm256_max_pd(_mm256_max_pd(x, y), z);
        const __m256d zLargest = _mm256_cmp_pd(z, a, _CMP_EQ_OQ), yLargest = _mm256_cmp_pd(y, a, _CMP_EQ_OQ);
        // The two coordinates other than a largest one, in their order: (x, y) when z is
        // the largest, (x, z) when y is, else (y, z).
        const __m256d first = _mm256_blendv_pd(y, x, _mm256_or_pd(zLargest, yLargest));
        const __m256d second = _mm256_blendv_pd(z, y, zLargest);
        const __m256d q1 = _mm256_div_pd(first, a), q2 = _mm256_div_pd(second, a);
        const __m256d s1 = _mm256_mul_pd(q1, q1), s2 = _mm256_mul_pd(q2, q2);
        // (qx² + qy²) + 1 when z is the largest; else (1 + q₁²) + q₂², which for a largest
        // y is (qx² + 1) + qz² as addition commutes.
        const __m256d sum = _mm256_blendv_pd(_mm256_add_pd(_mm256_add_pd(one, s1), s2),
                                             _mm256_add_pd(_mm256_add_pd(s1, s2), one), zLargest);
        // At the sensor itself a is 0 and the quotients NaN: the distance is +0 there.
        const __m256d d =
            _mm256_and_pd(_mm256_cmp_pd(a, zero, _CMP_NEQ_UQ), _mm256_mul_pd(a, _mm256_sqrt_pd(sum)));
        _mm256_storeu_pd(out + i, _mm256_div_pd(d, v));
    }
}

// Up to eight hits in one register and the residuals' sums from it: the same operations as
// TravelTimesAvx and the scalar sums of Objective, in their order, the values kept in
// registers. The file is built without contraction into fused multiply-adds, which AVX-512
// would otherwise allow.
__attribute__((target("avx512f"), always_inline)) inline double
ObjectiveAvx512Inline(const double* hx, const double* hy, const double* hz, const double* ms, std::size_t count,
                      const double* p, double velocity)
{
    // Every lane is computed (the unused ones on zeros); the all-lanes masks of the maximum
    // and the square root spare the compiler's undefined source operand.
    const auto used = __mmask8((1u << count) - 1);
    const __m512d x = _mm512_abs_pd(_mm512_sub_pd(_mm512_set1_pd(p[0]), _mm512_maskz_loadu_pd(used, hx)));
    const __m512d y = _mm512_abs_pd(_mm512_sub_pd(_mm512_set1_pd(p[1]), _mm512_maskz_loadu_pd(used, hy)));
    const __m512d z = _mm512_abs_pd(_mm512_sub_pd(_mm512_set1_pd(p[2]), _mm512_maskz_loadu_pd(used, hz)));
    const __m512d a = _mm512_maskz_max_pd(0xFF, _mm512_maskz_max_pd(0xFF, x, y), z);
    const __mmask8 zLargest = _mm512_cmp_pd_mask(z, a, _CMP_EQ_OQ), yLargest = _mm512_cmp_pd_mask(y, a, _CMP_EQ_OQ);
    const __m512d first = _mm512_mask_blend_pd(__mmask8(zLargest | yLargest), y, x);
    const __m512d second = _mm512_mask_blend_pd(zLargest, z, y);
    const __m512d q1 = _mm512_div_pd(first, a), q2 = _mm512_div_pd(second, a);
    const __m512d s1 = _mm512_mul_pd(q1, q1), s2 = _mm512_mul_pd(q2, q2), one = _mm512_set1_pd(1.0);
    const __m512d sum = _mm512_mask_blend_pd(zLargest, _mm512_add_pd(_mm512_add_pd(one, s1), s2),
                                             _mm512_add_pd(_mm512_add_pd(s1, s2), one));
    const __mmask8 away = _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_NEQ_UQ);
    const __m512d d = _mm512_maskz_mul_pd(away, a, _mm512_maskz_sqrt_pd(0xFF, sum));
    const __m512d r = _mm512_sub_pd(_mm512_div_pd(d, _mm512_set1_pd(velocity)), _mm512_maskz_loadu_pd(used, ms));
    alignas(64) double lane[8];
    _mm512_store_pd(lane, r);
    double mean = 0;
    for (std::size_t i = 0; i < count; ++i)
        mean += lane[i];
    mean /= double(count);
    const __m512d us = _mm512_mul_pd(_mm512_sub_pd(r, _mm512_set1_pd(mean)), _mm512_set1_pd(1000.0));
    _mm512_store_pd(lane, _mm512_mul_pd(us, us));
    double total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += lane[i];
    return total;
}

// Points one after the other with no decision between them, so that the processor overlaps
// their chains of divisions and sums.
__attribute__((target("avx512f"))) void ObjectivesAvx512(const double* hx, const double* hy, const double* hz,
                                                        const double* ms, std::size_t count,
                                                        const double* const* points, std::size_t n,
                                                        double velocity, double* out)
{
    for (std::size_t k = 0; k < n; ++k)
        out[k] = ObjectiveAvx512Inline(hx, hy, hz, ms, count, points[k], velocity);
}

// Asked while the program's statics are made: the processor's description is read first, as
// it may not have been yet.
bool Supports(bool (*ask)())
{
    __builtin_cpu_init();
    return ask();
}
const bool kHasAvx = Supports([] { return bool(__builtin_cpu_supports("avx2")); });
const bool kHasAvx512 = Supports([] { return bool(__builtin_cpu_supports("avx512f")); });

} // namespace
#endif

void CLocVolume::TravelTimes(const Workspace& w, const Vec& p, double* out) const
{
    const std::size_t n = w.hitCount;
    std::size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx) {
        // The hit arrays are padded to whole groups of four.
        TravelTimesAvx(w.hitX.data(), w.hitY.data(), w.hitZ.data(), w.hitX.size(), p.data(), velocityMs_, out);
        return;
    }
#endif
#if defined(__SSE2__)
    // Two hits at a time: the divisions and square roots were nearly all of the search's time.
    const __m128d sign = _mm_set1_pd(-0.0), px = _mm_set1_pd(p[0]), py = _mm_set1_pd(p[1]), pz = _mm_set1_pd(p[2]);
    const __m128d velocity = _mm_set1_pd(velocityMs_), zero = _mm_setzero_pd();
    for (; i + 2 <= n; i += 2) {
        const __m128d x = _mm_andnot_pd(sign, _mm_sub_pd(px, _mm_loadu_pd(&w.hitX[i])));
        const __m128d y = _mm_andnot_pd(sign, _mm_sub_pd(py, _mm_loadu_pd(&w.hitY[i])));
        const __m128d z = _mm_andnot_pd(sign, _mm_sub_pd(pz, _mm_loadu_pd(&w.hitZ[i])));
        // No coordinate is NaN (the box test has passed), so the largest is the maximum.
        const __m128d a = _mm_max_pd(_mm_max_pd(x, y), z);
        const __m128d qx = _mm_div_pd(x, a), qy = _mm_div_pd(y, a), qz = _mm_div_pd(z, a);
        const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(qx, qx), _mm_mul_pd(qy, qy)), _mm_mul_pd(qz, qz));
        // At the sensor itself a is 0 and the quotients NaN: the distance is +0 there.
        const __m128d d = _mm_and_pd(_mm_cmpneq_pd(a, zero), _mm_mul_pd(a, _mm_sqrt_pd(sum)));
        _mm_storeu_pd(&out[i], _mm_div_pd(d, velocity));
    }
#endif
    for (; i < n; ++i)
        out[i] = ScaledNorm(p[0] - w.hitX[i], p[1] - w.hitY[i], p[2] - w.hitZ[i]) / velocityMs_;
}

std::size_t CLocVolume::Objectives(Workspace& w, std::initializer_list<const Vec*> points, double* out) const
{
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx512 && w.hitCount <= 8 && points.size() <= 3) {
        // Every point is computed; one outside the box then takes the constant.
        const double* coordinates[3] = {};
        std::size_t n = 0;
        for (const Vec* p : points)
            coordinates[n++] = p->data();
        ObjectivesAvx512(w.hitX.data(), w.hitY.data(), w.hitZ.data(), w.hitMs.data(), w.hitCount, coordinates, n,
                         velocityMs_, out);
        n = 0;
        for (const Vec* p : points) {
            if (!InBox(*p, kBoxMargin))
                out[n] = kOutsideBox;
            ++n;
        }
        return n;
    }
#endif
    // Where one point's value takes as long as two's, the others wait until they are needed.
    out[0] = Objective(w, **points.begin());
    return 1;
}

double CLocVolume::Objective(Workspace& w, const Vec& p) const
{
    if (!InBox(p, kBoxMargin))
        return kOutsideBox;
    const std::size_t n = w.hitCount;
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAvx512 && n <= 8) {
        const double* coordinates[1] = {p.data()};
        double value = 0;
        ObjectivesAvx512(w.hitX.data(), w.hitY.data(), w.hitZ.data(), w.hitMs.data(), n, coordinates, 1, velocityMs_,
                         &value);
        return value;
    }
#endif
    double mean = 0;
    std::vector<double>& r = w.residuals;
    TravelTimes(w, p, r.data());
    for (std::size_t i = 0; i < n; ++i) {
        r[i] -= w.hitMs[i];
        mean += r[i];
    }
    mean /= double(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = r[i];
        const double us = (v - mean) * 1000.0;
        sum += us * us;
    }
    return sum;
}

bool CLocVolume::Search(Workspace& w, Vec start, double fStart, Vec* best) const
{
    const double root2 = std::sqrt(2.0);
    const double p = w.edge * (std::sqrt(4.0) + 3 - 1) / (3 * root2);
    const double q = w.edge * (std::sqrt(4.0) - 1) / (3 * root2);
    std::array<Vec, 4> X;
    std::array<double, 4> f;
    // Each vertex's coordinates divided by 3, as every centroid sums them: divided once when
    // the vertex moves rather than at each iteration.
    std::array<Vec, 4> thirds;
    auto moved = [&](std::size_t k) {
        for (std::size_t a = 0; a < 3; ++a)
            thirds[k][a] = X[k][a] / 3;
    };
    X[0] = start;
    for (int k = 1; k <= 3; ++k)
        for (int a = 0; a < 3; ++a)
            X[std::size_t(k)][std::size_t(a)] = start[std::size_t(a)] + (a == k - 1 ? p : q);
    for (std::size_t k = 0; k < 4; ++k)
        moved(k);
    // The start's value is known: the objective is a function of the point alone.
    f[0] = fStart;
    if (Objectives(w, {&X[1], &X[2]}, &f[1]) < 2)
        f[2] = Objective(w, X[2]);
    f[3] = Objective(w, X[3]);
    const double n = double(w.hitCount);
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        std::size_t h = 0, t = 0;
        for (std::size_t k = 1; k < 4; ++k) {
            if (f[k] > f[h])
                h = k;
            if (f[k] < f[t])
                t = k;
        }
        const double bestAtStart = f[t];
        Vec M{0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k)
            if (k != h)
                for (std::size_t a = 0; a < 3; ++a)
                    M[a] += thirds[k][a];
        Vec R, inner;
        for (std::size_t a = 0; a < 3; ++a) {
            R[a] = 2 * M[a] - X[h][a];
            inner[a] = (M[a] + X[h][a]) / 2;
        }
        // The contraction from the worst vertex is the commonest next step: its value comes
        // with the reflection's at little more than the time of one, where one after the
        // other it would wait for the decision.
        // Near the end the centroid's value is asked for at every iteration: it comes with
        // them.
        const auto [fLowBefore, fHighBefore] = std::minmax_element(f.begin(), f.end());
        const bool nearEnd = *fHighBefore - *fLowBefore < kConverged * 12;
        double pair[3];
        const std::size_t evaluated = nearEnd ? Objectives(w, {&R, &inner, &M}, pair) : Objectives(w, {&R, &inner}, pair);
        const bool haveInner = evaluated >= 2, haveCentroid = evaluated >= 3;
        const double fR = pair[0];
        const double worst = f[h];
        if (fR < f[t]) {
            Vec E;
            for (std::size_t a = 0; a < 3; ++a)
                E[a] = 2 * R[a] - M[a];
            const double fE = Objective(w, E);
            if (fE < f[t]) {
                X[h] = E;
                moved(h);
                f[h] = fE;
            } else {
                X[h] = R;
                moved(h);
                f[h] = fR;
            }
        } else {
            double f2 = -1;
            for (std::size_t k = 0; k < 4; ++k)
                if (k != h)
                    f2 = std::max(f2, f[k]);
            if (fR > f2) {
                const bool fromReflection = fR <= f[h];
                if (fromReflection) {
                    X[h] = R; // its value stays that of the worst vertex
                    moved(h);
                }
                Vec K;
                for (std::size_t a = 0; a < 3; ++a)
                    K[a] = (M[a] + X[h][a]) / 2;
                // From the worst vertex it is the point evaluated with the reflection.
                const double fK = fromReflection || !haveInner ? Objective(w, K) : pair[1];
                if (fK < worst) {
                    X[h] = K;
                    moved(h);
                    f[h] = fK;
                } else {
                    for (std::size_t k = 0; k < 4; ++k) {
                        const Vec before = X[k];
                        for (std::size_t a = 0; a < 3; ++a)
                            X[k][a] = (X[k][a] + X[t][a]) / 2;
                        moved(k);
                        // The best vertex stays where it is (unless a coordinate overflows).
                        if (X[k] != before)
                            f[k] = Objective(w, X[k]);
                    }
                }
            } else {
                X[h] = R;
                moved(h);
                f[h] = fR;
            }
        }
        // Whatever the centroid's value, one vertex's value lies at least half their range
        // from it, so a range of 12 × kConverged or more leaves the spread at 2 × kConverged
        // at least, far beyond its rounding: the search cannot end here, and the centroid's
        // value, needed only for that test, is not computed.
        const auto [fLow, fHigh] = std::minmax_element(f.begin(), f.end());
        const bool mayConverge = *fHigh - *fLow < kConverged * 12;
        double spread = kConverged;
        if (mayConverge) {
            const double fM = haveCentroid ? pair[2] : Objective(w, M);
            spread = 0;
            for (std::size_t k = 0; k < 4; ++k)
                spread += (f[k] - fM) * (f[k] - fM);
            spread = std::sqrt(spread) / 3;
        }
        std::size_t b = 0;
        for (std::size_t k = 1; k < 4; ++k)
            if (f[k] < f[b])
                b = k;
        for (double c : X[b])
            if (std::fabs(c) > coordinateLimit_)
                return false;
        // A first vertex whose coordinates lie far apart from each other has left any box
        // the group could describe.
        const Vec& v = X[0];
        if (std::fabs(v[0] - v[1]) > differenceLimit_ || std::fabs(v[0] - v[2]) > differenceLimit_ ||
            std::fabs(v[1] - v[2]) > differenceLimit_)
            return false;
        if (spread < kConverged) {
            *best = X[b];
            return std::sqrt(bestAtStart / n) <= kMaxRmsUs;
        }
    }
    return false;
}

bool CLocVolume::Locate(std::span<const int> sensors, std::span<const double> arrivalsUs, Point3* solution)
{
    Workspace& w = workspaces_[0];
    const bool found = Solve(w, sensors, arrivalsUs, solution);
    edge_ = w.edge;
    return found;
}

bool CLocVolume::Solve(Workspace& w, std::span<const int> sensors, std::span<const double> arrivalsUs,
                       Point3* solution) const
{
    const std::size_t n = sensors.size();
    if (n < std::size_t(kMinHits) || arrivalsUs.size() != n || !(velocityMs_ > 0))
        return false;
    // Whole groups of four hits for the vector form of TravelTimes; the last hit fills the
    // rest, whose travel times are never read.
    const std::size_t padded = (n + 3) / 4 * 4;
    w.hitCount = n;
    w.hitMs.resize(n);
    w.hitX.resize(padded);
    w.hitY.resize(padded);
    w.hitZ.resize(padded);
    w.residuals.resize(padded);
    Vec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    double earliest = arrivalsUs[0];
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& s = positions_.at(std::size_t(sensors[i]));
        w.hitX[i] = s.x;
        w.hitY[i] = s.y;
        w.hitZ[i] = s.z;
        const Vec at{s.x, s.y, s.z};
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], at[a]);
            hi[a] = std::max(hi[a], at[a]);
        }
        earliest = std::min(earliest, arrivalsUs[i]);
    }
    for (std::size_t i = n; i < padded; ++i) {
        w.hitX[i] = w.hitX[n - 1];
        w.hitY[i] = w.hitY[n - 1];
        w.hitZ[i] = w.hitZ[n - 1];
    }
    for (std::size_t i = 0; i < n; ++i)
        w.hitMs[i] = (arrivalsUs[i] - earliest) * 0.001;
    // The eight points at a third and two thirds of the extent on each axis, evaluated two
    // at a time before any is compared; the first of the least value starts the search.
    std::array<Vec, 8> grid;
    std::array<double, 8> values;
    std::size_t g = 0;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int k = 1; k <= 2; ++k)
                grid[g++] = {lo[0] + (hi[0] - lo[0]) * i / 3, lo[1] + (hi[1] - lo[1]) * j / 3,
                             lo[2] + (hi[2] - lo[2]) * k / 3};
    for (g = 0; g < 8; g += 2)
        if (Objectives(w, {&grid[g], &grid[g + 1]}, &values[g]) < 2)
            values[g + 1] = Objective(w, grid[g + 1]);
    Vec start = grid[0];
    double fStart = values[0];
    for (g = 1; g < 8; ++g)
        if (values[g] < fStart) {
            start = grid[g];
            fStart = values[g];
        }
    // Sensors all at one height leave no z extent; the largest extent keeps the simplex
    // from collapsing onto its start point.
    w.edge = (hi[2] - lo[2]) / 4;
    if (w.edge == 0)
        w.edge = std::max({hi[0] - lo[0], hi[1] - lo[1]}) / 4;
    Vec best{};
    if (!Search(w, start, fStart, &best) || !InBox(best, kBoxMargin))
        return false;
    *solution = {best[0], best[1], best[2]};
    return true;
}

bool CLocVolume::CheckAmplitudeOrder3D(const EventHits& event, const Point3& p) const
{
    const std::size_t n = event.sensors.size();
    std::vector<double>& d = distances_;
    std::vector<double>& a = amplitudes_;
    d.resize(n);
    a.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& s = positions_[std::size_t(event.sensors[i])];
        d[i] = std::hypot(p.x - s.x, p.y - s.y, p.z - s.z);
        const TAG_EV_DATA_OUT& h = hitBuffers_[std::size_t(sensorChannels_[std::size_t(event.sensors[i])])][std::size_t(event.hits[i])];
        a[i] = kernel_.Calc_Exact_Amp_dB(h.amplitude, h.channel, h.gain);
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (d[i] < d[j] && a[j] - a[i] > settings_.AmpCheckDb)
                return false;
    return true;
}

void CLocVolume::SourceAmplitudes3D(const EventHits& event, const Point3& p, std::vector<int>* amps,
                                    std::vector<int>* atten) const
{
    const std::size_t n = event.sensors.size();
    std::vector<double>& d = distances_;
    std::vector<double>& a = amplitudes_;
    std::vector<double>& att = attenuations_;
    d.resize(n);
    a.resize(n);
    att.assign(n, settings_.AttenuationDbM);
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& s = positions_[std::size_t(event.sensors[i])];
        d[i] = std::hypot(p.x - s.x, p.y - s.y, p.z - s.z) * 0.001;
        const TAG_EV_DATA_OUT& h = hitBuffers_[std::size_t(sensorChannels_[std::size_t(event.sensors[i])])][std::size_t(event.hits[i])];
        a[i] = kernel_.Calc_Exact_Amp_dB(h.amplitude, h.channel, h.gain);
    }
    if (settings_.AttenuationMode == 1) {
        double S = 0, K = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double others = 0;
            for (std::size_t j = 0; j < n; ++j)
                if (j != i) {
                    S += (d[i] - d[j]) * (d[i] - d[j]);
                    others += d[j];
                }
            K += a[i] * (others - double(n - 1) * d[i]);
        }
        const double fitted = (S < 0.004 || K < 0) ? 0.0 : 2 * K / S;
        std::fill(att.begin(), att.end(), fitted);
    } else if (settings_.AttenuationMode == 2) {
        for (std::size_t i = 0; i < n; ++i)
            att[i] = settings_.AttenPoints.size() >= 2
                         ? InterpolateTable(settings_.AttenPoints.data(), int(settings_.AttenPointCount()), float(d[i]))
                         : 0.0;
    }
    amps->resize(n);
    atten->resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        (*amps)[i] = att[i] == 0 ? 0 : RoundToInt(d[i] * att[i] + a[i]);
        (*atten)[i] = RoundToInt(att[i] * 10);
    }
}

bool CLocVolume::AcceptPoint3D(const Point3& p)
{
    const bool xOn = settings_.FilterXOn != 0, yOn = settings_.FilterYOn != 0, zOn = settings_.FilterZOn != 0;
    if (xOn || yOn || zOn) {
        const bool inside = (!xOn || (p.x >= settings_.FilterXMin && p.x <= settings_.FilterXMax)) &&
                            (!yOn || (p.y >= settings_.FilterYMin && p.y <= settings_.FilterYMax)) &&
                            (!zOn || (p.z >= settings_.FilterZMin && p.z <= settings_.FilterZMax));
        if (inside != (settings_.FilterKeep != 0))
            return false;
    }
    if (!settings_.AreasOn)
        return true;
    for (std::uint32_t i = 0; i < settings_.Areas.size(); ++i) {
        TAG_LOC_AREA& area = settings_.Areas[i];
        auto within = [](std::int32_t lo, std::int32_t hi, double v) { return (lo == 0 && hi == 0) || (lo <= v && v <= hi); };
        if (!within(area.xMin, area.xMax, p.x) || !within(area.yMin, area.yMax, p.y) ||
            (area.zMin == 0 && area.zMax == 0) || !(area.zMin <= p.z && p.z <= area.zMax))
            continue;
        ++area.integralValue;
        area.hitMark = 255;
        if (area.integralOn[0] && area.integralValue == area.integralThreshold[0] + 1 && sink_)
            sink_->LightPictureArea(area.visualGroup, i);
    }
    return true;
}

bool CLocVolume::CloseEvent(int gate)
{
    // The events closed before this one come first.
    FinishEvents();
    if (eventSensor_.size() < std::size_t(kMinHits) || !gate)
        return false;
    Point3 p{};
    if (!Locate(eventSensor_, eventArrival_, &p))
        return false;
    return Accept({eventSensor_, eventHit_, eventArrival_}, p);
}

void CLocVolume::DeferEvent(int gate)
{
    // An event that cannot be located changes nothing.
    if (eventSensor_.size() < std::size_t(kMinHits) || !gate)
        return;
    pendingStart_.push_back(pendingSensor_.size());
    pendingSensor_.insert(pendingSensor_.end(), eventSensor_.begin(), eventSensor_.end());
    pendingHit_.insert(pendingHit_.end(), eventHit_.begin(), eventHit_.end());
    pendingArrival_.insert(pendingArrival_.end(), eventArrival_.begin(), eventArrival_.end());
    if (pendingStart_.size() >= kBatchEvents)
        FinishEvents();
}

// The searches run on the pool, each on its worker's space, reading only the group's
// geometry; what they found is applied here, on the block's thread, in the events' order.
void CLocVolume::FinishEvents()
{
    const std::size_t count = pendingStart_.size();
    if (count == 0)
        return;
    pendingStart_.push_back(pendingSensor_.size());
    auto event = [this](std::size_t e) {
        const std::size_t from = pendingStart_[e], n = pendingStart_[e + 1] - from;
        return EventHits{std::span<const int>(pendingSensor_).subspan(from, n),
                         std::span<const int>(pendingHit_).subspan(from, n),
                         std::span<const double>(pendingArrival_).subspan(from, n)};
    };
    auto clear = [this] {
        pendingStart_.clear();
        pendingSensor_.clear();
        pendingHit_.clear();
        pendingArrival_.clear();
    };
    outcomes_.assign(count, Outcome{});
    if (workspaces_.size() < pool_->Size())
        workspaces_.resize(pool_->Size());
    try {
        pool_->Run(count, [&](std::size_t e, std::size_t worker) {
            Workspace& w = workspaces_[worker];
            const EventHits hits = event(e);
            Outcome& out = outcomes_[e];
            out.found = Solve(w, hits.sensors, hits.arrivals, &out.point);
            out.edge = w.edge;
        });
    } catch (...) {
        // A search refused memory: the block is lost as it would have been with one thread,
        // and its events must not reach the next one's.
        clear();
        throw;
    }
    for (std::size_t e = 0; e < count; ++e)
        if (outcomes_[e].found)
            Accept(event(e), outcomes_[e].point);
    edge_ = outcomes_[count - 1].edge;
    clear();
}

bool CLocVolume::Accept(const EventHits& event, const Point3& p)
{
    const std::size_t n = event.sensors.size();
    if (settings_.AmpCheckOn && !CheckAmplitudeOrder3D(event, p))
        return false;
    std::vector<int>& amps = sourceAmps_;
    std::vector<int>& atten = attenTenths_;
    SourceAmplitudes3D(event, p, &amps, &atten);
    if (settings_.SpreadCheckOn) {
        spreadValues_.assign(amps.begin(), amps.end());
        if (!CheckAmplitudeSpread(spreadValues_.data(), int(n)))
            return false;
    }
    if (!AcceptPoint3D(p))
        return false;
    const double earliest = *std::min_element(event.arrivals.begin(), event.arrivals.end());
    const std::int32_t x = RoundToInt(p.x), y = RoundToInt(p.y), z = RoundToInt(p.z);
    std::vector<TAG_EV_DATA_OUT*>& hits = eventHits_;
    hits.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        TAG_EV_DATA_OUT& h = hitBuffers_[std::size_t(sensorChannels_[std::size_t(event.sensors[i])])][std::size_t(event.hits[i])];
        LocHit::SetMark(h, LocHit::kMarkLocated);
        LocHit::SetCoordBits(h, std::uint32_t(x), std::uint32_t(y), std::uint32_t(z), true);
        LocHit::SetSourceAmp(h, amps[i]);
        h.reserved1 = std::uint16_t(atten[i]);
        h.reserved2 = LocHit::SaturatedDelay(std::uint32_t(event.arrivals[i] - earliest));
        hits[i] = &h;
    }
    for (TAG_EV_DATA_OUT* h : hits)
        if (kernel_.H_AlarmProcessing(h, 1) != 0)
            break;
    located_.push_back(p);
    if (sink_)
        sink_->AddModelPoint(x, y, z, 1);
    return true;
}

void CLocVolume::ProcessData(std::uint32_t interval, int flush, int)
{
    if (!ready_)
        return;
    const int gate = PrepareLocStorage(interval);
    const std::size_t before = located_.size();
    MergeEvents(gate, flush);
    // The model shows a block's events once the block is done.
    if (sink_ && located_.size() != before)
        sink_->RedrawMaps();
}
