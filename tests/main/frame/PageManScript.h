#pragma once

#include "common/ui/DialogRunner.h"
#include "main/frame/pages/CPageManDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTreeWidget>

// The page manager's command that names a page (rename or add) with the name typed into the
// tree's editor, as the operator does in the dialog; false when no editor opened.
inline bool NamePage(CPageManDlg& dialog, int command, const QString& name)
{
    dialog.OnCommand(command);
    QApplication::processEvents();
    auto* editor = dialog.Tree()->viewport()->findChild<QLineEdit*>();
    if (editor == nullptr)
        return false;
    editor->setText(name);
    DialogRunner::pressOk(dialog); // ends the edit
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
