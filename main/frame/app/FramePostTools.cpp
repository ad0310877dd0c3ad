#include "main/frame/app/FramePostTools.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FrameProjects.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/pages/CFilterSetList.h"
#include "main/frame/services/FilePrompts.h"
#include "main/post/join/CConcaten.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

FramePostTools::FramePostTools(CMainApp& app, CMainFrame& frame, CFilterSetList& filterSets, FrameDataFiles& dataFiles,
                               FrameOscFiles& oscFiles, FrameProjects& projects)
    : m_app(app), m_frame(frame), m_filterSets(filterSets), m_dataFiles(dataFiles), m_oscFiles(oscFiles),
      m_projects(projects), m_services(app.Kernel(), app.Messages()), m_checker(app.Messages()), m_fileHost(app)
{
}

void FramePostTools::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(kConcatenate, [this] { OnConcatenate(); });
}

void FramePostTools::OnConcatenate()
{
    // A dialog of its own, with no parent: the join runs over it.
    CConcaten join(m_services, m_checker, sorvikStrings(), &m_app.Prompt());
    join.chooseFiles = [this](std::vector<std::filesystem::path>& chosen, bool many, const std::string& filter,
                              const std::string& extension) {
        if (many)
            return m_app.Prompts().PromptFileNames(chosen, filter, extension, {}) != 0;
        std::filesystem::path one;
        if (m_app.PromptFileName(one, 1, filter, extension, {}, {}) == 0)
            return false;
        chosen = {one};
        return true;
    };
    join.chooseSaveName = [this](std::filesystem::path& path, const std::string& filter, const std::string& extension,
                                 const std::string& proposed) {
        return m_app.PromptFileName(path, 0, filter, extension, proposed, {}) != 0;
    };
    DialogRunner::run(join);
}

bool FramePostTools::PromptFile(std::filesystem::path& path, bool open, const std::string& filter,
                                const std::string& extension)
{
    std::filesystem::path chosen;
    const std::string proposed = path.filename().string();
    if (m_app.PromptFileName(chosen, open ? 1 : 0, filter, extension, proposed, path.parent_path()) == 0)
        return false;
    path = chosen;
    return true;
}

void FramePostTools::SaveFilterFile()
{
    m_filterSets.SaveFilterFile(m_fileHost, [this](std::filesystem::path& path, bool open, const std::string& filter,
                                              const std::string& extension) {
        return PromptFile(path, open, filter, extension);
    });
}

int FramePostTools::LoadFilterFile(const std::filesystem::path& path)
{
    return m_filterSets.LoadFilterFile(path, m_fileHost, [this](std::filesystem::path& chosen, bool open,
                                                           const std::string& filter, const std::string& extension) {
        return PromptFile(chosen, open, filter, extension);
    });
}

std::uint8_t* FramePostTools::ExportRecord()
{
    return m_app.Kernel().H_GetExportInfo();
}

int FramePostTools::LengthUnit()
{
    const COrvaneHard* hard = m_app.Kernel().GetHardPtr();
    return hard != nullptr ? static_cast<int>(hard->GetLengthUnit()) : 0;
}

std::optional<FilterRegion> FramePostTools::ActiveRegion()
{
    // The graph windows keep no closed polygon yet: no region is offered.
    return std::nullopt;
}

void FramePostTools::AddFileBeside(const std::filesystem::path& file, const std::filesystem::path& beside)
{
    m_projects.AddFileBeside(file, beside);
}

void FramePostTools::OpenDataFile(const std::filesystem::path& path)
{
    m_dataFiles.LoadDataFile(path, 0, 0);
}

int FramePostTools::LoadNumOSC(const std::filesystem::path& osc, std::uint32_t index, int showWindow)
{
    return m_oscFiles.LoadNumOSC(osc, index, showWindow);
}

void FramePostTools::FilterViewChanged(int viewNumber, int closing)
{
    if (viewChanged)
        viewChanged(viewNumber, closing);
}

