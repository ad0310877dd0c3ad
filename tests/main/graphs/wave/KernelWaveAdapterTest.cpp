/*
 * Checks how the adapter reads and shifts the kernel's watched waveforms and hands out samples.
 */
#include "kernel/core/CKernel.h"
#include "main/graphs/KernelWaveAdapter.h"

#include <gtest/gtest.h>

namespace {

TEST(KernelWaveAdapter, ShiftOfAWatchedWaveformTimeCarriesIntoTheSeconds)
{
    CKernel kernel;
    kernel.m_nWatchChannel[1] = 7;
    kernel.m_WatchTime[1] = {10, 999990};
    KernelWaveAdapter adapter(kernel);
    EXPECT_EQ(adapter.WatchChannel(1), 7u);
    EXPECT_EQ(adapter.WatchChannel(2), 0u);
    // 999990 + 25 is 1000015 microseconds, so one second is carried and 15 remain.
    adapter.ShiftWatchTime(1, 25);
    EXPECT_EQ(kernel.m_WatchTime[1].sec, 11u);
    EXPECT_EQ(kernel.m_WatchTime[1].usec, 15);
    adapter.ShiftWatchTime(5, 25);
    EXPECT_EQ(kernel.m_WatchTime[0].sec, 0u);
}

TEST(KernelWaveAdapter, KernelWithoutAWaveformHandsOutNoSamples)
{
    CKernel kernel;
    KernelWaveAdapter adapter(kernel);
    // Starts as a non-null pointer, so the null found afterwards must have been written by the
    // adapter.
    const std::int16_t* samples = reinterpret_cast<const std::int16_t*>(&kernel);
    EXPECT_EQ(adapter.D_GetOSCData(&samples), 0u);
    EXPECT_EQ(samples, nullptr);
}

} // namespace
