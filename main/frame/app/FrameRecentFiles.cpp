/*
 * Keeps two runs of menu entries in step with the application's recent-file lists. Opening the
 * popup or running one of the commands leads to Refresh, which takes the current folder, turns
 * both lists into display names and hands them to the menu. No names are kept here between calls.
 */
#include "main/frame/app/FrameRecentFiles.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/bars/CMainMenu.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/services/FolderMemory.h"
#include "main/frame/services/RecentFileList.h"

#include <QMenu>

namespace {

QStringList Names(const RecentFileList* list, const std::filesystem::path& currentFolder)
{
    QStringList names;
    // A missing list gives no names, the same as an empty one.
    if (list == nullptr)
        return names;
    for (int i = 0; i < list->count(); ++i)
        names << QString::fromStdString(list->DisplayName(i, currentFolder));
    return names;
}

} // namespace

FrameRecentFiles::FrameRecentFiles(CMainApp& app, CMainMenu& menu) : m_app(app), m_menu(menu)
{
    // The popup is the connection's context, so this object must outlive the popup's last opening.
    if (QMenu* file = m_menu.PopupOf(main_cmd::RecentDataFirst))
        QObject::connect(file, &QMenu::aboutToShow, file, [this] { Refresh(); });
}

void FrameRecentFiles::RegisterCommands(CommandHandlers& handlers)
{
    for (int i = 0; i < main_cmd::RecentDataCount; ++i) {
        const int id = main_cmd::RecentDataFirst + i;
        // The id is copied into the handler, because the handler runs after the loop has ended.
        handlers.Set(id, [this, id] {
            m_app.OnRecentDataFile(id);
            Refresh();
        });
    }
    for (int i = 0; i < main_cmd::RecentOscCount; ++i) {
        const int id = main_cmd::RecentOscFirst + i;
        handlers.Set(id, [this, id] {
            m_app.OnRecentSdoFile(id);
            Refresh();
        });
    }
}

void FrameRecentFiles::Refresh()
{
    const std::filesystem::path current = m_app.Folders().GetCurFolder();
    m_menu.SetRecentFiles(main_cmd::RecentDataFirst, main_cmd::RecentDataCount,
                          Names(m_app.RecentDataFiles(), current));
    m_menu.SetRecentFiles(main_cmd::RecentOscFirst, main_cmd::RecentOscCount, Names(m_app.RecentSdoFiles(), current));
}
