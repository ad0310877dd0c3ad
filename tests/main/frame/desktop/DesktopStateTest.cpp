/*
 * Checks how the frame turns its desktop into numbered kernel blocks and back: block 3 holds the
 * frame's placement, block 250 the page table, and each graph window has a block under its own
 * type number. Start-up tests must fill kernel.blocks before MakeFrame, because the frame reads
 * them while it is made. The others change the desktop and look at the windows or at the blocks
 * that SaveState writes. Changing the page takes two steps in a fixed order: the page table gets
 * the new current page, then ShowPage shows and hides the windows.
 */
#include "FrameFixture.h"

#include "main/frame/desktop/FramePlacement.h"
#include "main/frame/desktop/PageTable.h"

#include <QMdiSubWindow>
#include "ActivateWindow.h"
#include "SaveRendering.h"

namespace {

using DesktopStateTest = FrameFixture;

TEST_F(DesktopStateTest, SavingTwiceInARowGivesTheSameBlocks)
{
    MakeFrame();
    ASSERT_NE(frame->ToggleGraphWindow(6, 1), 1);
    frame->ToggleGraphWindow(101, 1);
    ASSERT_TRUE(frame->SaveState());
    const FakeFrameKernel::Blocks first = kernel.blocks;
    ASSERT_TRUE(frame->SaveState());
    EXPECT_EQ(kernel.blocks, first);
    // The first four ids belong to the frame as a whole, the last two to the windows opened above.
    for (std::uint32_t id : {3u, 25u, 250u, 253u, 6u, 101u})
        EXPECT_TRUE(kernel.QueryBlock(id)) << id;
    EXPECT_EQ(kernel.blocks.at(3).size(), 60u);
    EXPECT_EQ(kernel.blocks.at(25).size(), sizeof(TAG_MEAS_HEADER));
    EXPECT_EQ(kernel.blocks.at(253), kernel.service);
    EXPECT_EQ(kernel.blocks.at(6).size(), CGraphFrameWnd::kPageConfigSize);
}

TEST_F(DesktopStateTest, ANormalFrameSavedRestoredAndSavedAgainGivesTheSameBlocks)
{
    MakeFrame();
    frame->setGeometry(120, 90, 800, 560);
    // The window system may apply a new geometry late. Saving before the size has arrived would
    // put the old size into the block.
    ASSERT_TRUE(WaitForWindowState([&] { return frame->geometry().size() == QSize(800, 560); }));
    frame->SaveState();
    const FakeFrameKernel::Blocks first = kernel.blocks;
    FramePlacementBlock placement{};
    // The block is a plain byte vector, so it is copied into the struct rather than read through a
    // cast pointer.
    std::memcpy(&placement, first.at(3).data(), sizeof placement);
    EXPECT_EQ(placement.length, 44);
    EXPECT_EQ(placement.showCmd, 1);
    // Right and bottom lie just outside the frame, so the plain difference is the width. With
    // QRect::right(), which is left + width - 1, it would be 799.
    EXPECT_EQ(placement.normalRight - placement.normalLeft, 800);
    EXPECT_EQ(placement.normalBottom - placement.normalTop, 560);

    // Another position and size, so that RestoreState has something to bring back and cannot pass
    // by doing nothing.
    frame->setGeometry(300, 200, 500, 400);
    ASSERT_TRUE(WaitForWindowState([&] { return frame->geometry().size() == QSize(500, 400); }));
    EXPECT_TRUE(frame->RestoreState());
    EXPECT_TRUE(WaitForWindowState([&] { return frame->geometry().size() == QSize(800, 560); }))
        << frame->geometry().width() << "x" << frame->geometry().height();
    frame->SaveState();
    EXPECT_EQ(kernel.blocks, first);
}

TEST_F(DesktopStateTest, AWindowWithBlocksForPageZeroOfThreePagesIsHiddenOnPagesOneAndTwo)
{
    kernel.blocks[250] = PagesBlock(3, 0);
    kernel.blocks[6] = ShownPageBlock();
    MakeFrame();
    ASSERT_EQ(WindowTypes(), std::vector<int>{6});
    CMyWnd* window = frame->FindWindowByType(6);
    EXPECT_EQ(frame->Pages().Count(), 3);
    EXPECT_EQ(window->IsOnPage(0), 1);
    EXPECT_EQ(window->IsOnPage(1), 0);
    EXPECT_EQ(window->IsOnPage(2), 0);
    EXPECT_TRUE(window->isVisible());

    frame->Pages().SetCurrent(1);
    frame->ShowPage(1, false);
    EXPECT_FALSE(window->isVisible());
    frame->Pages().SetCurrent(0);
    frame->ShowPage(0, false);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DesktopStateTest, ANewWindowShowsOnTheCurrentPageOnlyAndActive)
{
    // Three pages with page 1 current, so a window that always went to the first page would fail
    // here.
    kernel.blocks[250] = PagesBlock(3, 1);
    MakeFrame();
    // Window 4 is opened first so that 6 has a rival: being active then shows that the newest
    // window takes over.
    frame->ToggleGraphWindow(4, 1);
    frame->ToggleGraphWindow(6, 1);
    CMyWnd* window = frame->FindWindowByType(6);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->IsOnPage(0), 0);
    EXPECT_EQ(window->IsOnPage(1), 1);
    EXPECT_EQ(window->IsOnPage(2), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), window);
    frame->grab().save(RenderPath("mainframe-new-window.png"));
}

TEST_F(DesktopStateTest, WithoutWindowBlocksStartUpMakesNoWindowAndOneDefaultPage)
{
    MakeFrame();
    EXPECT_TRUE(frame->Windows().empty());
    EXPECT_EQ(frame->Pages().Count(), 1);
    EXPECT_EQ(frame->Pages().Name(0), u"All windows");
    EXPECT_EQ(frame->windowTitle(), " Orvane Zelto (Vesk) ");
    EXPECT_EQ(kernel.notifyMessage, 0u) << "no messenger, no notification target";
}

TEST_F(DesktopStateTest, StartUpMakesTheParametricWindowsOfTheSystem)
{
    struct Case {
        std::uint16_t systemType;
        std::vector<int> types;
    };
    for (const Case& c : {Case{4, {200, 201, 6}}, Case{2, {200, 201, 6}}, Case{1, {200, 201, 202, 203, 6}}}) {
        kernel.blocks.clear();
        kernel.systemType = c.systemType;
        // Every system gets blocks for the same seven types, so the system type alone decides what
        // is made. Types 202 and 203 appear for system 1 only, 33 and 34 for none of the three,
        // and 6 comes after the parametric windows although its number is lower.
        for (int type : {6, 200, 201, 202, 203, 33, 34})
            kernel.blocks[static_cast<std::uint32_t>(type)] = ShownPageBlock();
        MakeFrame();
        EXPECT_EQ(WindowTypes(), c.types) << "system type " << c.systemType;
        // The frame works on the fixture's kernel, so it goes before the next round clears the
        // blocks and changes the system type.
        frame.reset();
    }
}

TEST_F(DesktopStateTest, APageBlockThatIsNoTableGivesTheDefaultTable)
{
    // Takes the block by copy and overwrites one 32-bit word, so each bad block made with it
    // differs from a good one in a single field: size at 0, page count at 4, current page at 8.
    const auto withWord = [](std::vector<std::uint8_t> block, std::size_t offset, std::uint32_t value) {
        std::memcpy(block.data() + offset, &value, sizeof value);
        return block;
    };
    std::vector<std::uint8_t> longer = PagesBlock(2, 0);
    // A table of two pages takes 12 + 256 * 2 = 524 bytes. The block grows to 780 while its size
    // field still says 524.
    longer.resize(longer.size() + 256);
    const std::vector<std::vector<std::uint8_t>> bad{
        withWord(PagesBlock(2, 0), 0, 12 + 256 * 3),   // size field not 12 + 256 n
        withWord(PagesBlock(2, 0), 4, 3),              // count beyond the block
        withWord(PagesBlock(2, 0), 4, 0),              // no page
        withWord(PagesBlock(2, 0), 8, 2),              // current page not below n
        longer,                                        // length not the size field
        std::vector<std::uint8_t>(12, 0),
        {},
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(PageTable::FromBlock(bad[i]).has_value()) << i;
    }
    const auto good = PageTable::FromBlock(PagesBlock(2, 1));
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->Count(), 2);
    EXPECT_EQ(good->Current(), 1);
    EXPECT_EQ(good->Name(1), u"B");

    // Sizes and count are right in this one, but current page 2 does not exist among pages 0 and
    // 1. The frame must drop the whole table, not just correct the page.
    kernel.blocks[250] = bad[3];
    MakeFrame();
    EXPECT_EQ(frame->Pages().Count(), 1);
    EXPECT_EQ(frame->Pages().Name(0), u"All windows");
    frame->SaveState();
    // The default table with its one page: 12 + 256 = 268 bytes.
    EXPECT_EQ(kernel.blocks.at(250).size(), 268u);
}

TEST_F(DesktopStateTest, SwitchingToAPageWithAMaximisedWindowShowsItOnTop)
{
    kernel.blocks[250] = PagesBlock(2, 0);
    MakeFrame();
    frame->ToggleGraphWindow(4, 1);
    frame->ToggleGraphWindow(6, 1);
    CMyWnd* four = frame->FindWindowByType(4);
    CMyWnd* six = frame->FindWindowByType(6);
    // Both on page 1 too, the first one maximised there.
    frame->Pages().SetCurrent(1);
    frame->ShowPage(1, false);
    four->ShowOnPage(1, true);
    six->ShowOnPage(1, true);
    four->showMaximized();
    frame->Pages().SetCurrent(0);
    frame->ShowPage(0, false);
    // Being maximised belongs to the page: four was maximised on page 1 and must be normal on page
    // 0.
    EXPECT_FALSE(four->isMaximized());
    // With six active before the switch, four can come out on top only because it is maximised on
    // page 1, not because it was the last active window.
    frame->MdiArea().setActiveSubWindow(six);

    frame->Pages().SetCurrent(1);
    frame->ShowPage(1, false);
    EXPECT_TRUE(four->isMaximized());
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), four);
}

} // namespace
