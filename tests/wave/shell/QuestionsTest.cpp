// The program's questions as an operator at the keyboard meets them: a real message box, and
// Return pressed on it. Return takes the cautious answer (No, or Cancel where the question is
// offered as OK/Cancel), and the program then does what that answer asks.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DataWindowsSupport.h"
#include "KeyAtMapStart.h"
#include "ShellFixture.h"
#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "platform/qt/QtMessenger.h"
#include "platform/qt/QtUserPrompt.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

namespace {

using C = FrameCommands;

// One box met: its text and the button that Return pressed.
struct Met {
    std::string text;
    std::string pressed;
    bool operator==(const Met&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Met& m)
{
    return out << '"' << m.text << "\" -> " << m.pressed;
}

std::string ButtonName(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes: return "Yes";
    case QMessageBox::No: return "No";
    case QMessageBox::Ok: return "OK";
    case QMessageBox::Cancel: return "Cancel";
    default: return "none";
    }
}

// The operator: presses Return (or the key a test names) on every message box the program
// shows, once it has the keyboard (or after a while, on a server whose window activation went
// astray), and otherwise does what the test asks of it while the program serves its events.
class ReturnPresser {
public:
    ReturnPresser()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    std::vector<Met> met;
    std::vector<std::string> titles; // the boxes' captions
    std::function<void()> meanwhile;
    Qt::Key key = Qt::Key_Return;

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            waited_ = 0;
            if (meanwhile)
                meanwhile();
            return;
        }
        if (QApplication::activeWindow() != box && ++waited_ < 100)
            return;
        waited_ = 0;
        // The key goes where the keyboard is: the box's focused button, else the box.
        QWidget* focus = box->focusWidget();
        const std::string text = box->text().toStdString();
        QTest::keyClick(focus ? focus : box, key);
        met.push_back({text, ButtonName(box->standardButton(box->clickedButton()))});
        titles.push_back(box->windowTitle().toStdString());
    }

    QTimer timer_;
    int waited_ = 0;
};

// A main frame whose message boxes are real ones.
struct ShownQuestions {
    plat::QtMessenger messenger;
    plat::QtUserPrompt shown{messenger};
    data_windows::Windows w{&shown};
    ReturnPresser presser;
};

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CLoadProgressDlg* ShownProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CLoadProgressDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    return nullptr;
}

// The program's boxes all bear its own title: the frame's question on opening a long file as
// the frame table's question after saving frames.
TEST(QuestionsTest, EveryBoxBearsTheProgramsOwnTitle)
{
    ShownQuestions q;
    q.w.frame->show();
    q.w.names.push_back(q.w.WriteOsc("many.osc", 101, 64));
    q.w.frame->OnCommand(C::OpenOsc1);
    q.w.names.push_back(q.w.dir / "selected.osc");
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        dlg.List()->selectRow(1);
        dlg.OnSaveSelected();
        return DialogRunner::pressOk(d);
    });
    q.w.frame->OnCommand(C::ShowHeader1);
    ASSERT_EQ(q.presser.met.size(), 2u) << testing::PrintToString(q.presser.met);
    EXPECT_EQ(q.presser.met[1].text, "Load the recorded file?");
    EXPECT_EQ(q.presser.titles, std::vector<std::string>(2, QApplication::applicationDisplayName().toStdString()));
}

// File > Open OSC-1 with more frames than a page: "Stop loading?" and Return goes on loading.
TEST(QuestionsTest, ReturnOnStopLoadingLoadsTheFile)
{
    ShownQuestions q;
    q.w.frame->show();
    const auto path = q.w.WriteOsc("many.osc", 101, 64);
    q.w.names.push_back(path);
    q.w.frame->OnCommand(C::OpenOsc1);
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"The size of the page to display a list (100)\n is less than the number "
                                                "of loaded OSC frames (101).\nStop loading?",
                                                "No"}}));
    EXPECT_EQ(q.w.frame->ProcMan().m_nState[0], CProcMan::StateFrame);
    EXPECT_EQ(q.w.frame->Slot(0).records.size(), 101u);
}

// A file whose frames differ in length: "Finish downloading?" and Return opens it anyway.
TEST(QuestionsTest, ReturnOnMixedFramesOpensTheFile)
{
    ShownQuestions q;
    q.w.frame->show();
    OscFixture fx;
    fx.frames.push_back({0, 2000, OscFixture::ramp(1000, 0)});
    fx.frames.push_back({0, 2000, OscFixture::ramp(2000, 0)});
    const auto path = q.w.dir / "mixed.osc";
    fx.write(path);
    q.w.names.push_back(path);
    q.w.frame->OnCommand(C::OpenOsc1);
    ASSERT_EQ(q.presser.met.size(), 1u);
    EXPECT_NE(q.presser.met[0].text.find("various parameters"), std::string::npos) << q.presser.met[0];
    EXPECT_EQ(q.presser.met[0].pressed, "No");
    EXPECT_NE(q.w.frame->ProcMan().m_nState[0], CProcMan::StateEmpty) << "the file was not opened";
}

// A typed number of a hidden frame: between two visible ones Return takes the next one (No),
// before the first visible one it stays where it was (Cancel).
TEST(QuestionsTest, ReturnOnAHiddenFrameQuestionTakesTheCautiousWay)
{
    ShownQuestions q;
    q.w.frame->show();
    q.w.frame->SetTargetSlot(0);
    ASSERT_TRUE(q.w.frame->DataFileOpen(q.w.WriteOsc("ten.osc", 10)));
    const auto shown = [&] { return q.w.frame->ViewBar()->itemText(CViewBar::IDC_FRAME[0]); };
    q.w.frame->GoToTypedFrame(0, "1");
    q.w.frame->OnCommand(C::HideFrame1); // frame 1 hidden, frame 2 shown
    q.w.frame->GoToTypedFrame(0, "7");
    q.w.frame->OnCommand(C::HideFrame1); // frame 7 hidden
    q.w.frame->GoToTypedFrame(0, "4");
    ASSERT_EQ(shown(), "4");
    ASSERT_TRUE(q.presser.met.empty());

    q.w.frame->GoToTypedFrame(0, "7");
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"Selected frame 7 is hidden.\nChoose previous visible 6 (Yes) or next "
                                                "8 (No)",
                                                "No"}}));
    EXPECT_EQ(shown(), "8");

    q.presser.met.clear();
    q.w.frame->GoToTypedFrame(0, "1");
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"Selected frame 1 is hidden.\nChoose next visible 2 (OK)", "Cancel"}}));
    EXPECT_EQ(shown(), "8");
}

// The frame table, opened by the header command: the questions of its commands.
TEST(QuestionsTest, ReturnOnWarnAboutBadReadingLoadsTheListWithoutWarnings)
{
    ShownQuestions q;
    q.w.Open(data_windows::Tone(1000, 100, 2000, 3000), 5);
    const auto list = q.w.dir / "list.txt";
    // "5abc" is read as 5, with a warning when warnings are on.
    std::ofstream(list, std::ios::binary) << "2\r\n5abc\r\n4\r\n";
    q.w.names.push_back(list);
    std::uint32_t selected = 0;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        dlg.OnLoadFrameList();
        selected = dlg.m_nSelected;
        return DialogRunner::pressCancel(d);
    });
    q.w.frame->OnCommand(C::ShowHeader1);
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"Warn about bad reading?", "No"}})) << "no warning follows No";
    EXPECT_EQ(selected, 3u) << "the list was read all the same";
}

TEST(QuestionsTest, ReturnOnLoadTheRecordedFileKeepsTheOpenFile)
{
    ShownQuestions q;
    q.w.Open(data_windows::Tone(1000, 100, 2000, 3000), 5);
    const auto original = q.w.frame->Slot(0).path;
    const auto written = q.w.dir / "selected.osc";
    q.w.names.push_back(written);
    int result = -1;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        dlg.List()->selectRow(1);
        dlg.OnSaveSelected();
        result = dlg.result();
        return DialogRunner::pressOk(d);
    });
    q.w.frame->OnCommand(C::ShowHeader1);
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"Load the recorded file?", "No"}}));
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(result, 0) << "the frame table stays open";
    EXPECT_EQ(q.w.frame->Slot(0).path, original);
}

TEST(QuestionsTest, ReturnOnTheChangedHeaderQuestionLeavesTheFileAlone)
{
    ShownQuestions q;
    q.w.Open(data_windows::Tone(1000, 100, 2000, 3000), 3);
    const auto path = q.w.frame->Slot(0).path;
    const std::string before = Bytes(path);
    int result = -1;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CWaveHeaderDlg&>(d);
        auto* object = dlg.item<QLineEdit>(CWaveHeaderDlg::IDC_OBJECT);
        object->setText("Tank 4");
        object->setModified(true);
        result = DialogRunner::pressOk(d);
        return result;
    });
    q.w.frame->OnCommand(C::ShowHeader1);
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"The file header is changed.\nSave?", "No"}}));
    EXPECT_EQ(result, plat::IDOK);
    EXPECT_TRUE(Bytes(path) == before) << "No writes nothing";
}

// The batch recognition stopped by Escape in its progress window: Return on "Complete the
// operation?" goes on to the end; leaving the program then asks whether to save the
// recognised values, and Return keeps the file as it was.
TEST(QuestionsTest, ReturnOnCompleteTheOperationGoesOnAndOnSavingTheOverlaysWritesNothing)
{
    ShownQuestions q;
    q.w.Open(data_windows::Tone(2048, 150, 2000, 6000), 6);
    const auto path = q.w.frame->Slot(0).path;
    const std::string before = Bytes(path);
    bool escaped = false;
    q.presser.meanwhile = [&] {
        CLoadProgressDlg* dlg = ShownProgressDialog();
        if (!dlg || escaped)
            return;
        escaped = true;
        QTest::keyClick(dlg, Qt::Key_Escape);
    };
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
        static_cast<CWaveHeaderDlg&>(d).OnAutoRecognize();
        return DialogRunner::pressOk(d);
    });
    q.w.frame->OnCommand(C::ShowHeader1);
    ASSERT_TRUE(escaped) << "no progress window was shown";
    EXPECT_EQ(q.presser.met, (std::vector<Met>{{"Complete the operation?", "No"}}));
    EXPECT_TRUE(q.w.frame->Slot(0).overlayChanged) << "the run went on to its end";

    q.presser.met.clear();
    q.w.frame->OnCommand(C::Exit);
    ASSERT_EQ(q.presser.met.size(), 1u);
    EXPECT_EQ(q.presser.met[0].text.rfind("Save changes in overlay settings", 0), 0u) << q.presser.met[0];
    EXPECT_EQ(q.presser.met[0].pressed, "No");
    EXPECT_TRUE(Bytes(path) == before) << "No writes nothing";
}

// The average of six frames and their maps, stopped by Escape in its "Averaging..." window as
// the map of frame 2 begins: Return on "Complete the operation?" goes on, and so does Escape
// typed on the question; every frame is averaged, after the one question.
TEST(QuestionsTest, ReturnOrEscapeOnStoppingTheAveragingGoesOn)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        ShownQuestions q;
        q.presser.key = key;
        q.w.settings.tf.FreqResolution = 25;
        q.w.Open(data_windows::Tone(2048, 150, 2000, 6000), 6);
        QTest::keyClick(q.w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
        CProcMan& pm = q.w.frame->ProcMan();
        ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
        DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) {
            auto& dlg = static_cast<CWaveHeaderDlg&>(d);
            dlg.OnSelectAll();
            dlg.checkItem(CWaveHeaderDlg::IDC_AVG_SPECTRA, true);
            dlg.checkItem(CWaveHeaderDlg::IDC_AVG_MAP, true);
            return DialogRunner::pressOk(d);
        });
        KeyAtMapStart escape(
            pm, 2, [] { QTest::keyClick(ShownProgressDialog(), Qt::Key_Escape); },
            [] { return ShownProgressDialog() != nullptr; });
        q.w.frame->OnCommand(C::ShowHeader1);
        ASSERT_GE(escape.Begun(), 2u);
        EXPECT_EQ(q.presser.met, (std::vector<Met>{{"Complete the operation?", "No"}}));
        ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
        EXPECT_EQ(pm.m_nAveragedFrames[0], 6u) << "the averaging went on to its end";
        EXPECT_EQ(ShownProgressDialog(), nullptr);
    }
}

} // namespace
