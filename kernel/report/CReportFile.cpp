/*
 * Appends dated text lines to a report file and passes the same lines to a log callback.
 * OpenReport ends the previous session, settles the path, renames an old file when it is due,
 * opens the file for appending and writes a header; later lines come through WriteReportStr. The
 * mutex guards the file handle and the current path. Methods ending in Locked expect the caller to
 * hold it, and it is not recursive, so a method that takes it must not be called with it held.
 */
#include "kernel/report/CReportFile.h"

#include "kernel/strings/KernelStrings.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// localtime_r fills the caller's own buffer, where std::localtime would share one static result
// between threads.
std::tm LocalTime(std::time_t t)
{
    std::tm result{};
    localtime_r(&t, &result);
    return result;
}

std::string Strftime(const char* format, const std::tm& time)
{
    // strftime returns 0 when the text does not fit, which gives an empty string here. The longest
    // format used, year.month.day, takes 10 characters for a four-digit year.
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &time);
    return std::string(buffer, n);
}

bool SameDay(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

// The earlier of the file's creation and last modification, and the last modification.
// Creation time is not kept by every file system; then modification stands for both.
bool FileDates(const std::filesystem::path& path, std::time_t& first, std::time_t& last,
               std::uint64_t& size)
{
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_SIZE, &info) != 0)
        return false;
    last = static_cast<std::time_t>(info.stx_mtime.tv_sec);
    first = last;
    // The returned mask tells whether the file system supplied a creation time at all. A copied
    // file may be created later than its kept modification time; first then stays at the
    // modification time, so it is never later than last.
    if ((info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec < first)
        first = static_cast<std::time_t>(info.stx_btime.tv_sec);
    size = info.stx_size;
    return true;
}

// Whether the path lies inside the folder, by whole components.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // With an empty folder the loop below would not run and every non-empty path would count as
    // inside.
    if (folder.empty())
        return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return p != path.end();
}

// Follows links in the part of the path that exists and tidies the rest, so a report that has not
// been created yet can be resolved too. On an error the path is only normalised as text.
std::filesystem::path Resolved(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : resolved;
}

} // namespace

CReportFile::CReportFile(const plat::StringTable& strings, const plat::IClock& clock,
                         plat::IUserPrompt& prompt, LogFn log)
    : strings_(strings), clock_(clock), prompt_(prompt), log_(std::move(log))
{
}

CReportFile::~CReportFile()
{
    // Unlike Close, this writes and logs no closing line.
    std::lock_guard lock(mutex_);
    CloseLocked();
}

std::tm CReportFile::LocalNow() const
{
    return LocalTime(std::chrono::system_clock::to_time_t(clock_.systemNow()));
}

std::string CReportFile::DatedLine(const std::string& textUtf8) const
{
    // tm_mon counts from 0 and tm_year from 1900: 5 March 2024, 14:07:09 has month 2 and year 124,
    // and gives "03/05/24 14:07:09. " before the text.
    const std::tm now = LocalNow();
    const std::string date = plat::format("%02d/%02d/%02d", now.tm_mon + 1, now.tm_mday,
                                          now.tm_year % 100);
    const std::string time = plat::format("%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return date + " " + time + ". " + textUtf8;
}

void CReportFile::WriteRawLocked(const std::string& textUtf8)
{
    if (file_ == nullptr)
        return;
    // The report is 8-bit text in the system's code page with CR LF line ends.
    std::string crlf;
    crlf.reserve(textUtf8.size() + 8);
    for (std::size_t i = 0; i < textUtf8.size(); ++i) {
        // Only a bare LF gets a CR: "a\nb" becomes "a\r\nb", while "a\r\n" stays as it is.
        if (textUtf8[i] == '\n' && (i == 0 || textUtf8[i - 1] != '\r'))
            crlf += '\r';
        crlf += textUtf8[i];
    }
    const std::string bytes = plat::Cp1251::fromUtf16(plat::toUtf16(crlf));
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    // Without the flush, the last lines would stay in the program's buffer and be lost if it
    // crashed.
    std::fflush(file_);
}

void CReportFile::WriteReportStr(const std::string& textUtf8)
{
    const std::string line = DatedLine(textUtf8);
    // The callback runs before the mutex is taken, so it may call IsOpen or CurrentPath without a
    // deadlock. The line reaches it even when no file is open.
    if (log_)
        log_(line);
    std::lock_guard lock(mutex_);
    WriteRawLocked(line + "\r\n");
}

void CReportFile::WriteReportLine(std::uint32_t stringId)
{
    WriteReportStr(strings_.get(stringId));
}

bool CReportFile::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

std::filesystem::path CReportFile::CurrentPath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

void CReportFile::CloseLocked()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void CReportFile::Close()
{
    if (!IsOpen())
        return;
    // The closing line needs the file still open, and WriteReportStr takes the mutex itself, so
    // the lock may be taken only afterwards.
    WriteReportLine(ids::REPORT_CLOSE_SESSION);
    std::lock_guard lock(mutex_);
    CloseLocked();
}

// A file begun today is never due. One begun on 31 January is due on 1 February at any size; one
// begun on 5 February is due on 9 February at 4194305 bytes but not at 4194304.
bool CReportFile::ShouldRotate(const std::tm& firstDate, std::uint64_t size, const std::tm& today)
{
    if (SameDay(firstDate, today))
        return false;
    return size > ROTATE_SIZE || today.tm_mday == 1;
}

std::filesystem::path CReportFile::RotatedPath(const std::filesystem::path& path,
                                               const std::tm& firstDate, const std::tm& lastDate)
{
    // The suffix holds only the parts of the last date that differ. For report.txt begun on 5
    // January 2024: last written on 9 January gives "2024.01.05-09.report.txt", on 3 February
    // "2024.01.05-02.03.report.txt", on 2 January 2025 "2024.01.05-2025.01.02.report.txt", and on
    // the same day no suffix.
    std::string suffix;
    if (SameDay(firstDate, lastDate))
        suffix.clear();
    else if (firstDate.tm_year == lastDate.tm_year && firstDate.tm_mon == lastDate.tm_mon)
        suffix = "-" + Strftime("%d", lastDate);
    else if (firstDate.tm_year == lastDate.tm_year)
        suffix = "-" + Strftime("%m.%d", lastDate);
    else
        suffix = "-" + Strftime("%Y.%m.%d", lastDate);
    const std::string name =
        Strftime("%Y.%m.%d", firstDate) + suffix + "." + path.filename().string();
    return path.parent_path() / name;
}

void CReportFile::RotateIfDue(const std::filesystem::path& path) const
{
    std::error_code ec;
    // Only a plain file is ever renamed: the path comes from the settings.
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    std::time_t first = 0;
    std::time_t last = 0;
    std::uint64_t size = 0;
    if (!FileDates(path, first, last, size))
        return;
    const std::tm firstDate = LocalTime(first);
    if (!ShouldRotate(firstDate, size, LocalNow()))
        return;
    // A failed rename leaves the old file in place; the new lines are appended to it.
    std::filesystem::rename(path, RotatedPath(path, firstDate, LocalTime(last)), ec);
}

std::optional<std::filesystem::path> CReportFile::AllowedPath(const std::filesystem::path& requested,
                                                              const std::filesystem::path& configPath,
                                                              const std::filesystem::path& currentFolder)
{
    const std::filesystem::path full = requested.is_absolute() ? requested : currentFolder / requested;
    std::string extension = full.extension().string();
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".txt")
        return std::nullopt;
    const std::filesystem::path resolved = Resolved(full);
    std::error_code ec;
    // A name that does not exist yet passes, since the report will create it; a folder or device
    // with a fitting name is refused.
    if (std::filesystem::exists(resolved, ec) && !std::filesystem::is_regular_file(resolved, ec))
        return std::nullopt;
    if (IsInside(resolved, Resolved(currentFolder)) ||
        (!configPath.empty() && IsInside(resolved, Resolved(configPath.parent_path()))))
        return full.lexically_normal();
    return std::nullopt;
}

std::filesystem::path CReportFile::OpenReport(std::uint32_t eventStringId,
                                              const Settings& settings,
                                              const std::filesystem::path& configPath,
                                              const std::filesystem::path& currentFolder)
{
    // Closing first puts the closing line into the old report and leaves no open handle on a file
    // that may be renamed below.
    Close();
    const std::filesystem::path defaultPath = currentFolder / "report.txt";
    std::filesystem::path path = defaultPath;
    std::string refused;
    if (!settings.path.empty()) {
        if (const auto allowed = AllowedPath(settings.path, configPath, currentFolder))
            path = *allowed;
        else
            refused = plat::format(strings_.get(ids::REPORT_PATH_REFUSED), settings.path.string());
    }
    {
        // The path is stored before the on/off test and the open, so CurrentPath gives the chosen
        // path even when nothing is opened.
        std::lock_guard lock(mutex_);
        path_ = path;
    }
    if (!settings.on)
        return path;

    // Must come before fopen: a handle opened earlier would follow the renamed file.
    RotateIfDue(path);
    // Append mode creates a missing file and puts each write at the end of an existing one.
    std::FILE* file = std::fopen(path.c_str(), "ab+");
    if (file == nullptr) {
        // file_ is still null after Close, so later lines go to the log callback only.
        prompt_.messageBox(plat::format(strings_.get(ids::REPORT_BAD_FILENAME), path.string()),
                           strings_.get(ids::HARDWARE_IO_ERROR),
                           plat::MB_OK | plat::MB_ICONWARNING);
        return path;
    }

    const std::time_t now = std::chrono::system_clock::to_time_t(clock_.systemNow());
    const std::tm local = LocalTime(now);
    char stamp[64] = {};
    asctime_r(&local, stamp); // ends with a line break
    const std::string stampText(stamp);
    // The underline is as long as the date without its line break: 25 characters give 24 signs.
    // The size test keeps an empty stamp from wrapping round to a huge length.
    const std::string rule(stampText.size() > 0 ? stampText.size() - 1 : 0, '=');
    const std::string lines[] = {
        plat::format(strings_.get(ids::REPORT_START_SESSION), stampText + "\r\n" + rule + "\r\n"),
        strings_.get(eventStringId) + "\r\n",
        plat::format(strings_.get(ids::REPORT_CFG_FILE), configPath.string()),
    };
    {
        // The handle is published and the header written under one lock, so no line from another
        // thread can come before or between the header lines.
        std::lock_guard lock(mutex_);
        file_ = file;
        for (const auto& line : lines)
            WriteRawLocked(line);
    }
    if (log_)
        for (const auto& line : lines)
            log_(line);
    // Comes after file_ is set, so that the refusal lands in the newly opened report.
    if (!refused.empty())
        WriteReportStr(refused);
    return path;
}
