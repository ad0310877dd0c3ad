// The hardware model as the data manager reads it, over the kernel's own model: answers
// from the model, and thresholds the data manager applies are not announced by the model.
#include "TempDir.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/IdleDataManager.h"
#include "kernel/core/KernelServices.h"
#include "kernel/datawiring/COrvaneAcqHardware.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the threshold announcements that reach the data manager.
struct AnnouncingDataMan : IdleDataManager {
    void D_UpdateShowThresh(std::uint32_t channel) override { announced.push_back(channel); }
    std::vector<std::uint32_t> announced;
};

TEST(AcqHardwareForTheDataManager, AnswersFromTheModelAndAppliesThresholdsQuietly)
{
    TempDir dir;
    plat::ScriptedPrompt prompt{plat::IDNO};
    AnnouncingDataMan* data = nullptr;
    KernelServices s;
    s.prompt = &prompt;
    s.currentFolder = dir.path();
    s.createDataManager = [&data](CKernel&) {
        auto d = std::make_unique<AnnouncingDataMan>();
        data = d.get();
        return d;
    };
    CKernel kernel(s);
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    ASSERT_NE(kernel.GetHardPtr(), nullptr);
    COrvaneAcqHardware hardware(*kernel.GetHardPtr());
    IDataHardware& forData = hardware;
    EXPECT_EQ(forData.GetMaxAmplitude(), 0u); // no channels
    COrvaneHard& hard = *kernel.GetHardPtr();
    hard.SetBoardTables({1}, {1}, {3}, {1}, {0}, {0});
    hard.RebuildChannels(3);

    EXPECT_EQ(forData.GetMaxChannel(), 3u);
    std::uint32_t index = 0;
    EXPECT_TRUE(forData.ChannelFromDevice((1u << 16) | 2, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(forData.ChannelFromDevice((1u << 16) | 4, &index));
    EXPECT_EQ(forData.GetMaxAmplitude(), 8192u); // half of the modules' 16384
    const AutoThresholdSettings a = forData.GetAutoThresholdSettings();
    EXPECT_EQ(a.marginDb, 12.0);
    EXPECT_EQ(a.packs, 16u);
    EXPECT_EQ(a.minimum, 6u);
    std::uint32_t low = 0, high = 0;
    forData.GetThresholdRange(0, &low, &high);
    EXPECT_EQ(low, 1u);
    EXPECT_EQ(high, 8191u);
    EXPECT_FALSE(forData.IsAutoThreshold(0));
    kernel.H_SetAutoThreshold(1);
    EXPECT_TRUE(forData.IsAutoThreshold(0));

    forData.ApplyThreshold(2, 777);
    EXPECT_EQ(forData.GetChannelThreshold(2), 777u);
    EXPECT_TRUE(data->announced.empty());
    // A change made by the program is announced as before.
    kernel.H_SetChannelThresh(70.0f, 2, 0);
    EXPECT_EQ(data->announced, (std::vector<std::uint32_t>{3}));
}

} // namespace
