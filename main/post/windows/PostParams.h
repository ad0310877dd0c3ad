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

// Configurations of version 22 and older kept list positions instead of keys: the key at a
// 0-based position of that time's list; -1 for a position outside it (and for -1).
int OldDependenceKey(int position, int parametricCount);

// "Y / X": a key not in the list is replaced, in the descriptor, by the list's first key;
// a Z key in the list leads ("Z / Y / X"); a parametric key names its module.
std::string MakeTitle(TAG_POST_WND_DESC& desc, const std::vector<Param>& list, const std::string& moduleText,
                      const std::string& moduleName);

} // namespace post_params
