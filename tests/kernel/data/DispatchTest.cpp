/*
 * Checks how raw records are sorted to handlers by calling the two dispatch functions directly. No
 * data thread is involved, so `deliveries` can be read as soon as a call returns. Gateway records
 * come one at a time, with type and source as arguments and a big-endian payload. Board records
 * come packed in one buffer at a fixed stride, each carrying its own source and code in host byte
 * order.
 */
#include "DataManFixture.h"

using namespace datatest;

namespace {

// Lays out one board record: source in bytes 0 to 3, code in bytes 4 and 5, then `fill` in each
// following 16-bit word. With the default stride of 24 that makes nine words, at offsets 6 to 22.
std::vector<std::uint8_t> BoardRecord(std::uint32_t source, std::uint16_t code,
                                      std::uint16_t fill = 0, std::size_t stride = 24)
{
    std::vector<std::uint8_t> r(stride, 0);
    std::memcpy(r.data(), &source, 4);
    std::memcpy(r.data() + 4, &code, 2);
    for (std::size_t off = 6; off + 2 <= stride; off += 2)
        std::memcpy(r.data() + off, &fill, 2);
    return r;
}

} // namespace

TEST_F(DataManTest, DeviceMessagesNeedFourBytesAndCarryABigEndianCode)
{
    // One byte short of the code, so the record is dropped without a delivery.
    const std::uint8_t three[3] = {0, 0, 1};
    dm->DispatchGatewayRecord(0x10001, GW_DEVICE_MESSAGE, 0, 3, three);
    EXPECT_EQ(deliveries.Size(), 0u);

    // Read high byte first: 0x00000102 is 256 + 2 = 258.
    const std::uint8_t code[4] = {0x00, 0x00, 0x01, 0x02};
    dm->DispatchGatewayRecord(0x10001, GW_DEVICE_MESSAGE, 0, 4, code);
    const auto all = deliveries.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].handler, "OnDeviceMessage");
    EXPECT_EQ(all[0].value, 258u);
    EXPECT_EQ(all[0].source, 0x10001u);
}

TEST_F(DataManTest, GatewayTypesGoToTheirHandlersAndOthersAreDropped)
{
    const std::uint8_t payload[5] = {1, 2, 3, 4, 5};
    // Types without a handler must be ignored, including both ends of the byte range, 0 and 255.
    for (std::uint8_t type : {0, 4, 8, 16, 21, 255})
        dm->DispatchGatewayRecord(7, type, 0, 5, payload);
    EXPECT_EQ(deliveries.Size(), 0u);

    dm->DispatchGatewayRecord(7, GW_STATUS, 3, 5, payload);
    dm->DispatchGatewayRecord(8, GW_DEVICE_INFO, 0, 5, payload);
    // Oscillograms are the data manager's own (their tests are OscTest's): the decoders and
    // the hardware's record handlers never see them.
    dm->DispatchGatewayRecord(9, GW_OSC_DATA, 0, 5, payload);
    const auto all = deliveries.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].handler, "OnGatewayStatus");
    EXPECT_EQ(all[1].handler, "OnDeviceInfo");
}

TEST_F(DataManTest, DeviceRecordsNeedThirtyBytesAndAreByteSwappedIntoAParameterRecord)
{
    std::vector<std::uint8_t> payload(30);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = std::uint8_t(i);
    payload[0] = 0xAF; // code word 0xAF01, big-endian
    payload[1] = 0x01;
    // The length argument decides, not the vector, which does hold 30 bytes. 28 is refused even
    // though the decoder would use only bytes 0 to 27.
    dm->DispatchGatewayRecord(0x00030002, GW_DEVICE_DATA, 0, 28, payload.data());
    EXPECT_EQ(deliveries.Size(), 0u);

    dm->DispatchGatewayRecord(0x00030002, GW_DEVICE_DATA, 0, 30, payload.data());
    const auto all = deliveries.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].handler, "OnHit");
    // The decoded record puts the 4-byte source in front of the swapped words, so payload word n
    // is at offset 4 + 2n: word 1 at 6, word 13 at 30. Since each payload byte equals its index,
    // word 13 reads 0x1A1B.
    const auto& r = all[0].bytes;
    std::uint32_t source;
    std::uint16_t code, word1, word13;
    std::memcpy(&source, r.data(), 4);
    std::memcpy(&code, r.data() + 4, 2);
    std::memcpy(&word1, r.data() + 6, 2);
    std::memcpy(&word13, r.data() + 30, 2);
    EXPECT_EQ(source, 0x00030002u);
    EXPECT_EQ(code, 0xAF01);
    EXPECT_EQ(word1, 0x0203);  // payload bytes 2, 3
    EXPECT_EQ(word13, 0x1A1B); // payload bytes 26, 27; bytes 28 and 29 are not read
}

TEST_F(DataManTest, EveryParameterCodeReachesItsDecoder)
{
    // 0xAF71 is absent because it goes to the hardware as a board acknowledgement, which has its
    // own test.
    const std::vector<std::pair<std::uint16_t, std::string>> table = {
        {0xAF01, "OnHit"},       {0xAF11, "OnModuleState"}, {0xAF21, "OnChanStatus"},
        {0xAF31, "OnAvgData"},   {0xAF41, "OnCounters"},    {0xAF51, "OnAvgAux"},
        {0xAF61, "OnRadioPlan"}, {0xAF81, "OnServiceRecord"}};
    std::vector<std::uint8_t> buffer;
    for (const auto& [code, name] : table) {
        auto r = BoardRecord(5, code);
        buffer.insert(buffer.end(), r.begin(), r.end());
    }
    // Zero padding keeps reads that run past the last 24-byte record inside the buffer. It is left
    // out of the length passed below, so it doesn't count as data.
    buffer.resize(buffer.size() + 32, 0);
    dm->DispatchBoardRecords(buffer.data(), std::uint32_t(table.size()), std::uint32_t(buffer.size() - 32));
    const auto all = deliveries.All();
    ASSERT_EQ(all.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(all[i].handler, table[i].second);
}

TEST_F(DataManTest, BoardRecordsWithAnUnknownCodeAreSkipped)
{
    std::vector<std::uint8_t> buffer;
    // Only the second code is unknown. Source 2 must be missing and 3, 4 and 5 still be found,
    // which needs the skip to advance by one whole stride.
    const std::uint16_t codes[5] = {0xAF01, 0x1234, 0xAF21, 0xAF31, 0xAF41};
    for (int i = 0; i < 5; ++i) {
        auto r = BoardRecord(std::uint32_t(i + 1), codes[i], std::uint16_t(i));
        buffer.insert(buffer.end(), r.begin(), r.end());
    }
    buffer.resize(buffer.size() + 32, 0);
    dm->DispatchBoardRecords(buffer.data(), 5, 5 * 24);
    std::vector<std::uint32_t> sources;
    for (const auto& d : deliveries.All())
        sources.push_back(d.source);
    EXPECT_EQ(sources, (std::vector<std::uint32_t>{1, 3, 4, 5}));
}

TEST_F(DataManTest, BoardAckGoesToTheHardwareWithSlotAndModuleCount)
{
    auto r = BoardRecord(0x00020000, 0xAF71);
    const std::uint16_t slot = 3, modules = 9;
    // The slot is taken from offset 14 and the module count from offset 16. They are delivered as
    // one value, slot in the upper half: 3 * 65536 + 9 = 196617.
    std::memcpy(r.data() + 14, &slot, 2);
    std::memcpy(r.data() + 16, &modules, 2);
    r.resize(24 + 32, 0);
    dm->DispatchBoardRecords(r.data(), 1, 24);
    const auto all = deliveries.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].handler, "OnBoardAck");
    EXPECT_EQ(all[0].source, 0x00020000u);
    EXPECT_EQ(all[0].value, (3u << 16) | 9u);
}

TEST_F(DataManTest, BoardRecordCountBeyondTheBufferIsBoundedByIt)
{
    dm->H_SetDataSize(32);
    EXPECT_EQ(dm->DataSize(), 32u);
    dm->H_SetDataSize(0); // refused: every record would be the first one
    EXPECT_EQ(dm->DataSize(), 32u);

    std::vector<std::uint8_t> buffer;
    for (int i = 0; i < 3; ++i) {
        auto r = BoardRecord(std::uint32_t(i + 1), 0xAF01, 0, 32);
        buffer.insert(buffer.end(), r.begin(), r.end());
    }
    buffer.resize(buffer.size() + 32, 0);
    // The count claims a million records, but 96 bytes at a stride of 32 hold three. The smaller
    // number must win, or dispatch would run off the buffer.
    dm->DispatchBoardRecords(buffer.data(), 1000000, 3 * 32);
    EXPECT_EQ(deliveries.Size(), 3u);
}
