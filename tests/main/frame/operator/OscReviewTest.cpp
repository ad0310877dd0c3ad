// Reviewing recorded waveforms as an operator does it: measurements recorded with channel 1's
// waveforms against the emulator, their waveform files opened from the File menu, the waves
// stepped with the view bar's arrows, and data files of the same and of other measurements
// opened in between. The view bar tells the shown wave's number and time; a review of one
// measurement's waves ends when another measurement's data are opened.
#include "OperatorTest.h"

#include "common/CMsgMan.h"
#include "common/TagSdoWave.h"
#include "common/ui/CLoadProgressDlg.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/COscWaveList.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/CControlBars.h"
#include "main/frame/bars/CViewBar.h"
#include "main/frame/files/COscHeaderDlg.h"
#include "main/frame/measurement/MeasTimeText.h"
#include "platform/BinaryFile.h"
#include "platform/ScriptedPrompt.h"

#include <QKeyEvent>
#include <QSpinBox>
#include <QTableWidget>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a recorded waveform file holds: its start and its waves' descriptors.
struct RecordedWaves {
    std::int32_t start = 0;
    std::vector<TAG_SDO_WAVE> waves;

    // The time button's text for wave n (from 1), as the file's descriptors give it.
    std::string TimeText(std::size_t n, bool hms) const
    {
        const std::int64_t since = std::int64_t{waves.at(n - 1).time.sec} - start;
        return MeasTimeText::WaveTime(static_cast<std::uint32_t>(since > 0 ? since : 0), hms);
    }
};

RecordedWaves ReadWaves(const fs::path& path)
{
    plat::ScriptedPrompt quiet;
    CMsgMan messages(sorvikStrings(), &quiet);
    std::int32_t version = 0;
    CFileHeaderChecker checker(messages, &version);
    RecordedWaves read;
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileHeadReader::OscFileHead head;
    if (CFileHeadReader::ReadOscFileHead(file, checker, head) != CFileHeadReader::Result::Ok)
        return read;
    read.start = head.measHeader.startTime;
    file.seek(head.firstWave);
    if (auto waves = COscWaveList::Read(file, head.sdoHeader.waveCount, {}))
        read.waves = std::move(*waves);
    return read;
}

class OscReviewTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4637)); }

    CViewBar& ViewBar() { return host->Commands()->Bars().ViewBar(); }
    QString Nosc() { return ViewBar().WaveNumber().text(); }
    QString TimeButton() { return ViewBar().TimeButton().text(); }

    // File > Open OSC of the file, its header confirmed at wave `wave` (the spin moved to its
    // row). The header's wave count, -1 when no header showed.
    int OpenWaves(const fs::path& file, std::uint32_t wave = 1)
    {
        chooser.picks = {file};
        int shownWaves = -1;
        DialogRunner::ScopedScript header("COscHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<COscHeaderDlg&>(d);
            shownWaves = dialog.item<QLineEdit>(COscHeaderDlg::IDC_WAVES)->text().toInt();
            dialog.item<QSpinBox>(COscHeaderDlg::IDC_SPIN)->stepBy(static_cast<int>(wave) - 1);
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::OscOpen);
        return shownWaves;
    }

    // File > Open of a data file, read whole, with "Open OSC waves file" as asked. How many
    // waveform headers showed meanwhile (each confirmed at its first wave).
    int OpenData(const fs::path& file, bool withWaves)
    {
        CKernel& kernel = program->Kernel();
        chooser.picks = {file};
        DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
            auto* open = static_cast<CFileHeaderDlg&>(d).item<QCheckBox>(CFileHeaderDlg::IDC_OPEN_OSC);
            if (open->isEnabled() && open->isChecked() != withWaves)
                open->click();
            return DialogRunner::pressOk(d);
        });
        int waveHeaders = 0;
        DialogRunner::ScopedScript waves("COscHeaderDlg", [&](QDialog& d) {
            ++waveHeaders;
            return DialogRunner::pressOk(d);
        });
        Trigger(main_cmd::DataOpen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return kernel.m_bLoading == 0 && kernel.m_bDataLoaded == 1; }, kTimeoutMs));
        return waveHeaders;
    }

    // The descriptor of the wave the oscilloscope was last handed on channel 1's first input.
    TAG_SDO_WAVE ShownWave()
    {
        TAG_SDO_WAVE wave{};
        program->Kernel().GetHardPtr()->GetOscInput(0, 0, wave);
        return wave;
    }
    static bool SameWave(const TAG_SDO_WAVE& a, const TAG_SDO_WAVE& b)
    {
        return a.time.sec == b.time.sec && a.time.usec == b.time.usec;
    }

    std::string Title() const { return frame->windowTitle().toStdString(); }
    // The title names the file (by its name).
    bool Titled(const char* name) const { return frame->windowTitle().contains(QString::fromUtf8(name)); }

    void RenderViewBar(const char* name)
    {
        ViewBar().repaint();
        SaveRendering(ViewBar(), RenderPath(name));
    }
};

// A review switched from one measurement's waves to another measurement's data file and back:
// the review of the first ends (no wave number, no arrows, no header); opened with its own data
// file, a waveform file shows its first wave; opened again with the data file of the same
// measurement, the shown wave stays without a second header.
TEST_F(OscReviewTest, AReviewFollowsTheDataFileOpened)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 6));
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#02", 4));
    const RecordedWaves first = ReadWaves(DataFolder() / "Tank#01.osc");
    const RecordedWaves second = ReadWaves(DataFolder() / "Tank#02.osc");
    ASSERT_GE(first.waves.size(), 6u);
    ASSERT_GE(second.waves.size(), 4u);
    CKernel& kernel = program->Kernel();

    ASSERT_EQ(OpenWaves(DataFolder() / "Tank#01.osc", 4), static_cast<int>(first.waves.size()));
    EXPECT_EQ(Nosc(), "4");
    EXPECT_TRUE(SameWave(ShownWave(), first.waves[3]));
    EXPECT_TRUE(Enabled(main_cmd::NextOscWave));
    EXPECT_TRUE(Titled("Tank#01.osc")) << Title();

    {
        SCOPED_TRACE("the other measurement's data file");
        EXPECT_EQ(OpenData(DataFolder() / "Tank#02.qrd", false), 0);
        RenderViewBar("osc-review-other-data.png");
        EXPECT_EQ(kernel.m_bOscLoaded.load(), 0) << "the review of Tank#01.osc is over";
        EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
        EXPECT_FALSE(Enabled(main_cmd::NextOscWave));
        EXPECT_FALSE(Enabled(main_cmd::PrevOscWave));
        EXPECT_FALSE(Enabled(main_cmd::ShowOscHeader));
        EXPECT_TRUE(Titled("Tank#02.qrd") && !Titled("Tank#01.osc")) << Title();
    }
    {
        SCOPED_TRACE("the first measurement's data file with its waves");
        EXPECT_EQ(OpenData(DataFolder() / "Tank#01.qrd", true), 1);
        EXPECT_EQ(kernel.m_bOscLoaded.load(), 1);
        EXPECT_EQ(Nosc(), "1");
        EXPECT_TRUE(SameWave(ShownWave(), first.waves[0]));
        EXPECT_EQ(TimeButton().toStdString(), first.TimeText(1, true));
        Trigger(main_cmd::NextOscWave);
        EXPECT_EQ(Nosc(), "2");
        EXPECT_TRUE(SameWave(ShownWave(), first.waves[1]));
        EXPECT_TRUE(Titled("Tank#01.qrd") && Titled("Tank#01.osc")) << Title();
    }
    {
        SCOPED_TRACE("the same data file again");
        EXPECT_EQ(OpenData(DataFolder() / "Tank#01.qrd", true), 0) << "the waveform file under review stays";
        EXPECT_EQ(kernel.m_bOscLoaded.load(), 1);
        EXPECT_EQ(Nosc(), "2");
        EXPECT_TRUE(SameWave(ShownWave(), first.waves[1]));
        EXPECT_EQ(TimeButton().toStdString(), first.TimeText(2, true));
        EXPECT_TRUE(Enabled(main_cmd::NextOscWave));
        EXPECT_TRUE(Enabled(main_cmd::PrevOscWave));
    }
    {
        SCOPED_TRACE("the other measurement's data file with its waves");
        EXPECT_EQ(OpenData(DataFolder() / "Tank#02.qrd", true), 1);
        EXPECT_EQ(Nosc(), "1");
        EXPECT_TRUE(SameWave(ShownWave(), second.waves[0]));
        EXPECT_EQ(TimeButton().toStdString(), second.TimeText(1, true));
        EXPECT_FALSE(Enabled(main_cmd::PrevOscWave));
        EXPECT_TRUE(Titled("Tank#02.qrd") && Titled("Tank#02.osc") && !Titled("Tank#01")) << Title();
        RenderViewBar("osc-review-second-waves.png");
    }
}

// A waveform file of another measurement than the data file reviewed ends that review: the
// view bar's count of hits, which was the data file's, shows a dash.
TEST_F(OscReviewTest, AnotherMeasurementsWavesShowADashForTheCountOfHits)
{
    frame->ToggleGraphWindow(8, 1);
    ASSERT_NE(frame->FindWindowByType(8), nullptr) << "the events run-on window counts the hits";
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 3));
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#02", 3));
    CKernel& kernel = program->Kernel();
    QLineEdit& count = ViewBar().CountField();
    OpenData(DataFolder() / "Tank#02.qrd", false);
    ASSERT_GT(count.text().toLongLong(), 0) << count.text().toStdString();

    ASSERT_GE(OpenWaves(DataFolder() / "Tank#01.osc"), 3);
    EXPECT_EQ(kernel.m_bDataLoaded, 0) << "the data of Tank#02 are no longer shown";
    EXPECT_EQ(count.text(), "-");
    RenderViewBar("osc-review-foreign-count.png");
}

// Each wave's time from the start as its descriptor gives it, stepped to the last wave and back
// to the first; the time button switches between both forms.
TEST_F(OscReviewTest, TheTimeButtonTellsTheShownWavesTime)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 5));
    const RecordedWaves recorded = ReadWaves(DataFolder() / "Tank#01.osc");
    const std::size_t count = recorded.waves.size();
    ASSERT_GE(count, 5u);
    ASSERT_NE(recorded.TimeText(count, false), "0''") << "the waves lie seconds after the start";

    ASSERT_EQ(OpenWaves(DataFolder() / "Tank#01.osc"), static_cast<int>(count));
    EXPECT_FALSE(Enabled(main_cmd::PrevOscWave)) << "at the first wave";
    for (std::size_t n = 1; n <= count; ++n) {
        SCOPED_TRACE("wave " + std::to_string(n));
        EXPECT_EQ(Nosc(), QString::number(n));
        EXPECT_EQ(TimeButton().toStdString(), recorded.TimeText(n, true));
        if (n == 3)
            RenderViewBar("osc-review-wave-time.png");
        if (n < count)
            Trigger(main_cmd::NextOscWave);
    }
    EXPECT_FALSE(Enabled(main_cmd::NextOscWave)) << "at the last wave";

    ViewBar().TimeButton().click();
    EXPECT_EQ(TimeButton().toStdString(), recorded.TimeText(count, false));
    for (std::size_t n = count - 1; n >= 1; --n) {
        SCOPED_TRACE("back to wave " + std::to_string(n));
        Trigger(main_cmd::PrevOscWave);
        EXPECT_EQ(Nosc(), QString::number(n));
        EXPECT_EQ(TimeButton().toStdString(), recorded.TimeText(n, false));
    }
    EXPECT_FALSE(Enabled(main_cmd::PrevOscWave)) << "back at the first wave";
    ViewBar().TimeButton().click();
    EXPECT_EQ(TimeButton().toStdString(), recorded.TimeText(1, true));
}

// The waveform number counts the waves of the measurement that records them: a data file
// opened after a measurement, or a new measurement after a review, starts it again.
TEST_F(OscReviewTest, TheWaveformNumberStartsAgainForTheNextFile)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 5));
    const QString recorded = QString::number(kernel.D_GetSDONum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Nosc() == recorded; }, kTimeoutMs)) << Nosc().toStdString();
    {
        SCOPED_TRACE("File > Open of the data file");
        OpenData(DataFolder() / "Tank#01.qrd", false);
        RenderViewBar("osc-count-after-data-open.png");
        EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
    }
    {
        SCOPED_TRACE("New Measurement and Start");
        ASSERT_NO_FATAL_FAILURE(Prepared("Tank#02.qrd"));
        EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
        Trigger(main_cmd::Start);
        QTest::qWait(300);
        EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
        Trigger(main_cmd::Stop);
    }
    {
        SCOPED_TRACE("New Measurement after a review at wave 3");
        ASSERT_EQ(OpenWaves(DataFolder() / "Tank#01.osc", 3), recorded.toInt());
        ASSERT_EQ(Nosc(), "3");
        ASSERT_NO_FATAL_FAILURE(Prepared("Tank#03.qrd"));
        EXPECT_EQ(Nosc().trimmed().toUInt(), 0u) << Nosc().toStdString();
        EXPECT_FALSE(Enabled(main_cmd::NextOscWave)) << "no wave of the reviewed file is offered";
        EXPECT_FALSE(Enabled(main_cmd::PrevOscWave));
        EXPECT_FALSE(Enabled(main_cmd::ShowOscHeader));
    }
}

// A waveform file whose recording ended before its final header (its wave count 0) is counted
// when opened; the operator stops the count and the header shows without waves, or goes on
// and sees them all.
TEST_F(OscReviewTest, AStoppedCountOpensTheHeaderWithoutWaves)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 5));
    const std::size_t recorded = ReadWaves(DataFolder() / "Tank#01.osc").waves.size();
    const fs::path unfinished = DataFolder() / "Unfinished.osc";
    fs::copy_file(DataFolder() / "Tank#01.osc", unfinished);
    {
        BinaryFile file(unfinished, BinaryFile::Mode::ReadWrite);
        const std::uint32_t none = 0;
        file.seek(sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER));
        file.write(&none, sizeof none);
    }
    CKernel& kernel = program->Kernel();

    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "the count stopped" : "the count goes on");
        // The operator presses Escape on the count's progress window as soon as it shows, and
        // answers the question that follows.
        bool escaped = false;
        QTimer escape;
        escape.setInterval(0);
        QObject::connect(&escape, &QTimer::timeout, [&] {
            auto* progress = qobject_cast<CLoadProgressDlg*>(Shown("CLoadProgressDlg"));
            if (escaped || progress == nullptr)
                return;
            escaped = true;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(progress, &press);
        });
        prompt.queueAnswer(stop ? plat::IDYES : plat::IDNO);
        const std::size_t asked = prompt.count();
        bool shown = false, okOffered = true;
        int waves = -1, rows = -1;
        DialogRunner::ScopedScript header("COscHeaderDlg", [&](QDialog& d) {
            auto& dialog = static_cast<COscHeaderDlg&>(d);
            shown = true;
            waves = dialog.item<QLineEdit>(COscHeaderDlg::IDC_WAVES)->text().toInt();
            rows = dialog.item<QTableWidget>(COscHeaderDlg::IDC_LIST)->rowCount();
            okOffered = dialog.item(plat::IDOK)->isEnabled();
            d.show();
            SaveRendering(d, RenderPath(stop ? "osc-count-stopped-header.png" : "osc-count-finished-header.png"));
            return DialogRunner::pressCancel(d);
        });
        chooser.picks = {unfinished};
        escape.start();
        Trigger(main_cmd::OscOpen);
        escape.stop();
        ASSERT_TRUE(escaped) << "the count's progress window showed";
        ASSERT_EQ(prompt.count(), asked + 1);
        EXPECT_EQ(prompt.questions().back().text, "Terminate operation?");
        EXPECT_TRUE(shown) << "the header still shows";
        EXPECT_EQ(waves, stop ? 0 : static_cast<int>(recorded));
        EXPECT_EQ(rows, stop ? 0 : static_cast<int>(std::min<std::size_t>(recorded, 100)));
        EXPECT_EQ(okOffered, !stop) << "a header without waves opens none";
        EXPECT_EQ(kernel.m_bOscLoaded.load(), 0) << "cancelled";
    }
}

// The wave list names each wave's channel as the file's configuration names it, with its radio
// module, in the header of the opening and in Show Header.
class OscReviewRadioTest : public OscReviewTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRig(kChannels, 4639));
        // The modules answer with a radio module number.
        emu::InfoAnswer radio;
        radio.value = 5;
        radio.words = {3};
        emulator->info().set(emu::InfoLevel::Module, 0x10d001, radio);
        ASSERT_NO_FATAL_FAILURE(Restart(ProgramOptions()));
    }
};

TEST_F(OscReviewRadioTest, TheWaveListNamesTheChannelWithItsRadioModule)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 3));
    CKernel& kernel = program->Kernel();
    const std::string radio = kernel.AddRadioNum(0, nullptr);
    ASSERT_FALSE(radio.empty()) << "the first channel's module came in on a radio module";
    const std::string name = kernel.H_GetChanString(0, 0, 1, -1);
    ASSERT_NE(name.find(radio), std::string::npos) << name;

    std::vector<std::string> opened, viewed;
    const auto channelCells = [](QDialog& d, std::vector<std::string>& cells) {
        auto* list = static_cast<COscHeaderDlg&>(d).item<QTableWidget>(COscHeaderDlg::IDC_LIST);
        for (int row = 0; row < list->rowCount(); ++row)
            cells.push_back(list->item(row, 2)->text().toStdString());
        // As wide as the list itself finds its names need, so that none wraps or is cut.
        EXPECT_GE(list->columnWidth(2), static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(2))
            << "the names read whole";
    };
    {
        DialogRunner::ScopedScript header("COscHeaderDlg", [&](QDialog& d) {
            channelCells(d, opened);
            d.show();
            SaveRendering(d, RenderPath("osc-header-channel-names.png"));
            return DialogRunner::pressOk(d);
        });
        chooser.picks = {DataFolder() / "Tank#01.osc"};
        Trigger(main_cmd::OscOpen);
    }
    ASSERT_FALSE(opened.empty());
    for (const std::string& cell : opened)
        EXPECT_EQ(cell, name);
    {
        DialogRunner::ScopedScript header("COscHeaderDlg", [&](QDialog& d) {
            channelCells(d, viewed);
            return DialogRunner::pressCancel(d);
        });
        Trigger(main_cmd::ShowOscHeader);
    }
    EXPECT_EQ(viewed, opened) << "Show Header names them alike";
}


// Reviewing waves commands nothing to the modules: a program that is not measuring leaves
// their capture as it is, for another program on the same modules may be recording waves.
TEST_F(OscReviewTest, ReviewingWavesSendsNoCaptureCommandToTheModules)
{
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#01", 4));
    ASSERT_NO_FATAL_FAILURE(RecordWithWaves("Tank#02", 2));
    constexpr int kScopeWindow = 101;
    if (frame->FindWindowByType(kScopeWindow) == nullptr)
        frame->ToggleGraphWindow(kScopeWindow, 1);
    ASSERT_NE(frame->FindWindowByType(kScopeWindow), nullptr);
    emulator->journal().clear();
    const auto capture = [](const emu::JournalEntry& x) {
        return x.command && x.command->type == emu::DecodedCommand::kDevice &&
               (x.command->code() == 26 || x.command->code() == 27);
    };

    ASSERT_GE(OpenWaves(DataFolder() / "Tank#01.osc"), 4);
    Trigger(main_cmd::NextOscWave);
    Trigger(main_cmd::NextOscWave);
    Trigger(main_cmd::PrevOscWave);
    EXPECT_EQ(Nosc(), "2");
    OpenData(DataFolder() / "Tank#02.qrd", true);
    EXPECT_FALSE(emulator->journal().waitFor(capture, 2000))
        << "the review started or stopped the modules' capture";
}

} // namespace
