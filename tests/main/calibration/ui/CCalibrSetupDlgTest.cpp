/*
 * Checks the dialog that edits the quality weights and pass levels of a calibration, alone and as
 * opened from the options dialog. Settings are placed in the dialog before it opens, since opening
 * is what clamps them and fills the widgets. Weights are whole thousandths shown as fractions, so
 * 250 reads 0.250, and pass levels are shown in hundredths. The last test follows the settings
 * from the options into the child and back.
 */
#include "main/calibration/ui/CCalibrSetupDlg.h"
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "main/calibration/ui/LevelSpinBox.h"

#include "FakeOptionsKernel.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/ui/DialogRunner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using D = CCalibrSetupDlg;

class CCalibrSetupDlgTest : public ::testing::Test {
protected:
    std::string WeightText(int k) { return dialog.item<QLabel>(D::kWeightTexts[k])->text().toStdString(); }
    // The index picks a spin box, not always a quality entry: number 7 belongs to passLevelTotal.
    LevelSpinBox& Level(int k) { return *dialog.item<LevelSpinBox>(D::kLevelSpins[k]); }

    plat::ScriptedPrompt prompt;
    CCalibrSetupDlg dialog{sorvikStrings(), &prompt};
};

TEST_F(CCalibrSetupDlgTest, OutOfRangeValuesOpenClampedAndOkKeepsThem)
{
    // One value above the weight limit of 1000 and one on each side of the pass level range of
    // 0.01 to 1.00. The clamped values are stored on OK, so the originals are not restored.
    dialog.settings.quality[2].weight = 1500;
    dialog.settings.quality[3].passLevel = 0.0f;
    dialog.settings.quality[4].passLevel = 2.5f;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Renderings::Save(dialog, "calibration-settings");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Calibration settings");
    EXPECT_EQ(WeightText(2), "1.000");
    EXPECT_EQ(WeightText(0), "0.250");
    EXPECT_EQ(Level(3).text().toStdString(), "0.01");
    EXPECT_EQ(Level(4).text().toStdString(), "1.00");
    EXPECT_EQ(Level(0).text().toStdString(), "0.20");
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.settings.quality[2].weight, 1000u);
    EXPECT_FLOAT_EQ(dialog.settings.quality[3].passLevel, 0.01f);
    EXPECT_FLOAT_EQ(dialog.settings.quality[4].passLevel, 1.0f);
}

TEST_F(CCalibrSetupDlgTest, WithoutAStatisticsFileComparingIsOff)
{
    // Comparing is requested and a source file is named, so the test can show that a missing
    // statistics file overrides both: the box is cleared and disabled, the name is blank, and OK
    // stores 0.
    dialog.settings.statisticsPresent = 0;
    dialog.settings.compareStatistics = 1;
    dialog.sourceFile = "old.stat";
    dialog.initDialog();
    EXPECT_FALSE(dialog.item(D::IDC_COMPARE)->isEnabled());
    EXPECT_FALSE(dialog.isItemChecked(D::IDC_COMPARE));
    EXPECT_EQ(dialog.itemText(D::IDC_SOURCE_FILE), "");
    EXPECT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_EQ(dialog.settings.compareStatistics, 0u);
}

TEST_F(CCalibrSetupDlgTest, TrackbarsSetWeightsAndSpinsStopAtOne)
{
    dialog.initDialog();
    auto* slider = dialog.item<QSlider>(D::kTrackbars[5]);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The weight follows the slider at once, before OK is pressed.
    EXPECT_EQ(dialog.settings.quality[5].weight, 250u);
    EXPECT_EQ(WeightText(5), "0.250");
    // Starts two hundredths below the upper limit, so three steps up would pass it if the spin box
    // did not stop at 1.00.
    Level(7).SetLevel(0.98f);
    Level(7).stepBy(1);
    Level(7).stepBy(1);
    Level(7).stepBy(1);
    EXPECT_EQ(Level(7).text().toStdString(), "1.00");
    EXPECT_EQ(DialogRunner::pressOk(dialog), plat::IDOK);
    EXPECT_FLOAT_EQ(dialog.settings.passLevelTotal, 1.0f);
}

TEST(CCalibrSetupFromOptions, TheCalibrationButtonEditsACopyThatOkBringsBack)
{
    LocSetupFakes fakes;
    FakeOptionsKernel kernel;
    CCalibrOptionsDlg options(fakes.env, kernel);
    options.Model().config.text = "stat.src";
    options.initDialog();
    TAG_CLB_SETTINGS present = options.Model().Settings();
    present.statisticsPresent = 1; // the source file is kept only when it is there
    options.Model().SetSettings(present);
    // Cancel has to come first. Both passes expect to open with a weight of 1000, which holds in
    // the second only if the cancelled 600 was dropped; after OK the weight stays at 600.
    for (int answer : {plat::IDCANCEL, plat::IDOK}) {
        DialogRunner::ScopedScript script("CCalibrSetupDlg", [answer](QDialog& d) {
            auto& setup = static_cast<CCalibrSetupDlg&>(d);
            EXPECT_EQ(setup.settings.quality[1].weight, 1000u);
            EXPECT_EQ(setup.itemText(D::IDC_SOURCE_FILE), "stat.src");
            setup.item<QSlider>(D::kTrackbars[1])->setValue(600); // moved, then Cancel or OK
            return answer == plat::IDOK ? DialogRunner::pressOk(d) : DialogRunner::pressCancel(d);
        });
        QTest::mouseClick(options.item<QPushButton>(CCalibrOptionsDlg::IDC_CALIBRATION_SETUP), Qt::LeftButton);
        EXPECT_EQ(options.Model().Settings().quality[1].weight, answer == plat::IDOK ? 600u : 1000u);
    }
    EXPECT_EQ(options.Model().config.text, "stat.src");
}

} // namespace
