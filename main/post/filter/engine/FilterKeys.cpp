/*
 * Decides which parameter keys a user can choose for conditions and formulas, and how they are
 * labelled. The lists depend on the measurement header, because location keys make sense only for
 * files whose header flags say the data is there. Each key is paired with the identifier of its
 * name, and the order of adding is the order of the list. The keys offered have to stay in step
 * with the hit tests, where a key without a case gives 0.
 */
#include "main/post/filter/engine/FilterKeys.h"

#include "main/post/filter/engine/TagFilterSet.h"

#include <array>

namespace {

using namespace filter_key;

// Location keys and the header's location flags that offer them.
bool LocationOffers(std::int32_t key, std::uint32_t flags)
{
    // Any flag at all offers X, while Z needs both low bits. Flags of 1 give X alone, 2 gives X
    // and Y, 3 gives X, Y and Z, and 4 gives X and the location amplitude.
    switch (key) {
    case kLocX:
    case kTad:
    case kNotLocated:
        return flags != 0;
    case kLocY:
        return (flags & 2u) != 0;
    case kLocZ:
        return (flags & 3u) == 3u;
    case kLocAmplitude:
        return (flags & 4u) != 0;
    default:
        return true;
    }
}

// X stands in this table, but both lists skip it and add it again after the flag check; otherwise
// it would be offered for files without location, and twice for the rest.
constexpr std::array<std::int32_t, 22> kHitKeys{kNumber, kTime, kChannel, kAmplitudeAdc, kAmplitudeMcv,
                                                kAmplitudeDb, kAmplitudeRms, kAmaxArms, kAmplitudePerCounts,
                                                kLnAmplitudePerCounts, kEnergyAdc, kEnergyJoules, kEnergyDb,
                                                kEnergyMarse, kDuration, kRiseTime, kCounts, kCountRate,
                                                kFlagA, kFlagD, kFlagO, kLocX};

} // namespace

std::uint32_t FilterKeys::NameId(std::int32_t key, const TAG_MEAS_HEADER& header)
{
    switch (key) {
    case kNumber: return 21082;
    case kTime: return 21077;
    case kChannel: return kChannelName;
    case kAmplitudeAdc: return 21001;
    case kAmplitudeMcv: return 21004;
    case kAmplitudeDb: return 21002;
    case kAmplitudeRms: return 21005;
    case kAmaxArms: return 21216;
    case kAmplitudePerCounts: return 21090;
    case kLnAmplitudePerCounts: return 21091;
    case kEnergyAdc: return 21015;
    case kEnergyJoules: return 21016;
    case kEnergyDb: return 21017;
    case kEnergyMarse: return 21018;
    case kDuration: return 21014;
    case kRiseTime: return 21024;
    case kCounts: return 21012;
    case kCountRate: return 21086;
    case kFlagA: return 21100;
    case kFlagD: return 21101;
    case kFlagO: return 21102;
    // The same key carries one of two names, depending on the location scheme in the header.
    case kLocX: return header.locSchemeType == 6 || header.locSchemeType == 10 ? 21094 : 21095;
    case kLocY: return 21096;
    case kLocZ: return 21097;
    case kLocAmplitude: return 21098;
    case kTad: return 21099;
    case kNotLocated: return 21103;
    case kClusterCount: return 21104;
    case kNothing: return kNothingName;
    // A key without a name gives 0.
    default: return 0;
    }
}

std::vector<FilterKeyItem> FilterKeys::ConditionKeys(int mode, const TAG_MEAS_HEADER& header)
{
    std::vector<FilterKeyItem> items;
    auto add = [&](std::int32_t key) { items.push_back({key, NameId(key, header)}); };
    // The two pre-filter modes share one short, fixed list that ignores the location flags. Any
    // other mode value gives an empty list.
    if (mode == static_cast<int>(Mode::DataFile)) {
        for (std::int32_t key : kHitKeys)
            if (key != kLocX)
                add(key);
        for (std::int32_t key : {kLocX, kLocY, kLocZ, kLocAmplitude, kTad, kNotLocated})
            if (LocationOffers(key, header.locContentFlags))
                add(key);
        // Cluster counts are offered only when the first location scale is set.
        if (header.locScales[0] != 0)
            add(kClusterCount);
        add(kNothing);
    } else if (mode == static_cast<int>(Mode::PreFilterEditor) || mode == static_cast<int>(Mode::PreFilterViewer)) {
        for (std::int32_t key : {kNothing, kChannel, kAmplitudeAdc, kAmplitudeDb, kEnergyJoules, kEnergyDb,
                                 kEnergyMarse, kDuration, kRiseTime, kCounts, kCountRate})
            add(key);
    }
    return items;
}

std::vector<FilterKeyItem> FilterKeys::FormulaKeys(const TAG_MEAS_HEADER& header)
{
    std::vector<FilterKeyItem> items;
    // The channel and the yes-or-no flags are left out because FormulaValueByKey has no case for
    // them and would give 0.
    for (std::int32_t key : kHitKeys)
        if (key != kChannel && key != kFlagA && key != kFlagD && key != kFlagO && key != kLocX)
            items.push_back({key, NameId(key, header)});
    for (std::int32_t key : {kLocX, kLocY, kLocZ, kLocAmplitude, kTad})
        if (LocationOffers(key, header.locContentFlags))
            items.push_back({key, NameId(key, header)});
    return items;
}

bool FilterKeys::IsTestKey(std::int32_t key)
{
    // These are the keys that TestCondition answers with yes or no, without looking at the
    // condition's ranges.
    return key == kFlagA || key == kFlagD || key == kFlagO || key == kNotLocated;
}

std::string FilterKeys::FormulaSymbol(std::int32_t code)
{
    switch (code) {
    case formula_code::kInside: return "=";
    case formula_code::kAbove: return ">";
    case formula_code::kNotBelow: return ">=";
    case formula_code::kBelow: return "<";
    case formula_code::kNotAbove: return "<=";
    // The function multiplies the coefficient, so using the value itself reads as a product and
    // using its inverse as a quotient.
    case formula_code::kItself: return "*";
    case formula_code::kInverse: return "/";
    case formula_code::kLog10: return "lg";
    case formula_code::kLn: return "ln";
    case formula_code::kExp: return "exp";
    case formula_code::kPlus: return "+";
    case formula_code::kMinus: return "-";
    // An unknown code gives an empty text.
    default: return {};
    }
}
