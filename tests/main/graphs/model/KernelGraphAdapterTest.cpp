/*
 * Reads each value through the adapter and compares it with what the same kernel returns. The
 * replay flag is changed after the adapter was built, so it has to be read on every call.
 */
#include "kernel/core/CKernel.h"
#include "main/graphs/model/KernelGraphAdapter.h"

#include <gtest/gtest.h>

namespace {

TEST(KernelGraphAdapter, ReadsTheKernelsStateAndOptions)
{
    CKernel kernel;
    KernelGraphAdapter adapter(kernel);
    EXPECT_EQ(adapter.GetSystemState(), kernel.GetSystemState());
    EXPECT_FALSE(adapter.IsReplayHistory());
    kernel.m_bReplayHistory = 1;
    EXPECT_TRUE(adapter.IsReplayHistory());
    EXPECT_EQ(adapter.H_IsShowedChannel(0), kernel.H_IsShowedChannel(0) != 0);
    EXPECT_EQ(adapter.H_GetSdoMaxADCBit(), kernel.H_GetSdoMaxADCBit());
}

} // namespace
