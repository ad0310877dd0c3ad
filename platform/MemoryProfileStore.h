#pragma once

#include "platform/ProfileStore.h"

#include <map>
#include <mutex>
#include <utility>
#include <variant>

namespace plat {

// A profile kept in memory, for tests and batch runs. Like the INI store, integers are kept
// as decimal text, so a text that holds a whole number reads back as that number.
class MemoryProfileStore final : public IProfileStore {
public:
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const override;
    int getInt(std::string_view section, std::string_view key, int defaultValue) const override;
    std::optional<std::vector<std::uint8_t>> getBinary(std::string_view section,
                                                       std::string_view key) const override;
    bool setString(std::string_view section, std::string_view key,
                   std::string_view value) override;
    bool setInt(std::string_view section, std::string_view key, int value) override;
    bool setBinary(std::string_view section, std::string_view key,
                   std::span<const std::uint8_t> value) override;

    // How many values are stored (tests check that reading wrote nothing).
    std::size_t size() const;

private:
    using Value = std::variant<std::string, std::vector<std::uint8_t>>;
    using Key = std::pair<std::string, std::string>;

    const Value* find(std::string_view section, std::string_view key) const;

    mutable std::mutex mutex_;
    std::map<Key, Value, std::less<>> values_;
};

} // namespace plat
