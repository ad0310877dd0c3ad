#pragma once

// Fast Fourier transforms of 2^m points: complex ones in place on separate real and
// imaginary float arrays, and forward ones of real data. FFTW does the work; its plans are
// made once per size and shared by every caller, whatever thread it runs on.
class Fft {
public:
    // Direction of the transform: forward uses e^(-2*pi*i*n*k/N), inverse e^(+2*pi*i*n*k/N).
    static constexpr int Forward = -1;
    static constexpr int Inverse = +1;

    // Scaling applied after either direction.
    static constexpr int ScaleOrtho = 0;  // times 1/sqrt(N): forward then inverse gives x back
    static constexpr int ScaleNone = 1;   // unscaled sums
    static constexpr int ScaleBy = 2;     // times 1/scale

    // 131072 points: twice the largest frame, which zero padding and linear correlation need.
    static constexpr unsigned MaxOrder = 17;
    static constexpr unsigned MaxSize = 1u << MaxOrder;

    // Transforms re/im (N = 2^m entries each) in place. Returns false and leaves the arrays
    // untouched when m exceeds MaxOrder or an array is missing.
    static bool Transform(float* re, float* im, unsigned m, int dir, int mode, double scale = 1.0);

    // Forward transform, unscaled, of the 2^m real values of in into bins 0 .. N/2 of out as
    // (re, im) pairs: out holds N + 2 floats. in is left as it was. Made for repeated use on
    // arrays of one size: the plan is measured once (FFTW_MEASURE), so the first call of a
    // size takes a while. Returns false and writes nothing when m exceeds MaxOrder or an
    // array is missing.
    static bool RealForward(const float* in, float* out, unsigned m);

    // Makes the plans of every size up to 2^maxOrder now rather than on first use.
    static void Prepare(unsigned maxOrder);
};
