#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/ISettingsUi.h"

#include <vector>

class CExportDlg;
class CGenSetupDlg;
class CNetIPDlg;
class CTextDlg;
class QTabWidget;
class SystemPageBase;

// The modal sheet of the system-wide settings: General settings, Network connections (only
// with the network gateway), Export parameters and Parameters list. Its pages work on copies;
// only OK stores anything, and only pages that were shown store their values.
class CMainSetupDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int ID_APPLY_NOW = 12321;
    static constexpr int IDHELP = 9;

    CMainSetupDlg(const ISettingsUi::GeneralSheet& input, plat::IUserPrompt* prompt = nullptr);
    ~CMainSetupDlg() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    QString PageCaption(int index) const;
    SystemPageBase* Page(int index) const;
    int ActivePage() const;
    // Leaves the active page (its data exchange may refuse) and shows the page; false when
    // refused.
    bool SetActivePage(int index);

    CGenSetupDlg* General() const { return general_; }
    CNetIPDlg* Network() const { return network_; }
    CExportDlg* Export() const { return export_; }
    CTextDlg* Parameters() const { return parameters_; }

    // The results after OK.
    void WriteBack(ISettingsUi::GeneralSheet& output) const;

    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void pageChanged(int index);

    ExportBlock::Bytes exportRecord_;
    CGenSetupDlg* general_;
    CNetIPDlg* network_ = nullptr;
    CExportDlg* export_;
    CTextDlg* parameters_;
    std::vector<SystemPageBase*> pages_;
    QTabWidget* tabs_ = nullptr;
    int active_ = 0;
    bool switching_ = false;
};
