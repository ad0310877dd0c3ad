/*
 * Puts the program's path and overwrite rules around the file chooser. PromptFileName starts with
 * ShowFileDialog and, when saving, goes on through Choose until a name is free, overwriting is
 * agreed or the operator cancels. Picks are made full paths through FolderMemory. The caller's out
 * is written only on success, so a cancel leaves it untouched.
 */
#include "main/frame/services/FilePrompts.h"

#include "kernel/core/IFileChooser.h"
#include "main/frame/services/AppStringIds.h"
#include "main/frame/services/FolderMemory.h"
#include "platform/BinaryFile.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

namespace fs = std::filesystem;

FilePrompts::FilePrompts(IFileChooser& chooser, const FolderMemory& folders,
                         const plat::StringTable& strings, plat::IUserPrompt& prompt)
    : m_chooser(chooser), m_folders(folders), m_strings(strings), m_prompt(prompt)
{
}

bool FilePrompts::Choose(fs::path& path, int open, const std::string& filter,
                         const std::string& defaultExtension)
{
    // The path goes in as the proposal and comes back as the pick, so a repeated dialog is
    // proposed the name just refused.
    if (!m_chooser.chooseFile(open != 0, filter, defaultExtension, path))
        return false;
    path = m_folders.Resolve(path);
    return true;
}

int FilePrompts::ShowFileDialog(fs::path& out, int open, const std::string& filter,
                                const std::string& defaultExtension,
                                const std::string& proposedName, const fs::path& initialFolder)
{
    // A relative initial folder is taken from the current folder of FolderMemory, not from that of
    // the process.
    fs::path path = m_folders.Resolve(initialFolder.empty() ? m_folders.GetCurFolder() : initialFolder) /
                    proposedName;
    if (!Choose(path, open, filter, defaultExtension))
        return 0;
    out = path;
    return 1;
}

int FilePrompts::PromptFileName(fs::path& out, int open, const std::string& filter,
                                const std::string& defaultExtension,
                                const std::string& proposedName, const fs::path& initialFolder)
{
    fs::path path;
    if (ShowFileDialog(path, open, filter, defaultExtension, proposedName, initialFolder) == 0)
        return 0;
    // Opening skips the loop, so an opened path gets no existence check here.
    while (open == 0) {
        // A file another program records into is never offered for overwriting: said first,
        // as New Measurement says it.
        if (BinaryFile::IsRecordedInto(path)) {
            // Yes does not overwrite here: it leads back to the dialog for another name, and any
            // other answer cancels the save.
            const std::string question = plat::format(m_strings.get(app_ids::FILE_IN_USE), path.string());
            if (m_prompt.messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
                return 0;
        } else if (!m_folders.Exists(path)) {
            break;
        } else {
            const std::string question =
                plat::format(m_strings.get(app_ids::FILE_EXISTS_OVERWRITE), path.string());
            // Any answer but Yes falls through to the dialog below.
            if (m_prompt.messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
                break;
        }
        // The new pick goes through both checks again from the top of the loop.
        if (!Choose(path, open, filter, defaultExtension))
            return 0;
    }
    out = path;
    return 1;
}

int FilePrompts::PromptFileNames(std::vector<fs::path>& out, const std::string& filter,
                                 const std::string& defaultExtension, const fs::path& initialFolder)
{
    const fs::path start = m_folders.Resolve(initialFolder.empty() ? m_folders.GetCurFolder() : initialFolder);
    std::vector<fs::path> paths;
    // Accepting the dialog with no file selected counts as a cancel.
    if (!m_chooser.chooseFiles(filter, defaultExtension, start, paths) || paths.empty())
        return 0;
    // Earlier entries are replaced, not added to, and only once there is a selection.
    out.clear();
    for (const fs::path& path : paths)
        out.push_back(m_folders.Resolve(path));
    return 1;
}
