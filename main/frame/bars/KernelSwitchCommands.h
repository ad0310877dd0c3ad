#pragma once

class CKernel;
class CommandHandlers;
struct MenuConditions;

// The commands that only switch something in the kernel: automatic threshold, synchronous
// scrolling of the time windows, the radio tuning mode and the radio channel panel.
class KernelSwitchCommands {
public:
    explicit KernelSwitchCommands(CKernel& kernel);

    void OnAutoThreshold();
    void OnSyncScroll();
    void OnRadioTuning();
    void OnRadioPanel();

    // The radio tuning mode is on (Start stays off meanwhile).
    bool RadioTuning() const { return m_bRadioTuning; }
    // Ends the radio tuning mode (before the modules log in again).
    void EndRadioTuning();

    void RegisterCommands(CommandHandlers& handlers);
    void Fill(MenuConditions& c) const;

private:
    CKernel& m_kernel;
    bool m_bRadioTuning = false;
};
