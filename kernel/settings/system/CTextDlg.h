#pragma once

#include "kernel/hardware/ExportBlock.h"
#include "kernel/settings/system/SystemPageBase.h"

#include <string>

class QListWidget;

// The Parameters list page: which parameters the filter window and the synchronous view
// list, as two check lists over groups 5 and 6 of the sheet's export settings record. The
// column widths kept in the high half of each word are left alone.
class CTextDlg : public SystemPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_FILTER_LIST = 4000;
    static constexpr int IDC_SYNC_LIST = 4001;

    CTextDlg(ExportBlock::Bytes& record, plat::IUserPrompt* prompt = nullptr);

    void AddItem(QListWidget* list, const std::string& text, int slot, int group);
    QListWidget* List(int group) const;
    void OnOKStep() override;

protected:
    bool onInitDialog() override;

private:
    ExportBlock::Bytes& record_;
};
