#pragma once

// Encoder of the modules' acquisition records, the one the module emulator builds its records
// with and the one tests of the kernel's decoders use. Header only, no dependency: an emulator
// DeviceRecord takes a payload as
// `std::copy_n(payload.bytes().begin(), DeviceRecord::kSize, record.data.begin())` with the
// board position as its group and the module number as its module.
//
// On the wire a module sends each acquisition record as a device record (gateway record type
// 29) whose payload is 15 big-endian 16-bit words (30 bytes; the kernel refuses fewer than
// 30). The kernel turns payload word k into the word at offset 4 + 2k of its 32-byte parameter
// record (offset 0 holds the sender's device identifier, board position << 16 | module
// number). So payload word 0 is the record code, and the tables below, given in
// parameter-record offsets, say which payload word carries what: word = (offset − 4) / 2.
// A 32-bit value takes two words, the lower half first. Payload word 14 is not read.
//
//  code    8         10        12         14        16         18        20        22      24      26      28       30
//  0xAF01  fraction  ticks lo  ticks hi   duration  amplitude  rise      counts    E 0-15  E16-31  E32-47  flags    -
//  0xAF21  fraction  ticks lo  ticks hi   type      value 1 (32)         value 2             value 3         value 4
//  0xAF31  ticks lo  ticks hi  noise n    noise lvl gain off   events    lost      E 0-15  E16-31  E32-47  E48-63   status
//  0xAF41  fraction  ticks lo  ticks hi   -         -          -         samples   sum 1   sum 2   sum 3   sum 4    -
//  0xAF51  ticks lo  ticks hi  duration sum (32)    amplitude sum (32)   rise-time sum (32) Tig sum (32)   max amp  status
//  0xAF11  value 1 (32)        value 2 (32)         value 3 (32)         value 4 (32)      value 5 (32)   value 6 (32)
//  0xAF81  as 0xAF11 (service values)
//  0xAF61  entry 1: five words at 8 … 16; entry 2: five words at 18 … 26
//  0xAF71  -         -         -          slot      module count
//
// Hit flags (0xAF01, offset 28): low byte a signed gain offset (dB); 0x0200 flag D;
// 0x0800 a waveform was captured; 0x4000 flag A. For 0xAF11 the 32-bit value at offset 22
// (the high word of value 4 and the low word of value 5) is also the mask of dead modules.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace acqenc {

inline constexpr std::uint16_t CODE_HIT = 0xAF01;
inline constexpr std::uint16_t CODE_MODULE_STATE = 0xAF11;
inline constexpr std::uint16_t CODE_CHAN_STATUS = 0xAF21;
inline constexpr std::uint16_t CODE_AVG_AE = 0xAF31;
inline constexpr std::uint16_t CODE_COUNTERS = 0xAF41;
inline constexpr std::uint16_t CODE_AVG_AUX = 0xAF51;
inline constexpr std::uint16_t CODE_RADIO_PLAN = 0xAF61;
inline constexpr std::uint16_t CODE_BOARD_ACK = 0xAF71;
inline constexpr std::uint16_t CODE_SERVICE = 0xAF81;

inline constexpr std::uint8_t GATEWAY_TYPE_DEVICE_RECORD = 29;

// One record's payload, addressed by parameter-record offsets (4 … 30).
class Payload {
public:
    static constexpr std::size_t kSize = 30;

    explicit Payload(std::uint16_t code) { at(4, code); }
    // A payload read back from kSize bytes of the wire (the emulator marks hits after the fact).
    static Payload Read(const std::uint8_t* bytes)
    {
        Payload p(0);
        for (std::size_t i = 0; i < kSize; ++i)
            p.bytes_[i] = bytes[i];
        return p;
    }

    Payload& at(std::size_t offset, std::uint16_t value)
    {
        const std::size_t i = offset - 4;
        if (offset >= 4 && i + 1 < kSize) {
            bytes_[i] = static_cast<std::uint8_t>(value >> 8);
            bytes_[i + 1] = static_cast<std::uint8_t>(value & 0xFF);
        }
        return *this;
    }
    Payload& at32(std::size_t offset, std::uint32_t value)
    {
        at(offset, static_cast<std::uint16_t>(value & 0xFFFF));
        return at(offset + 2, static_cast<std::uint16_t>(value >> 16));
    }
    std::uint16_t word(std::size_t offset) const
    {
        const std::size_t i = offset - 4;
        return static_cast<std::uint16_t>(bytes_[i] << 8 | bytes_[i + 1]);
    }

    // The gateway payload, cut to `length` bytes (a test of short payloads).
    std::vector<std::uint8_t> bytes(std::size_t length = kSize) const
    {
        return std::vector<std::uint8_t>(bytes_.begin(), bytes_.begin() + (length < kSize ? length : kSize));
    }
    // The same record as the board path delivers it: 32 bytes in host (little-endian) order.
    std::array<std::uint8_t, 32> boardRecord(std::uint32_t deviceId) const
    {
        std::array<std::uint8_t, 32> r{};
        for (int b = 0; b < 4; ++b)
            r[b] = static_cast<std::uint8_t>(deviceId >> (8 * b));
        for (std::size_t offset = 4; offset < 32; offset += 2) {
            const std::uint16_t w = word(offset);
            r[offset] = static_cast<std::uint8_t>(w & 0xFF);
            r[offset + 1] = static_cast<std::uint8_t>(w >> 8);
        }
        return r;
    }

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

inline std::uint32_t DeviceId(std::uint16_t board, std::uint16_t module)
{
    return std::uint32_t{board} << 16 | module;
}

struct Hit {
    std::uint16_t fraction = 0;
    std::uint32_t ticks = 0;
    std::uint16_t duration = 1;
    std::uint16_t amplitude = 0;
    std::uint16_t rise = 0;
    std::uint16_t counts = 0;
    std::uint64_t energy = 0; // 48 bits
    std::uint16_t flags = 0;
};

inline constexpr std::size_t HIT_FLAGS_OFFSET = 28;
inline constexpr std::uint16_t HIT_FLAG_CAPTURED = 0x0800;

inline Payload EncodeHit(const Hit& h)
{
    Payload p(CODE_HIT);
    p.at(8, h.fraction).at32(10, h.ticks).at(14, h.duration).at(16, h.amplitude).at(18, h.rise);
    p.at(20, h.counts);
    for (int i = 0; i < 3; ++i)
        p.at(22 + 2 * i, static_cast<std::uint16_t>(h.energy >> (16 * i)));
    return p.at(HIT_FLAGS_OFFSET, h.flags);
}

inline Hit DecodeHit(const Payload& p)
{
    Hit h;
    h.fraction = p.word(8);
    h.ticks = std::uint32_t{p.word(10)} | std::uint32_t{p.word(12)} << 16;
    h.duration = p.word(14);
    h.amplitude = p.word(16);
    h.rise = p.word(18);
    h.counts = p.word(20);
    for (int i = 0; i < 3; ++i)
        h.energy |= std::uint64_t{p.word(static_cast<std::size_t>(22 + 2 * i))} << (16 * i);
    h.flags = p.word(HIT_FLAGS_OFFSET);
    return h;
}

struct ChanStatus {
    std::uint16_t fraction = 0;
    std::uint32_t ticks = 0;
    std::uint16_t type = 0;
    std::uint32_t values[4] = {};
};

inline Payload EncodeChanStatus(const ChanStatus& s)
{
    Payload p(CODE_CHAN_STATUS);
    p.at(8, s.fraction).at32(10, s.ticks).at(14, s.type);
    for (int i = 0; i < 4; ++i)
        p.at32(16 + 4 * i, s.values[i]);
    return p;
}

struct AvgAe {
    std::uint32_t ticks = 0;
    std::uint16_t noiseSamples = 0;
    std::uint16_t noiseLevel = 0;
    std::int16_t gainOffset = 0;
    std::uint16_t events = 0;
    std::uint16_t lostEvents = 0;
    std::uint64_t energy = 0;
    std::uint16_t status = 0;
};

inline Payload EncodeAvgAe(const AvgAe& a)
{
    Payload p(CODE_AVG_AE);
    p.at32(8, a.ticks).at(12, a.noiseSamples).at(14, a.noiseLevel);
    p.at(16, static_cast<std::uint16_t>(a.gainOffset)).at(18, a.events).at(20, a.lostEvents);
    for (int i = 0; i < 4; ++i)
        p.at(22 + 2 * i, static_cast<std::uint16_t>(a.energy >> (16 * i)));
    return p.at(30, a.status);
}

struct Counters {
    std::uint16_t fraction = 0;
    std::uint32_t ticks = 0;
    std::uint16_t samples = 0;
    std::uint16_t sums[4] = {};
};

inline Payload EncodeCounters(const Counters& c)
{
    Payload p(CODE_COUNTERS);
    p.at(8, c.fraction).at32(10, c.ticks).at(20, c.samples);
    for (int i = 0; i < 4; ++i)
        p.at(22 + 2 * i, c.sums[i]);
    return p;
}

struct AvgAux {
    std::uint32_t ticks = 0;
    std::uint32_t durationSum = 0;
    std::uint32_t amplitudeSum = 0;
    std::uint32_t riseTimeSum = 0;
    std::uint32_t tigSum = 0;
    std::uint16_t maxAmplitude = 0;
    std::uint16_t status = 0;
};

inline Payload EncodeAvgAux(const AvgAux& a)
{
    Payload p(CODE_AVG_AUX);
    p.at32(8, a.ticks).at32(12, a.durationSum).at32(16, a.amplitudeSum).at32(20, a.riseTimeSum);
    return p.at32(24, a.tigSum).at(28, a.maxAmplitude).at(30, a.status);
}

// Board state (0xAF11) and service record (0xAF81): six 32-bit values.
inline Payload EncodeBoardValues(std::uint16_t code, const std::uint32_t (&values)[6])
{
    Payload p(code);
    for (int i = 0; i < 6; ++i)
        p.at32(8 + 4 * i, values[i]);
    return p;
}

struct RadioEntry {
    std::uint16_t words[5] = {}; // word 1: radio group in the upper 4 bits, a value below
};

inline Payload EncodeRadioPlan(const RadioEntry& first, const RadioEntry& second)
{
    Payload p(CODE_RADIO_PLAN);
    for (int w = 0; w < 5; ++w) {
        p.at(8 + 2 * w, first.words[w]);
        p.at(18 + 2 * w, second.words[w]);
    }
    return p;
}

inline Payload EncodeBoardAck(std::uint16_t slot, std::uint16_t moduleCount)
{
    return Payload(CODE_BOARD_ACK).at(14, slot).at(16, moduleCount);
}

} // namespace acqenc
