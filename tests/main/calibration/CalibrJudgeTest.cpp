/*
 * Drives the judgements of the noise test, the preliminary calibration and the calibration with
 * hand-made members, a scripted prompt and a view that records what it is shown. All of them share
 * one run state: the fixture fills its members, the judge marks them, and the prompt notes from it
 * whether the run was active under a question. An evaluation returns either the index of the
 * member taken out or one of the judge's constants; the index is the position in the list, not the
 * channel number. Answers must be queued before the call that asks.
 */
#include "main/calibration/CCalibrJudge.h"
#include "main/calibration/ICalibrKernel.h"
#include "main/calibration/ICalibrView.h"

#include "main/datafiles/SorvikStrings.h"
#include "platform/UserPrompt.h"

#include "FakeCalibrKernel.h"
#include "RecordingCalibrView.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

// Answers from a script and notes, with each question, whether the run was still active.
class WatchingPrompt : public plat::IUserPrompt {
public:
    // Keeps a reference, not a copy, so that each question sees the run as it is at that moment;
    // the run state must outlive the prompt.
    explicit WatchingPrompt(const CalibrRunState& run) : run_(run) {}
    int messageBox(const std::string& text, const std::string&, unsigned type) override
    {
        asked.push_back({text, type, run_.active});
        // Once the script is used up the answer is Cancel. Calling front() on an empty deque would
        // be undefined, and Cancel excludes no channel when a question comes unexpectedly.
        if (answers.empty())
            return plat::IDCANCEL;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    struct Asked {
        std::string text;
        unsigned type;
        int activeDuringBox;
    };
    std::deque<int> answers;
    std::vector<Asked> asked;

private:
    const CalibrRunState& run_;
};

class CalibrJudgeTest : public ::testing::Test {
protected:
    // Member i gets channel 10 + i, and the messages count channels from 1: member 2 is channel 12
    // and appears as ch13. Rebuilding the list also drops the marks an earlier case left in the
    // states.
    void SetMembers(const std::vector<float>& asl)
    {
        run_.members.clear();
        for (std::size_t i = 0; i < asl.size(); ++i)
            run_.members.push_back({std::uint32_t(10 + i), true, 0, asl[i], 1.0f});
    }
    // Builds a new judge for each call, so what carries over from one call to the next lies in
    // run_, view_ and prompt_.
    int Noise(bool onAsl = true) { return CCalibrJudge(run_, view_, prompt_, sorvikStrings()).EvalNoiseTest(onAsl); }
    // Opens the range and the spread so far that values such as 23 and 41 pass together, which
    // leaves the decision to the statistical criteria.
    void WideAslLimits()
    {
        run_.settings.aslMin = 0;
        run_.settings.aslMax = 100;
        run_.settings.aslDelta = 100;
    }

    // Must stay ahead of prompt_, which binds a reference to it when it is constructed.
    CalibrRunState run_;
    RecordingView view_;
    WatchingPrompt prompt_{run_};
};

} // namespace

TEST_F(CalibrJudgeTest, AChannelAboveTheMaximumIsNamedAndMayBeExcluded)
{
    SetMembers({25, 26, 40});
    run_.seconds = 9;
    prompt_.answers = {plat::IDYES};
    EXPECT_EQ(Noise(), 2);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    // The default button is the second, No, so a bare Enter repeats the test instead of excluding
    // a channel.
    EXPECT_EQ(prompt_.asked[0].type, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
    EXPECT_EQ(prompt_.asked[0].activeDuringBox, 0);
    EXPECT_EQ(run_.active, 1);
    EXPECT_EQ(prompt_.asked[0].text.rfind("Suspicious signal level obtained on channel ch13.\n", 0), 0u)
        << prompt_.asked[0].text;
    EXPECT_NE(prompt_.asked[0].text.find("(Yes) -exclude"), std::string::npos);
    // 0x200 keeps the cause, a level above the maximum. Bits 2 and 1 come with the exclusion; the
    // other causes of the noise test set them too.
    EXPECT_EQ(run_.members[2].state, 0x200u | 2 | 1);
    EXPECT_EQ(view_.excluded[12], 1);
    EXPECT_EQ(run_.seconds, 9);
    // Excluding judges the noise quality again and fills the table.
    EXPECT_EQ(view_.results.count(12), 1u);
    EXPECT_GE(view_.fills, 1);
}

TEST_F(CalibrJudgeTest, AnswersOfTheNoiseBox)
{
    struct Case {
        int answer, result;
        std::int32_t secondsAfter;
    } cases[] = {{plat::IDNO, CCalibrJudge::kRepeat, 0}, {plat::IDCANCEL, CCalibrJudge::kInterrupted, 9}};
    // Neither answer marks the member. They differ in the clock: No starts counting again from 0,
    // Cancel leaves the 9 seconds as they were.
    for (const Case& c : cases) {
        SetMembers({25, 26, 40});
        run_.seconds = 9;
        prompt_.answers = {c.answer};
        EXPECT_EQ(Noise(), c.result);
        EXPECT_EQ(run_.seconds, c.secondsAfter);
        EXPECT_EQ(run_.members[2].state, 0u);
    }
}

TEST_F(CalibrJudgeTest, TwoChannelsTooFarApartAskToRetryOnly)
{
    // Excluding one of two members would leave a single channel, so the box offers Retry and
    // Cancel without Yes.
    SetMembers({22, 29});
    prompt_.answers = {plat::IDRETRY};
    run_.seconds = 5;
    EXPECT_EQ(Noise(), CCalibrJudge::kRepeat);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].type, plat::MB_RETRYCANCEL | plat::MB_ICONQUESTION);
    EXPECT_NE(prompt_.asked[0].text.find("ch12"), std::string::npos); // the larger value
    EXPECT_NE(prompt_.asked[0].text.find("(Retry)"), std::string::npos);
    EXPECT_EQ(prompt_.asked[0].text.find("(Yes)"), std::string::npos);
    EXPECT_EQ(run_.seconds, 0);
}

TEST_F(CalibrJudgeTest, BelowTheMinimumSuspectsAShortCircuit)
{
    SetMembers({25, 15, 26});
    prompt_.answers = {plat::IDYES};
    EXPECT_EQ(Noise(), 1);
    EXPECT_NE(prompt_.asked[0].text.find("Possible short measurement circuit."), std::string::npos);
    EXPECT_EQ(run_.members[1].state, 0x100u | 2 | 1);
}

TEST_F(CalibrJudgeTest, StatisticalCriteria)
{
    // Deviations of exactly 2 sigma (10 and 12 values) and 4 sigma (17 values) at the first member.
    const std::vector<float> ten = {27, 23, 26, 24, 25, 25, 25, 25, 25, 25};
    // The squared deviations add up to 10 over 10 values and to 12 over 12, so sigma is 1 in both
    // lists and 27 lies 2 sigma from the mean of 25. Chauvenet's criterion expects 10 x 0.0455 =
    // 0.46 values that far out, less than one half, and refuses; 12 x 0.0455 = 0.55 passes. The
    // divisor must be n: with n - 1 the ten values would give 1.9 sigma and pass as well.
    const std::vector<float> twelve = {27, 23, 26, 24, 26, 24, 25, 25, 25, 25, 25, 25};
    std::vector<float> seventeen(17, 25.0f);
    // One 41 among sixteen 25s gives a mean of 25.94, a sigma of 3.76 and a deviation of 15.06,
    // which is 4 sigma. A single value among n can lie at most sqrt(n - 1) sigma out, so a list of
    // ten could not exceed 3.
    seventeen[0] = 25 + 16;
    struct Case {
        const char* what;
        std::vector<float> asl;
        std::uint32_t threeSigma, chauvenet;
        std::uint32_t cause; // 0: passes
    } cases[] = {
        {"Chauvenet, 2 sigma among 10", ten, 0, 1, 0x2000},
        {"Chauvenet, 2 sigma among 12", twelve, 0, 1, 0},
        {"both, 2 sigma among 10", ten, 1, 1, 0},
        {"3 sigma alone, 4 sigma", seventeen, 1, 0, 0x1000},
        {"neither", seventeen, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetMembers(c.asl);
        WideAslLimits();
        run_.settings.threeSigmaOn = c.threeSigma;
        run_.settings.chauvenetOn = c.chauvenet;
        prompt_.asked.clear();
        prompt_.answers = {plat::IDYES};
        const int result = Noise();
        if (c.cause == 0) {
            EXPECT_EQ(result, CCalibrJudge::kPassed) << c.what;
            EXPECT_TRUE(prompt_.asked.empty()) << c.what;
        } else {
            // Here 0 is the index of the first member, not a pass. In the list of ten, 23 lies
            // just as far out as 27, but the first one found is named.
            EXPECT_EQ(result, 0) << c.what;
            EXPECT_EQ(run_.members[0].state, c.cause | 2 | 1) << c.what;
        }
        if (c.cause == 0) { // the mean row was shown on the way (a failure shows it again after)
            float sum = 0;
            for (float v : c.asl)
                sum += v;
            EXPECT_NEAR(view_.levels[-1].asl, sum / float(c.asl.size()), 1e-4) << c.what;
            EXPECT_FLOAT_EQ(view_.levels[-1].std, -1.0f) << c.what;
        }
    }
}

TEST_F(CalibrJudgeTest, FewChannelsAndCheckOff)
{
    SetMembers({25, 40});
    // With one of the two already out, a single channel remains, which is reported as too few
    // whatever its level is.
    run_.members[0].state = 1; // already excluded
    EXPECT_EQ(Noise(), CCalibrJudge::kTooFew);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Number of channels remained for calibration is less than two");
    EXPECT_EQ(prompt_.asked[0].activeDuringBox, 0);

    prompt_.asked.clear();
    // With the check switched off the test passes although one channel is left, so the switch
    // takes precedence over the count.
    run_.settings.stdCheckOn = 0;
    EXPECT_EQ(Noise(false), CCalibrJudge::kPassed);
    EXPECT_TRUE(prompt_.asked.empty());
}

TEST(CalibrJudgeQuality, Curve)
{
    // A level of 0 has quality 0, levels from 20 to the start at 23 have full quality, and at the
    // end, 100, the quality is down to 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(CCalibrJudge::Quality(0, 23, 100, 50), 0);
    EXPECT_FLOAT_EQ(CCalibrJudge::Quality(20, 23, 100, 50), 1);
    EXPECT_FLOAT_EQ(CCalibrJudge::Quality(23, 23, 100, 50), 1);
    EXPECT_NEAR(CCalibrJudge::Quality(100, 23, 100, 50), 1.0f / 50, 1e-6);
    EXPECT_FLOAT_EQ(CCalibrJudge::Quality(40, 23, 23, 50), 1); // End = Start: flat
    EXPECT_FLOAT_EQ(CCalibrJudge::Quality(40, 23, 100, 0), 1); // a denominator of 0 counts as 1
}

TEST_F(CalibrJudgeTest, NoiseQualityStatuses)
{
    SetMembers({20, -1, 90, 25});
    // A member already marked keeps its state, 1 | 4 = 5, as its status. Of the others, 20 is
    // good, -1 stands for no statistics, and 90 falls below the quality minimum of 0.5 and is
    // marked in the run as well.
    run_.members[3].state = 1 | 4;
    run_.settings.aslQualityMin = 0.5f;
    CCalibrJudge(run_, view_, prompt_, sorvikStrings()).UpdateNoiseQuality(true);
    EXPECT_EQ(view_.results[10].status, 1);
    EXPECT_FLOAT_EQ(view_.results[10].asl, 1.0f);
    EXPECT_EQ(view_.results[11].status, 0); // no noise statistics
    EXPECT_EQ(view_.results[12].status, 0x803);
    EXPECT_EQ(run_.members[2].state, 0x803u);
    EXPECT_EQ(view_.results[13].status, 5);
    EXPECT_EQ(view_.fills, 1);
}


TEST_F(CalibrJudgeTest, NoiseStatisticsLeaveOutWhatTheKernelHasNot)
{
    SetMembers({0, 0, 0});
    run_.seconds = 40;
    FakeCalibrKernel kernel;
    kernel.noise = {{10, {30, 1}}, {12, {32, 1}}}; // channel 11 has none
    CCalibrJudge judge(run_, view_, prompt_, sorvikStrings());
    const CCalibrJudge::NoiseSummary summary = judge.CollectNoiseStatistics(kernel, 0);
    EXPECT_FLOAT_EQ(run_.members[1].asl, -1.0f);
    // The mean is (30 + 32) / 2. Counting channel 11's -1 as a level would give 61 / 3 = 20.3.
    EXPECT_FLOAT_EQ(summary.meanAsl, 31.0f); // channels 10 and 12
    EXPECT_EQ(kernel.asked[0], 15);          // duration 20, counted 15

    struct Case {
        std::uint32_t duration, counted, window;
        std::uint16_t expected;
    } cases[] = {{20, 15, 0, 15}, {10, 15, 0, 7}, {2, 15, 0, 1}, {0, 0, 0, 1}, {60, 40, 0, 32}, {20, 15, 5, 5}};
    // A window given by the caller wins, here 5. Otherwise it follows from duration and counted
    // time: a counted time of 15 shrinks to 7 when the test lasts 10, zeros still give 1, and 40
    // is held at 32.
    for (const Case& c : cases) {
        run_.settings.noiseDuration = c.duration;
        run_.settings.noiseCountedTime = c.counted;
        EXPECT_EQ(judge.NoiseWindow(c.window), c.expected) << c.duration << " " << c.counted;
    }
}

TEST_F(CalibrJudgeTest, AnEmitterThatWasNotHeard)
{
    SetMembers({0, 0, 0});
    CCalibrJudge judge(run_, view_, prompt_, sorvikStrings());
    EXPECT_EQ(judge.EvalPrelimCalibr(1, 0x300), CCalibrJudge::kPassed);
    // Bit 0 of the second argument turns the plain pass into a flagged one; an argument of 0
    // brings up the question.
    EXPECT_EQ(judge.EvalPrelimCalibr(1, 0x301), CCalibrJudge::kPassedFlagged);
    EXPECT_TRUE(prompt_.asked.empty());

    prompt_.answers = {plat::IDYES};
    EXPECT_EQ(judge.EvalPrelimCalibr(1, 0), 1);
    EXPECT_NE(prompt_.asked[0].text.find("from channel ch12 radiation"), std::string::npos);
    // A suspended emitter gets 0x40 without the bits 2 and 1 of an exclusion.
    EXPECT_EQ(run_.members[1].state, 0x40u);
    EXPECT_EQ(view_.suspended[11], 1);
    ASSERT_EQ(view_.markers.size(), 1u);
    EXPECT_EQ(view_.markers[0], "Radiation channel ch12 excluded by user");

    // Two emitters left: Retry or Cancel only.
    prompt_.answers = {plat::IDRETRY};
    EXPECT_EQ(judge.EvalPrelimCalibr(0, 0), CCalibrJudge::kRepeat);
    EXPECT_EQ(prompt_.asked.back().type, plat::MB_RETRYCANCEL | plat::MB_ICONQUESTION);
    // A second suspension leaves member 2 alone, and one emitter is too few, whatever was heard.
    run_.members[0].state = 0x40;
    EXPECT_EQ(judge.EvalPrelimCalibr(2, 0), CCalibrJudge::kTooFew);
}

TEST_F(CalibrJudgeTest, TheFirstParameterBelowItsPassLevelFailsTheCalibration)
{
    SetMembers({0, 0, 0});
    CCalibrJudge::QualityTables tables(3);
    for (auto& row : tables)
        row.fill(0.9f);
    // The first index is the member, the second the parameter, and the parameters are judged in
    // the outer order: member 2's amplitude is reported before member 1's counts, although member
    // 1 comes earlier and has the worse value.
    tables[2][2] = 0.5f; // amplitude below 0.7
    tables[1][5] = 0.1f; // counts below 0.2, judged after the amplitude
    CCalibrJudge judge(run_, view_, prompt_, sorvikStrings());
    prompt_.answers = {plat::IDYES};
    EXPECT_EQ(judge.EvalCalibration(tables), 2);
    EXPECT_EQ(prompt_.asked[0].text.rfind("Low calibration quality obtained\non parameter `A, dB`  for channel ch13.\n", 0), 0u)
        << prompt_.asked[0].text;
    EXPECT_EQ(run_.members[2].state, 0x40u);
    EXPECT_EQ(view_.cleared, std::vector<int>{1});
    EXPECT_EQ(view_.markers.size(), 1u);

    // The suspended member is no longer judged; the counts fail next.
    prompt_.answers = {plat::IDCANCEL};
    // The table still holds 0.5 for member 2, so arriving at the counts shows that its suspension
    // is respected. Two members remain, hence Retry and Cancel.
    EXPECT_EQ(judge.EvalCalibration(tables), CCalibrJudge::kInterrupted);
    EXPECT_NE(prompt_.asked[1].text.find("`Count`"), std::string::npos);
    EXPECT_EQ(prompt_.asked[1].type, plat::MB_RETRYCANCEL | plat::MB_ICONQUESTION);

    for (auto& row : tables)
        row.fill(0.9f);
    EXPECT_EQ(judge.EvalCalibration(tables), CCalibrJudge::kPassed);
}
