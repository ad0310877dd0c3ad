/*
 * Starts the whole program through InitInstance, with command-line arguments and a profile in a
 * temporary directory, and closes its main frame again. A file named on the command line opens
 * only once events run, so the tests wait until slot 0 reaches StateFrame before they look at its
 * windows or the title. Dialogs that would wait for a person are answered by a script or by a
 * timer, which has to be in place before InitInstance.
 */
#include "wave/shell/CKembraApp.h"

#include "common/ui/DialogRunner.h"
#include "platform/UnfinishedSaves.h"
#include "platform/qt/QtProfileStore.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/CMainFrame.h"
#include "wave/shell/datawnd/CMyWnd.h"
#include "wave/shell/datawnd/DataWindowSet.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "OscFixture.h"
#include "SaveRendering.h"
#include "TempDir.h"

namespace {

TEST(CKembraAppTest, FileOnTheCommandLineOpensIntoOscOne)
{
    TempDir dir;
    // The file's header dialog is confirmed as the operator would.
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    {
        // The block ends this store before the program opens the same file; the 400 written here
        // has to come back both as MaxSpectrum and as a recognition Fmax.
        plat::QtProfileStore profile(dir / "kembra.ini");
        profile.setInt("Settings", "MaxSpectrum", 400);
    }
    OscFixture fx;
    fx.frames = {{0, 2000, OscFixture::ramp(500, 0)}};
    fx.write(dir / "cmd.osc");
    {
        CKembraApp app;
        ASSERT_TRUE(app.InitInstance({(dir / "cmd.osc").string()}, dir / "kembra.ini"));
        ASSERT_NE(app.MainFrame(), nullptr);
        EXPECT_EQ(app.Settings().tf.MaxSpectrum, 400u);
        EXPECT_EQ(app.Settings().recognition[1].Fmax, 400);
        EXPECT_TRUE(app.MainFrame()->isVisible());
        // The file opens once the program runs, over the frame already shown.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return app.MainFrame()->ProcMan().m_nState[0] == CProcMan::StateFrame; }, 10000));
        EXPECT_TRUE(app.MainFrame()->windowTitle().endsWith("cmd.osc"));
        app.MainFrame()->close();
    }
    // Read only after the program object is gone; the default of 0 makes a missing key fail the
    // check.
    plat::QtProfileStore after(dir / "kembra.ini");
    EXPECT_EQ(after.getInt("Settings", "Fmax1", 0), 400) << "the profile is written when the frame goes";
}

// A save in place that a killed program left cut is told at the next start, with where the
// file's old contents are kept, once.
TEST(CKembraAppTest, TheStartTellsAFileASaveOfAKilledProgramLeftCut)
{
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::filesystem::path file = dir / "waves_filtered.osc";
    const std::filesystem::path kept = dir / "waves_filtered.osc.0123456789ab.old";
    TempDir::WriteAll(file, {'c', 'u', 't'});
    TempDir::WriteAll(kept, {'o', 'l', 'd'});
    {
        // As the killed save left it: its note, no longer held by any program.
        UnfinishedSaves::Note note(file, kept);
        note.Leave();
    }
    std::vector<std::string> told;
    std::vector<std::string> captions;
    bool wholeOnScreen = false;
    // The start loop below runs no event loop of its own, so the box is answered from a timer,
    // which fires while the program's own calls process events. It is started before the first
    // InitInstance.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                // As the operator meets it: rendered for a person to look at, whole on the screen.
                SaveRendering(*box, RenderPath("kembra-unfinished-save-at-start.png"));
                wholeOnScreen = box->screen()->availableGeometry().contains(box->frameGeometry());
                // Zero-width spaces are taken out, since one inside a path would hide it from the
                // substring searches below.
                told.push_back(QString(box->text()).remove(QChar(0x200B)).toStdString());
                captions.push_back(box->windowTitle().toStdString());
                box->accept();
            }
    });
    answer.start();
    // Both starts use the same profile and configuration directory; the first one tells of the cut
    // file and the second must stay silent, which leaves one entry in told.
    for (int start = 0; start < 2; ++start) {
        CKembraApp app;
        ASSERT_TRUE(app.InitInstance({}, dir / "kembra.ini"));
        app.MainFrame()->close();
    }
    answer.stop();
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(told.size(), 1u) << "told at the first start only";
    EXPECT_NE(told[0].find(file.string()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(kept.string()), std::string::npos) << told[0];
    EXPECT_EQ(captions[0], QApplication::applicationDisplayName().toStdString());
    EXPECT_TRUE(wholeOnScreen);
    EXPECT_EQ(TempDir::ReadAll(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << "the old contents stay";
}

// Pixels of a rectangle of the picture that differ from the background colour.
int Drawn(const QImage& image, const QRect& r, QRgb background)
{
    // The masks drop the alpha byte, so only a difference in colour counts. The loops include the
    // last row and column, as QRect's bottom and right name the last pixel inside.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF) ? 1 : 0;
    return n;
}

TEST(CKembraAppTest, StartedWithAFileItsWindowsFillTheFrameAndEveryLabelLiesInside)
{
    TempDir dir;
    DialogRunner::ScopedScript header("CWaveHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
    // A decaying 50 kHz burst, as the recorder writes them.
    const std::vector<std::int16_t> burst = OscFixture::burst(1000, 50, 1000, 3000, 200);
    OscFixture fx;
    fx.frames = {{0, 1000, burst}};
    fx.write(dir / "burst.osc");
    CKembraApp app;
    ASSERT_TRUE(app.InitInstance({(dir / "burst.osc").string()}, dir / "kembra.ini"));
    CMainFrame& frame = *app.MainFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.ProcMan().m_nState[0] == CProcMan::StateFrame; }, 10000));
    // A subwindow's geometry is given in the coordinates of the MDI viewport, so that rectangle is
    // the one to compare with.
    const QRect area = frame.MdiArea()->viewport()->rect();
    const DataWindowSet& set = *frame.DataWindows();
    for (CMyWnd* w : std::initializer_list<CMyWnd*>{set.Osc(0), set.Spectrum(0), set.Map(0)}) {
        ASSERT_NE(w, nullptr);
        const QRect placed = w->SubWindow()->geometry();
        const std::string name = w->CaptionText();
        EXPECT_TRUE(area.contains(placed)) << name;
        EXPECT_GE(placed.width(), area.width() / 4) << name;
        EXPECT_GE(placed.height(), area.height() / 4) << name;
        const QImage picture = w->grab().toImage();
        for (const CWaveAxisWnd* scale : {w->XScale(), w->YScale()}) {
            const QPoint origin = scale->mapTo(w, QPoint(0, 0));
            // One pixel in from the left and in the last row but one: this spot has to be free of
            // drawing, or Drawn would count the background instead of the label.
            const QRgb background = picture.pixel(origin + QPoint(1, scale->height() - 2));
            int labels = 0;
            for (std::size_t i = 0; i < scale->LabelPlaces().size(); ++i) {
                // Places and ticks run in parallel, so index i serves both; a null rectangle marks
                // a tick without a placed label.
                const QRect place = scale->LabelPlaces()[i];
                if (place.isNull())
                    continue;
                ++labels;
                const std::string label = scale->Ticks()[i].label;
                EXPECT_TRUE(scale->rect().contains(place)) << name << " " << label;
                EXPECT_TRUE(w->rect().contains(place.translated(origin))) << name << " " << label;
                // The label is drawn where it was placed: a few pixels per character.
                EXPECT_GE(Drawn(picture, place.translated(origin), background), 3 * static_cast<int>(label.size()))
                    << name << " " << label;
            }
            // Without this count a scale whose places are all null would pass the loop unchecked.
            EXPECT_GE(labels, 3) << name;
        }
    }
    frame.close();
}

} // namespace
