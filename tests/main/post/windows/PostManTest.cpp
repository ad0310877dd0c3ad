/*
 * Checks the dependence and histogram windows from their saved form to their points on screen. The
 * block tests build configuration blocks in memory and read them back, older layouts and cut ones
 * included. The program tests run the main window: the windows manager dialog gives descriptors,
 * the manager makes one window for each, a replayed file fills them, and saving and restoring the
 * desktop writes the blocks and makes the windows again. Where exact values matter, a small kernel
 * with batches set by the test takes the place of the program's. Pointers to windows taken before
 * a restore or a rebuild must be fetched again, since windows may be made anew.
 */
#include "TempDir.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/data/LoadedRecord.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FramePostWindows.h"
#include "main/frame/app/KernelPost3DAdapter.h"
#include "main/frame/app/MainFrameHost.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/desktop/PageTable.h"
#include "main/frame/menu/MainCommands.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/CHistWnd.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/KernelOnlineAdapter.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/post/windows/CPostMan.h"
#include "main/post/windows/CPostWnd.h"
#include "main/post/windows/CWindowsMan.h"
#include "main/post/windows/IPostKernel.h"
#include "main/post/windows/PostBlock.h"
#include "main/view3d/C3DGraphWnd.h"
#include "main/view3d/C3DHistWnd.h"
#include "main/view3d/C3DPostWnd.h"
#include "platform/ScriptedPrompt.h"
#include "tests/main/frame/MainFrameRun.h"
#include "tests/main/post/PostFiles.h"
#include "tests/main/post/ProgramTest.h"
#include "tests/main/post/ui/Render.h"
#include "tests/main/location/LinearSchemeFiles.h"
#include "main/frame/app/FrameLocation.h"
#include "main/frame/desktop/FrameGraphServices.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/StringTable.h"
#include "main/graphs/CAxisWnd.h"
#include "main/location/CLocalMan.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/post/windows/PostValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <stdexcept>

namespace {

// Parameter keys as descriptors store them and as the dialog's lists find them. They are keys, not
// positions in a list, a difference the tests of older configurations depend on.
constexpr int kTime = 1;
constexpr int kAmplitude = 5;
constexpr int kDuration = 13;
constexpr int kCounts = 15;

// Without a third key z stays -1, which means no Z axis and so a 2-D window. The fields not set
// here keep the descriptor's defaults.
TAG_POST_WND_DESC Desc(int x, int y, int z = -1)
{
    TAG_POST_WND_DESC d;
    d.xKey = x;
    d.yKey = y;
    d.zKey = z;
    return d;
}

// A page record whose bytes name the window and the page, so a misplaced one shows.
std::vector<std::uint8_t> Page(std::size_t size, std::uint8_t window, std::uint8_t page)
{
    // Filled with the window's number, the first byte then replaced by the page: window 2, page 1
    // gives 1, 2, 2 and so on. The size must be at least one byte.
    std::vector<std::uint8_t> bytes(size, window);
    bytes[0] = page;
    return bytes;
}

// A block of the windows' descriptors, each with `pages` page records of its kind.
template <typename Desc>
std::vector<std::uint8_t> Block(const std::vector<Desc>& descs, int pages)
{
    std::vector<post_block::EntryOf<Desc>> entries;
    for (std::size_t i = 0; i < descs.size(); ++i) {
        // The record size depends on the descriptor, since 2-D and 3-D windows keep page records
        // of different lengths. Windows count from 1 in the filling, so their bytes differ from a
        // record left at zero.
        post_block::EntryOf<Desc> e{descs[i], {}};
        for (int p = 0; p < pages; ++p)
            e.pages.push_back(Page(post_block::PageRecordSize(descs[i]), static_cast<std::uint8_t>(i + 1),
                                   static_cast<std::uint8_t>(p)));
        entries.push_back(std::move(e));
    }
    return post_block::Write(entries);
}

// The defaults describe the plainest histogram: one parameter, a step of 10, per channel and
// differential. A second key in `y` makes it a 3-D one.
TAG_HIST_WND_DESC Hist(int x, float step = 10, int y = -1, int distribution = 0, int summed = 0)
{
    TAG_HIST_WND_DESC d;
    d.xKey = x;
    d.yKey = y;
    d.xStep = step;
    d.distribution = distribution;
    d.summed = summed;
    return d;
}

// The older histogram block: key and X step, then a 2-D page record.
std::vector<std::uint8_t> OldHistBlock(int key, float step)
{
    // The count 1 and the key as little-endian 32-bit words. The key is written into the lowest
    // byte alone, so it must not exceed 255.
    std::vector<std::uint8_t> old{1, 0, 0, 0, static_cast<std::uint8_t>(key), 0, 0, 0};
    // The float goes out by its bit pattern, lowest byte first: a step of 4 is 0x40800000 and is
    // written as 00 00 80 40.
    const auto bits = std::bit_cast<std::uint32_t>(step);
    for (int i = 0; i < 4; ++i)
        old.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    // Adds the page record as zero bytes. Without it the entry would be incomplete and would be
    // dropped on reading.
    old.resize(old.size() + post_block::kPageRecord2D);
    return old;
}

TEST(PostBlockTest, HistogramBlocksReadBackWholeAndOlderOnesAreDecoded)
{
    const auto bytes = Block<TAG_HIST_WND_DESC>({Hist(kAmplitude, 2.5f, -1, 1, 1), Hist(kDuration, 10, kCounts)}, 2);
    // Four bytes of count, two descriptors of 48 bytes, and two pages for each window, one window
    // with 2-D records and the other with 3-D ones.
    EXPECT_EQ(bytes.size(), 4 + 2 * 48 + 2 * (post_block::kPageRecord2D + post_block::kPageRecord3D));
    auto entries = post_block::ReadHist(CFG_BLOCK_HIST_WINDOWS, bytes, 2, 30);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].desc.SameWindow(Hist(kAmplitude, 2.5f, -1, 1, 1)));
    EXPECT_TRUE(entries[1].desc.SameWindow(Hist(kDuration, 10, kCounts)));
    // The second window's second page. Its bytes would differ if the reader had stepped over the
    // first window with the wrong record size.
    EXPECT_EQ(entries[1].pages[1], Page(post_block::kPageRecord3D, 2, 1));
    // Cut inside the second entry: the first stays.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(post_block::ReadHist(CFG_BLOCK_HIST_WINDOWS, cut, 2, 30).size(), 1u);
    // Version 22 kept positions of that time's list: 7 is the time between hits, 9 MARSE energy.
    entries = post_block::ReadHist(CFG_BLOCK_HIST_WINDOWS, Block<TAG_HIST_WND_DESC>({Hist(7, 10, 9)}, 1), 1, 22);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].desc.xKey, 61);
    EXPECT_EQ(entries[0].desc.yKey, 12);
    // The older block: key and step, never renumbered; the rest default.
    entries = post_block::ReadHist(CFG_BLOCK_OLD_HIST_WINDOWS, OldHistBlock(kCounts, 4), 1, 10);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].desc.SameWindow(Hist(kCounts, 4)));
    // The older block holds no Y step, so the value must come from the descriptor's default.
    EXPECT_EQ(entries[0].desc.yStep, 10.0f);
}

TEST(PostBlockTest, WrittenBlocksReadBackWithEveryPageOfEveryWindow)
{
    // A 2-D window stands before a 3-D one, so the second entry is found only if the reader takes
    // the record size from the first entry's own descriptor.
    const auto bytes = Block<TAG_POST_WND_DESC>({Desc(kTime, kAmplitude), Desc(kDuration, kCounts, 11)}, 3);
    EXPECT_EQ(bytes.size(), 4 + 2 * 48 + 3 * (post_block::kPageRecord2D + post_block::kPageRecord3D));
    const auto entries = post_block::Read(CFG_BLOCK_POST_WINDOWS, bytes, 3, 30, 4);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].desc.SameWindow(Desc(kTime, kAmplitude)));
    EXPECT_TRUE(entries[1].desc.SameWindow(Desc(kDuration, kCounts, 11)));
    ASSERT_EQ(entries[1].pages.size(), 3u);
    EXPECT_EQ(entries[1].pages[2], Page(post_block::kPageRecord3D, 2, 2));
}

TEST(PostBlockTest, ABlockCutInsideAnEntryKeepsTheEntriesBeforeIt)
{
    const auto whole = Block<TAG_POST_WND_DESC>({Desc(kTime, kAmplitude), Desc(kDuration, kCounts)}, 2);
    // Three places to cut the second entry: one byte short, without its last page record, and 20
    // bytes into its descriptor. With page records of 317 bytes the first entry ends at 4 + 48 + 2
    // * 317 = 686.
    for (std::size_t cut : {whole.size() - 1, whole.size() - post_block::kPageRecord2D, std::size_t(4 + 48 + 2 * 317 + 20)}) {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto entries = post_block::Read(CFG_BLOCK_POST_WINDOWS, part, 2, 30, 4);
        ASSERT_EQ(entries.size(), 1u) << cut;
        EXPECT_TRUE(entries[0].desc.SameWindow(Desc(kTime, kAmplitude)));
    }
    // Two bytes do not even hold the count, which gives an empty result and no error.
    EXPECT_TRUE(post_block::Read(CFG_BLOCK_POST_WINDOWS, std::vector<std::uint8_t>{1, 0}, 1, 30, 4).empty());
}

TEST(PostBlockTest, OlderConfigurationsKeptListPositions)
{
    // The keys as stored, the version of the configuration that held them, and the keys expected
    // after reading.
    struct Case {
        int x, y, z, version;
        int wantX, wantY, wantZ;
    };
    const Case cases[] = {
        {7, 0, -1, 22, kTime, kAmplitude, -1}, // time against amplitude
        {18, 3, -1, 22, 12, kDuration, -1},    // key 81 came after: position 18 is the MARSE energy
        {19, 40, -1, 22, 1001, -1, -1},        // first parametric input; beyond the list: none
        {7, 0, -1, 23, 7, 0, -1},              // newer versions keep keys
    };
    // The same block is read under the case's version, and that alone decides about renumbering:
    // the pair 7 and 0 becomes time and amplitude under 22 and stays 7 and 0 under 23. A Z of -1
    // stays -1 throughout.
    for (const Case& c : cases) {
        const auto block = Block<TAG_POST_WND_DESC>({Desc(c.x, c.y, c.z)}, 1);
        const auto entries = post_block::Read(CFG_BLOCK_POST_WINDOWS, block, 1, c.version, 4);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].desc.xKey, c.wantX) << c.x;
        EXPECT_EQ(entries[0].desc.yKey, c.wantY) << c.y;
        EXPECT_EQ(entries[0].desc.zKey, c.wantZ);
    }
    // The older block: X, Y and module, 2-D, never renumbered.
    std::vector<std::uint8_t> old{1, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0};
    old.resize(old.size() + post_block::kPageRecord2D);
    const auto entries = post_block::Read(CFG_BLOCK_OLD_POST_WINDOWS, old, 1, 10, 4);
    ASSERT_EQ(entries.size(), 1u);
    // The keys 7 and 5 come back as they were although version 10 is older than 22: this kind of
    // block held keys from the start. The module is compared as well.
    EXPECT_TRUE(entries[0].desc.SameWindow([] { auto d = Desc(7, 5); d.module = 2; return d; }()));
}

// The manager's dependence window i, of the 2-D kind.
CPostWnd& Post2D(const CPostMan& man, std::size_t i)
{
    // `at` throws for an index out of range, and a window of another kind throws below. A gtest
    // ASSERT cannot be used here, since it returns nothing and this function has to return a
    // reference.
    auto* window = dynamic_cast<CPostWnd*>(man.Windows().at(i));
    if (window == nullptr)
        throw std::runtime_error("not a 2-D dependence window");
    return *window;
}

// Every window of a class the frame lists.
template <typename Window>
std::vector<Window*> WindowsOf(CMainFrame& frame)
{
    // Keeps the order in which the frame lists its windows, so index 0 is the first window of that
    // class made.
    std::vector<Window*> out;
    for (CMyWnd* w : frame.Windows())
        if (auto* p = dynamic_cast<Window*>(w))
            out.push_back(p);
    return out;
}

// Helpers shared by the tests that run the whole program. They look windows up by class and read
// files with the header dialog answered.
class PostManProgramTest : public ProgramTest {
protected:
    static std::vector<CPostWnd*> PostWindows(CMainFrame& frame) { return WindowsOf<CPostWnd>(frame); }
    // A file of one channel: it gives the program a channel whose line the operator can show.
    std::filesystem::path OneChannelFile()
    {
        post_files::QrdWriter qrd(1, post_files::Recorded(1));
        qrd.Add(post_files::Hit(5002, 0, 0));
        return qrd.Save(home / "one-channel.qrd");
    }
    // Reads a data file as the operator opens it; false when the reading does not end.
    static bool ReadDataFile(CMainApp& app, MainFrameHost& host, const std::filesystem::path& file)
    {
        // Lives until the function returns, which covers the whole reading. A caller that makes
        // the program read again afterwards has to register its own answer.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host.LoadDataFile(file, 0, 0);
        // Waits for at most ten seconds while events go on being handled. The batches posted to
        // the windows may still be queued on return.
        return QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000);
    }
};

TEST_F(PostManProgramTest, TheWindowsManagerAddsADependenceWindowThatAReplayFillsAndTheDesktopKeeps)
{
    WriteConfiguration();
    using namespace post_files;
    QrdWriter qrd(2, post_files::Recorded(40));
    // Twenty hits on both channels, half a second apart in pairs. For i = 5 the time is 5002 + 1 s
    // and 500000 us, and channel 1 gets the amplitude 200 + 750 + 700 = 1650, the values checked
    // further down.
    for (std::uint32_t i = 0; i < 20; ++i)
        for (std::uint16_t ch = 0; ch < 2; ++ch)
            qrd.Add(Hit(5002 + i / 4, 500000 * (i % 2), ch, static_cast<std::uint16_t>(200 + 150 * i + 700 * ch)));
    const auto file = qrd.Save(home / "dependence.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_NE(host.PostWindows(), nullptr);
        // The enabled state is worked out on request, so the menu is updated before it is asked,
        // here and again after a window becomes active.
        frame.findChild<CMainMenu*>()->UpdateActions();
        EXPECT_FALSE(frame.findChild<CMainMenu*>()->Action(main_cmd::RegionMode)->isEnabled()) << "no dependence window yet";
        bool shown = false;
        DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            shown = true;
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_POST_LIST).count(), 0);
            EXPECT_FALSE(dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_POST)->isEnabled());
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            // A new line plots amplitude against itself until the operator picks the axes.
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_POST_LIST).item(0)->text().toStdString(),
                      "Amplitude, [dB] / Amplitude, [dB]");
            // The line just added is the selected one, so the key chosen here changes that line
            // and its text at once.
            auto& x = dialog.KeyList(CWindowsMan::IDC_X_PARAM);
            x.setCurrentIndex(x.FindKey(kTime));
            // A second line, the same window again: it is made once.
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            x.setCurrentIndex(x.FindKey(kTime));
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_POST_LIST).item(1)->text().toStdString(),
                      "Amplitude, [dB] / Time, [s]");
            RenderForLooking(dialog, home, "windows-manager-dependence");
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        ASSERT_TRUE(shown);
        auto windows = PostWindows(frame);
        // Two lines were left in the dialog with the same axes. Making windows compares
        // descriptors, so the second line adds nothing.
        ASSERT_EQ(windows.size(), 1u) << "equal lines make one window";
        CPostWnd& window = *windows[0];
        EXPECT_EQ(window.windowTitle().toStdString(), "Amplitude, [dB] / Time, [s]");
        EXPECT_EQ(window.WindowType(), 0);
        // The region command draws on a dependence window: enabled while one is active.
        auto& menu = *frame.findChild<CMainMenu*>();
        frame.MdiArea().setActiveSubWindow(&window);
        menu.UpdateActions();
        EXPECT_TRUE(menu.Action(main_cmd::RegionMode)->isEnabled());

        // Stays registered until the end of the run, so a reading started later, such as one after
        // the restore, finds its dialog answered too.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host.LoadDataFile(file, 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        // A reference into the window's graph. It holds while that window lives, so it is not used
        // after RestoreState below.
        const auto& series = window.Graph()->Model().Series();
        ASSERT_EQ(series.size(), 2u) << "a line per channel";
        ASSERT_EQ(series[0].count, 20u);
        ASSERT_EQ(series[1].count, 20u);
        // The 6th hit of channel 1: 3.5 s after the start; Y the kernel's dB in tenths.
        const auto& point = series[1].points[5];
        EXPECT_DOUBLE_EQ(point.x, 3500);
        // The expected value is asked from the kernel with the same raw amplitude, 1650 on channel
        // 1, so the test does not repeat the conversion. The axis shows one decimal, hence the
        // factor of ten.
        const double dB = app.Kernel().Calc_Exact_Amp_dB(200 + 150 * 5 + 700, 1, 0);
        EXPECT_NEAR(point.y, dB * 10, 1e-6);
        EXPECT_FALSE(window.DrawPending()) << "the batches were drawn";
        // The operator ticks both channels in the channel panel: the window shows them.
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            if (app.Kernel().H_IsShowedChannel(static_cast<int>(ch)) == 0)
                app.Kernel().H_ShowChannel(ch);
        // Hands the changed choice of channels to the windows. It reaches them as messages, so the
        // events are handled before the line is checked.
        app.Kernel().D_UpdateShowChannel();
        QApplication::processEvents();
        EXPECT_EQ(series[1].shown, 1);
        RenderForLooking(window, home, "dependence-window-of-a-replay");

        // The desktop keeps it: saved in its block, made again by the restore.
        ASSERT_TRUE(frame.SaveState());
        std::uint32_t length = 0;
        const std::uint8_t* block = app.Kernel().GetBlockPtr_T(CFG_BLOCK_POST_WINDOWS, &length);
        ASSERT_NE(block, nullptr);
        // The page count must be the one the block was written with, because the number of page
        // records in an entry is not stored there.
        const auto saved = post_block::Read(CFG_BLOCK_POST_WINDOWS, std::span(block, length),
                                            frame.Pages().Count(), 30, 4);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(saved[0].desc.SameWindow(Desc(kTime, kAmplitude)));
        // The windows are made again from the saved blocks, so the list is read anew and the
        // earlier reference to the window is left alone.
        frame.RestoreState();
        windows = PostWindows(frame);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Amplitude, [dB] / Time, [s]");
        EXPECT_EQ(host.PostWindows()->PostMan().Descriptors().size(), 1u);

        // Removing the line closes the window, and the next save drops the block.
        DialogRunner::ScopedScript remove("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.List(CWindowsMan::IDC_POST_LIST).setCurrentRow(0);
            dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_POST)->click();
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        EXPECT_TRUE(PostWindows(frame).empty());
        ASSERT_TRUE(frame.SaveState());
        // With no dependence window left the block is removed from the configuration, not written
        // with a count of zero. Otherwise the next start would still find one.
        EXPECT_EQ(app.Kernel().GetBlockPtr_T(CFG_BLOCK_POST_WINDOWS, &length), nullptr);
    }), 0);
}

// The window as the operator sees it, OpenGL view included, into a PNG to look at.
void Keep3D(QWidget& window, const TempDir& dir, const std::string& name)
{
    // The window must be shown and its events handled before the grab, or there would be nothing
    // drawn to take. The picture goes into the test's folder, and into the one AE_RENDER_DIR names
    // as well if that is set.
    window.show();
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
    if (const char* keep = std::getenv("AE_RENDER_DIR"))
        image.save(QDir(keep).filePath(QString::fromStdString(name + ".png")));
}

TEST_F(PostManProgramTest, ThreeDimensionalWindowsFromTheWindowsManagerFillFromAReplayAndTheDesktopKeepsThem)
{
    WriteConfiguration();
    using namespace post_files;
    QrdWriter qrd(2, post_files::Recorded(40));
    // The times and amplitudes of the 2-D replay with two more values: durations run through 20 to
    // 60 in steps of 10, four hits of a channel on each, and the counts are 5 + i, so the hit with
    // i = 5 has 10.
    for (std::uint32_t i = 0; i < 20; ++i)
        for (std::uint16_t ch = 0; ch < 2; ++ch)
            qrd.Add(Hit(5002 + i / 4, 500000 * (i % 2), ch, static_cast<std::uint16_t>(200 + 150 * i + 700 * ch),
                        20 + 10 * (i % 5), static_cast<std::uint16_t>(5 + i)));
    const auto file = qrd.Save(home / "three-d.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        // The manager outlives its windows: the reference stays good over the restore below, while
        // the window pointers do not.
        CPostMan& man = host.PostWindows()->PostMan();
        std::string postLine;
        std::string histLine;
        DialogRunner::ScopedScript add("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            auto& x = dialog.KeyList(CWindowsMan::IDC_X_PARAM);
            x.setCurrentIndex(x.FindKey(kTime));
            // Choosing a Z key turns the line into a 3-D window, and the second histogram
            // parameter does the same for the histogram. The windows are therefore looked up under
            // the 3-D classes.
            auto& z = dialog.KeyList(CWindowsMan::IDC_Z_PARAM);
            z.setCurrentIndex(z.FindKey(kCounts));
            postLine = dialog.List(CWindowsMan::IDC_POST_LIST).item(0)->text().toStdString();
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
            auto& second = dialog.KeyList(CWindowsMan::IDC_HIST_Y);
            second.setCurrentIndex(second.FindKey(kDuration));
            histLine = dialog.List(CWindowsMan::IDC_HIST_LIST).item(0)->text().toStdString();
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        auto posts = WindowsOf<C3DPostWnd>(frame);
        auto hists = WindowsOf<C3DHistWnd>(frame);
        ASSERT_EQ(posts.size(), 1u) << postLine;
        ASSERT_EQ(hists.size(), 1u) << histLine;
        ASSERT_EQ(man.Windows().size(), 1u);
        EXPECT_EQ(man.Windows()[0], posts[0]) << "descriptor 0 goes with window 0";
        EXPECT_TRUE(man.Descriptors()[0].SameWindow(Desc(kTime, kAmplitude, kCounts)));
        EXPECT_EQ(man.HistDescriptors()[0].yKey, kDuration);
        // The titles are compared with the texts the dialog showed for the lines, so both must be
        // built from the descriptor in the same way.
        EXPECT_EQ(posts[0]->windowTitle().toStdString(), postLine);
        EXPECT_EQ(hists[0]->windowTitle().toStdString(), histLine);
        EXPECT_EQ(posts[0]->PointSource(), C3DPostWnd::Source::Events);
        EXPECT_TRUE(posts[0]->isVisible()) << "shown on the current page";
        EXPECT_TRUE(hists[0]->isVisible());

        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        // Used before and after the restore. It runs the events after the kernel is done, so the
        // windows have taken their batches on return.
        const auto replay = [&] {
            host.LoadDataFile(file, 0, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
            QApplication::processEvents();
        };
        replay();
        const auto& lines = posts[0]->Graph()->Lines().Lines();
        ASSERT_EQ(lines.size(), 2u) << "a line per channel";
        ASSERT_EQ(lines[1].points.size(), 20u);
        // The 6th hit of channel 1: 3.5 s after the start on a 3-decimal axis, the kernel's dB
        // on a 1-decimal one, its counts as they are.
        const auto& point = lines[1].points[5];
        // The 3-D lines keep their points as floats, so the comparisons are looser than in the 2-D
        // test: 1e-2 for the decibels where that one asks for 1e-6.
        EXPECT_FLOAT_EQ(point.x, 3500);
        EXPECT_NEAR(point.y, app.Kernel().Calc_Exact_Amp_dB(200 + 150 * 5 + 700, 1, 0) * 10, 1e-2);
        EXPECT_FLOAT_EQ(point.z, 10);
        // The histogram counts each channel's 20 hits over its (amplitude, duration) bins, the
        // durations 20 to 60 us in five bins of the line's 10 us.
        EXPECT_EQ(hists[0]->BinY(), 10u);
        const auto& bins = hists[0]->Graph()->Lines().Lines();
        ASSERT_EQ(bins.size(), 2u);
        // Summing the heights over all bins gives the hits of a channel, however the amplitudes
        // are spread. The set of Y values shows that the five durations fell into five separate
        // bins.
        for (const auto& line : bins) {
            float sum = 0;
            std::set<float> durations;
            for (const auto& bin : line.points) {
                sum += bin.z;
                durations.insert(bin.y);
            }
            EXPECT_FLOAT_EQ(sum, 20);
            EXPECT_EQ(durations, (std::set<float>{20, 30, 40, 50, 60}));
        }
        // The operator ticks both channels in the channel panel: the windows show them.
        const auto showChannels = [&] {
            for (std::uint32_t ch = 0; ch < 2; ++ch)
                if (app.Kernel().H_IsShowedChannel(static_cast<int>(ch)) == 0)
                    app.Kernel().H_ShowChannel(ch);
            app.Kernel().D_UpdateShowChannel();
            QApplication::processEvents();
        };
        showChannels();
        Keep3D(*posts[0], home, "dependence-3d-of-a-replay");
        Keep3D(*hists[0], home, "histogram-3d-of-a-replay");

        // The desktop keeps both with their 441-byte page records; the restore makes them
        // again where the operator had put them, the replay fills them again, and a second
        // save writes the same blocks.
        const QRect placed(30, 40, 520, 390);
        // Moved off its first place, so that the geometry found after the restore can come from
        // the saved page record alone.
        posts[0]->setGeometry(placed);
        ASSERT_TRUE(frame.SaveState());
        // Copies the bytes, since the pointer the kernel gives belongs to its configuration and a
        // later save writes the block anew. A block that is not there gives an empty vector.
        const auto block = [&](std::uint32_t id) {
            std::uint32_t length = 0;
            const std::uint8_t* bytes = app.Kernel().GetBlockPtr_T(id, &length);
            return bytes == nullptr ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(bytes, bytes + length);
        };
        const auto posted = block(CFG_BLOCK_POST_WINDOWS);
        const auto counted = block(CFG_BLOCK_HIST_WINDOWS);
        const auto saved = post_block::Read(CFG_BLOCK_POST_WINDOWS, posted, frame.Pages().Count(), 30, 4);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(saved[0].desc.SameWindow(Desc(kTime, kAmplitude, kCounts)));
        ASSERT_FALSE(saved[0].pages.empty());
        EXPECT_EQ(saved[0].pages[0].size(), 441u);
        const auto savedHist = post_block::ReadHist(CFG_BLOCK_HIST_WINDOWS, counted, frame.Pages().Count(), 30);
        ASSERT_EQ(savedHist.size(), 1u);
        ASSERT_FALSE(savedHist[0].pages.empty());
        EXPECT_EQ(savedHist[0].pages[0].size(), 441u);

        // A QPointer turns null when its object is destroyed. That shows the restore really closed
        // the old window and did not reuse it.
        QPointer<C3DPostWnd> before = posts[0];
        frame.RestoreState();
        EXPECT_TRUE(before.isNull()) << "made again";
        // The restored windows may cause the file to be read again. The test waits for that to end
        // before it looks at them or starts its own replay.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        // The earlier pointers belong to windows that are gone, so both lists are fetched again.
        posts = WindowsOf<C3DPostWnd>(frame);
        hists = WindowsOf<C3DHistWnd>(frame);
        ASSERT_EQ(posts.size(), 1u);
        ASSERT_EQ(hists.size(), 1u);
        EXPECT_EQ(posts[0]->windowTitle().toStdString(), postLine);
        EXPECT_TRUE(posts[0]->isVisible());
        EXPECT_EQ(posts[0]->geometry(), placed);
        replay();
        ASSERT_EQ(posts[0]->Graph()->Lines().Lines().size(), 2u);
        EXPECT_EQ(posts[0]->Graph()->Lines().Lines()[0].points.size(), 20u);
        showChannels();
        Keep3D(*posts[0], home, "dependence-3d-restored");
        Keep3D(*hists[0], home, "histogram-3d-restored");
        ASSERT_TRUE(frame.SaveState());
        // Equal bytes mean that saving, restoring and saving lost nothing: descriptors, geometry
        // and the records of the pages are the same as before.
        EXPECT_EQ(block(CFG_BLOCK_POST_WINDOWS), posted);
        EXPECT_EQ(block(CFG_BLOCK_HIST_WINDOWS), counted);

        // Removing both lines closes both windows.
        DialogRunner::ScopedScript remove("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.List(CWindowsMan::IDC_POST_LIST).setCurrentRow(0);
            dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_POST)->click();
            dialog.List(CWindowsMan::IDC_HIST_LIST).setCurrentRow(0);
            dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_HIST)->click();
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        EXPECT_TRUE(WindowsOf<C3DPostWnd>(frame).empty());
        EXPECT_TRUE(WindowsOf<C3DHistWnd>(frame).empty());
        // HasWindows covers both kinds, so it turns false when the dependence and the histogram
        // window are both closed.
        EXPECT_FALSE(man.HasWindows());
    }), 0);
}

// Runs the program twice on one home folder. The first run makes a window and saves the
// configuration, the second one must find it without any dialog.
TEST_F(PostManProgramTest, TheWindowsOfASavedConfigurationAreThereAtTheNextStartAndCancelChangesNothing)
{
    WriteConfiguration();
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost&) {
        DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            auto& y = dialog.KeyList(CWindowsMan::IDC_Y_PARAM);
            y.setCurrentIndex(y.FindKey(kCounts));
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        ASSERT_EQ(PostWindows(frame).size(), 1u);
        EXPECT_EQ(app.Kernel().m_nWndManValue, plat::IDOK) << "the kernel keeps the dialog's answer";
        // The configuration the program starts with, saved with the desktop.
        ASSERT_TRUE(frame.SaveState());
        // SaveState comes first because it puts the window blocks into the kernel's configuration.
        // Saving the file before it would write a configuration without the new window.
        ASSERT_EQ(app.Kernel().DoSaveConfig(home / "sorvik.cfg"), 1);
    }), 0);
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost&) {
        auto windows = PostWindows(frame);
        ASSERT_EQ(windows.size(), 1u) << "made again at the start";
        EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Counts / Amplitude, [dB]");
        EXPECT_TRUE(windows[0]->isVisible());
        DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_POST_LIST).count(), 1);
            dialog.List(CWindowsMan::IDC_POST_LIST).setCurrentRow(0);
            dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_POST)->click();
            // The line is removed in the dialog and then the dialog is cancelled, so the removal
            // must stay inside the dialog. The comparison of pointers below shows that the window
            // was not even made again.
            return DialogRunner::pressCancel(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        ASSERT_EQ(PostWindows(frame).size(), 1u);
        EXPECT_EQ(PostWindows(frame)[0], windows[0]) << "Cancel keeps the window as it was";
        EXPECT_EQ(app.Kernel().m_nWndManValue, plat::IDCANCEL);
    }), 0);
}

// One channel whose batch the test sets; amplitude in ADC units over ten is the dB value.
class BatchKernel : public IPostKernel {
public:
    // One channel means one series in a window, which is why Points() can read series 0.
    std::uint32_t Channels() const override { return 1; }
    const TAG_EV_DATA_OUT* CycleHits(std::uint32_t, std::uint32_t* count) const override
    {
        *count = static_cast<std::uint32_t>(batch.size());
        // Points straight into the vector, so a test sets the batch before OnNewData and must not
        // change it during the call.
        return batch.data();
    }
    // Only key 5, the amplitude, is converted here: 600 gives 60.0. Time and counts still get
    // proper values in the tests below, so the window takes those from the hit and not from this
    // call.
    double Convert(int key, const TAG_EV_DATA_OUT& hit) const override { return key == 5 ? hit.amplitude / 10.0 : 0; }
    int SchemeType() const override { return 0; }
    const TAG_EV_AVG_OUT* CycleAverages(std::uint32_t* count) const override
    {
        *count = static_cast<std::uint32_t>(averages.size());
        return averages.data();
    }
    const TAG_COUNTERS_OUT* CycleParametric(std::uint32_t* count) const override
    {
        *count = static_cast<std::uint32_t>(parametric.size());
        return parametric.data();
    }
    // Inputs read raw over reference, every one on; the noise level 20 lg(sum / n).
    bool ParEnabled(std::uint32_t, std::uint32_t) const override { return true; }
    // With a step of 0.001 and a factor of 1 the values expected from inputs are still the raw
    // ones, 40 for 40: the input's key reads raw over reference here.
    double ChannelDadc(std::uint32_t) const override { return 0.001; }
    double Din() const override { return 1; }
    std::uint32_t HardVersion() const override { return hardVersion; }
    // One identifier for each hit of the batch, in the same order. An empty list is handed out as
    // null, as when no waveform file is open, so a test that fills it must give as many as there
    // are hits.
    const std::uint32_t* CycleMarks(std::uint32_t, std::uint32_t* count) const override
    {
        *count = static_cast<std::uint32_t>(marks.size());
        return marks.empty() ? nullptr : marks.data();
    }
    std::vector<std::uint32_t> marks;
    post_values::LocationRanges LocationRanges() const override { return location; }
    // Read when a window is initialised, so a test has to set it before Init.
    std::uint32_t hardVersion = 0;
    post_values::LocationRanges location;
    std::vector<TAG_EV_DATA_OUT> batch;
    std::vector<TAG_EV_AVG_OUT> averages;
    std::vector<TAG_COUNTERS_OUT> parametric;
};

// With a sample count of 1 the sum is also the mean. The second input is twice the first, so a
// point that mixed up the two would show: 40 goes with 80.
TAG_COUNTERS_OUT Counters(std::uint32_t sec, std::uint16_t raw)
{
    TAG_COUNTERS_OUT r{};
    r.sec = sec;
    r.sampleCount = 1;
    r.inputSum[0] = raw;
    r.inputSum[1] = static_cast<std::uint16_t>(raw * 2);
    return r;
}

// The level is 20 lg(sum / n), so n = 10 with a sum of 1000 gives 40 dB. With n = 0 there is no
// level, and the record must give no point.
TAG_EV_AVG_OUT Average(std::uint32_t sec, std::uint16_t n, std::uint32_t sum)
{
    TAG_EV_AVG_OUT r{};
    r.sec = sec;
    r.noiseSamples = n;
    r.noiseLevel = sum;
    return r;
}

// Takes `count` points, since the vector behind a line may be longer than its filled part. The
// result is a copy and stays as it is when the window takes more batches.
std::vector<PointXY> Points(CPostWnd& window)
{
    const auto& line = window.Graph()->Model().Series().at(0);
    return {line.points.begin(), line.points.begin() + line.count};
}

TEST_F(PostManProgramTest, BatchesBeforeTheWindowPaintsWaitForOneDrawing)
{
    WriteConfiguration();
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        BatchKernel kernel;
        // Made directly on the small kernel, without the manager. The kernel is declared first and
        // so outlives the window that reads from it.
        CPostWnd window(frame.Environment(), kernel);
        ASSERT_TRUE(window.Create());
        window.Init(Desc(kTime, kAmplitude));
        // Times are counted from here: a hit at 1002.5 s stands at 2.5 s, which is 2500 on the
        // axis in milliseconds.
        window.SetStartTime(1000);
        kernel.batch = {post_files::Hit(1002, 500000, 0, 600)};
        window.OnNewData(0);
        EXPECT_TRUE(window.DrawPending());
        // The second batch arrives before any event is handled. It must add its points without
        // asking for a second drawing, so after one round of events nothing is pending and all
        // three points are there, the one with amplitude 0 included.
        kernel.batch = {post_files::Hit(1003, 0, 0, 300), post_files::Hit(1004, 0, 0, 0)};
        window.OnNewData(0);
        EXPECT_TRUE(window.DrawPending());
        QApplication::processEvents();
        EXPECT_FALSE(window.DrawPending());
        const auto& line = window.Graph()->Model().Series()[0];
        ASSERT_EQ(line.count, 3u);
        // 2.5 s after the start at 60.0 dB: time in ms, decibels in tenths.
        EXPECT_DOUBLE_EQ(line.points[0].x, 2500);
        EXPECT_DOUBLE_EQ(line.points[0].y, 600);
        // A batch without hits draws nothing and leaves nothing waiting.
        kernel.batch.clear();
        // Called with nothing pending and an empty batch, so a drawing asked for without need
        // would show in the line below.
        window.OnNewData(0);
        EXPECT_FALSE(window.DrawPending());
    }), 0);
}

TEST_F(PostManProgramTest, TheSchemeDividesTheLocationAxesAndTheHardwareSetsTheDigitsOfTheInputs)
{
    WriteConfiguration();
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        struct Case {
            int scheme, x, y, wantX, wantY;
        };
        // 0: the axis keeps the divisions it had.
        const Case cases[] = {
            {2, 20, 21, 0, 6}, {8, 21, 20, 6, 0}, {3, 21, 22, 4, 0}, {4, 20, 21, 8, 8}, {1, 20, 21, 0, 0},
        };
        // A case gives the scheme, the two keys and the divisions wanted. Scheme 2, for example,
        // leaves X alone and divides Y by 6; 600 mm in 6 parts are 100 mm a part, and 800 mm in 8
        // parts as well.
        for (const Case& c : cases) {
            BatchKernel kernel;
            kernel.location.scheme = c.scheme;
            kernel.location.low[1] = -300;
            kernel.location.high[1] = 300;
            // Spans the divisions split evenly: the axis keeps them.
            kernel.location.high[0] = 800;
            CPostWnd window(frame.Environment(), kernel);
            ASSERT_TRUE(window.Create());
            // Taken before Init, so a wanted 0 can be compared with what the axis had. The same
            // number serves for Y, as both axes start alike.
            const int before = window.XAxis()->State().divisions;
            window.Init(Desc(c.x, c.y));
            EXPECT_EQ(window.XAxis()->State().divisions, c.wantX != 0 ? c.wantX : before) << c.scheme;
            EXPECT_EQ(window.YAxis()->State().divisions, c.wantY != 0 ? c.wantY : before) << c.scheme;
            // Loc. Y spans the location's Y range as it is (no rounding but the linear scheme's).
            const RangeWords& words = window.Graph()->Model().Words();
            // Key 21 stands on X in some cases and on Y in others, so the end of the range is
            // looked up on the axis that carries it.
            EXPECT_EQ(c.x == 21 ? words.xBottom : words.yBottom, -300) << c.scheme;
        }
        // The inputs of the one hardware that measures them finer show three digits; a value
        // is placed so that the labels read it in its unit.
        for (const std::uint32_t version : {0xA201u, 0xA200u}) {
            BatchKernel kernel;
            kernel.parametric = {Counters(1002, 5)};
            CPostWnd window(frame.Environment(), kernel);
            ASSERT_TRUE(window.Create());
            // Set after Create and before Init, which is where the window takes the digits for its
            // axis from.
            kernel.hardVersion = version;
            window.Init(Desc(kTime, 1001));
            window.SetStartTime(1000);
            window.OnNewData(0);
            const bool fine = version == 0xA201u;
            EXPECT_EQ(window.YAxis()->Decimals(), fine ? 3 : 0) << std::hex << version;
            const auto points = Points(window);
            ASSERT_EQ(points.size(), 1u);
            // Points are stored as whole steps of the last decimal: 5 with three digits is 5000,
            // with none it is 5. The axis factor undoes this, and the product is 5 both times.
            EXPECT_DOUBLE_EQ(points[0].y, fine ? 5000 : 5) << "5 in the input's unit";
            EXPECT_DOUBLE_EQ(points[0].y * window.YAxis()->ValueFactor(), 5);
        }
    }), 0);
}

TEST_F(PostManProgramTest, ThePointsCarryTheHitsIdentifiersSoThatSelectedImpulsesAreMarked)
{
    WriteConfiguration();
    // The small kernel supplies the hits, but whether a line is shown is the program's matter.
    // Reading this file gives the program a channel 0 to show.
    const auto file = OneChannelFile();
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_TRUE(ReadDataFile(app, host, file));
        BatchKernel kernel;
        CPostWnd window(frame.Environment(), kernel);
        ASSERT_TRUE(window.Create());
        window.Init(Desc(kTime, kAmplitude));
        window.SetStartTime(1000);
        kernel.batch = {post_files::Hit(1002, 0, 0, 300), post_files::Hit(1005, 0, 0, 450),
                        post_files::Hit(1008, 0, 0, 200)};
        window.OnNewData(0);
        // Without a waveform file the hits carry no identifier.
        const auto& line = window.Graph()->Model().Series().at(0);
        ASSERT_EQ(line.count, 3u);
        // Both forms are accepted for hits without identifiers: no extras at all, or extras of
        // zero.
        EXPECT_TRUE(!line.hasExtras || line.extras[1] == 0);
        kernel.marks = {5000, 5056, 5112};
        // The same three hits come again, now with identifiers, and are added behind the first
        // three. Index 4 is therefore the second hit of the second batch, with 5056.
        window.OnNewData(0);
        ASSERT_EQ(line.count, 6u);
        ASSERT_TRUE(line.hasExtras);
        EXPECT_EQ(line.extras[4], 5056);
        if (app.Kernel().H_IsShowedChannel(0) == 0)
            app.Kernel().H_ShowChannel(0);
        app.Kernel().D_UpdateShowChannel();
        window.setGeometry(0, 0, 450, 300);
        window.show();
        QApplication::processEvents();
        // The first word is the identifier looked for among the extras, and the second goes along
        // with it. One impulse is two words.
        const std::uint32_t selected[] = {5056, 0x00010001};
        window.Graph()->ShowImpulses(1, selected);
        RenderForLooking(window, home, "dependence-impulse-marked");
        EXPECT_EQ(window.Graph()->Model().Selection().count, 1u);
    }), 0);
}

TEST_F(PostManProgramTest, ParametricInputsAndNoiseLevelsComeFromTheirRecords)
{
    WriteConfiguration();
    const auto file = OneChannelFile();
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_TRUE(ReadDataFile(app, host, file));
        if (app.Kernel().H_IsShowedChannel(0) == 0)
            app.Kernel().H_ShowChannel(0);
        // Declared before the windows that read from it, so it is destroyed after them.
        BatchKernel kernel;
        kernel.batch = {post_files::Hit(1002, 0, 0, 600, 200, 7), post_files::Hit(1005, 0, 0, 600, 200, 9)};
        kernel.parametric = {Counters(1003, 40), Counters(1004, 50)};
        kernel.averages = {Average(1001, 10, 1000), Average(1002, 0, 1000), Average(1003, 10, 10000)};
        // Makes a window for two keys and feeds it the whole batch once: hits, input records and
        // averages together. The window picks what its axes need.
        const auto window = [&](int x, int y) {
            auto w = std::make_unique<CPostWnd>(frame.Environment(), kernel);
            EXPECT_TRUE(w->Create());
            w->Init(Desc(x, y));
            w->SetStartTime(1000);
            w->OnNewData(0);
            return w;
        };
        // The first input against counts: the hit after every record of the module gives no point.
        auto parametric = window(1001, kCounts);
        auto points = Points(*parametric);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_DOUBLE_EQ(points[0].x, 40);
        EXPECT_DOUBLE_EQ(points[0].y, 7);
        // The noise level against time: one point per averaged record, none without samples.
        auto noise = window(kTime, 29);
        points = Points(*noise);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[0].x, 1000);
        EXPECT_NEAR(points[0].y, 400, 1e-9) << "40 dB in tenths";
        EXPECT_NEAR(points[1].y, 600, 1e-9);
        // An input against time: every record of the module; two inputs: from the same records.
        auto inputVsTime = window(kTime, 1001);
        points = Points(*inputVsTime);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[1].x, 4000);
        EXPECT_DOUBLE_EQ(points[1].y, 50);
        auto inputs = window(1001, 1002);
        points = Points(*inputs);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[0].x, 40);
        EXPECT_DOUBLE_EQ(points[0].y, 80);
        // The channel panel's choice reaches the window: its line shows.
        app.Kernel().D_UpdateShowChannel();
        QApplication::processEvents();
        EXPECT_EQ(noise->Graph()->Model().Series()[0].shown, 1);
        noise->resize(450, 300);
        RenderForLooking(*noise, home, "dependence-noise-against-time");

        // The 3-D windows read the same records through the kernel's 3-D adapter.
        KernelPost3DAdapter data(app.Kernel(), kernel);
        KernelOnlineAdapter online(app.Kernel());
        // The same for 3-D windows. The start time is set before Init here, and the last argument
        // of Init is the module.
        const auto cloud = [&](int x, int y, int z) {
            auto w = std::make_unique<C3DPostWnd>(frame.Environment(), online, data);
            EXPECT_TRUE(w->Create(" "));
            w->SetStartTime(1000);
            EXPECT_TRUE(w->Init(x, y, z, 0));
            w->OnNewData(0);
            return w;
        };
        // Time against both inputs: a point per record of the module.
        auto inputs3D = cloud(kTime, 1001, 1002);
        const auto& records = inputs3D->Graph()->Lines().Lines().at(0).points;
        ASSERT_EQ(records.size(), 2u);
        EXPECT_FLOAT_EQ(records[1].x, 4000);
        EXPECT_FLOAT_EQ(records[1].y, 50);
        EXPECT_FLOAT_EQ(records[1].z, 100);
        // The noise level against time and the first input: one point per averaged record with
        // samples, the input of the first record not earlier.
        auto noise3D = cloud(kTime, 1001, 29);
        const auto& levels = noise3D->Graph()->Lines().Lines().at(0).points;
        ASSERT_EQ(levels.size(), 2u);
        EXPECT_FLOAT_EQ(levels[0].x, 1000);
        EXPECT_NEAR(levels[0].z, 400, 1e-3) << "40 dB in tenths";
        EXPECT_NEAR(levels[1].z, 600, 1e-3);
    }), 0);
}

TEST_F(PostManProgramTest, HistogramWindowsFromTheWindowsManagerCountAReplayAndTheDesktopKeepsThem)
{
    WriteConfiguration();
    using namespace post_files;
    QrdWriter qrd(2, post_files::Recorded(40));
    // All amplitudes are 100, so they fall into one bin per channel. The durations take five
    // values, four hits of a channel on each, eight for both channels together.
    for (std::uint32_t i = 0; i < 20; ++i)
        for (std::uint16_t ch = 0; ch < 2; ++ch)
            qrd.Add(Hit(5002 + i / 4, 500000 * (i % 2), ch, 100, 20 + 10 * (i % 5)));
    const auto file = qrd.Save(home / "histogram.qrd");
    const auto histograms = [](CMainFrame& frame) { return WindowsOf<CHistWnd>(frame); };
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        CPostMan& man = host.PostWindows()->PostMan();
        DialogRunner::ScopedScript add("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            // No line is selected yet, so there is nothing to remove and no step to edit. Adding a
            // line selects it and enables both.
            EXPECT_FALSE(dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_HIST)->isEnabled());
            EXPECT_FALSE(dialog.item<QLineEdit>(CWindowsMan::IDC_STEP_X)->isEnabled());
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
            QListWidget& list = dialog.List(CWindowsMan::IDC_HIST_LIST);
            EXPECT_EQ(list.item(0)->text().toStdString(), "Differential distribution / Amplitude, [dB]");
            EXPECT_TRUE(dialog.item<QLineEdit>(CWindowsMan::IDC_STEP_X)->isEnabled());
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
            // The changes from here on belong to the second line, the one just added; the first
            // keeps the defaults. The expected text ends in a blank, and the window title must
            // match it to the character.
            auto& x = dialog.KeyList(CWindowsMan::IDC_HIST_X);
            x.setCurrentIndex(x.FindKey(kDuration));
            dialog.item<QComboBox>(CWindowsMan::IDC_DISTRIBUTION)->setCurrentIndex(1);
            dialog.item<QCheckBox>(CWindowsMan::IDC_SUMMED)->click();
            EXPECT_EQ(list.item(1)->text().toStdString(), "Cumulative distribution / Duration, [mcs] (Summed) ");
            RenderForLooking(dialog, home, "windows-manager-histograms");
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        auto windows = histograms(frame);
        ASSERT_EQ(windows.size(), 2u);
        ASSERT_EQ(man.HistWindows().size(), 2u);
        EXPECT_EQ(windows[1]->windowTitle().toStdString(), "Cumulative distribution / Duration, [mcs] (Summed) ");
        EXPECT_EQ(windows[1]->Parameter(), kDuration);
        EXPECT_TRUE(windows[1]->IsTotal());
        EXPECT_EQ(windows[0]->WindowType(), 0);
        EXPECT_TRUE(man.HasWindows());

        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host.LoadDataFile(file, 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        // The summed duration histogram: all 40 hits on one line, four bins of eight each at
        // 20, 30, 40, 50 and 60 (the cumulative line adds up to 40 at its last bin).
        const auto& series = windows[1]->Graph()->Model().Series();
        ASSERT_EQ(series.size(), 1u);
        double highest = 0;
        for (std::uint32_t i = 0; i < series[0].count; ++i)
            highest = std::max(highest, series[0].points[i].y);
        EXPECT_DOUBLE_EQ(highest, 40);
        // Per channel, the amplitude histogram counts 20 hits of each channel in one bin.
        const auto& perChannel = windows[0]->Graph()->Model().Series();
        ASSERT_EQ(perChannel.size(), 2u);
        // A differential line holds the hits of each bin, so here the sum is the number of hits,
        // where the cumulative line needed its highest point.
        for (const auto& line : perChannel) {
            double sum = 0;
            for (std::uint32_t i = 0; i < line.count; ++i)
                sum += line.points[i].y;
            EXPECT_DOUBLE_EQ(sum, 20);
        }
        // The operator ticks both channels in the channel panel: the lines show.
        for (std::uint32_t ch = 0; ch < 2; ++ch)
            if (app.Kernel().H_IsShowedChannel(static_cast<int>(ch)) == 0)
                app.Kernel().H_ShowChannel(ch);
        app.Kernel().D_UpdateShowChannel();
        QApplication::processEvents();
        windows[1]->resize(450, 300);
        RenderForLooking(*windows[1], home, "histogram-window-of-a-replay");
        RenderForLooking(*windows[0], home, "histogram-amplitude-of-a-replay");

        // Editing the first one's X step makes that window again and keeps the other; a step
        // out of range is refused with the standard message.
        QPointer<CHistWnd> first = windows[0];
        QPointer<CHistWnd> second = windows[1];
        const std::size_t asked = prompt.count();
        DialogRunner::ScopedScript step("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            EXPECT_EQ(dialog.List(CWindowsMan::IDC_HIST_LIST).count(), 2);
            dialog.List(CWindowsMan::IDC_HIST_LIST).setCurrentRow(0);
            auto* edit = dialog.item<QLineEdit>(CWindowsMan::IDC_STEP_X);
            EXPECT_EQ(edit->text().toStdString(), "10");
            // setText does not emit editingFinished, so the test does it, as leaving the field
            // would. The step 0.01 is refused with one message and the field goes back to 10; then
            // 5 is accepted.
            edit->setText("0.01");
            emit edit->editingFinished();
            EXPECT_EQ(prompt.count(), asked + 1) << "the operator is told";
            EXPECT_EQ(edit->text().toStdString(), "10") << "the step stays";
            edit->setText("5");
            emit edit->editingFinished();
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        // The first line no longer describes the same window, so its window is replaced. The
        // second line is unchanged and must keep its window, place in the list included.
        EXPECT_TRUE(first.isNull()) << "made again";
        EXPECT_FALSE(second.isNull()) << "kept";
        ASSERT_EQ(man.HistDescriptors().size(), 2u);
        EXPECT_EQ(man.HistDescriptors()[0].xStep, 5.0f);
        EXPECT_EQ(man.HistWindows()[1], second.data());
        EXPECT_EQ(histograms(frame).size(), 2u);

        // Cancel changes nothing; Remove closes the window.
        DialogRunner::ScopedScript cancel("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.List(CWindowsMan::IDC_HIST_LIST).setCurrentRow(1);
            dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_HIST)->click();
            return DialogRunner::pressCancel(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        EXPECT_FALSE(second.isNull());
        EXPECT_EQ(man.HistWindows().size(), 2u);

        // The desktop keeps them: block 36 with both, made again by the restore.
        ASSERT_TRUE(frame.SaveState());
        std::uint32_t length = 0;
        const std::uint8_t* block = app.Kernel().GetBlockPtr_T(CFG_BLOCK_HIST_WINDOWS, &length);
        ASSERT_NE(block, nullptr);
        const auto saved = post_block::ReadHist(CFG_BLOCK_HIST_WINDOWS, std::span(block, length),
                                                frame.Pages().Count(), 30);
        ASSERT_EQ(saved.size(), 2u);
        // The saved descriptor carries what was set in the dialog: duration, the step of 10,
        // cumulative and summed.
        EXPECT_TRUE(saved[1].desc.SameWindow(Hist(kDuration, 10, -1, 1, 1)));
        EXPECT_EQ(app.Kernel().GetBlockPtr_T(CFG_BLOCK_POST_WINDOWS, &length), nullptr) << "no dependence window";
        frame.RestoreState();
        ASSERT_EQ(histograms(frame).size(), 2u);
        EXPECT_EQ(histograms(frame)[0]->windowTitle().toStdString(), "Differential distribution / Amplitude, [dB]");

        DialogRunner::ScopedScript remove("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            // After a removal the next line moves up to row 0, so the same row is removed twice.
            for (int i = 0; i < 2; ++i) {
                dialog.List(CWindowsMan::IDC_HIST_LIST).setCurrentRow(0);
                dialog.item<QPushButton>(CWindowsMan::IDC_REMOVE_HIST)->click();
            }
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        EXPECT_TRUE(histograms(frame).empty());
        EXPECT_FALSE(man.HasWindows());
        ASSERT_TRUE(frame.SaveState());
        EXPECT_EQ(app.Kernel().GetBlockPtr_T(CFG_BLOCK_HIST_WINDOWS, &length), nullptr);
    }), 0);
}

TEST_F(PostManProgramTest, AZonalFilePlotsLocXAtZeroAndItsZoneAsThePackNumber)
{
    WriteConfiguration();
    using namespace post_files;
    // A header that marks the file as holding located hits of scheme 6. Under that scheme the X
    // field of a hit carries a zone number and not a coordinate.
    TAG_MEAS_HEADER recorded{};
    recorded.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    recorded.averagingUs = 1000000;
    recorded.startTime = 100;
    recorded.locSchemeType = 6;
    recorded.locContentFlags = 1;
    QrdWriter qrd(1, recorded);
    for (std::uint32_t i = 0; i < 4; ++i) {
        TAG_EV_DATA_OUT hit = Hit(101 + i, 0, 0, 300);
        hit.x = 3; // the zone
        qrd.Add(hit);
    }
    const auto file = qrd.Save(home / "zonal.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame&, MainFrameHost& host) {
        CPostMan& man = host.PostWindows()->PostMan();
        // Goes to the manager directly, without the dialog. Two windows read the same hits: key 20
        // must ignore the 3 in the X field and plot 0, while key 63 must plot it.
        man.Rebuild({Desc(20, kAmplitude), Desc(63, kAmplitude)}, {});
        ASSERT_EQ(man.Windows().size(), 2u);
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        host.LoadDataFile(file, 0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        // Series 0 is there once the file has been read, so these references are taken after the
        // events were handled.
        const auto& locX = Post2D(man, 0).Graph()->Model().Series().at(0);
        const auto& pack = Post2D(man, 1).Graph()->Model().Series().at(0);
        ASSERT_EQ(locX.count, 4u);
        ASSERT_EQ(pack.count, 4u);
        EXPECT_DOUBLE_EQ(locX.points[3].x, 0);
        EXPECT_DOUBLE_EQ(pack.points[3].x, 3);
    }), 0);
}

// A linear location of one line, 1200 mm long, over channels 0 and 1.
std::filesystem::path LinearLocation(const TempDir& dir)
{
    // The length and the second sensor's position are set to the same 1200 mm and have to be
    // changed together.
    TAG_LOC_GROUP line = loc_test::LinearGroup("Line", 0);
    line.LengthMm = 1200;
    line.Sensors[1].x = 1200;
    const auto path = dir / "line.lfg";
    loc_test::WriteLfg(path, {line});
    return path;
}

// A parametric sample as older systems stored it: the input's value already in its unit.
void AddParamSample(post_files::QrdWriter& qrd, std::uint32_t sec, std::uint32_t usec, std::uint16_t channel,
                    float value, std::uint8_t input)
{
    // Starts as zero, so fields not named here go into the file as zero. The structure is written
    // byte for byte as the record's content.
    loaded_record::TAG_PARAM_SAMPLE sample{};
    sample.sec = sec;
    sample.usec = usec;
    sample.channel = channel;
    sample.value = value;
    sample.input = input;
    qrd.Record(34, &sample, sizeof sample);
}

// A file whose parametric inputs were stored as converted samples, read while a location is
// open: a 3-D window with an input's axis takes each hit's input from the first sample of its
// module not earlier than the hit.
TEST_F(PostManProgramTest, AThreeDimensionalWindowTakesTheInputsFromTheFilesConvertedSamples)
{
    WriteConfiguration();
    using namespace post_files;
    QrdWriter qrd(2, post_files::Recorded(3));
    // The value for the hit with the same index. All three differ, so a point that took the sample
    // of a neighbouring hit would show.
    const float pressures[] = {12, 15, 21};
    for (std::uint32_t i = 0; i < 3; ++i) {
        qrd.Add(Hit(5001 + i, 0, 0, static_cast<std::uint16_t>(400 + 100 * i), 200, static_cast<std::uint16_t>(5 + i)));
        // The sample comes 500 us after its hit and almost a second before the next one, so it is
        // the first that is not earlier than this hit.
        AddParamSample(qrd, 5001 + i, 500, 0, pressures[i], 1);
        // Another input and another module, which the window does not show.
        AddParamSample(qrd, 5001 + i, 500, 0, 99, 2);
        // The values 99 and 77 appear nowhere in the expected points. Either one there would mean
        // that the input or the module was not looked at.
        AddParamSample(qrd, 5001 + i, 500, 1, 77, 1);
    }
    const auto file = qrd.Save(home / "samples.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_TRUE(ReadDataFile(app, host, file));
        {
            // Opening a location reads the reviewed file again, through its header dialog.
            DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
            // The location is opened after the file was read, because it uses the file's channels.
            // The block around it keeps the header answer to this one reading.
            host.OpenLocFile(LinearLocation(home), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        }
        ASSERT_EQ(host.Location()->Manager().GroupCount(), 1u) << "the location is open";
        CPostMan& man = host.PostWindows()->PostMan();
        // Amplitude against counts with the first input on Z, taken from module 0. Counts are on Y
        // so that a point can be traced back to its hit.
        TAG_POST_WND_DESC desc = Desc(kAmplitude, kCounts, 1001);
        desc.module = 0;
        {
            // A window added reads the reviewed file again for it, through the header dialog.
            DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
            man.Rebuild({desc}, {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        }
        const auto posts = WindowsOf<C3DPostWnd>(frame);
        ASSERT_EQ(posts.size(), 1u);
        QApplication::processEvents();
        const auto& lines = posts[0]->Graph()->Lines().Lines();
        ASSERT_GE(lines.size(), 1u);
        // Each hit's point (its counts tell which hit it is) carries the pressure sampled
        // after it.
        std::set<int> hits;
        for (const auto& point : lines[0].points) {
            // Counts were written as 5 + i, so taking 5 off gives the index of the hit. It is
            // checked before it is used as an index into `pressures`.
            const int i = static_cast<int>(point.y) - 5;
            ASSERT_TRUE(i >= 0 && i < 3) << point.y;
            hits.insert(i);
            EXPECT_FLOAT_EQ(point.z, pressures[i]) << i;
        }
        // Order and repeats do not matter here. What counts is that no hit went without a point.
        EXPECT_EQ(hits, (std::set<int>{0, 1, 2})) << "a point for every hit of the module";
        Keep3D(*posts[0], home, "dependence-3d-converted-inputs");
    }), 0);
}

// Read whole for the result, a file's batches post the 3-D windows no refresh: they draw once,
// when the kernel says the file is read. Replayed, each batch asks for its own drawing.
TEST_F(PostManProgramTest, ThreeDimensionalWindowsHoldTheirRefreshesWhileAFileIsReadForItsResult)
{
    WriteConfiguration();
    using namespace post_files;
    QrdWriter qrd(2, post_files::Recorded(8));
    // The hits alternate between the channels, four on each, so the points have to be added up
    // over both lines to get 8.
    for (std::uint32_t i = 0; i < 8; ++i)
        qrd.Add(Hit(5001 + i, 0, static_cast<std::uint16_t>(i % 2), static_cast<std::uint16_t>(300 + 900 * i),
                    20 + 400 * i));
    const auto file = qrd.Save(home / "result.qrd");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        CPostMan& man = host.PostWindows()->PostMan();
        man.Rebuild({Desc(kTime, kAmplitude, kDuration)}, {});
        const auto posts = WindowsOf<C3DPostWnd>(frame);
        ASSERT_EQ(posts.size(), 1u);
        C3DPostWnd& window = *posts[0];
        // The fastest replay: its eight seconds pass in a few milliseconds.
        app.Kernel().m_nReadSpeed = 9;
        // `resultOnly` goes into the header dialog's check box, and `ownRefresh` says whether the
        // window is expected to post refreshes of its own during the reading.
        struct Case {
            const char* what;
            bool resultOnly;
            bool ownRefresh;
        };
        for (const Case& c : {Case{"read for the result", true, false}, Case{"replayed", false, true}}) {
            SCOPED_TRACE(c.what);
            DialogRunner::ScopedScript header("CFileHeaderDlg", [&](QDialog& d) {
                static_cast<DialogBase&>(d).checkItem(CFileHeaderDlg::IDC_RESULT_ONLY, c.resultOnly);
                return DialogRunner::pressOk(d);
            });
            // A colour change waits in the window's queue: any refresh the window posts itself
            // while the file is read comes after it.
            app.Messenger().post(window.MessageTarget(), WM_QUERYDATA, COLORCHANNEL, 0);
            // Both passes use the same window, and both must end with 8 points: a new reading
            // replaces the earlier points and does not add to them.
            host.LoadDataFile(file, 0, 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
            QApplication::processEvents();
            std::size_t points = 0;
            for (const auto& line : window.Graph()->Lines().Lines())
                points += line.points.size();
            EXPECT_EQ(points, 8u);
            // LastRefresh tells which kind was handled last. The colour change was queued first,
            // so if it is still the last one nothing was posted behind it; after a replay
            // something else must have followed.
            if (c.ownRefresh)
                EXPECT_NE(window.LastRefresh(), COLORCHANNEL);
            else
                EXPECT_EQ(window.LastRefresh(), COLORCHANNEL) << "the window posted itself no refresh";
        }
    }), 0);
}

TEST_F(PostManProgramTest, LocatedCoordinatesSpanTheLocationInTheOperatorsUnitAndMarkTheSelectedImpulses)
{
    WriteConfiguration();
    using namespace post_files;
    TAG_MEAS_HEADER recorded = post_files::Recorded(3);
    // The flags say that the hits carry coordinates and a located amplitude. Without them the X
    // values set below would not count as located.
    recorded.locContentFlags = 1 | post_values::kLocatedAmplitude;
    QrdWriter qrd(2, recorded);
    // Two hits lie on the 1200 mm line, and the third, at 2000 mm, lies beyond its end.
    const float xs[] = {300, 900, 2000};
    for (std::uint32_t i = 0; i < 3; ++i) {
        TAG_EV_DATA_OUT hit = Hit(5001 + i, 0, 0, static_cast<std::uint16_t>(400 + 100 * i));
        hit.x = xs[i];
        hit.y = 0;
        qrd.Add(hit);
    }
    // The records start here and are 56 bytes long, so hit i stands at first + 56 * i. These
    // places serve as identifiers below.
    const std::uint32_t first = static_cast<std::uint32_t>(qrd.firstRecord);
    const auto file = qrd.Save(home / "located.qrd");
    // The measurement's waves, one a hit.
    OscWriter osc(2, recorded);
    // The waves take the channel and the times of the hits, so that the two files are recognised
    // as one measurement.
    for (std::uint32_t i = 0; i < 3; ++i)
        osc.Add(Wave(0, 5001 + i, 0));
    const auto waves = osc.Save(home / "located.osc");
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        // The operator reads the file, whose channels the location then uses, and views its
        // waves.
        ASSERT_TRUE(ReadDataFile(app, host, file));
        {
            DialogRunner::ScopedScript open("COscHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
            host.SdoFileOpen(waves, 0);
        }
        ASSERT_EQ(app.Kernel().m_bOscLoaded.load(), 1);
        ASSERT_EQ(app.Kernel().m_bDataLoaded.load(), 1) << "the waves belong to the data";
        host.OpenLocFile(LinearLocation(home), 0);
        // Collects what the program asked so far. If the location does not open, the failure
        // message then shows the reason.
        std::string asked;
        for (const auto& q : prompt.questions())
            asked += q.text + "\n";
        ASSERT_EQ(host.Location()->Manager().GroupCount(), 1u) << "the location is open\n" << asked;
        // The operator works in centimetres.
        app.Kernel().GetHardPtr()->System().lengthUnit = 1;
        DialogRunner::ScopedScript script("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            auto& x = dialog.KeyList(CWindowsMan::IDC_X_PARAM);
            x.setCurrentIndex(x.FindKey(post_values::kLocX));
            return DialogRunner::pressOk(d);
        });
        // The new window is filled by reading the file again.
        DialogRunner::ScopedScript header("CFileHeaderDlg", [](QDialog& d) { return DialogRunner::pressOk(d); });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.Kernel().m_bLoading.load() == 0; }, 10000));
        QApplication::processEvents();
        const auto windows = PostWindows(frame);
        ASSERT_EQ(windows.size(), 1u);
        CPostWnd& window = *windows[0];
        // The unit's text comes from the program's own table, so the expected title follows it.
        const std::string centimetres = sorvikStrings().get(20429);
        EXPECT_EQ(window.windowTitle().toStdString(), "Amplitude, [dB] / Loc. X, " + centimetres);
        EXPECT_TRUE(window.XAxis()->ShowsLengths()) << "located X is a length";
        EXPECT_FALSE(window.YAxis()->ShowsLengths());
        // Both axes count as location axes although Y is the amplitude: the hits in this window
        // come from the location. Only X shows lengths.
        EXPECT_TRUE(window.XAxis()->IsLocationAxis());
        EXPECT_TRUE(window.YAxis()->IsLocationAxis());

        const auto& line = window.Graph()->Model().Series().at(0);
        ASSERT_EQ(line.count, 3u);
        // Points stay in millimetres. The operator's unit changes the labels and the title alone.
        EXPECT_DOUBLE_EQ(line.points[1].x, 900) << "millimetres as located";
        // With the waves viewed each point carries its hit's place in the file.
        ASSERT_TRUE(line.hasExtras);
        // The third hit, two records of 56 bytes after the first.
        EXPECT_EQ(line.extras[2], static_cast<std::int32_t>(first + 2 * 56));
        // The line is 1200 mm long: the axis spans it rounded out to 2500 mm, a point beyond
        // it does not widen the axis.
        const RangeWords& words = window.Graph()->Model().Words();
        EXPECT_EQ(words.fixedX, 1);
        EXPECT_EQ(words.xBottom, 0);
        EXPECT_EQ(words.xTop, 2500);
        EXPECT_EQ(words.fixedY, 0) << "the amplitude follows its points";
        // The operator shows the channel in the channel panel.
        if (app.Kernel().H_IsShowedChannel(0) == 0)
            app.Kernel().H_ShowChannel(0);
        app.Kernel().D_UpdateShowChannel();
        QApplication::processEvents();
        EXPECT_EQ(words.xTop, 2500) << "showing the points keeps the location's span";
        frame.MdiArea().setActiveSubWindow(&window);
        RenderForLooking(window, home, "dependence-located-x");
        const auto& ticks = window.XAxis()->Ticks();
        // rfind with position 0 is a test for the start of the label: the tick at 2500 mm must
        // read 250, with or without decimals.
        EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(),
                                [](const AxisTick& t) { return t.label.rfind("250", 0) == 0; }))
            << "2500 mm labelled in centimetres";

        // The operator shows the impulses of two hits selected on a map: the window marks them.
        const std::vector<std::uint32_t> words2 = {first, 0x00010001, first + 2 * 56, 0x00020002};
        frame.Services().ReadDataAt(2, words2, {{300, 0}, {2000, 0}});
        // Kept as a reference on purpose: it is checked again after the selection has been ended.
        const ImpulseSelection& marks = window.Graph()->Model().Selection();
        EXPECT_EQ(marks.count, 2u);
        EXPECT_EQ(marks.marksShown, 1);
        EXPECT_EQ(marks.words, words2);
        RenderForLooking(window, home, "dependence-located-x-impulses");
        // A click into a graph ends the selection: the marks go.
        CPostMan& man = host.PostWindows()->PostMan();
        man.ShowPulses();
        EXPECT_EQ(marks.count, 0u);
        // No impulses, or none handed, mark nothing.
        man.PassPositionData(0, words2.data());
        man.PassPositionData(2, nullptr);
        EXPECT_EQ(marks.marksShown, 0);
    }), 0);
}

// The pages block of a desktop of `count` pages, the first current.
std::vector<std::uint8_t> PagesBlock(std::uint32_t count)
{
    // A header followed by one name field for each page, all zero at first, so that a name written
    // below is ended by the zeros after it.
    std::vector<std::uint8_t> bytes(PageTable::kHeaderSize + PageTable::kNameSize * count, 0);
    // The header starts with the size of the whole block, the number of pages and the current
    // page, 0 being the first.
    const std::uint32_t words[] = {static_cast<std::uint32_t>(bytes.size()), count, 0};
    std::memcpy(bytes.data(), words, sizeof words);
    // The pages are named by single letters, A, B and C for three of them.
    for (std::uint32_t page = 0; page < count; ++page)
        bytes[PageTable::kHeaderSize + PageTable::kNameSize * page] = static_cast<std::uint8_t>('A' + page);
    return bytes;
}

TEST_F(PostManProgramTest, TheWindowsKeepARecordPerPageAndFollowThePageSwitches)
{
    // The desktop needs several pages from the start, so the block is part of the configuration
    // the program opens with.
    WriteConfiguration({{PageTable::CFG_BLOCK_PAGES, PagesBlock(3)}});
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        ASSERT_EQ(frame.Pages().Count(), 3);
        CPostMan& man = host.PostWindows()->PostMan();
        // A window of each kind: 2-D, then 3-D (a second histogram parameter, a Z axis).
        DialogRunner::ScopedScript add("CWindowsMan", [&](QDialog& d) {
            auto& dialog = static_cast<CWindowsMan&>(d);
            // Two histograms and then two dependence windows. The keys chosen after the second
            // click go to the second line, so index 0 is 2-D and index 1 is 3-D in both lists.
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_HIST)->click();
            auto& second = dialog.KeyList(CWindowsMan::IDC_HIST_Y);
            second.setCurrentIndex(second.FindKey(kDuration));
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            dialog.item<QPushButton>(CWindowsMan::IDC_ADD_POST)->click();
            auto& z = dialog.KeyList(CWindowsMan::IDC_Z_PARAM);
            z.setCurrentIndex(z.FindKey(kCounts));
            return DialogRunner::pressOk(d);
        });
        main_frame_run::Trigger(*frame.findChild<CMainMenu*>(), main_cmd::WindowsManager);
        ASSERT_EQ(man.HistWindows().size(), 2u);
        ASSERT_EQ(man.Windows().size(), 2u);
        EXPECT_NE(dynamic_cast<C3DHistWnd*>(man.HistWindows()[1]), nullptr);
        EXPECT_NE(dynamic_cast<C3DPostWnd*>(man.Windows()[1]), nullptr);
        // Makes the page current and then shows it. Both steps are needed, and the events after
        // them let the windows hide or appear.
        const auto showPage = [&](int page) {
            frame.Pages().SetCurrent(page);
            frame.ShowPage(page, false);
            QApplication::processEvents();
        };
        // Four values in a fixed order: the two histograms, then the two dependence windows, the
        // 2-D one first in both.
        const auto visible = [&] {
            std::vector<bool> shown;
            for (const auto* list : {&man.HistWindows(), &man.Windows()})
                for (const CMyWnd* window : *list)
                    shown.push_back(window->isVisible());
            return shown;
        };
        const std::vector<bool> all(4, true);
        const std::vector<bool> none(4, false);
        EXPECT_EQ(visible(), all) << "made on the current page";
        showPage(1);
        EXPECT_EQ(visible(), none) << "and on it alone";
        showPage(0);
        EXPECT_EQ(visible(), all);

        // Saved with a record per page of each window's size, made again with them: still on
        // the first page only.
        ASSERT_TRUE(frame.SaveState());
        // Both blocks hold one 2-D and one 3-D window, so one length fits both. With page records
        // of 317 and 441 bytes it is 4 + 96 + 3 * 758 = 2374.
        const std::uint32_t expected = 4 + 2 * 48 + 3 * (post_block::kPageRecord2D + post_block::kPageRecord3D);
        std::uint32_t length = 0;
        ASSERT_NE(app.Kernel().GetBlockPtr_T(CFG_BLOCK_HIST_WINDOWS, &length), nullptr);
        EXPECT_EQ(length, expected);
        ASSERT_NE(app.Kernel().GetBlockPtr_T(CFG_BLOCK_POST_WINDOWS, &length), nullptr);
        EXPECT_EQ(length, expected);
        EXPECT_NE(app.Kernel().GetBlockPtr_T(PageTable::CFG_BLOCK_PAGES, &length), nullptr);
        frame.RestoreState();
        ASSERT_EQ(man.HistWindows().size(), 2u);
        ASSERT_EQ(man.Windows().size(), 2u);
        showPage(0);
        EXPECT_EQ(visible(), all);
        // Page 2 was not shown before, neither ahead of the save nor after it. The windows must
        // stay hidden there because of their saved records, not because of an earlier switch.
        showPage(2);
        EXPECT_EQ(visible(), none);
    }), 0);
}

TEST_F(PostManProgramTest, WithoutBlocksNothingIsRestoredNorReloaded)
{
    WriteConfiguration();
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp&, CMainFrame& frame, MainFrameHost&) {
        BatchKernel kernel;
        int reloads = 0;
        int asked = 0;
        // The manager reaches the configuration and the file through these hooks, so it can be
        // tried with a host that has no blocks. Only the hooks this test counts are set.
        CPostMan::Host host;
        host.getBlock = [&](std::uint32_t) -> std::optional<std::vector<std::uint8_t>> {
            ++asked;
            return std::nullopt;
        };
        host.reload = [&] { ++reloads; };
        CPostMan man(frame.Environment(), kernel, host);
        // Finding nothing counts as success, and with no window to fill the file is not read
        // again.
        EXPECT_TRUE(man.RestoreWindows());
        EXPECT_GE(asked, 4) << "blocks 23, 35, 24 and 36 looked for";
        EXPECT_EQ(reloads, 0);
        EXPECT_FALSE(man.HasWindows());
        // A located batch reaches a window like any other: its located amplitude shows when
        // the batch has it.
        man.Rebuild({Desc(kTime, 23)}, {});
        ASSERT_EQ(man.Windows().size(), 1u);
        TAG_EV_DATA_OUT hit = post_files::Hit(2, 0, 0);
        hit.x = 10;
        // The located amplitude sits above the lowest four bits of the flags, so 70 is stored as
        // 70 << 4 = 1120.
        hit.flags = static_cast<std::uint16_t>(70 << 4);
        kernel.batch = {hit};
        // One batch handed over twice. The first call says that it holds a located amplitude, the
        // second that it does not, so the same flags must give 70 and then 0.
        man.OnNewData(4, true);
        man.OnNewData(0, false);
        const auto points = Points(Post2D(man, 0));
        ASSERT_EQ(points.size(), 2u);
        EXPECT_DOUBLE_EQ(points[0].y, 70);
        EXPECT_DOUBLE_EQ(points[1].y, 0) << "no located amplitude in the batch";
        // Closes the window while the small kernel it reads from still exists.
        man.CloseAll();
    }), 0);
}

TEST_F(PostManProgramTest, TheOlderHistogramBlockJoinsTheCurrentOneAndIsGoneAfterTheNextSave)
{
    // The page records are written for one page, which is how many this configuration has: no
    // pages block is given.
    WriteConfiguration({{CFG_BLOCK_OLD_HIST_WINDOWS, OldHistBlock(kCounts, 2)},
                        {CFG_BLOCK_HIST_WINDOWS, Block<TAG_HIST_WND_DESC>({Hist(kAmplitude, 1, -1, 1)}, 1)}});
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        CPostMan& man = host.PostWindows()->PostMan();
        ASSERT_EQ(man.HistWindows().size(), 2u);
        // The window of the older block comes first and the one of the current block after it. The
        // save below keeps that order.
        EXPECT_EQ(man.HistWindows()[0]->windowTitle().toStdString(), "Differential distribution / Counts");
        EXPECT_EQ(man.HistWindows()[1]->windowTitle().toStdString(), "Cumulative distribution / Amplitude, [dB]");
        ASSERT_TRUE(frame.SaveState());
        std::uint32_t length = 0;
        // The next save moves both windows into the current block. If the older one stayed, the
        // following start would make its window a second time.
        EXPECT_EQ(app.Kernel().GetBlockPtr_T(CFG_BLOCK_OLD_HIST_WINDOWS, &length), nullptr);
        const std::uint8_t* block = app.Kernel().GetBlockPtr_T(CFG_BLOCK_HIST_WINDOWS, &length);
        ASSERT_NE(block, nullptr);
        const auto saved = post_block::ReadHist(CFG_BLOCK_HIST_WINDOWS, std::span(block, length), 1, 30);
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_TRUE(saved[0].desc.SameWindow(Hist(kCounts, 2)));
    }), 0);
}

TEST_F(PostManProgramTest, TheOlderBlockJoinsTheCurrentOneAndIsGoneAfterTheNextSave)
{
    // The older form: X, Y and module, then the page record.
    std::vector<std::uint8_t> old{1, 0, 0, 0, kDuration, 0, 0, 0, kCounts, 0, 0, 0, 0, 0, 0, 0};
    // The page record follows as zeros; an entry without it would count as cut.
    old.resize(old.size() + post_block::kPageRecord2D);
    const auto current = Block<TAG_POST_WND_DESC>({Desc(kTime, kAmplitude)}, 1);
    WriteConfiguration({{CFG_BLOCK_OLD_POST_WINDOWS, old}, {CFG_BLOCK_POST_WINDOWS, current}});
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        CPostMan& man = host.PostWindows()->PostMan();
        // One window from each block, the older one's first. Its keys, duration and counts, are
        // taken as they are.
        ASSERT_EQ(man.Windows().size(), 2u);
        EXPECT_EQ(man.Windows()[0]->windowTitle().toStdString(), "Counts / Duration, [mcs]");
        EXPECT_EQ(man.Windows()[1]->windowTitle().toStdString(), "Amplitude, [dB] / Time, [s]");
        ASSERT_TRUE(frame.SaveState());
        std::uint32_t length = 0;
        EXPECT_EQ(app.Kernel().GetBlockPtr_T(CFG_BLOCK_OLD_POST_WINDOWS, &length), nullptr);
        const std::uint8_t* block = app.Kernel().GetBlockPtr_T(CFG_BLOCK_POST_WINDOWS, &length);
        ASSERT_NE(block, nullptr);
        // Both windows are now in the current block, so nothing is lost when the older one goes.
        EXPECT_EQ(post_block::Read(CFG_BLOCK_POST_WINDOWS, std::span(block, length), 1, 30, 4).size(), 2u);
    }), 0);
}

TEST_F(PostManProgramTest, AWindowThatCannotBeMadeTakesItsDescriptorWithIt)
{
    // The middle entry names a parameter this program does not offer.
    const auto configured =
        Block<TAG_POST_WND_DESC>({Desc(kTime, kAmplitude), Desc(kDuration, kCounts, 999), Desc(kTime, kCounts)}, 1);
    // The entry that cannot be made stands between two good ones. At the end of the list a shift
    // between descriptors and windows would go unnoticed.
    WriteConfiguration({{CFG_BLOCK_POST_WINDOWS, configured}});
    EXPECT_EQ(main_frame_run::Run(Options(), prompt, [&](CMainApp& app, CMainFrame& frame, MainFrameHost& host) {
        CPostMan& man = host.PostWindows()->PostMan();
        ASSERT_EQ(man.Windows().size(), 2u);
        ASSERT_EQ(man.Descriptors().size(), 2u) << "descriptor i goes with window i";
        // The window after the failed one has moved up to index 1, and the descriptor at that
        // index must describe it.
        EXPECT_EQ(Post2D(man, 1).XKey(), kTime);
        EXPECT_EQ(Post2D(man, 1).YKey(), kCounts);
        EXPECT_TRUE(man.Descriptors()[1].SameWindow(Desc(kTime, kCounts)));
        EXPECT_EQ(man.Windows()[1]->windowTitle().toStdString(), "Counts / Time, [s]");
        ASSERT_TRUE(frame.SaveState());
        std::uint32_t length = 0;
        const std::uint8_t* block = app.Kernel().GetBlockPtr_T(CFG_BLOCK_POST_WINDOWS, &length);
        ASSERT_NE(block, nullptr);
        const auto saved = post_block::Read(CFG_BLOCK_POST_WINDOWS, std::span(block, length), 1, 30, 4);
        // The save writes the descriptors that are left, so the entry that could not be made is
        // gone from the configuration as well.
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_TRUE(saved[0].desc.SameWindow(Desc(kTime, kAmplitude)));
        EXPECT_TRUE(saved[1].desc.SameWindow(Desc(kTime, kCounts)));
    }), 0);
}

} // namespace
