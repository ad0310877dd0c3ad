#pragma once

#include <QListWidget>

#include <string>
#include <vector>

// The texts of a list's rows, top to bottom, as the operator reads them.
inline std::vector<std::string> ListRows(const QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}
