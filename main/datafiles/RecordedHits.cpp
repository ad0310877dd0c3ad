/*
 * Answers questions about the hits in a data file by walking its records in order. ForEachHit
 * finds the end of the configuration image, starts the loader there and hands the channel and flag
 * word of each hit to a callback; Count and WaveFlagChannels each supply their own callback and
 * turn a false result into an empty optional. A callback may stop the walk early, and that still
 * counts as a good read.
 */
#include "main/datafiles/RecordedHits.h"

#include "common/TagEvDataOut.h"
#include "kernel/data/CDataFileLoader.h"
#include "kernel/data/DataRecords.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/FileHeadLayout.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The places of the channel and the flag word in a hit of either kind (the old kind is the
// first 44 bytes).
constexpr std::size_t kChannelOffset = offsetof(TAG_EV_DATA_OUT, channel);
constexpr std::size_t kFlagsOffset = offsetof(TAG_EV_DATA_OUT, flags);

} // namespace

bool RecordedHits::ForEachHit(const std::filesystem::path& dataFile,
                              const std::function<bool(std::uint16_t channel, std::uint16_t flags)>& each)
{
    try {
        BinaryFile file(dataFile, BinaryFile::Mode::Read);
        // The records begin behind the configuration image; locating it shows nothing, as the
        // head was read and checked by whoever asks.
        CFileHeadReader::ImageSpan image;
        if (CFileHeadReader::LocateImage(file, file_head::DATA_IMAGE_OFFSET, image) != CFileHeadReader::Result::Ok)
            return false;
        CDataFileLoader loader(file);
        if (!loader.Allocate())
            return false;
        loader.Start(image.end());
        CDataFileLoader::Record record;
        while (loader.Next(&record)) {
            if (record.kind != KIND_EV_DATA && record.kind != KIND_EV_DATA_OLD)
                continue;
            std::uint16_t channel = 0;
            std::uint16_t flags = 0;
            // A record too short to hold the flag word is still handed over, with channel 0 and
            // flags 0, so Count includes it while WaveFlagChannels sees no wave flag in it.
            if (record.length >= kFlagsOffset + sizeof flags) {
                std::memcpy(&channel, record.body + kChannelOffset, sizeof channel);
                std::memcpy(&flags, record.body + kFlagsOffset, sizeof flags);
            }
            if (!each(channel, flags))
                return true;
        }
        // Any end but a read error keeps the hits already handed over as a valid answer.
        return loader.Ended() != CDataFileLoader::End::ReadError;
    } catch (const FileError&) {
        return false;
    }
}

std::optional<std::uint64_t> RecordedHits::Count(const std::filesystem::path& dataFile)
{
    std::uint64_t hits = 0;
    if (!ForEachHit(dataFile, [&hits](std::uint16_t, std::uint16_t) {
            ++hits;
            return true;
        }))
        return std::nullopt;
    return hits;
}

std::optional<std::vector<bool>> RecordedHits::WaveFlagChannels(const std::filesystem::path& dataFile,
                                                                const std::vector<bool>& asked)
{
    std::vector<bool> flagged(asked.size(), false);
    // The asked channels that have not yet shown a flagged hit. With none asked the file isn't
    // even opened, so the answer is there even for an unreadable file.
    std::size_t missing = static_cast<std::size_t>(std::count(asked.begin(), asked.end(), true));
    if (missing == 0)
        return flagged;
    const bool read = ForEachHit(dataFile, [&](std::uint16_t channel, std::uint16_t flags) {
        // The size test guards both vectors, and the last test lets each channel lower the number
        // only once. With channels 0 and 2 asked, missing starts at 2; flagged hits on 0, 0 and 2
        // make it 1, 1 and 0, and the third ends the walk.
        if ((flags & HIT_FLAG_WAVEFORM) != 0 && channel < asked.size() && asked[channel] && !flagged[channel]) {
            flagged[channel] = true;
            --missing;
        }
        return missing != 0;
    });
    if (!read)
        return std::nullopt;
    return flagged;
}
