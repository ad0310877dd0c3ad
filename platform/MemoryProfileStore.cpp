/*
 * Keeps profile values in one map from section and key to either a text or a byte block, with
 * mutex_ held around each access. Integers have no form of their own: setInt() goes through
 * setString() and getInt() parses what getString() returns. Reads leave the map as it is, even for
 * a missing key.
 */
#include "platform/MemoryProfileStore.h"

#include <charconv>

namespace plat {

// Call with mutex_ held, and copy the value before releasing it: the pointer leads into the map,
// where a later set call may overwrite it.
const MemoryProfileStore::Value* MemoryProfileStore::find(std::string_view section,
                                                          std::string_view key) const
{
    const auto found = values_.find(Key(section, key));
    return found == values_.end() ? nullptr : &found->second;
}

std::string MemoryProfileStore::getString(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const
{
    std::lock_guard lock(mutex_);
    const Value* value = find(section, key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

int MemoryProfileStore::getInt(std::string_view section, std::string_view key,
                               int defaultValue) const
{
    const std::string text = getString(section, key);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number that fits an int: "12" gives 12, while "12x" stops early,
    // "+5" does not parse and "99999999999" overflows, so these give the default.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return defaultValue;
    return number;
}

std::optional<std::vector<std::uint8_t>> MemoryProfileStore::getBinary(std::string_view section,
                                                                       std::string_view key) const
{
    std::lock_guard lock(mutex_);
    const Value* value = find(section, key);
    const auto* bytes = value ? std::get_if<std::vector<std::uint8_t>>(value) : nullptr;
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

bool MemoryProfileStore::setString(std::string_view section, std::string_view key,
                                   std::string_view value)
{
    std::lock_guard lock(mutex_);
    // Replaces whatever the key held, a byte block included; getBinary() then finds nothing there.
    values_[Key(section, key)] = std::string(value);
    return true;
}

bool MemoryProfileStore::setInt(std::string_view section, std::string_view key, int value)
{
    return setString(section, key, std::to_string(value));
}

bool MemoryProfileStore::setBinary(std::string_view section, std::string_view key,
                                   std::span<const std::uint8_t> value)
{
    std::lock_guard lock(mutex_);
    values_[Key(section, key)] = std::vector<std::uint8_t>(value.begin(), value.end());
    return true;
}

std::size_t MemoryProfileStore::size() const
{
    std::lock_guard lock(mutex_);
    return values_.size();
}

} // namespace plat
