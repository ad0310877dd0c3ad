#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// What the hardware start-up and system control ask of the kernel around them: the data
// manager's threads, the kernel's notifications and settings, and the operator. The
// operator's boxes and the progress dialog are shown on the user-interface thread; a caller
// on another thread goes on at once and the answer arrives later.
class IStartupHost {
public:
    virtual ~IStartupHost() = default;

    // ---- Data manager ----
    // Creates the data event and starts the driver's gateway with it: ORGM_Init's result.
    virtual std::int32_t InitGateway() = 0;
    virtual bool StartGatewayThread() = 0;
    virtual bool StartBoardThread() = 0;
    // The data manager's window and the messages a board driver posts to it.
    virtual std::uint64_t DataWindow() = 0;
    virtual std::uint32_t SdoMessage() = 0;
    virtual std::uint32_t ErrMessage() = 0;
    virtual void RestartOscBuffers() = 0;
    // Waits until the data thread has decoded every record the driver holds now (serving the
    // user-interface thread meanwhile); false when timeoutMs passed first.
    virtual bool WaitDataDrained(int) { return true; }
    // The stop has drained what the modules sent until they stopped (the system still runs).
    virtual void OnStopDrained() {}
    // The modules were told to stop capturing waveforms: those they sent before it reached
    // them are still on their way, and belong to the measurement.
    virtual void OnOscCaptureStopped() {}
    // Hits of this measurement lost on their way to the file.
    virtual std::uint64_t HitsLost() { return 0; }
    // Of those, the hits taken that the data file could not take (a full disk).
    virtual std::uint64_t HitsNotWritten() { return 0; }
    // The waveforms to be recorded that the waveform file could not take (a full disk).
    virtual std::uint64_t WavesNotWritten() { return 0; }

    // ---- Kernel ----
    virtual void InitServ(std::uint32_t boards, int defaults) = 0;
    virtual void H_SetDataSize(std::uint32_t size) = 0;
    virtual void H_SetOscSize(std::uint32_t size) = 0;
    virtual void H_SetTimeQuant(std::uint32_t quantum) = 0;
    virtual void H_QueryStart() = 0;
    virtual void N_StartSystem(int first, int second) = 0;
    virtual void N_StopSystem(int reason) = 0;
    virtual void N_ExitApp() = 0;
    // The operator answered No to switching the power on for the measurement prepared.
    virtual void N_PowerRefused() = 0;
    virtual void D_StartPreFilter() = 0;
    virtual void ChangeTray(int state) = 0;
    virtual void SetPowerOn() = 0;
    // The operator switched the power on, and no configuration opened since.
    virtual bool IsPowerOn() = 0;
    virtual bool IsStartPrepared() = 0;
    virtual void ClearStartPrepared() = 0;
    virtual std::filesystem::path FiltersFolder() = 0;
    // The folder that stands for the current directory.
    virtual std::filesystem::path CurrentFolder() = 0;
    virtual std::string LoadString(std::uint32_t id) = 0;
    // A line on the console only.
    virtual void Log(const std::string& text) = 0;

    // ---- Operator ----
    // A message box (type as plat::IUserPrompt); `then` receives the answer on the
    // user-interface thread. Called on that thread, the box is shown before the call returns.
    virtual void Ask(const std::string& text, const std::string& caption, unsigned type,
                     std::function<void(int)> then) = 0;
    // The progress dialog with the text of a string id: created, stepped, closed (all on the
    // user-interface thread; callers never wait).
    virtual void OpenProgress(std::uint32_t textId) = 0;
    virtual void StepProgress() = 0;
    virtual void CloseProgress() = 0;
    // Waits until `done` holds, serving the user-interface thread's messages meanwhile when
    // called on it; false when timeoutMs passed first.
    virtual bool WaitServing(const std::function<bool()>& done, int timeoutMs) = 0;
    // Runs the call on the user-interface thread, later when called from another thread.
    virtual void RunOnUi(std::function<void()> call) = 0;
};
