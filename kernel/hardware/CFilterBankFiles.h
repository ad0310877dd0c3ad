#pragma once

#include "kernel/hardware/FilterBankEntry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Filter-bank image files ("ORNF", board type code, bank number, body length N, ADC
// frequency, the body padded to 16 bytes, then a trailer with the filter type and the
// cut-off frequencies) read from the filters folder and handed to the driver one by one.
// The folder is read by path (the process's current directory is never changed) and its
// files in sorted name order, so that slot numbers come out the same on every run.
class CFilterBankFiles {
public:
    // What the hardware reports of its filter memory.
    struct Memory {
        std::uint32_t areaLimit = 0xFFFFFFFF;
        std::uint32_t areaACount = 0;
        std::uint32_t areaASize = 0;   // bytes
        std::uint32_t areaAFirst = 4096;
        std::uint32_t areaAEnd = 16383;
        std::uint32_t areaBCount = 0;
        std::uint32_t areaBSize = 0;   // bytes
        std::uint32_t areaBFirst = 4096;
        std::uint32_t areaBEnd = 16383;
    };

    struct Callbacks {
        // Sends one image to the driver (Pelkor_LoadFilterBank with the slot as device key).
        std::function<void(std::uint32_t slot, const std::vector<std::uint8_t>& image)> load;
        // A report line by string id with its formatted text (the caller formats).
        std::function<void(const std::string& text)> report;
        std::function<std::string(std::uint32_t id)> text;
    };

    static constexpr std::uint32_t kMagic = 0x464E524F; // "ORNF" read little-endian

    // The board kind a header's board type code stands for.
    static std::uint16_t KindOfCode(std::uint16_t code);

    // Loads the images for the board kinds present; returns the entries loaded (none: the
    // caller keeps its table). `folder` is the folder given to the kernel (may be empty);
    // `base` stands for the current directory.
    static std::vector<FilterBankEntry> Load(const Memory& memory, const std::filesystem::path& folder,
                                             const std::filesystem::path& base,
                                             const std::set<std::uint16_t>& kindsPresent,
                                             const Callbacks& callbacks);

    // One image taken apart; false (with the reason) when it is short, truncated or not an
    // image.
    static bool ParseImage(const std::vector<std::uint8_t>& image, FilterBankEntry& entry, std::string* why);
};
