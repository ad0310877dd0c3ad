// The hardware model over the kernel's configuration store and a real *.cfg file.
#include "HardwareFixture.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/config/ConfigManBlocks.h"
#include "tests/kernel/FakeConfigHost.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ConfigManBlocks, ModelSavedToAFileLoadsBackAndSavesUnchanged)
{
    TempDir dir;
    const auto file = dir / "model.cfg";
    FakeHost host;
    RecordingDeviceApi device;
    FakeLog log;
    FakeConfigHost configHost;
    {
        // The first store and model end with this scope, so the second pair can get its data from
        // the file alone.
        CConfigMan store(configHost);
        ConfigManBlocks blocks(store);
        COrvaneHard hard(host, blocks, device, log);
        hard.InitHardware();
        hard.SetBoardTables({1, 2}, {1, 2}, {3, 2}, {1, 3}, {0, 0}, {0, 0});
        hard.RebuildChannels(5);
        // The copy becomes the current profile, so the threshold of 77 set next lands in the
        // second profile.
        hard.OR_CopyProfile(u"Second", 1, 1);
        hard.GetModule(4)->Cur().threshold = 77;
        // The model has to write its blocks into the store first, since Save puts out what the
        // store holds.
        hard.SaveConfigBlocks();
        ASSERT_TRUE(store.Save(file));
    }
    const auto written = TempDir::ReadAll(file);

    CConfigMan store(configHost);
    ASSERT_EQ(store.Open(file), 1);
    ConfigManBlocks blocks(store);
    COrvaneHard hard(host, blocks, device, log);
    hard.InitHardware();
    ASSERT_EQ(hard.GetMaxChannel(), 5u);
    EXPECT_EQ(hard.ProfileCount(), 2u);
    EXPECT_EQ(hard.CurrentProfile(), 1u);
    EXPECT_EQ(hard.GetModule(4)->Cur().threshold, 77);
    // Board 1 has three channels, so index 3 is the first channel of board 2.
    EXPECT_EQ(hard.GetChanString(3, 0, 0, -1), "2/01");

    hard.SaveConfigBlocks();
    // Saving an unchanged model must produce identical blocks, so the store sees no modification
    // and its image still equals the file.
    EXPECT_FALSE(store.IsModified());
    EXPECT_EQ(store.GetImage(), written);
}

} // namespace
