/*
 * Checks which windows hear of a data manager event, in what order and with what values. Windows
 * are registered under numbered lists, a call on the data manager sends to some of those lists,
 * and the tests usually compare the whole recorded sequence, so a missing, extra or misplaced
 * message fails alike. The last test feeds a gateway record to a decoder hook and sends from the
 * data thread, where UI thread and lock come into play.
 */
#include "DataManFixture.h"

#include <atomic>

using namespace datatest;

namespace {

using Handle = plat::Messenger::Handle;

} // namespace

// The lists are registered as 2, 6, 7, 8 and heard as 7, 6, 2, so the order comes from the
// broadcast and not from registration. List 8 has a window too and must stay silent.
TEST_F(DataManTest, ColorChannelReachesTheDrawingObjectsThenGraphsThenOscilloscopes)
{
    dm->RegisterHandler(2, MakeWindow(2), WM_QUERYOSC);
    dm->RegisterHandler(6, MakeWindow(6), WM_QUERYDATA);
    dm->RegisterHandler(7, MakeWindow(7), WM_QUERYGDI);
    dm->RegisterHandler(8, MakeWindow(8), WM_QUERYDATA);

    dm->D_UpdateColorChannel();

    const std::vector<Received> expected = {{7, WM_QUERYGDI, COLORCHANNEL, 0},
                                            {6, WM_QUERYDATA, COLORCHANNEL, 0},
                                            {2, WM_QUERYOSC, COLORCHANNEL, 0}};
    EXPECT_EQ(Received_(), expected);
}

TEST_F(DataManTest, KernelBroadcastsFollowTheirListTables)
{
    // Each list gets a window and a message number of its own, 0x4001 for list 1 up to 0x4008 for
    // list 8, so a received entry shows which registration it came through.
    for (int list = 1; list <= 8; ++list)
        dm->RegisterHandler(list, MakeWindow(list), 0x4000 + list);
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<int> lists;
        std::uintptr_t code;
        std::intptr_t lParam;
    };
    const std::vector<Case> cases = {
        {"ShowChannel", [&] { dm->D_UpdateShowChannel(); }, {6, 2}, SHOWCHANNEL, 0},
        {"ShowThresh", [&] { dm->D_UpdateShowThresh(5); }, {8}, SHOWCHANNEL, 5},
        {"ColorChannel", [&] { dm->D_UpdateColorChannel(); }, {7, 6, 2}, COLORCHANNEL, 0},
        {"ColorToAll", [&] { dm->D_SetColorToAll(); }, {6, 2}, COLORTOALL, 0},
        {"BackColorToAll", [&] { dm->D_SetBackColorToAll(); }, {6, 2}, BACKCOLORTOALL, 0},
        {"OscRestart", [&] { dm->BroadcastOscRestart(3); }, {2}, QUERYSTART, 3},
    };
    for (const Case& c : cases) {
        ClearReceived();
        c.call();
        std::vector<Received> expected;
        for (int list : c.lists)
            expected.push_back({list, std::uint32_t(0x4000 + list), c.code, c.lParam});
        EXPECT_EQ(Received_(), expected) << c.name;
    }
}

TEST_F(DataManTest, BroadcastSkipsDestroyedAndUnregisteredWindowsAndEmptyLists)
{
    const Handle first = MakeWindow(1);
    const Handle gone = MakeWindow(2);
    const Handle third = MakeWindow(3);
    dm->RegisterHandler(6, first, WM_QUERYDATA);
    dm->RegisterHandler(6, gone, WM_QUERYDATA);
    // This window stays alive and loses its registration, while the one called gone keeps its
    // registration and loses its window. The broadcast has to pass over both and still reach the
    // third.
    const std::uint32_t dropped = dm->RegisterHandler(6, MakeWindow(4), WM_QUERYDATA);
    dm->RegisterHandler(6, third, WM_QUERYDATA);
    messenger.destroyTarget(gone);
    dm->UnRegisterHandler(dropped);

    dm->Broadcast(6, 77, 1);
    dm->Broadcast(5, 77, 1);

    const std::vector<Received> expected = {{1, WM_QUERYDATA, 77, 1}, {3, WM_QUERYDATA, 77, 1}};
    EXPECT_EQ(Received_(), expected);
}

TEST_F(DataManTest, CheckedBroadcastCountsWindowsThatAnswerZero)
{
    dm->RegisterHandler(2, MakeWindow(1, 0), WM_QUERYOSC);
    dm->RegisterHandler(2, MakeWindow(2, 1), WM_QUERYOSC);
    dm->RegisterHandler(2, MakeWindow(3, 0), WM_QUERYOSC);
    // Windows 1 and 3 answer 0, which makes the count 2. Window 3 is still asked after the first
    // zero, so the call does not stop early.
    EXPECT_EQ(dm->BroadcastChecked(2, QUERYSTART, 0), 2);
    EXPECT_EQ(Received_().size(), 3u);
}

TEST_F(DataManTest, StorageResetTellsListSevenFirstThenOneTwoThreeFiveFourSix)
{
    // List 8 is registered as well, and its absence from the expected order shows that the reset
    // does not reach it.
    for (int list = 1; list <= 8; ++list)
        dm->RegisterHandler(list, MakeWindow(list), WM_QUERYDATA);
    dm->H_UpdateMaxChan();
    ASSERT_EQ(dm->QueryStart(), 1);

    std::vector<int> order;
    for (const Received& r : Received_()) {
        EXPECT_EQ(r.wParam, QUERYSTART);
        EXPECT_EQ(r.lParam, 0);
        order.push_back(r.window);
    }
    EXPECT_EQ(order, (std::vector<int>{7, 1, 2, 3, 5, 4, 6}));
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyLoc").size(), 1u);

    ClearReceived();
    ASSERT_EQ(dm->CreateAvgStorage(), 1);
    order.clear();
    for (const Received& r : Received_())
        order.push_back(r.window);
    EXPECT_EQ(order, (std::vector<int>{7, 1, 2, 3, 5, 4, 6}));
}

// A decoder that broadcasts from the data thread: the send returns only once the window's
// handler has run, and the data manager's lock is free meanwhile (the handler calls back in).
TEST_F(DataManTest, SendFromTheDataThreadWaitsForTheUiHandlerWithTheLockReleased)
{
    dm->H_UpdateMaxChan();
    ASSERT_EQ(dm->QueryStart(), 1);

    // The handler notes from the UI thread and the decoder hook from the data thread while the
    // test polls, so the list needs a lock.
    std::mutex orderMutex;
    std::vector<std::string> order;
    auto note = [&](const std::string& step) {
        std::lock_guard guard(orderMutex);
        order.push_back(step);
    };
    auto seen = [&](const std::string& step) {
        std::lock_guard guard(orderMutex);
        return std::find(order.begin(), order.end(), step) != order.end();
    };
    plat::Event gate(plat::Event::Reset::Manual);
    std::atomic<bool> uiThread{false};
    const Handle window = messenger.createTarget([&](std::uint32_t, plat::Messenger::WParam, plat::Messenger::LParam) {
        uiThread = messenger.isUiThread();
        note("handler");
        // Holds the handler open until the test sets the gate. A send that did not wait could note
        // "sent" in this gap, ahead of "handler done", and the order check would fail.
        gate.wait(20000);
        dm->H_InsertTimeMarker(1); // takes the data manager's lock
        note("handler done");
        return plat::Messenger::LResult(1);
    });
    dm->RegisterHandler(HLIST_GRAPH, window, WM_QUERYDATA);
    decoder.afterHit = [&](const std::uint8_t*) {
        dm->Broadcast(HLIST_GRAPH, 0, 0);
        note("sent");
    };

    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    std::vector<std::uint8_t> payload(30, 0);
    payload[0] = 0xAF;
    payload[1] = 0x01;
    gateway.Push({{1, 0x00010001, GW_DEVICE_DATA, 0, payload}});

    ASSERT_TRUE(WaitUntil([&] { return seen("handler"); }));
    gate.set();
    ASSERT_TRUE(WaitUntil([&] { return seen("sent"); }));
    EXPECT_EQ(order, (std::vector<std::string>{"handler", "handler done", "sent"}));
    EXPECT_TRUE(uiThread.load());
    EXPECT_EQ(dm->BufferedWords(), 4u); // the marker the handler wrote
}
