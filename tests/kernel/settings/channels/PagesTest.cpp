/*
 * Exercises the time, oscilloscope, parametric, calibrator and additional pages of the channel
 * sheet, and the up-down buttons on their own. Input by keyboard, mouse or signal goes to the
 * selected rows, and the tests follow it into list cells, working records and change marks. Edits
 * with a range are checked on being left: a bad value raises a question through the scripted
 * prompt, brings the focus back and blocks a page change. Page index 3 holds the calibrators for
 * system type 1 and the additional settings for type 2, so Channels() must set the type that fits
 * the page class.
 */
#include "SheetFixture.h"

#include "kernel/settings/channels/CCalibrSetupMod.h"
#include "kernel/settings/channels/CGainDefDlg.h"
#include "kernel/settings/channels/COSCSetupMod.h"
#include "kernel/settings/channels/CParSetupMod.h"
#include "kernel/settings/channels/CTimeSetupMod.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// --- time definitions -------------------------------------------------------------------------

class TimePageTest : public SheetFixture {
protected:
    // Page() casts without a check, so index 2 has to remain the time page.
    CTimeSetupMod* Time() const { return Page<CTimeSetupMod>(2); }
    QLineEdit* Sceto() const { return Control(Time(), CTimeSetupMod::IDC_SCETO); }
};

TEST_F(TimePageTest, TypedLettersAreRefusedWithABeepAndTheCaretStays)
{
    Channels(2);
    // The second argument activates the window, which focus changes and key input depend on.
    Open(2, true);
    Select(Time(), {0, 1});
    Sceto()->setFocus();
    Sceto()->clear();
    // The refused letter costs one beep and leaves the digits around it in place.
    QTest::keyClicks(Sceto(), "12a3");
    EXPECT_EQ(Sceto()->text(), "123");
    EXPECT_EQ(beeps, 1);
    // The list follows the typing while the edit still has the focus.
    EXPECT_EQ(Cell(Time(), 0, 1), "123");
    // A letter typed in the middle leaves the caret where it was typed.
    Sceto()->setCursorPosition(1);
    QTest::keyClicks(Sceto(), "x");
    EXPECT_EQ(Sceto()->text(), "123");
    EXPECT_EQ(Sceto()->cursorPosition(), 1);
    EXPECT_EQ(beeps, 2);
    // Leaving the edit writes the value into both channels.
    Control<QPushButton>(Time(), ChannelPageBase::IDC_SELECT_ALL)->setFocus();
    EXPECT_EQ(sheet->Data().records[0].sceto, 123);
    EXPECT_EQ(sheet->Data().records[1].sceto, 123);
    EXPECT_EQ(sheet->Data().records[1].changedTime, 1);
    EXPECT_TRUE(prompt.questions().empty());
    Grab("time");
}

TEST_F(TimePageTest, OutOfRangeValueIsReportedAndKeepsTheFocus)
{
    Channels(2);
    Open(2, true);
    Select(Time(), {0});
    Sceto()->setFocus();
    Sceto()->clear();
    QTest::keyClicks(Sceto(), "70000");
    // 70000 lies above the limit of 65535. Tab leaves the edit, which triggers the check; events
    // are then processed so that anything posted on the way has run before the results are read.
    QTest::keyClick(Sceto(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(prompt.questions().size(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Invalid value for SCETO entered.\nValid range is: 1..65535.");
    EXPECT_EQ(prompt.questions()[0].caption, "Input error");
    EXPECT_EQ(QApplication::focusWidget(), Sceto());
    // The bad text comes back selected, so the next key replaces it, while the record keeps its
    // old 100.
    EXPECT_EQ(Sceto()->selectedText(), "70000");
    EXPECT_EQ(sheet->Data().records[0].sceto, 100);
    // The selection cannot move away, and the page cannot be left.
    QTest::mouseClick(Time()->List()->viewport(), Qt::LeftButton, {},
                      Time()->List()->visualItemRect(Time()->List()->topLevelItem(1)).center());
    EXPECT_EQ(Time()->SelectedRows(), std::vector<int>{0});
    EXPECT_FALSE(sheet->SetActivePage(0));
    EXPECT_EQ(sheet->ActivePage(), 2);
}

TEST_F(TimePageTest, MovingToCancelShowsNothingAndRttoNeverChanges)
{
    Channels(2);
    Open(2, true);
    // isVisible() is also false inside a hidden parent, so this check means something only because
    // the time page is the one opened.
    EXPECT_FALSE(Control(Time(), CTimeSetupMod::IDC_RTTO)->isVisible());
    Select(Time(), {0, 1});
    Sceto()->setFocus();
    Sceto()->clear();
    QTest::keyClicks(Sceto(), "70000");
    // Cancel drops the input anyway, so moving the focus there must not raise the range question
    // that Tab raises.
    sheet->CancelButton()->setFocus();
    EXPECT_TRUE(prompt.questions().empty());
    // 700 is the fixture's value, which the hidden edit must not overwrite even with two channels
    // selected.
    for (const TAG_CHANNEL_CFG& r : sheet->Data().records)
        EXPECT_EQ(r.rtto, 700);
}

TEST_F(TimePageTest, ApplyWithAnInvalidTimeKeepsTheSheetAndAppliesNothing)
{
    Channels(1);
    int applied = 0;
    // The callback goes into input before Open(), which builds the sheet from it.
    input.apply = [&applied](const std::vector<TAG_CHANNEL_CFG>&, const std::u16string (&)[4],
                             const AdditionalSettings&) { ++applied; };
    Open(2, true);
    Select(Time(), {0});
    Sceto()->setFocus();
    Sceto()->clear();
    // 0 lies just under the lower limit of 1. The edit keeps the focus, so OnApplyNow() and onOK()
    // have to find the bad value without its being left first.
    QTest::keyClicks(Sceto(), "0");
    sheet->OnApplyNow();
    EXPECT_EQ(applied, 0);
    sheet->onOK();
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(TimePageTest, EditsStayDisabledWithThePowerOff)
{
    Channels(2);
    input.powerOn = false;
    Open(2);
    Select(Time(), {0});
    EXPECT_FALSE(Sceto()->isEnabled());
}

// --- oscilloscope ------------------------------------------------------------------------------

TEST_F(SheetFixture, OscilloscopeFrequencyListAndDurations)
{
    Channels(2);
    Open(1);
    auto* osc = Page<COSCSetupMod>(1);
    auto* frequency = Control<QComboBox>(osc, COSCSetupMod::IDC_FREQUENCY);
    QStringList items;
    for (int i = 0; i < frequency->count(); ++i)
        items << frequency->itemText(i);
    EXPECT_EQ(items.join(","), "1000,500,250,100,50,25");
    Select(osc, {0});
    // The sample count stays at 2000, so halving the rate from 1000 to 500 kHz doubles the
    // duration from 2000 to 4000 us.
    emit frequency->activated(frequency->findText("500"));
    EXPECT_EQ(sheet->Data().records[0].osc[0].durationUs, 4000u);
    EXPECT_EQ(Cell(osc, 0, 5), "4000");
    EXPECT_EQ(Control(osc, COSCSetupMod::IDC_DURATION)->text(), "4000");
    EXPECT_FALSE(Control<QComboBox>(osc, COSCSetupMod::IDC_OSC_CHANNEL)->isEnabled());
    Grab("oscilloscope");
}

// A threshold taken from the channel is shown in angle brackets, in dB and in units, and its own
// spin buttons are locked because there is nothing separate to edit.
TEST_F(SheetFixture, OscilloscopeThresholdFollowsTheChannel)
{
    Channels(1);
    input.records[0].osc[0].thresholdFollows = 1;
    // Gain 0 in place of the fixture's 40 turns the channel threshold of 100 units into 20
    // log10(100) = 40 dB.
    input.records[0].gain = 0;
    Open(1);
    auto* osc = Page<COSCSetupMod>(1);
    EXPECT_EQ(Cell(osc, 0, 8), "< 40.00 >");
    EXPECT_EQ(Cell(osc, 0, 9), "< 100 >");
    Select(osc, {0});
    EXPECT_FALSE(osc->item(COSCSetupMod::IDC_THRESH_SPIN)->isEnabled());
}

// --- parametric inputs --------------------------------------------------------------------------

TEST_F(SheetFixture, ParametricRowsAreTheModulesFirstChannels)
{
    Channels(32, 2);
    // Channels 0, 4, 8 and so on share module number 1, so the 32 channels spread over four
    // modules. The list then has eight rows, not one for each channel.
    for (int i = 0; i < 32; ++i)
        input.records[static_cast<std::size_t>(i)].moduleNumber = static_cast<std::uint16_t>(i % 4 + 1);
    Open(4);
    auto* par = Page<CParSetupMod>(4);
    ASSERT_EQ(par->List()->topLevelItemCount(), 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Cell(par, row, 1), plat::format("P%02d", row + 1));
    EXPECT_EQ(Control<QComboBox>(par, CParSetupMod::IDC_PARAMETER)->count(), 2);
}

TEST_F(SheetFixture, ParametricCoefficientAndFrequency)
{
    Channels(3);
    Open(4, true);
    auto* par = Page<CParSetupMod>(4);
    Select(par, {0, 2});
    QLineEdit* k1 = Control(par, CParSetupMod::IDC_K1);
    k1->setFocus();
    k1->clear();
    // The filter lets through the point, the sign and the e of exponent notation; only the x is
    // refused, with one beep.
    QTest::keyClicks(k1, "1.5e-3x");
    EXPECT_EQ(k1->text(), "1.5e-3");
    EXPECT_EQ(beeps, 1);
    // Leaving the edit converts the text and writes it to rows 0 and 2; row 1 keeps the fixture's
    // 1.0.
    Control<QPushButton>(par, ChannelPageBase::IDC_SELECT_ALL)->setFocus();
    EXPECT_DOUBLE_EQ(sheet->Data().records[2].param[0].k1, 1.5e-3);
    EXPECT_DOUBLE_EQ(sheet->Data().records[1].param[0].k1, 1.0);

    Select(par, {0, 2});
    auto* frequency = Control<QComboBox>(par, CParSetupMod::IDC_FREQUENCY);
    auto* exponent = Control<QComboBox>(par, CParSetupMod::IDC_EXPONENT);
    ASSERT_TRUE(frequency->isEnabled());
    emit frequency->activated(frequency->findText("5"));
    emit exponent->activated(exponent->findText("2"));
    // The cell combines both choices: 5 times 10 to the power of 2 is 500. Row 1 is not selected
    // and stays at 1.
    EXPECT_EQ(Cell(par, 0, 3), "500");
    EXPECT_EQ(Cell(par, 2, 3), "500");
    EXPECT_EQ(Cell(par, 1, 3), "1");
    // The rate goes into every parameter of the channel, not just the one on display.
    for (const TAG_PARAM_CFG& p : sheet->Data().records[2].param) {
        EXPECT_EQ(p.rateCode, 5);
        EXPECT_EQ(static_cast<std::int16_t>(p.rateWord2), 2);
    }
    Grab("parametric");
}

// --- calibrators ------------------------------------------------------------------------------

TEST_F(SheetFixture, CalibratorAmplitudeStepsAndCodes)
{
    Channels(3);
    input.records[0].calibr.amplitude = 20;
    input.records[1].calibr.amplitude = 50;
    input.records[2].calibr.stepNumerator = 0;
    Open(3);
    auto* cal = Page<CCalibrSetupMod>(3);
    EXPECT_EQ(sheet->PageCaption(3).toStdString(), "Calibrators settings");
    Select(cal, {0, 1});
    EXPECT_EQ(Control(cal, CCalibrSetupMod::IDC_AMPLITUDE)->text(), "");
    cal->Spin()->step(1);
    EXPECT_EQ(sheet->Data().records[0].calibr.amplitude, 21);
    EXPECT_EQ(sheet->Data().records[1].calibr.amplitude, 21);
    // The fixture's step is 0.1, so amplitude 21 becomes code 21 / 0.1 = 210.
    EXPECT_EQ(sheet->Data().records[0].calibr.code, 210);
    EXPECT_EQ(sheet->Data().records[0].calibr.changed, 1);

    sheet->Data().records[0].calibr.amplitude = 20;
    sheet->Data().records[1].calibr.amplitude = 50;
    Select(cal, {1});
    Select(cal, {0, 1});
    // Downwards the count starts at the higher amplitude, 50, and both become 49; the upward step
    // above began at the lower one, 20.
    cal->Spin()->step(-1);
    EXPECT_EQ(sheet->Data().records[0].calibr.amplitude, 49);
    EXPECT_EQ(sheet->Data().records[1].calibr.amplitude, 49);

    // Codes below 63 and above 875 are clamped; a step of 0 gives the largest code.
    Select(cal, {0, 2});
    // Row 0 starts at 49, so 200 steps go well past the lower end. The amplitude stops at 10,
    // whose code is 10 / 0.1 = 100.
    for (int i = 0; i < 200; ++i)
        cal->Spin()->step(-1);
    EXPECT_EQ(sheet->Data().records[0].calibr.amplitude, 10);
    EXPECT_EQ(sheet->Data().records[0].calibr.code, 100);
    sheet->Data().records[0].calibr.stepFactor = 1.0f;
    // With a factor of 1 the code would be 10 / 1 = 10, so it is raised to 63. The amplitude is
    // already at its lower end, yet the step still recomputes the code.
    cal->Spin()->step(-1);
    EXPECT_EQ(sheet->Data().records[0].calibr.code, 63);
    EXPECT_EQ(sheet->Data().records[2].calibr.code, 875);
    Grab("calibrators");
}

// --- additional settings ---------------------------------------------------------------------

class AdditionalPageTest : public SheetFixture {
protected:
    // Valid only after Channels() with a system type above 1; with type 1 the calibrator page
    // stands at index 3 and the unchecked cast would be wrong.
    CGainDefDlg* Additional() const { return Page<CGainDefDlg>(3); }
    QLineEdit* Edit(int id) const { return Control(Additional(), id); }
};

TEST_F(AdditionalPageTest, GpreChangeCarriesIntoTheGain)
{
    Channels(2, 2);
    input.records[0].gain = 40;
    input.records[0].preGain = 10;
    Open(3, true);
    EXPECT_EQ(sheet->PageCaption(3).toStdString(), "Additional settings");
    Select(Additional(), {0});
    QLineEdit* gpre = Edit(CGainDefDlg::IDC_GPRE);
    EXPECT_EQ(gpre->text(), "10");
    gpre->setFocus();
    gpre->selectAll();
    // The records are checked without leaving the edit, so the value is applied as it is typed.
    // preGain rises by 5 and the gain follows from 40 to 45, which keeps the remaining 30
    // unchanged. After the first key the edit reads 1, and the end result must not suffer from
    // that.
    QTest::keyClicks(gpre, "15");
    EXPECT_EQ(sheet->Data().records[0].preGain, 15);
    EXPECT_EQ(sheet->Data().records[0].gain, 45);
    EXPECT_EQ(Cell(Additional(), 0, 1), "15");
    Grab("additional");
}

TEST_F(AdditionalPageTest, ShiftRangeIsChecked)
{
    Channels(2, 2);
    Open(3, true);
    Select(Additional(), {0});
    QLineEdit* shift = Edit(CGainDefDlg::IDC_SHIFT);
    shift->setFocus();
    shift->selectAll();
    // -32768 would fit into a signed 16-bit number but lies one below the symmetric range.
    QTest::keyClicks(shift, "-32768");
    QTest::keyClick(shift, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(prompt.questions().size(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Invalid shift '0' value.\nValid range is: -32767..32767.");
    EXPECT_EQ(QApplication::focusWidget(), shift);
    // Leaving the page reports the value again and stays.
    EXPECT_FALSE(sheet->SetActivePage(0));
    QApplication::processEvents();
    EXPECT_EQ(prompt.questions().size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), shift);

    shift->selectAll();
    // The limit itself is accepted: the question count stays at 2 and the page can be left again.
    QTest::keyClicks(shift, "-32767");
    QTest::keyClick(shift, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(prompt.questions().size(), 2u);
    EXPECT_EQ(static_cast<std::int16_t>(sheet->Data().records[0].zeroShift), -32767);
    EXPECT_TRUE(sheet->SetActivePage(0));
}

} // namespace

namespace {

TEST_F(SheetFixture, OscilloscopePretriggerSwitchAndChannelColour)
{
    Channels(2);
    input.records[0].osc[0].preTrigger = 300;
    input.records[1].osc[0].useChannelColor = 1;
    Open(1);
    auto* osc = Page<COSCSetupMod>(1);
    Select(osc, {0});
    auto* pretrigger = Control<QCheckBox>(osc, COSCSetupMod::IDC_PRETRIGGER_ON);
    auto* spin = osc->item(COSCSetupMod::IDC_PRETRIGGER_SPIN);
    EXPECT_EQ(pretrigger->checkState(), Qt::Checked);
    // Switching off sets a flag and leaves the 300 in place, which is why the second click can
    // bring it back.
    pretrigger->click();
    EXPECT_EQ(Cell(osc, 0, 6), "-  ");
    EXPECT_EQ(sheet->Data().records[0].osc[0].preTriggerOff, 1);
    EXPECT_FALSE(spin->isEnabled());
    pretrigger->click();
    EXPECT_EQ(Cell(osc, 0, 6), "300");
    EXPECT_TRUE(spin->isEnabled());
    // A mixed selection of own and channel colours keeps the colour button disabled.
    Select(osc, {0, 1});
    EXPECT_EQ(Control<QCheckBox>(osc, COSCSetupMod::IDC_CHANNEL_COLOR)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(osc->item(COSCSetupMod::IDC_COLOR)->isEnabled());
    // Selecting a row must not mark it as changed; only channel 0, whose switch was clicked,
    // carries the mark.
    EXPECT_EQ(sheet->Data().records[1].osc[0].changed, 0);
    EXPECT_EQ(sheet->Data().records[0].osc[0].changed, 1);
}

// The names belong to the whole system and not to a channel, so no row has to be selected, and the
// edit stays enabled with the power off.
TEST_F(SheetFixture, ParametricNameIsTheSystemsAndEditableWithThePowerOff)
{
    Channels(2);
    input.powerOn = false;
    input.names[1] = u"Pressure";
    Open(4);
    auto* par = Page<CParSetupMod>(4);
    QLineEdit* name = Control(par, CParSetupMod::IDC_NAME);
    EXPECT_TRUE(name->isEnabled());
    // Entry 1 is the second parameter, so the edit now shows and writes names[1].
    emit Control<QComboBox>(par, CParSetupMod::IDC_PARAMETER)->activated(1);
    EXPECT_EQ(name->text(), "Pressure");
    name->selectAll();
    QTest::keyClicks(name, "Load");
    EXPECT_EQ(sheet->Data().names[1], u"Load");
    // A name of more than 256 characters keeps the page.
    name->setText(QString(257, 'x'));
    // setText() does not emit textEdited(), which Qt reserves for user edits, so it is raised by
    // hand.
    emit name->textEdited(name->text());
    EXPECT_FALSE(sheet->SetActivePage(0));
    ASSERT_EQ(prompt.questions().size(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Please enter no more than 256 characters.");
}

// The arrow key is sent to the buddy edit, so the buttons have to watch its keys; Up counts as 1.
// A single step stays at 1 although the acceleration goes up to 25. Once disabled, even a direct
// step() emits nothing, and the count stays at 2.
TEST(UpDownButtonsTest, ClicksAndArrowKeysReportTheirDirectionWhileEnabled)
{
    QLineEdit buddy;
    UpDownButtons spin(&buddy);
    spin.setAcceleration({1, 5, 25});
    std::vector<int> steps;
    QObject::connect(&spin, &UpDownButtons::stepped, [&steps](int delta) { steps.push_back(delta); });
    spin.step(-1);
    QTest::keyClick(&buddy, Qt::Key_Up);
    EXPECT_EQ(steps, (std::vector<int>{-1, 1}));
    spin.setEnabled(false);
    spin.step(1);
    EXPECT_EQ(steps.size(), 2u);
}

} // namespace
