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

namespace {

// Every conversion of a hit, one call each, as the loaders made them before the batched one.
HitValues convertOneByOne(const IDataHardware& h, const TAG_EV_DATA_OUT& hit, double factored)
{
    HitValues v;
    v.microVolts = h.AmplitudeMicroVolts(hit);
    v.amplitudeDb = h.AmplitudeDb(hit);
    v.energy = h.EnergyValue(hit, factored);
    v.energySecond = h.EnergySecondValue(hit, factored);
    v.rmsDb = h.AmpRmsDb(hit, &v.rms);
    return v;
}

TEST(AcqHardwareForTheDataManager, ConvertsAHitAtOnceBitForBitAsEachConversionDoes)
{
    TempDir dir;
    plat::ScriptedPrompt prompt{plat::IDNO};
    KernelServices s;
    s.prompt = &prompt;
    s.currentFolder = dir.path();
    s.createDataManager = [](CKernel&) { return std::make_unique<IdleDataManager>(); };
    CKernel kernel(s);
    ASSERT_EQ(kernel.InitKernel(1, "", ""), 1);
    COrvaneHard& hard = *kernel.GetHardPtr();
    hard.SetBoardTables({1}, {1}, {3}, {1}, {0}, {0});
    hard.RebuildChannels(3);
    COrvaneAcqHardware hardware(hard);
    const IDataHardware& h = hardware;

    struct Case {
        std::uint16_t channel;
        std::uint16_t amplitude;
        std::uint64_t energy;
        std::uint32_t duration;
        std::int32_t gain;
    };
    const Case cases[] = {
        {0, 700, 123456, 400, 40}, {0, 0, 123456, 400, 40},  {0, 700, 0, 400, 40},
        {1, 1, 5, 0, 0},           {1, 65535, 0xFFFFFFFFFFFF, 1000000, -6},
        {2, 3000, 77, 40, 20},     {2, 3000, 77, 40, 21},    {7, 700, 123456, 400, 40}, // no such channel
    };
    // The same hits before and after the settings the shared values come from change, with
    // and without the hits' own gain counting.
    for (int round = 0; round < 4; ++round) {
        if (round == 1)
            hard.H_SetChannelGain(26, 0);
        if (round == 2)
            hard.GetModule(2)->Cur().adcStep *= 3.0f;
        if (round == 3)
            kernel.NewMeas(0, 0); // the recorded gain counts from now on
        for (const Case& c : cases) {
            TAG_EV_DATA_OUT hit{};
            hit.channel = c.channel;
            hit.amplitude = c.amplitude;
            hit.energy[0] = static_cast<std::uint16_t>(c.energy);
            hit.energy[1] = static_cast<std::uint16_t>(c.energy >> 16);
            hit.energy[2] = static_cast<std::uint16_t>(c.energy >> 32);
            hit.duration = c.duration;
            hit.counts = 9;
            hit.gain = c.gain;
            const double factored = static_cast<double>(c.energy) * 0.5;
            const HitValues one = convertOneByOne(h, hit, factored);
            HitValues all;
            h.ConvertHit(hit, factored, &all);
            SCOPED_TRACE(testing::Message() << "round " << round << ", channel " << c.channel << ", amplitude "
                                            << c.amplitude << ", gain " << c.gain);
            EXPECT_EQ(all.microVolts, one.microVolts);
            EXPECT_EQ(all.amplitudeDb, one.amplitudeDb);
            EXPECT_EQ(all.energy, one.energy);
            EXPECT_EQ(all.energySecond, one.energySecond);
            EXPECT_EQ(all.rmsDb, one.rmsDb);
            EXPECT_EQ(all.rms, one.rms);
        }
    }
    // The converted values are real ones, not the fallbacks of a channel without settings.
    TAG_EV_DATA_OUT hit{};
    hit.amplitude = 700;
    HitValues v;
    h.ConvertHit(hit, 1000.0, &v);
    EXPECT_NE(v.amplitudeDb, 0.0);
    EXPECT_NE(v.energy, 0.0);
}

} // namespace
