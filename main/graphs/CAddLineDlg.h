#pragma once

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"
#include "main/graphs/model/BufferStore.h"

#include <cstdint>
#include <string>
#include <vector>

class IGraphDialogHost;
class IParamChannelKernel;

// "Import line from a file or parameter": chooses the additional line of a time dependence,
// read from a text file or taken from a parameter channel, with its colour and thickness.
// For a file source OK reads the file and hands over its points sorted by X.
//
// The caller sets the shown and apply-to-all flags, thickness, file name, parameter name
// index, source, parameter channel, colour and whether the parameter channel may be the
// source; after OK it reads them back with the point count, line name, points, smallest and
// largest Y and the decimal exponent.
class CAddLineDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SHOWN = 1334,
        IDC_FILE = 1335,
        IDC_THICKNESS = 1336,
        IDC_FROM_FILE = 1337,
        IDC_FROM_CHANNEL = 1338,
        IDC_PARAM_NAME = 1339,
        IDC_TO_ALL = 1340,
        IDC_TO_ALL_TEXT = 1398,
        IDC_CHANNEL = 1439,
        IDC_BROWSE = 1119,
        IDC_COLOR = 1125,
    };

    CAddLineDlg(const plat::StringTable& strings, IGraphDialogHost& host, IParamChannelKernel& kernel,
                plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    int m_bShown = 0;
    int m_bToAll = 0;
    std::int32_t m_nThickness = 1;
    std::string m_FileName;
    int m_nParamName = -1;
    int m_nSource = -1;
    std::int32_t m_nParamChannel = 0;
    COLORREF m_Color = 0;
    std::uint32_t m_nPoints = 0;
    bool m_bChannelAllowed = false;
    std::string m_LineName;
    std::vector<PointI> m_Points;
    std::int32_t m_nMinY = 0;
    std::int32_t m_nMaxY = 0;
    double m_dExponent = 0.0;

    void onOK() override;
    void OnShown();
    void OnSource();
    void OnChannelKillFocus();
    void OnColor();
    void OnBrowse();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCombos();
    void EnableControls();
    void ResetColor();
    // The channel of the parameter channel combo's selection, or -1.
    int SelectedChannel() const;
    bool ReadFile();

    IGraphDialogHost& m_host;
    IParamChannelKernel& m_kernel;
};
