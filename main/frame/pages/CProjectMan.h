#pragma once

#include "main/frame/pages/CProjectTree.h"
#include "main/frame/pages/IProjectHost.h"
#include "main/frame/pages/TagProject.h"

#include <array>
#include <filesystem>
#include <string>

// What the new project dialog gives back: the project's name and folder (already created
// and entered) and, for the location, velocity, loading and configuration groups, whether a
// file is made and its bare name.
struct NewProjectValues {
    std::string name;
    std::filesystem::path path;
    std::array<std::string, 4> fileNames;
    std::array<bool, 4> create{};
};

// The open project of the frame: its record, its tree, and the commands Create, Open and
// Close project and those of the workspace's context menu. At most one project is open;
// closing always writes the project file.
class CProjectMan {
public:
    explicit CProjectMan(IProjectHost& host);

    bool IsOpen() const { return m_Project.open != 0; }
    const TAG_PROJECT& Record() const { return m_Project; }
    CProjectTree& Tree() { return tree_; }
    std::filesystem::path Folder() const;
    std::string Name() const;
    // The pane's caption: name, " - ", folder.
    std::string Caption() const;

    // Create project after the new project dialog was confirmed.
    void CreateProject(const NewProjectValues& values);
    // 1 when the project file was opened.
    int OpenProject(const std::filesystem::path& path);
    void CloseProject();

    // A file added from elsewhere (a new measurement's files, a filter's output).
    void AddItem(const std::string& text, const std::string& parentText);

    // The context menu's commands on an item of the tree.
    void OpenItem(const CProjectTree::Item* item, bool edit);
    void InsertItem(const CProjectTree::Item* item);
    void RemoveItem(CProjectTree::Item* item);
    // Which commands the context menu enables for an item.
    struct MenuState {
        bool open = false, edit = false, insert = false, remove = false;
    };
    MenuState MenuFor(const CProjectTree::Item* item) const;

private:
    void AddGroupFile(std::size_t group, const NewProjectValues& values);
    int FailOpen(const std::filesystem::path& path);

    IProjectHost& host_;
    TAG_PROJECT m_Project{};
    CProjectTree tree_;
};
