#pragma once

#include <functional>
#include <vector>

#include "common/ui/DialogBase.h"
#include "wave/shell/settings/TagCrossSection.h"

class QTreeWidget;
class QWidget;

// The list of wavelet-map cross sections: added, removed, given a kind, a position and a
// colour, shown beside a bar of their colours. The dialog edits a copy; the caller takes it
// back after OK.
class CCrosSectSetupDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_ADD = 3, IDC_REMOVE = 4, IDC_COLOR = 1125, IDC_VALUE = 1186, IDC_SPIN = 1187,
                         IDC_BAR = 1282, IDC_LIST = 1287, IDC_KIND = 1304;
    static constexpr std::int32_t kMaxPosition = 65536;

    CCrosSectSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent = nullptr);

    bool SetSections(std::uint32_t count, const TAG_CROSS_SECTION* records);
    const TAG_CROSS_SECTION* GetSections(std::uint32_t& count) const;

    void OnAdd();
    void OnRemove();
    void OnKindChange();
    void OnPositionSpin(bool up);
    void OnColor();
    void OnSelectionChange();

    QTreeWidget* List() const { return m_pList; }
    // The colour dialog; tests answer it.
    std::function<bool(std::uint32_t& color)> chooseColor;

    int m_nKind = -1;
    std::string m_strValue;
    std::int32_t m_nMinPos = 0, m_nMaxPos = 0;
    std::uint32_t m_crCommon = 0;

protected:
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    std::vector<int> SelectedRows() const;
    void DrawColorBar();

    std::vector<TAG_CROSS_SECTION> m_Sections;
    QTreeWidget* m_pList = nullptr;
    QWidget* m_pBar = nullptr;
};
