/*
 * Decides from the state of the two slots which commands may run and what the window title says.
 * The small predicates name the conditions that IsEnabled then applies to slot 0 or slot 1 by
 * command number. Nothing is remembered between calls except the list of command numbers, so a
 * caller passes the current state each time.
 */
#include "wave/shell/FrameCommands.h"

namespace {

bool HasData(const FrameCommands::Slot& s) { return s.state != 0; }
bool HasWaveformData(const FrameCommands::Slot& s) { return s.state == 1 || s.state == 3; }
bool ShowsFrame(const FrameCommands::Slot& s) { return s.state == 1; }
bool ShowsWaveletFrame(const FrameCommands::Slot& s) { return s.state == 1 && s.mapType == 1; }

} // namespace

const std::vector<int>& FrameCommands::OwnCommands()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<int> ids = [] {
        std::vector<int> v = {
        OpenOsc1, OpenOsc2, ShowHeader1, ShowHeader2, OpenFft1, OpenFft2, SaveFft1, SaveFft2,
        ExportSignal1, ExportSignal2, ExportSpectrum1, ExportSpectrum2, ExportSpectrogram1, ExportSpectrogram2,
        Close1, Close2, PrinterSetup, Print, Average, Convert, Exit, ViewBar, SpectrogramSettings,
        Outline1, Outline2, CleanOutline1, CleanOutline2, DispersionCurves, ZoomIn, ZoomOut,
        Parameters, HelpIndex, HelpTopics, About, HideFrame1, HideFrame2,
        First1, Previous1, Next1, Last1, First2, Previous2, Next2, Last2,
        };
        // Both ends are included: 57616 to 57625 adds ten numbers.
        for (int id = RecentFirst; id <= RecentLast; ++id)
            v.push_back(id);
        return v;
    }();
    return ids;
}

bool FrameCommands::IsEnabled(int id, const Slots& status)
{
    const Slot& a = status[0];
    const Slot& b = status[1];
    switch (id) {
    case ShowHeader1: return ShowsFrame(a);
    case ShowHeader2: return ShowsFrame(b);
    case SaveFft1: return HasWaveformData(a);
    case SaveFft2: return HasWaveformData(b);
    case ExportSignal1:
    case ExportSpectrum1:
    case Close1: return HasData(a);
    case ExportSignal2:
    case ExportSpectrum2:
    case Close2: return HasData(b);
    case ExportSpectrogram1: return HasData(a) && a.mapType != 0;
    case ExportSpectrogram2: return HasData(b) && b.mapType != 0;
    case Outline1:
    case CleanOutline1: return ShowsWaveletFrame(a);
    case Outline2:
    case CleanOutline2: return ShowsWaveletFrame(b);
    case ZoomIn:
    // An outline in either slot disables zooming for both.
    case ZoomOut: return !a.outline && !b.outline;
    case HelpIndex:
    case HelpTopics: return false;
    case HideFrame1: return HasData(a) && a.hideable;
    case HideFrame2: return HasData(b) && b.hideable;
    case First1:
    case Previous1: return a.canGoBack;
    case Next1:
    case Last1: return a.canGoForward;
    case First2:
    case Previous2: return b.canGoBack;
    case Next2:
    case Last2: return b.canGoForward;
    // Any number without a rule is enabled, so a new command that depends on a slot needs its own
    // case.
    default: return true;
    }
}

std::string FrameCommands::Title(const std::string& base, const std::string& averagedPrefix, const Slots& status)
{
    std::string title = base;
    for (int s = 0; s < 2; ++s) {
        if (status[s].state == 0)
            continue;
        // The number is that of the slot, not a running count: with slot 0 empty, slot 1 still
        // appears as "   2 - ".
        title += "   " + std::to_string(s + 1) + " - ";
        // States 2 and 3 both get the prefix.
        if (status[s].state != 1)
            title += averagedPrefix;
        title += status[s].path;
    }
    return title;
}
