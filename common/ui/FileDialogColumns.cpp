#include "common/ui/FileDialogColumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace file_dialog_columns {

void Fit(QFileDialog& dialog)
{
    // The desktop's own dialog, where one is used, has no such view.
    auto* details = dialog.findChild<QTreeView*>("treeView");
    if (details == nullptr)
        return;
    QHeaderView* header = details->header();
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The name takes the width the others leave, so that the dates show without scrolling.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace file_dialog_columns
