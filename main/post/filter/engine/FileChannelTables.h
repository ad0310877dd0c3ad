#pragma once

#include "main/post/filter/engine/IFilterServices.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileImageView;

// The per-channel tables of a recorded file, read from its own configuration image without
// touching the kernel's: the ADC scale, gain, colour, energy divisor and radio number of
// every channel, the channel maps for names, the reference of dB values and the page size
// (the file's general settings when asked, else the ones in force).
struct FileChannelTables {
    std::uint32_t channels = 0;
    double dbBase = 0;
    std::uint32_t pageSize = 0;
    std::vector<double> adcScale;
    std::vector<double> gainDb;
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> loadOhm;
    std::vector<std::uint16_t> radioNumbers;
    ChannelMaps maps;

    // False when the image holds no consistent channel records.
    static bool Read(const CFileImageView& image, const SystemSettings& live, bool readGeneral,
                     FileChannelTables& out);
};
