/*
 * Tests saving, creating and loading location set-up files through LocConfigStore, with the
 * program around it replaced by fakes. Each test fills the model, queues the operator's answers in
 * the prompt and the chosen files in the host, and calls the store. It then looks at the model,
 * the bytes on disk and the questions asked. The refusal tests first put a group in the model with
 * HoldOneGroup and end with ExpectUnchanged, because a failed load must leave the set-up as it
 * was. Files come from LfgBytes, so they can hold headers and channels that the store would not
 * write itself.
 */
#include "LfgBytes.h"
#include "LocSetupFakes.h"

#include "main/locsetup/model/LfgFile.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSelectDispatch.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "TempDir.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared. The messages refer to the prompt, and the
// store to the messages, kernel, host and legend, so the store has to come after them.
struct Store : testing::Test {
    TempDir dir;
    plat::ScriptedPrompt prompt{plat::IDYES};
    FakeLocSetupKernel kernel{16};
    FakeLocSetupHost host;
    FakeLegend legend;
    LocSetupPrompt messages{sorvikStrings(), prompt};
    LocConfigStore store{messages, kernel, host, &legend};
    LocSetupModel model{sorvikStrings(), 3, 1, {"One", "Two", "Three"}, ClusterMapSettings{}};

    // The model gets the same 16 channels as the fake kernel, so channel 16 is the first one out
    // of reach in both.
    Store() { model.SetChannelCount(16); }

    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        TempDir::WriteAll(dir / name, bytes);
        return dir / name;
    }
    // A sound file of one linear group on the channels given, with cluster size X.
    std::filesystem::path LinearFile(const std::string& name, std::vector<std::int32_t> channels, std::uint32_t x = 300)
    {
        LfgBytes f;
        // The tag carries the two marks and no channel count. Whether a channel can be reached is
        // decided by the running system's number.
        f.header(33, 8).u32(0x300000).legend(8, x, 250).u32(1);
        LfgBytes::Head head;
        head.name = "Pipe";
        head.schemeType = LOC_LINEAR;
        head.sensorCount = std::uint32_t(channels.size());
        f.groupHead(head, 8, true, true);
        for (std::size_t i = 0; i < channels.size(); ++i)
            f.sensor(channels[i], 0, std::int32_t(i) * 100, 0);
        // A linear group has no cells, so the cell count before the tail is 0.
        f.u32(0).groupTail(8);
        return Write(name, f.data);
    }
    // The model as a group was put in it before a load.
    void HoldOneGroup()
    {
        // These values differ from those of the files loaded later, whose group is called Pipe and
        // whose cluster size is 300 or 320, so any part taken over is noticed.
        model.AddGroup();
        model.Group(0).Name = "Held";
        model.Legend().cellWidth = 111;
        model.SetFileName("held.lfg");
    }
    void ExpectUnchanged()
    {
        // Stops here if the group is gone, since Group(0) below needs one.
        ASSERT_EQ(model.GroupCount(), 1u);
        EXPECT_EQ(model.Group(0).Name, "Held");
        EXPECT_EQ(model.Legend().cellWidth, 111);
        EXPECT_EQ(model.FileName(), "held.lfg");
        // The program's own legend must not have been touched either, not just the model's.
        EXPECT_EQ(legend.replaced, 0);
    }
    // Gives an empty text when nothing was asked, so a missing message shows as a failed
    // comparison.
    std::string LastQuestion() const { return prompt.count() ? prompt.questions().back().text : std::string(); }
};

TEST_F(Store, ANewConfigurationIs192BytesOfHeaderTagLegendAndNoGroups)
{
    kernel.controllerVersion = 0x01006201;
    ASSERT_TRUE(store.WriteNew(model, dir / "new.lfg"));
    const std::vector<std::uint8_t> bytes = TempDir::ReadAll(dir / "new.lfg");
    // 96 bytes of header, 4 of tag, 88 of legend and 4 of group count make 192.
    ASSERT_EQ(bytes.size(), 192u);
    TAG_FILE_HDR h;
    std::memcpy(&h, bytes.data(), sizeof h);
    EXPECT_EQ(h.version, 33u);
    EXPECT_EQ(h.subVersion, 8u);
    EXPECT_EQ(h.fileType, 0xAA03u);
    EXPECT_EQ(h.controllerVersion, 0x01006201u);
    EXPECT_EQ(h.flags, 0x00040500u); // "Version 5.04"
    // The tag 0x300010 low byte first: 16 channels and the two marks.
    const std::uint8_t tag[4] = {16, 0, 0x30, 0};
    EXPECT_TRUE(std::equal(tag, tag + 4, bytes.begin() + 96));
    EXPECT_EQ(bytes[188], 0); // the group count
    // Writing an empty configuration does not make it the model's file; only saving or loading
    // does that.
    EXPECT_EQ(model.FileName(), "");
    EXPECT_EQ(model.SavedBy(), 0u);
}

TEST_F(Store, SavingAsksForANameAndMakesItTheSetUpsFile)
{
    HoldOneGroup();
    model.Group(0).LengthMm = 1000;
    // The fake host hands out the queued files as the operator's choice in the file dialog.
    host.files.push_back(dir / "saved.lfg");
    ASSERT_TRUE(store.Save(model));
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_FALSE(host.prompts[0].open);
    EXPECT_EQ(host.prompts[0].proposed, "held.lfg");
    EXPECT_EQ(host.prompts[0].extension, "lfg");
    EXPECT_EQ(model.FileName(), (dir / "saved.lfg").string());
    EXPECT_EQ(model.SavedBy(), 0x00040500u);
    // A fresh model proves that the values come from the file and not from the one that was saved.
    LocSetupModel other{sorvikStrings(), 3, 1, {}, ClusterMapSettings{}};
    other.SetChannelCount(16);
    ASSERT_TRUE(store.Load(other, dir / "saved.lfg"));
    EXPECT_EQ(other.Group(0).Name, "Held");
    EXPECT_EQ(other.Legend().cellWidth, 111);
}

// The cylinder's channel dialog: confirms the channels it was given.
struct ConfirmingCylinderEditor : ICylinderChannelEditor {
    bool Edit(CylinderChannelSelection& s) override
    {
        // Keeps the number of sensors offered, so the test can see that wrap points were left out;
        // returning true stands for OK.
        given = s.sensors.size();
        return true;
    }
    std::size_t given = 0;
};

TEST_F(Store, ACylinderRingOfOneSavesEveryRecordButAfterSelectAsksForDetailsFirst)
{
    // Two belts: a ring of two sensors with its wrap point, then a ring of one, whose wrap
    // point the writer adds.
    model.AddGroup();
    model.SetCurrent(0);
    TAG_LOC_GROUP& g = model.Group(0);
    g.SchemeType = LOC_CYLINDER;
    g.LengthMm = 3000;
    g.WidthMm = 1000;
    g.BeltCount = 2;
    g.SensorCount = 3;
    // With 1000 mm across the circumference is 3142, so the last record is sensor 0 moved from y
    // 1571 to -1571.
    g.Sensors = {{0, 0, 500, 1571, 0}, {1, 0, 500, -1, 0}, {2, 0, 1500, 1571, 0}, {0, 0, 500, 1571 - 3142, 0}};
    host.files.push_back(dir / "cyl.lfg");
    ASSERT_TRUE(store.Save(model));
    LocSetupModel reloaded{sorvikStrings(), 3, 1, {}, ClusterMapSettings{}};
    reloaded.SetChannelCount(16);
    ASSERT_TRUE(store.Load(reloaded, dir / "cyl.lfg"));
    const std::vector<TAG_LOC_SENSOR>& back = reloaded.Group(0).Sensors;
    // Three sensors and a wrap point for each of the two rings. The fifth record was not in the
    // model and was added while saving.
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[3].y, 1571 - 3142);
    EXPECT_EQ(back[4].channel, 2);
    EXPECT_EQ(back[4].y, 1571 - 3142);

    // Select offers the three sensors without the wrap point and puts the details out of
    // date: nothing is written.
    ConfirmingCylinderEditor cylinder;
    LocSelectEditors editors;
    editors.cylinder = &cylinder;
    // Confirming Select drops the wrap points from the group and marks its details as out of date,
    // which is what the next Save stumbles on.
    ASSERT_TRUE(LocSelectDispatch(editors, kernel).Run(model));
    EXPECT_EQ(cylinder.given, 3u);
    EXPECT_EQ(model.Group(0).SensorCount, 3u);
    ASSERT_EQ(model.Group(0).Sensors.size(), 3u);
    const std::vector<std::uint8_t> saved = TempDir::ReadAll(dir / "cyl.lfg");
    // A file is queued again, so the refusal cannot be mistaken for a cancelled dialog.
    host.files.push_back(dir / "cyl.lfg");
    EXPECT_FALSE(store.Save(model));
    // The message counts groups from 1, so group 1 is index 0.
    EXPECT_EQ(LastQuestion(), "Need to update \"Details\" of group 1!");
    EXPECT_EQ(prompt.questions().back().caption, "Input Error");
    EXPECT_EQ(TempDir::ReadAll(dir / "cyl.lfg"), saved);
    EXPECT_EQ(model.Group(0).Sensors.size(), 3u); // the records stay as they were
}

struct HeaderCase {
    const char* name;
    std::uint32_t signature, type, version, subVersion;
    const char* message;
};

// Store is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class BadHeader : public Store, public testing::WithParamInterface<HeaderCase> {};

TEST_P(BadHeader, IsRefusedWithItsMessageAndChangesNothing)
{
    const HeaderCase c = GetParam();
    LfgBytes f;
    // The body behind the header is sound and has no groups, so only the header can cause the
    // refusal.
    f.header(c.version, c.subVersion, c.type, c.signature).u32(0x300000).legend(8, 200, 200).u32(0);
    HoldOneGroup();
    EXPECT_FALSE(store.Load(model, Write("bad.lfg", f.data)));
    // Just one message although a group is held: the header is judged before the operator is asked
    // about deleting groups.
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(LastQuestion(), c.message);
    ExpectUnchanged();
}

// The signature case also has a wrong type, and its message shows that the signature is checked
// first. The sub-version case is one above the newest known, 8.
INSTANTIATE_TEST_SUITE_P(
    Store, BadHeader,
    testing::Values(HeaderCase{"signature", 0xAA551314, 0xAA04, 33, 8, "Invalid file signature. \nFailed to load data."},
                    HeaderCase{"type", FILE_SIGNATURE, 0xAA04, 33, 8, "Error in location .lfg file"},
                    HeaderCase{"version", FILE_SIGNATURE, 0xAA03, 32, 8, "Invalid data file version.\nFailed to load data."},
                    HeaderCase{"subversion", FILE_SIGNATURE, 0xAA03, 33, 9,
                               "Invalid data file version.\nFailed to load data."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, AFileShorterThanItsHeaderGivesTheFileError)
{
    HoldOneGroup();
    // One byte short of the 96 the header needs.
    EXPECT_FALSE(store.Load(model, Write("short.lfg", std::vector<std::uint8_t>(95, 0))));
    ASSERT_EQ(kernel.fileErrors.size(), 1u);
    EXPECT_EQ(kernel.fileErrors[0].second, FileError::endOfFile);
    // A file that cannot be opened takes the same way through the kernel's file error, so no
    // prompt appears in either case.
    EXPECT_FALSE(store.Load(model, dir / "missing.lfg"));
    EXPECT_EQ(kernel.fileErrors.size(), 2u);
    EXPECT_EQ(prompt.count(), 0u);
    ExpectUnchanged();
}

TEST_F(Store, ATruncatedBodyGivesTheLocationFileError)
{
    HoldOneGroup();
    std::vector<std::uint8_t> bytes = TempDir::ReadAll(LinearFile("whole.lfg", {0, 1}));
    // The header stays whole, so the load gets past it and fails in the body.
    bytes.erase(bytes.end() - 10, bytes.end());
    EXPECT_FALSE(store.Load(model, Write("cut.lfg", bytes)));
    EXPECT_EQ(LastQuestion(), "Error in location .lfg file");
    ExpectUnchanged();
}

TEST_F(Store, ChannelsBeyondTheSystemAskAndNoKeepsEverything)
{
    HoldOneGroup();
    const std::filesystem::path file = LinearFile("wide.lfg", {0, 16});
    prompt.queueAnswer(plat::IDNO); // keep the held group and add the file's
    prompt.queueAnswer(plat::IDNO); // do not go on with inaccessible channels
    // The first No would only have added the file's group, but the second gives up the load, and
    // the held group, legend and file name all have to stay.
    EXPECT_FALSE(store.Load(model, file));
    ASSERT_EQ(prompt.count(), 2u);
    EXPECT_EQ(prompt.questions()[0].text, "Delete currently formed groups?");
    EXPECT_EQ(prompt.questions()[1].text,
              "Created location schemes contains inaccessible channels!\n Do you want to continue work with current "
              "location?");
    ExpectUnchanged();
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDYES);
    ASSERT_TRUE(store.Load(model, file));
    ASSERT_EQ(model.GroupCount(), 1u);
    EXPECT_EQ(model.Group(0).Name, "Pipe");
    // After both are answered with Yes the sensor keeps channel 16; it is neither dropped nor
    // moved to a channel within reach.
    EXPECT_EQ(model.Group(0).Sensors[1].channel, 16);
}

TEST_F(Store, HeldGroupsAreReplacedOrKeptAsTheOperatorChooses)
{
    HoldOneGroup();
    const std::filesystem::path file = LinearFile("two.lfg", {0, 1});
    prompt.queueAnswer(plat::IDNO);
    // No to deleting appends the file's group behind the held one. Its details count as valid
    // because they came complete from the file, and no group is current afterwards.
    ASSERT_TRUE(store.Load(model, file));
    ASSERT_EQ(model.GroupCount(), 2u);
    EXPECT_EQ(model.Group(0).Name, "Held");
    EXPECT_EQ(model.Group(1).Name, "Pipe");
    EXPECT_EQ(model.Entry(1).detailsValid, 1);
    EXPECT_EQ(model.Current(), -1);
    prompt.queueAnswer(plat::IDYES);
    ASSERT_TRUE(store.Load(model, file));
    ASSERT_EQ(model.GroupCount(), 1u);
    EXPECT_EQ(model.Group(0).Name, "Pipe");
    EXPECT_EQ(model.FileName(), file.string());
}

TEST_F(Store, AFileOpenedByNameMakesItsLegendTheProgramsAndAChosenOneDoesNot)
{
    legend.legend.cellWidth = 180;
    const std::filesystem::path file = LinearFile("legend.lfg", {0, 1}, 320);
    host.files.push_back(file);
    // An empty path means that the operator picks the file. The model takes over its legend with
    // width 320, but the program's own legend is not replaced.
    ASSERT_TRUE(store.Load(model, {}));
    EXPECT_TRUE(host.prompts.at(0).open);
    EXPECT_EQ(model.Legend().cellWidth, 320);
    EXPECT_EQ(legend.replaced, 0);
    prompt.queueAnswer(plat::IDYES);
    // The same file given by its path does replace the program's legend, once, with both the width
    // 320 and the height 250 from the file.
    ASSERT_TRUE(store.Load(model, file));
    EXPECT_EQ(legend.replaced, 1);
    EXPECT_EQ(legend.legend.cellWidth, 320);
    EXPECT_EQ(legend.legend.cellHeight, 250);
    // The one queued file was used up by the first load, so the dialog now returns nothing.
    EXPECT_FALSE(store.Load(model, {})); // the operator cancels the file dialog
}

} // namespace
