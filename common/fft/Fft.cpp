#include "common/fft/Fft.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include <fftw3.h>

namespace {

// FFTW's planner is not thread-safe, but executing a finished plan on new arrays is. Plans
// are therefore made under one lock and published through atomics; they live as long as
// the program. One cache holds the plans of one kind, one per size.
class PlanCache {
public:
    using Maker = fftwf_plan (*)(int n);

    explicit PlanCache(Maker make) : make_(make) {}

    fftwf_plan get(unsigned m)
    {
        std::atomic<fftwf_plan>& slot = plans_[m];
        fftwf_plan plan = slot.load(std::memory_order_acquire);
        if (plan)
            return plan;
        std::lock_guard<std::mutex> lock(PlannerMutex());
        plan = slot.load(std::memory_order_relaxed);
        if (!plan) {
            plan = make_(1 << m);
            slot.store(plan, std::memory_order_release);
        }
        return plan;
    }

private:
    // One lock for every cache: the planner's state is shared by all plans.
    static std::mutex& PlannerMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    Maker make_;
    std::array<std::atomic<fftwf_plan>, Fft::MaxOrder + 1> plans_{};
};

// FFTW_ESTIMATE never touches the array, so a scratch array serves for planning. The plan
// is in place and made on FFTW's own alignment, as every execution will be.
fftwf_plan MakeComplexPlan(int n)
{
    fftwf_complex* scratch = fftwf_alloc_complex(static_cast<size_t>(n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, scratch, scratch, FFTW_FORWARD, FFTW_ESTIMATE);
    fftwf_free(scratch);
    return plan;
}

// Real transforms are measured, which overwrites the arrays, so they are planned on scratch
// arrays of their own. Out of place: the caller's input survives.
fftwf_plan MakeRealPlan(int n, unsigned flags)
{
    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    fftwf_plan plan = nullptr;
    if (in && out)
        plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE | flags);
    fftwf_free(out);
    fftwf_free(in);
    return plan;
}

fftwf_plan MakeAlignedRealPlan(int n)
{
    return MakeRealPlan(n, 0);
}

// For arrays off FFTW's SIMD alignment, which the aligned plans must not be run on.
fftwf_plan MakeUnalignedRealPlan(int n)
{
    return MakeRealPlan(n, FFTW_UNALIGNED);
}

PlanCache& Plans()
{
    static PlanCache cache(MakeComplexPlan);
    return cache;
}

fftwf_plan RealPlan(unsigned m, bool aligned)
{
    static PlanCache alignedPlans(MakeAlignedRealPlan);
    static PlanCache unalignedPlans(MakeUnalignedRealPlan);
    return aligned ? alignedPlans.get(m) : unalignedPlans.get(m);
}

// Each thread transforms in its own interleaved buffer. Callers keep real and imaginary
// parts in two arrays at any distance from each other, which FFTW's split-array plans cannot
// be re-targeted to; one copy in and one copy out costs little beside the transform.
class ThreadBuffer {
public:
    ~ThreadBuffer() { fftwf_free(data_); }

    fftwf_complex* get(size_t n)
    {
        if (n > size_) {
            fftwf_free(data_);
            data_ = fftwf_alloc_complex(n);
            size_ = data_ ? n : 0;
        }
        return data_;
    }

private:
    fftwf_complex* data_ = nullptr;
    size_t size_ = 0;
};

// The inverse transform is the forward one with real and imaginary parts swapped on the
// way in and out: swap(x) = i*conj(x), and DFT(i*conj(x)) = swap(IDFT(x)).
void CopyIn(const float* re, const float* im, fftwf_complex* buf, size_t n, bool swap)
{
    const float* a = swap ? im : re;
    const float* b = swap ? re : im;
    for (size_t i = 0; i < n; ++i) {
        buf[i][0] = a[i];
        buf[i][1] = b[i];
    }
}

void CopyOut(const fftwf_complex* buf, float* re, float* im, size_t n, bool swap, float factor)
{
    float* a = swap ? im : re;
    float* b = swap ? re : im;
    for (size_t i = 0; i < n; ++i) {
        a[i] = buf[i][0] * factor;
        b[i] = buf[i][1] * factor;
    }
}

} // namespace

bool Fft::Transform(float* re, float* im, unsigned m, int dir, int mode, double scale)
{
    if (!re || !im || m > MaxOrder)
        return false;
    fftwf_plan plan = Plans().get(m);
    thread_local ThreadBuffer threadBuffer;
    const size_t n = size_t{1} << m;
    fftwf_complex* buf = threadBuffer.get(n);
    if (!plan || !buf)
        return false;

    float factor = 1.0f;
    if (mode == ScaleOrtho)
        factor = static_cast<float>(1.0 / std::sqrt(static_cast<double>(n)));
    else if (mode == ScaleBy && scale != 0.0)
        factor = static_cast<float>(1.0 / scale);

    const bool inverse = dir == Inverse;
    CopyIn(re, im, buf, n, inverse);
    fftwf_execute_dft(plan, buf, buf);
    CopyOut(buf, re, im, n, inverse, factor);
    return true;
}

bool Fft::RealForward(const float* in, float* out, unsigned m)
{
    if (!in || !out || m > MaxOrder)
        return false;
    // FFTW keeps the input of an out-of-place real forward transform; its signature does not
    // say so.
    float* input = const_cast<float*>(in);
    const bool aligned = fftwf_alignment_of(input) == 0 && fftwf_alignment_of(out) == 0;
    fftwf_plan plan = RealPlan(m, aligned);
    if (!plan)
        return false;
    fftwf_execute_dft_r2c(plan, input, reinterpret_cast<fftwf_complex*>(out));
    return true;
}

void Fft::Prepare(unsigned maxOrder)
{
    for (unsigned m = 0; m <= maxOrder && m <= MaxOrder; ++m)
        Plans().get(m);
}
