/*
 * Runs the adapters between the main frame and the kernel (channel source, menu condition reader,
 * switch commands) against a kernel built by the factory. Each test makes its own fixture, so a
 * flag or channel switched in one test does not carry over into the next. Data runs both ways: the
 * kernel's board tables shape the channel panel and its flags become menu conditions, while a
 * panel click or a menu command changes the kernel, and the test reads the change back. The
 * conditions are a snapshot, so Fill has to run again after a kernel change before the menu rules
 * are evaluated.
 */
#include "BarsTestStrings.h"
#include "TempDir.h"

#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/KernelChannelSource.h"
#include "main/frame/bars/KernelMenuConditions.h"
#include "main/frame/bars/KernelSwitchCommands.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuCommandTable.h"
#include "main/frame/menu/MenuConditions.h"
#include "main/frame/menu/MenuRules.h"
#include "platform/ScriptedPrompt.h"
#include "platform/qt/QtMessenger.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include "SaveRendering.h"

namespace {

// The kernel as the program builds it, off line, with two boards of eight channels.
struct KernelFixture {
    KernelFixture()
    {
        options.messenger = &messenger;
        options.prompt = &prompt;
        options.currentFolder = dir.path();
        factory = std::make_unique<KernelFactory>(options);
        EXPECT_EQ(Kernel().InitKernel(1, dir / "none.cfg", ""), 1);
        COrvaneHard& hard = *Kernel().GetHardPtr();
        // Each list holds one entry per board. The two eights add up to the 16 channels rebuilt on
        // the next line, so both calls must change together.
        hard.SetBoardTables({1, 2}, {1, 2}, {8, 8}, {2, 2}, {0, 0}, {0, 0});
        hard.RebuildChannels(16);
    }

    CKernel& Kernel() { return factory->Kernel(); }

    // Members are destroyed in reverse order, so the factory goes first, while the messenger and
    // prompt that options points to still exist.
    TempDir dir;
    plat::QtMessenger messenger;
    plat::ScriptedPrompt prompt{plat::IDNO};
    KernelFactory::Options options;
    std::unique_ptr<KernelFactory> factory;
};

TEST(KernelChannelSource, TwoBoardsOfEightFromTheKernel)
{
    KernelFixture k;
    KernelChannelSource source(k.Kernel());
    ASSERT_EQ(source.GetMaxChannel(), 16u);
    ChannelBoardInfo info;
    // Channels count from 0 but boards from 1: channel 9 lies on board 2, and 16, one past the
    // last channel, gives 0.
    EXPECT_EQ(source.GetChanBoard(9, info), 8u);
    EXPECT_EQ(info.board, 2u);
    EXPECT_EQ(source.GetChanBoard(16, info), 0u);

    CChannelPanelView panel(nullptr, source, barsTestStrings());
    panel.resize(120, 400);
    panel.SetChannels(source.GetMaxChannel(), source.GetMaxBoard());
    panel.RefreshChecks();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_NE(panel.BoardFrame(1), nullptr);
    EXPECT_EQ(panel.BoardFrame(0)->geometry(), QRect(0, 0, 88, 172));
    // The first frame covers rows 0 to 171, so a top of 174 leaves a gap of two rows between the
    // boards.
    EXPECT_EQ(panel.BoardFrame(1)->geometry().top(), 174);
    EXPECT_EQ(panel.ChanButton(8)->geometry().top(), 213);
    EXPECT_EQ(panel.BoardTitle(1)->text(), QStringLiteral("board - 2"));
    panel.grab().save(RenderPath("mainmenu-channel-panel-kernel.png"));

    // The panel's channel button switches the kernel's channel.
    const bool before = source.IsChannelEnabled(3);
    QTest::mouseClick(panel.ChanButton(3), Qt::LeftButton);
    EXPECT_NE(source.IsChannelEnabled(3), before);
}

TEST(KernelMenuConditions, ReadsTheKernelsFlags)
{
    KernelFixture k;
    MenuConditions c;
    KernelMenuConditions::Fill(k.Kernel(), c);
    EXPECT_EQ(c.state, 0);
    EXPECT_TRUE(c.offline);
    EXPECT_FALSE(c.replaying);
    const MenuCommand& open = *MenuCommandTable::Find(main_cmd::DataOpen);
    EXPECT_TRUE(MenuRules::Evaluate(open, c).enabled);
    k.Kernel().m_bLoading = 1;
    k.Kernel().m_bNewMeas = 1;
    // c still holds the values read before the two flags were set, so without this second Fill the
    // checks below would see the old state.
    KernelMenuConditions::Fill(k.Kernel(), c);
    EXPECT_TRUE(c.replaying);
    EXPECT_TRUE(c.prepared);
    EXPECT_FALSE(MenuRules::Evaluate(open, c).enabled);
    k.Kernel().m_bLoading = 0;
}

TEST(KernelSwitchCommands, SwitchTheKernel)
{
    KernelFixture k;
    CKernel& kernel = k.Kernel();
    KernelSwitchCommands switches(kernel);
    CommandHandlers handlers;
    switches.RegisterCommands(handlers);
    MenuConditions c;

    const int autoBefore = kernel.H_IsAutoThreshold();
    handlers.OnCommand(main_cmd::AutoThreshold);
    // Only the value 1 counts as on: 1 becomes 0, and whatever else the kernel returns becomes 1.
    // The check after the second command therefore compares on with on, not the raw values.
    EXPECT_EQ(kernel.H_IsAutoThreshold(), autoBefore == 1 ? 0 : 1);
    handlers.OnCommand(main_cmd::AutoThreshold);
    EXPECT_EQ(kernel.H_IsAutoThreshold() == 1, autoBefore == 1);

    EXPECT_EQ(kernel.m_bSyncScroll, 0);
    handlers.OnCommand(main_cmd::SyncScroll);
    KernelMenuConditions::Fill(kernel, c);
    EXPECT_TRUE(c.syncScroll);
    EXPECT_TRUE(MenuRules::Evaluate(*MenuCommandTable::Find(main_cmd::SyncScroll), c).checked);
    handlers.OnCommand(main_cmd::SyncScroll);
    EXPECT_EQ(kernel.m_bSyncScroll, 0);

    handlers.OnCommand(main_cmd::RadioTuning);
    // The tuning flag is read through the switches' own Fill, not through KernelMenuConditions.
    switches.Fill(c);
    EXPECT_TRUE(c.radioTuning);
    // Start stays off while tuning.
    c.prepared = true;
    // The kernel's Fill left c off line, so what Start needs is set by hand. Tuning is then the
    // one thing holding Start off, as the last check shows once it has ended.
    c.offline = false;
    c.loginEnabled = true;
    EXPECT_FALSE(MenuRules::Evaluate(*MenuCommandTable::Find(main_cmd::Start), c).enabled);
    switches.EndRadioTuning();
    switches.Fill(c);
    EXPECT_TRUE(MenuRules::Evaluate(*MenuCommandTable::Find(main_cmd::Start), c).enabled);
}

} // namespace
