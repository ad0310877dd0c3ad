#pragma once

#include "main/location/TagLocElements.h"

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <vector>

class QListWidget;
struct LocSetupEnvironment;

// The sensors of a cone group and the settings of its layout: the number of belts the cone
// volume dialog arranges them in, the antenna type (zone shape) and the vessel position. The
// sensors are chosen with Change in the sensor selection dialog; only shell sensors are
// listed. OK refuses fewer than two belts and belts that cannot get two sensors each, and
// hands back every sensor with kind 0.
class CConeChanDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_COUNT = 1111,
        IDC_LIST = 1112,
        IDC_CHANGE = 1113,
        IDC_BELTS = 1330,
        IDC_TRIANGLES = 1448,
        IDC_QUADRANGLES = 1449,
        IDC_OPTIONAL = 1454,
        IDC_HORIZONTAL = 1450,
        IDC_VERTICAL = 1451,
    };

    CConeChanDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    std::vector<TAG_LOC_SENSOR> m_sensors; // in: the group's sensors; out: the choice
    std::int32_t m_belts = 2;
    std::int32_t m_antenna = 0;
    std::int32_t m_position = 0;
    std::uint32_t m_channelCount = 0;

    void OnChange();
    void onOK() override;
    QListWidget* List() const;
    const std::vector<TAG_LOC_SENSOR>& Working() const { return working_; }

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();

    LocSetupEnvironment& env_;
    std::vector<TAG_LOC_SENSOR> working_;
};
