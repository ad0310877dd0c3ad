/*
 * Sends kernel notification codes to the dispatcher and checks what it asks of the frame and the
 * prompt. The recording frame turns the host calls into lines of text in one list, so a single
 * comparison covers which calls came, with what argument and in what order. Stops are covered most
 * closely: the reason stored in the measurement header, the box, holding during a transition and
 * waiting for an open question. The remaining cases cover routing and the alarm word lists, which
 * arrive as an address in the notification's argument.
 */
#include "main/frame/measurement/CKernelNotifyDispatcher.h"
#include "kernel/alarms/AlarmBatch.h"
#include "main/frame/measurement/IFrameNotifyHost.h"

#include "common/TagMeasHeader.h"
#include "kernel/core/KernelNotify.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the dispatcher asked of the frame, in order.
class RecordingFrame : public IFrameNotifyHost {
public:
    TAG_MEAS_HEADER header{};
    std::vector<std::string> calls;
    // The flag's value at each stop. It has to be sampled there, because the dispatcher has
    // cleared it again by the time the notification returns.
    std::vector<bool> kernelStopDuringStop;
    bool kernelStop = false;
    std::int64_t now = 0;
    // The latest marker's words only; a picture does not change them.
    std::vector<std::uint32_t> alarmWords;
    // Every marker's and picture's words, in the order they came.
    std::vector<std::vector<std::uint32_t>> alarmBlocks;

    TAG_MEAS_HEADER& MeasHeader() override { return header; }
    void SetKernelStop(bool on) override { kernelStop = on; }
    void StopSystem() override
    {
        calls.push_back("stop");
        kernelStopDuringStop.push_back(kernelStop);
    }
    void NewMeasurement(int cause) override { calls.push_back("new " + std::to_string(cause)); }
    void OnStart() override { calls.push_back("start"); }
    void OnOscStart() override { calls.push_back("osc start"); }
    void OnNewData(bool atEnd, std::intptr_t argument) override
    {
        // The two kinds of data call share this method and are told apart by the prefix:
        // KN_READYNEW with 7 gives "data 7", and KN_STOPLOC with 2 gives "loc data 2".
        calls.push_back(std::string(atEnd ? "loc data " : "data ") + std::to_string(argument));
    }
    void OnLocationReady() override { calls.push_back("loc ready"); }
    void UpdateGraphSettings(std::intptr_t a) override { calls.push_back("settings " + std::to_string(a)); }
    void UpdateGraphStyle() override { calls.push_back("style"); }
    void LocationWindowsCommand(std::intptr_t a) override { calls.push_back("loc cmd " + std::to_string(a)); }
    void UpdateOscCount(std::uint32_t n) override { calls.push_back("osc count " + std::to_string(n)); }
    // The line in the list carries no time, so a test has to check the value itself in now.
    void SetNow(std::int64_t t) override { now = t; calls.push_back("now"); }
    void UpdateViewBar() override { calls.push_back("view bar"); }
    void ChannelSetChanged() override { calls.push_back("channels"); }
    void RetitleParametric(int n) override { calls.push_back("retitle " + std::to_string(n)); }
    void VelocityWaveReady() override { calls.push_back("velocity"); }
    void AddTimeMarkerToWindows(std::int32_t s) override { calls.push_back("marker " + std::to_string(s)); }
    void AlarmMarker(const std::vector<std::uint32_t>& words) override
    {
        alarmWords = words;
        alarmBlocks.push_back(words);
        calls.push_back("alarm marker");
    }
    void AlarmPicture(const std::vector<std::uint32_t>& words) override
    {
        alarmBlocks.push_back(words);
        calls.push_back("alarm picture");
    }
    void SelectFont(int i) override { calls.push_back("font " + std::to_string(i)); }
    void PowerRefused() override { calls.push_back("power refused"); }
    void NotifyLater(std::uintptr_t code, std::intptr_t a) override
    {
        calls.push_back("later " + std::to_string(code) + " " + std::to_string(a));
    }
    // False lets the dispatcher serve the notification at once. True means that the frame has
    // taken it over, and the dispatcher then leaves the reason, the box and the stop alone.
    bool HoldDuringTransition(std::uintptr_t code, std::intptr_t a) override
    {
        if (!inTransition)
            return false;
        calls.push_back("held " + std::to_string(code) + " " + std::to_string(a));
        return true;
    }
    bool inTransition = false;
};

// Members are initialised in the order of declaration, so the dispatcher has to stand after the
// frame and the prompt it is built from.
struct Dispatch : testing::Test {
    RecordingFrame frame;
    plat::ScriptedPrompt prompt;
    CKernelNotifyDispatcher dispatcher{frame, prompt};
};

TEST_F(Dispatch, AKernelStopAtALimitStoresItsReasonShowsItsBoxAndStops)
{
    // Cause 1 is the pulse limit. The reason is cleared first, so the value read back must come
    // from this notification.
    frame.header.stopReason = 0;
    EXPECT_EQ(dispatcher.OnKernelNotify(KN_STOPSYSTEM, 1), 1);
    EXPECT_EQ(frame.header.stopReason, MEAS_STOP_PULSES);
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(prompt.questions()[0].text, "Chosen impulse count made.\nSystem stopped!");
    ASSERT_EQ(frame.calls, std::vector<std::string>{"stop"});
    // The flag is on while the system stops, which marks the stop as the kernel's own, and off
    // again afterwards so that it does not carry over to a later stop.
    EXPECT_TRUE(frame.kernelStopDuringStop[0]);
    EXPECT_FALSE(frame.kernelStop);
}

// In the middle of a start, stop or restart, the kernel's stop, restart and start are held for
// after it, not served inside it; its other notices go on.
TEST_F(Dispatch, AStopRestartOrStartDuringATransitionIsHeld)
{
    frame.inTransition = true;
    frame.header.stopReason = 0;
    for (const std::uintptr_t code : {KN_STOPSYSTEM, KN_REPEATSYSTEM, KN_STARTSYSTEM})
        EXPECT_EQ(dispatcher.OnKernelNotify(code, 2), 1);
    dispatcher.OnKernelNotify(KN_UPDATEVIEWBAR, 0);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"held " + std::to_string(KN_STOPSYSTEM) + " 2",
                                                     "held " + std::to_string(KN_REPEATSYSTEM) + " 2",
                                                     "held " + std::to_string(KN_STARTSYSTEM) + " 2", "view bar"}));
    EXPECT_EQ(frame.header.stopReason, 0) << "a held stop took its reason";
    EXPECT_EQ(prompt.count(), 0u);
}

// A prompt that notes what the frame had been asked when each box showed.
class WatchingPrompt final : public plat::IUserPrompt {
public:
    explicit WatchingPrompt(const RecordingFrame& frame) : frame_(frame) {}
    int messageBox(const std::string&, const std::string&, unsigned) override
    {
        // Stores a copy of the list as it stands now; calls made after the box cannot change it.
        callsAtBox.push_back(frame_.calls);
        return plat::IDOK;
    }
    std::vector<std::vector<std::string>> callsAtBox;

private:
    const RecordingFrame& frame_;
};

// The measurement has ended whole, files and calibration, when the box says why: the stop
// does not wait for the operator's answer.
TEST(DispatchStopOrder, AKernelStopAtALimitStopsBeforeItsBoxShows)
{
    RecordingFrame frame;
    WatchingPrompt prompt(frame);
    CKernelNotifyDispatcher dispatcher{frame, prompt};
    dispatcher.OnKernelNotify(KN_STOPSYSTEM, 0);
    ASSERT_EQ(prompt.callsAtBox.size(), 1u);
    // The list already holds the stop when the box opens. A box shown first would have seen an
    // empty list.
    EXPECT_EQ(prompt.callsAtBox[0], std::vector<std::string>{"stop"});
}

// A prompt whose box is open while the test says so.
class OpenBoxPrompt final : public plat::IUserPrompt {
public:
    bool open = true;
    int boxes = 0;
    int messageBox(const std::string&, const std::string&, unsigned) override
    {
        ++boxes;
        return plat::IDOK;
    }
    // Reports a question as open for as long as the test leaves the flag set, whatever boxes have
    // been shown.
    bool asking() const override { return open; }
};

TEST(DispatchWhileAsking, AStopAtALimitWaitsForTheOpenQuestionThenShowsItsBoxAndStops)
{
    RecordingFrame frame;
    OpenBoxPrompt prompt;
    CKernelNotifyDispatcher dispatcher{frame, prompt};
    // With a question open, the stop is handed to NotifyLater with its code and argument
    // unchanged, so it can be served whole later. The system is not stopped yet.
    EXPECT_EQ(dispatcher.OnKernelNotify(KN_STOPSYSTEM, 0), 1);
    EXPECT_EQ(prompt.boxes, 0) << "no box on the open one";
    EXPECT_EQ(frame.calls, std::vector<std::string>{"later " + std::to_string(KN_STOPSYSTEM) + " 0"});
    prompt.open = false;
    // The recording frame only notes the postponed notification, so the test delivers it again
    // itself. This time cause 0 stores the time limit as the reason.
    dispatcher.OnKernelNotify(KN_STOPSYSTEM, 0);
    EXPECT_EQ(prompt.boxes, 1);
    EXPECT_EQ(frame.header.stopReason, MEAS_STOP_TIME);
    EXPECT_EQ(frame.calls.back(), "stop");
}

TEST_F(Dispatch, CausesWithoutAReasonKeepTheStoredOneWithoutABox)
{
    // None of these causes has a reason of its own, so the 3 set before each round must survive.
    // The system is still stopped each time, which gives the three calls counted below.
    for (std::intptr_t cause : {5, -1, 9}) {
        frame.header.stopReason = 3;
        dispatcher.OnKernelNotify(KN_STOPSYSTEM, cause);
        EXPECT_EQ(frame.header.stopReason, 3u) << cause;
    }
    EXPECT_EQ(prompt.count(), 0u);
    EXPECT_EQ(frame.calls.size(), 3u);
}

TEST_F(Dispatch, ALostConnectionStoresSixWithoutABox)
{
    // Cause 6 does replace the stored reason, unlike the causes without one, but it stops the
    // system without asking the operator anything.
    dispatcher.OnKernelNotify(KN_STOPSYSTEM, 6);
    EXPECT_EQ(frame.header.stopReason, MEAS_STOP_CONNECTION_LOST);
    EXPECT_EQ(prompt.count(), 0u);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"stop"});
}

TEST_F(Dispatch, ARepeatStartsANewMeasurementWithTheLimitAsCause)
{
    // A repeat with 0 leaves the stored 4 alone, and one with 1 stores the time limit. The
    // numbering differs from that of a stop, where 0 is the time limit and 1 the pulse limit. The
    // argument is also passed on as the new measurement's cause.
    frame.header.stopReason = 4;
    dispatcher.OnKernelNotify(KN_REPEATSYSTEM, 0);
    EXPECT_EQ(frame.header.stopReason, 4u);
    dispatcher.OnKernelNotify(KN_REPEATSYSTEM, 1);
    EXPECT_EQ(frame.header.stopReason, MEAS_STOP_TIME);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"new 0", "new 1"}));
    EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(Dispatch, RoutesTheOtherCodesAndIgnoresTheUnused)
{
    // A start with 1 also starts the waveforms, giving "start" and "osc start"; a start with 0
    // gives "start" alone.
    dispatcher.OnKernelNotify(KN_STARTSYSTEM, 1);
    dispatcher.OnKernelNotify(KN_STARTSYSTEM, 0);
    dispatcher.OnKernelNotify(KN_READYNEW, 7);
    dispatcher.OnKernelNotify(KN_STOPLOC, 2);
    // A time of 0 is ignored: two times are sent, but the expected list has a single "now".
    dispatcher.OnKernelNotify(KN_SENDTIME, 0);
    dispatcher.OnKernelNotify(KN_SENDTIME, 1700000000);
    dispatcher.OnKernelNotify(KN_SENDMARKER, 125);
    // Codes without a handler still return 1 and must leave no line in the list.
    for (std::uintptr_t unused : {3u, 9u, 12u, 23u, 400u})
        EXPECT_EQ(dispatcher.OnKernelNotify(unused, 1), 1);
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"start", "osc start", "start", "data 7", "loc data 2", "now",
                                                     "marker 125"}));
    EXPECT_EQ(frame.now, 1700000000);
}

TEST_F(Dispatch, AlarmWordListsAreCopiedWithinTheirBound)
{
    // The second word is the length of the whole list, itself included: 4 here, so all four words
    // are copied.
    std::uint32_t words[] = {3, 4, 20, 72};
    dispatcher.OnKernelNotify(KN_SENDALARMMARKER, reinterpret_cast<std::intptr_t>(words));
    EXPECT_EQ(frame.alarmWords, (std::vector<std::uint32_t>{3, 4, 20, 72}));
    // A count this large would read far past the two words that exist. The copy comes back empty,
    // as it does for a null address.
    std::uint32_t impossible[] = {3, 0xFFFFFFFFu};
    EXPECT_TRUE(CKernelNotifyDispatcher::CopyWordList(reinterpret_cast<std::intptr_t>(impossible)).empty());
    EXPECT_TRUE(CKernelNotifyDispatcher::CopyWordList(0).empty());
}

// A batch of the kernel's pictures and markers reaches the frame as the single notifications
// would, in order; a batch whose count or an entry's count is impossible is read no further.
TEST_F(Dispatch, AnAlarmBatchGivesEachPictureAndMarkerInTurnWithinItsBounds)
{
    // A batch starts with its mark and its total length in words. Each entry is a code followed by
    // a block whose second word is the block's length, the code not included. In the first case, 2
    // words of head, 4 for the picture and 5 for each of the two markers make the 16.
    constexpr std::uint32_t B = alarm_batch::kAlarmBatch, M = KN_SENDALARMMARKER, P = KN_SENDLDPICTURE;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> words;
        std::vector<std::string> calls;
        std::vector<std::vector<std::uint32_t>> blocks;
    };
    // In the second case the entry with code 30 takes 1 + 2 words, and the reading goes on at the
    // marker after it. In the third, the last entry claims 9 words where 2 are left, so just the
    // marker before it is delivered. A total of 2 is a head without entries.
    const std::vector<Case> cases = {
        {"a picture and two markers",
         {B, 16, P, 0, 3, 7, M, 0, 4, 5, 72, M, 1, 4, 2, 3},
         {"alarm picture", "alarm marker", "alarm marker"},
         {{0, 3, 7}, {0, 4, 5, 72}, {1, 4, 2, 3}}},
        {"an entry of another code is passed over", {B, 10, 30, 0, 2, M, 2, 4, 5, 60}, {"alarm marker"}, {{2, 4, 5, 60}}},
        {"an entry running past the end stops the reading",
         {B, 10, M, 0, 4, 5, 72, M, 1, 9},
         {"alarm marker"},
         {{0, 4, 5, 72}}},
        {"an impossible count reads nothing", {B, 0xFFFFFFFFu, M, 0, 2}, {}, {}},
        {"an empty batch", {B, 2}, {}, {}},
    };
    for (const Case& c : cases) {
        // The frame is shared by all the cases, so both records are emptied before each one.
        frame.calls.clear();
        frame.alarmBlocks.clear();
        std::vector<std::uint32_t> words = c.words;
        // A batch comes under the same code as a single marker, and its first word tells the two
        // apart. Only the address is passed, so the words have to stay alive during the call.
        EXPECT_EQ(dispatcher.OnKernelNotify(KN_SENDALARMMARKER, reinterpret_cast<std::intptr_t>(words.data())), 1);
        EXPECT_EQ(frame.calls, c.calls) << c.what;
        EXPECT_EQ(frame.alarmBlocks, c.blocks) << c.what;
    }
}

} // namespace
