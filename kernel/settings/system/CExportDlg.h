#pragma once

#include "kernel/hardware/ExportBlock.h"
#include "kernel/settings/system/SystemPageBase.h"

#include <string>
#include <vector>

class QTreeWidget;

// The Export parameters page: the five groups of exported text columns as a tree of check
// boxes over the sheet's export settings record. Its OK writes every group's and item's check
// as a whole word.
class CExportDlg : public SystemPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_TREE = 1084;

    CExportDlg(ExportBlock::Bytes& record, plat::IUserPrompt* prompt = nullptr);

    // The item texts of export group 0 to 4, in tree order.
    std::vector<std::string> GroupItems(int group) const;
    void AddGroup(const std::vector<std::string>& items, int group);

    QTreeWidget* Tree() const { return tree_; }
    void OnOKStep() override;

protected:
    bool onInitDialog() override;

private:
    ExportBlock::Bytes& record_;
    std::vector<std::string> captions_;
    QTreeWidget* tree_ = nullptr;
};
