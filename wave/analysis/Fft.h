#pragma once

// Complex fast Fourier transform of 2^m points, in place on separate real and imaginary
// float arrays. FFTW does the work; its plans are made once per size and shared by every
// caller, whatever thread it runs on.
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

    // Makes the plans of every size up to 2^maxOrder now rather than on first use.
    static void Prepare(unsigned maxOrder);
};
