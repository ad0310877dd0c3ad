/*
 * Measures distances over the surface of a capped shell and decides which route applies near its
 * ends. CoverDistance fits two spheres to a cover, runs SphereCapDistance on both and averages the
 * results, and CoverBounds widens that mean into a bracket. The clamped arc functions keep rounded
 * cosines and sines just outside ±1 from turning into NaN along the way. The functions share no
 * state.
 */
#include "main/location/VesselGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The points run from (−1, 0) up to (0, x), evenly spaced in u. With x = 1 and n = 2 the chords
// are 1 and 0.518, summing to 1.518 against the true 1.571; n below 1 takes no step and yields 0.
double QuarterEllipseLength(double x, long n)
{
    const double d = 1.0 / double(n);
    double prevU = -1.0;
    double prevY = 0.0;
    double sum = 0.0;
    double carry = 0.0; // compensated summation: a million tiny chords lose no digits
    // Counting steps instead of adding d keeps the last chord ending at the top exactly.
    for (long i = 1; i <= n; ++i) {
        const double u = double(i - n) * d;
        const double y = x * std::sqrt(std::max(0.0, 1.0 - u * u));
        const double chord = std::hypot(u - prevU, y - prevY) - carry;
        const double next = sum + chord;
        carry = (next - sum) - chord;
        sum = next;
        prevU = u;
        prevY = y;
    }
    return sum;
}

double MaxOfThree(double a, double b, double c) { return std::max(a, std::max(b, c)); }

double ClampedAcos(double v)
{
    if (v <= -1.0)
        return std::numbers::pi;
    if (v >= 1.0)
        return 0.0;
    return std::acos(v);
}

double ClampedAsin(double v)
{
    if (v <= -1.0)
        return -std::numbers::pi / 2;
    if (v >= 1.0)
        return std::numbers::pi / 2;
    return std::asin(v);
}

double SolveCapAngle(double a, double tolerance)
{
    double lo = 0.0;
    double hi = std::numbers::pi;
    double theta = std::numbers::pi / 2;
    if (tolerance >= std::numbers::pi)
        return theta;
    // Bounded by the halvings a double can make; the interval stops shrinking before that.
    for (int i = 0; i < 200 && hi - lo > tolerance; ++i) {
        // θ = 0 always solves the equation, so the test steers to the other root: where the sine
        // has already fallen to the line a·θ, that root lies at or below θ.
        if (std::sin(theta) <= a * theta)
            hi = theta;
        else
            lo = theta;
        theta = (lo + hi) / 2;
    }
    return theta;
}

double GreatCircleLongitude(double u, double alpha)
{
    // Callers subtract two results for the same u, so the constant returned for a circle through
    // the pole cancels out.
    if (u == 0.0)
        return 0.0;
    return ClampedAcos(std::sin(u) * std::cos(alpha) / (std::cos(u) * std::sin(alpha)));
}

double SphereCapDistance(double a, double b, double dphi, double rho, double mc)
{
    if (a == 0.0)
        return b;
    if (b == 0.0)
        return a;
    if (dphi == 0.0 && a == b)
        return 0.0;
    // The sphere is enlarged where needed so that neither point lies more than π/2 from the apex:
    // rho = 1 and b = 2 give M = 1.273 and a2 = π/2.
    const double M = MaxOfThree(a * 2 / std::numbers::pi, b * 2 / std::numbers::pi, rho);
    const double a1 = std::min(a, b) / M;
    const double a2 = std::max(a, b) / M;
    const double b1 = std::min(a, b) / rho;
    const double b2 = std::max(a, b) / rho;
    const double thc = mc / rho;
    const double sth = std::sin(thc);
    const double gamma = ClampedAsin(sth * rho / M);
    const double sigma = ClampedAcos(std::cos(a1) * std::cos(a2) + std::cos(dphi) * std::sin(a2) * std::sin(a1));
    if (a2 <= gamma)
        return sigma * M;
    const double q = (std::cos(a2) - std::cos(sigma) * std::cos(a1)) / (std::sin(sigma) * std::sin(a1));
    const double psi = ClampedAcos(q);
    const double u = ClampedAsin(std::sin(psi) * std::sin(a1));
    const double developed = std::hypot(b1 - b2, sth * dphi);
    double T = 0.0;
    if (a1 <= gamma) {
        const double lambda = GreatCircleLongitude(u, a2) - GreatCircleLongitude(u, gamma);
        T = std::hypot(b2 - thc, lambda * sth) +
            ClampedAcos(std::cos(b1) * std::cos(thc) + std::sin(b1) * std::sin(thc) * std::cos(dphi - lambda));
    } else {
        // The great circle passes outside the rim, so the route stays on the developed shell.
        if (gamma < u)
            return developed * rho;
        const double lg = GreatCircleLongitude(u, gamma);
        const double l1 = GreatCircleLongitude(u, a1) - lg;
        const double l2 = GreatCircleLongitude(u, a2) - lg;
        T = std::hypot(b1 - thc, l1 * sth) + std::hypot(b2 - thc, l2 * sth) +
            ClampedAcos(std::cos(thc) * std::cos(thc) + std::cos(dphi - (l2 + l1)) * sth * sth);
    }
    return std::min(T, developed) * rho;
}

double CoverDistance(double p, double q, double dphi, double c)
{
    // Both spheres meet the shell at radius 1. For c = 0.5 the radii are 1.25 and 2, with
    // half-angles of 0.927 and 0.524; c must be above 0.
    const double rA = (c * c + 1) / (2 * c);
    const double aA = ClampedAsin(1 / rA);
    const double rB = 1 / c;
    const double aB = ClampedAsin(c);
    return (SphereCapDistance(p, q, dphi, rA, rA * aA) + SphereCapDistance(p, q, dphi, rB, rB * aB)) / 2;
}

void CoverBounds(double p, double q, double dphi, double c, double* lower, double* upper)
{
    const double D = CoverDistance(p, q, dphi, c);
    const double lo = std::min(p, q);
    const double hi = std::max(p, q);
    const double f1 = lo >= 1.4 ? 0.0 : (hi <= 1.5 ? 0.02 : 0.04);
    const double f2 = (lo >= 1.4 || hi < 2) ? -0.01 : 0.0;
    *lower = D / (1 + f1);
    *upper = D / (1 + f2);
}

bool MayCrossCover(double p, double q, double dphi, double c)
{
    // 4pq < dphi² is the same as p + q being shorter than the straight line hypot(p − q, dphi) on
    // the developed shell.
    return p + q < 2 && 4 * p * q < dphi * dphi && dphi > c * std::numbers::pi;
}
