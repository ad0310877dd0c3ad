#pragma once

#include "common/TagFileHdr.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A location configuration file written byte by byte, as the tests' own statement of the
// format: little-endian words, texts in fixed fields, zeros.
class LfgBytes {
public:
    template <typename T>
    LfgBytes& put(T value)
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        data.insert(data.end(), p, p + sizeof value);
        return *this;
    }
    LfgBytes& u32(std::uint32_t v) { return put(v); }
    LfgBytes& i32(std::int32_t v) { return put(v); }
    LfgBytes& i16(std::int16_t v) { return put(v); }
    LfgBytes& u16(std::uint16_t v) { return put(v); }
    LfgBytes& u8(std::uint8_t v) { return put(v); }
    LfgBytes& f64(double v) { return put(v); }
    LfgBytes& zeros(std::size_t n)
    {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // 8-bit text in a zero-filled field.
    LfgBytes& text(const std::string& s, std::size_t field)
    {
        std::vector<std::uint8_t> bytes(field, 0);
        std::memcpy(bytes.data(), s.data(), std::min(s.size(), field - 1));
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    LfgBytes& header(std::uint32_t version, std::uint32_t subVersion, std::uint32_t type = FILE_TYPE_LOCATION,
                     std::uint32_t signature = FILE_SIGNATURE)
    {
        u32(signature).u32(version).u32(subVersion).u32(type).u32(0).u32(0);
        return zeros(72);
    }
    // The legend of the sub-version: the program's start values, cluster size X and Y as given.
    LfgBytes& legend(std::uint32_t subVersion, std::uint32_t x, std::uint32_t y, std::uint32_t z = 300)
    {
        for (std::uint32_t c : {0x0080FFu, 0x0000FFu, 0x0000D8u, 0x0000A0u, 0x400080u})
            u32(c);
        for (std::uint32_t c : {0x0080FFu, 0x0000FFu, 0x0000D8u, 0x0000A0u, 0x400080u})
            u32(c);
        for (std::uint32_t b : {2u, 10u, 25u, 100u})
            u32(b);
        for (std::uint32_t b : {40u, 50u, 60u, 70u})
            u32(b);
        u32(x).u32(y);
        if (subVersion >= 1)
            u32(z);
        if (subVersion >= 5)
            u32(1);
        return *this;
    }

    // The fields of a group block up to and including the sensor count, in the layout of the
    // sub-version and the body tag's marks.
    struct Head {
        std::string name = "Old";
        std::int32_t velocity = 3000, typeScale = 10000, imageSize = 3, length = 1000, width = 500, height = 0;
        std::int32_t schemeType = 1;
        std::int32_t cellKind = 1;
        std::uint32_t sensorCount = 0;
    };
    LfgBytes& groupHead(const Head& h, std::uint32_t subVersion, bool heightMark, bool windowMark)
    {
        i32(1).text(h.name, 16).i32(h.velocity).i32(h.typeScale).i32(h.imageSize).i32(h.length).i32(h.width);
        if (heightMark)
            i32(h.height);
        i32(h.schemeType).i32(0).i32(1).f64(1.5);
        if (windowMark)
            i32(0);
        if (subVersion >= 4)
            i32(0).zeros(220);
        i32(0).i32(0);                             // origin shift
        i32(0).i32(0).u32(10).i32(0).u32(0);       // amplitude check, spread check, gap
        i32(0).u32(0).i32(0).i32(0);               // dead time, time reference, attenuation mode
        i16(0).i16(0).i32(0).i32(0).u16(0).u16(0); // gate
        i32(0).zeros(8);                           // amplitude margin, reserved
        if (subVersion >= 2) {
            i32(h.cellKind).i32(0).i32(150).i32(0).i32(7000).i32(900);
            i32(0).i32(0).i16(0).i16(0).i16(0).i16(0); // stored zeros read as their defaults
            i32(0).i32(0).zeros(8);
        }
        return u32(h.sensorCount);
    }
    // The fields after the cells, in the layout of the sub-version (no blocks, areas or points).
    LfgBytes& groupTail(std::uint32_t subVersion, std::uint16_t page = 0)
    {
        i32(1).i32(0).i32(0);
        if (subVersion >= 1)
            i32(0);
        i32(0).i32(0).i32(0).i32(0);
        if (subVersion >= 1)
            i32(0).i32(0);
        u8(0).u8(0).u16(page).text("out.qrd", 260);
        if (subVersion >= 7)
            zeros(7 * 4).i32(0).i32(0).u32(0);
        if (subVersion >= 8)
            u32(0);
        return *this;
    }
    LfgBytes& sensor(std::int32_t channel, std::int32_t kind, std::int32_t x, std::int32_t y)
    {
        return i32(channel).i32(kind).i32(x).i32(y).u32(0);
    }

    std::vector<std::uint8_t> data;
};
