#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IAlarmKernel;

namespace plat {
class StringTable;
}

// The names of every parameter key, in the order markers and lists use them; the frame's
// keyed list of alarm parameters.
struct AlarmParamItem {
    std::int32_t key;
    std::string name;
};

// 59, 60, 2, 3, 5, 10, 11, 13 to 23, 27 to 33, the parametric inputs (the third only on
// systems that have it), 34 to 52, 54 to 58.
std::vector<AlarmParamItem> FillAlarmParamList(IAlarmKernel& kernel, const plat::StringTable& strings);

// The name one key has in that list, empty when the list does not hold it. A marker names
// only its own keys, and an alarm may fire on every hit: building the whole list for each
// marker would cost the user-interface thread more than the marker itself.
std::string AlarmParamName(IAlarmKernel& kernel, const plat::StringTable& strings, std::int32_t key);
// The same name without a copy: the string table's own text, or for a parametric input the
// kernel's name put into `parametric`, which the view then shows.
std::string_view AlarmParamNameView(IAlarmKernel& kernel, const plat::StringTable& strings, std::int32_t key,
                                    std::string& parametric);

// The parametric inputs this system has: three, or two on system types 2 to 5.
int ParametricInputCount(int systemType);
