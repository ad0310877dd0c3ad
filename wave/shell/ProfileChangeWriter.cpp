/*
 * Passes every read straight to the wrapped store, and puts a read of the same value before each
 * write. A value that already matches returns true without calling the store's setter; otherwise
 * the result is the setter's own. Text and integers are compared as stored text through Stored,
 * binary values byte by byte.
 */
#include "wave/shell/ProfileChangeWriter.h"

#include <algorithm>
#include <string>

namespace {

// A text no profile value holds: what a missing value reads as.
constexpr std::string_view kAbsent{"\x01\x02 absent \x02\x01"};

} // namespace

std::optional<std::string> ProfileChangeWriter::Stored(std::string_view section, std::string_view key) const
{
    std::string text = store_.getString(section, key, kAbsent);
    if (text == kAbsent)
        return std::nullopt;
    return text;
}

std::string ProfileChangeWriter::getString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue) const
{
    return store_.getString(section, key, defaultValue);
}

int ProfileChangeWriter::getInt(std::string_view section, std::string_view key, int defaultValue) const
{
    return store_.getInt(section, key, defaultValue);
}

std::optional<std::vector<std::uint8_t>> ProfileChangeWriter::getBinary(std::string_view section,
                                                                        std::string_view key) const
{
    return store_.getBinary(section, key);
}

bool ProfileChangeWriter::setString(std::string_view section, std::string_view key, std::string_view value)
{
    // A missing value differs from a stored empty text, so setting "" under an absent key still
    // writes it.
    const auto stored = Stored(section, key);
    if (stored && *stored == value)
        return true;
    return store_.setString(section, key, value);
}

bool ProfileChangeWriter::setInt(std::string_view section, std::string_view key, int value)
{
    // Integers are kept as decimal text.
    const auto stored = Stored(section, key);
    // The comparison is on text: a stored "07" is not "7", so setting 7 writes it anew.
    if (stored && *stored == std::to_string(value))
        return true;
    return store_.setInt(section, key, value);
}

bool ProfileChangeWriter::setBinary(std::string_view section, std::string_view key,
                                    std::span<const std::uint8_t> value)
{
    const auto stored = store_.getBinary(section, key);
    // With both ends given, std::equal compares the lengths too, so a stored value that merely
    // starts with the new bytes is rewritten.
    if (stored && std::equal(stored->begin(), stored->end(), value.begin(), value.end()))
        return true;
    return store_.setBinary(section, key, value);
}
