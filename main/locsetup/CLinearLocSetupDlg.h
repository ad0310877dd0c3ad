#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"
#include "main/locsetup/model/LocSelectEditors.h"
#include "main/locsetup/model/LocSetupModel.h"

#include "main/graphs/CLengthUnits.h"

#include "common/ui/DialogBase.h"

#include <filesystem>
#include <string>
#include <vector>

class QTreeWidget;
struct LocSetupEnvironment;

// The editor of a whole location configuration: the list of location groups, the common
// fields of the current group (name, scheme type, page, L, W, H), adding, copying and removing
// groups, the group's channels (Select) and its scheme's details (Details), the cluster legend,
// and the configuration's .lfg file (Save, Load, Information). OK is refused while a group is
// incomplete. The dialog works on its own records (Model()); the opener rebuilds its groups
// from them after OK.
class CLinearLocSetupDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_COPY = 3,
        IDC_CHANNELS_IN_GROUP = 1056,
        IDC_CLUSTER_CAPTION = 1026,
        IDC_COUNT_SWATCH = 1031, // 1031 … 1035, then the amplitude swatches 1036 … 1040
        IDC_CLUSTER_SIZE_LABEL = 1042,
        IDC_GROUPS = 1053,
        IDC_NAME = 1054,
        IDC_TYPE = 1055,
        IDC_SELECT = 1057,
        IDC_LENGTH = 1058,
        IDC_WIDTH = 1059,
        IDC_HEIGHT = 1060,
        IDC_DETAILS = 1061,
        IDC_PAGE = 1062,
        IDC_LENGTH_LABEL = 1063,
        IDC_WIDTH_LABEL = 1064,
        IDC_HEIGHT_LABEL = 1065,
        IDC_INFORMATION = 1066,
        IDC_ADD = 1132,
        IDC_REMOVE = 1134,
        IDC_CHANNELS = 1223,
        IDC_GROUP_COUNT = 1225,
        IDC_SAVE = 1230,
        IDC_LOAD = 1231,
        IDC_COPY_SOURCE = 1293,
        IDC_CLUSTER_SETTINGS = 1367,
        IDC_CLUSTER_SIZE = 1389,
        IDC_COUNT_TEXT = 1390,   // 1390 … 1394
        IDC_AMP_TEXT = 1395,     // 1395 … 1399
    };

    CLinearLocSetupDlg(LocSetupEnvironment& env, const LocDetailsEditors& details,
                       const LocSelectEditors& select, std::uint32_t pageCount, std::uint16_t newGroupPage,
                       std::vector<std::string> pageNames, QWidget* parent = nullptr);
    ~CLinearLocSetupDlg() override;

    LocSetupModel& Model() { return model_; }
    QTreeWidget* GroupList() const;

    // Buttons and list commands.
    void OnAddGroup();
    void OnCopyLocation();
    void OnRemove();
    void OnSelect();
    void OnChange();
    void OnClusterSettings();
    void OnLoad();
    void SaveLfg();
    void OnInformation();
    void onOK() override;
    // The edit fields' handlers.
    void OnGroupSelChange();
    void OnGroupFieldChange();
    void OnSizeChange();
    // The operator has finished typing a dimension: the group's cells go and its sensors move
    // into the new box. Typing moves nothing until then, so that the values passed on the way
    // (an emptied field, the first digits) do not pull every sensor onto them.
    void FinishSizeChange();
    void OnTypeChange();

    // Title, legend, name snapshot and list from the records.
    void RefreshAll();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    QWidget* BuildLegend();
    QWidget* BuildGroupBox();
    void SetTexts();
    void FillGroupList();
    void SelectGroupRow(std::size_t index);
    void UpdateGroupRow(std::size_t index);
    void EnableGroupControls();
    void UpdateClusterLegend();
    void SetClusterCaption();
    void SetTitle();
    // Takes the edit fields into the current group; false when a field was refused.
    bool StoreFields();
    void LoadFields();
    std::string SchemeName(std::int32_t type) const;

    LocSetupEnvironment& env_;
    LocDetailsEditors details_;
    LocSelectEditors select_;
    LocSetupModel model_;
    CLengthUnits units_;
    LocGroupFields fields_;
    bool sizeEdited_ = false;
    std::uint32_t shownGroupCount_ = 0;
    std::uint32_t shownChannelCount_ = 0;
};
