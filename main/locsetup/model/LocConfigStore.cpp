/*
 * Writes the set-up's groups and cluster legend to a .lfg file and reads them back. Saving has two
 * stages: Prepare completes copies of the groups in memory, then Write puts header and body into
 * the file, so a group that cannot be written stops the job before a file is opened. Loading runs
 * the header check, the size check, the parsing and the operator's questions first, and the model
 * takes the groups, legend, file name and saved-by word at the end. A FileError is caught here,
 * shown through the kernel and returned as a plain false.
 */
#include "main/locsetup/model/LocConfigStore.h"

#include "main/locsetup/model/IClusterLegendHost.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LfgFile.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/LocSetupStrings.h"

#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/datafiles/AppVersion.h"

#include "common/CMsgMan.h"
#include "platform/BinaryFile.h"
#include "platform/ReplacingFile.h"
#include "platform/Format.h"

namespace {

// Far beyond any configuration of groups; a larger file is not one.
constexpr std::uint64_t kMaxBody = 256u << 20;

} // namespace

bool LocConfigStore::Prepare(LocSetupModel& model, std::vector<TAG_LOC_GROUP>* out) const
{
    out->clear();
    for (std::size_t i = 0; i < model.GroupCount(); ++i) {
        LocSetupGroup& entry = model.Entry(i);
        LfgFile::SetExtraSensors(entry.group);
        // CompleteLists works on this copy, so what it fills in goes to the file and not into the
        // set-up. SetExtraSensors above does change the set-up's own group.
        TAG_LOC_GROUP written = entry.group;
        if (!LfgFile::CompleteLists(written, entry.detailsValid != 0, model.ChannelCount())) {
            // The message counts groups from 1: the entry at index 0 is named as group 1.
            prompt_.InputError(plat::format(prompt_.Text(locsetup_ids::UPDATE_DETAILS), i + 1));
            return false;
        }
        out->push_back(std::move(written));
    }
    return true;
}

bool LocConfigStore::Write(const LocSetupModel& model, const std::vector<TAG_LOC_GROUP>& groups,
                           const std::filesystem::path& path, std::uint32_t savedBy)
{
    try {
        ReplacingFile file(path);
        const TAG_FILE_HDR header = LfgFile::MakeHeader(kernel_.GetContrVersion(), savedBy);
        file.write(&header, sizeof header);
        const std::vector<std::uint8_t> body = LfgFile::BuildBody(model.Legend(), groups, model.ChannelCount());
        file.write(body.data(), body.size());
        // Reached only when header and body were both written without an exception; an error in
        // either skips the commit.
        file.commit();
        return true;
    } catch (const FileError& error) {
        kernel_.ShowFileError(path.string(), error);
        return false;
    }
}

std::uint32_t LocConfigStore::AppVersion() const
{
    return AppVersionNumber(prompt_.Text(sorvik_ids::PROGRAM_VERSION));
}

bool LocConfigStore::Save(LocSetupModel& model)
{
    std::vector<TAG_LOC_GROUP> groups;
    // The groups are checked before the file dialog opens, so nobody is asked to name a file that
    // would not be written.
    if (!Prepare(model, &groups))
        return false;
    const std::optional<std::filesystem::path> chosen = host_.PromptFileName(
        false, prompt_.Text(locsetup_ids::LFG_FILTER), prompt_.Text(locsetup_ids::LFG_EXTENSION), true, model.FileName());
    if (!chosen)
        return false;
    const std::filesystem::path path = *chosen;
    const std::uint32_t savedBy = AppVersion();
    model.SetSavedBy(savedBy);
    if (!Write(model, groups, path, savedBy))
        return false;
    model.SetFileName(path.string());
    return true;
}

bool LocConfigStore::WriteNew(LocSetupModel& model, const std::filesystem::path& path)
{
    std::vector<TAG_LOC_GROUP> groups;
    return Prepare(model, &groups) && Write(model, groups, path, AppVersion());
}

bool LocConfigStore::Load(LocSetupModel& model, const std::filesystem::path& given, std::filesystem::path* tried)
{
    std::filesystem::path path = given;
    // Must be taken before the dialog fills the path; afterwards a given and a chosen path look
    // alike.
    const bool programWide = !path.empty();
    if (path.empty()) {
        const std::optional<std::filesystem::path> chosen = host_.PromptFileName(
            true, prompt_.Text(locsetup_ids::LFG_FILTER), prompt_.Text(locsetup_ids::LFG_EXTENSION), false, {});
        if (!chosen)
            return false;
        path = *chosen;
    }
    // Set before the file is opened, so the caller learns the path even when reading or parsing
    // fails.
    if (tried != nullptr)
        *tried = path;
    TAG_FILE_HDR header{};
    std::vector<std::uint8_t> body;
    try {
        BinaryFile file(path, BinaryFile::Mode::Read);
        file.readExact(&header, sizeof header);
        const std::uint64_t rest = file.remaining();
        const CMsgMan messages(prompt_.Strings(), &prompt_.Prompt());
        const CFileHeaderChecker checker(messages);
        if (!checker.CheckFileHeader(header, HeadedFileKind::Location))
            return false;
        // Checked before the buffer is sized, so an oversized file costs a message and not its
        // length in memory. A body of exactly 268435456 bytes still passes.
        if (rest > kMaxBody) {
            prompt_.Error(locsetup_ids::LOCATION_FILE_ERROR);
            return false;
        }
        body.resize(std::size_t(rest));
        file.readExact(body.data(), body.size());
    } catch (const FileError& error) {
        kernel_.ShowFileError(path.string(), error);
        return false;
    }

    LfgFile::ReadOptions options;
    options.channelCount = model.ChannelCount();
    options.pageCount = model.PageCount();
    options.newGroupPage = model.NewGroupPage();
    if (!programWide)
        options.defaultTolerance = legend_ != nullptr ? legend_->ClusterLegend().cellWidth : model.DefaultTolerance();
    LfgFile::Content content;
    if (!LfgFile::ParseBody(body.data(), body.size(), header.subVersion, options, &content)) {
        prompt_.Error(locsetup_ids::LOCATION_FILE_ERROR);
        return false;
    }
    // An empty set-up replaces without a question. Answering no does not cancel the load: the
    // file's groups are added instead.
    const bool replace = model.GroupCount() == 0 || prompt_.AskYesNo(prompt_.Text(locsetup_ids::DELETE_FORMED_GROUPS));
    if (content.inaccessibleChannels && !prompt_.AskYesNo(prompt_.Text(locsetup_ids::INACCESSIBLE_CHANNELS)))
        return false;

    // Built aside and handed over in one call. With 3 groups present and 2 in the file, adding
    // gives 5, the file's at indices 3 and 4.
    std::vector<LocSetupGroup> groups;
    if (!replace)
        groups = model.Groups();
    for (TAG_LOC_GROUP& g : content.groups)
        groups.push_back(LocSetupGroup{std::move(g)});
    model.SetGroups(std::move(groups));
    model.Legend() = content.legend;
    if (programWide && legend_ != nullptr) {
        legend_->SetClusterLegend(content.legend);
        model.SetDefaultTolerance(content.legend.cellWidth);
    }
    model.SetFileName(path.string());
    model.SetSavedBy(header.flags);
    return true;
}
