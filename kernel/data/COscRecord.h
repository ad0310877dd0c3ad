#pragma once

#include <cstddef>
#include <cstdint>

// An oscillogram as a module sends it (gateway record type 31), checked before anything is
// copied: the payload is big-endian, a 16-byte head and then the samples.
class COscRecord {
public:
    static constexpr std::uint32_t kHeadSize = 16;
    // Flag: the channel's record flag decides whether the waveform is written.
    static constexpr std::uint16_t kFlagChannelDecides = 0x1000;

    enum class Check {
        Ok,
        TooShort,       // not even the head
        NoSuchInput,    // the input number is not one the channels have
        TooManySamples, // more samples than the sample buffer holds
        SamplesMissing, // fewer sample bytes than announced
    };

    // Reads and checks a payload of `length` bytes: the input (from 1) must be at most
    // `inputs`, the sample count at most `capacity`, and every announced sample present.
    Check Parse(const std::uint8_t* payload, std::uint32_t length, std::uint32_t inputs,
                std::uint32_t capacity);

    // Byte-swaps the checked samples into `buffer` (room for at least Samples()).
    void CopySamples(std::int16_t* buffer) const;

    std::uint32_t Samples() const { return samples_; }
    std::uint16_t Flags() const { return flags_; }
    // The oscillogram input counted from 0.
    std::uint32_t Input() const { return input_; }
    std::uint16_t Fraction() const { return fraction_; }
    std::uint32_t Ticks() const { return ticks_; }
    // The raw input number (from 1) as received, for messages.
    std::uint16_t RawInput() const { return rawInput_; }

private:
    const std::uint8_t* samplesStart_ = nullptr;
    std::uint32_t samples_ = 0;
    std::uint16_t flags_ = 0;
    std::uint16_t rawInput_ = 0;
    std::uint32_t input_ = 0;
    std::uint16_t fraction_ = 0;
    std::uint32_t ticks_ = 0;
};
