#pragma once

#include <filesystem>
#include <span>

#include "wave/files/IProgress.h"
#include "wave/files/OscError.h"
#include "wave/files/TagOscFrameInfo.h"

class SaveFailure;

// Writes the frame records' descriptors (with their changed overlay marker times) back over
// the descriptors of the waveform file they were read from, walking the file as the reader
// did. A descriptor whose sample count differs from its record's means the file is not the
// one read: the walk stops there before writing it.
class FrameOverlaySaver {
public:
    // OpenFailed, ReadFailed, WriteFailed, or Stopped when the progress asked to stop;
    // failure, when given, keeps the error that ended an opening or a writing.
    static OscError Save(const std::filesystem::path& path, std::span<const TAG_OSC_FRAME_INFO> records,
                         IProgress* progress = nullptr, SaveFailure* failure = nullptr);
};
