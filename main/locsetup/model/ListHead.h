#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The first `count` entries of a list, fewer when the list is shorter: the set-up copies a
// number of entries that a group's count names and never reads past the list.
template <typename T>
std::vector<T> ListHead(const std::vector<T>& list, std::size_t count)
{
    return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())));
}
