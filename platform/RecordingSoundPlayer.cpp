/*
 * Checks each sound and notes the request instead of playing it, so the waiting variants return at
 * once. The three play calls differ only in the Request they build; record() decides the result
 * and stores it under mutex_.
 */
#include "platform/RecordingSoundPlayer.h"

namespace plat {

bool RecordingSoundPlayer::play(const std::filesystem::path& file)
{
    return record({Request::Kind::File, file, 0, WavFile::checkFile(file), false});
}

bool RecordingSoundPlayer::playAndWait(const std::filesystem::path& file)
{
    return record({Request::Kind::FileAndWait, file, 0, WavFile::checkFile(file), false});
}

bool RecordingSoundPlayer::playImageAndWait(std::span<const std::uint8_t> wavImage)
{
    // Only the size of the image is kept, not its bytes.
    return record({Request::Kind::ImageAndWait, {}, wavImage.size(), WavFile::check(wavImage),
                   false});
}

bool RecordingSoundPlayer::record(Request request)
{
    std::lock_guard lock(mutex_);
    // Accepted needs both a device and a sound that passed its check; a refused request is
    // recorded too, with the check's error kept.
    request.accepted = device_ && request.check == WavFile::Error::None;
    requests_.push_back(request);
    return request.accepted;
}

void RecordingSoundPlayer::stop()
{
    std::lock_guard lock(mutex_);
    ++stops_;
}

bool RecordingSoundPlayer::hasOutputDevice() const
{
    std::lock_guard lock(mutex_);
    return device_;
}

void RecordingSoundPlayer::setHasOutputDevice(bool present)
{
    std::lock_guard lock(mutex_);
    device_ = present;
}

std::vector<RecordingSoundPlayer::Request> RecordingSoundPlayer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t RecordingSoundPlayer::stopCount() const
{
    std::lock_guard lock(mutex_);
    return stops_;
}

} // namespace plat
