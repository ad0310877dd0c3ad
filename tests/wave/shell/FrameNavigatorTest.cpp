/*
 * Checks stepping, jumping and hiding in a file of which some frames are hidden. TenFrames
 * connects a FrameNavigator to a marks array, a scripted prompt and a callback that records each
 * frame shown. The navigator counts frames from 0 while the tests and the prompt texts count from
 * 1, so the fixture converts in both directions.
 */
#include "wave/shell/FrameNavigator.h"

#include "platform/ScriptedPrompt.h"
#include "wave/analysis/KembraStrings.h"

#include <gtest/gtest.h>

namespace {

// Ten frames, some hidden; every frame shown is recorded (numbers from 1).
struct TenFrames {
    explicit TenFrames(std::initializer_list<int> hiddenNumbers) : nav(kembraStrings(), prompt)
    {
        // The marks are complete before Open receives their address, so the visible range is
        // worked out with the hidden frames in place.
        marks.assign(10, 0);
        for (int n : hiddenNumbers)
            marks[n - 1] = FrameNavigator::MarkHidden;
        nav.Open(10, &marks, [this](std::uint32_t frame) { shown.push_back(static_cast<int>(frame) + 1); });
        nav.ResetVisibleRange(true);
        // Forgets anything recorded while opening, so a test sees only its own moves.
        shown.clear();
    }
    int Shown() const { return static_cast<int>(nav.shownFrame()) + 1; }
    void Type(const std::string& text) { nav.GoToTyped(text); }

    // Members are constructed in the order declared: prompt has to come before nav, whose
    // constructor is given it.
    plat::ScriptedPrompt prompt;
    std::vector<std::uint8_t> marks;
    FrameNavigator nav;
    std::vector<int> shown;
};

TEST(FrameNavigatorTest, ArrowsSkipHiddenFrames)
{
    TenFrames f({1, 2, 3});
    f.nav.First();
    EXPECT_EQ(f.Shown(), 4);
    EXPECT_FALSE(f.nav.canGoBack());
    f.shown.clear();
    f.nav.ShowPreviousFrame();
    EXPECT_TRUE(f.shown.empty()) << "previous from the first visible frame does nothing";
    EXPECT_EQ(f.Shown(), 4);
    f.nav.Next();
    EXPECT_EQ(f.Shown(), 5);
    f.nav.ShowPreviousFrame();
    EXPECT_EQ(f.Shown(), 4);
    f.nav.Last();
    EXPECT_EQ(f.Shown(), 10);
    EXPECT_FALSE(f.nav.canGoForward());
    EXPECT_TRUE(f.nav.canGoBack());
}

TEST(FrameNavigatorTest, TypedNumbers)
{
    struct Case {
        std::initializer_list<int> hidden;
        std::string typed;
        std::vector<int> answers;
        int shown;                 // frame shown afterwards
        std::string question;      // text asked, empty when none
    };
    // A typed 0 means frame 1 and a minus sign before digits is dropped, so -3 goes to 3. Too
    // large a number stops at 4294967295, the 32-bit maximum, instead of wrapping round to a valid
    // frame. A hidden target offers Yes and No when there are visible frames on both sides, and
    // only OK when there is one side.
    const Case cases[] = {
        {{}, "0", {}, 1, ""},
        {{}, "-3", {}, 3, ""},
        {{}, "11", {}, 1, "Entered number OSC 11 doesn't exist\nMaximum number = 10"},
        {{1, 2, 3}, "0", {plat::IDOK}, 4, "Selected frame 1 is hidden.\nChoose next visible 4 (OK)"},
        {{1, 2, 3, 7}, "7", {plat::IDYES}, 6,
         "Selected frame 7 is hidden.\nChoose previous visible 6 (Yes) or next 8 (No)"},
        {{1, 2, 3, 7}, "7", {plat::IDNO}, 8, ""},
        {{9, 10}, "10", {plat::IDOK}, 8, "Selected frame 10 is hidden.\nChoose previous visible 8 (OK)"},
        {{9, 10}, "10", {plat::IDCANCEL}, 1, ""},
        {{}, " 4 ", {}, 4, ""},
        {{}, "99999999999", {}, 1, "Entered number OSC 4294967295 doesn't exist\nMaximum number = 10"},
        {{}, "x", {}, 1, "Please enter an integer."},
        {{}, "12x", {}, 1, "Please enter an integer."},
        {{}, "-", {}, 1, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        TenFrames f(c.hidden);
        // Each case starts on the first visible frame, so a refused entry leaves frame 1 showing.
        f.nav.First();
        for (int answer : c.answers)
            f.prompt.queueAnswer(answer);
        f.Type(c.typed);
        EXPECT_EQ(f.Shown(), c.shown) << c.typed;
        // An empty question skips this check, also in the rows that queue an answer.
        if (!c.question.empty()) {
            ASSERT_EQ(f.prompt.count(), 1u) << c.typed;
            EXPECT_EQ(f.prompt.questions().front().text, c.question);
        }
    }
}

TEST(FrameNavigatorTest, HidingKeepsOneFrameVisible)
{
    TenFrames f({1, 2, 3, 4, 5, 6, 7, 8});
    f.nav.First();
    EXPECT_EQ(f.Shown(), 9);
    EXPECT_TRUE(f.nav.CanHide());
    // Frame 9 has no visible frame before it, so the view moves forward to 10.
    f.nav.HideCurrentFrame();
    EXPECT_EQ(f.Shown(), 10);
    EXPECT_FALSE(f.nav.CanHide()) << "the last visible frame cannot be hidden";
    // Asked to hide the last visible frame, the navigator does nothing, and the mark stays 0.
    f.nav.HideCurrentFrame();
    EXPECT_EQ(f.marks[9], 0);
}

TEST(FrameNavigatorTest, HidingTheShownFrameShowsTheOneBefore)
{
    TenFrames f({});
    f.nav.First();
    f.nav.Next();
    f.nav.Next();
    EXPECT_EQ(f.Shown(), 3);
    // Here a visible frame does come before the hidden one, so the view goes back to 2 and not on
    // to 4.
    f.nav.HideCurrentFrame();
    EXPECT_EQ(f.Shown(), 2);
    f.nav.Next();
    EXPECT_EQ(f.Shown(), 4) << "next passes the hidden frame";
}

} // namespace
