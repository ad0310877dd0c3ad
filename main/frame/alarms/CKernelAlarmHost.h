/*
 * Lets the alarm code reach the kernel through the IAlarmKernel interface instead of depending on
 * CKernel itself. The object holds two references and no data of its own, so the state behind its
 * answers stays in the objects it forwards to.
 */
#pragma once

#include "main/frame/alarms/IAlarmKernel.h"

// Forward declarations are enough, as the class holds these types by reference alone.
class CKernel;
class CMsgMan;

// The alarms' kernel over the kernel object; messages of the main program's string table go
// through the program's message boxes.
class CKernelAlarmHost final : public IAlarmKernel {
public:
    // Both objects must outlive the host, which neither copies nor owns them.
    CKernelAlarmHost(CKernel& kernel, const CMsgMan& messages);

    void ErrMsg(std::uint32_t stringId) override;
    void ShowFileError(const std::string& pathUtf8, const FileError& error) override;
    int MemFailed(const std::string& label, std::size_t bytes) override;
    std::uint32_t GetContrVersion() override;
    std::string Text(std::uint32_t stringId) override;
    // Hands out the kernel's own pointer without making a copy.
    const std::uint8_t* GetBlockPtr_T(std::uint32_t id, std::uint32_t* length) override;
    // May leave the stored block untouched when the new bytes equal the old ones.
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override;
    int H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms) override;
    void H_SetSound(int on) override;
    std::int32_t H_InsertTimeMarker(std::uint32_t marker) override;
    void H_InsertMarkerText(const std::string& textUtf8, std::uint32_t marker) override;
    std::string H_GetChanString(std::uint32_t index) override;
    std::uint32_t H_GetChanFromString(const std::string& text) override;
    std::string AddRadioNum(std::uint32_t index) override;
    std::string H_GetParName(std::uint32_t input) override;
    int GetSystemType() override;
    bool IsFileExist(const std::filesystem::path& path) override;

private:
    CKernel& kernel_;
    const CMsgMan& messages_;
};
