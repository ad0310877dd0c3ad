#include "kernel/core/CKernel.h"

#include "kernel/config/CConfigMan.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernelApp.h"
#include "kernel/core/ErrorBoxQueue.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/core/IFileChooser.h"
#include "kernel/managers/IHardwareManager.h"
#include "kernel/managers/IdleDataManager.h"
#include "kernel/managers/ServiceSettingsTable.h"
#include "kernel/managers/KernelHardware.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/strings/KernelStrings.h"
#include "kernel/strings/LumbraStrings.h"
#include "kernel/managers/UnattachedDeviceApi.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/ISettingsUi.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Messenger.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

CKernel::CKernel(KernelServices services)
    : m_MsgMan(lumbraStrings(), services.prompt), services_(std::move(services)),
      errorBoxes_(std::make_shared<ErrorBoxQueue>()),
      unattached_(std::make_unique<UnattachedDeviceApi>()),
      serviceFallback_(std::make_unique<ServiceSettingsTable>())
{
    if (services_.currentFolder.empty()) {
        std::error_code ec;
        services_.currentFolder = std::filesystem::current_path(ec);
    }
    CKernelApp::SetKernel(this);
}

CKernel::~CKernel()
{
    Console(Strings().get(ids::KERNEL_SHUTDOWN));
    // Reverse order of creation: the data manager's threads use the hardware manager, and
    // both log to the console, so each goes before what it uses.
    radioPanel_.reset();
    exports_ = nullptr;
    dataMan_.reset();
    hardware_.reset();
    config_.reset();
    console_.reset();
    FreeStorages();
    CKernelApp::ClearKernel(this);
}

const plat::StringTable& CKernel::Strings() const
{
    return lumbraStrings();
}

plat::IUserPrompt& CKernel::Prompt() const
{
    return services_.prompt != nullptr ? *services_.prompt : plat::defaultUserPrompt();
}

const plat::IClock& CKernel::Clock() const
{
    return services_.clock != nullptr ? *services_.clock : plat::SystemClock::instance();
}

// --- life ---------------------------------------------------------------------------------

int CKernel::InitKernel(int offLine, const std::filesystem::path& configPath,
                        const std::filesystem::path& filtersFolder)
{
    // A second start replaces everything the first one made.
    radioPanel_.reset();
    exports_ = nullptr;
    dataMan_.reset();
    hardware_.reset();
    config_.reset();
    console_.reset();

    try {
        console_ = services_.createConsole ? services_.createConsole()
                                           : std::make_unique<CConsoleLog>();
    } catch (const std::exception&) {
        console_.reset();
    }
    if (!console_)
        return 0;
    OutKernelInfo();
    Console(Strings().get(ids::KERNEL_INIT_STARTED));

    config_ = std::make_unique<CConfigMan>(static_cast<IConfigHost&>(*this));
    const std::filesystem::path path =
        configPath.empty() ? services_.currentFolder / Strings().get(ids::DEFAULT_CFG_NAME)
                           : configPath;
    config_->Open(path); // a missing or refused file leaves the store empty

    m_szFiltersFolder = filtersFolder;

    if (services_.createHardware) {
        hardware_ = services_.createHardware(*this);
    } else {
        IDeviceApi& device = services_.device != nullptr ? *services_.device : *unattached_;
        hardware_ = std::make_unique<KernelHardware>(*this, device, services_.gateway);
    }
    if (COrvaneHard* hard = GetHardPtr())
        hard->SetSettingsUi(services_.settingsUi);
    Console(Strings().get(ids::DATAMAN_INIT_STARTED));
    try {
        dataMan_ = services_.createDataManager ? services_.createDataManager(*this)
                                               : std::make_unique<IdleDataManager>();
    } catch (const std::exception&) {
        Console(Strings().get(ids::DATAMAN_INIT_FAILED));
        return 0;
    }
    exports_ = dataMan_->Exports();
    Console(Strings().get(ids::DATAMAN_INIT_COMPLETED));

    hardware_->InitHardware();
    if (offLine != 0) {
        hardware_->GoOffLine();
        hardware_->WriteReportLine(ids::OFFLINE_MODE);
    } else {
        hardware_->WriteReportLine(ids::HARD_FINAL_INIT_STARTED);
        if (!hardware_->StartHardware()) {
            // Kept: the start-up lines above it survive when the console fills.
            Console(Strings().get(ids::HARD_FINAL_INIT_FAILED), true);
            return 0;
        }
    }
    ResetStartFlags();
    return 1;
}

void CKernel::ResetStartFlags()
{
    m_bDataLoaded = 0;
    m_bOscLoaded = 0;
    m_bLoading = 0;
    m_bOscRecording = 0;
    m_bHitMaxOption = 0;
    m_bMaxAmpOption = 0;
    m_bAvgClockOption = 0;
    m_bReplayHistory = 0;
    m_bCoordStatistics = 0;
    m_bRecordGain = 0;
    m_nHardVersion = 0;
    m_nCalibrFlags = -1;
}

int CKernel::QueryExit()
{
    if (!hardware_ || !config_)
        return 1;
    // The hardware's blocks go into the image before the save question, and the hardware is
    // shut down only once the program really closes: a cancelled save keeps a working system.
    hardware_->SaveConfigBlocks();
    if (config_->QueryExit() == 0)
        return 0;
    return hardware_->QueryExit() == 0 ? 0 : 1;
}

int CKernel::NewMeas(int restart, int osc)
{
    if (dataMan_)
        dataMan_->OnNewMeas(restart != 0);
    m_bDataLoaded = 0;
    m_bOscLoaded = 0;
    m_bOscRecording = 0;
    m_bRecordGain = 1;
    if (hardware_) {
        hardware_->PrepareNewMeas(restart, osc);
        hardware_->WriteReportLine(ids::NEW_MEAS_PREPARATION);
    }
    return 1;
}

void CKernel::OutKernelInfo()
{
    m_strBuildLine = plat::format("%s%s %s", Strings().get(ids::KERNEL_BUILD), __DATE__, __TIME__);
    console_->WriteRaw(m_strBuildLine);
    console_->WriteRaw(Strings().get(ids::KERNEL_NOTICE_1));
    console_->WriteRaw(Strings().get(ids::KERNEL_NOTICE_2));
    console_->WriteRaw("");
}

void CKernel::FreeStorages()
{
    m_HitCounters = {};
    m_GainHistory = {};
    m_LastHitTime = {};
}

COrvaneHard* CKernel::GetHardPtr() const
{
    return hardware_ ? hardware_->GetModel() : nullptr;
}

std::int32_t CKernel::GainHistory(std::uint32_t index, std::uint32_t interval) const
{
    if (interval >= GAIN_HISTORY)
        return 0;
    const std::size_t at = static_cast<std::size_t>(index) * GAIN_HISTORY + interval;
    return at < m_GainHistory.size() ? m_GainHistory[at] : 0;
}

std::uint32_t CKernel::BitsWithMask(std::uint32_t value, std::uint32_t mask, std::uint32_t bits)
{
    return (value & ~mask) | (mask & bits);
}

// --- notifications ------------------------------------------------------------------------

void CKernel::SetNotifyWnd(Handle window, std::uint32_t message)
{
    notifyMsg_ = message;
    notifyWnd_ = window;
}

void CKernel::Send(std::uint32_t code, std::intptr_t lParam)
{
    const Handle window = notifyWnd_;
    if (window == 0 || services_.messenger == nullptr)
        return;
    services_.messenger->send(window, notifyMsg_, code, lParam);
}

void CKernel::Post(std::uint32_t code, std::intptr_t lParam)
{
    const Handle window = notifyWnd_;
    if (window == 0 || services_.messenger == nullptr)
        return;
    services_.messenger->post(window, notifyMsg_, code, lParam);
}

void CKernel::N_StopSystem(int reason)
{
    // The stop happens whether or not a window listens.
    if (dataMan_)
        dataMan_->EndCycleAtStop();
    if (hardware_)
        hardware_->StopSystem();
    // The hardware located the last cycle once it had drained the modules, unless it found
    // nothing to stop: then it ends here.
    if (dataMan_)
        dataMan_->OnStopDrained();
    Post(KN_STOPSYSTEM, reason);
}

void CKernel::N_StartSystem(int flag, int value)
{
    if (flag != 0)
        Send(KN_STARTSYSTEM, value);
}

void CKernel::N_RepeatSystem(int reason)
{
    // The limit's measurement is located to its end once the modules are drained: the
    // operator's Stop may come meanwhile and end the series, the hits after the limit then
    // being this measurement's too.
    const auto repeat = [this, reason] {
        const std::uint64_t run = hardware_ ? hardware_->RunsStarted() : 0;
        if (dataMan_)
            dataMan_->EndCycleAtStop();
        if (hardware_)
            hardware_->StopSystem();
        // The operator's New Measurement, answered while the stop waited for the modules' last
        // records, started the next measurement meanwhile: it took over what the limit held,
        // and is not this restart's to end.
        if (hardware_ && hardware_->RunsStarted() != run)
            return;
        if (dataMan_)
            dataMan_->OnStopDrained();
        Send(KN_REPEATSYSTEM, reason);
    };
    // A limit reached on the data thread: the stop waits for that thread to decode what the
    // modules send until they have stopped (those records go into the next measurement's
    // file), which it cannot do on the data thread itself. The user-interface thread runs it.
    plat::Messenger* messenger = services_.messenger;
    if (messenger != nullptr && notifyWnd_ != 0 && !messenger->isUiThread() && messenger->postCall(repeat))
        return;
    repeat();
}

void CKernel::N_ReadyNew(unsigned value) { Send(KN_READYNEW, static_cast<std::intptr_t>(value)); }
void CKernel::N_ReadyLoc() { Send(KN_READYLOC, 0); }
void CKernel::N_UpdateSDONum(unsigned count)
{
    Post(KN_UPDATESDONUM, static_cast<std::intptr_t>(count));
}
void CKernel::N_StopLoc(unsigned value) { Send(KN_STOPLOC, static_cast<std::intptr_t>(value)); }
void CKernel::N_SendTime(std::int64_t time) { Send(KN_SENDTIME, static_cast<std::intptr_t>(time)); }
void CKernel::N_UpdateViewBar() { Send(KN_UPDATEVIEWBAR, 0); }
void CKernel::N_UpdateNamePar(unsigned value)
{
    Send(KN_UPDATENAMEPAR, static_cast<std::intptr_t>(value));
}
void CKernel::N_ReadyNewOSC() { Send(KN_READYNEWOSC, 0); }
void CKernel::N_SendMarker(std::int32_t marker) { Send(KN_SENDMARKER, marker); }
void CKernel::N_SelectFont(unsigned value) { Send(KN_SELECTFONT, static_cast<std::intptr_t>(value)); }
void CKernel::N_PowerRefused() { Send(KN_POWERREFUSED, 0); }

void CKernel::SendWordBlock(std::uint32_t code, unsigned value,
                            const std::vector<std::uint32_t>* items)
{
    if (notifyWnd_ == 0 || services_.messenger == nullptr)
        return;
    const std::size_t n = items != nullptr ? items->size() : 0;
    // The block lives only during the send: the receiver copies what it keeps.
    std::vector<std::uint32_t> block;
    block.reserve(n + 2);
    block.push_back(value);
    block.push_back(static_cast<std::uint32_t>(n + 2));
    if (items != nullptr)
        block.insert(block.end(), items->begin(), items->end());
    Send(code, reinterpret_cast<std::intptr_t>(block.data()));
}

void CKernel::N_SendAlarmMarker(unsigned value, const std::vector<std::uint32_t>* items)
{
    SendWordBlock(KN_SENDALARMMARKER, value, items);
}

void CKernel::N_SendAlarmBlock(const std::vector<std::uint32_t>& block)
{
    if (notifyWnd_ == 0 || services_.messenger == nullptr || block.size() < 2 || block[1] != block.size())
        return;
    Send(KN_SENDALARMMARKER, reinterpret_cast<std::intptr_t>(block.data()));
}

void CKernel::N_SendLDPicture(unsigned value, const std::vector<std::uint32_t>* items)
{
    SendWordBlock(KN_SENDLDPICTURE, value, items);
}

void CKernel::N_ExitApp()
{
    const Handle window = notifyWnd_;
    if (window != 0 && services_.messenger != nullptr)
        services_.messenger->post(window, KERNEL_MSG_EXIT, 0, 0);
}

void CKernel::H_UpdateMaxChan(int send)
{
    const std::size_t channels = hardware_ ? hardware_->GetMaxChannel() : 0;
    std::vector<std::uint32_t> failures;
    // The data thread counts hits and reads the gain history while it decodes: the arrays
    // are replaced while it decodes nothing (this runs on the start-up worker too).
    RunWithDataLocked([&] {
        FreeStorages();
        try {
            // The threshold arrays are rebuilt by the hardware model with its channel table.
            m_HitCounters.assign(channels, 0);
        } catch (const std::bad_alloc&) {
            m_HitCounters = {};
            failures.push_back(ids::ALLOC_PAINTING);
        }
        try {
            m_GainHistory.assign(channels * GAIN_HISTORY, 0);
        } catch (const std::bad_alloc&) {
            failures.push_back(ids::ALLOC_READING);
        }
        try {
            m_LastHitTime.assign(channels, TAG_AETIME{});
        } catch (const std::bad_alloc&) {
            m_LastHitTime = {};
        }
    });
    for (const std::uint32_t id : failures)
        Console("KERNEL:" + Strings().get(id));
    if (dataMan_)
        dataMan_->ResizeArrays();
    if (send != 0)
        Send(KN_UPDATEMAXCHAN, 0);
    else
        Post(KN_UPDATEMAXCHAN, 0);
}

void CKernel::H_QueryStart()
{
    if (dataMan_ && dataMan_->QueryStart())
        m_bNewMeas = 1;
    else
        Console(Strings().get(ids::DATAMAN_QUERY_START_FAILED));
}

void CKernel::H_ForgetData()
{
    if (dataMan_)
        dataMan_->RecreateStorage();
}

// --- configuration store ------------------------------------------------------------------

int CKernel::QueryBlock(std::uint32_t id) const
{
    return config_ ? config_->QueryBlock(id) : 0;
}

int CKernel::GetConfigBlock(std::uint32_t id, void* buffer, std::uint32_t length) const
{
    return config_ ? config_->GetConfigBlock(id, buffer, length) : 0;
}

const std::uint8_t* CKernel::GetBlockPtr_T(std::uint32_t id, std::uint32_t* length) const
{
    return config_ ? config_->GetBlockPtr(id, length) : nullptr;
}

void CKernel::UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length)
{
    if (config_)
        config_->UpdateConfigBlock(id, data, length);
}

int CKernel::RemoveBlock(std::uint32_t id)
{
    return config_ ? config_->RemoveBlock(id) : 0;
}

std::uint64_t CKernel::LengthCfgBlock() const
{
    return config_ ? config_->LengthCfgBlock() : 0;
}

std::uint32_t CKernel::tolmar_get_cfg_ver_maj() const
{
    return config_ ? config_->GetVersion() : 0;
}

int CKernel::QueryCfgFile()
{
    if (!config_)
        return 0;
    std::filesystem::path path = config_->GetPath();
    if (config_->ChooseFile(true, path) == 0)
        return 0;
    config_->SetPath(path);
    return 1;
}

int CKernel::DoOpenConfig(const std::filesystem::path& path)
{
    if (!config_ || config_->Open(path) == 0)
        return 0;
    if (dataMan_)
        dataMan_->RecreateStorage();
    m_bDataLoaded = 0;
    m_bOscLoaded = 0;
    m_bNewMeas = 0;
    return hardware_ ? hardware_->OpenConfig() : 1;
}

int CKernel::DoSaveConfig(const std::filesystem::path& path)
{
    if (!config_)
        return 0;
    if (hardware_)
        hardware_->SaveConfigBlocks();
    if (!config_->Save(path))
        return 0;
    // The file saved as is the configuration from now on: the exit question offers to save
    // into it, not into the file the image was first read from.
    config_->SetPath(path);
    return 1;
}

// --- services -----------------------------------------------------------------------------

void CKernel::Console(const std::string& textUtf8, bool keep)
{
    if (console_)
        console_->DirectMsg(textUtf8, true, keep);
}

void CKernel::ShowError(const std::string& textUtf8)
{
    ShowError(textUtf8, {});
}

void CKernel::ShowError(const std::string& textUtf8, const std::string& fault)
{
    // A box of the same text, or of the same fault, open or waiting already tells it; one
    // open otherwise keeps this one waiting until it is closed.
    if (!errorBoxes_->Add(m_MsgMan, textUtf8, fault))
        return;
    plat::Messenger* messenger = services_.messenger;
    if (messenger != nullptr && !messenger->isUiThread())
        messenger->postCall([boxes = errorBoxes_] { boxes->ShowWaiting(); });
    else
        errorBoxes_->ShowWaiting();
}

void CKernel::HoldErrorBoxes(bool hold)
{
    if (hold) {
        errorBoxes_->Hold();
        return;
    }
    if (!errorBoxes_->Release())
        return;
    plat::Messenger* messenger = services_.messenger;
    if (messenger == nullptr || !messenger->postCall([boxes = errorBoxes_] { boxes->ShowWaiting(); }))
        errorBoxes_->ShowWaiting();
}

int CKernel::MemFailed(const std::string& label, std::size_t bytes)
{
    const int count = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX));
    ShowError(plat::format(Strings().get(ids::MEM_FAILED), count, label));
    return 0;
}

std::uint32_t CKernel::FileErrorStringId(int cause)
{
    if (cause >= FileError::genericException && cause <= FileError::endOfFile)
        return ids::FILE_ERR_FIRST + static_cast<std::uint32_t>(cause - 1);
    return ids::FILE_ERR_UNKNOWN;
}

void CKernel::ShowFileError(const std::string& pathUtf8, const FileError& error)
{
    // A folder the save needed room in besides the file's own is what the operator must free.
    const std::string shown = error.place().empty() ? pathUtf8 : error.place().string();
    std::string description = Strings().get(FileErrorStringId(error.cause()));
    // "Access denied" stands for a read-only file system too, where no right the user could
    // be given would help: the system's own words say which it is.
    if (error.osError() == EROFS)
        description += " " + std::string(std::strerror(EROFS)) + ".";
    const std::string text =
        plat::format(Strings().get(ids::FILE_ERROR_TEXT), shown, error.osError(), description);
    Console(text);
    // A full disk is met by every file writing to it at once (the waveform file, the data
    // file, a restart's next heads): the console names each, one box tells the operator.
    ShowError(text, error.cause() == FileError::diskFull ? "disk full" : "");
}

std::string CKernel::TimeToString(TAG_AETIME time)
{
    const std::time_t seconds = static_cast<std::time_t>(time.sec);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64] = {};
    // Day, month, day of month, time and year, ending in a line feed.
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", &local);
    return plat::format("%s.%d", std::string(text), static_cast<int>(time.usec));
}

void CKernel::Normalize(TAG_AETIME* time)
{
    if (time == nullptr)
        return;
    // Division truncates toward zero, so a negative remainder stays negative.
    time->sec += static_cast<std::uint32_t>(time->usec / 1000000);
    time->usec %= 1000000;
}

void CKernel::WriteReportStr(const std::string& textUtf8)
{
    if (hardware_)
        hardware_->WriteReportStr(textUtf8, 0);
}

void CKernel::L_DirectMsg(const std::string& source, const std::string& textUtf8, int endLine)
{
    if (console_)
        console_->DirectMsg(source + textUtf8, endLine != 0, false);
}

int CKernel::H_YesNoMsg(std::uint32_t stringId)
{
    return m_MsgMan.YesNoMsg(stringId);
}

void CKernel::CheckUserMessage()
{
    plat::Messenger* messenger = services_.messenger;
    if (m_bReplayHistory != 0 || messenger == nullptr || !messenger->isUiThread())
        return;
    // Never true: every message already waiting is served, then the wait times out at once.
    messenger->waitPumping([] { return false; }, 0);
}

void CKernel::SetHelpFile(const std::string& path8bit)
{
    m_szHelpFile = std::filesystem::path(path8bit);
}

void CKernel::ChangeTray(int state, int show)
{
    if (console_)
        console_->ChangeTray(state, show);
}

int CKernel::IsFileExist(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? 1 : 0;
}

int CKernel::H_IsAutoSaveCfg() const
{
    return hardware_ && hardware_->IsAutoSaveCfg() ? 1 : 0;
}

// --- what the configuration store asks of the kernel --------------------------------------

void CKernel::ErrMsg(std::uint32_t stringId)
{
    ShowError(Strings().get(stringId));
}

bool CKernel::YesNoMsg(const std::string& textUtf8)
{
    return m_MsgMan.YesNoMsg(textUtf8) == 1;
}

std::string CKernel::LoadString(std::uint32_t stringId)
{
    return Strings().get(stringId);
}

bool CKernel::IsAutoSaveCfg()
{
    return H_IsAutoSaveCfg() != 0;
}

bool CKernel::ChooseFile(bool open, const std::string& filterUtf8,
                         const std::string& defaultExtension, std::filesystem::path& path)
{
    return services_.chooser != nullptr
           && services_.chooser->chooseFile(open, filterUtf8, defaultExtension, path);
}
