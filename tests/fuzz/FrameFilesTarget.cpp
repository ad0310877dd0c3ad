#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "QuietFrameFiles.h"
#include "QuietChecker.h"

#include "common/CfgText.h"
#include "main/frame/alarms/AlarmFile.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/frame/pages/CProjectFile.h"
#include "main/frame/pages/CProjectTree.h"
#include "main/location/CriterionFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <vector>

namespace fuzz {

namespace {

// A project's entries filled into the workspace's tree, looked up, stored back and thinned.
void Project(const std::vector<TAG_PROJECT_ENTRY>& entries, const TAG_PROJECT& record)
{
    CProjectTree tree;
    tree.Fill(plat::toUtf8(ReadCfgText(record.folder, 260)), entries);
    for (const TAG_PROJECT_ENTRY& entry : entries)
        tree.FindItem(plat::toUtf8(ReadCfgText(entry.text, 260)));
    tree.StoreItems();
    if (!tree.TopLevel().empty() && !tree.TopLevel().front()->children.empty())
        tree.Remove(tree.TopLevel().front()->children.front().get());
    tree.AddItem(tree.FolderPrefix() + "added.qrd", entries.empty() ? "" : plat::toUtf8(ReadCfgText(entries.back().text, 260)));
    tree.StoreItems();
}

} // namespace

// The input opened as each of the frame's settings files: a project (its tree filled from the
// entries), an alarm file, a filter-set file and a location criterion file.
int FrameFiles(const std::uint8_t* data, std::size_t size)
{
    const CFileHeaderChecker& checker = QuietChecker();
    static QuietFrameFiles host;
    const auto path = WriteInputFile("frame_files", data, size);
    try {
        TAG_PROJECT record{};
        std::vector<TAG_PROJECT_ENTRY> entries;
        if (CProjectFile::Read(path, checker, record, entries) == CProjectFile::Result::Ok)
            Project(entries, record);
    } catch (const FileError&) {
    }
    std::vector<TAG_ALARM> alarms;
    alarm_file::Load(path, host, alarms);
    CFilterSetList sets;
    sets.LoadFile(path, host);
    std::vector<TAG_LOC_AREA> areas;
    CriterionFile::Load(path, &areas);
    return 0;
}

} // namespace fuzz
