#pragma once

#include "main/location/TagLocElements.h"

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;
struct LocSetupEnvironment;

// The sensors of a spherical vessel and how they are laid out over it (the involute method):
// sectorial, with a top and a bottom sensor at the poles and the others in belts between
// them; cube, at least eight sensors; or a free layout. The sensors are chosen with Change
// in the sensor selection dialog. OK checks the choice against the method and marks the
// poles with kinds 6 (top) and 7 (bottom).
class CSphereSchemeDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_COUNT = 1311,
        IDC_BELTS = 1312,
        IDC_LIST = 1359,
        IDC_CHANGE = 1360,
        IDC_TOP = 1361,
        IDC_BOTTOM = 1362,
        IDC_SECTORIAL = 1450,
        IDC_CUBE = 1451,
        IDC_FREE = 1452,
        IDC_TRIANGLES = 1448,
        IDC_RECTANGLES = 1449,
        IDC_OPTIONAL = 1454,
        IDC_SECTORIAL_GROUP = 1453,
        IDC_BELTS_LABEL = 1163,
        IDC_TOP_LABEL = 1164,
        IDC_BOTTOM_LABEL = 1356,
    };

    CSphereSchemeDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    std::int32_t m_belts = 0;
    std::uint32_t m_sensorCount = 0;
    std::int32_t m_antenna = 0;
    std::int32_t m_method = 0;
    std::uint32_t m_channelCount = 0;
    std::vector<TAG_LOC_SENSOR> m_sensors; // the first m_sensorCount are the group's
    std::int32_t m_top = -1, m_bottom = -1;

    void OnMethod();
    void OnPole(bool top);
    void OnChange();
    void onOK() override;
    QListWidget* List() const;
    QComboBox* Pole(bool top) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    void Fill();
    void Enable();
    std::int32_t CheckedMethod() const;

    LocSetupEnvironment& env_;
};
