#pragma once

#include "main/graphs/CLengthUnits.h"
#include "main/locsetup/model/LocDetailsEditors.h"

#include "common/ui/DialogBase.h"

#include <cstdint>

class Details3DPreview;
class QComboBox;
class QScrollBar;
class QTimer;
struct LocSetupEnvironment;

// The sensors of a spatial location group (a volume, the 3-D form of a picture, a sphere or a
// cylinder): the operator picks a sensor by channel and types its coordinates, imports them
// from a text file, or starts from the automatic layout of a sphere or a cylinder whose
// sensors have none; a small picture of the scheme turns by itself or with its scroll bars.
// The filter and the advanced options of the group open from here.
class C3DDetailsDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_FILTER = 1170,
        IDC_ADVANCED = 1171,
        IDC_COORDINATES = 1028,
        IDC_CHANNELS_LABEL = 28062,
        IDC_CHANNEL = 1232,
        IDC_X_LABEL = 1278,
        IDC_Y_LABEL = 1279,
        IDC_Z_LABEL = 1014,
        IDC_X = 1233,
        IDC_Y = 1236,
        IDC_Z = 1237,
        IDC_APPLY = 1234,
        IDC_IMPORT = 1238,
        IDC_CONSTANTS = 28006,
        IDC_VELOCITY_LABEL = 1015,
        IDC_BOUND_LABEL = 1016,
        IDC_IMAGE_LABEL = 28065,
        IDC_VELOCITY = 1220,
        IDC_BOUND = 1221,
        IDC_IMAGE = 1222,
        IDC_PREVIEW = 1235,
        IDC_VBAR = 1460,
        IDC_HBAR = 1458,
        IDC_ROTATE = 1459,
    };

    C3DDetailsDlg(LocSetupEnvironment& env, const Details3D& details, QWidget* parent = nullptr);
    ~C3DDetailsDlg() override;

    const Details3D& Details() const { return m_d; }
    Details3DPreview* Preview() const { return m_preview; }
    QTimer* RotationTimer() const { return m_timer; }
    bool Picture() const { return m_d.kind == 5 && m_d.variant == 7; }

    void OnSelChange();
    void OnApply();
    void OnImport();
    void OnFilter();
    void OnAdvanced();
    void OnRotate(bool on);
    // One tick of the turning: a degree about the scheme's axis.
    void OnTick();
    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void BuildControls();
    void SetTexts();
    void ShowSensor();
    void UpdatePreview();
    void OnScroll(bool horizontal, int action);
    void ApplyScroll(bool horizontal);
    std::int32_t ReferenceLength() const;

    LocSetupEnvironment& m_env;
    Details3D m_d;
    CLengthUnits m_units;
    CLengthUnits m_boundUnits;
    std::int32_t m_x = 0, m_y = 0, m_z = 0;
    std::int32_t m_bound = 0;
    std::uint32_t m_maxVelocity = 0;
    int m_current = 0;
    int m_hPos = 0, m_vPos = 0;
    int m_hPending = 0, m_vPending = 0;
    Details3DPreview* m_preview = nullptr;
    QComboBox* m_channel = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    QTimer* m_timer = nullptr;
};
