#pragma once

#include "common/TagEvDataOut.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The rows of the synchronous pulse view. A row keeps its hit with what its texts depend on
// when it was added (its index then, the time origin, its wave number); its cells are
// formatted when first asked for (shown, copied, read) and kept. So a cycle of new hits costs
// only the copy of the records inside the kernel's notification, and only the rows that
// scroll into sight are ever formatted. Rows are added at the end in blocks and dropped from
// the front, one insertion and one removal per block.
class SyncViewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        int record = 0;           // the record number given to the row
        int index = 0;            // its row index when added
        std::uint32_t origin = 0; // the time origin when added
        long wave = -1;
        TAG_EV_DATA_OUT hit{};
        // Formatted on first use; empty until then.
        mutable std::vector<QString> cells;
        mutable bool formatted = false;
    };
    // The texts of a row's cells under the current columns.
    using Formatter = std::function<std::vector<QString>(const Row& row)>;

    explicit SyncViewModel(Formatter format, QObject* parent = nullptr);

    // New column titles. Call FormatAll first, while the formatter still reads the old
    // columns: formatted rows keep the cells of the columns that remain, the new columns are
    // empty for them.
    void SetTitles(std::vector<QString> titles);
    // Formats every row not yet formatted (before what the formatter reads changes).
    void FormatAll() const;
    const std::vector<QString>& Titles() const { return m_titles; }
    void Clear();
    // Appends the rows in one block.
    void Append(std::vector<Row>& rows);
    // Drops the first n rows (all when n is past the end).
    void DropFront(int n);
    // Puts a row's new content in place; it is formatted again when next needed.
    void Replace(int row, Row content);
    int Rows() const { return int(m_rows.size()); }
    const Row& RowAt(int row) const { return m_rows[std::size_t(row)]; }
    // A row's formatted cells.
    const std::vector<QString>& Cells(int row) const;
    // The row whose record number this is, -1 when none.
    int FindRow(int record) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The role under which the first column answers its row's record number.
    static constexpr int kRecordRole = Qt::UserRole;

private:
    void Format(const Row& row) const;

    Formatter m_format;
    std::vector<QString> m_titles;
    std::deque<Row> m_rows;
};
