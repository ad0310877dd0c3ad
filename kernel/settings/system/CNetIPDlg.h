#pragma once

#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/core/NetDeviceList.h"
#include "kernel/settings/system/SystemPageBase.h"

#include <cstdint>
#include <vector>

class QTreeWidget;

// The Network connections page: the devices by address, with the lines each one reported,
// and the time-outs and temperature monitoring of the network hardware. The page owns its
// copy of the device table.
class CNetIPDlg : public SystemPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1080;
    static constexpr int IDC_INFO_TIMEOUT = 1131;
    static constexpr int IDC_ADD = 1132;
    static constexpr int IDC_START_TIMEOUT = 1133;
    static constexpr int IDC_REMOVE = 1134;
    static constexpr int IDC_EDIT = 1135;
    static constexpr int IDC_TEMPERATURE = 1031;
    static constexpr int IDC_CTS_RESET = 1032;
    static constexpr int IDC_CTS_PORT = 1034;

    CNetIPDlg(const ISettingsUi::GeneralSheet& input, plat::IUserPrompt* prompt = nullptr);

    void FillList();
    void OnAdd();
    void OnRemove();
    void OnEdit();

    QTreeWidget* List() const { return list_; }
    const NetDeviceList& Devices() const { return devices_; }
    void WriteBack(ISettingsUi::GeneralSheet& output) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void buildControls();
    void selectionChanged();

    NetDeviceList devices_;
    std::int32_t infoTimeout_;
    std::int32_t startTimeout_;
    int temperature_;
    int ctsReset_;
    int ctsPort_;
    QTreeWidget* list_ = nullptr;
};
