// What the hardware start-up asks of the kernel: the data manager's threads, the kernel's
// notifications and values, and the operator's boxes on the user-interface thread.
#include "kernel/managers/KernelHardware.h"

#include "kernel/core/CKernel.h"
#include "kernel/managers/IDataManager.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/hardware/StartupStrings.h"
#include "platform/Messenger.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <chrono>
#include <thread>

namespace {

// The messages a board driver posts to the data manager's window.
constexpr std::uint32_t kSdoMessage = 0xC101;
constexpr std::uint32_t kErrMessage = 0xC102;

} // namespace

// Returns -1 when the kernel has no data manager, so that case cannot be mistaken for a 0 from the
// data manager itself.
std::int32_t KernelHardware::InitGateway()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data ? data->InitGateway() : -1;
}

// Without a data manager the thread counts as not started: the && stops before the null pointer is
// used and the result is false.
bool KernelHardware::StartGatewayThread()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data && data->StartGatewayThread();
}

bool KernelHardware::StartBoardThread()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data && data->StartBoardThread();
}

// A result of 0 means there is no data manager whose window could receive the driver's messages.
std::uint64_t KernelHardware::DataWindow()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data ? data->WindowHandle() : 0;
}

// A missing data manager counts as drained, the opposite of the thread starters' false: nothing is
// queued, so a stop need not sit out its timeout.
bool KernelHardware::WaitDataDrained(int timeoutMs)
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data == nullptr || data->WaitDataDrained(timeoutMs);
}

void KernelHardware::OnStopDrained()
{
    if (IDataManager* data = m_kernel.GetDataManPtr())
        data->OnStopDrained();
}

void KernelHardware::OnOscCaptureStopped()
{
    if (IDataManager* data = m_kernel.GetDataManPtr())
        data->OnOscCaptureStopped();
}

// A 0 here means either that nothing was lost or that there is no data manager to ask; the two
// counters below work the same way.
std::uint64_t KernelHardware::HitsLost()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data != nullptr ? data->HitsLost() : 0;
}

std::uint64_t KernelHardware::HitsNotWritten()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data != nullptr ? data->HitsNotWritten() : 0;
}

std::uint64_t KernelHardware::WavesNotWritten()
{
    IDataManager* data = m_kernel.GetDataManPtr();
    return data != nullptr ? data->WavesNotWritten() : 0;
}

// The driver's two window messages (waveform ready, error) are fixed numbers of the kernel.
std::uint32_t KernelHardware::SdoMessage() { return kSdoMessage; }
std::uint32_t KernelHardware::ErrMessage() { return kErrMessage; }
void KernelHardware::RestartOscBuffers() { m_kernel.H_RestartOSC(); }
void KernelHardware::H_SetDataSize(std::uint32_t size) { m_kernel.H_SetDataSize(size); }
void KernelHardware::H_SetOscSize(std::uint32_t size) { m_kernel.H_SetOscSize(size); }
void KernelHardware::H_SetTimeQuant(std::uint32_t quantum) { m_kernel.H_SetTimeQuant(quantum); }
void KernelHardware::H_QueryStart() { m_kernel.H_QueryStart(); }
void KernelHardware::N_StartSystem(int first, int second) { m_kernel.N_StartSystem(first, second); }
void KernelHardware::N_StopSystem(int reason) { m_kernel.N_StopSystem(reason); }
void KernelHardware::N_ExitApp() { m_kernel.N_ExitApp(); }
void KernelHardware::N_PowerRefused() { m_kernel.N_PowerRefused(); }
void KernelHardware::D_StartPreFilter() { m_kernel.D_StartPreFilter(); }
void KernelHardware::ChangeTray(int state) { m_kernel.ChangeTray(state, -1); }
void KernelHardware::SetPowerOn() { m_kernel.m_bPowerOn = 1; }
// The prepared state is the kernel's m_bNewMeas flag, cleared directly and without a notification.
void KernelHardware::ClearStartPrepared() { m_kernel.m_bNewMeas = 0; }
std::filesystem::path KernelHardware::CurrentFolder() { return m_kernel.CurrentFolder(); }
void KernelHardware::Log(const std::string& text) { m_kernel.L_DirectMsg("ORVANEHARD:", text, 1); }

std::filesystem::path KernelHardware::FiltersFolder()
{
    return m_kernel.m_szFiltersFolder;
}

// When this returns, the answer may or may not exist. On the user-interface thread, or without a
// messenger, the box is shown here and then has already run. From another thread the call returns
// at once and then runs later on the user-interface thread, so whatever it captured must live
// until that point.
void KernelHardware::Ask(const std::string& text, const std::string& caption, unsigned type,
                         std::function<void(int)> then)
{
    plat::IUserPrompt& prompt = m_kernel.Prompt();
    plat::Messenger* messenger = m_kernel.GetMessenger();
    // The posted call holds its own copies of text and caption, because the caller's strings may
    // be gone when it runs. The prompt is held by reference and has to outlive the call.
    if (messenger != nullptr && !messenger->isUiThread()) {
        // The asking thread (the data thread) goes on; the operator answers on the
        // user-interface thread, where the answer is acted on.
        messenger->postCall([&prompt, text, caption, type, then = std::move(then)] {
            const int answer = prompt.messageBox(text, caption, type);
            if (then)
                then(answer);
        });
        return;
    }
    const int answer = prompt.messageBox(text, caption, type);
    if (then)
        then(answer);
}

// Does nothing unless both the settings interface and the messenger exist. The work goes through
// postCall whichever thread asks, unlike Ask, which checks the thread first.
void KernelHardware::OpenProgress(std::uint32_t textId)
{
    ISettingsUi* ui = m_hard.SettingsUi();
    plat::Messenger* messenger = m_kernel.GetMessenger();
    if (ui == nullptr || messenger == nullptr)
        return;
    // The preparing text comes with its own layout; every other text is a reload of filters.
    const int layout = textId == startup_ids::PREPARING_TO_WORK ? ISettingsUi::kPreparingLayout
                                                                 : ISettingsUi::kReloadingLayout;
    // LoadString runs here, on the calling thread, while the capture is built; the posted call
    // owns the finished text. Only the bare ui pointer is carried along, so the interface must
    // still exist when the call runs.
    messenger->postCall([ui, layout, text = LoadString(textId)] { ui->OpenProgress(layout, text); });
}

void KernelHardware::StepProgress()
{
    ISettingsUi* ui = m_hard.SettingsUi();
    plat::Messenger* messenger = m_kernel.GetMessenger();
    if (ui != nullptr && messenger != nullptr)
        messenger->postCall([ui] { ui->StepProgress(); });
}

void KernelHardware::CloseProgress()
{
    ISettingsUi* ui = m_hard.SettingsUi();
    plat::Messenger* messenger = m_kernel.GetMessenger();
    if (ui != nullptr && messenger != nullptr)
        messenger->postCall([ui] { ui->CloseProgress(); });
}

void KernelHardware::RunOnUi(std::function<void()> call)
{
    plat::Messenger* messenger = m_kernel.GetMessenger();
    // The function is passed without std::move because it may be needed again: if postCall returns
    // false, control falls through and the same function runs on the calling thread. A moved-from
    // function could be empty there, and calling it would throw.
    if (messenger != nullptr && !messenger->isUiThread() && messenger->postCall(call))
        return;
    call();
}

// Waits for done in a way that fits the thread. The user-interface thread goes to waitPumping,
// since sleeping there would hold up the calls posted to it, and done may depend on them. Any
// other thread polls about once a millisecond.
bool KernelHardware::WaitServing(const std::function<bool()>& done, int timeoutMs)
{
    plat::Messenger* messenger = m_kernel.GetMessenger();
    if (messenger != nullptr && messenger->isUiThread())
        return messenger->waitPumping(done, timeoutMs);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // done is tested before the clock, so a timeout of 0 still gives true when the condition
    // already holds, and false after a single test otherwise. A condition met during the last
    // sleep also counts, even if the deadline has just passed.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
