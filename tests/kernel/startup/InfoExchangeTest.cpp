// Information answers read within their bytes, and exchanges that wait for their own answers.
#include "kernel/hardware/InfoReply.h"
#include "kernel/hardware/InfoWaiter.h"
#include "kernel/hardware/InfoWaiterRegistry.h"
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Lays the words out most significant byte first, the order in which FromRecord reads them.
std::vector<std::uint8_t> Be(const std::vector<std::uint32_t>& words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words)
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(static_cast<std::uint8_t>(w >> s));
    return bytes;
}

} // namespace

TEST(InfoReply, RecordsShorterThanTheirHeaderAreRefused)
{
    // The words are query, status, length, flag and value, then the payload. Seven bytes cut the
    // status short, and 19 cut the value, which ends at byte 20.
    const auto valid = Be({0x1000020, 0, 12, 0, 20, 60, 1});
    EXPECT_FALSE(InfoReply::FromRecord(valid.data(), 7));
    EXPECT_FALSE(InfoReply::FromRecord(valid.data(), 19)) << "a valid status needs the value word";
    // With a non-zero status, query and status are enough: these 8 bytes make a reply that is
    // present but not Ok.
    const auto failed = Be({0x1000020, 5});
    const auto reply = InfoReply::FromRecord(failed.data(), failed.size());
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->Ok());
    EXPECT_EQ(reply->Query(), 0x1000020u);
}

TEST(InfoReply, WordsAndTextEndWithThePayload)
{
    const auto record = Be({0x1300010, 0, 44, 0x8000, 4, 30, 50});
    // Of 28 bytes 26 remain, so 50 loses half its bytes and only 30 counts as a word. The length
    // word still says 44, so the bytes really present must set the limit.
    const auto reply = InfoReply::FromRecord(record.data(), record.size() - 2); // last word cut
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Value(), 4u);
    EXPECT_EQ(reply->Flag(), 0x8000u);
    EXPECT_EQ(reply->WordCount(), 1u);
    EXPECT_EQ(reply->Word(0), 30u);
    // A word past the end comes back empty instead of as 0, which could be a real value. WordOr
    // supplies the caller's fallback in that case.
    EXPECT_FALSE(reply->Word(1));
    EXPECT_EQ(reply->WordOr(5, 77), 77u);

    // A text without its zero ends at the payload's end.
    auto text = Be({3, 0, 8, 0, 0x600});
    // The seven characters are added without a terminating zero, so only the record size of 27
    // bytes can end the text.
    for (char c : std::string("EMU-NET"))
        text.push_back(static_cast<std::uint8_t>(c));
    const auto named = InfoReply::FromRecord(text.data(), text.size());
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Text(), "EMU-NET");
}

TEST(InfoReply, AnAnswerGivenAtOnceIsInHostOrderFromTheLengthWord)
{
    // Such an answer starts at the length word. Query and failure are not in the buffer and are
    // passed to FromAnswer as its first two arguments.
    std::uint32_t words[5] = {8, 0, 0x0600, 0, 0};
    // Four bytes are copied so that the terminating zero goes along with the three letters.
    std::memcpy(&words[3], "ABC", 4);
    const InfoReply r = InfoReply::FromAnswer(3, false, words, sizeof words, 16);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Value(), 0x0600u);
    EXPECT_EQ(r.Text(), "ABC");
    EXPECT_FALSE(InfoReply::FromAnswer(3, true, words, sizeof words, 16).Ok());
    // Eight bytes cover only the length and the flag.
    EXPECT_FALSE(InfoReply::FromAnswer(3, false, words, sizeof words, 8).Ok()) << "no value word";
    // The answer length never reaches past the buffer.
    const InfoReply clipped = InfoReply::FromAnswer(3, false, words, 12, 4000);
    EXPECT_TRUE(clipped.Ok());
    EXPECT_EQ(clipped.WordCount(), 0u);
}

TEST(InfoWaiter, ADeviceZeroQueryIsAnsweredByAnyConnection)
{
    // Device 0 accepts connection 3, but not 0x00030000, whose upper half is set. A query to any
    // other device needs exactly the same key.
    EXPECT_TRUE(InfoWaiter::Answers(0, 0x00000003));
    EXPECT_FALSE(InfoWaiter::Answers(0, 0x00030000));
    EXPECT_TRUE(InfoWaiter::Answers(0x00030002, 0x00030002));
    EXPECT_FALSE(InfoWaiter::Answers(0x00030002, 0x00030001));
    EXPECT_FALSE(InfoWaiter::Answers(0x00000003, 0x00000004));
}

TEST(InfoWaiter, OverlappingExchangesKeepTheirOwnCompletions)
{
    InfoWaiterRegistry registry;
    plat::Event stop(plat::Event::Reset::Manual);
    // The filter-bank exchange and a board exchange run at the same time.
    auto filters = registry.Open();
    // These are asked of device 0, yet their answers arrive from 0x00000001 below, so matching has
    // to go through the device-zero rule.
    filters->Expect(0, 0x1300110);
    filters->Expect(0, 0x1300111);
    auto board = registry.Open();
    board->Expect(0x00010000, 0x201080);
    board->Expect(0x00010000, 0x2010a0);

    // Deliver tells whether an open exchange took the answer. Once taken it is no longer expected,
    // so the same answer gives false the next time.
    EXPECT_TRUE(registry.Deliver(0x00010000, 0x201080));
    EXPECT_FALSE(registry.Deliver(0x00010000, 0x201080)) << "an answer counts once";
    EXPECT_TRUE(registry.Deliver(0x00000001, 0x1300110));
    EXPECT_FALSE(filters->Complete());
    EXPECT_FALSE(board->Complete());
    // The last answer comes from another thread, before or during the wait, and Wait must succeed
    // either way.
    std::thread late([&] { registry.Deliver(0x00000001, 0x1300111); });
    EXPECT_TRUE(filters->Wait(stop, 5000));
    // The thread uses the registry by reference, so it has to end first. The check before it is an
    // EXPECT, so this join is reached even when the wait fails.
    late.join();
    EXPECT_FALSE(board->Wait(stop, 10)) << "the board's exchange still lacks an answer";
    // This marks the answer on the waiter itself, without passing through the registry. It was the
    // last one open, so the wait below succeeds with a time limit of 0.
    EXPECT_TRUE(board->ReceivedAsked(0x00010000, 0x2010a0)); // answered at once
    EXPECT_TRUE(board->Wait(stop, 0));
    registry.Close(filters);
    registry.Close(board);
    EXPECT_EQ(registry.OpenCount(), 0u);
}

TEST(InfoWaiter, AStopEndsTheWait)
{
    InfoWaiter waiter;
    waiter.Expect(0x00010001, 3);
    // The event starts out set and the expected answer never comes, so the stop has to end the
    // wait long before its limit.
    plat::Event stop(plat::Event::Reset::Manual, true);
    EXPECT_FALSE(waiter.Wait(stop, 60000));
}
