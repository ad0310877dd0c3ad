/*
 * Drives the calibration options dialog and the dialogs it opens through their real widgets, with
 * fakes standing in for the kernel and the file prompts. A test first shapes the kernel and the
 * configuration, then opens the dialog, clicks or edits, and compares the model with the widgets.
 * Child dialogs run inside the click that opens them, so their script is registered before that
 * click. The last test covers the step sizes of the accelerated spin box by itself.
 */
#include "main/calibration/ui/CCalibrOptionsDlg.h"
#include "main/calibration/ui/AcceleratedSpinBox.h"

#include "main/calibration/CalibrFile.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/CSelectChanDlg.h"

#include "FakeOptionsKernel.h"
#include "LocSetupFakes.h"
#include "Renderings.h"
#include "TempDir.h"
#include "common/ui/DialogRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CCalibrOptionsDlgTest : public ::testing::Test {
protected:
    CCalibrOptionsDlgTest()
    {
        for (std::uint32_t c : {0u, 1u, 2u})
            kernel.calibrators[c] = FakeOptionsKernel::EmulatorWords();
        // List 0 holds the channels to calibrate, list 1 those that emit. Channel 9 is only in the
        // first and has no calibrator, which gives the tests a disabled row.
        dialog.Model().config.lists[0] = {0, 1, 2, 9};
        dialog.Model().config.lists[1] = {0, 1, 2};
    }
    QListWidget& List() { return *dialog.item<QListWidget>(CCalibrOptionsDlg::IDC_CHANNEL_LIST); }
    QSpinBox& SpinOf(int id) { return *dialog.item<QSpinBox>(id); }
    void Click(int id) { QTest::mouseClick(dialog.item<QPushButton>(id), Qt::LeftButton); }
    // Takes a row of the list, not a channel number. Setting the check state makes the list widget
    // signal a change, as a mouse click would.
    void Toggle(int row)
    {
        QListWidgetItem* item = List().item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    LocSetupFakes fakes;
    FakeOptionsKernel kernel;
    // Declared after the fakes it refers to, so it is destroyed before them. The constructor body
    // fills the kernel only after this is built, but still before the dialog opens.
    CCalibrOptionsDlg dialog{fakes.env, kernel};
    TempDir dir;
};

TEST_F(CCalibrOptionsDlgTest, ShowsTheChannelsAndTheRangesTheCalibratorsAllow)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Renderings::Save(dialog, "calibration-options");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Calibration options ");
    ASSERT_EQ(List().count(), 4);
    EXPECT_EQ(List().item(0)->text().toStdString(), "01 [S1]");
    EXPECT_EQ(List().item(3)->text().toStdString(), "10 [-]");
    EXPECT_FALSE(List().item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_AMPLITUDE).minimum(), 10);
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_AMPLITUDE).maximum(), 140);
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_COUNT).value(), 7);
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_VELOCITY).value(), 2800);
    EXPECT_TRUE(dialog.item(CCalibrOptionsDlg::IDC_AMPLITUDE)->isEnabled());
    EXPECT_EQ(dialog.item<QCheckBox>(CCalibrOptionsDlg::IDC_ALL)->checkState(), Qt::Checked);

    // Unchecking one makes "All" partial, all three clears it, and OK is refused below two.
    Toggle(1);
    EXPECT_EQ(dialog.item<QCheckBox>(CCalibrOptionsDlg::IDC_ALL)->checkState(), Qt::PartiallyChecked);
    Toggle(0);
    // Item 1 is the OK button. With rows 0 and 1 off a single emitter is left, so pressing OK
    // yields 0.
    EXPECT_FALSE(dialog.item(1)->isEnabled());
    EXPECT_EQ(DialogRunner::pressOk(dialog), 0);
    Toggle(2);
    EXPECT_EQ(dialog.item<QCheckBox>(CCalibrOptionsDlg::IDC_ALL)->checkState(), Qt::Unchecked);
    // The click is aimed near the left edge, at the check box itself, because the default position
    // is the widget's centre, which can miss a short label. All selects rows 0 to 2 and passes
    // over the disabled channel 9.
    QTest::mouseClick(dialog.item<QCheckBox>(CCalibrOptionsDlg::IDC_ALL), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(dialog.Model().EmitList(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(dialog.item(1)->isEnabled());

    SpinOf(CCalibrOptionsDlg::IDC_COUNT).setValue(12);
    Click(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TAG_CLB_SETTINGS s = dialog.Model().Settings();
    EXPECT_EQ(s.emitCount, 12u);
    EXPECT_FLOAT_EQ(s.weightScale, 1.0f / 4150);
}

TEST_F(CCalibrOptionsDlgTest, WithoutCalibratorsTheAmplitudeIsOneAndLocked)
{
    // Only channel 0 keeps a calibrator, and its data gives no usable amplitude range. initDialog
    // has to follow this change for the spin box to take its limits from it.
    kernel.calibrators.clear();
    kernel.calibrators[0] = FakeOptionsKernel::EmulatorWords();
    kernel.calibrators[0].info4 = 1 << 29; // the module's divisor wraps to 0
    dialog.initDialog();
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_AMPLITUDE).minimum(), 1);
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_AMPLITUDE).maximum(), 1);
    EXPECT_EQ(SpinOf(CCalibrOptionsDlg::IDC_AMPLITUDE).value(), 1);
    EXPECT_FALSE(dialog.item(CCalibrOptionsDlg::IDC_AMPLITUDE)->isEnabled());
}

TEST_F(CCalibrOptionsDlgTest, SelectReplacesTheChannelsToCalibrate)
{
    dialog.initDialog();
    DialogRunner::ScopedScript select("CSelectChanDlg", [](QDialog& d) {
        // Three channels arrive as selected although the options list four: channel 9 is left out
        // here and is also gone from the result.
        auto& pick = static_cast<CSelectChanDlg&>(d);
        // The operator adds channel 5 to the three.
        EXPECT_EQ(pick.m_lists.selected.size(), 3u);
        for (auto it = pick.m_lists.available.begin(); it != pick.m_lists.available.end(); ++it)
            if (it->channel == 4) {
                // The copy has to come before the erase, which destroys the element. The loop then
                // breaks at once because the iterator is no longer valid.
                pick.m_lists.selected.push_back(*it);
                pick.m_lists.available.erase(it);
                break;
            }
        return DialogRunner::pressOk(d);
    });
    Click(CCalibrOptionsDlg::IDC_SELECT);
    EXPECT_EQ(dialog.Model().ChannelList(), (std::vector<std::uint32_t>{0, 1, 2, 4}));
    EXPECT_EQ(List().count(), 4);
    EXPECT_EQ(List().item(3)->text().toStdString(), "05 [S5]");
    EXPECT_EQ(List().item(3)->checkState(), Qt::Unchecked);
}

TEST_F(CCalibrOptionsDlgTest, AdvancedEditsThePackOptionsInCalibrationMode)
{
    dialog.initDialog();
    int opened = 0;
    // Changes the options object directly and returns IDOK without pressing the button, so this
    // covers the hand-over of data and not the child's widgets: objectSizeMm comes back as
    // maxDistance, runOnWindowOn as showPackRunOn. The counter proves that the checks inside the
    // script ran.
    DialogRunner::ScopedScript advanced("CLocOptionsDlg", [&](QDialog& d) {
        ++opened;
        auto& options = static_cast<CLocOptionsDlg&>(d);
        EXPECT_EQ(options.windowTitle().toStdString(), "Advanced calibration options");
        EXPECT_EQ(options.Options().pack.objectSizeMm, 1000u);
        EXPECT_EQ(options.Options().pack.pulseChoice, 1u);
        options.Options().pack.objectSizeMm = 1500;
        options.Options().runOnWindowOn = 1;
        return plat::IDOK;
    });
    Click(CCalibrOptionsDlg::IDC_ADVANCED);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialog.Model().Settings().maxDistance, 1500u);
    EXPECT_EQ(dialog.Model().Settings().showPackRunOn, 1u);
}

TEST_F(CCalibrOptionsDlgTest, ANewProfileNameAsksToCreateIt)
{
    dialog.initDialog();
    EXPECT_FALSE(dialog.item(CCalibrOptionsDlg::IDC_CREATE_PROFILE)->isEnabled());
    Click(CCalibrOptionsDlg::IDC_PROFILE_BUTTON);
    auto* combo = dialog.item<QComboBox>(CCalibrOptionsDlg::IDC_PROFILE);
    EXPECT_TRUE(combo->isEnabled());
    combo->setEditText("Night");
    // setEditText does not raise editingFinished, so the test sends it. The same goes for
    // activated below, which Qt raises only for a choice made by the user.
    emit combo->lineEdit()->editingFinished();
    EXPECT_TRUE(dialog.isItemChecked(CCalibrOptionsDlg::IDC_CREATE_PROFILE));
    EXPECT_EQ(dialog.Model().config.testingProfile, "Night");
    Click(CCalibrOptionsDlg::IDC_PROFILE_BUTTON);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_FALSE(dialog.isItemChecked(CCalibrOptionsDlg::IDC_CREATE_PROFILE));
    EXPECT_EQ(dialog.Model().config.testingProfile, "Testing");
}

TEST_F(CCalibrOptionsDlgTest, SaveAndLoadThroughTheFileCommands)
{
    dialog.initDialog();
    SpinOf(CCalibrOptionsDlg::IDC_VELOCITY).setValue(3100);
    const auto path = dir / "plant.clb";
    // Queues the answer of the faked file prompt, so it has to precede the click.
    fakes.host.files.push_back(path);
    Click(CCalibrOptionsDlg::IDC_SAVE);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(dialog.Saved());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "AE - calibration - plant.clb");
    EXPECT_EQ(fakes.host.prompts.back().extension, "clb");

    // A second dialog with its own fakes: the velocity of 3100 can reach it only through the file.
    LocSetupFakes other;
    CCalibrOptionsDlg reader(other.env, kernel);
    reader.initDialog();
    other.host.files.push_back(path);
    QTest::mouseClick(reader.item<QPushButton>(CCalibrOptionsDlg::IDC_LOAD), Qt::LeftButton);
    EXPECT_EQ(reader.Model().Settings().velocity, 3100u);
    EXPECT_EQ(reader.item<QSpinBox>(CCalibrOptionsDlg::IDC_VELOCITY)->value(), 3100);
    EXPECT_EQ(reader.Model().ChannelList(), (std::vector<std::uint32_t>{0, 1, 2, 9}));
    EXPECT_EQ(reader.windowTitle().toStdString(), "Calibration options - plant.clb");

    // A file that ends inside the lists: the file error, the dialog as it was.
    auto bytes = TempDir::ReadAll(path);
    bytes.resize(900);
    const auto cut = dir / "cut.clb";
    TempDir::WriteAll(cut, bytes);
    // A copy taken before the failing load, to compare the settings, channels and file name with
    // afterwards.
    const CalibrConfig before = reader.Model().config;
    other.host.files.push_back(cut);
    QTest::mouseClick(reader.item<QPushButton>(CCalibrOptionsDlg::IDC_LOAD), Qt::LeftButton);
    ASSERT_EQ(other.kernel.fileErrors.size(), 1u);
    EXPECT_EQ(other.kernel.fileErrors[0].second, FileError::endOfFile);
    EXPECT_EQ(reader.Model().config.settings, before.settings);
    EXPECT_EQ(reader.Model().ChannelList(), before.lists[0]);
    EXPECT_EQ(reader.Model().config.fileName, path.string());
}

TEST(AcceleratedSpinBox, StepsGrowWithTheTimeHeld)
{
    // The step grows fivefold with each full second held, up to 625. For example, 2500 ms is two
    // full seconds and gives 5 * 5 = 25, while 999 ms still gives 1. A negative time counts as
    // zero.
    const struct {
        qint64 ms;
        int step;
    } cases[] = {{0, 1}, {999, 1}, {1000, 5}, {2500, 25}, {3000, 125}, {4000, 625}, {60000, 625}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(AcceleratedSpinBox::StepFor(c.ms), c.step) << c.ms;
    AcceleratedSpinBox spin;
    spin.setRange(7, 200);
    spin.setValue(7);
    spin.stepBy(1);
    EXPECT_EQ(spin.value(), 8);
}

} // namespace
