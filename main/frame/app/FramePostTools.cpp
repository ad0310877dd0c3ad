/*
 * Runs the filter views and the joiner for the main window and answers what they ask of it. A view
 * is built for one data file, joins the list only once it has opened, and leaves it when it
 * reports its closing through FilterViewChanged. Views are reached in two ways: the window menu
 * goes by position in the list, while a closing view names itself by its number, and the two drift
 * apart once a view has closed. Each change of the list through opening or closing has to be
 * followed by a menu update so that positions and titles agree.
 */
#include "main/frame/app/FramePostTools.h"

#include "common/ui/DialogRunner.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameDataFiles.h"
#include "main/frame/app/FrameOscFiles.h"
#include "main/frame/app/FrameProjects.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/frame/menu/CommandHandlers.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/services/FilePrompts.h"
#include "main/graphs/CMyWnd.h"
#include "main/post/filter/CFilterView.h"
#include "main/post/filter/DataFileHeaderAsk.h"
#include "main/post/join/CConcaten.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QMdiArea>

#include <algorithm>

namespace {

constexpr const char* kDataFilter = "Orvane data (*.qrd, *.dat)|*.qrd;*.dat|All files ( *.* )|*.*||";

// The filter tests hits against the polygon without the window: it needs the view's axis
// mapping as the graph stored it when the polygon was closed.
RegionAxisMap ToRegionAxisMap(const PolygonMapping& m)
{
    // Starts zeroed, so a field added to RegionAxisMap stays 0 until it is copied here too.
    RegionAxisMap r{};
    r.codeX = m.xParam;
    r.codeY = m.yParam;
    r.divisorX = m.xValueFactor;
    r.divisorY = m.yValueFactor;
    r.scaleX = m.xScale;
    r.scaleY = m.yScale;
    r.originX = m.xOrigin;
    r.originY = m.yOrigin;
    r.minX = m.xMin;
    r.maxX = m.xMax;
    r.minY = m.yMin;
    r.maxY = m.yMax;
    r.logX = m.xLog;
    r.logY = m.yLog;
    r.logFactorX = m.xLogA;
    r.logOffsetX = m.xLogB;
    r.logFactorY = m.yLogA;
    r.logOffsetY = m.yLogB;
    return r;
}

} // namespace

FramePostTools::FramePostTools(CMainApp& app, CMainFrame& frame, CFilterSetList& filterSets, FrameDataFiles& dataFiles,
                               FrameOscFiles& oscFiles, FrameProjects& projects)
    : m_app(app), m_frame(frame), m_filterSets(filterSets), m_dataFiles(dataFiles), m_oscFiles(oscFiles),
      m_projects(projects), m_services(app.Kernel(), app.Messages()), m_checker(app.Messages()), m_fileHost(app)
{
}

// The views are declared after the services, the checker and the file host, so they are destroyed
// first, while what they reach through this host still exists. The destructor stands here because
// the header only forward-declares CFilterView.
FramePostTools::~FramePostTools() = default;

void FramePostTools::RegisterCommands(CommandHandlers& handlers)
{
    handlers.Set(main_cmd::Concatenation, [this] { OnConcatenate(); });
    handlers.Set(main_cmd::FilterAndView, [this] { OnFilterAndView(); });
    handlers.Set(main_cmd::FilterCurrentFile, [this] { OnFilterCurrentFile(); });
    // All five items, 61473 to 61477, are registered once, whether or not a view is open;
    // OnFilterViewMenu ignores an index past the list. The index is captured by value because the
    // loop variable is gone when the command runs.
    for (std::size_t i = 0; i < kMaxViews; ++i)
        handlers.Set(kFirstViewItem + static_cast<int>(i), [this, i] { OnFilterViewMenu(i); });
}

void FramePostTools::OnFilterAndView()
{
    OpenDataFileFiltered({});
}

void FramePostTools::OnFilterCurrentFile()
{
    // An empty path would make OpenDataFileFiltered prompt for a file, so nothing is called
    // without a current one. The name is widened first, as a path made from narrow text would be
    // read in the platform's own encoding.
    if (!m_dataFiles.DataFileName().empty())
        OpenDataFileFiltered(std::filesystem::path(plat::toUtf16(m_dataFiles.DataFileName())));
}

void FramePostTools::CloseViews()
{
    // Destroys the views at once, unlike FilterViewChanged, so it must not be called from inside a
    // view's own event. The menu is not refreshed.
    m_views.clear();
    m_nextViewNumber = 0;
}

void FramePostTools::OnFilterViewMenu(std::size_t index)
{
    if (index >= m_views.size())
        return;
    // The position only selects a title. With several matches the last one in opening order is
    // activated last.
    const std::string title = m_views[index]->Title();
    for (const auto& view : m_views) {
        if (view->Title() != title)
            continue;
        view->showNormal();
        view->raise();
        view->activateWindow();
    }
}

void FramePostTools::ReloadViews()
{
    for (const auto& view : m_views)
        view->Reload();
}

void FramePostTools::UpdateFilterViewMenu()
{
    if (!showViewItems)
        return;
    std::vector<std::string> titles;
    for (const auto& view : m_views)
        titles.push_back(view->Title());
    // Sends the whole list each time; a title's place in it is the index that OnFilterViewMenu
    // takes.
    showViewItems(titles);
}

CFilterView* FramePostTools::ViewAt(std::size_t index) const
{
    return index < m_views.size() ? m_views[index].get() : nullptr;
}

void FramePostTools::OpenDataFileFiltered(const std::filesystem::path& source)
{
    // The limit is tested before the search for a view already showing the file, so with five
    // views open even that one is not brought up.
    if ((reviewBusy && reviewBusy()) || m_views.size() >= kMaxViews)
        return;
    m_projects.EnterProjectFolder();
    std::filesystem::path file = source;
    DataOpenOptions& options = m_dataFiles.OpenOptions();
    if (file.empty()) {
        if (m_app.PromptFileName(file, 1, kDataFilter, "qrd", {}, {}) == 0)
            return;
        // The dialog starts from the main window's open options and the kernel's display flags.
        // Only the first two answers are written back, and only after confirmation, so a cancel
        // leaves the options as they were.
        ViewOpenChoice choice;
        choice.readSettings = options.readSettings != 0;
        choice.openWaves = options.openOscFile != 0;
        choice.showOnline = m_app.Kernel().m_bShowOnlineK;
        choice.resultOnly = m_app.Kernel().m_bResultOnlyK;
        if (!AskDataFileHeader(file, m_services, m_checker, sorvikStrings(), &m_app.Prompt(), &m_frame, choice))
            return;
        options.readSettings = choice.readSettings ? 1 : 0;
        options.openOscFile = choice.openWaves ? 1 : 0;
    } else {
        // Searches only for a file named by the caller; one picked in the prompt goes straight to
        // a new view.
        const auto shown = std::find_if(m_views.begin(), m_views.end(),
                                        [&file](const auto& view) { return view->DataFile() == file; });
        if (shown != m_views.end()) {
            (*shown)->showNormal();
            (*shown)->raise();
            (*shown)->activateWindow();
            return;
        }
    }
    // A view of its own, with no parent, as the main window's other top-level tools.
    auto view = std::make_unique<CFilterView>(*this, file, m_nextViewNumber, options.readSettings != 0,
                                              options.openOscFile != 0, sorvikStrings(), &m_app.Prompt());
    // A view that fails to open is destroyed on return, and its number goes to the next attempt.
    if (!view->Open())
        return;
    m_views.push_back(std::move(view));
    // Numbers are not reused while a view remains: after 0, 1 and 2 are opened and 1 is closed,
    // view 2 sits at position 1 and the next view gets number 3.
    ++m_nextViewNumber;
    UpdateFilterViewMenu();
}

void FramePostTools::OnConcatenate()
{
    // A dialog of its own, with no parent: the join runs over it.
    CConcaten join(m_services, m_checker, sorvikStrings(), &m_app.Prompt());
    // The joiner asks through these callbacks and they capture this object, which has to outlive
    // the modal run below. For a single file, a cancel returns false with the list untouched.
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
    // The path is both input and output: its file name and folder seed the prompt, so "sets/a.x"
    // proposes "a.x" in "sets". It is overwritten only when a file was chosen.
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
    // Without a hardware object the unit falls back to 0.
    return hard != nullptr ? static_cast<int>(hard->GetLengthUnit()) : 0;
}

// The current subwindow is asked for, not the active one: Qt reports no active subwindow while a
// window outside the MDI area, such as a filter view, has the focus. The cast gives null for no
// window or one of another class.
std::optional<FilterRegion> FramePostTools::ActiveRegion()
{
    // Only the active window's own closed polygon counts: the points are in that view's
    // logical units, meaningless for any other window.
    auto* window = qobject_cast<CMyWnd*>(m_frame.MdiArea().currentSubWindow());
    if (window == nullptr || !window->IsRegionSelected())
        return std::nullopt;
    FrameGraphServices& services = m_frame.Services();
    FilterRegion region;
    // Points and axis mapping are copied together, since the points mean nothing without the
    // mapping stored with them.
    for (const GdiPoint& p : services.RegionPolygon())
        region.polygon.push_back({p.x, p.y});
    region.map = ToRegionAxisMap(services.StoredPolygonMapping());
    region.title = window->windowTitle().toStdString();
    return region;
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
    if (closing != 0) {
        const auto closed = std::find_if(m_views.begin(), m_views.end(),
                                         [viewNumber](const auto& view) { return view->ViewNumber() == viewNumber; });
        if (closed == m_views.end())
            return;
        // Delivered from the view's own event: it goes once that event is over.
        (*closed).release()->deleteLater();
        // Ownership was released just above, so this removes an empty pointer and the view lives
        // on until its deferred deletion. Erasing without the release would destroy it inside its
        // own event.
        m_views.erase(closed);
        if (m_views.empty())
            m_nextViewNumber = 0;
    }
    // Also reached when nothing closes, so that the menu picks up the views' current titles.
    UpdateFilterViewMenu();
}

