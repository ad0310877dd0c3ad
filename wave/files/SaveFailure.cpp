#include "wave/files/SaveFailure.h"

#include <cstring>

#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/SessionEnd.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

namespace {

constexpr std::uint32_t kFile = 20111;          // "File "
constexpr std::uint32_t kDiskFull = 20112;      // " : write error - disk full"
constexpr std::uint32_t kWriteError = 29121;    // " : write error - %s"
constexpr std::uint32_t kFileInUse = 29122;     // " : write error - the file is in use"

} // namespace

void SaveFailure::Keep(const FileError& error)
{
    // A folder the save needed room in besides the file's own is what the operator must free.
    Keep(error.shownPath(), error.cause(), error.osError());
}

void SaveFailure::Keep(const std::filesystem::path& path, int cause, int osError)
{
    if (failed_)
        return;
    failed_ = true;
    path_ = path;
    cause_ = cause;
    osError_ = osError;
}

std::string SaveFailure::Text(const plat::StringTable& strings) const
{
    std::string text = strings.get(kFile) + path_.string();
    switch (cause_) {
    case FileError::diskFull:
        return text + strings.get(kDiskFull);
    case FileError::sharingViolation:
        // The system's own words for it ("Resource temporarily unavailable") do not say that
        // a recording or another program holds the file.
        return text + strings.get(kFileInUse);
    default: {
        // The system's own description of the cause, or the cause's number when it gave none.
        const std::string cause =
            osError_ != 0 ? std::string(std::strerror(osError_)) : "file error " + std::to_string(cause_);
        return text + plat::format(strings.get(kWriteError), cause);
    }
    }
}

void SaveFailure::Tell(plat::IUserPrompt& prompt, const plat::StringTable& strings) const
{
    // A save dropped because the session ends is no fault to tell: nobody reads it, and the
    // program is on its way out.
    if (failed_ && !SessionEnd::Begun())
        prompt.messageBox(Text(strings), {}, plat::MB_OK | plat::MB_ICONERROR);
}
