#pragma once

#include <cstdint>

// The hardware manager's handlers of the records that the data thread passes on unchanged.
// Called on the data thread without the data manager's lock; a handler may send to windows.
class IDeviceRecordSink {
public:
    virtual ~IDeviceRecordSink() = default;

    // Gateway record type 9: connection status.
    virtual void OnGatewayStatus(std::uint32_t source, std::uint32_t length,
                                 const std::uint8_t* payload) = 0;
    // Gateway record type 17: device information.
    virtual void OnDeviceInfo(std::uint32_t source, std::uint32_t length,
                              const std::uint8_t* payload) = 0;
    // Gateway record type 30: a device message with its code.
    virtual void OnDeviceMessage(std::uint32_t code, std::uint32_t source) = 0;
    // Parameter record 0xAF71: a board acknowledged.
    virtual void OnBoardAck(std::uint32_t source, std::uint16_t slot,
                            std::uint16_t moduleCount) = 0;
};
