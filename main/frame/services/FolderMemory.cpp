/*
 * Keeps a current folder of the program's own and remembers load and save folders by type in the
 * profile. Relative paths are resolved against m_current, and the working folder of the process is
 * never changed here. CheckFolder decides whether a folder can be entered; SetCurFolder and
 * SplitPath act on its answer, and the profile and search methods build on those two.
 */
#include "main/frame/services/FolderMemory.h"

#include "platform/ProfileStore.h"

#include <unistd.h>

#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSection = "Folders";

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

fs::path WithTrailingSeparator(const fs::path& folder)
{
    // "/a/b" becomes "/a/b/", while "/a/b/" has no file name part and stays as it is.
    return folder.has_filename() ? folder / "" : folder;
}

// Whether a folder could be made current: it exists and may be entered.
bool CanEnter(const fs::path& folder)
{
    std::error_code ec;
    // The error code form keeps a missing folder from throwing. X_OK asks for the right to enter,
    // not to list or write.
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), X_OK) == 0;
}

std::string Key(std::string_view type, bool save)
{
    return std::string(type) + (save ? "_Save" : "_Load");
}

} // namespace

// The start folder is not checked. An empty one stays empty, and relative paths then stay
// relative.
FolderMemory::FolderMemory(plat::IProfileStore& profile, fs::path currentFolder)
    : m_profile(profile), m_current(WithTrailingSeparator(currentFolder.lexically_normal()))
{
}

fs::path FolderMemory::GetCurFolder() const
{
    return m_current;
}

bool FolderMemory::SetCurFolder(const fs::path& folder)
{
    fs::path full;
    // On failure the current folder stays as it was.
    if (CheckFolder(folder.string(), &full) != 1)
        return false;
    m_current = std::move(full);
    return true;
}

fs::path FolderMemory::Resolve(const fs::path& path) const
{
    return path.is_absolute() ? path : m_current / path;
}

bool FolderMemory::Exists(const fs::path& path) const
{
    std::error_code ec;
    return !path.empty() && fs::exists(Resolve(path), ec);
}

int FolderMemory::CheckFolder(std::string_view folder, fs::path* out) const
{
    fs::path ignored;
    fs::path& result = out != nullptr ? *out : ignored;
    // Cleared before the view is read, so folder must not point into the text of *out.
    result.clear();
    const std::string_view trimmed = TrimBlanks(folder);
    if (trimmed.empty())
        return 0;
    const fs::path full = Resolve(fs::path(trimmed)).lexically_normal();
    if (!CanEnter(full)) {
        // The refused folder comes back trimmed but not resolved.
        result = fs::path(trimmed);
        return -1;
    }
    result = WithTrailingSeparator(full);
    return 1;
}

int FolderMemory::SplitPath(const fs::path& path, fs::path* folder, fs::path* name) const
{
    if (folder != nullptr)
        folder->clear();
    if (name != nullptr)
        name->clear();
    // An empty path stands for the current folder.
    if (path.empty()) {
        if (folder != nullptr)
            *folder = GetCurFolder();
        return 1;
    }
    fs::path checked;
    // A bare name has an empty parent, which gives state 0: the folder stays empty, yet the split
    // succeeds. Only -1 is reported as failure, so callers must test for an empty folder
    // themselves.
    const int state = CheckFolder(path.parent_path().string(), &checked);
    if (folder != nullptr)
        *folder = checked;
    if (name != nullptr)
        *name = path.filename();
    return state == -1 ? 0 : 1;
}

fs::path FolderMemory::GetFolder(std::string_view type, int save, const fs::path& defaultPath)
{
    fs::path folder;
    // A default whose folder cannot be entered is returned at once; neither the profile nor the
    // current folder is touched.
    if (SplitPath(defaultPath, &folder) == 0)
        return folder;
    if (folder.empty())
        folder = GetCurFolder();
    const fs::path remembered = m_profile.getString(kSection, Key(type, save != 0), folder.string());
    SetCurFolder(remembered); // a folder that has gone stays remembered but not current
    return remembered;
}

void FolderMemory::SetFolder(std::string_view type, const fs::path& path, int mode)
{
    fs::path folder;
    if (SplitPath(path, &folder) == 0)
        return;
    // Mode 0 stores the save folder only, 1 the load folder only, and other values store both.
    if (mode != 0)
        m_profile.setString(kSection, Key(type, false), folder.string());
    if (mode != 1)
        m_profile.setString(kSection, Key(type, true), folder.string());
}

int FolderMemory::FindFileInFolders(const fs::path& reference, const fs::path& /*second*/,
                                    const fs::path& file, fs::path& out) const
{
    fs::path referenceFolder;
    // The result is not needed: a folder that cannot be entered simply yields no candidate, and a
    // bare reference name makes the search use the current folder.
    SplitPath(reference, &referenceFolder);
    const fs::path candidate = referenceFolder / file.filename();
    const bool fileExists = Exists(file);
    // The file beside the reference wins even when the given path exists too; 2 tells the caller
    // that both were found.
    if (Exists(candidate)) {
        out = candidate;
        return fileExists ? 2 : 1;
    }
    if (!fileExists)
        return 0;
    fs::path fileFolder, fileName;
    SplitPath(file, &fileFolder, &fileName);
    out = fileFolder / fileName;
    return 1;
}

FolderMemory::HeaderFileFinder FolderMemory::FinderOf(bool waveform) const
{
    // The finder holds this object by pointer, so it must not outlive it, and it follows later
    // changes of the current folder. Results 1 and 2 both count as found; an empty string means
    // none.
    return [this, waveform](const std::string& path, const std::string& dataName, const std::string& oscName) {
        const std::string& name = waveform ? oscName : dataName;
        fs::path found;
        if (name.empty() || FindFileInFolders(path, {}, name, found) == 0)
            return std::string();
        return found.string();
    };
}
