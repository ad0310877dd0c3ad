#pragma once

#include "platform/SoundPlayer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// A sound player whose sounds "play" until the test releases them one by one (or stop() ends
// the one playing), so that a test can act while a sound is playing.
class GatedSoundPlayer final : public plat::ISoundPlayer {
public:
    static constexpr auto kWait = std::chrono::seconds(20);

    bool play(const std::filesystem::path& file) override
    {
        record(file.filename().string());
        return true;
    }
    bool playAndWait(const std::filesystem::path& file) override { return playing(file.filename().string()); }
    bool playImageAndWait(std::span<const std::uint8_t> image) override
    {
        playing("image:" + std::to_string(image.size()));
        // Reads the image after "playing" it, as a real device would while it plays: a sound
        // freed meanwhile shows up under the address sanitizer.
        std::uint64_t sum = 0;
        for (std::uint8_t b : image)
            sum += b;
        std::lock_guard lock(mutex_);
        imageSums_.push_back(sum);
        return true;
    }
    void stop() override
    {
        std::lock_guard lock(mutex_);
        ++releases_;
        ++stops_;
        changed_.notify_all();
    }
    bool hasOutputDevice() const override { return true; }

    // Lets the sound that plays (or the next one) end.
    void release()
    {
        std::lock_guard lock(mutex_);
        ++releases_;
        changed_.notify_all();
    }
    // Waits until `count` sounds have started.
    bool waitStarted(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWait, [&] { return started_.size() >= count; });
    }
    std::vector<std::uint64_t> imageSums() const
    {
        std::lock_guard lock(mutex_);
        return imageSums_;
    }
    std::vector<std::string> started() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    void record(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        started_.push_back(name);
        changed_.notify_all();
    }
    bool playing(const std::string& name)
    {
        std::unique_lock lock(mutex_);
        started_.push_back(name);
        changed_.notify_all();
        changed_.wait(lock, [&] { return releases_ > 0; });
        --releases_;
        return true;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> started_;
    std::vector<std::uint64_t> imageSums_;
    int releases_ = 0;
    int stops_ = 0;
};
