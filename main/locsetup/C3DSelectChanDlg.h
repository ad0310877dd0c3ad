#pragma once

#include "main/locsetup/model/CylinderChannelLists.h"

#include "main/graphs/CLengthUnits.h"

#include "common/ui/DialogBase.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;
struct LocSetupEnvironment;

// The sensors of a closed cylindrical vessel by part: the left cover, the shell laid out in
// belts and the right cover, each edited with its Change button in the sensor selection
// dialog; each cover may have a sensor at its centre and may be left out of location. OK
// checks that the belts and the included covers can be filled and hands back one list whose
// point kinds name each sensor's parts.
class C3DSelectChanDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_LEFT_LIST = 1105,
        IDC_SHELL_LIST = 1106,
        IDC_RIGHT_LIST = 1107,
        IDC_LEFT_HEIGHT = 1221,
        IDC_RIGHT_HEIGHT = 1223,
        IDC_LEFT_CENTRE = 1319,
        IDC_LEFT_CHANGE = 1320,
        IDC_RIGHT_CENTRE = 1321,
        IDC_LEFT_COUNT = 1322,
        IDC_SHELL_CHANGE = 1324,
        IDC_RIGHT_CHANGE = 1327,
        IDC_SHELL_COUNT = 1328,
        IDC_RIGHT_COUNT = 1329,
        IDC_BELTS = 1330,
        IDC_ON_BOARD = 1331,
        IDC_LEFT_INCLUDED = 1332,
        IDC_RIGHT_INCLUDED = 1333,
        IDC_TRIANGLES = 1448,
        IDC_QUADRANGLES = 1449,
        IDC_OPTIONAL = 1454,
        IDC_HORIZONTAL = 1450,
        IDC_VERTICAL = 1451,
    };

    C3DSelectChanDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    std::int32_t m_belts = 2;
    std::uint32_t m_leftHeightMm = 0;
    int m_onBoard = 0;
    std::uint32_t m_rightHeightMm = 0;
    int m_leftIncluded = 0;
    int m_rightIncluded = 0;
    std::int32_t m_antenna = 0;
    std::int32_t m_position = 0;
    std::uint32_t m_channelCount = 0;
    std::vector<TAG_LOC_SENSOR> m_sensors; // in: the group's sensors; out: the choice

    void OnChange(CylinderChannelLists::Part part);
    void OnCentre(CylinderChannelLists::Part cover);
    void OnIncluded();
    void onOK() override;

    QListWidget* List(CylinderChannelLists::Part part) const;
    QComboBox* Centre(CylinderChannelLists::Part cover) const;
    const CylinderChannelLists& Lists() const { return lists_; }

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    void FillList(CylinderChannelLists::Part part);
    void FillCentre(CylinderChannelLists::Part cover);
    void EnableCovers();

    LocSetupEnvironment& env_;
    CLengthUnits units_;
    CylinderChannelLists lists_;
};
