#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The emulator's own reading and writing of device frames, kept apart from the driver's so
// that a mistake on one side is not mirrored on the other.
namespace emu {

inline void storeBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

inline void storeBe32(std::uint8_t* p, std::uint32_t v) {
    storeBe16(p, static_cast<std::uint16_t>(v >> 16));
    storeBe16(p + 2, static_cast<std::uint16_t>(v & 0xFFFF));
}

inline std::uint16_t loadBe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

inline std::uint32_t loadBe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(loadBe16(p)) << 16 | loadBe16(p + 2);
}

struct WireFrame {
    static constexpr std::size_t kHeader = 6;
    static constexpr std::uint32_t kMaxPayload = 0x40000 + 64;

    std::uint8_t code = 0;
    std::vector<std::uint8_t> payload;

    // Appends the encoded frame to out.
    static void encode(std::vector<std::uint8_t>& out, std::uint8_t code, const std::uint8_t* payload,
                       std::size_t length);
    static std::vector<std::uint8_t> encode(std::uint8_t code, const std::vector<std::uint8_t>& payload = {});
};

// Collects received bytes and hands out whole frames.
class WireFrameReader {
public:
    void feed(const std::uint8_t* bytes, std::size_t size);
    // Takes the next whole frame; false when none is complete. A length above the limit sets
    // broken() and yields nothing more.
    bool next(WireFrame& frame);
    bool broken() const { return broken_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t start_ = 0;
    bool broken_ = false;
};

} // namespace emu
