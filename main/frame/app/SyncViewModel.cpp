/*
 * Table model that turns a row into text when its cells are first read and keeps the result in the
 * row. data goes through Cells to Format, which calls the supplied formatter once and marks the
 * row; Replace clears that mark. The methods that change rows or titles announce it to the
 * attached views through Qt's begin and end calls or dataChanged.
 */
#include "main/frame/app/SyncViewModel.h"

#include <algorithm>
#include <iterator>

SyncViewModel::SyncViewModel(Formatter format, QObject* parent)
    : QAbstractTableModel(parent), m_format(std::move(format))
{
}

void SyncViewModel::Format(const Row& row) const
{
    if (row.formatted)
        return;
    row.cells = m_format ? m_format(row) : std::vector<QString>();
    // Fits the row to the titles, so data can index by any valid column even if the formatter
    // returned fewer texts or is not set.
    row.cells.resize(m_titles.size());
    row.formatted = true;
}

void SyncViewModel::FormatAll() const
{
    for (const Row& row : m_rows)
        Format(row);
}

void SyncViewModel::SetTitles(std::vector<QString> titles)
{
    beginResetModel();
    m_titles = std::move(titles);
    // Rows already formatted keep their texts and are cut or padded to the new column count; the
    // others get their size in Format.
    for (Row& row : m_rows)
        if (row.formatted)
            row.cells.resize(m_titles.size());
    endResetModel();
}

void SyncViewModel::Clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Takes the rows over and leaves the caller's vector empty. Qt wants the first and last new row,
// so 3 rows after 5 are announced as 5 to 7; an empty batch has no such range and returns early.
void SyncViewModel::Append(std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    const int first = Rows();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
    rows.clear();
}

void SyncViewModel::DropFront(int n)
{
    n = std::min(n, Rows());
    if (n <= 0)
        return;
    // Dropping everything becomes one model reset.
    if (n == Rows()) {
        Clear();
        return;
    }
    beginRemoveRows({}, 0, n - 1);
    m_rows.erase(m_rows.begin(), m_rows.begin() + n);
    endRemoveRows();
}

void SyncViewModel::Replace(int row, Row content)
{
    if (row < 0 || row >= Rows())
        return;
    // Cells that came with the new content are discarded, so the next read formats it afresh.
    content.cells.clear();
    content.formatted = false;
    m_rows[std::size_t(row)] = std::move(content);
    if (!m_titles.empty())
        emit dataChanged(index(row, 0), index(row, int(m_titles.size()) - 1));
}

// The row is not checked here: callers must pass one from 0 to Rows() - 1.
const std::vector<QString>& SyncViewModel::Cells(int row) const
{
    const Row& r = m_rows[std::size_t(row)];
    Format(r);
    return r.cells;
}

int SyncViewModel::FindRow(int record) const
{
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [record](const Row& row) { return row.record == record; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

int SyncViewModel::rowCount(const QModelIndex& parent) const
{
    // Table rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : Rows();
}

int SyncViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant SyncViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Rows() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return Cells(index.row())[std::size_t(index.column())];
    // The record number is given on the first column alone; other columns return an empty value
    // for this role.
    if (role == kRecordRole && index.column() == 0)
        return m_rows[std::size_t(index.row())].record;
    return {};
}

QVariant SyncViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_titles[std::size_t(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}
