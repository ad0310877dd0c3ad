#pragma once

#include "common/GdiTypes.h"

#include <QTableWidget>

#include <string>

// A table with a row/column cursor: a current cell whose text is set and read, row and column
// counts, column widths and alignment, and a rectangular cell selection made by dragging the
// mouse. Row 0 is the header; rows 1 to n are the table's rows 0 to n-1.
class CGridCtrl : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int LVCFMT_LEFT = 0;
    static constexpr int LVCFMT_RIGHT = 1;
    static constexpr int LVCFMT_CENTER = 2;
    static constexpr int kDefaultColWidth = 20;

    explicit CGridCtrl(QWidget* parent = nullptr);

    void SetRow(int row) { m_curRow = static_cast<short>(row); }
    void SetCol(int col) { m_curCol = static_cast<short>(col); }
    int GetRow() const { return m_curRow; }
    int GetCol() const { return m_curCol; }
    void SetText(const std::string& text);
    std::string GetText() const;

    int GetRows();
    int GetCols();
    void SetRows(int n);
    void SetCols(int n);
    void SetColAlignment(int col, int format);
    int GetColWidth(int col) const;
    void RemoveRow(int row);
    void InsertRow(int row);

    void SetHighLight(bool on);
    bool HasSelection() const { return m_selFirstRow >= 0; }
    int GetSelStartRow() const { return m_selFirstRow + 1; }
    int GetSelEndRow() const { return m_selLastRow + 1; }
    int GetSelStartCol() const { return m_selFirstCol; }
    int GetSelEndCol() const { return m_selLastCol; }
    bool IsCellSelected() const;
    int SetBackColor(COLORREF color);
    COLORREF BackColor() const { return m_backColor; }

    // Whether a cell is drawn highlighted: inside the selection while highlighting is on.
    bool IsHighlighted(int row, int col) const;
    int ColumnFormat(int col) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool UpdateSelection();
    void ClearSelection();
    QTableWidgetItem* CellItem(int row, int col);

    bool m_highlight = true;
    int m_selFirstRow = -1;
    int m_selLastRow = -1;
    int m_selFirstCol = -1;
    int m_selLastCol = -1;
    short m_curRow = -1;
    short m_curCol = -1;
    int m_rowCount = 0;
    int m_colCount = 0;
    bool m_selecting = false;
    bool m_mouseDown = false;
    QPoint m_start;
    QPoint m_current;
    COLORREF m_backColor = RGB(212, 212, 212);
};
