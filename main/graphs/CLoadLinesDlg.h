#pragma once

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"
#include "main/graphs/files/LoadLineFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CGridCtrl;
class IGraphDialogHost;
class QSpinBox;

// "Additional lines": the modeless table in which one load line is typed in, read from or
// written to a load-line file (*.nag), and applied to the graph windows. Apply hands the line
// to the main window through the setLoadLines callback, which reads PointCount(), X(), Y()
// and the line's attributes from the dialog during the call.
class CLoadLinesDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SAVE = 3,
        IDC_ADD = 1132,
        IDC_INSERT = 1136,
        IDC_DELETE = 1172,
        IDC_GRID = 1444,
        IDC_CLEAR = 1448,
        IDC_CLOSE = 1458,
        IDC_OPEN = 1467,
        IDC_COLOR = 1468,
        IDC_CLEAR_ALL = 1469,
        IDC_APPLY = 1472,
        IDC_NAME = 1474,
        IDC_CELL = 1475,
        IDC_THICKNESS = 1476,
        IDC_ROWS = 1477,
        IDC_THICKNESS_SPIN = 1478,
        IDC_ROWS_SPIN = 1479,
        IDC_SORT = 1480,
    };
    // The main window's handling of an applied line; an exception out of it is reported.
    using SetLoadLines = std::function<void(const CLoadLinesDlg&)>;

    CLoadLinesDlg(const plat::StringTable& strings, IGraphDialogHost& host, SetLoadLines setLoadLines,
                  plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~CLoadLinesDlg() override;

    void LoadFile(const std::filesystem::path& name, bool fromUser);
    // False when the file could not be written (the operator is told).
    bool SaveFile(std::filesystem::path name, bool reset);

    // What the main window reads during SetLoadLines.
    std::int16_t PointCount() const { return m_nPoints; }
    const std::vector<std::int32_t>& X() const { return m_X; }
    const std::vector<double>& Y() const { return m_Y; }
    const std::filesystem::path& FileName() const { return m_FileName; }
    std::uint16_t Thickness() const { return m_nThickness; }
    COLORREF Color() const { return m_Color; }
    const std::string& LineName() const { return m_LineName; }
    bool Shown() const { return m_bShown; }
    double Exponent() const { return m_dExponent; }

    CGridCtrl& Grid() { return *m_Grid; }
    // The table's rows (cells 1 to 3).
    std::vector<LoadLineRow> Rows() const;

    void OnOpen();
    void OnSave();
    void OnInsert();
    void OnDelete();
    void OnAdd();
    void OnClear();
    void OnClearAll();
    void OnApply();
    void OnClose();
    void OnColor();
    void OnGridClick(int row, int column);
    void OnCellTextChange(const QString& typed);
    void OnNameChange(const QString& name);
    void OnRowsDeltaPos(int delta);
    void OnVScroll(int position);

    // Enter closes nothing: the modeless table stays open until Cancel; Esc closes as Cancel.
    void onOK() override {}
    void onCancel() override { OnClose(); }

protected:
    bool onInitDialog() override;

private:
    void NumberRows();
    void SyncRowCount();
    void SetRows(const std::vector<LoadLineRow>& rows);
    void EmptyCells(int firstColumn);
    void ResetLine();
    std::string CellText(int row, int column) const;
    void SetCellText(int row, int column, const std::string& text);
    bool Ask(std::uint32_t textId, const std::string& text = {});
    void Tell(std::uint32_t textId);

    IGraphDialogHost& m_host;
    SetLoadLines m_setLoadLines;
    CGridCtrl* m_Grid;
    QSpinBox* m_RowsSpin;
    QSpinBox* m_ThicknessSpin;
    int m_nRowsShown = 0;

    std::int16_t m_nXCount = 0;
    std::int16_t m_nYCount = 0;
    std::filesystem::path m_FileName;
    std::vector<std::int32_t> m_X;
    std::vector<double> m_Y;
    std::string m_LineName;
    std::int16_t m_nPoints = 0;
    std::uint16_t m_nThickness = 1;
    double m_dExponent = 0.0;
    COLORREF m_Color = RGB(0, 0, 0);
    bool m_bShown = false;
    bool m_bApplyEnabled = true;
};
