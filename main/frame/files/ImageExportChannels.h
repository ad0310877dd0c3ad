#pragma once

#include "main/frame/files/ExportChannels.h"

#include <cstdint>

class BinaryFile;
class COrvaneHard;

// The conversion tables of a recorded file taken from its own configuration image, read
// apart from the kernel: the image is parsed into a store of its own and the hardware model's
// image summaries run over that store, so the kernel's configuration stays as it was. The
// live model only lends what an image may lack (the system settings of an image without
// them) and the channel-name rule.
class ImageExportChannels {
public:
    // The tables of the image at offset; false when the image or its channel records cannot
    // be read. The file is left at the image's end.
    static bool Read(BinaryFile& file, std::uint64_t offset, const COrvaneHard& hard, ExportChannels& channels);
};
