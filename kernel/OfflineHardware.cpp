/*
 * Serves the kernel's hardware-manager calls from the configuration store and a report file, with
 * no device access. Start-up and the opening of another configuration take the same path: the
 * system settings are reloaded first, because opening the report uses them. Text passed in goes to
 * the report, and some of it is also kept in two lists that share one mutex.
 */
#include "kernel/OfflineHardware.h"

#include "common/CfgText.h"
#include "kernel/CConfigMan.h"
#include "kernel/CKernel.h"
#include "kernel/CfgRecords.h"
#include "kernel/KernelStrings.h"
#include "platform/Utf.h"

#include <cstring>

namespace {

// Where the system settings keep what this manager reads.
constexpr std::size_t SYSTEM_SIZE = 3112;
constexpr std::size_t AUTO_SAVE_AT = 1040;
constexpr std::size_t REPORT_ON_AT = 1076;
constexpr std::size_t REPORT_PATH_AT = 2088;
constexpr int REPORT_PATH_SIZE = 256;

std::uint32_t U32At(const std::vector<std::uint8_t>& block, std::size_t offset)
{
    // Copying avoids an aliased read; nothing checks bounds here, so the caller must ensure that
    // offset + 4 fits the block.
    std::uint32_t value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

} // namespace

OfflineHardware::OfflineHardware(CKernel& kernel)
    : kernel_(kernel),
      report_(kernel.Strings(), kernel.Clock(), kernel.Prompt(),
              [&kernel](const std::string& text) { kernel.L_DirectMsg("ORVANEHARD:", text, 1); })
{
}

void OfflineHardware::LoadSystemSettings()
{
    // Resetting first keeps values of the previous configuration from surviving when the new one
    // has no usable block.
    autoSave_ = true;
    reportSettings_ = {};
    CConfigMan* config = kernel_.GetConfigMan();
    if (config == nullptr)
        return;
    // The block is used only with its exact length; otherwise the defaults stand.
    const auto block = config->CopyBlock(CFG_BLOCK_SYSTEM);
    // This check also bounds the reads below: the path field, the furthest, ends at 2088 + 256 =
    // 2344 of 3112 bytes.
    if (!block || block->size() != SYSTEM_SIZE)
        return;
    autoSave_ = U32At(*block, AUTO_SAVE_AT) != 0;
    reportSettings_.on = U32At(*block, REPORT_ON_AT) != 0;
    reportSettings_.path =
        plat::toUtf8(ReadCfgText(block->data() + REPORT_PATH_AT, REPORT_PATH_SIZE));
}

void OfflineHardware::OpenReport(std::uint32_t eventStringId)
{
    CConfigMan* config = kernel_.GetConfigMan();
    // The returned path replaces the configured one until the settings are loaded again.
    reportSettings_.path = report_.OpenReport(eventStringId, reportSettings_,
                                              config != nullptr ? config->GetPath()
                                                                : std::filesystem::path(),
                                              kernel_.CurrentFolder());
}

void OfflineHardware::InitHardware()
{
    LoadSystemSettings();
    OpenReport(ids::REPORT_PROGRAM_LAUNCH);
}

int OfflineHardware::OpenConfig()
{
    LoadSystemSettings();
    OpenReport(ids::REPORT_NEW_SETTINGS);
    return 1;
}

int OfflineHardware::QueryExit()
{
    report_.Close();
    return 1;
}

void OfflineHardware::WriteReportStr(const std::string& textUtf8, int list)
{
    if (list == 1 || list == 2) {
        // The lock ends with this block, so report writing never holds up a reader of the lists.
        std::lock_guard lock(listMutex_);
        (list == 1 ? moduleStrings_ : deviceStrings_).push_back(textUtf8);
    }
    report_.WriteReportStr(textUtf8);
}

void OfflineHardware::WriteReportLine(std::uint32_t stringId)
{
    report_.WriteReportLine(stringId);
}

std::vector<std::string> OfflineHardware::ModuleStrings() const
{
    // The copy is made before the lock is released.
    std::lock_guard lock(listMutex_);
    return moduleStrings_;
}

std::vector<std::string> OfflineHardware::DeviceStrings() const
{
    std::lock_guard lock(listMutex_);
    return deviceStrings_;
}
