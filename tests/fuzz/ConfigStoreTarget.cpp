#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "HeadlessKernel.h"

#include "kernel/core/CKernel.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

#include <vector>

namespace fuzz {

// The input is a configuration image as data files carry it: the store reads it and the
// hardware model takes its blocks (channels, profiles, system and service settings), then
// its channels and devices are described from the image. Opening it as a data file's image
// keeps the report where it is: a configuration file may move it anywhere.
int ConfigStore(const std::uint8_t* data, std::size_t size)
{
    CKernel& kernel = HeadlessKernel();
    const auto path = WriteInputFile("config_store", data, size);
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        if (kernel.DoOpenConfigData(&file, 0, 1) == 1) {
            const std::size_t channels = kernel.H_GetMaxChannel();
            std::vector<double> steps(channels + 1), gains(channels + 1);
            std::vector<std::uint32_t> colours(channels + 1), divisors(channels + 1);
            std::vector<std::uint32_t> boardChannels, boardNames;
            std::vector<std::uint16_t> radios(channels + 1);
            char separator[4] = {};
            kernel.DoOpenConfigDataFilter(steps.data(), divisors.data(), gains.data(), colours.data(), &boardChannels,
                                          &boardNames, nullptr, nullptr, nullptr, radios.data(), separator,
                                          sizeof separator, 1, channels);
        }
        BinaryFile again(path, BinaryFile::Mode::Read);
        std::uint32_t channels = 0, pageSize = 0, maxBoard = 0;
        double din = 0;
        kernel.DoOpenGetMaxChannel(&again, &channels, &din, &pageSize, 1, &maxBoard);
    } catch (const FileError&) {
    }
    return 0;
}

} // namespace fuzz
