#pragma once

// An independent form of the Rayleigh-Lamb equations for the dispersion tests, written in
// complex arithmetic from the textbook equations rather than taken from the calculator, so
// that the calculator's roots are checked against something other than itself.

#include <cmath>
#include <complex>
#include <numbers>

namespace lambtest {

// The equations multiplied out, with k the wavenumber, p and q the vertical wavenumbers and
// h the half thickness, in the calculator's units (x the phase velocity over cT, F the
// frequency parameter, R = cT/cL):
//   symmetric:      (q^2-k^2)^2 cos(ph) sin(qh)/q + 4k^2 p sin(ph) cos(qh)
//   antisymmetric:  (q^2-k^2)^2 cos(qh) sin(ph)/p + 4k^2 q sin(qh) cos(ph)
// Real for real and imaginary p and q, without the tangents' poles and without the spurious
// zero where q or p vanishes: a root of the plate is a change of sign. Large imaginary
// arguments (x far below the roots of interest) overflow to a value that is not finite.
inline double PoleFree(bool symmetric, double x, double F, double R)
{
    using Complex = std::complex<double>;
    const double S = 1.0 / (x * x);  // k^2 in units of the shear wavenumber
    const Complex p = std::sqrt(Complex(R * R - S, 0.0));
    const Complex q = std::sqrt(Complex(1.0 - S, 0.0));
    const double a = (1.0 - 2.0 * S) * (1.0 - 2.0 * S);  // (q^2 - k^2)^2
    const auto sinOver = [F](Complex z) { return std::abs(z) < 1e-300 ? Complex(F, 0.0) : std::sin(F * z) / z; };
    if (symmetric)
        return std::real(a * std::cos(F * p) * sinOver(q) + 4.0 * S * p * std::sin(F * p) * std::cos(F * q));
    return std::real(a * std::cos(F * q) * sinOver(p) + 4.0 * S * q * std::sin(F * q) * std::cos(F * p));
}

// The frequency parameter of the calculator's entry i (2 i kHz) for thickness d in mm, as the
// calculator steps it: with 2 pi in single precision.
inline double EntryFrequencyParameter(int entry, double d, double cT)
{
    return entry * (d / cT * static_cast<double>(static_cast<float>(2.0 * std::numbers::pi)));
}

} // namespace lambtest
