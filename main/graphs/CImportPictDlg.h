#pragma once

#include "common/ui/DialogBase.h"
#include "main/graphs/CLengthUnits.h"

#include <cstdint>
#include <string>

class IGraphDialogHost;

// "Import picture setting": switches a graph's picture on or off, chooses its file and, for
// 2-D windows, places it with a shift and a size in the units the graph's axes show. OK
// checks that a shown 2-D picture reads as an enhanced metafile or a placeable Windows
// metafile and says which.
//
// The caller sets the shown flag, shifts, sizes, file name, keep-proportions flag, the 2-D
// flag and which axes show lengths, runs the dialog and after OK reads them back together
// with the enhanced flag.
class CImportPictDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SHIFT_X = 1311,
        IDC_SHIFT_Y = 1312,
        IDC_SIZE_X = 1313,
        IDC_SIZE_Y = 1314,
        IDC_FILE = 1415,
        IDC_SHOWN = 1416,
        IDC_KEEP = 1417,
        IDC_BROWSE = 1119,
    };
    static constexpr std::int32_t kMaxSize = 1000000000;

    CImportPictDlg(const plat::StringTable& strings, IGraphDialogHost& host,
                   plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    int m_bShown = 0;
    std::int32_t m_nShiftX = 0;
    std::int32_t m_nShiftY = 0;
    std::string m_FileName;
    std::int32_t m_nSizeX = 0;
    std::int32_t m_nSizeY = 0;
    int m_bKeepProportions = 0;
    int m_bEnhanced = 0;
    bool m_b2D = false;
    // Set by the caller: the X (Y) axis shows lengths.
    bool m_bXLengths = false;
    bool m_bYLengths = false;

    void onOK() override;
    void UpdateControls();
    void OnCheck();
    void OnBrowse();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    IGraphDialogHost& m_host;
    CLengthUnits m_LengthUnits;
};
