/*
 * Rewrites the wave record of each frame inside an existing oscilloscope file and leaves the
 * samples between them as they are. After the file's leading information has been read, the loop
 * checks a stored record, overwrites it and jumps over its samples to the next. The records must
 * therefore be in file order.
 */
#include "wave/files/FrameOverlaySaver.h"

#include "common/TagSdoHdr.h"
#include "platform/BinaryFile.h"
#include "wave/files/OscFileReader.h"
#include "wave/files/PercentShown.h"
#include "wave/files/SaveFailure.h"

OscError FrameOverlaySaver::Save(const std::filesystem::path& path, std::span<const TAG_OSC_FRAME_INFO> records,
                                 IProgress* progress, SaveFailure* failure)
{
    const auto failed = [failure](const FileError& e, OscError result) {
        if (failure)
            failure->Keep(e);
        return result;
    };
    BinaryFile file;
    try {
        file.open(path, BinaryFile::Mode::ReadWrite);
    } catch (const FileError& e) {
        return failed(e, OscError::OpenFailed);
    }
    TAG_SDO_HDR info{};
    if (OscFileReader::ReadOscInfo(file, info) != OscError::None)
        return OscError::ReadFailed;
    PercentShown shown(progress);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Stopping falls between frames, so no record is left half written, but those already
        // rewritten stay changed.
        if (progress && progress->stopRequested())
            return OscError::Stopped;
        const TAG_SDO_WAVE& wave = records[i].wave;
        std::uint64_t at = 0;
        try {
            at = file.position();
            TAG_SDO_WAVE stored{};
            file.readExact(&stored, sizeof stored);
            // The sample count fixes where the next record begins, so a differing one is refused
            // before anything is written over it.
            if (stored.samples != wave.samples)
                return OscError::ReadFailed;
        } catch (const FileError&) {
            return OscError::ReadFailed;
        }
        try {
            file.seek(at);
            file.write(&wave, sizeof wave);
            // Samples take two bytes each: 1,000 of them put the next record 2,000 bytes after
            // this one's end.
            file.seek(at + sizeof wave + 2 * std::uint64_t{wave.samples});
        } catch (const FileError& e) {
            return failed(e, OscError::WriteFailed);
        }
        shown.show(i + 1, records.size());
    }
    try {
        // Closed explicitly so that an error thrown here is still reported as a failed write.
        file.close();
    } catch (const FileError& e) {
        return failed(e, OscError::WriteFailed);
    }
    return OscError::None;
}
