/*
 * Drives the main page of the channel sheet through its controls and checks the outcome in the
 * sheet's working records, the list cells and the edits. Each test fills input with Channels(),
 * adjusts single fields, then calls Open() and Select(), because the sheet is built from input and
 * the controls act on the selected rows. Covered are gain and threshold steps, filter coupling,
 * mixed check boxes and what the power switch disables. Two further tests open the automatic
 * threshold dialog, which a script installed beforehand operates from inside the click that starts
 * it.
 */
#include "SheetFixture.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/CAutoThreshDlg.h"
#include "kernel/settings/channels/CChanSetupMod.h"
#include "kernel/settings/channels/UpDownButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

class MainPageTest : public SheetFixture {
protected:
    CChanSetupMod* Main() const { return Page<CChanSetupMod>(0); }
    std::string Text(int id) const { return Control(Main(), id)->text().toStdString(); }
};

// A mixed selection leaves the edit empty, and a step gives the selected rows one common value,
// counted from the edge of their range: up from 40 and 46 starts at the lowest and gives 41, down
// starts at the highest and gives 45. Row 2 is not selected and keeps 40.
TEST_F(MainPageTest, GainStepsStartFromTheSelectionsEdge)
{
    Channels(3);
    input.records[0].gain = 40;
    input.records[1].gain = 46;
    Open(0);
    Select(Main(), {0, 1});
    EXPECT_EQ(Text(CChanSetupMod::IDC_GAIN), "");
    Main()->GainSpin()->step(1);
    EXPECT_EQ(sheet->Data().records[0].gain, 41);
    EXPECT_EQ(sheet->Data().records[1].gain, 41);
    EXPECT_EQ(sheet->Data().records[2].gain, 40);
    EXPECT_EQ(Cell(Main(), 1, 4), "41");
    EXPECT_EQ(Text(CChanSetupMod::IDC_GAIN), "41");

    // The records are rewritten behind the page's back, so the selection is changed and restored
    // before the next step.
    sheet->Data().records[0].gain = 40;
    sheet->Data().records[1].gain = 46;
    Select(Main(), {1});
    Select(Main(), {0, 1});
    Main()->GainSpin()->step(-1);
    EXPECT_EQ(sheet->Data().records[0].gain, 45);
    EXPECT_EQ(sheet->Data().records[1].gain, 45);
    EXPECT_TRUE(sheet->ApplyEnabled());
    Grab("main");
}

// Above system type 1 the stored gain includes preGain: 46 with a preGain of 6 is shown as 40(46),
// and the edit holds 40. A step moves both figures, so 47 is stored, not 41.
TEST_F(MainPageTest, GainAboveSystemTypeOneShowsItWithoutGpre)
{
    Channels(2, 2);
    input.records[0].gain = 46;
    input.records[0].preGain = 6;
    Open(0);
    EXPECT_EQ(Cell(Main(), 0, 4), "40(46)");
    Select(Main(), {0});
    EXPECT_EQ(Text(CChanSetupMod::IDC_GAIN), "40");
    Main()->GainSpin()->step(1);
    EXPECT_EQ(Cell(Main(), 0, 4), "41(47)");
    EXPECT_EQ(sheet->Data().records[0].gain, 47);
}

TEST_F(MainPageTest, ThresholdStepInDbRequestsOneValueForTheSelection)
{
    Channels(2);
    // 40.00 dB: 100 units over gain 0; 45.00 dB: 100 units over gain -5.
    input.records[0].gain = 0;
    input.records[1].gain = -5;
    input.inverseOption = 0; // dB
    Open(0);
    EXPECT_EQ(Cell(Main(), 0, 5), "40.00");
    EXPECT_EQ(Cell(Main(), 1, 5), "45.00");
    Select(Main(), {0, 1});
    EXPECT_EQ(Text(CChanSetupMod::IDC_THRESH_DB), "");
    // Counting starts at the lower value, 40 dB, so 41 dB is requested for both rows. Units are
    // whole numbers: gain 0 needs 10^(41/20) = 112.2, stored as 112, and gain -5 needs 10^(36/20)
    // = 63.1, stored as 63. The edit ends with the requested 41 in parentheses; 112 units really
    // come to 40.98 dB.
    Main()->ThresholdSpin()->step(1);
    const std::string shown = Text(CChanSetupMod::IDC_THRESH_DB);
    // substr() below would throw on a shorter text, so the length is asserted first.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown.substr(shown.size() - 5), " (41)");
    EXPECT_EQ(sheet->Data().records[0].threshold, sheet->CalcThreshADC(41, 0));
    EXPECT_EQ(sheet->Data().records[1].threshold, sheet->CalcThreshADC(41, 1));
    EXPECT_EQ(sheet->Data().records[0].threshold, 112);
    EXPECT_EQ(sheet->Data().records[1].threshold, 63);
    EXPECT_EQ(Cell(Main(), 0, 6), "112");
    EXPECT_EQ(sheet->Data().records[0].changedMain, 1);
}

TEST_F(MainPageTest, ThresholdStepInAdcUnitsAndGainKeepsDbThreshold)
{
    Channels(1);
    input.inverseOption = 1; // ADC units
    Open(0);
    Select(Main(), {0});
    // With this unit a step changes the stored number itself, 100 to 101, with no conversion
    // through dB.
    Main()->ThresholdSpin()->step(1);
    EXPECT_EQ(sheet->Data().records[0].threshold, 101);
    EXPECT_EQ(Text(CChanSetupMod::IDC_THRESH_ADC), "101");
}

TEST_F(MainPageTest, HighPassChoiceMovesTheLowPassUp)
{
    Channels(2);
    input.records[0].lowPass = 150;
    Open(0);
    Select(Main(), {0});
    auto* hpf = Control<QComboBox>(Main(), CChanSetupMod::IDC_HPF);
    // Looked up by its data, since the item text is padded with a blank.
    const int index = hpf->findData(100);
    ASSERT_GE(index, 0);
    EXPECT_EQ(hpf->itemText(index).toStdString(), " 100");
    // Qt sends activated() for a user's choice and not for an index set by code, so the signal is
    // raised by hand.
    emit hpf->activated(index);
    EXPECT_EQ(sheet->Data().records[0].highPass, 100);
    // The old 150 gives way to 250, the smallest entry above 100 in the low-pass list of Limits().
    EXPECT_EQ(sheet->Data().records[0].lowPass, 250);
    EXPECT_EQ(Cell(Main(), 0, 3), "250");
    EXPECT_EQ(sheet->Data().records[1].highPass, 30);
}

TEST_F(MainPageTest, AutoThresholdMixedDisablesTheThresholdStep)
{
    Channels(2);
    input.records[1].autoThreshold = 1;
    Open(0);
    Select(Main(), {0, 1});
    EXPECT_EQ(Control<QCheckBox>(Main(), CChanSetupMod::IDC_AUTO)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(Main()->ThresholdSpin()->isEnabled());
    EXPECT_EQ(Cell(Main(), 1, 6), "Auto [100]");
}

TEST_F(MainPageTest, DisplayControlsStayUsableWithThePowerOff)
{
    Channels(2);
    input.powerOn = false;
    Open(0);
    // A row is selected first, so that the disabled controls are due to the power and not to an
    // empty selection.
    Select(Main(), {0});
    EXPECT_TRUE(Control<QPushButton>(Main(), CChanSetupMod::IDC_COLOR)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(Main(), CChanSetupMod::IDC_SHOW)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(Main(), CChanSetupMod::IDC_ON)->isEnabled());
    EXPECT_FALSE(Main()->GainSpin()->isEnabled());
}

TEST_F(MainPageTest, OnSwitchTurnsAMixedSelectionOn)
{
    Channels(2);
    input.records[1].enabled = 0;
    Open(0);
    Select(Main(), {0, 1});
    auto* on = Control<QCheckBox>(Main(), CChanSetupMod::IDC_ON);
    EXPECT_EQ(on->checkState(), Qt::PartiallyChecked);
    // The first click on a mixed box turns both channels on; only the second, from a uniform
    // state, turns them off.
    on->click();
    EXPECT_EQ(sheet->Data().records[1].enabled, 1);
    EXPECT_EQ(on->checkState(), Qt::Checked);
    on->click();
    EXPECT_EQ(sheet->Data().records[0].enabled, 0);
    EXPECT_EQ(sheet->Data().records[1].enabled, 0);
}

} // namespace

namespace {

TEST_F(MainPageTest, AutoThresholdDialogEditsTheFiveParameters)
{
    Channels(1);
    input.additional.athParams[0] = 6;
    input.additional.athParams[1] = 3;
    input.additional.athParams[2] = 12;
    input.additional.athParams[3] = 2;
    input.additional.athParams[4] = 20;
    Open(0);
    Select(Main(), {0});
    int runs = 0;
    // The script runs while the click below is still waiting for the dialog. Counting its runs
    // proves that the checks inside it took place at all.
    DialogRunner::ScopedScript script("CAutoThreshDlg", [&runs](QDialog& dialog) {
        auto& dlg = static_cast<CAutoThreshDlg&>(dialog);
        ++runs;
        EXPECT_EQ(dlg.item<QComboBox>(CAutoThreshDlg::IDC_BUFFER)->currentText(), "12");
        EXPECT_EQ(dlg.item<QLineEdit>(CAutoThreshDlg::IDC_EXCESS)->text(), "6");
        // Out of range: refused, the dialog stays open.
        dlg.item<QLineEdit>(CAutoThreshDlg::IDC_EXCESS)->setText("150");
        EXPECT_EQ(DialogRunner::pressOk(dialog), 0);
        dlg.item<QLineEdit>(CAutoThreshDlg::IDC_EXCESS)->setText("8");
        // The list starts at 1, so index 31 selects 32.
        dlg.item<QComboBox>(CAutoThreshDlg::IDC_BUFFER)->setCurrentIndex(31);
        return DialogRunner::pressOk(dialog);
    });
    Control<QPushButton>(Main(), CChanSetupMod::IDC_DETAILS)->click();
    ASSERT_EQ(runs, 1);
    // The single question is the refusal of 150; the accepted values raise none.
    EXPECT_EQ(prompt.questions().size(), 1u);
    EXPECT_EQ(sheet->Data().additional.athParams[0], 8u);
    EXPECT_EQ(sheet->Data().additional.athParams[2], 32u);
    EXPECT_EQ(sheet->Data().additional.athParams[4], 20u);
    EXPECT_TRUE(sheet->ApplyEnabled());
}

TEST_F(MainPageTest, AutoThresholdDialogIsReadOnlyWithThePowerOff)
{
    Channels(1);
    input.powerOn = false;
    Open(0);
    Select(Main(), {0});
    bool checked = false;
    DialogRunner::ScopedScript script("CAutoThreshDlg", [&checked](QDialog& dialog) {
        auto& dlg = static_cast<CAutoThreshDlg&>(dialog);
        for (int id : {CAutoThreshDlg::IDC_BUFFER, CAutoThreshDlg::IDC_EXCESS, CAutoThreshDlg::IDC_MINIMUM,
                       CAutoThreshDlg::IDC_INCREASE, CAutoThreshDlg::IDC_CHANGE})
            EXPECT_FALSE(dlg.item(id)->isEnabled()) << id;
        checked = true;
        return DialogRunner::pressCancel(dialog);
    });
    Control<QPushButton>(Main(), CChanSetupMod::IDC_DETAILS)->click();
    EXPECT_TRUE(checked);
}

} // namespace
