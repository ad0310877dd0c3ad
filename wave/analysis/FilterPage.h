#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the "Signal filtration" group of a file's spectrogram settings page works on: the
// file's threshold, its filtered signal and whether the waveform window shows it. The
// processing manager keeps one per file; the page and the waveform window read and change
// it through these calls.
class FilterPage {
public:
    // 512 KB of 16-bit samples: room for the transform length of the longest frame.
    static constexpr std::size_t FilteredCapacity = 262144;

    FilterPage();

    // A threshold typed on the page. A value other than the stored one invalidates the
    // filtered signal and is stored clamped to 0..100. Returns true when it differed (the
    // file's map is to be redrawn).
    bool SetThresholdPercent(std::int32_t percent);

    // Zeroes the filtered signal, marks it not calculated and stops showing it. Returns true
    // when it was shown (the waveform window is to be drawn again from the raw samples).
    bool Invalidate();

    // Inverts the show flag and returns its new value.
    bool ToggleShowFiltered();

    // Filters n samples of the current frame into the filtered signal; returns why it
    // could not (the signal is then left as it was), empty on success.
    std::string Calculate(const std::int16_t* samples, std::uint32_t n);

    // Whether the filtered signal belongs to the current frame and threshold: showing it
    // before that would draw a flat line that means nothing.
    bool Calculated() const { return m_bCalculated; }

    std::int32_t m_nFilterPercent = 0;
    bool m_bShowFiltered = false;
    std::vector<std::int16_t> m_pFilteredSamples;

private:
    bool m_bCalculated = false;
};
