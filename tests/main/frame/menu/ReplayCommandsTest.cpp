/*
 * Checks the replay speed, pause, continue and cancel commands against an in-memory host, without
 * a real reader or panel. The fake holds the replay state in plain fields, which a test may also
 * set directly, and logs only the time, title and continue calls. The speed test goes through
 * CommandHandlers by command identifier, so it covers the registration too, while the pause test
 * calls the command methods directly.
 */
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IReplayHost.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/ReplayCommands.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

const plat::StringTable& menuTestStrings();

namespace {

class FakeReplay : public IReplayHost {
public:
    int speed = 0;
    bool reading = true;
    bool paused = false;
    bool panelShown = true;
    std::string status;
    std::vector<std::string> calls;

    int ReadSpeed() const override { return speed; }
    void SetReadSpeed(int index) override { speed = index; }
    void UpdateTimeText() override { calls.push_back("time"); }
    void StopReading() override { reading = false; }
    bool IsReadPaused() const override { return paused; }
    void SetReadPaused(bool p) override { paused = p; }
    void SetReadStatus(const std::string& s) override { status = s; }
    void ShowTitleWithStatus() override { calls.push_back("title"); }
    // Leaves paused alone, so a false flag after OnContinue proves that the command cleared it
    // itself.
    void ContinueReading() override
    {
        reading = true;
        calls.push_back("continue");
    }
    void HideReadPanel() override { panelShown = false; }
};

TEST(ReplayCommands, SpeedStaysWithinZeroToNine)
{
    FakeReplay host;
    ReplayCommands commands(host, menuTestStrings());
    CommandHandlers handlers;
    commands.RegisterCommands(handlers);
    handlers.OnCommand(main_cmd::ReadSlower); // at 0: nothing
    EXPECT_EQ(host.speed, 0);
    EXPECT_TRUE(host.calls.empty());
    // Twelve steps from 0 reach 9 after nine of them; the last three must leave the speed alone.
    for (int i = 0; i < 12; ++i)
        handlers.OnCommand(main_cmd::ReadFaster);
    EXPECT_EQ(host.speed, 9);
    EXPECT_EQ(host.calls.size(), 9u); // the time text only when the speed changed
    EXPECT_EQ(ReplayCommands::SpeedFactor(host.speed), 500);
    EXPECT_EQ(ReplayCommands::SpeedFactor(5), 25);
    handlers.OnCommand(main_cmd::ReadSlower);
    EXPECT_EQ(host.speed, 8);
}

TEST(ReplayCommands, PauseContinueAndCancel)
{
    FakeReplay host;
    ReplayCommands commands(host, menuTestStrings());
    commands.OnPause();
    EXPECT_FALSE(host.reading);
    EXPECT_TRUE(host.paused);
    EXPECT_EQ(host.status, " - READING PAUSED");
    commands.OnContinue();
    EXPECT_FALSE(host.paused);
    EXPECT_TRUE(host.reading);
    // Cancelling a running replay only stops it.
    commands.OnCancel();
    EXPECT_EQ(host.status, " - READING CANCELED");
    // The whole log is compared, so this also shows that neither pausing nor cancelling the
    // running replay asked for the title.
    EXPECT_EQ(host.calls, std::vector<std::string>{"continue"});
    EXPECT_FALSE(host.panelShown);
    // Cancelling a paused one restores the title with the cancel text.
    host.panelShown = true;
    commands.OnPause();
    commands.OnCancel();
    EXPECT_EQ(host.calls.back(), "title");
    EXPECT_FALSE(host.paused);
    EXPECT_FALSE(host.panelShown);
}

} // namespace
