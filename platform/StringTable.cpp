/*
 * Keeps ids and texts in two parallel arrays sorted by id, so an index found in one is valid in
 * the other. Neither changes after construction, so lookups take no lock. Just the set of ids
 * already warned about is shared, mutable state and has a mutex.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace plat {

namespace {

const std::string kEmpty;

} // namespace

StringTable::StringTable(std::string_view name, std::span<const Entry> entries) : name_(name)
{
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stability keeps repeated ids in input order, which lets the first one win: ids 5, 3, 5 are
    // visited as entries 1, 0, 2, and entry 2 is skipped.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].id < entries[b].id; });
    ids_.reserve(entries.size());
    texts_.reserve(entries.size());
    for (const std::size_t i : order) {
        if (!ids_.empty() && ids_.back() == entries[i].id)
            continue;
        ids_.push_back(entries[i].id);
        texts_.emplace_back(entries[i].text);
    }
}

std::size_t StringTable::find(std::uint32_t id) const
{
    const auto found = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (found == ids_.end() || *found != id)
        return ids_.size();
    return static_cast<std::size_t>(found - ids_.begin());
}

const std::string& StringTable::get(std::uint32_t id) const
{
    const std::size_t index = find(id);
    if (index < texts_.size())
        return texts_[index];
    warnMissing(id);
    return kEmpty;
}

bool StringTable::contains(std::uint32_t id) const
{
    return find(id) < ids_.size();
}

void StringTable::warnMissing(std::uint32_t id) const
{
    {
        std::lock_guard lock(warnedMutex_);
        // insert() reports false for an id already warned about.
        if (!warned_.insert(id).second)
            return;
    }
    std::fprintf(stderr, "warning: string table %s has no text %u\n", name_.c_str(),
                 static_cast<unsigned>(id));
}

} // namespace plat
