#pragma once

#include "platform/ProfileStore.h"

// Writes to a profile only the values that differ from what it holds. The program saves its
// whole profile when it closes and after several dialogs; the INI store writes its file
// through to the disk on every value, so rewriting some hundred unchanged values would hold
// up each save for seconds.
class ProfileChangeWriter final : public plat::IProfileStore {
public:
    explicit ProfileChangeWriter(plat::IProfileStore& store) : store_(store) {}

    std::string getString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const override;
    int getInt(std::string_view section, std::string_view key, int defaultValue) const override;
    std::optional<std::vector<std::uint8_t>> getBinary(std::string_view section,
                                                       std::string_view key) const override;
    bool setString(std::string_view section, std::string_view key, std::string_view value) override;
    bool setInt(std::string_view section, std::string_view key, int value) override;
    bool setBinary(std::string_view section, std::string_view key, std::span<const std::uint8_t> value) override;

private:
    // The stored text, or nothing when the profile has no such value.
    std::optional<std::string> Stored(std::string_view section, std::string_view key) const;

    plat::IProfileStore& store_;
};
