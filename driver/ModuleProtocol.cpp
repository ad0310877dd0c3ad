/*
 * Answers the frames of a module from a state number kept in its connection, passes device data on
 * to the record sink and turns device commands into frames. onFrame drives the handshake and hands
 * device lists and device data to their own methods once the connection is running; sendCommand
 * works the other way, from an id to one or more connections. Nothing here touches a socket:
 * frames are appended to the connection's send buffer and outputPending asks the network pass to
 * send them.
 */
#include "driver/ModuleProtocol.h"

#include "driver/ByteOrder.h"
#include "driver/ConnectionTable.h"
#include "driver/DeviceFrame.h"
#include "driver/DriverLog.h"
#include "driver/RecordSink.h"

namespace pelkor {

namespace {

// The kinds a module may put into the data ring. None of them is a command type, so a command
// record can't come in as device data.
bool isDataKind(std::uint8_t kind) {
    return kind == 17 || kind == 21 || kind == 29 || kind == 30 || kind == 31;
}

} // namespace

ModuleProtocol::ModuleProtocol(ConnectionTable& table, RecordSink& sink)
    : table_(table), sink_(sink) {}

bool ModuleProtocol::isCommandType(std::uint8_t type) {
    return type == 16 || type == 20 || type == 22 || type == 24 || type == 28;
}

// A frame that does not fit is dropped whole, yet outputPending is still set so that the bytes
// already in the buffer go out.
void ModuleProtocol::reply(DeviceConnection& c, std::uint8_t code, const void* payload,
                           std::uint32_t length) {
    if (!DeviceFrame::appendWithPayload(c.send, code, payload, length))
        DriverLog::write("send buffer full, frame " + std::to_string(code) + " dropped");
    c.outputPending = true;
}

void ModuleProtocol::start(DeviceConnection& c) {
    c.protocolState = kGreeting;
    reply(c, kCodeGreeting);
}

// Stays quiet outside the running state, so no keep-alive falls between the handshake frames.
void ModuleProtocol::keepAlive(DeviceConnection& c) {
    if (c.protocolState == kRunning)
        reply(c, kCodeKeepAlive);
}

// The handshake from our side: code 4 is answered with 5, 5 with 16, 16 with 17, and 17 with 19,
// which makes the connection running. Each step is taken just in its own state; a known code that
// comes at the wrong time gets no reply and changes nothing.
void ModuleProtocol::onFrame(DeviceConnection& c, std::uint8_t code, const std::uint8_t* payload,
                             std::uint32_t length) {
    static const std::uint8_t kFourZeros[4] = {0, 0, 0, 0};
    std::uint32_t& state = c.protocolState;
    switch (code) {
    case 0:
        reply(c, 1);
        break;
    case 1:
    case 12:
    case 15:
        // Code 12 is what the default case sends, so answering it could keep two ends replying to
        // each other.
        break;
    case 2:
        reply(c, 20);
        break;
    case 4:
        if (state == kGreeting) {
            state = kParameters;
            reply(c, 5, kFourZeros, 4);
        }
        break;
    case 5:
        if (state == kParameters) {
            if (length >= 4) {
                state = kStarting;
                reply(c, 16);
            } else {
                // Too short a parameter frame is refused with code 13 and the refused code; the
                // state stays, so the module can send its parameters again.
                const std::uint8_t five = 5;
                reply(c, 13, &five, 1);
            }
        }
        break;
    case 16:
        if (state == kStarting) {
            state = kListing;
            reply(c, 17);
        }
        break;
    case 17:
        if (state == kListing) {
            state = kRunning;
            reply(c, 19, kFourZeros, 4);
        }
        break;
    case 18:
        if (state == kListing) {
            state = kEnding;
            reply(c, 23);
        }
        break;
    case 19:
        if (state == kRunning)
            registerDevices(c, payload, length);
        break;
    case 20:
        if (state == kRunning)
            reply(c, 21);
        break;
    case 21:
        if (state == kRunning) {
            state = kEnding;
            reply(c, 23);
        }
        break;
    case 22:
        if (state == kRunning)
            reply(c, 20);
        break;
    case 23:
        // Ends the conversation only. The socket stays open until the network pass sees the peer
        // close or a close is requested.
        state = kEnded;
        break;
    case kCodeDeviceData:
        if (state == kRunning)
            deviceData(c, payload, length);
        break;
    default:
        reply(c, 12, &code, 1);
        break;
    }
}

void ModuleProtocol::registerDevices(DeviceConnection& c, const std::uint8_t* payload,
                                     std::uint32_t length) {
    // The count is the first four bytes, big-endian; a shorter payload counts as two devices.
    const std::uint32_t count = length >= 4 ? getBe32(payload) : 2;
    // A repeated list replaces the earlier one instead of leaking its device numbers.
    if (c.deviceCount > 0)
        table_.releaseDevices(c);
    table_.registerDevices(c, count);
    sink_.queueDeviceStatus(c.peerKey, record::kStatusDeviceList, c.devices, c.deviceCount);
}

// The payload starts with kind, sub, group and module, the last two big-endian 16-bit words; what
// follows goes on unchanged and may be empty. With devices[1] = 7, group 2 and module 5 give id
// 0x00070005, while group 0 gives the bare number of the first device.
void ModuleProtocol::deviceData(DeviceConnection& c, const std::uint8_t* payload,
                                std::uint32_t length) {
    if (length < 6)
        return;
    const std::uint8_t kind = payload[0];
    const std::uint8_t sub = payload[1];
    const std::uint16_t group = getBe16(payload + 2);
    const std::uint16_t module = getBe16(payload + 4);
    if (!isDataKind(kind) || group >= 8)
        return;
    // A group the connection has no device for would name a stale or empty entry: drop it.
    std::uint32_t id = 0;
    if (group == 0) {
        if (c.deviceCount == 0)
            return;
        id = c.devices[0];
    } else {
        if (group > c.deviceCount)
            return;
        id = (std::uint32_t{c.devices[group - 1]} << 16) | module;
    }
    sink_.queueRecord(kind, sub, id, payload + 6, length - 6);
}

bool ModuleProtocol::sendCommandFrame(DeviceConnection& c, const std::uint8_t* subHeader,
                                      const std::uint8_t* payload, std::uint32_t length) {
    const bool sent = DeviceFrame::appendCommand(c.send, kCodeCommand, subHeader, 6, payload, length);
    if (!sent)
        DriverLog::write("command frame of " + std::to_string(length) + " bytes dropped");
    c.outputPending = true;
    return sent;
}

// The upper half of the id picks the device. 0x00070005 goes to the connection of device 7 with
// its index there and value 5; 0x00000007 goes to the same connection with both words zero; 0, or
// a low half above 4095, goes to every table entry.
bool ModuleProtocol::sendCommand(std::uint32_t id, std::uint8_t type, std::uint8_t sub,
                                 const std::uint8_t* payload, std::uint32_t length) {
    if (!isCommandType(type))
        return false;
    const std::uint32_t device = id >> 16;
    const std::uint16_t value = static_cast<std::uint16_t>(id & 0xFFFF);
    std::uint8_t header[6] = {type, sub, 0, 0, 0, 0};
    if (device > ConnectionTable::kMaxDeviceNumber)
        return false;
    std::uint16_t index = 0;
    if (device != 0) {
        DeviceConnection* c = table_.lookup(device, index);
        if (!c)
            return false;
        putBe16(header + 2, index);
        putBe16(header + 4, value);
        return sendCommandFrame(*c, header, payload, length);
    }
    if (value >= 1 && value <= 4095) {
        DeviceConnection* c = table_.lookup(value, index);
        return c && sendCommandFrame(*c, header, payload, length);
    }
    putBe16(header + 4, value);
    bool any = false;
    // The send stands before the || so that it runs for each connection; the other way round, the
    // first success would skip the rest.
    for (int i = 0; i < table_.count(); ++i)
        any = sendCommandFrame(table_.at(i), header, payload, length) || any;
    return any;
}

} // namespace pelkor
