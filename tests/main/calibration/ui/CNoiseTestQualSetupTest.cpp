/*
 * Checks the limits used to evaluate the noise test, first through Normalise on plain settings,
 * then through the dialog's linked spin boxes, and last through the noise test set-up that opens
 * it. The spin boxes count in whole hundredths, so 2700 stands for 27.00, while the settings hold
 * floating-point values.
 */
#include "main/calibration/ui/CNoiseTestQualSetup.h"
#include "main/calibration/ui/CNoiseTestSetup.h"
#include "main/calibration/ui/LevelSpinBox.h"

#include "LocSetupFakes.h"
#include "Renderings.h"
#include "common/ui/DialogRunner.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Q = CNoiseTestQualSetup;

TEST(CNoiseTestQualSetup, RangesAppliedWhenTheDialogOpens)
{
    // Each minimum has to stay below its maximum. ASL 10/12 is raised to 15/16, while 100/100 has
    // no room above and becomes 99/100. In that second row stdDelta also drops from 5 to 2, the
    // distance between stdMin 1 and stdMax 3. The crossed points 320/300 come out as 317/327, ten
    // apart.
    const struct {
        const char* what;
        float aslMin, aslMax, stdMin, stdMax, stdDelta, start, end;
        float aslMinAfter, aslMaxAfter, stdMinAfter, stdMaxAfter, stdDeltaAfter, startAfter, endAfter;
    } cases[] = {
        {"ASL below its floor", 10, 12, 1, 3, 0.05f, 23, 100, 15, 16, 1, 3, 0.05f, 23, 100},
        {"ASL both 100", 100, 100, 1, 3, 5, 23, 100, 99, 100, 1, 3, 2, 23, 100},
        {"STD below its floor", 20, 30, 0.1f, 3, 2, 23, 100, 20, 30, 0.3f, 3, 2, 23, 100},
        {"points crossed", 20, 30, 1, 3, 2, 320, 300, 20, 30, 1, 3, 2, 317, 327},
    };
    for (const auto& c : cases) {
        TAG_CLB_SETTINGS s = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
        s.aslMin = c.aslMin, s.aslMax = c.aslMax, s.stdMin = c.stdMin, s.stdMax = c.stdMax;
        s.stdDelta = c.stdDelta, s.aslQualityStart = c.start, s.aslQualityEnd = c.end;
        Q::Normalise(s);
        EXPECT_FLOAT_EQ(s.aslMin, c.aslMinAfter) << c.what;
        EXPECT_FLOAT_EQ(s.aslMax, c.aslMaxAfter) << c.what;
        EXPECT_FLOAT_EQ(s.stdMin, c.stdMinAfter) << c.what;
        EXPECT_FLOAT_EQ(s.stdMax, c.stdMaxAfter) << c.what;
        EXPECT_FLOAT_EQ(s.stdDelta, c.stdDeltaAfter) << c.what;
        EXPECT_FLOAT_EQ(s.aslQualityStart, c.startAfter) << c.what;
        EXPECT_FLOAT_EQ(s.aslQualityEnd, c.endAfter) << c.what;
    }
}

TEST(CNoiseTestQualSetup, TheMinimumSpinKeepsTheDeltaWithinTheLimits)
{
    plat::ScriptedPrompt prompt;
    CNoiseTestQualSetup dialog(sorvikStrings(), &prompt);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Renderings::Save(dialog, "noise-evaluation-setup");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Noise level testing estimation parameters");
    auto& min = *dialog.item<LevelSpinBox>(Q::IDC_ASL_MIN);
    auto& delta = *dialog.item<LevelSpinBox>(Q::IDC_ASL_DELTA);
    EXPECT_EQ(min.text().toStdString(), "20.00");
    EXPECT_EQ(delta.text().toStdString(), "6.00");
    // The upper limit is 30.00, so a minimum of 27.00 leaves room for a delta of 3.00 and the 6.00
    // is cut. Going back to 25.00 widens the room to 5.00, but the delta stays at 3.00 and does
    // not return to its earlier value.
    min.setValue(2700);
    EXPECT_EQ(delta.text().toStdString(), "3.00");
    min.setValue(2500);
    EXPECT_EQ(delta.text().toStdString(), "3.00");
    EXPECT_EQ(delta.maximum(), 500);

    QTest::mouseClick(dialog.item<QWidget>(Q::IDC_ASL_ON), Qt::LeftButton, {}, QPoint(6, 6));
    for (int id : {Q::IDC_ASL_MIN_ON, Q::IDC_ASL_MIN, Q::IDC_ASL_MAX, Q::IDC_ASL_DELTA})
        EXPECT_FALSE(dialog.item(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.item(Q::IDC_ASL_START)->isEnabled());
    QTest::mouseClick(dialog.item<QPushButton>(1), Qt::LeftButton);
    EXPECT_EQ(dialog.settings.aslCheckOn, 0u);
    // Switching the check off only disables its fields; OK still stores the values they hold.
    EXPECT_FLOAT_EQ(dialog.settings.aslMin, 25.0f);
    EXPECT_FLOAT_EQ(dialog.settings.aslDelta, 3.0f);
}

TEST(CNoiseTestQualSetup, OpenedFromTheNoiseTestSetUp)
{
    plat::ScriptedPrompt prompt;
    CNoiseTestSetup noise(sorvikStrings(), &prompt);
    noise.initDialog();
    DialogRunner::ScopedScript script("CNoiseTestQualSetup", [](QDialog& d) {
        static_cast<Q&>(d).item<LevelSpinBox>(Q::IDC_STD_MAX)->setValue(450);
        return DialogRunner::pressOk(d);
    });
    QTest::mouseClick(noise.item<QPushButton>(CNoiseTestSetup::IDC_EVALUATION), Qt::LeftButton);
    // Only the child's OK was pressed, and the parent's settings already hold the new limit: 450
    // hundredths are 4.5.
    EXPECT_FLOAT_EQ(noise.settings.stdMax, 4.5f);
}

} // namespace
