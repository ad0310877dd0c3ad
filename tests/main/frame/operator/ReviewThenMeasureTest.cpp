// A recorded file reviewed between two measurements, as the operator does it: the review shows
// the file's own channel settings, yet the next New Measurement runs on the live ones (the
// modules get them and the new file's head records them), and leaving the program after a
// review keeps the live settings in its configuration.
#include "OperatorTest.h"

#include "common/TagMeasHeader.h"
#include "common/TagFileHdr.h"
#include "kernel/config/CfgRecords.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/TagChannelCfg.h"
#include "kernel/settings/channels/CChanSetupMod.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/datafiles/CFileImageView.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/BinaryFile.h"

#include <QToolButton>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const TAG_CHANNEL_CFG& FirstChannel(CKernel& kernel)
{
    return kernel.GetHardPtr()->GetModule(0)->Cur();
}

// The first channel's threshold as the head of a data file records it (its configuration
// image, one profile); nothing when the file has no such record.
std::optional<std::int32_t> RecordedThreshold(const fs::path& path)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    CFileImageView image;
    if (image.Read(file, sizeof(TAG_FILE_HDR) + sizeof(TAG_MEAS_HEADER)) != CFileImageView::Result::Ok)
        return std::nullopt;
    const std::vector<std::uint8_t>* modules = image.Block(CFG_BLOCK_MODULES);
    if (modules == nullptr || modules->size() < CHANNEL_CFG_SIZE)
        return std::nullopt;
    TAG_CHANNEL_CFG record{};
    std::memcpy(&record, modules->data(), sizeof record);
    return record.threshold;
}

class ReviewThenMeasureTest : public OperatorTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram(4601)); }

    // Options > Channels: the first channel chosen, its threshold one step up, OK. The
    // threshold the live channel then has.
    std::int32_t RaiseFirstThreshold()
    {
        EXPECT_TRUE(WhileShown(
            "CGenChanSetupMod",
            [](QWidget& window) {
                auto& sheet = static_cast<CGenChanSetupMod&>(window);
                ClickRow(sheet.MainPage(), 0);
                QTest::mouseClick(sheet.MainPage()->ThresholdSpin()->UpButton(), Qt::LeftButton);
                QTest::mouseClick(sheet.item<QPushButton>(plat::IDOK), Qt::LeftButton);
            },
            [&] { Trigger(main_cmd::ChannelsParams); }));
        return FirstChannel(program->Kernel()).threshold;
    }

    // The threshold commands sent since the journal was cleared.
    std::vector<emu::DecodedCommand> SentThresholds() const
    {
        std::vector<emu::DecodedCommand> sent;
        for (const emu::JournalEntry& entry : emulator->journal().entries())
            if (entry.command && entry.command->type == emu::DecodedCommand::kDevice &&
                entry.command->name() == "SetThresh" && entry.command->words.size() > 1)
                sent.push_back(*entry.command);
        return sent;
    }

    // The thresholds the first module was sent (a command names the module in its device
    // key's low half).
    std::set<std::uint32_t> ThresholdsSentToFirstModule() const
    {
        std::set<std::uint32_t> values;
        const std::uint16_t module = FirstChannel(program->Kernel()).moduleNumber;
        for (const emu::DecodedCommand& command : SentThresholds())
            if (command.value == module)
                values.insert(command.words[1]);
        return values;
    }

    std::string Described(const std::vector<emu::DecodedCommand>& commands) const
    {
        std::string all;
        for (const emu::DecodedCommand& command : commands)
            all += "\n" + command.describe();
        return all;
    }
};

TEST_F(ReviewThenMeasureTest, ANewMeasurementAfterAReviewRunsOnTheLiveChannels)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Measure("Older.qrd", {}));
    const std::int32_t older = FirstChannel(kernel).threshold;
    const std::int32_t live = RaiseFirstThreshold();
    ASSERT_NE(live, older);
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "Older.qrd"));
    ASSERT_EQ(FirstChannel(kernel).threshold, older) << "the review shows the file's channels";

    emulator->journal().clear();
    ASSERT_NO_FATAL_FAILURE(Measure("Newer.qrd", {}));
    EXPECT_EQ(FirstChannel(kernel).threshold, live);
    EXPECT_EQ(ThresholdsSentToFirstModule(), std::set<std::uint32_t>{static_cast<std::uint32_t>(live)})
        << "the modules were set up with the live threshold" << Described(SentThresholds());
    EXPECT_EQ(RecordedThreshold(DataFolder() / "Newer.qrd"), live) << "the new file's head records it";
    EXPECT_EQ(RecordedThreshold(DataFolder() / "Older.qrd"), older) << "the reviewed file is as it was";
}

TEST_F(ReviewThenMeasureTest, LeavingAfterAReviewKeepsTheLiveSettings)
{
    ASSERT_NO_FATAL_FAILURE(Measure("Older.qrd", {}));
    const std::int32_t live = RaiseFirstThreshold();
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "Older.qrd"));
    ASSERT_NE(FirstChannel(program->Kernel()).threshold, live);

    // Exit, and every question answered Yes: leave, save the changed configuration over the file.
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, kTimeoutMs)) << Questions();
    Quit();
    ASSERT_NO_FATAL_FAILURE(Restart(ProgramOptions()));
    EXPECT_EQ(FirstChannel(program->Kernel()).threshold, live);
}

// Create Config after a review: the wizard's configuration is the live one, so its profiles
// can be confirmed, and the review's file no longer stands in for it.
TEST_F(ReviewThenMeasureTest, AConfigurationCreatedAfterAReviewCanBeConfirmed)
{
    CKernel& kernel = program->Kernel();
    ASSERT_NO_FATAL_FAILURE(Measure("Older.qrd", {}));
    ASSERT_NO_FATAL_FAILURE(ReviewFile(DataFolder() / "Older.qrd"));
    const NewConfiguration made = CreateConfigOfFourModules(true, RenderPath("profiles-after-review.png"));
    ASSERT_TRUE(made.finished) << "the wizard ran to its end";
    EXPECT_TRUE(made.okOffered) << "the new configuration's profiles can be confirmed";
    EXPECT_EQ(kernel.m_bDataLoaded, 0) << "the live channels are the configuration";
    EXPECT_EQ(kernel.H_GetMaxChannel(), 4u);
}

} // namespace
