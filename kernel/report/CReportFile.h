#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace plat {
class IClock;
class IUserPrompt;
class StringTable;
} // namespace plat

// The operator's report: "report.txt" by default, every hardware event appended as a dated
// line and flushed at once, started anew (the old file renamed after its dates) on a new day
// when the month turned or the file grew large. Every line also goes to the console.
class CReportFile {
public:
    // Files above this size are rotated on the first new day.
    static constexpr std::uint64_t ROTATE_SIZE = 4194304;

    // A line for the console (the caller adds its source tag).
    using LogFn = std::function<void(const std::string& textUtf8)>;

    CReportFile(const plat::StringTable& strings, const plat::IClock& clock,
                plat::IUserPrompt& prompt, LogFn log);
    ~CReportFile();

    CReportFile(const CReportFile&) = delete;
    CReportFile& operator=(const CReportFile&) = delete;

    struct Settings {
        bool on = false;
        std::filesystem::path path; // empty: report.txt in the current folder
    };

    // Closes the current report and opens the configured one with the event's line. Returns
    // the path in use, so that a default chosen here can be stored in the settings. A
    // configured path that AllowedPath refuses is not touched: the default is used instead,
    // and the report says so.
    std::filesystem::path OpenReport(std::uint32_t eventStringId, const Settings& settings,
                                     const std::filesystem::path& configPath,
                                     const std::filesystem::path& currentFolder);
    void Close();

    // A dated line: "MM/DD/YY HH:MM:SS. text".
    void WriteReportStr(const std::string& textUtf8);
    void WriteReportLine(std::uint32_t stringId);

    bool IsOpen() const;
    std::filesystem::path CurrentPath() const;

    // The report path the settings may name: a ".txt" file in the configuration's folder or
    // in the program's folder (a relative path is taken in the latter); links are followed
    // before the folder is checked. None for any other path, so that a configuration cannot
    // make the report append to, or rename, some other file.
    static std::optional<std::filesystem::path> AllowedPath(const std::filesystem::path& requested,
                                                            const std::filesystem::path& configPath,
                                                            const std::filesystem::path& currentFolder);

    // Rotation rules, kept apart so that they can be checked with any dates.
    static bool ShouldRotate(const std::tm& firstDate, std::uint64_t size, const std::tm& today);
    static std::filesystem::path RotatedPath(const std::filesystem::path& path,
                                             const std::tm& firstDate, const std::tm& lastDate);

private:
    std::tm LocalNow() const;
    std::string DatedLine(const std::string& textUtf8) const;
    void WriteRawLocked(const std::string& textUtf8);
    void CloseLocked();
    void RotateIfDue(const std::filesystem::path& path) const;

    const plat::StringTable& strings_;
    const plat::IClock& clock_;
    plat::IUserPrompt& prompt_;
    LogFn log_;
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};
