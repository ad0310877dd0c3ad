#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "common/ui/DialogBase.h"
#include "wave/files/TagFftHdr.h"

class QTreeWidget;

// Chooses spectrum files and a result file, then averages them weighted by the frames each
// one averages (SpectraAverager). OK is offered once two files and a result are chosen.
class CAverageSpectraDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1135;
    static constexpr int IDC_ADD = 1132;
    static constexpr int IDC_DELETE = 1134;
    static constexpr int IDC_BROWSE = 1119;
    static constexpr int IDC_RESULT = 1365;

    using Browse = std::function<bool(std::filesystem::path& path, bool open)>;

    CAverageSpectraDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent, Browse browse);

    // The Add, Delete and Browse buttons.
    void OnAdd();
    void OnDelete();
    void OnBrowse();
    // Appends a line when the file is a spectrum file; reports why not otherwise.
    bool AddFile(const std::filesystem::path& path);

    std::vector<std::filesystem::path> Sources() const;
    QTreeWidget* List() const { return m_pList; }
    const std::filesystem::path& ResultPath() const { return m_Result; }

    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void UpdateButtons();
    QStringList LineTexts(const std::filesystem::path& path, const TAG_FFT_HDR& h) const;

    Browse m_Browse;
    QTreeWidget* m_pList = nullptr;
    std::filesystem::path m_Result;
};
