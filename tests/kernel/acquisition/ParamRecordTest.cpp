/*
 * Pins the byte layout of ParamRecord, which the decoders rely on for each field they read.
 * Payloads are converted by FromGateway or FromBoard and then read back by byte, word or double
 * word, including reads past the end.
 */
#include "tools/module-emulator/AcqRecordEncoder.h"
#include "kernel/acquisition/ParamRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamRecord, GatewayPayloadOfTwentyEightBytesIsRefusedAndThirtyDecoded)
{
    acqenc::Hit hit;
    hit.amplitude = 0x1234;
    const auto payload = acqenc::EncodeHit(hit);
    const auto bytes = payload.bytes();
    // 30 bytes is the shortest payload accepted; one byte less gives an empty result, as does a
    // null pointer.
    EXPECT_FALSE(ParamRecord::FromGateway(0x00020003, bytes.data(), 28).has_value());
    EXPECT_FALSE(ParamRecord::FromGateway(0x00020003, bytes.data(), 29).has_value());
    const auto record = ParamRecord::FromGateway(0x00020003, bytes.data(), 30);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Code(), TAG_HW_HIT);
    EXPECT_EQ(record->DeviceId(), 0x00020003u);
    EXPECT_EQ(record->Board(), 2);
    EXPECT_EQ(record->Module(), 3);
    EXPECT_EQ(record->Word(16), 0x1234);
    EXPECT_FALSE(ParamRecord::FromGateway(1, nullptr, 30).has_value());
}

TEST(ParamRecord, PayloadWordKLandsByteSwappedAtOffsetFourPlusTwoK)
{
    std::vector<std::uint8_t> payload(30);
    // Each byte gets its own value, so a swapped or shifted one shows: payload bytes 1, 2 must
    // arrive as 2, 1 at offsets 4 and 5.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i + 1);
    const auto record = ParamRecord::FromGateway(0xA1B2C3D4, payload.data(), payload.size());
    ASSERT_TRUE(record);
    const std::uint8_t* d = record->Data();
    EXPECT_EQ(d[0], 0xD4); // the source identifier, host order
    EXPECT_EQ(d[3], 0xA1);
    for (std::size_t k = 0; k < ParamRecord::kGatewayWords; ++k) {
        EXPECT_EQ(d[4 + 2 * k], payload[2 * k + 1]) << "word " << k;
        EXPECT_EQ(d[5 + 2 * k], payload[2 * k]) << "word " << k;
    }
}

TEST(ParamRecord, ThirtyTwoBitValuesTakeTheLowerWordFirst)
{
    ParamRecord r = ParamRecord::Make(0x00010001, TAG_HW_AVG_AUX);
    r.SetDword(12, 0x89ABCDEF);
    EXPECT_EQ(r.Word(12), 0xCDEF);
    EXPECT_EQ(r.Word(14), 0x89AB);
    EXPECT_EQ(r.Dword(12), 0x89ABCDEFu);
    // Reads past the record give 0 instead of bytes beyond it.
    EXPECT_EQ(r.Word(32), 0);
    // The value would begin inside the record and end beyond it; the whole read gives 0, not just
    // the missing half.
    EXPECT_EQ(r.Dword(30), 0u);
}

TEST(ParamRecord, BoardRecordOfTheEncoderEqualsTheGatewayForm)
{
    acqenc::AvgAux aux;
    aux.ticks = 0x00050006;
    // 70000 is 0x11170 and needs both words, so a wrong word order would change it.
    aux.durationSum = 70000;
    aux.maxAmplitude = 999;
    const auto payload = acqenc::EncodeAvgAux(aux);
    const auto board = payload.boardRecord(0x00040002);
    const auto fromBoard = ParamRecord::FromBoard(board.data());
    const auto bytes = payload.bytes();
    const auto fromGateway = *ParamRecord::FromGateway(0x00040002, bytes.data(), bytes.size());
    // Both ways in must give identical bytes, or the decoders would need to know where a record
    // came from.
    for (std::size_t i = 0; i < ParamRecord::kSize; ++i)
        EXPECT_EQ(fromBoard.Data()[i], fromGateway.Data()[i]) << "byte " << i;
    EXPECT_EQ(fromBoard.Dword(12), 70000u);
    EXPECT_EQ(fromBoard.Word(28), 999);
}

} // namespace
