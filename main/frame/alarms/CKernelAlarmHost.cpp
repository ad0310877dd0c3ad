/*
 * Carries the alarm code's requests to the kernel object, the message manager and the string
 * table. Most methods forward their arguments and hand the result straight back, filling in kernel
 * parameters the alarm interface does not offer. UpdateConfigBlock is the exception: it compares
 * the new data with the stored block first and decides whether to skip, replace or overwrite it.
 */
#include "main/frame/alarms/CKernelAlarmHost.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/StringTable.h"

#include <cstring>

CKernelAlarmHost::CKernelAlarmHost(CKernel& kernel, const CMsgMan& messages) : kernel_(kernel), messages_(messages) {}

void CKernelAlarmHost::ErrMsg(std::uint32_t stringId)
{
    messages_.ErrMsg(stringId);
}

void CKernelAlarmHost::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    kernel_.ShowFileError(pathUtf8, error);
}

int CKernelAlarmHost::MemFailed(const std::string& label, std::size_t bytes)
{
    return kernel_.MemFailed(label, bytes);
}

std::uint32_t CKernelAlarmHost::GetContrVersion()
{
    return kernel_.GetContrVersion();
}

// Reads the program's string table directly, without going through the kernel.
std::string CKernelAlarmHost::Text(std::uint32_t stringId)
{
    return sorvikStrings().get(stringId);
}

const std::uint8_t* CKernelAlarmHost::GetBlockPtr_T(std::uint32_t id, std::uint32_t* length)
{
    return kernel_.GetBlockPtr_T(id, length);
}

void CKernelAlarmHost::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    // The block's length changes with the list: an old block of another length goes first.
    // An unchanged list leaves the block, and the configuration, as they are, so that leaving
    // the program right after a save asks nothing.
    std::uint32_t stored = 0;
    // The block is queried first, so its pointer is requested only when the block exists;
    // otherwise bytes stays null and the comparison is skipped.
    const std::uint8_t* bytes = kernel_.QueryBlock(id) != 0 ? kernel_.GetBlockPtr_T(id, &stored) : nullptr;
    // Lengths are compared before the bytes, so memcmp cannot run past the stored block. Length 0
    // bypasses memcmp, since an empty vector may pass a null data pointer.
    if (bytes != nullptr && stored == length && (length == 0 || std::memcmp(bytes, data, length) == 0))
        return;
    // With 24 bytes stored and 16 to save, the block is removed and then written anew; with 24 and
    // 24 but different content it is updated without removal.
    if (kernel_.QueryBlock(id) != 0 && stored != length)
        kernel_.RemoveBlock(id);
    kernel_.UpdateConfigBlock(id, data, length);
}

int CKernelAlarmHost::H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms)
{
    return kernel_.H_UpdateAlarmStorage(count, alarms);
}

void CKernelAlarmHost::H_SetSound(int on)
{
    kernel_.H_SetSound(on);
}

std::int32_t CKernelAlarmHost::H_InsertTimeMarker(std::uint32_t marker)
{
    return kernel_.H_InsertTimeMarker(marker);
}

void CKernelAlarmHost::H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker)
{
    kernel_.H_InsertMarkerText(textUtf8, marker);
}

std::string CKernelAlarmHost::H_GetChanString(std::uint32_t index)
{
    // The last three arguments are fixed here, so callers choose nothing but the index.
    return kernel_.H_GetChanString(index, 0, 1, -1);
}

std::uint32_t CKernelAlarmHost::H_GetChanFromString(const std::string& text)
{
    // The three null pointers stand for details the alarm interface has no way to return; only the
    // return value is passed on.
    return kernel_.H_GetChanFromString(text, nullptr, nullptr, nullptr);
}

std::string CKernelAlarmHost::AddRadioNum(std::uint32_t index)
{
    return kernel_.AddRadioNum(index, nullptr);
}

std::string CKernelAlarmHost::H_GetParName(std::uint32_t input)
{
    // The kernel writes the name through the pointer, so the local string turns that into a plain
    // return value.
    std::string name;
    kernel_.H_GetParName(&name, input);
    return name;
}

int CKernelAlarmHost::GetSystemType()
{
    return kernel_.GetSystemType();
}

bool CKernelAlarmHost::IsFileExist(const std::filesystem::path& path)
{
    // A static function of CKernel, so kernel_ is not involved; its nonzero result becomes true.
    return CKernel::IsFileExist(path) != 0;
}
