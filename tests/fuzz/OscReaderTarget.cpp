#include "FuzzTargets.h"

#include "FuzzInputFile.h"

#include "platform/FileError.h"
#include "wave/files/FrameReader.h"
#include "wave/files/OscFileReader.h"

#include <vector>

namespace fuzz {

// The input opened as a waveform file by the waveform program: its frames counted and
// listed, and the samples of the first frames read.
int OscReader(const std::uint8_t* data, std::size_t size)
{
    const auto path = WriteInputFile("osc_reader", data, size);
    try {
        OscFileReader reader;
        if (reader.open(path) != OscError::None)
            return 0;
        const std::uint32_t frames = reader.ScanOscFrames();
        std::vector<TAG_OSC_FRAME_INFO> records;
        if (reader.ReadOscFrames(records, std::min<std::uint32_t>(frames, reader.frameCount())) != OscError::None)
            return 0;
        std::vector<std::int16_t> samples(65536);
        for (std::size_t i = 0; i < records.size() && i < 16; ++i)
            FrameReader::ReadSamples(reader.file(), records[i].wave, samples.data(), samples.size());
        OscFileReader::HasMixedFrames(records);
    } catch (const FileError&) {
    }
    return 0;
}

} // namespace fuzz
