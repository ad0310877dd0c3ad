/*
 * Decides from a channel's waveform state whether a hit carries the waveform mark, comparing the
 * hit's time with the end of the last waveform only where the flags do not settle it.
 */
#include "kernel/acquisition/WaveformMark.h"

double WaveformMark::SecondsToWaveEnd(const Inputs& in, TAG_AETIME hitTime)
{
    // With 2000 samples, 500 of them pre-trigger, at 1000 kHz, 1500 samples remain and last 1500
    // microseconds.
    const double postSamples = static_cast<double>(in.samples) - (in.preTriggerOff ? 0.0 : in.preTrigger);
    // A descriptor without a rate has no length; it ends where it starts.
    const double postUs = in.rateKHz != 0 ? postSamples / in.rateKHz * 1000.0 : 0.0;
    return (static_cast<double>(in.time.sec) - hitTime.sec) +
           (static_cast<double>(in.time.usec) - hitTime.usec + postUs) * 0.000001;
}

bool WaveformMark::IsMarked(const Inputs& in, std::uint16_t hardwareFlags, TAG_AETIME hitTime)
{
    if (!in.writeWaveforms || !in.recordsInput1 || (hardwareFlags & kCapturedFlag) == 0)
        return false;
    if (in.recordFlag)
        return true;
    if (in.samples == 0)
        return in.recording;
    const double x = SecondsToWaveEnd(in, hitTime);
    if (in.recording)
        return !in.pending || x <= 0;
    return !in.pending && x > 0;
}
