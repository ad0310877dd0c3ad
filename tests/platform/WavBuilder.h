/*
 * Assembles WAV files in memory for tests. Calls to chunk, format and data append to one byte
 * vector and return the builder, so they chain in file order; build then puts the RIFF header in
 * front of it. Sizes, type and signature can be given false values without touching the rest of
 * the image.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Builds WAV images for tests, chunk by chunk, so that a test can break exactly one thing.
class WavBuilder {
public:
    // claimedSize goes into the header as given, even when it differs from the body. The id must
    // have at least four characters, because exactly four are copied.
    WavBuilder& chunk(const std::string& id, const std::vector<std::uint8_t>& body,
                      std::uint32_t claimedSize)
    {
        chunks_.insert(chunks_.end(), id.begin(), id.begin() + 4);
        put32(chunks_, claimedSize);
        chunks_.insert(chunks_.end(), body.begin(), body.end());
        // RIFF chunks start at even offsets, so an odd body gets a pad byte that its size field
        // does not count: three bytes are stored as four with a size of 3.
        if (body.size() % 2)
            chunks_.push_back(0);
        return *this;
    }
    WavBuilder& chunk(const std::string& id, const std::vector<std::uint8_t>& body)
    {
        return chunk(id, body, static_cast<std::uint32_t>(body.size()));
    }
    WavBuilder& format(std::uint16_t channels = 1, std::uint32_t rate = 8000,
                       std::uint16_t bits = 16)
    {
        std::vector<std::uint8_t> body;
        // Bytes for one sample of every channel: 2 channels of 16 bits give 4.
        const auto block = static_cast<std::uint16_t>(channels * bits / 8);
        // Format tag 1 is plain PCM.
        put16(body, 1);
        put16(body, channels);
        put32(body, rate);
        put32(body, rate * block);
        put16(body, block);
        put16(body, bits);
        return chunk("fmt ", body);
    }
    WavBuilder& data(std::size_t bytes) { return chunk("data", std::vector<std::uint8_t>(bytes, 0x11)); }

    // The RIFF image; riffType replaces "WAVE", and a size other than -1 replaces the RIFF size.
    std::vector<std::uint8_t> build(const std::string& riffType = "WAVE", long long riffSize = -1,
                                    const std::string& signature = "RIFF") const
    {
        std::vector<std::uint8_t> out(signature.begin(), signature.begin() + 4);
        // A negative riffSize means the true size, which counts the four type bytes and the chunks
        // but not the first eight bytes. For goodSound() that is 4 + 24 + 1608 = 1636 in an image
        // of 1644 bytes.
        put32(out, riffSize >= 0 ? static_cast<std::uint32_t>(riffSize)
                                 : static_cast<std::uint32_t>(4 + chunks_.size()));
        out.insert(out.end(), riffType.begin(), riffType.begin() + 4);
        out.insert(out.end(), chunks_.begin(), chunks_.end());
        return out;
    }

    static std::vector<std::uint8_t> goodSound(std::size_t dataBytes = 1600)
    {
        return WavBuilder().format().data(dataBytes).build();
    }

private:
    static void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // WAV numbers are little-endian, so 8000 (0x1F40) becomes 40 1F 00 00.
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> chunks_;
};

// Writes the bytes to the file and gives its path back.
inline std::filesystem::path written(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}
