/*
 * Builds descriptor and samples in one block, so that a single writeWhole call covers both.
 */
#include "kernel/data/COscWaveWriter.h"

#include "platform/BinaryFile.h"

#include <bit>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

void COscWaveWriter::Append(BinaryFile& file, TAG_SDO_WAVE& wave, const std::int16_t* samples)
{
    const std::uint64_t start = file.position();
    // Stamped before the descriptor is copied into the block; the caller's wave keeps the position
    // as well.
    wave.setPosition(start);
    const std::size_t sampleBytes = 2 * std::size_t{wave.samples};
    std::vector<std::uint8_t> bytes(sizeof wave + sampleBytes);
    std::memcpy(bytes.data(), &wave, sizeof wave);
    if (sampleBytes != 0)
        std::memcpy(bytes.data() + sizeof wave, samples, sampleBytes);
    file.writeWhole(bytes.data(), bytes.size());
}
