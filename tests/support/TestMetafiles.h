/*
 * Assembles small EMF and WMF pictures in memory. A little-endian buffer with chainable appends
 * serves both formats; each builder puts size and type in front of a payload, appends it to its
 * records and keeps the running figures the header needs. Header and end record are made afresh
 * when the bytes are asked for, so records can still be added and a later call includes them.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Metafile bytes built from the record tables, for tests of the picture readers and players.
class LeBytes {
public:
    // Keeps the low 16 bits, low byte first, and drops the rest: 0x10324 is stored as 24 03.
    LeBytes& u16(std::uint32_t v)
    {
        bytes_.push_back(static_cast<char>(v & 0xFF));
        bytes_.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    LeBytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    LeBytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    LeBytes& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    LeBytes& raw(const std::string& b)
    {
        bytes_ += b;
        return *this;
    }
    const std::string& str() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// An enhanced metafile: header (bounds, a frame that maps 1:1 onto a 10-pixel-per-mm device),
// the records added, and the end record.
class TestEmf {
public:
    TestEmf(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}

    // The size field counts itself and the type, 8 bytes together: select() has a 4-byte payload,
    // so its record says 12.
    TestEmf& record(std::uint32_t type, const LeBytes& payload)
    {
        records_.u32(type).u32(static_cast<std::uint32_t>(8 + payload.size())).raw(payload.str());
        ++count_;
        return *this;
    }
    TestEmf& createPen(std::uint32_t index, std::uint32_t style, std::int32_t width, std::uint32_t colour)
    {
        return record(38, LeBytes().u32(index).u32(style).i32(width).i32(0).u32(colour));
    }
    TestEmf& createBrush(std::uint32_t index, std::uint32_t colour)
    {
        return record(39, LeBytes().u32(index).u32(0).u32(colour).u32(0));
    }
    TestEmf& select(std::uint32_t index) { return record(37, LeBytes().u32(index)); }
    TestEmf& polygon(std::initializer_list<std::pair<std::int32_t, std::int32_t>> points)
    {
        LeBytes p;
        p.i32(0).i32(0).i32(width_ - 1).i32(height_ - 1).u32(static_cast<std::uint32_t>(points.size()));
        for (const auto& [x, y] : points)
            p.i32(x).i32(y);
        return record(3, p);
    }

    // The records' bytes so far.
    std::size_t size() const { return records_.size(); }

    std::string bytes() const
    {
        LeBytes eof;
        eof.u32(14).u32(20).u32(0).u32(16).u32(20);
        // The header takes 88 bytes and the end record 20, so a picture without records totals
        // 108.
        const std::uint32_t total = 88 + static_cast<std::uint32_t>(records_.size() + eof.size());
        LeBytes h;
        h.u32(1).u32(88);
        h.i32(0).i32(0).i32(width_ - 1).i32(height_ - 1);               // bounds
        // With 1000 pixels over 100 mm a pixel is 0.1 mm, or 10 frame units: a width of 50 gives
        // 500, which is 5 mm.
        h.i32(0).i32(0).i32(width_ * 10).i32(height_ * 10);             // frame, 0.01 mm
        // The record count includes the header and the end record, which count_ leaves out.
        h.u32(0x464D4520).u32(0x10000).u32(total).u32(count_ + 2);
        h.u16(16).u16(0).u32(0).u32(0).u32(0);
        h.i32(1000).i32(1000).i32(100).i32(100);                        // device, mm
        return h.str() + records_.str() + eof.str();
    }

private:
    std::int32_t width_;
    std::int32_t height_;
    LeBytes records_;
    std::uint32_t count_ = 0;
};

// A Windows metafile, with or without the 22-byte placeable header. The header gives the
// object count set (4 unless told) and the largest record's size in words, as a writer does.
class TestWmf {
public:
    TestWmf& objects(std::uint16_t count)
    {
        objects_ = count;
        return *this;
    }
    TestWmf& record(std::uint16_t function, const LeBytes& params)
    {
        // Sizes are in 16-bit words, 3 of them for the size and function fields: a triangle's 14
        // parameter bytes give 3 + 7 = 10. The parameters must have an even length, since the
        // division drops an odd byte.
        const auto words = static_cast<std::uint32_t>(3 + params.size() / 2);
        records_.u32(words).u16(function).raw(params.str());
        largest_ = std::max(largest_, words);
        return *this;
    }
    TestWmf& polygon(std::initializer_list<std::pair<std::int16_t, std::int16_t>> points)
    {
        LeBytes p;
        p.u16(static_cast<std::uint16_t>(points.size()));
        for (const auto& [x, y] : points)
            p.i16(x).i16(y);
        return record(0x0324, p);
    }

    // The records' bytes so far.
    std::size_t size() const { return records_.size(); }

    std::string bytes(bool placeable, std::int16_t right = 100, std::int16_t bottom = 100) const
    {
        LeBytes eof;
        eof.u32(3).u16(0);
        LeBytes header;
        // The length in words covers this header (9), the records and the end record (3), so 12
        // without records; the placeable header is not counted.
        header.u16(1).u16(9).u16(0x0300)
            .u32(static_cast<std::uint32_t>(9 + (records_.size() + eof.size()) / 2))
            .u16(objects_).u32(largest_).u16(0);
        std::string body = header.str() + records_.str() + eof.str();
        if (!placeable)
            return body;
        LeBytes p;
        p.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(right).i16(bottom).u16(1440).u32(0).u16(0);
        return p.str() + body;
    }

private:
    LeBytes records_;
    std::uint16_t objects_ = 4;
    // Starts at the end record's 3 words, because that record does not pass through record().
    std::uint32_t largest_ = 3;
};
