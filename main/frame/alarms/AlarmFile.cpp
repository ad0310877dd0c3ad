/*
 * Reads and writes a list of alarms as a file header, a 32-bit count and the raw records one after
 * another. Load checks the header, the version and the size before it takes any record, and Save
 * writes the same layout. Both report failures through the host and return false.
 */
#include "main/frame/alarms/AlarmFile.h"

#include "common/TagFileHdr.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/IFrameFileHost.h"
#include "main/datafiles/PathUtf8.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/FileError.h"

#include <new>

namespace alarm_file {

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kSubVersion = 0;
// The header and the 4 bytes of the count; the records start right behind them.
constexpr std::uint64_t kHeadSize = sizeof(TAG_FILE_HDR) + 4;

} // namespace

bool Load(const std::filesystem::path& path, IFrameFileHost& host, std::vector<TAG_ALARM>& alarms)
{
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        TAG_FILE_HDR header{};
        std::uint32_t count = 0;
        // A short read isn't refused here: the zeroed header normally fails the signature check,
        // and a file that ends inside the count is caught by the test of whole below. That test
        // comes first there, so the subtraction of kHeadSize can't wrap below zero.
        const bool whole = file.read(&header, sizeof header) == sizeof header && file.read(&count, 4) == 4;
        if (header.signature != FILE_SIGNATURE || header.fileType != FILE_TYPE_ALARMS) {
            host.ErrMsg(sorvik_ids::INVALID_FILE_SIGNATURE);
            return false;
        }
        if (header.version != kVersion || header.subVersion != kSubVersion) {
            host.ErrMsg(sorvik_ids::INVALID_DATA_FILE_VERSION);
            return false;
        }
        // The count must be backed by the file's bytes before anything is allocated, and a
        // file that holds fewer records than it announces is no alarm file.
        if (!whole || file.length() - kHeadSize < std::uint64_t(count) * sizeof(TAG_ALARM)) {
            host.ErrMsg(sorvik_ids::INVALID_FILE_SIGNATURE);
            return false;
        }
        // Filled apart from the caller's list, so a read error leaves alarms unchanged. Running
        // out of memory empties it instead.
        std::vector<TAG_ALARM> records;
        try {
            records.resize(count);
        } catch (const std::bad_alloc&) {
            host.MemFailed("CAlarmMan::OnLoad", std::size_t(count) * sizeof(TAG_ALARM));
            alarms.clear();
            return false;
        }
        file.readExact(records.data(), records.size() * sizeof(TAG_ALARM));
        alarms = std::move(records);
        return true;
    } catch (const FileError& error) {
        host.ShowFileError(PathUtf8(path), error);
        return false;
    }
}

bool Save(const std::filesystem::path& path, IFrameFileHost& host, const std::vector<TAG_ALARM>& alarms)
{
    try {
        ReplacingFile file(path);
        const TAG_FILE_HDR header = MakeFileHeader(FILE_TYPE_ALARMS, kVersion, kSubVersion);
        const auto count = static_cast<std::uint32_t>(alarms.size());
        file.write(&header, sizeof header);
        file.write(&count, sizeof count);
        file.write(alarms.data(), alarms.size() * sizeof(TAG_ALARM));
        // Until this call the old file is still in place, so a write that throws before it leaves
        // the earlier alarms on disk.
        file.commit();
        return true;
    } catch (const FileError& error) {
        host.ShowFileError(PathUtf8(path), error);
        return false;
    }
}

} // namespace alarm_file
