/*
 * Checks the conversions from raw ADC values to decibels, microvolts, energy and parametric units,
 * together with the setters built on them and the fallbacks for missing channels. SetUp loads one
 * channel of kind 2 and one of kind 1, and most expected values are worked out in the test from
 * step, gain and rate. The gain can come from the channel, the history or an explicit argument,
 * and fields of the fake host steer that choice. The calibrator tests also depend on the running
 * state, since switching on is refused without it.
 */
#include "HardwareFixture.h"

#include <cmath>

namespace {

class ConversionTest : public HardwareTest {
protected:
    void SetUp() override
    {
        // Channel 0: kind 2 (step 61.03515625, gain 34); channel 1: kind 1 module.
        std::vector<TAG_CHANNEL_CFG> records = {MakeRecord(2, 1, 1, 1, 0), MakeRecord(1, 1, 2, 1, 1)};
        PutBlock(CFG_BLOCK_MODULES, Concat(records));
        hard->InitHardware();
        ASSERT_EQ(hard->GetMaxChannel(), 2u);
    }
};

TEST_F(ConversionTest, AmplitudeInDecibels)
{
    // Worked through: 33 * 61.035 is about 2014.2, its logarithm times 20 is 66.08, and taking off
    // the gain of 34 leaves 32.08.
    const double expected = 20.0 * std::log10(33 * 61.03515625) - 34;
    EXPECT_NEAR(hard->Calc_Amp_dB(33, 0, 0, 0), expected, 1e-9);
    EXPECT_NEAR(hard->Calc_Amp_dB(33, 0, 0, 0), 32.08, 0.005);
    // Zero and negative amplitudes have no logarithm, so the result is fixed at 0.0.
    EXPECT_EQ(hard->Calc_Amp_dB(0, 0, 0, 0), 0.0);
    EXPECT_EQ(hard->Calc_Amp_dB(-3, 0, 0, 0), 0.0);
    // With the gain history the history's gain is subtracted.
    host.historyGain = 40;
    EXPECT_NEAR(hard->Calc_Amp_dB(33, 0, 5, 1), expected + 34 - 40, 1e-9);
}

TEST_F(ConversionTest, ThresholdFromDecibelsTruncates)
{
    // 32.08 dB corresponds to about 32.99 ADC units, which is cut to 32, not rounded to 33. The
    // decibel value read back below therefore belongs to 32, not to the level asked for.
    hard->H_SetChannelThresh(32.08f, 0, 0);
    EXPECT_EQ(hard->H_GetChannelThresh(0), 32);
    EXPECT_EQ(host.events.back(), "ShowThresh(1)");
    EXPECT_NEAR(hard->GetThresholdDb(0), hard->Calc_Amp_dB(32, 0, 0, 0), 1e-12);
    EXPECT_NEAR(hard->GetDbPerAdc(0), hard->Calc_Amp_dB(1, 0, 0, 0), 1e-12);
}

TEST_F(ConversionTest, MicrovoltsOfZero)
{
    // For a zero amplitude the exact form gives 1.0, whose logarithm is 0, while the rounded form
    // gives 0.
    EXPECT_EQ(hard->Calc_Exact_Amp_mkV(0, 0, 0), 1.0);
    EXPECT_EQ(hard->Calc_Amp_mkV(0, 0, 0), 0);
    // Divides the gain of 34 dB out of the step: 61.035 / 50.12 is about 1.218 microvolts per
    // unit, so 100 units round to 122.
    const double scale = 61.03515625 / std::pow(10.0, 34 * 0.05);
    EXPECT_NEAR(hard->Calc_Exact_Amp_mkV(100, 0, 0), 100 * scale, 1e-9);
    EXPECT_EQ(hard->Calc_Amp_mkV(100, 0, 0), static_cast<std::int32_t>(std::lround(100 * scale)));
    // From here the passed gain of 20 replaces the channel's 34, and 10^(20 * 0.05) = 10 becomes
    // the divisor.
    host.explicitGain = true;
    EXPECT_NEAR(hard->Calc_Exact_Amp_mkV(100, 0, 20), 100 * 61.03515625 / 10.0, 1e-9);
}

TEST_F(ConversionTest, EnergyConversions)
{
    const double scale = 61.03515625 / std::pow(10.0, 34 * 0.05);
    // The rate is in kHz, so 1000 / rate is the sample period in microseconds, here 0.2. The + 10
    // of the decibel forms is the factor 10 of the joule form, as 10 * log10(10) = 10.
    const double rate = 5000;
    EXPECT_NEAR(hard->Calc_Ener_dB(10, 0, 0, 0), 20 * std::log10(scale) + 10 * std::log10(10 * 1000 / rate) + 10,
                1e-9);
    EXPECT_NEAR(hard->Calc_Exact_Ener_dB(10, 0, 0),
                20 * std::log10(61.03515625) + 10 * std::log10(10 * 1000 / rate) - 34 + 10, 1e-9);
    EXPECT_NEAR(hard->Calc_Exact_Ener_J(10, 0, 0, 0), scale * scale * 10 * 1000 / rate * 10, 1e-12);
    EXPECT_NEAR(hard->Calc_Exact_Ener_MARSE(10, 0), std::sqrt(scale * scale * 10 * 1000 / rate * 10 * 1e6), 1e-9);
    // A missing channel takes scale 1.0 and rate 1000.
    EXPECT_NEAR(hard->Calc_Exact_Ener_J(10, 99, 0, 0), 10 * 1000 / 1000.0 * 10, 1e-12);
    double rms = 0;
    EXPECT_EQ(hard->Calc_Exact_AmpRms_dB(0, 4, 0, 0, &rms), 0.0);
    EXPECT_EQ(rms, 1.0);
    // 400 / 4 * 0.2 = 20, whose root is about 4.47.
    const double expectedRms = std::sqrt(400.0 / 4 * 1000 / rate);
    EXPECT_NEAR(hard->Calc_Exact_AmpRms_dB(400, 4, 0, 0, &rms),
                20 * std::log10(61.03515625 * expectedRms) - 34, 1e-9);
    EXPECT_NEAR(rms, expectedRms, 1e-12);
}

TEST_F(ConversionTest, ZeroDinOrStepNeverGivesInfinity)
{
    hard->System().din = 0;
    // Kept for comparison: a setter that cannot convert must leave the threshold as it was.
    const std::int32_t before = hard->H_GetChannelThresh(0);
    EXPECT_EQ(hard->Calc_Amp_dB(33, 0, 0, 0), 0.0);
    EXPECT_EQ(hard->Calc_Exact_Amp_dB(33, 0, 0), 0.0);
    EXPECT_EQ(hard->H_Calc_sdo_dB(5, 0), 0.0);
    hard->H_SetChannelThresh(40.0f, 0, 0);
    EXPECT_EQ(hard->H_GetChannelThresh(0), before);
    // Restored so that the second half tests a zero step alone.
    hard->System().din = 1000;
    hard->GetModule(0)->Cur().adcStep = 0.0f;
    EXPECT_EQ(hard->Calc_Amp_dB(33, 0, 0, 0), 0.0);
    EXPECT_EQ(hard->Calc_Exact_Ener_dB(33, 0, 0), 0.0);
    hard->H_SetChannelThresh(40.0f, 0, 0);
    EXPECT_EQ(hard->H_GetChannelThresh(0), before);
    hard->H_UpdateOSCThres(0, 1, 50);
    EXPECT_TRUE(std::isfinite(hard->GetModule(0)->Cur().osc[1].thresholdDb));
}

TEST_F(ConversionTest, CalibratorAmplitudeIsClampedToTheCodeRange)
{
    // One code stands for 40 * 0.004 = 0.16 units of amplitude, so the upper limit of 140 gives
    // 875.
    EXPECT_EQ(hard->H_SetCalibParams(1, 1000), 1);
    const TAGCalibrDefMod& c = hard->GetModule(1)->Cur().calibr;
    EXPECT_EQ(c.amplitude, 140);
    EXPECT_EQ(c.code, 875);
    EXPECT_EQ(device.calls().back(), "SetCAmp(0x00010002,875)");
    EXPECT_EQ(hard->H_SetCalibParams(1, 1), 1);
    EXPECT_EQ(hard->GetModule(1)->Cur().calibr.amplitude, 10);
    // The stored factor 0.004 is a single value a little above 0.004: 10 / step is just
    // below 62.5.
    EXPECT_EQ(hard->GetModule(1)->Cur().calibr.code, 62);
    EXPECT_EQ(hard->H_SetCalibParams(0, 1000), 0);   // kind 2 has no calibrator
    EXPECT_EQ(hard->H_SetCalibParams(9, 1000), 0);   // no such channel
}

TEST_F(ConversionTest, SwitchCalibratorOnlyWhileRunningOnModules)
{
    EXPECT_EQ(hard->H_SwitchCalibr(1), -1);
    hard->SetRunning(true, false);
    // Channel 0 is refused even while running, because kind 2 has no calibrator.
    EXPECT_EQ(hard->H_SwitchCalibr(0), -1);
    device.clear();
    // The result is the new state: 1 after switching on, 0 after switching off.
    EXPECT_EQ(hard->H_SwitchCalibr(1), 1);
    EXPECT_EQ(hard->H_SwitchCalibr(1), 0);
    EXPECT_EQ(device.calls(), (std::vector<std::string>{"CStart(0x00010002)", "CStop(0x00010002)"}));
}

// A calibrator left on when the modules stopped goes off all the same: its record says off, so
// that no later start switches it on, and the module hears its stop, without the capture
// restart that follows a stop while measuring.
TEST_F(ConversionTest, ACalibratorSwitchesOffAfterTheStopAndHearsItsStop)
{
    hard->SetRunning(true, false);
    ASSERT_EQ(hard->H_SwitchCalibr(1), 1);
    hard->SetRunning(false, false);
    device.clear();
    EXPECT_EQ(hard->SwitchCalibratorOff(1), 1);
    EXPECT_EQ(hard->H_IsChannelCalibrated(1), 0);
    EXPECT_EQ(device.calls(), std::vector<std::string>{"CStop(0x00010002)"});
    EXPECT_EQ(hard->SwitchCalibratorOff(1), 0) << "already off";
    EXPECT_EQ(hard->SwitchCalibratorOff(0), 0) << "a board has no calibrator";
    // The two calls that found nothing to switch off must not have sent anything.
    EXPECT_EQ(device.calls().size(), 1u);
}

TEST_F(ConversionTest, ParametricScaling)
{
    EXPECT_EQ(hard->Calc_Param(10, 1, 0), 10.0);  // input off: 1.0 and 0.0
    hard->GetModule(1)->Cur().param[0].enabled = 1;
    // Once the input is on, its own line applies: -3200 + 15.63 = -3184.37.
    EXPECT_NEAR(hard->Calc_Param(10, 1, 0), -3200.0 + 1.563 * 10, 1e-9);
    EXPECT_EQ(hard->IsEnableParamChan(1, 0), 1);
    EXPECT_EQ(hard->IsEnableParametChan(1), 1);
    EXPECT_EQ(hard->IsEnableParametChan(0), 2);
}

TEST_F(ConversionTest, GetterFallbacksForMissingChannels)
{
    // Only channels 0 and 1 exist, so 7 and 5 lie past the end and -1 before the start. Each
    // getter then answers with its fixed fallback.
    EXPECT_EQ(hard->H_GetChannelColor(7), 0xE1FFFFu);
    EXPECT_EQ(hard->H_GetChannelThresh(-1), 0);
    EXPECT_EQ(hard->H_IsShowedChannel(5), 0);
    EXPECT_EQ(hard->H_Get_K_mkV_sdo(5), 1.0);
    EXPECT_EQ(hard->H_IsAutoThreshold(), 0);
    // With the flag on one channel of two the answer is 2, for a mixed state; 0 means no channel
    // has it and 1 that all do.
    hard->GetModule(1)->Cur().autoThreshold = 1;
    EXPECT_EQ(hard->H_IsAutoThreshold(), 2);
    EXPECT_EQ(hard->H_SetAutoThreshold(1), 2u);
    EXPECT_EQ(hard->H_IsAutoThreshold(), 1);
    // Objects loaded from block 1 carry the limits of the kind they were constructed with
    // (none) until the modules report: the 16384 range of the third column.
    EXPECT_EQ(hard->H_GetSdoMaxADCBit(), 16384u / 2);
    EXPECT_EQ(hard->H_GetSdoMaxBuf(), 5000u);
    EXPECT_EQ(hard->GetEnergyMode(0), 1);
    EXPECT_EQ(hard->GetEnergyMode(1), 0);
}

} // namespace
