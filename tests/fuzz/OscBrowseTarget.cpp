#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "HeadlessKernel.h"

#include "common/TagSdoWave.h"
#include "kernel/core/CKernel.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <cstring>

namespace fuzz {

// The input is the buffer size a waveform file's head asks for (4 bytes), an options byte,
// then waveforms as the file holds them: each shown by the kernel in turn, as the operator
// steps through them, until one is refused.
int OscBrowse(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    CKernel& kernel = HeadlessKernel();
    std::uint32_t bufferSize = 0;
    std::memcpy(&bufferSize, data, sizeof bufferSize);
    const std::uint8_t options = data[4];
    const auto path = WriteInputFile("osc_browse", data + 5, size - 5);
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        kernel.D_SetSDONum(0);
        std::uint64_t position = 0;
        for (int wave = 0; wave < 32; ++wave) {
            if (kernel.D_LoadOSC(&file, position, wave == 0 ? bufferSize : 0, options & 1, (options >> 1) & 1) != 1)
                break;
            TAG_SDO_WAVE descriptor{};
            file.seek(position);
            file.readExact(&descriptor, sizeof descriptor);
            position += sizeof descriptor + 2 * std::uint64_t{descriptor.samples};
        }
    } catch (const FileError&) {
    }
    return 0;
}

} // namespace fuzz
