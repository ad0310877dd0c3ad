#include "FuzzTargets.h"

#include "driver/ConnectionTable.h"
#include "driver/DeviceConnection.h"
#include "driver/DeviceFrame.h"
#include "driver/ModuleProtocol.h"
#include "driver/RecordSink.h"
#include "driver/StreamBuffer.h"
#include "platform/TcpSocket.h"

namespace fuzz {

namespace {

// Counts what the protocol hands on; the kernel side has its own target.
class CountingSink final : public pelkor::RecordSink {
public:
    void queueRecord(std::uint8_t, std::uint8_t, std::uint32_t, const void* payload, std::uint32_t length) override
    {
        const auto* p = static_cast<const std::uint8_t*>(payload);
        if (length != 0)
            checksum += p[0] + p[length - 1];
        ++records;
    }
    std::uint64_t records = 0;
    std::uint32_t checksum = 0;
};

} // namespace

int DriverReceive(const std::uint8_t* data, std::size_t size)
{
    using namespace pelkor;
    ConnectionTable table;
    CountingSink sink;
    ModuleProtocol protocol(table, sink);
    plat::TcpSocket none;
    DeviceConnection* c = table.allocate(none, 0x7F000001);
    if (c == nullptr)
        return 0;
    protocol.start(*c);
    // As the network thread takes it: received bytes appended to the connection's buffer in
    // pieces, and whole frames cut from its front after every piece.
    std::size_t at = 0;
    while (at < size && !c->closeRequested) {
        const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::size_t>(size - at, 4096));
        if (c->receive.append(data + at, piece) != piece)
            break;
        at += piece;
        for (;;) {
            const std::uint32_t limit = c->receive.capacity() - DeviceFrame::kHeaderSize < DeviceFrame::kMaxReceivedPayload
                                            ? c->receive.capacity() - DeviceFrame::kHeaderSize
                                            : DeviceFrame::kMaxReceivedPayload;
            const auto result = FrameParser::parse(
                c->receive.data(), c->receive.length(), limit,
                [&](std::uint8_t code, const std::uint8_t* payload, std::uint32_t length) {
                    if (!c->closeRequested)
                        protocol.onFrame(*c, code, payload, length);
                });
            c->receive.consume(result.consumed);
            // What the protocol answers is sent and gone.
            c->send.consume(c->send.length());
            if (result.oversized) {
                c->closeRequested = true;
                break;
            }
            if (result.consumed == 0)
                break;
        }
    }
    return 0;
}

} // namespace fuzz
