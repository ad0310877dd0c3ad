/*
 * Turns a window type number into what is needed to build its window, and keeps the makers that do
 * the building. The fixed table is searched first, then the number ranges, where the distance from
 * the range's base becomes the start-up argument. The className of the result is the key for
 * GraphWindowRegistry::Find, so a maker must be registered under exactly that name or the lookup
 * gives null.
 */
#include "main/graphs/GraphWindowTypes.h"

#include <array>

namespace {

// One class may serve several types, told apart by ctorArg: CRadioParamWnd has five rows, with
// arguments 0 to 4.
struct FixedRow {
    int type;
    const char* className;
    int ctorArg;
    std::uint32_t yTitleId;
    std::uint32_t xTitleId;
    int classIndex;
};

constexpr std::uint32_t kTimeSeconds = 21077;
constexpr std::uint32_t kChannel = 21083;

// The size must match the rows. A size too large leaves zeroed rows, which type 0 would match with
// a null class name.
constexpr std::array<FixedRow, 23> kFixedRows{{
    {4, "CAmpWnd", 0, 21123, kTimeSeconds, 1},
    {5, "CAmpTotalWnd", 0, 21011, kTimeSeconds, 1},
    {6, "CEventsWnd", 0, 21020, kTimeSeconds, 1},
    {7, "CEventsSumWnd", 0, 21022, kChannel, 2},
    {8, "CEventsRunWnd", 0, 21021, kTimeSeconds, 1},
    {9, "CEventsTotalWnd", 0, 21023, kTimeSeconds, 1},
    {10, "CRiseTimeWnd", 0, 21127, kTimeSeconds, 1},
    {11, "CDurationWnd", 0, 21125, kTimeSeconds, 1},
    {14, "CEnergyWnd", 0, 21126, kTimeSeconds, 1},
    {17, "CNoiseTotalWnd", 0, 21026, kChannel, 2},
    {18, "CTigWnd", 0, 21124, kTimeSeconds, 1},
    {20, "CMaxAmpWnd", 0, 21008, kTimeSeconds, 5},
    {26, "CEnergySumWnd", 0, 21019, kTimeSeconds, 1},
    {28, "CTigSumWnd", 0, 21013, kTimeSeconds, 1},
    {29, "CAvgNoiseWnd", 0, 21128, kTimeSeconds, 1},
    {32, "CMaxAmpCountWnd", 0, 21010, 21008, 3},
    {39, "CServDataWnd", 0, 21003, kTimeSeconds, 1},
    {41, "CTigSumWnd", 1, 21047, kTimeSeconds, 1},
    {42, "CRadioParamWnd", 1, 21206, kTimeSeconds, 1},
    {43, "CRadioParamWnd", 2, 21207, kTimeSeconds, 1},
    {44, "CRadioParamWnd", 0, 21208, kTimeSeconds, 1},
    {45, "CRadioParamWnd", 4, 21209, kTimeSeconds, 1},
    {46, "CRadioParamWnd", 3, 21210, kTimeSeconds, 1},
}};

constexpr int kOscBase = 100;
constexpr int kSpectrumBase = 150;
constexpr int kParametricBase = 200;
// Gives the ranges 101 to 149 and 151 to 199; the bases 100 and 150 themselves make no window.
constexpr int kLastChannel = 49;

} // namespace

std::optional<GraphWindowType> FindGraphWindowType(int type)
{
    for (const FixedRow& row : kFixedRows) {
        if (row.type == type) {
            GraphWindowType t;
            t.className = row.className;
            t.ctorArg = row.ctorArg;
            t.yTitleId = row.yTitleId;
            t.xTitleId = row.xTitleId;
            t.classIndex = row.classIndex;
            return t;
        }
    }
    GraphWindowType t;
    // Type 107 gives argument 7. The X title id stays 0 for this kind.
    if (type > kOscBase && type <= kOscBase + kLastChannel) {
        t.kind = GraphWindowType::Kind::Oscilloscope;
        t.className = "CSDOWnd";
        t.yTitleId = 21028;
        t.classIndex = 4;
        t.initArg = type - kOscBase;
        return t;
    }
    if (type > kSpectrumBase && type <= kSpectrumBase + kLastChannel) {
        t.kind = GraphWindowType::Kind::Spectrum;
        t.className = "CSpectrWnd";
        t.yTitleId = 21034;
        t.xTitleId = 21087;
        t.initArg = type - kSpectrumBase;
        return t;
    }
    // This range has no upper end and includes its base: 200 gives argument 0 and 203 gives 3.
    if (type >= kParametricBase) {
        t.kind = GraphWindowType::Kind::Parametric;
        t.className = "CParametWnd";
        t.xTitleId = kTimeSeconds;
        t.initArg = type - kParametricBase;
        return t;
    }
    return std::nullopt;
}

void GraphWindowRegistry::Register(const std::string& className, Maker maker)
{
    // Registering a name again replaces its earlier maker.
    m_makers[className] = std::move(maker);
}

const GraphWindowRegistry::Maker* GraphWindowRegistry::Find(const std::string& className) const
{
    const auto it = m_makers.find(className);
    // The pointer stays valid while other names are registered, as map entries don't move.
    return it == m_makers.end() ? nullptr : &it->second;
}
