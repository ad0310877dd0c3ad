#pragma once

#include "kernel/hardware/CHardModule.h"
#include "kernel/hardware/ExportBlock.h"
#include "kernel/hardware/FilterBankEntry.h"
#include "kernel/hardware/SystemSettings.h"
#include "kernel/hardware/TagChannelCfg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The radio status panel: one slot of five 16-bit words per radio station (16 slots).
// SetSlot and Invalidate are called from the kernel's data thread; an implementation hands
// the repaint to its user-interface thread.
class IRadioPanel {
public:
    virtual ~IRadioPanel() = default;

    virtual bool IsVisible() const = 0;
    virtual void Show(bool visible) = 0;
    virtual void SetSlot(int slot, const std::uint16_t words[5]) = 0;
    virtual void Invalidate() = 0;
};

// The kernel's own settings dialogs as the hardware model runs them: it fills a sheet with
// copies of its settings, runs the dialog modally and, after OK, takes the sheet's values
// back. The dialogs themselves (pages, controls, validation) belong to the program's user
// interface; tests script them.
class ISettingsUi {
public:
    virtual ~ISettingsUi() = default;

    // The configuration wizard. On Finish the system type index (0 to 3) and, per board in
    // order, its number of channels.
    struct Wizard {
        std::int32_t systemTypeIndex = 0;
        std::vector<std::uint32_t> channelsPerBoard;
    };
    virtual bool RunConfigWizard(Wizard& wizard) = 0;

    // The channel settings sheet. Its working records are one per channel in channel order;
    // the sheet edits them, the four parameter names and the additional settings.
    struct ChannelSheet {
        std::string caption;
        int startPage = 0;       // 0 main, 1 oscilloscope, 2 time definitions, 3 calibrator, 4 parametric inputs
        int mode = 0;
        std::int32_t inverseOption = 0; // the inverse of the model's channel-sheet option
        bool fromProfiles = false;        // the records are the profiles dialog's working copy
        AdditionalSettings additional{};
        std::vector<TAG_CHANNEL_CFG> records;
        std::u16string names[4];
        // What the pages read of the kernel: per channel its capability record and its name
        // (UTF-8, two-digit numbers, the system's numbering), the filter-bank table, the
        // system type, the base value for dB (nanovolts) and whether hardware settings may
        // be edited now (power on, no recorded data or waveform file shown).
        std::vector<CHardModule::Limits> limits;
        std::vector<std::string> channelNames;
        std::vector<FilterBankEntry> filterBanks;
        std::uint16_t systemType = 0;
        double baseValue = 0;
        bool powerOn = false;
        bool dataFileShown = false;
        bool waveFileShown = false;
        // Apply: hands the working records, names and additional settings to the hardware
        // model while the sheet stays open. Empty when the records are the profiles dialog's.
        std::function<void(const std::vector<TAG_CHANNEL_CFG>&, const std::u16string (&)[4],
                           const AdditionalSettings&)>
            apply;
    };
    virtual bool RunChannelSheet(ChannelSheet& sheet) = 0;

    // The general settings sheet, filled with copies of the system settings, the network
    // device table and the export block.
    struct GeneralSheet {
        std::string caption;
        bool systemRunning = false; // Din and the separator are not editable while acquiring
        std::uint32_t lengthUnit = 0;
        std::uint32_t autoSaveCfg = 0;
        std::uint32_t numbering = 0;
        std::u16string separator;   // one character
        std::u16string separator2;  // one character
        std::uint32_t parametricOn = 0; // the inverse of the parametric-inputs-off switch
        std::uint32_t din = 0;
        std::uint32_t pageSize = 0;
        std::uint16_t infoTimeout = 0;
        std::uint32_t general1048 = 0;
        std::uint32_t general1056 = 0;
        std::uint32_t general1084 = 0;
        std::uint16_t general1094 = 0;
        std::uint32_t general1096 = 0;
        std::uint32_t general1100 = 0;
        std::uint32_t general1104 = 0;
        std::uint32_t totalColour = 0;
        std::uint32_t oscAutoScale = 0;
        std::uint32_t rmsOff = 0;
        std::uint32_t onlineSpectrum = 0;
        std::uint32_t reportOn = 0;
        std::uint32_t pauseOption = 0;
        std::u16string reportPath;
        std::uint32_t lineThickness = 0;
        std::vector<std::uint8_t> netDevices; // 88-byte device records
        bool hasExport = false;
        ExportBlock::Bytes exportBlock{};
        // The network connections page is offered only when the kernel reaches its devices
        // through the network gateway.
        bool gatewayBackEnd = false;
        // The fonts button: asks the main program to choose the fonts.
        std::function<void()> selectFont;
    };
    virtual bool RunGeneralSheet(GeneralSheet& sheet) = 0;

    // The controller (service) settings dialog, on a copy of the data manager's service
    // settings (40-byte records, 24 per controller line). OK and Apply hand the whole copy to
    // store, which also tells the windows that the shown channels and colours changed.
    struct ServiceSheet {
        struct Line {
            std::uint32_t id = 0;    // the line's number as the operator knows it
            std::uint32_t order = 0; // the position of its 24 records in the table
        };
        std::vector<std::uint8_t> records;
        std::vector<Line> lines;
        std::function<void(const std::vector<std::uint8_t>&)> store;
    };
    virtual void RunServiceSettings(ServiceSheet& sheet) = 0;

    // The hardware profiles dialog: names, the chosen profile and every channel's records for
    // all profiles, channel-major.
    struct ProfilesSheet {
        int mode = 0; // 1 when the configuration wizard opens it
        std::vector<std::u16string> names;
        std::uint32_t chosen = 0;
        std::vector<TAG_CHANNEL_CFG> records;
        // A recorded data file is shown: profiles cannot be added, removed or made current.
        bool dataFileShown = false;
        // Setup: the channel settings sheet on one profile's records (one per channel); true
        // after its OK, with the records edited in place.
        std::function<bool(std::vector<TAG_CHANNEL_CFG>&)> setup;
    };
    virtual bool RunProfiles(ProfilesSheet& sheet) = 0;

    // The radio status panel for a module of this firmware version; null when it cannot be
    // created.
    virtual std::unique_ptr<IRadioPanel> CreateRadioPanel(std::uint32_t moduleVersion) = 0;

    // The modeless progress dialog of the boards' filter loading, shown topmost; called on the
    // user-interface thread. The layout is kPreparingLayout ("Preparing to work ...") or
    // kReloadingLayout ("Reloading of filters ...").
    static constexpr int kPreparingLayout = 156;
    static constexpr int kReloadingLayout = 227;
    // A user interface without windows (batch runs, tests) shows no progress.
    virtual void OpenProgress(int /*layout*/, const std::string& /*textUtf8*/) {}
    virtual void StepProgress() {}
    virtual void CloseProgress() {}
};

// The gateway's connections to the network devices, which the general settings close and
// reopen when the network device table changed.
class IGatewayLink {
public:
    virtual ~IGatewayLink() = default;

    // Asks the gateway to close every connection that is not closed; 1 when it asked any.
    virtual int DisconnectAll() = 0;
    // Asks the gateway to connect every device of the present table.
    virtual void ConnectAll() = 0;
    // The kernel reaches its devices through the network gateway.
    virtual bool IsGatewayBackEnd() const { return false; }
};
