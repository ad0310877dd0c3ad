#pragma once

#include "main/location/TagLocElements.h"

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;
struct LocSetupEnvironment;

// The sensors of a tank bottom, the one of them at the bottom's centre, and the zone shape
// (triangles or rectangles). The sensors are chosen with Change in the sensor selection
// dialog; OK gives the centre sensor kind 6 and every other sensor kind 0.
class CBottomChanDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_COUNT = 1311,
        IDC_LIST = 1359,
        IDC_CHANGE = 1360,
        IDC_CENTRE = 1452,
        IDC_TRIANGLES = 1448,
        IDC_RECTANGLES = 1449,
    };

    CBottomChanDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    std::uint32_t m_sensorCount = 0;
    std::int32_t m_antenna = 0;
    std::uint32_t m_channelCount = 0;
    std::vector<TAG_LOC_SENSOR> m_sensors; // the first m_sensorCount are the group's
    std::int32_t m_centre = -1;

    void OnChange();
    void OnCentre();
    void onOK() override;
    QListWidget* List() const;
    QComboBox* Centre() const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    void Fill();

    LocSetupEnvironment& env_;
};
