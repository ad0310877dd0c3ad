#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace plat {

// Plays WAV sounds (alarms, recorded waveforms made audible). Every sound is checked with
// WavFile before anything reaches the audio device; a bad file or image is refused (false)
// and nothing plays. A new sound stops the one playing. Safe to call from any thread.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;

    // Starts playing the file and returns at once.
    virtual bool play(const std::filesystem::path& file) = 0;
    // Plays the file and returns when it has ended or stop() was called.
    virtual bool playAndWait(const std::filesystem::path& file) = 0;
    // Plays a whole WAV file held in memory and returns when it has ended or stop() was
    // called.
    virtual bool playImageAndWait(std::span<const std::uint8_t> wavImage) = 0;
    // Stops the sound that is playing, if any.
    virtual void stop() = 0;
    // Whether a sound output device exists at all (no device: every play returns false).
    virtual bool hasOutputDevice() const = 0;
};

} // namespace plat
