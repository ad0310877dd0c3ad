/*
 * Exercises the main frame through ShellFixture: commands, view bar, recent files, dropped files
 * and the profile. A test typically writes small waveform files, opens them into a slot and checks
 * the slot's state in CProcMan against the bar texts, the title and the enabled commands. Answers
 * and file names are queued in the fixture before the command that asks for them. The slots are 0
 * and 1 in code and OSC-1 and OSC-2 to the operator. Tests of the profile destroy the frame first,
 * since the profile is written at that point.
 */
#include "wave/shell/CMainFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QTest>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "wave/files/FftFileReader.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "common/ui/DialogRunner.h"
#include "SaveRendering.h"

namespace {

using C = FrameCommands;

std::vector<char> FileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector; binary mode keeps line ends as they are
    // on disk.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CMainFrameTest, BarCommandsHideAndShowTheirBarsWithTheirMarks)
{
    ShellFixture f;
    f.frame->show();
    // isVisible is false for a child of a hidden window, so the bars can be checked only once the
    // frame is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    struct Bar {
        int command;
        QWidget* bar;
    };
    for (const Bar& b : {Bar{C::ToolBar, f.frame->ToolBar()}, Bar{C::StatusBar, f.frame->statusBar()},
                         Bar{C::ViewBar, f.frame->ViewBar()}}) {
        ASSERT_NE(b.bar, nullptr);
        QAction* a = f.frame->action(b.command);
        EXPECT_TRUE(b.bar->isVisible()) << b.command;
        EXPECT_TRUE(a->isChecked()) << b.command;
        a->trigger();
        EXPECT_FALSE(b.bar->isVisible()) << b.command;
        EXPECT_FALSE(a->isChecked()) << b.command;
        a->trigger();
        EXPECT_TRUE(b.bar->isVisible()) << b.command;
        EXPECT_TRUE(a->isChecked()) << b.command;
    }
}

TEST(CMainFrameTest, FrameOnAFileStepsByAClickOnTheViewBar)
{
    // Where a display is set the test insists on the X11 platform, so that the click below goes
    // through a real window; without a display another platform will do.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
    ShellFixture f;
    const auto path = f.WriteOsc("shots.osc", 3);
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    f.frame->SetTargetSlot(0);
    ASSERT_TRUE(f.frame->DataFileOpen(path));
    CViewBar* bar = f.frame->ViewBar();
    EXPECT_EQ(bar->itemText(CViewBar::IDC_FRAME[0]), "1");
    EXPECT_EQ(bar->itemText(CViewBar::IDC_CHANNEL[0]), "1");
    EXPECT_EQ(bar->itemText(CViewBar::IDC_FRAME[1]), " ");
    auto* next = bar->item<QToolButton>(CViewBar::IDC_NEXT[0]);
    ASSERT_TRUE(next->isEnabled());
    EXPECT_FALSE(bar->item(CViewBar::IDC_PREVIOUS[0])->isEnabled());
    // A click sent to the button's centre reaches it as a mouse event and not as a direct call. It
    // moves from frame 1 to frame 2, which gives the previous button somewhere to go.
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    EXPECT_EQ(bar->itemText(CViewBar::IDC_FRAME[0]), "2");
    EXPECT_TRUE(bar->item(CViewBar::IDC_PREVIOUS[0])->isEnabled());
    EXPECT_TRUE(f.frame->windowTitle().endsWith(QString::fromStdString(path.string())));
    EXPECT_TRUE(f.frame->windowTitle().startsWith("Orvane OSC Processing   1 - "));
    EXPECT_TRUE(f.frame->action(C::SaveFft1)->isEnabled());
    EXPECT_FALSE(f.frame->action(C::SaveFft2)->isEnabled());
    f.frame->grab().save(RenderPath("kembra-mainframe.png"));
}

TEST(CMainFrameTest, TypedFrameNumberJumps)
{
    ShellFixture f;
    f.frame->show();
    f.frame->SetTargetSlot(0);
    ASSERT_TRUE(f.frame->DataFileOpen(f.WriteOsc("a.osc", 10)));
    f.frame->GoToTypedFrame(0, "7");
    EXPECT_EQ(f.frame->ViewBar()->itemText(CViewBar::IDC_FRAME[0]), "7");
    f.frame->GoToTypedFrame(0, "11");
    ASSERT_EQ(f.prompt.count(), 1u);
    EXPECT_EQ(f.prompt.questions().front().text, "Entered number OSC 11 doesn't exist\nMaximum number = 10");
    EXPECT_EQ(f.frame->ViewBar()->itemText(CViewBar::IDC_FRAME[0]), "7");
}

// Every failure the program reports with a message of its own string table says something:
// an empty box would leave the operator guessing (the averaging's memory failure once did).
TEST(CMainFrameTest, EveryFailureReportedHasAText)
{
    // The error codes double as string numbers, which the cast below relies on. The list is kept
    // by hand: a new failure reported this way is tested only when it is added here.
    const OscError reported[] = {
        OscError::ReadFailed, OscError::OpenFailed, OscError::WriteFailed, OscError::ArrayReadFailed,
        OscError::CfgSignature, OscError::BadSignature, OscError::BadFftType, OscError::BadVersion,
        OscError::BadType, OscError::RecordsMemFailed, OscError::AveragingMemFailed, OscError::ParamsMemFailed,
        OscError::OtherSlotDiffers, OscError::PlayNumberTooLarge, OscError::PlayNumberInvalid,
        OscError::ConvertMemFailed, OscError::FftMemFailed, OscError::SpectraDiffer, OscError::ResultIsSource,
        OscError::AverageMemFailed, OscError::NothingToAverage, OscError::FrameTooLong};
    for (const OscError e : reported)
        EXPECT_FALSE(kembraStrings().get(static_cast<std::uint32_t>(e)).empty()) << static_cast<int>(e);
}

TEST(CMainFrameTest, SpectralIntervalKeepsFiftySamples)
{
    ShellFixture f;
    f.frame->SetTargetSlot(0);
    ASSERT_TRUE(f.frame->DataFileOpen(f.WriteOsc("a.osc", 1, 1000)));
    CProcMan& pm = f.frame->ProcMan();
    // With the beginning at 100, an end of 130 leaves 30 samples and an end of 150 leaves the 50
    // that are needed.
    pm.m_nIntervalBegin[0] = 100;
    pm.m_nIntervalEnd[0] = 400;
    CViewBar* bar = f.frame->ViewBar();
    EXPECT_FALSE(bar->SetSpectrumInterval(0, 130, 0)) << "30 samples wide is refused";
    EXPECT_EQ(pm.m_nIntervalEnd[0], 400);
    EXPECT_TRUE(bar->SetSpectrumInterval(0, 150, 0)) << "50 samples wide is accepted";
    EXPECT_EQ(pm.m_nIntervalEnd[0], 150);
    // The end is now 150, so a beginning of 101 would leave 49 samples, one too few.
    EXPECT_FALSE(bar->SetSpectrumInterval(1, 101, 0));
    // Sample numbers run from 0 to 999 here, so 1000 is already past the last one.
    EXPECT_FALSE(bar->SetSpectrumInterval(0, 1000, 0)) << "the end stays below the sample count";
    // 2000 kHz is two samples per microsecond, so sample 150 lies at 75 microseconds.
    EXPECT_EQ(bar->itemText(CViewBar::IDC_SI_END[0]), "75.0") << "150 samples at 2000 kHz";
    EXPECT_EQ(bar->itemText(CViewBar::IDC_CORR_BEGIN), " ") << "no correlation interval with OSC-2 empty";
    EXPECT_FALSE(bar->item(CViewBar::IDC_CORR_BEGIN_SPIN)->isEnabled());
}

TEST(CMainFrameTest, SpectrumFileSavedAndLoadedIntoTheOtherSlot)
{
    ShellFixture f;
    f.frame->SetTargetSlot(0);
    const auto osc = f.WriteOsc("a.osc", 2, 1000);
    ASSERT_TRUE(f.frame->DataFileOpen(osc));
    // Each command that asks for a file name uses up one queued name, so the same path is queued
    // again for the loading below.
    f.names.push_back(f.dir / "a.fft");
    f.frame->OnCommand(C::SaveFft1);
    FftFileContents c;
    ASSERT_EQ(FftFileReader::Read(f.dir / "a.fft", &StoredMapGrid::Rows, c), OscError::None);
    EXPECT_EQ(c.header.samples, 1000u);
    EXPECT_EQ(c.header.averagedFrames, 1u);
    // Compared value for value, without a tolerance: the file has to hold the spectrum exactly as
    // it is in memory.
    EXPECT_EQ(c.spectrum, f.frame->ProcMan().m_pSpectrum[0]);

    f.names.push_back(f.dir / "a.fft");
    f.frame->OnCommand(C::OpenFft2);
    EXPECT_EQ(f.frame->ProcMan().m_nState[1], CProcMan::StateSpectrum);
    EXPECT_EQ(f.frame->ProcMan().m_pSpectrum[1], f.frame->ProcMan().m_pSpectrum[0]);
    // A slot filled from a spectrum file offers no header to show and no second saving, yet it can
    // be exported and closed.
    EXPECT_FALSE(f.frame->IsCommandEnabled(C::SaveFft2));
    EXPECT_FALSE(f.frame->IsCommandEnabled(C::ShowHeader2));
    EXPECT_TRUE(f.frame->IsCommandEnabled(C::ExportSignal2));
    EXPECT_TRUE(f.frame->IsCommandEnabled(C::Close2));
    EXPECT_EQ(f.frame->windowTitle().toStdString(), "Orvane OSC Processing   1 - " + osc.string() +
                                                        "   2 - Avg.spectre " + (f.dir / "a.fft").string());
    f.frame->OnCommand(C::Close2);
    EXPECT_EQ(f.frame->ProcMan().m_nState[1], CProcMan::StateEmpty);
}

TEST(CMainFrameTest, ExportsAskForANameAndWriteUtf16)
{
    ShellFixture f;
    f.frame->SetTargetSlot(0);
    ASSERT_TRUE(f.frame->DataFileOpen(f.WriteOsc("a.osc", 1, 3000)));
    f.names.push_back(f.dir / "s.txt");
    f.frame->OnCommand(C::ExportSignal1);
    const std::vector<char> bytes = FileBytes(f.dir / "s.txt");
    const std::string head = "5\0e\0-\0000\0007\0\r\0\n\0003\0000\0000\0000\0\r\0\n\0";
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    f.frame->OnCommand(C::ExportSpectrum1);  // no name given: nothing written, nothing asked
    EXPECT_EQ(f.prompt.count(), 0u);
}

TEST(CMainFrameTest, OverlayTimesAreWrittenBackOnYes)
{
    ShellFixture f;
    // The frames are of channels 0, 1 and 0: the middle one belongs to the other channel, and its
    // bytes have to stay as they are.
    const auto path = f.WriteOsc("a.osc", 3, 100, {0, 1, 0});
    f.frame->SetTargetSlot(0);
    ASSERT_TRUE(f.frame->DataFileOpen(path));
    const std::vector<char> before = FileBytes(path);
    // The curves' own meeting frequency leaves their thickness alone.
    const double thickness = f.frame->ProcMan().Dispersion().Settings().d;
    // The comparison below notices only bytes that change, so neither value has a zero byte, which
    // could equal what a blank field holds already.
    f.frame->ApplyRecognizedValues(0x11223344, 0x55667788, f.frame->ProcMan().Dispersion().GetCrossingFrequency(), 0);
    EXPECT_EQ(f.frame->ProcMan().Dispersion().Settings().d, thickness);
    f.prompt.queueAnswer(plat::IDYES);
    f.frame->OnCommand(C::Close1);
    ASSERT_EQ(f.prompt.count(), 1u);
    EXPECT_EQ(f.prompt.questions().front().text,
              "Save changes in overlay settings for dispersion curves\n for file " + path.string() + "?");
    const std::vector<char> after = FileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.push_back(i);
    // Frames 0 and 2 (channel 0) of 100 samples: descriptors at first, first + 2 × 360.
    ASSERT_EQ(changed.size(), 16u);
    // The first changed byte lies 112 bytes into frame 0's descriptor, so going back 112 gives the
    // descriptor's start. Frame 2 lies two strides of 360 bytes further: its first changed byte is
    // at first + 720 + 112 = first + 832. The size check above keeps front() off an empty list.
    const std::size_t first = changed.front() - 112;
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(changed[k], first + 112 + k);
        EXPECT_EQ(changed[8 + k], first + 2 * 360 + 112 + k);
    }
}

TEST(CMainFrameTest, PlayWarnsOutsideTheFileAndPlaysInside)
{
    ShellFixture f;
    const auto path = f.WriteOsc("a.osc", 3, 100);
    // Numbers count from 1, so with three frames both 0 and 4 are outside; each gets its own
    // warning and no sound is requested.
    f.frame->DoSDOConvert(path, {}, 22050, 1, 0, true);
    f.frame->DoSDOConvert(path, {}, 22050, 1, 4, true);
    const auto asked = f.prompt.questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Warning! Invalid oscillogram number!");
    EXPECT_EQ(asked[1].text, "Warning! Oscillogram number exceeds the maximum value!(3)");
    EXPECT_TRUE(f.sound.requests().empty());
    EXPECT_TRUE(f.frame->DoSDOConvert(path, {}, 22050, 1, 2, true));
    ASSERT_EQ(f.sound.requests().size(), 1u);
    // The 100 samples of a frame at two bytes each make the 200; the other 58 bytes come on top.
    EXPECT_EQ(f.sound.requests().front().imageSize, 58u + 200u);
    // With the last argument false, files are written instead of played: the name's extension
    // gives way to a number and .wav, and the file for frame 3 appears although number 1 was
    // passed.
    EXPECT_TRUE(f.frame->DoSDOConvert(path, f.dir / "w.txt", 8000, 0, 1, false));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "w1.wav"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "w3.wav"));
}

TEST(CMainFrameTest, ProfileIsWrittenWhenTheFrameGoes)
{
    ShellFixture f;
    // Stored as a whole number of hundredths: 12.5 becomes 1250.
    f.settings.recognition[0].Dmin = 12.5;
    // Destroying the frame writes the profile; the defaults of 0 below make a key that was not
    // written fail.
    f.frame.reset();
    EXPECT_EQ(f.profile.getInt("Settings", "Dmin1", 0), 1250);
    EXPECT_EQ(f.profile.getInt("Settings", "NumLinesInPage", 0), 100);
    EXPECT_EQ(f.profile.getInt("Type_SI_OSC#2", "totalInterv", 0), 7);
}

} // namespace

namespace {

TEST(CMainFrameTest, RecentFileOpensIntoTheSecondSlotWhenTheFirstHoldsData)
{
    ShellFixture f;
    const auto a = f.WriteOsc("a.osc", 2);
    const auto b = f.WriteOsc("b.osc", 2);
    f.frame->SetTargetSlot(0);
    ASSERT_TRUE(f.frame->DataFileOpen(a));
    // Opening b into the same slot replaces a there and puts b at the head of the list, so a
    // becomes entry 1.
    ASSERT_TRUE(f.frame->DataFileOpen(b));
    ASSERT_EQ(f.frame->RecentFiles().Paths(), (std::vector<std::filesystem::path>{b, a}));
    EXPECT_EQ(f.frame->action(C::RecentFirst + 1)->text().toStdString(), "&2 " + a.string());
    f.frame->OnCommand(C::RecentFirst + 1);
    EXPECT_EQ(f.frame->Slot(1).path, a);
    EXPECT_EQ(f.frame->Slot(0).path, b);
    f.frame.reset();
    // Opening a once more moved it to the front, so it is now File1.
    EXPECT_EQ(f.profile.getString("Recent File List", "File1"), a.string());
    EXPECT_EQ(f.profile.getString("Recent File List", "File2"), b.string());
}

// With averaged spectra in OSC-1 and OSC-2 empty, a recent file whose frames differ from
// OSC-1's cannot stand beside them in OSC-2: it opens as File > Open OSC-1 opens it, into
// OSC-1. One of the same frames still opens beside them.
struct RecentCase {
    const char* name;
    std::size_t samples; // of the recent file's frames; OSC-1's have 1,000
    int slot;            // where the recent file opens
};

class RecentFileBesideAnAverage : public ::testing::TestWithParam<RecentCase> {};

TEST_P(RecentFileBesideAnAverage, OpensAsTheOpenCommandsDo)
{
    ShellFixture f;
    // One script for every header dialog of the test (a nested one would take the
    // fixture's away when it ends): it averages the file's frames when asked to.
    bool averageNext = false;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&averageNext](QDialog& d) {
        if (averageNext) {
            // The script is registered under the dialog's class name, which is what makes this
            // cast valid.
            auto& dlg = static_cast<CWaveHeaderDlg&>(d);
            dlg.OnSelectAll();
            dlg.checkItem(CWaveHeaderDlg::IDC_AVG_SPECTRA, true);
        }
        return DialogRunner::pressOk(d);
    });
    const auto recent = f.WriteOsc("recent.osc", 3, GetParam().samples);
    const auto averaged = f.WriteOsc("averaged.osc", 3, 1000);
    f.frame->SetTargetSlot(0);
    // Opened first, so that it stands second in the recent list once the averaged file has been
    // opened over it.
    ASSERT_TRUE(f.frame->DataFileOpen(recent));
    averageNext = true;
    ASSERT_TRUE(f.frame->DataFileOpen(averaged));
    averageNext = false;
    CProcMan& pm = f.frame->ProcMan();
    ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateEmpty);
    ASSERT_EQ(f.frame->RecentFiles().Paths()[1], recent);

    f.frame->OnCommand(C::RecentFirst + 1);
    EXPECT_EQ(f.prompt.count(), 0u) << (f.prompt.count() ? f.prompt.questions().front().text : "");
    const int s = GetParam().slot;
    EXPECT_EQ(f.frame->Slot(s).path, recent);
    EXPECT_EQ(pm.m_nState[s], CProcMan::StateFrame);
    // For 2,048 samples s is 0: the averages are replaced and OSC-2 stays empty. For 1,000 samples
    // s is 1 and the averages stay in OSC-1.
    EXPECT_EQ(pm.m_nState[1 - s], s == 0 ? CProcMan::StateEmpty : CProcMan::StateAveraged);
    EXPECT_EQ(f.frame->ViewBar()->itemText(CViewBar::IDC_FRAME[s]), "1");
}

INSTANTIATE_TEST_SUITE_P(Formats, RecentFileBesideAnAverage,
                         ::testing::Values(RecentCase{"otherFormat", 2048, 0}, RecentCase{"sameFormat", 1000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

namespace {

// Drops the files on the frame as the window system hands them over: entering, then dropping.
bool DropFiles(CMainFrame& frame, const QList<QUrl>& urls)
{
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(frame.width() / 2, frame.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    // A refused entering ends the drag here; no drop would follow one.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    // Runs what the drop may have queued, so that callers can check the slots at once.
    QApplication::processEvents();
    return drop.isAccepted();
}

QUrl Local(const std::filesystem::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

TEST(CMainFrameTest, DroppedWaveformFilesOpenIntoTheFirstFreeSlotInTurn)
{
    ShellFixture f;
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    EXPECT_TRUE(f.frame->acceptDrops());
    const auto a = f.WriteOsc("a.osc", 2);
    const auto b = f.WriteOsc("b.osc", 3);
    // The last entry is not a local file; it is passed over without a message, as the prompt count
    // shows.
    ASSERT_TRUE(DropFiles(*f.frame, {Local(a), Local(b), QUrl("http://example.invalid/c.osc")}));
    EXPECT_EQ(f.frame->Slot(0).path, a);
    EXPECT_EQ(f.frame->Slot(1).path, b);
    EXPECT_EQ(f.frame->Slot(1).records.size(), 3u);
    EXPECT_EQ(f.prompt.count(), 0u);
    // With OSC-1 holding data the next dropped file replaces OSC-2.
    const auto c = f.WriteOsc("c.osc", 1);
    ASSERT_TRUE(DropFiles(*f.frame, {Local(c)}));
    EXPECT_EQ(f.frame->Slot(0).path, a);
    EXPECT_EQ(f.frame->Slot(1).path, c);
    f.frame->grab().save(RenderPath("kembrafinish-dropped.png"));
}

TEST(CMainFrameTest, DroppedFileThatIsNoWaveformFileIsRefusedWithItsMessage)
{
    ShellFixture f;
    const auto junk = f.dir / "notes.osc";
    // The temporary stream closes at the end of the statement, so the whole text is written out
    // before the drop.
    std::ofstream(junk) << std::string(4096, 'x');
    // The drop itself is accepted although the file is then refused: the content is judged only
    // when the file is opened.
    ASSERT_TRUE(DropFiles(*f.frame, {Local(junk)}));
    // As any opening of a file that is no waveform file: its signature error, then the read error.
    ASSERT_EQ(f.prompt.count(), 2u);
    EXPECT_NE(f.prompt.questions()[0].text.find("Invalid file signature"), std::string::npos)
        << f.prompt.questions()[0].text;
    EXPECT_NE(f.prompt.questions()[1].text.find("Error occurred while reading file"), std::string::npos)
        << f.prompt.questions()[1].text;
    EXPECT_TRUE(f.frame->Slot(0).path.empty());
    EXPECT_EQ(f.frame->ProcMan().m_nState[0], CProcMan::StateEmpty);
    // Dragging something that is no file list is not taken.
    QMimeData text;
    text.setText("OSC-1");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.frame.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
