/*
 * Exercises the model behind the calibration options: calibrator limits, the list of emitting
 * channels, and the checks before confirming. Fill derives the entries and the amplitude range
 * from the configuration and the kernel, so it has to run again after a list is changed directly.
 * Check and ClickAll then work on the entries, and EmitList gives the channels still checked.
 */
#include "main/calibration/CalibrOptionsModel.h"

#include "FakeOptionsKernel.h"

#include <gtest/gtest.h>

TEST(CalibrOptionsModel, CalibratorLimitsFromTheModulesWords)
{
    std::uint32_t lo = 0, hi = 0, cycle = 0;
    ASSERT_TRUE(CalibrOptionsModel::CalibratorLimits(FakeOptionsKernel::EmulatorWords(), &lo, &hi, &cycle));
    EXPECT_EQ(lo, 10u);
    EXPECT_EQ(hi, 140u);
    EXPECT_EQ(cycle, 0u); // 1 / 5 in integer division; the range keeps its floor of 1
    // Besides 0, two nonzero words of size 2^29 must be refused, so comparing info4 with 0 would
    // not be enough.
    for (std::int32_t word4 : {0, 1 << 29, -(1 << 29)}) {
        TAGClbModInfo info = FakeOptionsKernel::EmulatorWords();
        info.info4 = word4;
        EXPECT_FALSE(CalibrOptionsModel::CalibratorLimits(info, &lo, &hi, &cycle)) << word4;
    }
}

namespace {

CalibrOptionsModel Model(FakeOptionsKernel& kernel, std::vector<std::uint32_t> channels,
                         std::vector<std::uint32_t> emitting)
{
    CalibrOptionsModel m;
    m.config.channels = kernel.channels;
    m.config.settings = MakeDefaultClbSettings();
    m.config.lists[0] = std::move(channels);
    m.config.lists[1] = std::move(emitting);
    // Comes last because the entries are derived from the channel count, settings and lists set
    // above.
    m.Fill(kernel);
    return m;
}

} // namespace

TEST(CalibrOptionsModel, EntriesAndAll)
{
    FakeOptionsKernel kernel;
    for (std::uint32_t c : {0u, 2u, 3u})
        kernel.calibrators[c] = FakeOptionsKernel::EmulatorWords();
    CalibrOptionsModel m = Model(kernel, {0, 2, 3, 9}, {0, 2, 3});
    ASSERT_EQ(m.entries.size(), 4u);
    EXPECT_EQ(m.entries[0].text, "01 [S1]");
    EXPECT_EQ(m.entries[3].text, "10 [-]");
    EXPECT_FALSE(m.entries[3].enabled);
    EXPECT_EQ(m.listedCount, 3u);
    EXPECT_EQ(m.calibratorCount, 3u);
    EXPECT_EQ(m.amplitude.lo, 10u);
    EXPECT_EQ(m.amplitude.hi, 140u);
    EXPECT_TRUE(m.AmplitudeEnabled());
    EXPECT_EQ(m.All(), CalibrOptionsModel::Checked);
    // Takes the position in the entries, not the channel: entry 1 is channel 2, so channels 0 and
    // 3 remain.
    m.Check(1, false);
    EXPECT_EQ(m.All(), CalibrOptionsModel::Some);
    EXPECT_EQ(m.EmitList(), (std::vector<std::uint32_t>{0, 3}));
    m.Check(3, true); // beyond the configuration: cannot be checked
    EXPECT_EQ(m.EmitList().size(), 2u);
    m.Check(0, false);
    m.Check(2, false);
    EXPECT_EQ(m.All(), CalibrOptionsModel::Unchecked);
    EXPECT_FALSE(m.CanConfirm());
    m.ClickAll();
    EXPECT_EQ(m.All(), CalibrOptionsModel::Checked);
    EXPECT_TRUE(m.CanConfirm());
    m.Check(0, false);
    m.Check(2, false);
    // At least two emitters are needed; one is refused just like none.
    EXPECT_FALSE(m.CanConfirm()); // one emitting channel
}

TEST(CalibrOptionsModel, WithoutCalibratorsTheAmplitudeCollapsesToOne)
{
    FakeOptionsKernel kernel;
    CalibrOptionsModel m = Model(kernel, {0, 1}, {0, 1});
    EXPECT_EQ(m.amplitude.lo, 1u);
    EXPECT_EQ(m.amplitude.hi, 1u);
    // The default amplitude is pulled into the collapsed range from 1 to 1, while the emission
    // count keeps its default.
    EXPECT_EQ(m.Settings().emitAmplitude, 1u);
    EXPECT_FALSE(m.AmplitudeEnabled());
    EXPECT_EQ(m.Settings().emitCount, 7u);
}

TEST(CalibrOptionsModel, FixedListValidationAndConfirm)
{
    FakeOptionsKernel kernel;
    CalibrOptionsModel m = Model(kernel, {0, 1}, {0, 1});
    m.editedList = 1;
    m.config.lists[2] = {0, 1};
    m.Fill(kernel);
    EXPECT_TRUE(m.AllFixed());
    EXPECT_EQ(m.All(), CalibrOptionsModel::Unchecked);
    EXPECT_FALSE(m.Read(0, 10, 1, 7, 5));
    // A first argument of 0 is refused, but a cycle of 0 is accepted and stored as 1.
    EXPECT_TRUE(m.Read(2800, 10, 0, 7, 5));
    EXPECT_EQ(m.Settings().emitCycle, 1u);
    m.Confirm();
    EXPECT_FLOAT_EQ(m.Settings().weightScale, 1.0f / 4150);
}
