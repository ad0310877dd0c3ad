/*
 * Drives the noise test settings dialog at three depths: its static range correction on bare
 * settings, the live dialog under simulated clicks and edits, and the way the calibration options
 * open it. The first test needs no window, the second works on the dialog's own settings and reads
 * them back after each step, and the third checks that only an accepted dialog changes the
 * options.
 */
#include "main/calibration/ui/CNoiseTestSetup.h"
#include "main/calibration/ui/BandSlider.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"

#include "FakeOptionsKernel.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/ui/DialogRunner.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using N = CNoiseTestSetup;

TEST(CNoiseTestSetup, RangesAppliedWhenTheDialogOpens)
{
    // The counted time must stay at least 3 below the duration and never above 32, so the duration
    // is corrected first. Duration 5 is raised to 7, which brings counted 20 down to 7 - 3 = 4;
    // duration 100 would allow 97, but the cap gives 32. The excess is held to 6..30, and policy 5
    // falls back to 2.
    const struct {
        std::uint32_t duration, counted, excess, policy;
        std::uint32_t durationAfter, countedAfter, excessAfter, policyAfter;
    } cases[] = {
        {5, 20, 30, 1, 7, 4, 30, 1},
        {100, 40, 50, 5, 100, 32, 30, 2},
        {20, 15, 5, 0, 20, 15, 6, 0},
    };
    for (const auto& c : cases) {
        TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
        s.noiseDuration = c.duration;
        s.noiseCountedTime = c.counted;
        s.noiseAutoExcess = c.excess;
        s.thresholdAfterTest = c.policy;
        N::Normalise(s);
        EXPECT_EQ(s.noiseDuration, c.durationAfter) << c.duration;
        EXPECT_EQ(s.noiseCountedTime, c.countedAfter) << c.duration;
        EXPECT_EQ(s.noiseAutoExcess, c.excessAfter) << c.duration;
        EXPECT_EQ(s.thresholdAfterTest, c.policyAfter) << c.duration;
    }
}

TEST(CNoiseTestSetup, TheDurationNarrowsTheCountedBandAndThePoliciesKeepTheirValues)
{
    plat::ScriptedPrompt prompt;
    CNoiseTestSetup dialog(sorvikStrings(), &prompt);
    dialog.settings.noiseDuration = 20;
    dialog.settings.noiseCountedTime = 15;
    dialog.settings.thresholdAfterTest = 1;
    dialog.settings.thresholdExcess = 12;
    dialog.settings.thresholdAbsolute = 40;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Renderings::Save(dialog, "noise-test-setup");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Noise level testing parameters");
    EXPECT_EQ(dialog.Slider().BandFrom(), 3);
    EXPECT_EQ(dialog.Slider().BandTo(), 17);
    EXPECT_EQ(dialog.Slider().value(), 15);

    // Shortening the duration to 10 moves the band's upper end to 10 - 3 = 7, and the counted time
    // of 15 is pulled down with it at once, in the settings, the slider and the text alike.
    dialog.item<QSpinBox>(N::IDC_DURATION)->setValue(10);
    EXPECT_EQ(dialog.settings.noiseCountedTime, 7u);
    EXPECT_EQ(dialog.Slider().BandTo(), 7);
    EXPECT_EQ(dialog.itemText(N::IDC_COUNTED), "7");
    dialog.Slider().setValue(20); // dragged beyond the band
    EXPECT_EQ(dialog.settings.noiseCountedTime, 7u);
    EXPECT_EQ(dialog.Slider().value(), 7);

    // One spin box serves both policies: it shows the excess (12) under policy 1 and the absolute
    // level (40) under policy 2. An edit must reach only the value of the policy selected, so 40
    // becomes 41 while 12 stays.
    auto* threshold = dialog.item<QSpinBox>(N::IDC_THRESHOLD);
    EXPECT_EQ(threshold->value(), 12);
    QTest::mouseClick(dialog.item<QRadioButton>(N::IDC_THRESHOLD_ABSOLUTE), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(threshold->value(), 40);
    EXPECT_EQ(threshold->maximum(), 60);
    threshold->stepBy(1);
    EXPECT_EQ(dialog.settings.thresholdAbsolute, 41u);
    EXPECT_EQ(dialog.settings.thresholdExcess, 12u);

    // Switching the test off disables its controls but must not reset what they hold: the counted
    // time 7 and policy 2 are still there after OK.
    QTest::mouseClick(dialog.item<QWidget>(N::IDC_TEST_ON), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(threshold->isEnabled());
    EXPECT_FALSE(dialog.Slider().isEnabled());
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.settings.noiseDuration, 10u);
    EXPECT_EQ(dialog.settings.noiseCountedTime, 7u);
    EXPECT_EQ(dialog.settings.noiseTestOn, 0u);
    EXPECT_EQ(dialog.settings.thresholdAfterTest, 2u);
}

TEST(CNoiseTestSetup, OpenedFromTheOptionsOnACopy)
{
    LocSetupFakes fakes;
    FakeOptionsKernel kernel;
    CCalibrOptionsDlg options(fakes.env, kernel);
    options.initDialog();
    // Cancel has to come first, because both rounds share one options dialog: it must leave the
    // duration at 20, and the OK round then stores 30.
    for (int answer : {plat::IDCANCEL, plat::IDOK}) {
        DialogRunner::ScopedScript script("CNoiseTestSetup", [answer](QDialog& d) {
            static_cast<CNoiseTestSetup&>(d).item<QSpinBox>(N::IDC_DURATION)->setValue(30);
            return answer == plat::IDOK ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
        });
        QTest::mouseClick(options.item<QPushButton>(CCalibrOptionsDlg::IDC_NOISE_SETUP), Qt::LeftButton);
        EXPECT_EQ(options.Model().Settings().noiseDuration, answer == plat::IDOK ? 30u : 20u);
    }
}

} // namespace
