#pragma once

#include <cstdint>

namespace pelkor {

// Gateway record types, text codes and connection statuses that the driver produces.
namespace record {
constexpr std::uint8_t kFiller = 0;
constexpr std::uint8_t kText = 4;
constexpr std::uint8_t kControl = 8;
constexpr std::uint8_t kStatus = 9;

constexpr std::uint8_t kTextInit = 0;
constexpr std::uint8_t kTextConnectOk = 192;
constexpr std::uint8_t kTextConnectError = 206;
constexpr std::uint8_t kTextDisconnect = 209;

constexpr std::uint8_t kStatusConnected = 10;
constexpr std::uint8_t kStatusDeviceList = 12;
constexpr std::uint8_t kStatusRemoved = 13;
constexpr std::uint8_t kStatusConnectError = 14;
} // namespace record

// Where the network side puts the records it produces for the kernel (the data ring).
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void queueRecord(std::uint8_t type, std::uint8_t sub, std::uint32_t id,
                             const void* payload, std::uint32_t length) = 0;
    // The records the calling thread queues between these two calls may be taken in together
    // at the end, in their order (the network thread brackets the parsing of one pass with
    // them); a sink without batches takes each at once.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // Within a batch: whether the records of one more received frame of `length` bytes are
    // sure to find room when the batch ends. The network thread parses no further while this
    // says no, so a module is held back by TCP instead of its hits being dropped. A sink
    // without a limit always has room.
    virtual bool reserveFrame(std::uint32_t length) { (void)length; return true; }

    // A text record: the text with its terminating zero.
    void queueText(std::uint8_t sub, const char* text);
    // A connection status record without extra data (connected, connect error).
    void queueStatus(std::uint32_t key, std::uint8_t status);
    // A connection status record listing devices (device list, removed); at most 8.
    void queueDeviceStatus(std::uint32_t key, std::uint8_t status, const std::uint16_t* devices,
                           std::uint32_t count);
    // What a connect that never got going produces, in the order of a failed connect:
    // connect error, "ORGM:Connect:Error", "ORGM:Disconnect", removed with no devices.
    void queueFailedConnect(std::uint32_t key);
};

} // namespace pelkor
