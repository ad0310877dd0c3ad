#pragma once

#include "platform/SoundPlayer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

class QSoundEffect;
class QThread;

namespace plat {

// Sounds through Qt Multimedia (QSoundEffect: WAV files, low latency for alarms). Every sound
// is checked with WavFile first. Calls from other threads are carried to the UI thread, where
// the sound effect lives. A wait for a sound's end is bounded by the sound's own length plus
// a margin, so a silent or broken audio back-end never blocks the caller for good.
// Create and destroy it on the UI thread, after the application object.
class QtSoundPlayer final : public ISoundPlayer {
public:
    // requireOutputDevice false lets tests drive the player on machines without audio.
    explicit QtSoundPlayer(bool requireOutputDevice = true);
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    bool play(const std::filesystem::path& file) override;
    bool playAndWait(const std::filesystem::path& file) override;
    bool playImageAndWait(std::span<const std::uint8_t> wavImage) override;
    void stop() override;
    bool hasOutputDevice() const override;

private:
    // Starts the checked file on the UI thread (owning the temporary copy of an image, if
    // any) and returns the sound's number.
    std::uint64_t start(const std::filesystem::path& file, std::shared_ptr<const std::filesystem::path> copy);
    // Waits until the sound has ended, was replaced or stopped, or the limit has passed.
    void waitForEnd(std::uint64_t sound, std::chrono::milliseconds limit);
    void markEnded(std::uint64_t sound);
    void runOnUiThread(std::function<void()> call);

    bool canPlay() const;

    const bool requireOutputDevice_;
    QThread* uiThread_;
    std::unique_ptr<QSoundEffect> effect_;
    std::shared_ptr<const std::filesystem::path> copy_; // UI thread only
    std::uint64_t current_ = 0;           // UI thread only: the sound the effect holds

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::uint64_t started_ = 0;
    std::uint64_t endedUpTo_ = 0;
};

} // namespace plat
