#pragma once

#include "common/TagEvDataOut.h"
#include "main/frame/app/SyncViewLayout.h"
#include "main/frame/app/SyncViewModel.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class CKernel;
class CLengthUnits;
class QTableView;

// The synchronous pulse view: a modeless window listing AE hits as text, one row per hit, as
// they arrive during acquisition or as located events are handed to it, never more rows than
// the kernel's page size (the oldest go first). Its columns are those the kernel's export
// settings enable, with the location columns of the selected group's scheme type.
class CSyncView final : public QDialog {
    Q_OBJECT
public:
    CSyncView(CKernel& kernel, const CLengthUnits& units, QWidget* parent = nullptr);
    ~CSyncView() override;

    // Rebuilds every column (and drops every row).
    void BuildColumns();
    // The location columns of a scheme type (-1 none) after the hit's columns.
    void SetLocationColumns(int schemeType);
    void SetStartTime(std::uint32_t seconds) { m_timeOrigin = seconds; }
    // A new channel set: no rows, the kernel's page size, counters from 0.
    void QueryStart();
    // Adds rows: with no records, the new hits of the kernel's cycle (while shown); else the
    // records given, selected when asked, with their wave numbers (may be null). Answers the
    // record number of the first row added, 0 when none.
    int OnNewData(const TAG_EV_DATA_OUT* records, int n, bool select, const long* waves);
    // Rewrites in place the rows from the one given the record number on, one per record
    // (with its wave number, waves may be null), as far as rows remain. Answers that row, -1
    // (nothing done) when no row has the record number.
    int ReplaceRows(const TAG_EV_DATA_OUT* records, int n, int record, const long* waves);

    // A double click on a row whose flags name a wave asks for it, counted from 0.
    std::function<bool(long wave)> openWave;

    QTableView& List() const { return *m_list; }
    const SyncViewModel& Model() const { return *m_model; }
    int RowCount() const;
    // The text shown in a cell, and a column's title.
    std::string Text(int row, int column) const;
    std::string Title(int column) const;
    int PageSize() const { return m_pageSize; }
    const std::vector<sync_view::Column>& Columns() const { return m_columns; }
    // The column showing the value of `key`, or -1 when none does.
    int ColumnOf(int key) const;
    // The selected rows as text, in row order: every cell followed by a tab, every row by CR LF.
    std::string SelectedText() const;
    // Ctrl+C: the selected rows go to the clipboard as plain text.
    void CopySelection() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The texts of a row's cells under the current columns.
    std::vector<QString> FormatRow(const SyncViewModel::Row& row) const;
    // The text of a row's cell under a column key.
    std::string CellText(const SyncViewModel::Row& row, int key) const;
    void SetColumns(const std::vector<sync_view::Column>& columns);
    void OnDoubleClick(int row);
    // Every column's width goes back into the export settings, its column enabled.
    void StoreWidths();

    CKernel& m_kernel;
    const CLengthUnits& m_units;
    QTableView* m_list = nullptr;
    SyncViewModel* m_model = nullptr;
    std::vector<sync_view::Column> m_columns;
    int m_schemeType = -1;
    int m_pageSize = 100;
    int m_recordNumber = 0;
    std::uint32_t m_timeOrigin = 0;
    std::uint32_t m_channelCount = 0;
    // Set while the columns are built: their widths are not the operator's.
    bool m_settingColumns = false;
};
