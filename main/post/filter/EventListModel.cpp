/*
 * Holds the event list's columns and rows and serves them to a Qt table view, wrapping each change
 * in the signals Qt requires. SetColumns comes first, then Append fills rows whose texts are
 * indexed by column, and Sort reorders the stored rows themselves. Row indexes therefore change
 * with sorting and removal, while a hit's number stays valid and FindNumber maps it back to a row.
 */
#include "main/post/filter/EventListModel.h"

#include <algorithm>

EventListModel::EventListModel(QObject* parent) : QAbstractTableModel(parent) {}

void EventListModel::SetColumns(std::vector<event_list::Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // Cell texts are stored by column position, so rows made for the old columns cannot be kept.
    rows_.clear();
    endResetModel();
}

void EventListModel::Clear()
{
    // An empty list skips the reset, which would make attached views drop their selection and
    // scroll state for nothing.
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void EventListModel::Append(Row row)
{
    const int at = Rows();
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    endInsertRows();
}

// The row must exist, as there is no range check before the erase.
void EventListModel::RemoveRow(int row)
{
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void EventListModel::Sort(int column, bool ascending)
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return;
    const std::int32_t code = columns_[static_cast<std::size_t>(column)].code;
    const auto c = static_cast<std::size_t>(column);
    emit layoutAboutToBeChanged();
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int order = event_list::Compare(code, a.texts[c], b.texts[c], a.number, b.number);
        // Descending tests order > 0 rather than negating the ascending test, so rows that compare
        // equal keep their relative order in both directions and the comparison stays strict.
        return ascending ? order < 0 : order > 0;
    });
    emit layoutChanged();
}

int EventListModel::FindNumber(std::uint64_t number) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].number == number)
            return static_cast<int>(i);
    return -1;
}

int EventListModel::ColumnOf(std::int32_t code) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].code == code)
            return static_cast<int>(i);
    return -1;
}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : Rows();
}

int EventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    // The column is not checked here: each row needs a text for every column.
    if (!index.isValid() || index.row() >= Rows())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(RowAt(index.row()).texts[static_cast<std::size_t>(index.column())]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(titles.size()))
        return {};
    return QString::fromStdString(titles[static_cast<std::size_t>(section)]);
}
