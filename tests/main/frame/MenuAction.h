#pragma once

#include "main/frame/bars/CMainMenu.h"

#include <QAction>
#include <QString>
#include <QWidget>

// The frame's command as the operator meets it on opening its menu, which brings every
// command's enabled state up to date: without that, a command enabled a moment ago may still
// read disabled, and triggering it would do nothing. Null when the frame has no such command.
inline QAction* FindMenuAction(QWidget& frame, const QString& text)
{
    if (auto* menu = frame.findChild<CMainMenu*>())
        menu->UpdateActions();
    for (QAction* action : frame.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}
