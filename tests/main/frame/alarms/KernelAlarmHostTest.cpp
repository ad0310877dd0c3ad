// The frame's alarms over the real kernel object (off line).
#include "AlarmRecords.h"
#include "TempDir.h"
#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/alarms/CAlarmList.h"
#include "main/frame/alarms/CAlarmSoundSwitch.h"
#include "main/frame/alarms/CHotKeyList.h"
#include "main/frame/alarms/CKernelAlarmHost.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/LoopMessenger.h"
#include "platform/RecordingSoundPlayer.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

// Runs the lists and the sound switch through CKernelAlarmHost, so saving and loading use the
// kernel's own blocks instead of the fake's map.
TEST(KernelAlarmHost, ListsAndSwitchGoThroughTheKernel)
{
    TempDir dir;
    plat::ScriptedPrompt prompt;
    plat::LoopMessenger messenger;
    plat::RecordingSoundPlayer player;
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &prompt;
    options.currentFolder = dir.path();
    options.soundPlayer = &player;
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    // Nothing here creates none.cfg, so the kernel has to start without a configuration file.
    ASSERT_EQ(kernel.InitKernel(1, dir / "none.cfg", ""), 1);
    CMsgMan messages(sorvikStrings(), &prompt);
    CKernelAlarmHost host(kernel, messages);

    CAlarmList alarms;
    alarms.Replace({AlarmRecord("one"), AlarmRecord("two")}, host);
    alarms.SaveBlock(host);
    std::uint32_t length = 0;
    ASSERT_NE(kernel.GetBlockPtr_T(12, &length), nullptr);
    EXPECT_EQ(length, 2u * 1080);
    // A shorter list replaces the block whole.
    alarms.Replace({AlarmRecord("three")}, host);
    alarms.SaveBlock(host);
    CAlarmList restored;
    ASSERT_EQ(restored.InitAlarms(host), 1);
    ASSERT_EQ(restored.Count(), 1u);
    // The 't' tells "three" from "one", the first record of the longer list saved before.
    EXPECT_EQ(restored.Find(0)->name[0], 't');

    CHotKeyList keys;
    keys.Assign(main_cmd::Stop, 'S', HOTKEYF_CONTROL, host);
    keys.SaveBlock(host);
    CHotKeyList keysBack;
    ASSERT_EQ(keysBack.InitHotKeys(host), 1);
    ASSERT_EQ(keysBack.Records().size(), 1u);
    // Checks the number that is stored for Stop, not just the constant.
    EXPECT_EQ(keysBack.Records()[0].command, 32773u);

    // Without an output device the switch starts off and the menu item is disabled.
    player.setHasOutputDevice(false);
    // A second switch is built further down because the device is looked at during construction.
    CAlarmSoundSwitch off(host, player);
    EXPECT_FALSE(off.IsOn());
    EXPECT_FALSE(off.IsEnabled());
    player.setHasOutputDevice(true);
    CAlarmSoundSwitch on(host, player);
    EXPECT_TRUE(on.IsOn());
    on.OnSound();
    EXPECT_FALSE(on.IsOn());
    EXPECT_FALSE(host.H_GetChanString(0).empty());
    // Counted first, so that prompts from the earlier steps do not matter. ErrMsg then has to add
    // exactly one, with the text for 10001 taken from the string table.
    const std::size_t asked = prompt.count();
    host.ErrMsg(10001);
    ASSERT_EQ(prompt.count(), asked + 1);
    EXPECT_EQ(prompt.questions().back().text, "Incorrect range entered.\nPlease correct it.");
}

} // namespace
