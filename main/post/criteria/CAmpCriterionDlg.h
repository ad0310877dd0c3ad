#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/model/GraphRecords.h"

// The amplitude criterion of the location maps: whether they show their class, the variant
// (one critical amplitude with a lower and an upper count, or the two amplitudes A1 and A2
// with their counts) and the limits. The automatic choice of limits from material and object
// type is not offered: its two buttons stay disabled and the limits are typed. A limit out of
// range keeps the dialog open.
class CAmpCriterionDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SHOW_RESULTS = 1442, IDC_VARIANT_GROUP = 28143, IDC_LOCATION_AMPLITUDE = 1450, IDC_EN = 1451,
        IDC_SELECTION_GROUP = 28006, IDC_AUTOMATIC = 1447, IDC_MANUAL = 1448, IDC_OBJECT_GROUP = 28218,
        IDC_MATERIAL_LABEL = 28219, IDC_MATERIAL = 1444, IDC_OBJECT_LABEL = 28220, IDC_OBJECT = 1445,
        IDC_A1_LABEL = 1094, IDC_A1 = 1452, IDC_A2_LABEL = 1091, IDC_A2 = 1088, IDC_N1_LABEL = 1092,
        IDC_N1 = 1089, IDC_N2_LABEL = 1093, IDC_N2 = 1090,
    };

    explicit CAmpCriterionDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                              QWidget* parent = nullptr);

    void SetSettings(const TAG_AMP_CRITERION& criterion);
    // The edited fields into the record; its other bytes stay as they are. The lists'
    // selections are read from the lists, so call it while the dialog still stands.
    void GetSettings(TAG_AMP_CRITERION& criterion) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void OnRadioClicked();
    void UpdateControls();

    int m_showResults = 0;
    int m_paramChoice = 1;
    int m_variant = 0;
    int m_material = -1;
    int m_objectType = -1;
    std::uint32_t m_ampA1 = 100;
    std::uint32_t m_ampA2 = 90;
    std::uint32_t m_countN1 = 3;
    std::uint32_t m_countN2 = 10;
};
