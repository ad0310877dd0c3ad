/*
 * Turns calls on devices into messages for a command queue, by default the gateway's command ring,
 * and answers a few queries on the spot. A request for a device is checked, packed into a
 * big-endian payload and handed to queue(), which ignores what the queue returns, so no result
 * code here tells whether the command was accepted. Nothing waits for a device: methods that ask
 * for data return at once with a placeholder or a code. The calls share the initialised flag,
 * which init() sets and close() clears; apart from key 0 queries and sends that waive the check,
 * requests are refused while it is clear.
 */
#include "driver/GatewayDevices.h"

#include "driver/ByteOrder.h"
#include "driver/DeviceFrame.h"
#include "driver/DriverLog.h"
#include "driver/Gateway.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace pelkor {

namespace {

// Writes the words back to back in host byte order, unlike the big-endian payloads sent to the
// devices. The copy tolerates an unaligned buffer but checks no size: the caller must have made
// sure that four bytes per word fit.
void putWords(void* answer, std::initializer_list<std::uint32_t> words) {
    auto* p = static_cast<std::uint8_t*>(answer);
    for (std::uint32_t w : words) {
        std::memcpy(p, &w, sizeof w);
        p += sizeof w;
    }
}

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of the
// image matters.
std::uint32_t getLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// Device key 0 queries the driver answers itself.
constexpr std::uint32_t kQueryNothing = 0;
constexpr std::uint32_t kQueryVersion = 1;
constexpr std::uint32_t kQueryFilterMemory = 4;

} // namespace

// The gateway is looked up at each command, not when this object is constructed. The other
// constructor takes any callable with the same arguments in its place.
GatewayDevices::GatewayDevices()
    : GatewayDevices([](std::uint32_t id, std::int32_t type, std::int32_t sub, std::int32_t length,
                        const void* payload) {
          return Gateway::instance().cmd(id, type, sub, length, payload);
      }) {}

GatewayDevices::GatewayDevices(CommandQueue queue) : queue_(std::move(queue)) {}

void GatewayDevices::queue(std::uint32_t id, std::uint8_t type, std::uint8_t sub, const void* payload,
                           std::uint32_t length) {
    // A refusal (gateway not started, command ring full) loses the command, as the modules'
    // protocol allows: every setting is sent again at the next start.
    queue_(id, type, sub, static_cast<std::int32_t>(length), payload);
}

// The form decides how much follows the code: form 3 sends code, channel and value (12 bytes),
// form 2 code and value (8 bytes), any other form the code alone (4 bytes). The form also travels
// as the message's subtype.
void GatewayDevices::queueCommand(const DeviceCommand& c) {
    std::uint8_t payload[12];
    putBe32(payload, c.code);
    std::uint32_t length = 4;
    if (c.form == 3) {
        putBe32(payload + 4, c.channel);
        putBe32(payload + 8, c.value);
        length = 12;
    } else if (c.form == 2) {
        putBe32(payload + 4, c.value);
        length = 8;
    }
    queue(c.id, kTypeDevice, c.form, payload, length);
}

std::int32_t GatewayDevices::init(const std::uint32_t*) {
    // The parameter block names the kernel's window and messages for board back-ends; the
    // gateway delivers everything through its data ring instead.
    bool expected = false;
    // Test and set are one atomic step, so of two threads calling at once just one queues the init
    // command and the other gets kAlreadyInitialised.
    if (!initialised_.compare_exchange_strong(expected, true))
        return result::kAlreadyInitialised;
    queueCommand({0, 1, kCodeInit, 0, 0});
    return result::kDone;
}

std::int32_t GatewayDevices::close() {
    bool expected = true;
    // The flag falls before the close command is queued, so calls that start from here on are
    // refused; a second close finds it clear and queues nothing.
    if (!initialised_.compare_exchange_strong(expected, false))
        return result::kNotInitialised;
    queueCommand({0, 0, kCodeClose, 0, 0});
    return result::kDone;
}

// The flag is tested once for the whole list, so the commands are queued in list order and a
// close() in between does not cut the list short.
std::int32_t GatewayDevices::send(std::initializer_list<DeviceCommand> commands, bool evenUninitialised) {
    if (!evenUninitialised && !initialised_)
        return result::kNotInitialised;
    for (const DeviceCommand& c : commands)
        queueCommand(c);
    return result::kDone;
}

std::int32_t GatewayDevices::getRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count) {
    if (!initialised_)
        return result::kNotInitialised;
    std::uint8_t payload[8];
    putBe32(payload, address);
    putBe32(payload + 4, count);
    queue(key, kTypeGetRegs, 0, payload, sizeof payload);
    // The registers' values come back later as device data; 1 says so.
    return 1;
}

std::int32_t GatewayDevices::setRegs(std::uint32_t key, std::uint32_t address, std::uint32_t count,
                                     const std::uint32_t* words, std::uint32_t sizeBytes) {
    if (!initialised_)
        return result::kNotInitialised;
    // Only whole words count, up to the limit: a size of 10 bytes gives n = 2 and the last 2 bytes
    // are ignored. With n = 0 a null pointer is accepted and the payload is just the address and
    // the count.
    const std::uint32_t n = std::min(sizeBytes / 4, kMaxRegisterWords);
    if (n > 0 && words == nullptr)
        return result::kBadArgument;
    if (count > n)
        DriverLog::write("register write of " + std::to_string(count) + " words carries " +
                         std::to_string(n));
    std::vector<std::uint8_t> payload;
    try {
        payload.resize(8 + std::size_t{n} * 4);
    } catch (const std::bad_alloc&) {
        return result::kOutOfMemory;
    }
    putBe32(payload.data(), address);
    putBe32(payload.data() + 4, count);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t w;
        std::memcpy(&w, words + i, sizeof w); // the caller's words need not be aligned
        putBe32(payload.data() + 8 + 4 * i, w);
    }
    queue(key, kTypeSetRegs, 0, payload.data(), static_cast<std::uint32_t>(payload.size()));
    return result::kDone;
}

std::int32_t GatewayDevices::loadFilterBank(std::uint32_t key, const void* image, std::uint32_t size) {
    // The lower bound also protects the subtraction of kMinImage further down, which is unsigned
    // and would wrap to a huge body length for a shorter image.
    if (image == nullptr || size < kMinImage || size > kMaxImage)
        return result::kBadArgument;
    if (!initialised_)
        return result::kNotInitialised;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    if (std::memcmp(bytes, "ORNF", 4) != 0) {
        DriverLog::write("filter bank image without its signature not sent");
        return result::kDone;
    }
    // The body length of the header, but never more than the image holds.
    const std::uint32_t body = std::min(getLe32(bytes + 8), size - kMinImage);
    // The 20 bytes are the device key and four header words, placed ahead of the body: a body of
    // 100 bytes makes a payload of 120.
    const std::uint32_t length = body + 20;
    // One command frame carries the whole image or nothing: refuse what it cannot carry
    // rather than report success for an image the modules would never get.
    if (length > DeviceFrame::kMaxData) {
        DriverLog::write("filter bank image of " + std::to_string(body) +
                         " bytes is larger than a command frame carries");
        return result::kBadArgument;
    }
    std::vector<std::uint8_t> payload;
    try {
        payload.resize(length);
    } catch (const std::bad_alloc&) {
        return result::kOutOfMemory;
    }
    putBe32(payload.data(), key);
    // The header words change from little-endian to big-endian. The third, the body length, is
    // replaced by the clamped value so that it agrees with the bytes that really follow.
    for (int i = 0; i < 4; ++i)
        putBe32(payload.data() + 4 + 4 * i, i == 2 ? body : getLe32(bytes + 4 * i));
    std::memcpy(payload.data() + 20, bytes + kMinImage, body);
    // Id 0: every connection gets the image; the device key inside names the device.
    queue(0, kTypeFilterBank, 0, payload.data(), length);
    return result::kDone;
}

// Returns true when the query was answered here, with result and length set; false leaves the
// outputs untouched and getInfo() queues the query instead. The first word of an answer counts the
// bytes after the first two words, so a 12-byte answer starts with 4.
bool GatewayDevices::answerOwnQuery(std::uint32_t query, void* answer, std::uint32_t size,
                                    std::uint32_t* answerLength, std::int32_t& result) {
    switch (query) {
    case kQueryNothing:
        putWords(answer, {0, 0});
        *answerLength = 8;
        result = result::kDone;
        return true;
    case kQueryVersion: {
        const std::uint32_t text = static_cast<std::uint32_t>(std::strlen(kVersionText)) + 1;
        const std::uint32_t length = 12 + text;
        // Too small a buffer still learns the size needed: if the text takes 10 bytes with its
        // terminator, the length is 22 and the first word says 14, to which the caller adds 8. The
        // two words fit because getInfo() insists on 12 bytes.
        if (size < length) {
            putWords(answer, {length - 8, kNoData});
            *answerLength = 8;
            result = result::kAnswerTooLarge;
            return true;
        }
        putWords(answer, {length - 8, 0x2340, kVersion});
        std::memcpy(static_cast<std::uint8_t*>(answer) + 12, kVersionText, text);
        *answerLength = length;
        result = result::kDone;
        return true;
    }
    case kQueryFilterMemory:
        putWords(answer, {4, 0x1300, 289});
        *answerLength = 12;
        result = result::kDone;
        return true;
    default:
        return false;
    }
}

std::int32_t GatewayDevices::getInfo(std::uint32_t key, std::uint32_t query, void* answer,
                                     std::uint32_t size, std::uint32_t* answerLength) {
    if (size < 12 || answer == nullptr || answerLength == nullptr)
        return result::kBadArgument;
    std::int32_t own = 0;
    // Tested ahead of the initialised flag, so the driver's own queries work before init() and
    // after close().
    if (key == 0 && answerOwnQuery(query, answer, size, answerLength, own))
        return own;
    if (!initialised_)
        return result::kNotInitialised;
    std::uint8_t payload[4];
    putBe32(payload, query);
    queue(key, kTypeInfo, 0, payload, sizeof payload);
    // An empty answer, zero bytes of data marked kNoData, so that the caller's buffer holds
    // something defined while the query is pending.
    putWords(answer, {0, kNoData});
    *answerLength = 8;
    return result::kAnswerPending;
}

std::int32_t GatewayDevices::getData(void*, std::uint32_t, std::uint32_t* count) {
    if (!initialised_)
        return result::kNotInitialised;
    // The gateway delivers its records through ORGM_GetData.
    if (count)
        *count = 0;
    return result::kDone;
}

// No clock is read: both words are set to zero, and a null pointer is accepted.
std::int32_t GatewayDevices::getHwTime(std::uint32_t* words) {
    if (!initialised_)
        return result::kNotInitialised;
    if (words) {
        words[0] = 0;
        words[1] = 0;
    }
    return 1;
}

} // namespace pelkor
