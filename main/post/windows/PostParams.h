#pragma once

#include "main/post/windows/PostWndDesc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class StringTable;
}

// The parameters a dependence window can plot, in the order the operator finds them, and the
// title a window gets from its descriptor.
namespace post_params {

struct Param {
    int key;
    std::string name;
};

// The dependence keys with their names, the parametric inputs (1001 + i) last.
std::vector<Param> DependenceList(const plat::StringTable& strings, const std::vector<std::string>& parametricNames);

// The histogram keys with their names (no parametric inputs).
std::vector<Param> HistogramList(const plat::StringTable& strings);

// Configurations of version 22 and older kept list positions instead of keys: the key at a
// 0-based position of that time's list; -1 for a position outside it (and for -1).
int OldDependenceKey(int position, int parametricCount);
int OldHistogramKey(int position);

// The name the module list gives a module (a channel index): the list's entry of that channel,
// else the last entry listed before it (empty when none).
std::string ModuleName(const std::vector<Param>& modules, int module);

// "Y / X": a key not in the list is replaced, in the descriptor, by the list's first key;
// a Z key in the list leads ("Z / Y / X"); a parametric key names its module.
std::string MakeTitle(TAG_POST_WND_DESC& desc, const std::vector<Param>& list, const std::string& moduleText,
                      const std::string& moduleName);
// "Differential distribution / " or "Cumulative distribution / ", then "Y / " when the
// second key is in the list, then X (replaced like a dependence key), then " (Summed) ".
std::string MakeHistTitle(TAG_HIST_WND_DESC& desc, const std::vector<Param>& list, const plat::StringTable& strings);

} // namespace post_params
