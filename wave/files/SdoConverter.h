#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "wave/files/IProgress.h"
#include "wave/files/OscError.h"

class SaveFailure;

// Turns the frames of a waveform file into WAV files, one per frame, or one frame into a WAV
// image to play. The source is opened read-only and on its own, apart from the slots.
class SdoConverter {
public:
    // The output file of frame index (from 0) of count frames: the pattern's folder and name,
    // the frame number index + 1 with as many digits as count has, and ".wav".
    static std::filesystem::path OutputName(const std::filesystem::path& pattern, std::uint32_t index,
                                            std::uint32_t count);

    // Writes every frame. Stopped (no message of its own) when the pattern is empty or an
    // output file cannot be written (the files written before stay; failure, when given, keeps
    // the error); OpenFailed, ReadFailed (checkerError gets the header checker's own message
    // first, when there is one; a frame longer than the sample buffer or cut short also stops
    // with it) or ConvertMemFailed otherwise.
    static OscError Convert(const std::filesystem::path& source, const std::filesystem::path& pattern,
                            std::uint32_t rateHz, std::uint32_t gain, IProgress* progress = nullptr,
                            OscError* checkerError = nullptr, std::uint32_t* written = nullptr,
                            SaveFailure* failure = nullptr);

    // The WAV image of frame number (counted from 1). PlayNumberTooLarge (count gets the
    // frame count for the message) or PlayNumberInvalid for a number outside the file.
    static OscError PlayImage(const std::filesystem::path& source, std::int64_t frameNumber, std::uint32_t rateHz,
                              std::uint32_t gain, std::vector<std::uint8_t>& image, std::uint32_t* count = nullptr,
                              OscError* checkerError = nullptr);
};
