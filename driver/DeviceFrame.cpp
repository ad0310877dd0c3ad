/*
 * Builds outgoing frames straight in the free tail of a send buffer. The public builders check
 * sizes and pointers, then appendFrame writes the header and up to two payload parts and commits
 * them together, so a refused frame leaves the buffer as it was.
 */
#include "driver/DeviceFrame.h"

#include "driver/ByteOrder.h"
#include "driver/StreamBuffer.h"

#include <cstring>

namespace pelkor {

namespace {

bool appendFrame(StreamBuffer& out, std::uint8_t code, const void* a, std::uint32_t aLength,
                 const void* b, std::uint32_t bLength) {
    // A 4-byte sub-header with 10 bytes of data takes 20 bytes here, while the length field says
    // 14. The callers' size limits keep the sum from wrapping.
    const std::uint32_t total = DeviceFrame::kHeaderSize + aLength + bLength;
    if (!out.hasStorage() || out.freeSpace() < total)
        return false;
    std::uint8_t* p = out.tail();
    putBe32(p, aLength + bLength);
    p[4] = code;
    p[5] = 0;
    // A null part comes with length 0 and is not handed to memcpy.
    if (aLength)
        std::memcpy(p + DeviceFrame::kHeaderSize, a, aLength);
    if (bLength)
        std::memcpy(p + DeviceFrame::kHeaderSize + aLength, b, bLength);
    out.commit(total);
    return true;
}

} // namespace

bool DeviceFrame::appendEmpty(StreamBuffer& out, std::uint8_t code) {
    return appendFrame(out, code, nullptr, 0, nullptr, 0);
}

bool DeviceFrame::appendWithPayload(StreamBuffer& out, std::uint8_t code, const void* payload,
                                    std::uint32_t length) {
    if (length > kMaxData || (length > 0 && payload == nullptr))
        return false;
    return appendFrame(out, code, payload, length, nullptr, 0);
}

bool DeviceFrame::appendCommand(StreamBuffer& out, std::uint8_t code, const void* subHeader,
                                std::uint32_t subLength, const void* data,
                                std::uint32_t dataLength) {
    if (subLength > kMaxSubHeader || dataLength > kMaxData || (subLength > 0 && !subHeader) ||
        (dataLength > 0 && !data))
        return false;
    return appendFrame(out, code, subHeader, subLength, data, dataLength);
}

} // namespace pelkor
