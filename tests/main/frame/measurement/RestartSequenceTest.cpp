#include "main/frame/measurement/RestartSequence.h"

#include "kernel/core/KernelNotify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Sequence : testing::Test {
    RestartSequence sequence;
    std::vector<std::string> events;

    void SetUp() override
    {
        sequence.handOn = [this](std::uintptr_t code, std::intptr_t argument) {
            events.push_back("notice " + std::to_string(code) + " " + std::to_string(argument));
        };
        sequence.holdBoxes = [this](bool hold) { events.push_back(hold ? "boxes held" : "boxes shown"); };
    }
};

// Notices that would begin a stop, restart or start while one is under way wait for its end,
// also for the end of the outermost of nested ones, and then go on in the order they came,
// after the boxes it held.
TEST_F(Sequence, NoticesDuringATransitionWaitForItsEndAndGoOnInOrder)
{
    EXPECT_FALSE(sequence.Hold(KN_REPEATSYSTEM, 2)) << "nothing is held outside a transition";
    {
        const RestartSequence::Transition outer(sequence);
        EXPECT_TRUE(sequence.Hold(KN_REPEATSYSTEM, 2));
        {
            const RestartSequence::Transition inner(sequence);
            EXPECT_TRUE(sequence.Hold(KN_STOPSYSTEM, 1));
        }
        EXPECT_EQ(events, std::vector<std::string>{"boxes held"}) << "handed on inside the outer transition";
        EXPECT_TRUE(sequence.InTransition());
    }
    EXPECT_FALSE(sequence.InTransition());
    EXPECT_EQ(events, (std::vector<std::string>{"boxes held", "boxes shown",
                                                "notice " + std::to_string(KN_REPEATSYSTEM) + " 2",
                                                "notice " + std::to_string(KN_STOPSYSTEM) + " 1"}));
    events.clear();
    {
        const RestartSequence::Transition again(sequence);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"boxes held", "boxes shown"})) << "a notice handed on twice";
}

// The restart's states: files made wait for the start; a stop or a review abandons only files
// that wait; the start or a failure ends the restart.
TEST_F(Sequence, OnlyFilesWaitingForTheStartAreAbandoned)
{
    EXPECT_FALSE(sequence.Abandon());
    sequence.Begin();
    EXPECT_EQ(sequence.Current(), RestartSequence::State::Preparing);
    EXPECT_FALSE(sequence.Abandon()) << "the restart's own stop abandoned it";
    EXPECT_EQ(sequence.Current(), RestartSequence::State::Preparing);
    sequence.Prepared(1);
    EXPECT_TRUE(sequence.AwaitingStart());
    EXPECT_EQ(sequence.Capture(), 1);
    EXPECT_TRUE(sequence.Abandon());
    EXPECT_EQ(sequence.Current(), RestartSequence::State::Idle);
    sequence.Begin();
    sequence.Prepared(0);
    sequence.End();
    EXPECT_FALSE(sequence.AwaitingStart());
}

} // namespace
