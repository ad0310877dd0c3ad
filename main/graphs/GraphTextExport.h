#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class GraphModel;
class IGraphKernel;
namespace plat {
class StringTable;
}

// The graph's data as text, one row per X, in the form the export command writes: UTF-16
// little-endian without a byte-order mark, lines ending in CR LF.
class GraphTextExport {
public:
    static constexpr std::uint32_t kScatterHeader = 20219;

    struct Axes {
        double xFactor = 1.0;
        int xDecimals = 0;
        double yFactor = 1.0;
        int yDecimals = 0;
        bool timeWindow = false;
        double xTimeFactor = 1.0;
        bool normalise = false;
        std::int32_t xRangeWord = 0;
    };

    // Whether the graph holds data of its kind (otherwise nothing is asked or written).
    static bool HasData(const GraphModel& model);
    // The text (UTF-8, CR LF line ends).
    static std::string Text(const GraphModel& model, const Axes& axes, const IGraphKernel& kernel,
                            const plat::StringTable& strings);
    // Writes the text as UTF-16LE without a byte-order mark; false when the file fails.
    static bool Write(const std::filesystem::path& path, const std::string& utf8);
};
