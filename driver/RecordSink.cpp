/*
 * Builds the payloads of text and connection status records and passes each to the virtual
 * queueRecord(), so a concrete sink decides only where records go. Numbers are written big-endian
 * into stack buffers, so queueRecord() must be done with the payload when it returns.
 */
#include "driver/RecordSink.h"

#include "driver/ByteOrder.h"

#include <cstring>

namespace pelkor {

void RecordSink::queueText(std::uint8_t sub, const char* text) {
    // The terminating zero counts in the length: "ORGM:Disconnect" gives 16 bytes.
    queueRecord(record::kText, sub, 0, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

void RecordSink::queueStatus(std::uint32_t key, std::uint8_t status) {
    std::uint8_t payload[6];
    putBe32(payload, key);
    payload[4] = status;
    payload[5] = 0;
    queueRecord(record::kStatus, status, 0, payload, sizeof payload);
}

void RecordSink::queueDeviceStatus(std::uint32_t key, std::uint8_t status,
                                   const std::uint16_t* devices, std::uint32_t count) {
    // Keeps the list inside the 24-byte payload: 8 + 2 * 8.
    if (count > 8)
        count = 8;
    std::uint8_t payload[6 + 2 + 8 * 2];
    putBe32(payload, key);
    payload[4] = status;
    payload[5] = 0;
    putBe16(payload + 6, static_cast<std::uint16_t>(count));
    for (std::uint32_t i = 0; i < count; ++i)
        putBe16(payload + 8 + 2 * i, devices[i]);
    // Sends only the filled part: three devices make 14 bytes.
    queueRecord(record::kStatus, status, 0, payload, 8 + 2 * count);
}

void RecordSink::queueFailedConnect(std::uint32_t key) {
    queueStatus(key, record::kStatusConnectError);
    queueText(record::kTextConnectError, "ORGM:Connect:Error");
    queueText(record::kTextDisconnect, "ORGM:Disconnect");
    queueDeviceStatus(key, record::kStatusRemoved, nullptr, 0);
}

} // namespace pelkor
