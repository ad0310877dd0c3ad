#pragma once

#include "platform/SoundPlayer.h"
#include "platform/WavFile.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace plat {

// A sound player for tests and batch runs: checks every sound as the real one does, plays
// nothing, and keeps a record of what it was asked to play.
class RecordingSoundPlayer final : public ISoundPlayer {
public:
    struct Request {
        enum class Kind { File, FileAndWait, ImageAndWait };
        Kind kind = Kind::File;
        std::filesystem::path file; // empty for an image
        std::size_t imageSize = 0;
        WavFile::Error check = WavFile::Error::None;
        bool accepted = false;
    };

    bool play(const std::filesystem::path& file) override;
    bool playAndWait(const std::filesystem::path& file) override;
    bool playImageAndWait(std::span<const std::uint8_t> wavImage) override;
    void stop() override;
    bool hasOutputDevice() const override;

    void setHasOutputDevice(bool present);
    std::vector<Request> requests() const;
    std::size_t stopCount() const;

private:
    bool record(Request request);

    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::size_t stops_ = 0;
    bool device_ = true;
};

} // namespace plat
