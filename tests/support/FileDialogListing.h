#pragma once

#include <QAbstractItemView>
#include <QFileDialog>
#include <QTest>

#include <set>
#include <string>

// The names a file dialog lists in its folder, as the operator sees them, once the folder
// has been read (empty when nothing shows within a few seconds).
inline std::set<std::string> ListedNames(QFileDialog& dialog)
{
    std::set<std::string> names;
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    if (view == nullptr ||
        !QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000))
        return names;
    QTest::qWait(50);
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names.insert(view->model()->index(row, 0, view->rootIndex()).data().toString().toStdString());
    return names;
}
