#pragma once

#include "platform/ProfileStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

class QSettings;

namespace plat {

// The per-user profile of a program as an INI file under the user's configuration folder
// (organisation "Mirosten", the application's name as given): one INI group per section.
// Every set is written through at once, as the desktop system's profile calls do.
class QtProfileStore final : public IProfileStore {
public:
    static constexpr const char* kOrganisation = "Mirosten";

    explicit QtProfileStore(const std::string& applicationName);
    // A profile in the given INI file (tests, portable setups).
    explicit QtProfileStore(const std::filesystem::path& iniFile);
    ~QtProfileStore() override;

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

    // The INI file the values live in.
    std::filesystem::path fileName() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace plat
