#pragma once

#include "common/ui/DialogBase.h"
#include "kernel/hardware/ISettingsUi.h"
#include "kernel/settings/core/WizardCounts.h"

class QTreeWidget;

// The two-step wizard that describes a new acquisition system: first its type, then its
// lines (or boards) and the modules (or channels) on each, shown as a tree.
class CCfgCreateDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int ID_NEXT = 3;
    static constexpr int ID_BACK = 4;
    static constexpr int IDC_TREE = 1002;
    static constexpr int IDC_LINES = 1004;
    static constexpr int IDC_LINES_LABEL = 1005;
    static constexpr int IDC_COUNT_LABEL = 1006;
    static constexpr int IDC_COUNT = 1007;
    static constexpr int IDC_TOTAL_LABEL = 1008;
    static constexpr int IDC_TOTAL = 1009;
    static constexpr int IDC_TYPE_GROUP = 1010;
    static constexpr int IDC_TYPE_FIRST = 1011;
    static constexpr int IDC_LINES_UPDOWN = 1479;
    static constexpr int IDC_COUNT_UPDOWN = 1480;

    explicit CCfgCreateDlg(plat::IUserPrompt* prompt = nullptr);

    void ShowStep();
    void ApplyType();
    void BuildTree();

    void OnNext();
    void OnBack();
    // The up-down controls (a negative delta is the up arrow).
    void OnLinesStep(int delta);
    void OnCountStep(int delta);
    // A number typed into either count, once the edit is left: as if the arrows had set it.
    void OnCountsEdited();
    void OnTreeSelection();

    int Step() const { return step_; }
    const WizardCounts& Counts() const { return counts_; }
    QTreeWidget* Tree() const { return tree_; }
    void WriteBack(ISettingsUi::Wizard& output) const;

    void onOK() override { OnNext(); }

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void buildControls();
    void setCountLabel(int line);
    bool typedInRange(int id, int min, int max) const;

    WizardCounts counts_;
    int type_ = 0;
    int step_ = 0;
    bool rebuilding_ = false;
    std::string linesLabel_;
    std::string countLabel_;
    std::string totalLabel_;
    QTreeWidget* tree_ = nullptr;
};
