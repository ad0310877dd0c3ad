#pragma once

#include <cstdint>
#include <type_traits>

namespace pelkor {

class StreamBuffer;

// The frame of every message between the driver and a module: a 32-bit big-endian payload
// length, a code byte, a zero byte, then the payload.
struct DeviceFrame {
    static constexpr std::uint32_t kHeaderSize = 6;
    static constexpr std::uint32_t kMaxData = 0x40000;
    static constexpr std::uint32_t kMaxSubHeader = 64;
    // The largest payload a module may send us; anything longer ends the connection.
    static constexpr std::uint32_t kMaxReceivedPayload = kMaxData + kMaxSubHeader;
    static constexpr std::uint32_t kMaxFramesPerParse = 128;

    // Builders: append one whole frame to the send buffer, or nothing when it does not fit or
    // breaks a size limit. True when appended.
    static bool appendEmpty(StreamBuffer& out, std::uint8_t code);
    static bool appendWithPayload(StreamBuffer& out, std::uint8_t code, const void* payload,
                                  std::uint32_t length);
    static bool appendCommand(StreamBuffer& out, std::uint8_t code, const void* subHeader,
                              std::uint32_t subLength, const void* data, std::uint32_t dataLength);
};

// Cuts complete frames from the front of received bytes, handing each to a sink. An
// incomplete frame is left for later; a length field beyond the limit is an error.
class FrameParser {
public:
    struct Result {
        std::uint32_t consumed = 0; // bytes of the complete frames taken
        std::uint32_t frames = 0;
        bool oversized = false;     // a frame announced more than the limit allows
        std::uint32_t badLength = 0;
    };

    // sink(code, payload, length) is called for each frame in order; a sink that returns a
    // bool may refuse a frame (false), which ends the call with that frame left untaken. At
    // most maxFrames are taken in one call so that one busy connection cannot starve the
    // others.
    template <class Sink>
    static Result parse(const std::uint8_t* data, std::uint32_t size, std::uint32_t maxPayload,
                        Sink&& sink, std::uint32_t maxFrames = DeviceFrame::kMaxFramesPerParse) {
        Result result;
        while (result.frames < maxFrames) {
            const std::uint32_t left = size - result.consumed;
            if (left < DeviceFrame::kHeaderSize)
                break;
            const std::uint8_t* p = data + result.consumed;
            const std::uint32_t length = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                         (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
            // Checked before any arithmetic, so that 6 + length cannot wrap around.
            if (length > maxPayload) {
                result.oversized = true;
                result.badLength = length;
                break;
            }
            if (left - DeviceFrame::kHeaderSize < length)
                break;
            if constexpr (std::is_same_v<decltype(sink(p[4], p, length)), bool>) {
                if (!sink(p[4], p + DeviceFrame::kHeaderSize, length))
                    break;
            } else {
                sink(p[4], p + DeviceFrame::kHeaderSize, length);
            }
            result.consumed += DeviceFrame::kHeaderSize + length;
            ++result.frames;
        }
        return result;
    }
};

} // namespace pelkor
