/*
 * Tries up to three places for a configuration file and returns the first one accepted. Find
 * settles folder and name, then tries that folder and the current one through TryFolder. TryFolder
 * collects the failed folders in m_message, which becomes the start of the question about the
 * default file. Find resets both the message and the list, so an object can search again.
 */
#include "main/frame/services/ConfigFileSearch.h"

#include "main/datafiles/SorvikStrings.h"
#include "main/frame/services/AppStringIds.h"
#include "main/frame/services/FolderMemory.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <algorithm>

namespace fs = std::filesystem;

ConfigFileSearch::ConfigFileSearch(const plat::StringTable& strings, const FolderMemory& folders,
                                   plat::IUserPrompt& prompt)
    : m_strings(strings), m_folders(folders), m_prompt(prompt)
{
}

fs::path ConfigFileSearch::Find(const fs::path& given, const fs::path& loadFolder,
                                const fs::path& programFolder)
{
    const fs::path defaultName = m_strings.get(sorvik_ids::DEFAULT_CFG_NAME);
    fs::path folder;
    fs::path name = defaultName;
    // SplitPath fills in the name even when it returns 0 for a folder that cannot be entered, so
    // the search goes on under that name in the load folder.
    if (!given.empty()) {
        // A name without a folder is looked for in the load folder (possibly none).
        if (m_folders.SplitPath(given, &folder, &name) == 0 || folder.empty())
            folder = loadFolder;
    }
    m_message = plat::format(m_strings.get(app_ids::FILE_NOT_FOUND_IN), name.string());
    m_listed.clear();

    fs::path found;
    if (!folder.empty() && TryFolder(folder, name, found))
        return found;
    if (TryFolder(m_folders.GetCurFolder(), name, found))
        return found;

    const fs::path fallback = programFolder / defaultName;
    // Without a default file there is nothing to offer, so the search ends without a question.
    if (!m_folders.Exists(fallback))
        return {};
    const std::string question = m_message + m_strings.get(app_ids::LOAD_DEFAULT_QUESTION) +
                                 fallback.string() + "]?";
    if (m_prompt.messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
        return fallback;
    return {};
}

bool ConfigFileSearch::TryFolder(const fs::path& folder, const fs::path& name, fs::path& found)
{
    const fs::path candidate = m_folders.Resolve(folder / name);
    if (m_folders.Exists(candidate)) {
        found = candidate;
        return true;
    }
    // When the load folder is also the current one it is tried twice but listed once.
    const fs::path listed = m_folders.Resolve(folder / "");
    if (std::find(m_listed.begin(), m_listed.end(), listed) == m_listed.end()) {
        m_listed.push_back(listed);
        m_message += "[" + listed.string() + "]\n";
    }
    return false;
}
