/*
 * Carries out the file reading panel's speed, pause, continue and cancel commands by calling the
 * replay host. The speed index and the paused flag are read from the host rather than kept here.
 * RegisterCommands ties the handlers to their command identifiers.
 */
#include "main/frame/menu/ReplayCommands.h"

#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IReplayHost.h"
#include "main/frame/menu/MainCommands.h"
#include "platform/StringTable.h"

namespace {

constexpr int kSpeedFactors[ReplayCommands::kMaxSpeed + 1] = {1, 2, 4, 8, 16, 25, 50, 100, 250, 500};
constexpr std::uint32_t kReadingPaused = 20296;
constexpr std::uint32_t kReadingCanceled = 20297;

} // namespace

ReplayCommands::ReplayCommands(IReplayHost& host, const plat::StringTable& strings)
    : m_host(host)
    , m_strings(strings)
{
}

int ReplayCommands::SpeedFactor(int index)
{
    // Index 4 gives 16; an index outside 0 to kMaxSpeed gives 1 instead of reading outside the
    // table.
    return index >= 0 && index <= kMaxSpeed ? kSpeedFactors[index] : 1;
}

void ReplayCommands::OnFaster()
{
    if (m_host.ReadSpeed() >= kMaxSpeed)
        return;
    m_host.SetReadSpeed(m_host.ReadSpeed() + 1);
    m_host.UpdateTimeText();
}

void ReplayCommands::OnSlower()
{
    if (m_host.ReadSpeed() <= 0)
        return;
    m_host.SetReadSpeed(m_host.ReadSpeed() - 1);
    m_host.UpdateTimeText();
}

void ReplayCommands::OnPause()
{
    m_host.StopReading();
    m_host.SetReadPaused(true);
    m_host.SetReadStatus(m_strings.get(kReadingPaused));
}

void ReplayCommands::OnContinue()
{
    m_host.SetReadPaused(false);
    m_host.ContinueReading();
}

// A running replay finishes the title itself when it stops; a paused one has no replay left
// to do that.
void ReplayCommands::OnCancel()
{
    m_host.StopReading();
    m_host.SetReadStatus(m_strings.get(kReadingCanceled));
    // The paused flag must be read before it is cleared below, or a paused reading would miss this
    // title update.
    if (m_host.IsReadPaused())
        m_host.ShowTitleWithStatus();
    m_host.SetReadPaused(false);
    m_host.HideReadPanel();
}

void ReplayCommands::RegisterCommands(CommandHandlers& handlers)
{
    // The handlers capture a bare this, so the object must outlive their last call.
    handlers.Set(main_cmd::ReadFaster, [this] { OnFaster(); });
    handlers.Set(main_cmd::ReadSlower, [this] { OnSlower(); });
    handlers.Set(main_cmd::ReadPause, [this] { OnPause(); });
    handlers.Set(main_cmd::ReadContinue, [this] { OnContinue(); });
    handlers.Set(main_cmd::ReadCancel, [this] { OnCancel(); });
}
