// The channel settings sheet as the operator meets it: the kernel from the factory, brought up
// over the real driver against a module emulator on a loopback address of its own, acquiring;
// the sheet opened by the kernel, clicked through on the X server, applied to the modules.
#include "LiveKernelTest.h"
#include "common/ui/DialogRunner.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/settings/channels/CChanSetupMod.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/QtSettingsUi.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "ActivateWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include "SaveRendering.h"

namespace {

constexpr std::uint32_t kChannels = 4;

class ChannelSheetLiveTest : public LiveKernelTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kChannels, 7777));
        ASSERT_NO_FATAL_FAILURE(StartKernel());
    }

    void StartKernel()
    {
        ASSERT_NO_FATAL_FAILURE(BringUpKernel(&ui));
        ASSERT_NO_FATAL_FAILURE(StartNewMeasurement());
        CKernel& kernel = factory->Kernel();
        kernel.H_StartSystem();
        ASSERT_EQ(kernel.GetSystemState(), 1u) << Console();
        // The start sends every setting of every channel; the sheet comes after that.
        ASSERT_TRUE(WaitQuiet(500));
    }

    // Waits until the emulator has received nothing for quietMs.
    bool WaitQuiet(int quietMs)
    {
        std::size_t seen = emulator->journal().entries().size();
        QElapsedTimer still;
        still.start();
        return QTest::qWaitFor(
            [&] {
                const std::size_t now = emulator->journal().entries().size();
                if (now != seen) {
                    seen = now;
                    still.restart();
                }
                return still.elapsed() >= quietMs;
            },
            kTimeoutMs);
    }

    // The device commands the emulator received since the journal was cleared.
    std::vector<emu::DecodedCommand> Commands() const
    {
        std::vector<emu::DecodedCommand> out;
        for (const emu::JournalEntry& e : emulator->journal().entries()) {
            if (e.command && e.command->type == emu::DecodedCommand::kDevice)
                out.push_back(*e.command);
        }
        return out;
    }

    static bool Has(const std::vector<emu::DecodedCommand>& commands, const std::string& name)
    {
        return std::any_of(commands.begin(), commands.end(), [&](const auto& c) { return c.name() == name; });
    }

    // The operator's part inside the shown sheet: channel 1 selected, gain and threshold one
    // step up.
    static void SelectChannelOneAndStep(CGenChanSetupMod& sheet)
    {
        ASSERT_TRUE(ActivateForTest(sheet));
        CChanSetupMod* main = sheet.MainPage();
        ChannelList* list = main->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        ASSERT_EQ(main->SelectedRows(), std::vector<int>{0});
        QTest::mouseClick(main->GainSpin()->UpButton(), Qt::LeftButton);
        QTest::mouseClick(main->ThresholdSpin()->UpButton(), Qt::LeftButton);
    }

    QtSettingsUi ui{&prompt};
};

TEST_F(ChannelSheetLiveTest, ApplySendsChannelOneAndCancelKeepsItThenOkReports)
{
    CKernel& kernel = factory->Kernel();
    COrvaneHard& hard = *kernel.GetHardPtr();
    const TAG_CHANNEL_CFG before = hard.GetModule(0)->Cur();
    const TAG_CHANNEL_CFG otherBefore = hard.GetModule(1)->Cur();
    emulator->journal().clear();

    bool scripted = false;
    {
        DialogRunner::ScopedScript script("CGenChanSetupMod", [&](QDialog& dialog) -> int {
            auto& sheet = static_cast<CGenChanSetupMod&>(dialog);
            scripted = true;
            EXPECT_EQ(sheet.ActivePage(), 0);
            SelectChannelOneAndStep(sheet);
            EXPECT_TRUE(sheet.ApplyEnabled());
            QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_FALSE(sheet.ApplyEnabled());

            // The commands reach the modules while the sheet stays open.
            const TAG_CHANNEL_CFG& now = hard.GetModule(0)->Cur();
            const std::int32_t newGain = before.gain + 1;
            const std::int32_t gainSent = now.boardKind > 1 ? newGain + 34 - now.preGain : newGain;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto commands = Commands();
                    return Has(commands, "SetGain") && Has(commands, "SetThresh");
                },
                kTimeoutMs));
            const auto commands = Commands();
            EXPECT_FALSE(commands.empty());
            for (const emu::DecodedCommand& c : commands) {
                EXPECT_EQ(c.index, commands.front().index) << c.describe();
                EXPECT_EQ(c.value, 1) << c.describe();
                if (c.name() == "SetGain") {
                    EXPECT_EQ(c.words.at(1), static_cast<std::uint32_t>(gainSent)) << c.describe();
                }
                if (c.name() == "SetThresh") {
                    EXPECT_EQ(c.words.at(1), static_cast<std::uint32_t>(now.threshold)) << c.describe();
                }
            }
            EXPECT_NE(now.threshold, before.threshold);
            // The model keeps the old gain until the module confirms the new one (a channel
            // status the program passes on); here the program's part is played.
            EXPECT_EQ(now.gain, before.gain);
            kernel.H_SetChannelGain(static_cast<std::uint32_t>(before.gain + 1), 0);
            EXPECT_EQ(hard.GetModule(0)->Cur().gain, before.gain + 1);
            EXPECT_FALSE(ConsoleHas("System parameters settings changed."));

            // The list shows the new values.
            const std::string gainCell = sheet.MainPage()->List()->topLevelItem(0)->text(4).toStdString();
            const std::string expected = now.boardKind > 1 ? plat::format("%d(%d)", newGain - now.preGain, newGain)
                                                           : plat::format("%d", newGain);
            EXPECT_EQ(gainCell, expected);
            EXPECT_EQ(sheet.MainPage()->List()->topLevelItem(0)->text(6).toStdString(),
                      plat::format("%d", now.threshold));
            const QImage shot = sheet.grab().toImage();
            EXPECT_FALSE(shot.isNull());
            shot.save(RenderPath("chansheet-live.png"));

            QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
            return dialog.result();
        });
        kernel.H_SetupChannels();
    }
    ASSERT_TRUE(scripted);
    // Cancel keeps what Apply sent.
    const TAG_CHANNEL_CFG& after = hard.GetModule(0)->Cur();
    EXPECT_EQ(after.gain, before.gain + 1);
    EXPECT_EQ(hard.GetModule(1)->Cur().gain, otherBefore.gain);
    EXPECT_EQ(hard.GetModule(1)->Cur().threshold, otherBefore.threshold);
    EXPECT_FALSE(ConsoleHas("System parameters settings changed."));

    // A second run ends with OK and reports the change.
    {
        DialogRunner::ScopedScript script("CGenChanSetupMod", [&](QDialog& dialog) -> int {
            auto& sheet = static_cast<CGenChanSetupMod&>(dialog);
            SelectChannelOneAndStep(sheet);
            QTest::mouseClick(sheet.item<QPushButton>(plat::IDOK), Qt::LeftButton);
            return dialog.result();
        });
        kernel.H_SetupChannels();
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto commands = Commands();
            return std::any_of(commands.begin(), commands.end(), [&](const emu::DecodedCommand& c) {
                return c.name() == "SetGain" && c.value == 1 && c.words.size() > 1 &&
                       c.words[1] == static_cast<std::uint32_t>(before.gain + 2 + (before.boardKind > 1 ? 34 - before.preGain : 0));
            });
        },
        kTimeoutMs));
    EXPECT_TRUE(ConsoleHas("System parameters settings changed."));
}

} // namespace
