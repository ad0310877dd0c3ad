#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The per-user profile of a program (values by section and key, the maker's "Mirosten" key
// on the desktop system). Texts are UTF-8. A missing value, or one that cannot be read as the
// type asked for, yields the default; nothing is written unless a set call asks for it.
// Implementations are safe to call from any thread.
class IProfileStore {
public:
    virtual ~IProfileStore() = default;

    virtual std::string getString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual int getInt(std::string_view section, std::string_view key, int defaultValue) const = 0;
    // A byte block; nothing when the value is missing or is not a byte block.
    virtual std::optional<std::vector<std::uint8_t>> getBinary(std::string_view section,
                                                               std::string_view key) const = 0;

    // False when the value could not be stored.
    virtual bool setString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
    virtual bool setInt(std::string_view section, std::string_view key, int value) = 0;
    virtual bool setBinary(std::string_view section, std::string_view key,
                           std::span<const std::uint8_t> value) = 0;
};

} // namespace plat
