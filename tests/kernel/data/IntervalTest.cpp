#include "DataManFixture.h"

using namespace datatest;

namespace {

class IntervalTest : public DataManTest {
protected:
    void SetUp() override
    {
        DataManTest::SetUp();
        dm->H_UpdateMaxChan();
        ASSERT_EQ(dm->QueryStart(), 1);
        ASSERT_TRUE(dm->D_SetUpperLimitTime(0, 0, 1000000));
        dm->D_StartTime(100);
    }
};

} // namespace

TEST_F(IntervalTest, AnAveragedRecordEndsTheIntervalAtHalfAnIntervalPastItsStart)
{
    EXPECT_FALSE(dm->IsIntervalOver(TAG_AETIME{100, 499999}));
    EXPECT_TRUE(dm->IsIntervalOver(TAG_AETIME{100, 500000}));
    EXPECT_TRUE(dm->IsIntervalOver(TAG_AETIME{101, 0}));
    EXPECT_FALSE(dm->IsIntervalOver(TAG_AETIME{99, 900000}));
}

TEST_F(IntervalTest, ChannelsLackingAnAveragedRecordTakeThePreviousInterval)
{
    {
        std::lock_guard guard(dm->Lock());
        for (std::uint32_t ch = 0; ch < 3; ++ch) {
            ChannelState* c = dm->Channel(ch);
            c->previous.events = 10;
            c->previous.amplitudeSum = 1000;
        }
        // Channel 0 had both records, channel 1 only the averaged one, channel 2 none.
        dm->Channel(0)->current.avgRecords = 1;
        dm->Channel(0)->current.auxRecords = 1;
        dm->Channel(0)->current.events = 2;
        dm->Channel(0)->current.amplitudeSum = 50;
        dm->Channel(1)->current.avgRecords = 1;
        dm->Channel(1)->current.events = 4;
        dm->Channel(1)->current.amplitudeSum = 4;
        dm->EndInterval(TAG_AETIME{101, 7});
    }
    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[0], 25.0);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[1], 100.0);
    EXPECT_DOUBLE_EQ(dm->D_GetAvgAmp(0)[2], 100.0);
    EXPECT_EQ(dm->Settings().IntervalStart().sec, 101u);
    EXPECT_EQ(dm->Settings().IntervalStart().usec, 7);
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyNew").size(), 1u);
}

// Between the stop's own last cycle and the modules' stop, averaged records still come: the
// interval they end is not handed to the windows (it would repeat the last interval's values
// for the channels whose records had not come yet). The next start delivers intervals again.
TEST_F(IntervalTest, NoIntervalEndsAfterTheStopsLastCycleUntilTheNextStart)
{
    kernel.state = SYSTEM_RUNNING;
    const auto endWithOneChannelsRecord = [this](TAG_AETIME t) {
        std::lock_guard guard(dm->Lock());
        dm->Channel(0)->current.avgRecords = 1;
        dm->Channel(0)->current.auxRecords = 1;
        dm->Channel(0)->current.events = 3;
        dm->EndInterval(t);
    };
    dm->OnStop();
    ASSERT_EQ(kernel.NoticesNamed("N_StopLoc").size(), 1u);
    const std::uint32_t delivered = dm->Averages().IntervalCount();
    endWithOneChannelsRecord(TAG_AETIME{101, 0});
    EXPECT_TRUE(kernel.NoticesNamed("N_ReadyNew").empty());
    EXPECT_EQ(dm->Averages().IntervalCount(), delivered);
    EXPECT_EQ(dm->Settings().IntervalStart().sec, 101u);

    dm->OnStart();
    endWithOneChannelsRecord(TAG_AETIME{102, 0});
    EXPECT_EQ(kernel.NoticesNamed("N_ReadyNew").size(), 1u);
    EXPECT_EQ(dm->Averages().IntervalCount(), delivered + 1);
}

TEST_F(IntervalTest, AutosaveSyncsTheFileEverySixtySevenSeconds)
{
    MemoryStreamFile file;
    dm->D_SetDataFilePtr(&file);
    hardware.startTime = TAG_AETIME{100, 0};
    dm->OnStart();
    {
        std::lock_guard guard(dm->Lock());
        const TAG_EV_DATA_OUT hit = MakeHit(0);
        dm->WriteRecord(&hit, KIND_EV_DATA);
        dm->MarkDataUnsaved();
        dm->AutosaveCheck(166);
    }
    EXPECT_EQ(file.syncs, 0);
    EXPECT_EQ(dm->D_IsUnsavedData(), 1);
    {
        std::lock_guard guard(dm->Lock());
        dm->AutosaveCheck(167);
    }
    EXPECT_EQ(file.syncs, 1);
    EXPECT_EQ(dm->D_IsUnsavedData(), 0);
    EXPECT_EQ(dm->Settings().NextAutosave().sec, 234u);
    // While a data file is viewed the live file is left alone, but the clock moves on.
    kernel.dataFileView = true;
    {
        std::lock_guard guard(dm->Lock());
        dm->AutosaveCheck(300);
    }
    EXPECT_EQ(file.syncs, 1);
    EXPECT_EQ(dm->Settings().NextAutosave().sec, 301u);
}

TEST_F(IntervalTest, ANewChannelCountRebuildsTheStoragesForIt)
{
    hardware.channels = 6;
    dm->H_UpdateMaxChan();
    EXPECT_EQ(dm->ChannelCount(), 6u);
    EXPECT_EQ(dm->Averages().Channels(), 6u);
    EXPECT_EQ(dm->D_GetEvCapacity(5), 1024u);
    hardware.channels = 0;
    dm->H_UpdateMaxChan();
    EXPECT_EQ(dm->ChannelCount(), 0u);
    EXPECT_EQ(dm->D_GetEvCapacity(0), 0u);
    {
        std::lock_guard guard(dm->Lock());
        EXPECT_FALSE(dm->StoreHit(MakeHit(0), 0));
        dm->OnCycleEnd(0); // nothing to average, nothing breaks
    }
}

// The UI thread stops the data thread while that thread is about to send to a window: the
// wait serves the send, so neither side waits for the other forever.
TEST_F(IntervalTest, StoppingFromTheUiThreadServesTheDataThreadsSends)
{
    std::atomic<bool> stopping{false};
    std::atomic<bool> handled{false};
    const auto window = messenger.createTarget([&](std::uint32_t, plat::Messenger::WParam, plat::Messenger::LParam) {
        handled = true;
        return plat::Messenger::LResult(1);
    });
    dm->RegisterHandler(HLIST_GRAPH, window, WM_QUERYDATA);
    decoder.afterHit = [&](const std::uint8_t*) {
        WaitUntil([&] { return stopping.load(); });
        dm->Broadcast(HLIST_GRAPH, 0, 0);
    };
    ASSERT_EQ(dm->InitGateway(&gateway), 0);
    ASSERT_TRUE(dm->StartGatewayThread());
    std::vector<std::uint8_t> payload(30, 0);
    payload[0] = 0xAF;
    payload[1] = 0x01;
    gateway.Push({{1, 1, GW_DEVICE_DATA, 0, payload}});
    ASSERT_TRUE(WaitUntil([&] { return deliveries.Size() == 1; }));

    std::atomic<bool> stopped{false};
    messenger.postCall([&] {
        stopping = true;
        dm->StopDataThread();
        stopped = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return stopped.load(); }));
    EXPECT_TRUE(handled.load());
    EXPECT_FALSE(dm->IsDataThreadRunning());
}
