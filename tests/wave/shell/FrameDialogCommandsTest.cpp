/*
 * Runs the main frame's commands through the dialogs they open and checks what reaches the
 * settings, the profile, the processing state and the files. A DialogRunner script, registered
 * under the dialog's class name, plays the user and returns the dialog's result. Scripts, file
 * names and prompt answers must be in place before the command that uses them, because the tests
 * read the outcome as soon as OnCommand returns. The last test drives a filter dialog on its own,
 * without the frame.
 */
#include "ShellFixture.h"

#include "wave/files/OscFileReader.h"
#include "wave/shell/settings/CPage5.h"
#include "wave/shell/settings/CWaveletDlg.h"
#include "wave/shell/settings/CWaveletFilePage.h"
#include "wave/shell/table/CFilterDlg.h"
#include "wave/shell/table/CMainParamDlg.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "wave/shell/table/SpectralIntervalChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

using P = CMainParamDlg;

// Imitates typing. QLineEdit::setText clears the modified flag and does not emit editingFinished,
// so both are supplied by hand for dialog code that relies on them.
void Type(P& dlg, int id, const char* text)
{
    auto* edit = dlg.item<QLineEdit>(id);
    edit->setText(text);
    edit->setModified(true);
    emit edit->editingFinished();
}

TEST(FrameDialogCommandsTest, ParametersCommandStoresPageSizeColumnsAndRangesAndCancelKeepsTheColumns)
{
    ShellFixture f;
    DialogRunner::ScopedScript script("CMainParamDlg", [](QDialog& d) {
        auto& dlg = static_cast<P&>(d);
        EXPECT_TRUE(dlg.m_bGeneralMode);
        EXPECT_EQ(dlg.ColumnList()->count(), 35);
        // The 5 does not survive: settings and profile both hold 10 afterwards.
        Type(dlg, P::IDC_PAGE_SIZE, "5");
        dlg.ColumnList()->item(1)->setCheckState(Qt::Unchecked);
        // These two fields get text only, with no modified flag and no editingFinished, so
        // accepting the dialog has to do the bounding: 150 comes down to 100 and 0 goes up to 1.
        dlg.item<QLineEdit>(P::IDC_DMAX)->setText("150");
        dlg.item<QLineEdit>(P::IDC_LMIN)->setText("0");
        return DialogRunner::pressOk(d);
    });
    // The column has to start out shown, or finding it hidden after the dialog would prove
    // nothing.
    ASSERT_NE(f.settings.columns[1].shown, 0);
    f.frame->OnCommand(FrameCommands::Parameters);
    EXPECT_EQ(f.settings.numLinesInPage, 10);
    EXPECT_EQ(f.settings.columns[1].shown, 0);
    // Out-of-range ranges are bounded when accepted and reach the batch recognition.
    EXPECT_DOUBLE_EQ(f.settings.recognitionPack.Dmax, 100.0);
    EXPECT_EQ(f.settings.recognitionPack.Lmin, 1);
    EXPECT_EQ(f.frame->ProcMan().m_BatchRecogSettings.Lmin, 1);
    // The default of 0 differs from the expected 10, so a value that was never written fails the
    // check.
    EXPECT_EQ(f.profile.getInt("Settings", "NumLinesInPage", 0), 10);

    DialogRunner::setScript("CMainParamDlg", [](QDialog& d) {
        static_cast<P&>(d).ColumnList()->item(2)->setCheckState(Qt::Unchecked);
        // The OK handling runs first and the dialog is cancelled afterwards, so the column must
        // keep its old state even when onOK has already been called.
        static_cast<P&>(d).onOK();
        return DialogRunner::pressCancel(d);
    });
    const auto before = f.settings.columns[2].shown;
    ASSERT_NE(before, 0);
    f.frame->OnCommand(FrameCommands::Parameters);
    EXPECT_EQ(f.settings.columns[2].shown, before);
    DialogRunner::clearScript("CMainParamDlg");
}

TEST(FrameDialogCommandsTest, CtrlPInTheTableSetsUpTheFileIntervalsAndAsksToCalculateAgain)
{
    ShellFixture f;
    ASSERT_TRUE(f.frame->DataFileOpen(f.WriteOsc("six.osc", 6)));
    bool setupShown = false;
    DialogRunner::ScopedScript setup("CMainParamDlg", [&](QDialog& d) {
        auto& dlg = static_cast<P&>(d);
        setupShown = true;
        // Opened from the table, the dialog works on one file instead of the general settings: the
        // page size is locked and the list has 42 entries instead of 35.
        EXPECT_FALSE(dlg.m_bGeneralMode);
        EXPECT_FALSE(dlg.item(P::IDC_PAGE_SIZE)->isEnabled());
        EXPECT_EQ(dlg.ColumnList()->count(), 42);
        dlg.ColumnList()->item(29)->setCheckState(Qt::Checked);
        auto* kind = dlg.item<QComboBox>(P::IDC_WIDTH_KIND);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        kind->setCurrentIndex(SpectralIntervalChain::Octave);
        emit kind->activated(SpectralIntervalChain::Octave);
        dlg.item<QCheckBox>(P::IDC_SHOW_RECOGNITION)->setChecked(true);
        return DialogRunner::pressOk(d);
    });
    // The two scripts nest: the key press in this one opens CMainParamDlg, whose script runs to
    // its end before pressOk closes the table. The window is shown and exposed first so that the
    // key goes to a live widget.
    DialogRunner::setScript("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(dlg.List(), Qt::Key_P, Qt::ControlModifier);
        return DialogRunner::pressOk(d);
    });
    // Queued before the command, since the question about calculating again comes up while the
    // table is still being handled. Answering No must not undo the new intervals, which are
    // checked below.
    f.prompt.queueAnswer(plat::IDNO);
    f.frame->OnCommand(FrameCommands::ShowHeader1);
    ASSERT_TRUE(setupShown);
    const TAG_SPECTRAL_INTERVALS& si = f.settings.intervals[0];
    EXPECT_EQ(si.widthKind, SpectralIntervalChain::Octave);
    // An octave ends at twice its beginning, so the second interval, starting at 2000, must end at
    // 4000.
    EXPECT_EQ(si.begin[1], 2000u);
    EXPECT_EQ(si.end[1], 4000u);
    ASSERT_GE(f.prompt.count(), 1u);
    EXPECT_EQ(f.prompt.questions().back().text,
              "Installations for spectral intervals have changed. Calculate again?");
    EXPECT_NE(f.settings.columns[29].shown, 0);
    // The intervals of the file reach the profile; "Auto recognizing view" reaches OSC-1.
    EXPECT_EQ(f.profile.getInt("Type_SI_OSC#1", "typeWidth", -1), SpectralIntervalChain::Octave);
    EXPECT_TRUE(f.frame->AutoRecognizingView(0));
    EXPECT_EQ(f.frame->ProcMan().m_bAutoRecognize[0], 1);
}

TEST(FrameDialogCommandsTest, FilterWritesTheFramesThatAreNotHiddenAndGoesOnWithTheFilteredFile)
{
    ShellFixture f;
    const auto source = f.WriteOsc("five.osc", 5, 256);
    ASSERT_TRUE(f.frame->DataFileOpen(source));
    const auto filtered = f.dir / "five_filtered.osc";
    // Counts the openings of the filter dialog, so that one script can cancel the first and accept
    // the second.
    int filterAnswers = 0;
    DialogRunner::ScopedScript filter("CFilterDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CFilterDlg&>(d);
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Signal filtration");
        EXPECT_EQ(dlg.itemText(1), "Save as");
        ++filterAnswers;
        if (filterAnswers == 1) {
            // Ticked and cancelled: the flag is put back.
            dlg.item<QCheckBox>(CFilterDlg::IDC_LAUNCH)->click();
            return DialogRunner::pressCancel(d);
        }
        dlg.item<QCheckBox>(CFilterDlg::IDC_LAUNCH)->click();
        return DialogRunner::pressOk(d);
    });
    int headers = 0;
    int launchAfterCancel = -1;
    DialogRunner::setScript("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        // The table opens again on the filtered file. Without this early return the script would
        // hide and filter a second time.
        if (++headers > 1)
            return DialogRunner::pressOk(d);
        // Hiding one of the five frames leaves four to be written, the count checked in the
        // filtered file.
        dlg.List()->selectRow(1);
        dlg.OnHideSelected();
        dlg.item<QPushButton>(CWaveHeaderDlg::IDC_FILTER)->click();
        // Read between the two clicks: after the cancelled dialog and before the accepted one sets
        // the flag again. By the time OnCommand returns, the state after the cancel can no longer
        // be seen.
        launchAfterCancel = f.frame->ProcMan().m_bLaunchFiltered;
        // The cancelled dialog needs no file name, so the name is queued only now, ahead of the
        // click that leads to saving.
        f.names.push_back(filtered);
        dlg.item<QPushButton>(CWaveHeaderDlg::IDC_FILTER)->click();
        // If the click has already ended the table with a result, that result is passed on
        // unchanged; pressing OK here would replace it.
        return dlg.result() != 0 ? dlg.result() : DialogRunner::pressOk(d);
    });
    f.frame->OnCommand(FrameCommands::ShowHeader1);
    EXPECT_EQ(launchAfterCancel, 0);
    EXPECT_EQ(filterAnswers, 2);
    // The filtered file holds the four frames that were not hidden, and the slot shows it.
    OscFileReader reader;
    ASSERT_EQ(reader.open(filtered), OscError::None);
    EXPECT_EQ(reader.frameCount(), 4u);
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(f.frame->Slot(0).path, filtered);
    EXPECT_EQ(f.frame->Slot(0).records.size(), 4u);
}

TEST(FrameDialogCommandsTest, SpectrogramSettingsCommandShowsTheSheetAndAutoRecognizingViewClearsShow)
{
    ShellFixture f;
    f.frame->show();
    ASSERT_TRUE(f.frame->DataFileOpen(f.WriteOsc("two.osc", 2)));
    f.frame->ProcMan().m_nMapType[0] = TfSettings::MapWigner;
    CWaveletDlg* sheet = f.frame->WaveletSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());
    // The command is a toggle: here it shows the sheet and checks its menu action, and the same
    // call at the end of the test hides the sheet.
    f.frame->OnCommand(FrameCommands::SpectrogramSettings);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(f.frame->action(FrameCommands::SpectrogramSettings)->isChecked());
    ASSERT_TRUE(sheet->Common().item(CPage5::IDC_SHOW1)->isEnabled());
    sheet->Common().item<QCheckBox>(CPage5::IDC_SHOW1)->click();
    // The overlay must really be on at this point, otherwise the zero expected after the
    // Parameters command would hold without anything having been cleared.
    ASSERT_EQ(f.frame->ProcMan().m_bOverlayShown[0], 1);
    DialogRunner::ScopedScript script("CMainParamDlg", [](QDialog& d) {
        static_cast<P&>(d).item<QCheckBox>(P::IDC_SHOW_RECOGNITION)->setChecked(true);
        return DialogRunner::pressOk(d);
    });
    f.frame->OnCommand(FrameCommands::Parameters);
    EXPECT_TRUE(f.frame->AutoRecognizingView(0));
    EXPECT_EQ(f.frame->ProcMan().m_bOverlayShown[0], 0);
    EXPECT_FALSE(sheet->Common().isItemChecked(CPage5::IDC_SHOW1));
    EXPECT_TRUE(sheet->FilePage(0).isItemChecked(sheet->FilePage(0).ControlIds().autoRecognize));
    // "Show" in turn ends the automatic view of OSC-1.
    sheet->Common().item<QCheckBox>(CPage5::IDC_SHOW1)->click();
    EXPECT_FALSE(f.frame->AutoRecognizingView(0));
    // Closing the file takes its overlay and filtered signal with it.
    sheet->Common().item<QCheckBox>(CPage5::IDC_SHOW1)->click();
    // Set directly, without running a filter, so that closing the file has a flag to reset.
    f.frame->ProcMan().m_FilterPage[0].m_bShowFiltered = true;
    f.frame->OnCommand(FrameCommands::Close1);
    EXPECT_EQ(f.frame->ProcMan().m_bOverlayShown[0], 0);
    EXPECT_FALSE(f.frame->ProcMan().m_FilterPage[0].m_bShowFiltered);
    EXPECT_FALSE(sheet->Common().isItemChecked(CPage5::IDC_SHOW1));
    EXPECT_FALSE(sheet->Common().item(CPage5::IDC_SHOW1)->isEnabled());
    f.frame->OnCommand(FrameCommands::SpectrogramSettings);
    EXPECT_FALSE(sheet->isVisible());
}

TEST(FrameDialogCommandsTest, SavedSelectionOpensInTheSlotWhenTheOfferIsAccepted)
{
    // The fixture is built inside the loop, so the second answer starts with fresh settings,
    // queues and files.
    for (const int answer : {plat::IDYES, plat::IDNO}) {
        ShellFixture f;
        const auto source = f.WriteOsc("five.osc", 5, 128);
        ASSERT_TRUE(f.frame->DataFileOpen(source));
        const auto saved = f.dir / "two.osc";
        int headers = 0;
        DialogRunner::setScript("CWaveHeaderDlg", [&](QDialog& d) {
            auto& dlg = static_cast<CWaveHeaderDlg&>(d);
            // A second opening happens when the saved file is loaded into the slot, which is the
            // Yes case; it is simply accepted.
            if (++headers > 1)
                return DialogRunner::pressOk(d);
            dlg.List()->selectRow(0);
            // Select without Clear adds row 3 to the already selected row 0. The two rows are not
            // adjacent, and the saved file must hold just those 2 frames.
            dlg.List()->setCurrentCell(3, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Both the file name and the answer to the offer are used up inside OnSaveSelected, so
            // they are queued before it.
            f.names.push_back(saved);
            f.prompt.queueAnswer(answer);
            dlg.OnSaveSelected();
            // A result set during saving is handed on as it is; with a result of 0 the script ends
            // the table itself with Cancel.
            return dlg.result() != 0 ? dlg.result() : DialogRunner::pressCancel(d);
        });
        f.frame->OnCommand(FrameCommands::ShowHeader1);
        OscFileReader reader;
        ASSERT_EQ(reader.open(saved), OscError::None);
        EXPECT_EQ(reader.frameCount(), 2u);
        const bool yes = answer == plat::IDYES;
        EXPECT_EQ(f.frame->Slot(0).path, yes ? saved : source);
        EXPECT_EQ(f.frame->Slot(0).records.size(), yes ? 2u : 5u);
        EXPECT_EQ(headers, yes ? 2 : 1);
    }
}

TEST(FrameDialogCommandsTest, FilterDialogOnRealWidgets)
{
    plat::ScriptedPrompt prompt;
    int launch = 0;
    // The dialog gets the address of launch and writes through it on the click itself: the value
    // is 1 below although OK is never pressed.
    CFilterDlg dlg(kembraStrings(), &prompt, &launch);
    ASSERT_TRUE(dlg.initDialog());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* box = dlg.item<QCheckBox>(CFilterDlg::IDC_LAUNCH);
    // Clicks near the left edge, where the check mark is drawn. The default point is the middle of
    // the widget, which can lie beyond the label when the box is stretched and then has no effect.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(launch, 1);
    EXPECT_EQ(box->text().toStdString(), "Launch filtered signal");
    dlg.grab().save(RenderPath("kembradlg-filter.png"));
}

} // namespace
