/*
 * Runs the life of the single open project: the record in m_Project gives folder, name and open
 * flag, the tree holds the items, and the host does what needs the user or the frame. Create and
 * Open first close the project that is open, which writes its file, and then replace the record
 * and fill the tree. The menu commands change the tree and tell the host, but nothing reaches the
 * disk until CloseProject.
 */
#include "main/frame/pages/CProjectMan.h"

#include "main/frame/pages/CProjectFile.h"
#include "main/frame/pages/ProjectGroups.h"
#include "common/CfgText.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

namespace {

constexpr std::uint32_t kFileExists = 132;
constexpr std::uint32_t kProjectExtension = 10536;
constexpr std::uint32_t kProjectLoaded = 10510;
constexpr std::uint32_t kProjectLoadFailed = 10511;
constexpr std::uint32_t kCannotEnterFolder = 10662;

std::string Field(const char* field)
{
    return plat::toUtf8(ReadCfgText(field, 260));
}

void PutField(const std::string& text, char* field)
{
    const std::u16string wide = plat::toUtf16(text);
    WriteCfgText(wide.c_str(), field, 260);
}

// The extension of an item's text with its dot, as written.
std::string DotExtension(const std::string& text)
{
    // "run.1.abc" gives ".abc"; a text without an extension gives an empty string, which matches
    // no group in OpenItem.
    return std::filesystem::path(text).extension().string();
}

} // namespace

CProjectMan::CProjectMan(IProjectHost& host) : host_(host) {}

std::filesystem::path CProjectMan::Folder() const
{
    return Field(m_Project.folder);
}

std::string CProjectMan::Name() const
{
    return Field(m_Project.name);
}

std::string CProjectMan::Caption() const
{
    return Name() + " - " + Folder().string();
}

void CProjectMan::CreateProject(const NewProjectValues& values)
{
    // Has to come before the record is replaced: CloseProject takes the file's path from the old
    // folder and name.
    if (IsOpen())
        CloseProject();
    m_Project = TAG_PROJECT{};
    m_Project.open = 1;
    PutField(values.path.string(), m_Project.folder);
    PutField(values.name, m_Project.name);
    m_Project.entryCount = 6;
    // Without entries this empties the tree and sets the folder that AddItem needs to shorten
    // paths.
    tree_.Fill(values.path.string(), {});
    for (std::size_t group = 0; group < kProjectGroups.size(); ++group)
        AddGroupFile(group, values);
    host_.TreeChanged();
    host_.ShowPane(nullptr);
}

// Adds the group's own item and, where the dialog asked for one, a new file below it. The group
// item stays even when no file is made.
void CProjectMan::AddGroupFile(std::size_t group, const NewProjectValues& values)
{
    const plat::StringTable& strings = host_.Strings();
    const std::string name = ProjectGroupName(strings, group);
    tree_.AddItem(name);
    // The first two groups have no file choice, so the dialog's arrays start at group 2: group 3
    // reads create[1] and fileNames[1].
    if (group < 2 || !values.create[group - 2])
        return;
    const std::string& extension = strings.get(kProjectGroups[group].extensionId);
    std::filesystem::path file = values.path / (values.fileNames[group - 2] + "." + extension);
    // Yes keeps the existing path; No asks for another one, which is tested again because it may
    // exist too. Cancelling the prompt leaves the group without a file.
    while (std::filesystem::exists(file)) {
        if (host_.YesNoMsg(plat::format(strings.get(kFileExists), file.string())))
            break;
        if (!host_.PromptSaveFile(file, strings.get(kProjectGroups[group].filterId), extension))
            return;
    }
    if (host_.CreateGroupFile(static_cast<int>(group), file))
        tree_.AddItem(file.string(), name);
}

// Writes the project file into the project's folder and marks the project closed. A FileError is
// shown but does not keep the project open, so its changes since the last write are then lost.
void CProjectMan::CloseProject()
{
    host_.EnterFolder(Folder());
    const std::filesystem::path file =
        Folder() / (Name() + "." + host_.Strings().get(kProjectExtension));
    try {
        // Asked for before HidePane, while the pane still has its place on the screen, and before
        // Write, so that it goes into the file.
        m_Project.placement = host_.PanePlacement();
        CProjectFile::Write(file, m_Project, tree_.StoreItems());
    } catch (const FileError& error) {
        host_.ShowFileError(file.string(), error);
    }
    m_Project.open = 0;
    host_.HidePane();
}

int CProjectMan::OpenProject(const std::filesystem::path& path)
{
    // The old project is closed before the new file is read, so after a failed open no project is
    // open at all.
    if (IsOpen())
        CloseProject();
    TAG_PROJECT record{};
    std::vector<TAG_PROJECT_ENTRY> entries;
    try {
        if (CProjectFile::Read(path, host_.Checker(), record, entries) != CProjectFile::Result::Ok)
            return FailOpen(path);
    } catch (const FileError& error) {
        host_.ShowFileError(path.string(), error);
        return FailOpen(path);
    }
    m_Project = record;
    m_Project.open = 1;
    // Folder() reads the record, so the assignment above has to come first. The folder is the one
    // stored in the record, not the one the file was opened from.
    tree_.Fill(Folder().string(), entries);
    host_.TreeChanged();
    host_.ShowPane(&m_Project.placement);
    const plat::StringTable& strings = host_.Strings();
    // A folder that cannot be entered only brings a warning; the project stays open.
    if (!host_.EnterFolder(Folder()))
        host_.WarningMsg(plat::format(strings.get(kCannotEnterFolder), Folder().string()));
    host_.WriteReportStr(plat::format(strings.get(kProjectLoaded), path.string()));
    return 1;
}

int CProjectMan::FailOpen(const std::filesystem::path& path)
{
    m_Project.open = 0;
    host_.WriteReportStr(plat::format(host_.Strings().get(kProjectLoadFailed), path.string()));
    return 0;
}

void CProjectMan::AddItem(const std::string& text, const std::string& parentText)
{
    // A text that the tree already holds adds nothing, so the host is not told of a change.
    if (tree_.AddItem(text, parentText))
        host_.TreeChanged();
}

// No item gives no commands, and a top item only insert. For items below, remove is allowed, while
// open and edit depend on the group at the top of their branch.
CProjectMan::MenuState CProjectMan::MenuFor(const CProjectTree::Item* item) const
{
    MenuState state;
    if (!item)
        return state;
    if (!item->parent) {
        state.insert = true;
        return state;
    }
    state.remove = true;
    // Climbs to the root because an item can hang more than one level below its group.
    const CProjectTree::Item* top = item;
    while (top->parent)
        top = top->parent;
    const int group = ProjectGroupIndex(host_.Strings(), top->text);
    if (group >= 0) {
        state.open = true;
        state.edit = kProjectGroups[static_cast<std::size_t>(group)].editable;
    }
    return state;
}

// Picks the group by the item's own extension, not by the branch it stands in, so a file placed
// under another group still opens as its own kind.
void CProjectMan::OpenItem(const CProjectTree::Item* item, bool edit)
{
    if (!item)
        return;
    host_.EnterFolder(Folder());
    // The extension decides, compared as written: an upper-case extension opens nothing.
    const std::string extension = DotExtension(item->text);
    for (std::size_t group = 0; group < kProjectGroups.size(); ++group) {
        if (extension == "." + host_.Strings().get(kProjectGroups[group].extensionId)) {
            // Items in the project's folder are stored by bare name and need the folder put back
            // in front.
            const std::filesystem::path path = std::filesystem::path(item->text).is_absolute()
                                                   ? std::filesystem::path(item->text)
                                                   : Folder() / item->text;
            host_.OpenGroupFile(static_cast<int>(group), path, edit);
            return;
        }
    }
}

void CProjectMan::InsertItem(const CProjectTree::Item* item)
{
    if (!item)
        return;
    // Only an item whose text is a group name takes new files; the group also supplies the
    // prompt's filter and extension.
    const int group = ProjectGroupIndex(host_.Strings(), item->text);
    if (group < 0)
        return;
    const ProjectGroup& g = kProjectGroups[static_cast<std::size_t>(group)];
    std::filesystem::path path;
    if (host_.PromptOpenFile(path, host_.Strings().get(g.filterId), host_.Strings().get(g.extensionId)))
        AddItem(path.string(), item->text);
}

void CProjectMan::RemoveItem(CProjectTree::Item* item)
{
    // Items that bear a group's name cannot be removed.
    if (!item || ProjectGroupIndex(host_.Strings(), item->text) >= 0)
        return;
    tree_.Remove(item);
    host_.TreeChanged();
}
