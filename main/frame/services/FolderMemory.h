#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace plat {
class IProfileStore;
}

// The program's current folder and its memory of folders per file type.
//
// The current folder is the program's own value, never the process's working folder (the
// kernel's threads share that): relative paths given to these functions are read against it,
// and "making a folder current" sets it. Folders are given back as full paths with a trailing
// separator. The profile section "Folders" keeps, per file type (such as "QRD"), the folder
// of the last load under <type>_Load and of the last save under <type>_Save.
class FolderMemory {
public:
    FolderMemory(plat::IProfileStore& profile, std::filesystem::path currentFolder);

    // The current folder with a trailing separator.
    std::filesystem::path GetCurFolder() const;
    // Makes an existing folder current; false (nothing changed) when it cannot be entered.
    bool SetCurFolder(const std::filesystem::path& folder);

    // 1 when the folder (blanks trimmed) can be entered: out is then its full path with a
    // trailing separator; -1 when it cannot (out is the folder as given); 0 for an empty
    // folder (out empty).
    int CheckFolder(std::string_view folder, std::filesystem::path* out = nullptr) const;

    // Splits a path into its folder (as CheckFolder gives it; empty when the path names none)
    // and its file name. An empty path gives the current folder. 0 when the folder cannot be
    // entered, else 1.
    int SplitPath(const std::filesystem::path& path, std::filesystem::path* folder = nullptr,
                  std::filesystem::path* name = nullptr) const;

    // The remembered load (save when nonzero) folder of a type, defaulting to the folder of
    // the default path; the result becomes current.
    std::filesystem::path GetFolder(std::string_view type, int save,
                                    const std::filesystem::path& defaultPath);
    // Remembers the path's folder: mode 0 as the save folder, 1 as the load folder, 2 as both.
    // Nothing is written when the folder cannot be entered.
    void SetFolder(std::string_view type, const std::filesystem::path& path, int mode);

    // Finds a file next to a reference file first: the reference's folder followed by the
    // file's name and extension, when that exists (2 when the file path exists as well, else
    // 1); otherwise the file path itself when it exists (1); else 0. The second path takes
    // no part.
    int FindFileInFolders(const std::filesystem::path& reference,
                          const std::filesystem::path& second,
                          const std::filesystem::path& file, std::filesystem::path& out) const;

    // The header dialogs' search for the other file of a measurement by the rule above, given
    // the opened file's path and the data and waveform file names its header records: the
    // waveform file when `waveform`, else the data file; empty when neither place holds it.
    using HeaderFileFinder =
        std::function<std::string(const std::string& path, const std::string& dataName, const std::string& oscName)>;
    HeaderFileFinder FinderOf(bool waveform) const;

    // A path read against the current folder.
    std::filesystem::path Resolve(const std::filesystem::path& path) const;
    bool Exists(const std::filesystem::path& path) const;

private:
    plat::IProfileStore& m_profile;
    std::filesystem::path m_current;
};
