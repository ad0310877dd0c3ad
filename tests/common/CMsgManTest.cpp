/*
 * Runs CMsgMan against a scripted prompt that records each question and answers by itself, so no
 * window opens. The tests compare the recorded text, caption and type, and the number the caller
 * gets back.
 */
#include "common/CMsgMan.h"

#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

const plat::StringTable::Entry kEntries[] = {
    {10000, "Invalid file signature. \nFailed to load data."},
    {20, "Save changes?"},
};

class CMsgManTest : public ::testing::Test {
protected:
    // strings and prompt stand before msg because msg is built from them; members are constructed
    // in this order and destroyed in reverse.
    plat::StringTable strings{"test", kEntries};
    // IDOK is the answer given when none is queued.
    plat::ScriptedPrompt prompt{plat::IDOK};
    CMsgMan msg{strings, &prompt};
};

TEST_F(CMsgManTest, BoxesByTextShowTheirKindAndCaption)
{
    EXPECT_EQ(msg.ErrMsg("Disk full", "Data"), 0);
    EXPECT_EQ(msg.InfoMsg("Done"), 0);
    const auto asked = prompt.questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Disk full");
    EXPECT_EQ(asked[0].caption, "Data");
    EXPECT_EQ(asked[0].type, plat::MB_OK | plat::MB_ICONERROR);
    EXPECT_EQ(asked[1].caption, "");
    EXPECT_EQ(asked[1].type, plat::MB_OK | plat::MB_ICONINFORMATION);
}

TEST_F(CMsgManTest, YesNoGivesOneOnlyForYes)
{
    // Answers are used in the order queued: Yes for the first question, No for the second.
    prompt.queueAnswer(plat::IDYES);
    prompt.queueAnswer(plat::IDNO);
    EXPECT_EQ(msg.YesNoMsg(20u), 1);
    EXPECT_EQ(msg.YesNoMsg("Exit?"), 0);
    EXPECT_EQ(prompt.questions()[0].text, "Save changes?");
    EXPECT_EQ(prompt.questions()[0].type, plat::MB_YESNO | plat::MB_ICONQUESTION);
}

TEST_F(CMsgManTest, IdentifierFormsLoadTheTableTextAndAMissingIdShowsAnEmptyBox)
{
    EXPECT_EQ(msg.ErrMsg(10000u), 0);
    // 12345 is not in kEntries: the call returns 1 instead of 0, but the box is still shown.
    EXPECT_EQ(msg.InfoMsg(12345u), 1);
    const auto asked = prompt.questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Invalid file signature. \nFailed to load data.");
    EXPECT_EQ(asked[1].text, "");
}

TEST(CMsgManDefault, WithoutAPromptOfItsOwnAsksTheProcessDefault)
{
    plat::StringTable strings{"test", kEntries};
    plat::ScriptedPrompt scripted{plat::IDYES};
    plat::setDefaultUserPrompt(&scripted);
    CMsgMan msg{strings};
    EXPECT_EQ(msg.YesNoMsg("Continue?"), 1);
    // The default points to a local prompt, so it is cleared before that goes out of scope.
    plat::setDefaultUserPrompt(nullptr);
    EXPECT_EQ(scripted.count(), 1u);
}

} // namespace
