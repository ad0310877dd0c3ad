/*
 * Reads the samples that follow a frame's descriptor, turning file errors and sizes that cannot
 * fit alike into ArrayReadFailed.
 */
#include "wave/files/FrameReader.h"

std::uint64_t FrameReader::SamplesOffset(const TAG_SDO_WAVE& wave, std::uint64_t fileLength)
{
    std::uint64_t position = wave.positionLow;
    if (fileLength > 0xFFFFFFFFull)
        position = wave.position();
    return position + sizeof(TAG_SDO_WAVE);
}

OscError FrameReader::ReadSamples(BinaryFile& file, const TAG_SDO_WAVE& wave, std::int16_t* buffer,
                                  std::size_t capacity)
{
    if (!buffer || wave.samples > capacity)
        return OscError::ArrayReadFailed;
    try {
        const std::uint64_t length = file.length();
        const std::uint64_t offset = SamplesOffset(wave, length);
        const std::uint64_t bytes = 2 * std::uint64_t{wave.samples};
        // Testing offset first keeps length - offset from wrapping below zero. In a file of 1000
        // bytes with offset 900, 50 samples (100 bytes) just fit and 51 are refused.
        if (offset > length || bytes > length - offset)
            return OscError::ArrayReadFailed;
        file.seek(offset);
        file.readExact(buffer, static_cast<std::size_t>(bytes));
    } catch (const FileError&) {
        return OscError::ArrayReadFailed;
    }
    return OscError::None;
}
