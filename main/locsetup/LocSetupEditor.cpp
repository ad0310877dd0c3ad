/*
 * Carries location configurations between the location manager and the set-up's dialog and files.
 * Edit, Load and WriteNew each work on a model of their own; Edit and Load copy its groups and
 * file name back when they succeed. What a configuration has no place for, the legend and the
 * saving version, stays in loaded_ between calls and is matched by file name. The scheme editors
 * that the dialog opens come from the caller or, for empty slots, from this object's members.
 */
#include "main/locsetup/LocSetupEditor.h"

#include "main/locsetup/CLinearLocSetupDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/IClusterLegendHost.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

namespace {

// Takes only the pages and the channel count from the configuration; its records and file name
// stay out. Without a program legend the model starts from default legend settings.
LocSetupModel MakeModel(const LocSetupEnvironment& env, const LocConfiguration& config)
{
    LocSetupModel model(env.strings, config.pageCount, std::uint16_t(config.currentPage), config.pageNames,
                        env.legend != nullptr ? env.legend->ClusterLegend() : ClusterMapSettings{});
    model.SetChannelCount(config.channels);
    return model;
}

std::vector<LocConfigRecord> RecordsOf(const LocSetupModel& model)
{
    std::vector<LocConfigRecord> records;
    for (const LocSetupGroup& entry : model.Groups())
        records.push_back({entry.group, entry.layoutChanged, entry.setupChanged});
    return records;
}

} // namespace

// The editors are given the parameter, not parent_, because parent_ is declared after them and is
// not yet initialised when they are built.
LocSetupEditor::LocSetupEditor(LocSetupEnvironment& env, const LocDetailsEditors& details,
                               const LocSelectEditors& select, QWidget* parent)
    : env_(env)
    , zone_(env, parent)
    , linear_(env, parent)
    , plane_(env, parent)
    , spherePlot_(env, parent)
    , bottomDetails_(env, parent)
    , volume_(env, parent)
    , sensorSetup_(env, parent)
    , channels_(env, parent)
    , cylinder_(env, parent)
    , sphere_(env, parent)
    , bottom_(env, parent)
    , cone_(env, parent)
    , parent_(parent)
{
    SetSchemeEditors(details, select);
}

// Starts from the arguments each time, so a slot filled by an earlier call and empty in this one
// returns to the member editor. The pointers are kept for later edits and must stay valid for
// them.
void LocSetupEditor::SetSchemeEditors(const LocDetailsEditors& details, const LocSelectEditors& select)
{
    details_ = details;
    select_ = select;
    if (details_.zone == nullptr)
        details_.zone = &zone_;
    if (details_.linear == nullptr)
        details_.linear = &linear_;
    if (details_.plane == nullptr)
        details_.plane = &plane_;
    if (details_.picture == nullptr)
        details_.picture = &plane_;
    if (details_.spherePlot == nullptr)
        details_.spherePlot = &spherePlot_;
    if (details_.sphereLonLat == nullptr)
        details_.sphereLonLat = &spherePlot_;
    if (details_.bottom == nullptr)
        details_.bottom = &bottomDetails_;
    if (details_.cylinder == nullptr)
        details_.cylinder = &volume_;
    if (details_.cone == nullptr)
        details_.cone = &volume_;
    if (select_.sensorSetup == nullptr)
        select_.sensorSetup = &sensorSetup_;
    if (select_.channels == nullptr)
        select_.channels = &channels_;
    if (select_.cylinder == nullptr)
        select_.cylinder = &cylinder_;
    if (select_.sphere == nullptr)
        select_.sphere = &sphere_;
    if (select_.bottom == nullptr)
        select_.bottom = &bottom_;
    if (select_.cone == nullptr)
        select_.cone = &cone_;
}

bool LocSetupEditor::Edit(LocConfiguration& config)
{
    CLinearLocSetupDlg dialog(env_, details_, select_, config.pageCount, std::uint16_t(config.currentPage),
                              config.pageNames, parent_);
    LocSetupModel& model = dialog.Model();
    model.SetChannelCount(config.channels);
    model.SetFileName(config.fileName);
    std::vector<LocSetupGroup> groups;
    // Only the group itself goes in; the record's change flags are not passed on to the model.
    for (const LocConfigRecord& r : config.records)
        groups.push_back(LocSetupGroup{r.group});
    model.SetGroups(std::move(groups));
    // A legend remembered for another file must not reach this one, so a differing name leaves the
    // model's legend as the dialog set it up.
    if (loaded_ && loaded_->fileName == config.fileName) {
        model.Legend() = loaded_->legend;
        model.SetSavedBy(loaded_->savedBy);
    }
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    config.records = RecordsOf(model);
    config.fileName = model.FileName();
    // The next edit of the same file finds its legend and saving version as this one left them.
    loaded_.reset();
    // An unnamed set-up is not remembered, or the next unnamed one would match its empty name and
    // inherit its legend.
    if (!config.fileName.empty())
        loaded_ = Loaded{model.FileName(), model.Legend(), model.SavedBy()};
    return true;
}

bool LocSetupEditor::Load(const std::string& path, LocConfiguration& config)
{
    LocSetupModel model = MakeModel(env_, config);
    const LocSetupPrompt messages(env_.strings, env_.prompt);
    LocConfigStore store(messages, env_.kernel, env_.host, env_.legend);
    std::filesystem::path tried;
    // On failure only the file name in the configuration changes; its records and loaded_ stay as
    // they were.
    if (!store.Load(model, path, &tried)) {
        // The report names the file the operator chose even when it could not be read.
        config.fileName = tried.string();
        return false;
    }
    config.records = RecordsOf(model);
    config.fileName = model.FileName();
    loaded_ = Loaded{model.FileName(), model.Legend(), model.SavedBy()};
    return true;
}

// The model made here has no groups set from the configuration's records, and loaded_ is left
// untouched.
bool LocSetupEditor::WriteNew(const std::string& path, const LocConfiguration& config)
{
    LocSetupModel model = MakeModel(env_, config);
    const LocSetupPrompt messages(env_.strings, env_.prompt);
    LocConfigStore store(messages, env_.kernel, env_.host, env_.legend);
    return store.WriteNew(model, path);
}
