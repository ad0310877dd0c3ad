/*
 * Checks two helpers that prepare the criterion's inputs: the proposed name of the result file and
 * the fitting of a stored channel selection to the current number of channels. Both are plain
 * calls on values, without a dialog or kernel.
 */
#include "main/post/criteria/engine/StatCriterionInputs.h"

#include <gtest/gtest.h>

namespace {

// The data file gives folder and stem, the previous result only the type: "sta" if its name ends
// so, otherwise "txt". A data file without an extension, or with nothing before the point, gives
// an empty proposal.
TEST(StatCriterionInputsTest, TheProposalFollowsTheDataFileAndThePreviousResultsType)
{
    const struct {
        const char* data;
        const char* previous;
        const char* proposed;
    } cases[] = {
        {"/d/run5.qrd", "/r/old.sta", "/d/run5.sta"},
        {"/d/run5.qrd", "", "/d/run5.txt"},
        {"/d/run5.qrd", "/r/old.txt", "/d/run5.txt"},
        // "sta" at the end decides, with or without a point before it.
        {"/d/run5.qrd", "/r/oldsta", "/d/run5.sta"},
        // A point in a folder's name is no extension.
        {"/d/a.b/run5", "/r/old.sta", ""},
        {"/d/a.b/run5.qrd", "", "/d/a.b/run5.txt"},
        {"/d/run5", "/r/old.sta", ""},
        {"", "/r/old.sta", ""},
        {".qrd", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatCriterionInputs::ProposedName(c.data, c.previous), c.proposed) << c.data << " " << c.previous;
}

// A missing or full selection grows with chosen channels and keeps the count -1, while a partial
// one grows with unchosen channels.
TEST(StatCriterionInputsTest, TheChannelSelectionFitsTheKernelsChannels)
{
    StatCriterionSettings none;
    StatCriterionInputs::FitChannels(none, 3);
    EXPECT_EQ(none.channelSel, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(none.selectedCount, -1);

    StatCriterionSettings all;
    all.channelSel = {1, 1};
    StatCriterionInputs::FitChannels(all, 4);
    EXPECT_EQ(all.channelSel, (std::vector<int>{1, 1, 1, 1})) << "every channel stays chosen";
    EXPECT_EQ(all.selectedCount, -1);

    StatCriterionSettings some;
    some.channelSel = {0, 1};
    some.selectedCount = 1;
    StatCriterionInputs::FitChannels(some, 4);
    EXPECT_EQ(some.channelSel, (std::vector<int>{0, 1, 0, 0})) << "new channels join unchosen";
    EXPECT_EQ(some.selectedCount, 1);
    // Shrinking to one channel drops the chosen one. The count is taken anew and becomes 0, which
    // is distinct from -1 for all.
    StatCriterionInputs::FitChannels(some, 1);
    EXPECT_EQ(some.channelSel, (std::vector<int>{0}));
    EXPECT_EQ(some.selectedCount, 0);

    StatCriterionSettings same;
    same.channelSel = {1, 0};
    same.selectedCount = 1;
    StatCriterionInputs::FitChannels(same, 2);
    EXPECT_EQ(same.channelSel, (std::vector<int>{1, 0}));
    EXPECT_EQ(same.selectedCount, 1);
}

} // namespace
