/*
 * Checks that a scripted prompt answers message boxes without a user, taking queued answers first
 * and the constructor's answer once the queue is empty, and that it can stand in for the default
 * prompt.
 */
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedPrompt, AnswersFromTheQueueThenTheDefaultAndRecordsEveryQuestion)
{
    plat::ScriptedPrompt prompt(plat::IDNO);
    prompt.queueAnswer(plat::IDYES);
    EXPECT_EQ(prompt.messageBox("Save?", "", plat::MB_YESNO), plat::IDYES);
    EXPECT_EQ(prompt.messageBox("Again?", "Cap", plat::MB_YESNO | plat::MB_ICONQUESTION),
              plat::IDNO);
    const auto asked = prompt.questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "Again?");
    EXPECT_EQ(asked[1].caption, "Cap");
    EXPECT_EQ(asked[1].type, plat::MB_YESNO | plat::MB_ICONQUESTION);
}

TEST(DefaultUserPrompt, IsReplaceableAndRefusesQuestionsWhenNobodyCanAnswer)
{
    EXPECT_EQ(plat::defaultUserPrompt().messageBox("Exit?", "", plat::MB_YESNO), plat::IDNO);
    plat::ScriptedPrompt scripted(plat::IDYES);
    plat::setDefaultUserPrompt(&scripted);
    EXPECT_EQ(plat::defaultUserPrompt().messageBox("Exit?", "", plat::MB_YESNO), plat::IDYES);
    // Detaches the local prompt before it goes out of scope.
    plat::setDefaultUserPrompt(nullptr);
    // The count is 1 because the first Exit? was asked before scripted was installed.
    EXPECT_EQ(scripted.count(), 1u);
}

} // namespace
