#pragma once

#include "main/post/filter/engine/EventListTexts.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

// The rows of the data-file view's event list: per hit its number in the file, its channel
// and the texts of its cells; sorted by a column as the list's rules compare them.
class EventListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        std::uint64_t number = 0;
        std::uint32_t channel = 0;
        std::vector<std::string> texts;
    };

    explicit EventListModel(QObject* parent = nullptr);

    void SetColumns(std::vector<event_list::Column> columns);
    const std::vector<event_list::Column>& Columns() const { return columns_; }
    void Clear();
    void Append(Row row);
    void RemoveRow(int row);
    void Sort(int column, bool ascending);
    const Row& RowAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int Rows() const { return static_cast<int>(rows_.size()); }
    // The row of a hit number, or -1.
    int FindNumber(std::uint64_t number) const;
    // The column of a code, or -1.
    int ColumnOf(std::int32_t code) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The titles of the columns.
    std::vector<std::string> titles;

private:
    std::vector<event_list::Column> columns_;
    std::vector<Row> rows_;
};
