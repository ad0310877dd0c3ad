/*
 * Checks the dialog for the calibration test's pulses, gain and threshold, and the Normalise
 * function that brings stored settings into range. Normalise is first run on plain settings
 * without a window. The dialog is then driven through its widgets to show how gain, lowest gain
 * and step limit each other, and is finally opened from the options dialog, whose emission count
 * limits the pulses.
 */
#include "main/calibration/ui/CCalibrTestSetup.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"

#include "FakeOptionsKernel.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/ui/DialogRunner.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using T = CCalibrTestSetup;

TEST(CCalibrTestSetup, RangesAppliedWhenTheDialogOpens)
{
    // Pulses are held between 3 and the emission count, so 2 becomes 3 and 20 becomes 7. The
    // lowest gain has to stay below the gain: 40/40 becomes 40/39, but 26/26 becomes 27/26, where
    // the gain gives way instead. The step may not exceed the distance between them: 70/10 is
    // first limited to 60/25, which cuts a step of 99 to 35.
    const struct {
        std::uint32_t pulses, emissions, gain, gainMin, step;
        std::uint32_t pulsesAfter, gainAfter, gainMinAfter, stepAfter;
    } cases[] = {
        {2, 7, 60, 26, 4, 3, 60, 26, 4},   {20, 7, 60, 26, 4, 7, 60, 26, 4},
        {5, 7, 40, 40, 4, 5, 40, 39, 1},   {5, 7, 26, 26, 4, 5, 27, 26, 1},
        {5, 7, 70, 10, 99, 5, 60, 25, 35},
    };
    for (const auto& c : cases) {
        TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
        s.testPulses = c.pulses;
        s.emitCount = c.emissions;
        s.testGain = c.gain;
        s.testGainMin = c.gainMin;
        s.testGainStep = c.step;
        T::Normalise(s);
        EXPECT_EQ(s.testPulses, c.pulsesAfter) << c.pulses;
        EXPECT_EQ(s.testGain, c.gainAfter) << c.gain << "/" << c.gainMin;
        EXPECT_EQ(s.testGainMin, c.gainMinAfter) << c.gain << "/" << c.gainMin;
        EXPECT_EQ(s.testGainStep, c.stepAfter) << c.gain << "/" << c.gainMin;
    }
}

TEST(CCalibrTestSetup, DecreasingGainPolicyOpensAsConstantAndTheSpinsFollowEachOther)
{
    plat::ScriptedPrompt prompt;
    CCalibrTestSetup dialog(sorvikStrings(), &prompt);
    // Mode 2 cannot be chosen in this dialog. It is shown as constant gain, and OK then stores
    // mode 1.
    dialog.settings.testGainMode = 2;
    dialog.settings.testGain = 40;
    dialog.settings.testGainMin = 30;
    dialog.settings.testGainStep = 4;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Renderings::Save(dialog, "calibration-test-setup");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Calibration test parameters");
    EXPECT_TRUE(dialog.isItemChecked(T::IDC_GAIN_CONSTANT));
    EXPECT_FALSE(dialog.item(T::IDC_GAIN_DECREASE)->isEnabled());
    EXPECT_EQ(dialog.itemText(T::IDC_GAIN_LABEL), "Gain value, [dB]");
    EXPECT_TRUE(dialog.item(T::IDC_GAIN)->isEnabled());

    auto* gain = dialog.item<QSpinBox>(T::IDC_GAIN);
    auto* step = dialog.item<QSpinBox>(T::IDC_GAIN_STEP);
    // The lowest gain is 30, so a gain of 50 allows steps up to 20 and the 4 stays. At 32 only 2
    // dB are left, which pulls the step down to 2.
    gain->setValue(50);
    EXPECT_EQ(step->value(), 4);
    EXPECT_EQ(step->maximum(), 20);
    gain->setValue(32);
    EXPECT_EQ(step->value(), 2);

    // Switching the test off disables the pulses and the reset flags; the threshold follows
    // its own policy.
    QTest::mouseClick(dialog.item<QWidget>(T::IDC_TEST_ON), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(dialog.item(T::IDC_PULSES)->isEnabled());
    EXPECT_FALSE(dialog.item(T::IDC_RESET_ON_START)->isEnabled());
    EXPECT_FALSE(dialog.item(T::IDC_THRESHOLD)->isEnabled());
    // The test is still switched off here, yet choosing the absolute policy is enough to enable
    // the threshold.
    QTest::mouseClick(dialog.item<QRadioButton>(T::IDC_THRESHOLD_ABSOLUTE), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(dialog.item(T::IDC_THRESHOLD)->isEnabled());
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.settings.testGainMode, 1u);
    EXPECT_EQ(dialog.settings.testThresholdMode, 1u);
    EXPECT_EQ(dialog.settings.testGain, 32u);
    EXPECT_EQ(dialog.settings.testGainStep, 2u);
    EXPECT_EQ(dialog.settings.testOn, 0u);
}

TEST(CCalibrTestSetup, OpenedFromTheOptionsWithTheEmissionsShown)
{
    LocSetupFakes fakes;
    FakeOptionsKernel kernel;
    CCalibrOptionsDlg options(fakes.env, kernel);
    options.initDialog();
    options.item<QSpinBox>(CCalibrOptionsDlg::IDC_COUNT)->setValue(9);
    DialogRunner::ScopedScript script("CCalibrTestSetup", [](QDialog& d) {
        auto* pulses = static_cast<CCalibrTestSetup&>(d).item<QSpinBox>(T::IDC_PULSES);
        EXPECT_EQ(pulses->maximum(), 9);
        // A spin box clamps what it is given, so 8 survives only because the emission count of 9,
        // not yet confirmed with OK in the options, has already reached this dialog.
        pulses->setValue(8);
        return DialogRunner::pressOk(d);
    });
    QTest::mouseClick(options.item<QPushButton>(CCalibrOptionsDlg::IDC_TEST_SETUP), Qt::LeftButton);
    EXPECT_EQ(options.Model().Settings().testPulses, 8u);
}

} // namespace
