#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace plat {

// Checks that a file or a memory image is a WAV file that is safe to hand to an audio
// back-end: RIFF/WAVE signature, a size within kMaxBytes, a RIFF size no larger than the
// bytes present, a usable "fmt " chunk and a "data" chunk that lies wholly inside the file.
// Chunks are walked by their sizes, each bounded by the RIFF extent; bytes after that extent
// are ignored.
class WavFile {
public:
    enum class Error {
        None,
        Unreadable,  // the file cannot be opened or read
        TooLarge,    // more than kMaxBytes
        NotRiff,     // no "RIFF" signature
        NotWave,     // RIFF, but not of type "WAVE"
        Truncated,   // the file ends before its RIFF size or inside a chunk
        NoFormat,    // no "fmt " chunk
        BadFormat,   // "fmt " too short, or no channels, rate, block size or sample size
        NoData,      // no "data" chunk
        DataPastEnd, // the "data" chunk claims more bytes than the file holds
    };

    struct Info {
        std::uint16_t formatTag = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;
        std::uint64_t dataOffset = 0;
        std::uint64_t dataSize = 0;
    };

    // Alarm sounds and single waveform frames are far smaller.
    static constexpr std::uint64_t kMaxBytes = 256ull * 1024 * 1024;

    static Error check(std::span<const std::uint8_t> image, Info* info = nullptr);
    static Error checkFile(const std::filesystem::path& file, Info* info = nullptr);
    static const char* describe(Error error);
};

} // namespace plat
