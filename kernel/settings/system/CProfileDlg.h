#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/core/ProfileTable.h"

#include <functional>
#include <optional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

// The hardware profiles dialog: named complete sets of channel settings, one of them
// current. Profiles are added as copies of the selected one, removed, renamed in place, made
// current and set up in the channel settings sheet.
class CProfileDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_MAKE_CURRENT = 5;
    static constexpr int IDC_SETUP = 6;
    static constexpr int IDC_ADD = 7;
    static constexpr int IDC_REMOVE = 9;
    static constexpr int IDC_CURRENT_NAME = 1013;
    static constexpr int IDC_LIST = 1015;

    CProfileDlg(const ISettingsUi::ProfilesSheet& sheet, plat::IUserPrompt* prompt = nullptr);

    bool SetName(std::size_t index, const std::optional<std::u16string>& name);
    void FillList();

    void OnMakeCurrent();
    void OnAdd();
    void OnRemove();
    void OnSetup();
    // The end of a label edit: the text typed, or none when the edit was cancelled.
    void OnEndLabelEdit(const std::optional<std::u16string>& text);

    QTreeWidget* List() const { return list_; }
    const ProfileTable& Table() const { return table_; }
    // The dialog follows the configuration wizard.
    bool NewConfig() const { return newConfig_; }
    void WriteBack(ISettingsUi::ProfilesSheet& output) const;

protected:
    bool onInitDialog() override;

private:
    void buildControls();
    void selectionChanged();
    void selectRow(std::size_t row);

    ProfileTable table_;
    bool newConfig_;
    bool dataFileShown_;
    std::function<bool(std::vector<TAG_CHANNEL_CFG>&)> setup_;
    QTreeWidget* list_ = nullptr;
    bool filling_ = false;
    bool editing_ = false;
};
