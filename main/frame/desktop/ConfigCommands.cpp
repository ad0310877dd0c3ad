#include "main/frame/desktop/ConfigCommands.h"

#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/CfgTextRoom.h"
#include "main/frame/desktop/DesktopState.h"
#include "main/frame/desktop/GraphWindowList.h"
#include "main/frame/desktop/IConfigCommandHost.h"
#include "main/frame/desktop/IFrameKernel.h"
#include "main/graphs/CMyWnd.h"
#include "platform/Format.h"
#include "platform/ReplacingFile.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <cstring>
#include <system_error>

namespace {

constexpr int kPathField = 255;

bool ParametricPairOnly(std::uint16_t systemType)
{
    return systemType == 2 || systemType == 3;
}

} // namespace

ConfigCommands::ConfigCommands(IFrameKernel& kernel, GraphWindowList& windows, DesktopState& desktop,
                               TAG_MEAS_HEADER& header, const CMsgMan& messages, const plat::StringTable& strings,
                               IConfigCommandHost& host)
    : m_kernel(kernel), m_windows(windows), m_desktop(desktop), m_header(header), m_messages(messages),
      m_strings(strings), m_host(host)
{
}

std::filesystem::path ConfigCommands::CurrentConfigPath() const
{
    return std::filesystem::path(ReadCfgText(m_header.cfgFileName, kPathField));
}

void ConfigCommands::SetCurrentConfigPath(const std::filesystem::path& path)
{
    // Whole or not at all: a cut path would go into the heads of the files recorded next as
    // the name of a configuration file that is not there (New Measurement refuses a path the
    // header cannot hold, with its limit).
    CfgTextRoom::WriteWhole(plat::toUtf8(path.u16string()), m_header.cfgFileName, kPathField);
}

void ConfigCommands::OnCreateConfig()
{
    // The wizard replaces the channels the paused measurement records with: as for Open
    // Config, the measurement is stopped first when the operator agrees, and goes on when he
    // does not.
    if (m_kernel.SystemState() != 0 && !m_host.StopMeasurementFirst())
        return;
    // A wizard cancelled on the way leaves the configuration as it was, and with it the data
    // shown and its counts, the location and the velocity scheme: clearing or closing them
    // would take from the operator what nothing replaced.
    m_host.NewConfigurationProposed();
    const bool created = m_kernel.CreateConfig();
    m_host.NewConfigurationDecided(created);
    m_host.ConfigurationChanged();
    if (created)
        m_host.CountersCleared();
}

void ConfigCommands::OnOpenConfig()
{
    // Only a stopped system takes another configuration (see ApplyConfiguration): a paused
    // measurement is stopped first when the operator agrees, and goes on when he does not.
    if (m_kernel.SystemState() != 0 && !m_host.StopMeasurementFirst())
        return;
    const auto chosen = m_host.AskOpenConfig(m_host.ConfigFolder(true));
    if (!chosen)
        return;
    ApplyConfiguration(*chosen);
    m_host.RememberConfigFolder(chosen->parent_path(), 2);
}

bool ConfigCommands::ApplyConfiguration(const std::filesystem::path& path)
{
    // Only a stopped system takes another configuration: a paused measurement still has its
    // files open, and the kernel would rebuild its storages under them.
    if (m_kernel.SystemState() != 0 || !m_host.IsReadIdle())
        return false;
    if (!m_kernel.DoOpenConfig(path))
        return false;

    const int pages = m_desktop.Pages().Count();
    const auto init = [this](CMyWnd& window) { m_desktop.InitWindow(&window, window.WindowType()); };
    for (int type : GraphWindowList::CreationOrder(ParametricPairOnly(m_kernel.SystemType())))
        m_windows.ToggleGraphWindow(type, m_kernel.QueryBlock(static_cast<std::uint32_t>(type)) ? 1 : 0, pages, init);

    m_desktop.RestoreState();
    m_desktop.ShowCurrentPage();
    SetCurrentConfigPath(path);
    m_host.ConfigurationChanged();
    m_host.CountersCleared();
    return true;
}

std::optional<std::filesystem::path> ConfigCommands::AskSaveTarget(const std::filesystem::path& proposed)
{
    for (;;) {
        const auto chosen = m_host.AskSaveConfig(proposed);
        if (!chosen)
            return std::nullopt;
        const std::string shown = plat::toUtf8(chosen->u16string());
        // The configuration saved becomes the one in use, which the heads of the files
        // recorded next name, a restart's without a dialog: a name they cannot hold whole is
        // refused before anything changes, as New Measurement refuses it.
        if (const std::string tooLong = TooLongQuestion(shown); !tooLong.empty()) {
            if (m_messages.YesNoMsg(tooLong) == 0)
                return std::nullopt;
            continue;
        }
        std::error_code ec;
        if (std::filesystem::exists(*chosen, ec) &&
            m_messages.YesNoMsg(plat::format(m_strings.get(kOverwriteText), shown)) == 0)
            continue;
        try {
            // Whether the file can be saved, without emptying the one it replaces.
            ReplacingFile::Probe(*chosen);
            return chosen;
        } catch (const FileError& error) {
            if (m_messages.YesNoMsg(SaveQuestion(shown, error)) == 0)
                return std::nullopt;
        }
    }
}

std::string ConfigCommands::SaveQuestion(const std::string& shown, const FileError& error) const
{
    // A folder that is not there is an invalid path; what else stands in the way is said in
    // the system's own words, as the other saves say it.
    if (error.cause() == FileError::fileNotFound || error.cause() == FileError::badPath || error.osError() == 0)
        return plat::format(m_strings.get(kInvalidPathText), shown);
    return plat::format(m_strings.get(kCannotSaveText), shown, std::string(std::strerror(error.osError())));
}

std::string ConfigCommands::TooLongQuestion(const std::string& shown) const
{
    const CfgTextRoom room = CfgTextRoom::For(shown, kPathField);
    if (room.fits())
        return {};
    return plat::format(m_strings.get(room.wide ? kConfigPathTooLongWideText : kConfigPathTooLongText), shown,
                        static_cast<int>(room.length), static_cast<int>(room.capacity));
}

void ConfigCommands::OnSaveConfig()
{
    // The file the configuration in use came from (the one the program was started with, or
    // opened or saved last); the header's name may be where the image was saved long ago.
    std::filesystem::path current = m_kernel.ConfigPath();
    if (current.empty())
        current = CurrentConfigPath();
    std::filesystem::path folder = current.parent_path();
    if (folder.empty())
        folder = m_host.ConfigFolder(false);
    const std::filesystem::path proposed = current.filename().empty() ? std::filesystem::path() : folder / current.filename();

    const auto target = AskSaveTarget(proposed);
    if (!target)
        return;
    // The desktop goes into the image with the header already naming the file it is saved
    // as, so that the desktop saved again at exit finds the image unchanged and asks nothing.
    // A save that fails leaves the header, and the image's copy of it, with the old name.
    char kept[sizeof m_header.cfgFileName];
    std::memcpy(kept, m_header.cfgFileName, sizeof kept);
    SetCurrentConfigPath(*target);
    m_desktop.SaveState();
    if (!m_kernel.DoSaveConfig(*target)) {
        std::memcpy(m_header.cfgFileName, kept, sizeof kept);
        m_desktop.SaveState();
        return;
    }
    m_host.RememberConfigFolder(target->parent_path(), 0);
}
