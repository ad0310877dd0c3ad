/*
 * Copies a file piece by piece through a buffer until a read comes back short. A failure ends the
 * copy with 0, and the pieces already written stay in the target.
 */
#include "kernel/data/DataFileCopier.h"

#include "kernel/data/IDataKernel.h"
#include "platform/BinaryFile.h"

#include <memory>
#include <new>

namespace {
constexpr std::size_t kCopyPiece = 32000;
constexpr const char* kCopyLabel = "CDataMan::CopyData";
constexpr const char* kCopySourceLabel = "Copydata->Seek1";
constexpr const char* kCopyTargetLabel = "Copydata->Seek2";
} // namespace

int DataFileCopier::Copy(const std::filesystem::path& source, BinaryFile& target, IDataKernel& kernel)
{
    std::error_code same;
    // equivalent gives false when it cannot compare the two, so the copy is then still tried.
    if (source.empty() || std::filesystem::equivalent(source, target.path(), same))
        return 0;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[2 * kCopyPiece]);
    if (!buffer) {
        kernel.MemFailed(kCopyLabel, kCopyPiece);
        return 0;
    }
    BinaryFile copy;
    std::size_t got = kCopyPiece;
    // A source of 70000 bytes takes reads of 32000, 32000 and 6000; one of exactly 64000 ends with
    // a third read of 0.
    while (got == kCopyPiece) {
        try {
            if (!copy.isOpen())
                copy.open(source, BinaryFile::Mode::Read);
            got = copy.read(buffer.get(), kCopyPiece);
        } catch (const FileError& error) {
            kernel.ShowFileError(kCopySourceLabel, error.osError());
            return 0;
        }
        try {
            target.write(buffer.get(), got);
        } catch (const FileError& error) {
            kernel.ShowFileError(kCopyTargetLabel, error.osError());
            return 0;
        }
    }
    return 1;
}
