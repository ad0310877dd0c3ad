#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The waveforms that took part in a located event: pairs of the waveform number and the
// channel identifier (module number << 16 | channel within the module; 0 when not given).
// Stored, a list is a block of 4 + 8 x n bytes.
class WaveList {
public:
    struct Pair {
        std::uint32_t wave = 0;
        std::uint32_t channelId = 0;
        bool operator==(const Pair&) const = default;
    };

    WaveList() = default;
    // Copies the kernel's arrays, which are valid only during its call. Without wave numbers
    // the list is empty; without channel numbers the identifiers are 0.
    static WaveList From(std::uint32_t n, const std::uint32_t* waves,
                         const std::uint16_t* channels, const std::uint16_t* modules);

    void Append(const WaveList& other);
    const std::vector<Pair>& Pairs() const { return pairs_; }
    std::size_t Size() const { return pairs_.size(); }
    std::size_t BlockBytes() const { return 4 + 8 * pairs_.size(); }

private:
    std::vector<Pair> pairs_;
};
