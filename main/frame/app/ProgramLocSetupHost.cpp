/*
 * Asks the user for a file name, with a remembered folder for each extension, or for a colour; a
 * cancelled dialog gives an empty optional.
 */
#include "main/frame/app/ProgramLocSetupHost.h"

#include "main/frame/services/FilePrompts.h"

#include <QColorDialog>

std::optional<std::filesystem::path> ProgramLocSetupHost::PromptFileName(bool open, const std::string& filter,
                                                                         const std::string& defaultExtension,
                                                                         bool askOverwrite,
                                                                         const std::string& proposedName)
{
    // An extension not asked for before gets an empty path here. The reference lets the assignment
    // after a successful pick update the map itself.
    std::filesystem::path& folder = lastFolders_[defaultExtension];
    std::filesystem::path chosen;
    const int picked =
        askOverwrite ? prompts_.PromptFileName(chosen, open ? 1 : 0, filter, defaultExtension, proposedName, folder)
                     : prompts_.ShowFileDialog(chosen, open ? 1 : 0, filter, defaultExtension, proposedName, folder);
    if (picked == 0)
        return std::nullopt;
    // Reached with a file picked, so a prompt that returns 0 does not move the folder.
    folder = chosen.parent_path();
    return chosen;
}

std::optional<COLORREF> ProgramLocSetupHost::ChooseColor(COLORREF initial)
{
    const QColor start(int(GetRValue(initial)), int(GetGValue(initial)), int(GetBValue(initial)));
    const QColor chosen = QColorDialog::getColor(start, parent_);
    if (!chosen.isValid())
        return std::nullopt;
    return RGB(unsigned(chosen.red()), unsigned(chosen.green()), unsigned(chosen.blue()));
}
