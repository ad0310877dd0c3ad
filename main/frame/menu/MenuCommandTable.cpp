/*
 * Holds the fixed table that ties a command identifier to its menu text, enabling rule and check
 * mark source, and finds rows in it. Rows are grouped by menu and All returns them in that order,
 * while Find goes through a separate index sorted by identifier. The rows only name conditions and
 * check marks; MenuRules works out their values from a MenuConditions snapshot. A second, short
 * list names the commands kept without effect and has to agree with the rules in the table, since
 * neither is derived from the other.
 */
#include "main/frame/menu/MenuCommandTable.h"

#include "main/frame/menu/MainCommands.h"

#include <algorithm>
#include <array>

namespace {

using namespace menu_rule;
using C = CheckMark;

// Rule bits are joined with | but must all hold, so adding a bit makes a command harder to enable.
// CloseProject has F_OS | Project, that is Free (1), OfflineOrStopped (8) and Project (1024), mask
// 1033: no replay running or paused, offline or stopped, and a project present. A is 0 and asks
// for nothing. An either-or needs a condition bit of its own, as StopReachable has. Identifiers
// must be unique, because Find returns a single row. Relogin names both a command and a condition,
// so commands keep their main_cmd prefix here.
constexpr MenuCommand kCommands[] = {
    // File.
    {main_cmd::DataOpen, 27029, F_OS},
    {main_cmd::FilterCurrentFile, 27041, OfflineOrStopped | FewerThanFiveViews | Loaded | Free},
    {main_cmd::ShowHeader, 27030, LoadedOrHeader},
    {main_cmd::OscOpen, 27032, F_OS},
    {main_cmd::ShowOscHeader, 27033, OscLoaded},
    {main_cmd::CreateProject, 27028, F_OS},
    {main_cmd::OpenProject, 27035, F_OS},
    {main_cmd::CloseProject, 27036, F_OS | Project},
    {main_cmd::PrinterSetup, 27037, F_OS},
    {main_cmd::Print, 27038, F_OS},
    {main_cmd::PrintProtocol, 27039, N},
    {main_cmd::FilterAndView, 27040, F_OS | FewerThanFiveViews},
    {main_cmd::RecoverDataFile, 27042, F_OS},
    {main_cmd::Concatenation, 27043, F_OS},
    {main_cmd::ExportData, 27044, F_OS},
    {main_cmd::ExportOscData, 27045, F_OS},
    {main_cmd::CreateConfig, 27046, F_S1},
    {main_cmd::OpenConfig, 27047, F_S1},
    {main_cmd::SaveConfig, 27048, F_S1},
    {main_cmd::RecentDataFirst, 0, A},
    {main_cmd::RecentOscFirst, 0, A},
    {main_cmd::Exit, 27049, A},
    // View.
    {main_cmd::ToolBar, 27051, A, C::ToolBar},
    {main_cmd::ViewBar, 27052, A, C::ViewBar},
    {main_cmd::PageBar, 27053, A, C::PageBar},
    {main_cmd::ReadBar, 27054, ReplayingOrReadPaused, C::ReadPanel},
    {main_cmd::CalibrBar, 27055, Calibration, C::CalibrPanel},
    {main_cmd::StatusBar, 27056, A, C::StatusBar},
    {main_cmd::ProjectWorkspace, 27057, Project, C::ProjectTree},
    {main_cmd::SyncView, 27058, A, C::SyncView},
    {main_cmd::TimeMarkers, 27129, A, C::TimeMarkers},
    {main_cmd::RadioChannelPanel, 27059, Radio | Online, C::RadioStatus},
    {main_cmd::ZoomIn, 27060, A, C::Zoom},
    {main_cmd::ZoomOut, 27061, A},
    {main_cmd::ZoomBack, 27062, A},
    {main_cmd::SyncScroll, 27063, A, C::SyncScroll},
    {main_cmd::XAxis, 27064, Delegated, C::Delegated},
    {main_cmd::YAxis, 27065, Delegated, C::Delegated},
    {main_cmd::ZAxis, 27066, Delegated, C::Delegated},
    // Control.
    {main_cmd::Start, 27068, Stopped | Prepared | NoRadioTuning | Login | Online},
    // A limit's restart stops the modules while its next files wait for them: the operator's
    // Stop ends the series then too.
    {main_cmd::Stop, 27069, StopReachable},
    {main_cmd::Pause, 27070, RunningOrPaused, C::Paused},
    {main_cmd::NoiseEvents, 27071, N},
    {main_cmd::Sound, 27072, WaveOut, C::Sound},
    {main_cmd::AutoThreshold, 27073, AutoThrAllowed | NotLoaded, C::AutoThreshold},
    {main_cmd::RadioTuning, 27074, Stopped | Prepared | Radio | Online, C::RadioTuning},
    {main_cmd::OscStart, 27075, OscStartAllowed},
    {main_cmd::OscStop, 27076, OscStopAllowed},
    {main_cmd::OscRecord, 27077, OscRecordAllowed, C::OscRecord},
    {main_cmd::NewMeasurement, 27078, Free | Online | Login},
    {main_cmd::Relogin, 27079, Free | Online | Relogin},
    {main_cmd::Marker, 27080, S},
    // Location.
    {main_cmd::NewLocation, 27082, F},
    {main_cmd::OpenLocation, 27083, F},
    {main_cmd::EditLocation, 27084, Location | F},
    {main_cmd::CloseLocation, 27085, Location},
    {main_cmd::ClearLocations, 27086, A},
    {main_cmd::RestoreLocations, 27087, LocWindowsCleared},
    {main_cmd::NewVelocity, 27088, F},
    {main_cmd::OpenVelocity, 27089, F},
    {main_cmd::EditVelocity, 27090, Velocity | F},
    {main_cmd::CloseVelocity, 27091, Velocity},
    {main_cmd::NewCalibration, 27092, F},
    {main_cmd::OpenCalibration, 27093, F},
    {main_cmd::EditCalibration, 27094, Calibration | F},
    {main_cmd::CloseCalibration, 27095, Calibration | F},
    // Classification.
    {main_cmd::AmpCriterion, 27097, F_S0},
    {main_cmd::LocDynCriterion, 27098, F_S0, C::LocDynWnd},
    {main_cmd::SHDiagram, 27099, F_S0, C::SHDiagramWnd},
    {main_cmd::StatisticCriterion, 27100, F_S0, C::EntropyWnd},
    // Options.
    {main_cmd::ChannelsParams, 27102, A},
    {main_cmd::OscParams, 27103, A},
    {main_cmd::TimeDefinition, 27104, A},
    {main_cmd::CalibratorsParams, 27105, NotBoardSystem | NotCalibrating},
    {main_cmd::ParametersSettings, 27106, A},
    {main_cmd::ProfilesSettings, 27107, Free | NotCalibrating},
    {main_cmd::ControllerParams, 27108, F},
    {main_cmd::ModuleInfo, 27113, N},
    {main_cmd::AlarmsConfig, 27114, N},
    {main_cmd::Display, 27115, NoHandler},
    {main_cmd::CurrentWindow, 27109, Delegated},
    {main_cmd::HotKeySettings, 27110, A},
    {main_cmd::GeneralSettings, 27111, F},
    // Window.
    {main_cmd::PageManager, 27117, A},
    {main_cmd::AlarmManager, 27118, A},
    {main_cmd::WindowsManager, 27119, F_S0},
    {main_cmd::AdditionalLines, 27120, A},
    {main_cmd::RestoreAll, 27121, A},
    {main_cmd::Cascade, 27122, A},
    {main_cmd::Tile, 27123, A},
    {main_cmd::ArrangeIcons, 27124, A},
    // Help.
    {main_cmd::HelpIndex, 27126, A},
    {main_cmd::HelpTopics, 27127, A},
    {main_cmd::About, 27128, A},
    // Tool bar only.
    {main_cmd::NextOscWave, 0, OscHasNext},
    {main_cmd::PrevOscWave, 0, OscHasPrev},
    {main_cmd::RegionMode, 0, RegionAllowed, C::Region},
    {main_cmd::ShiftMode, 0, A, C::Shift},
    // File reading panel.
    {main_cmd::ReadFaster, 0, A},
    {main_cmd::ReadSlower, 0, A},
    {main_cmd::ReadCancel, 0, A},
    {main_cmd::ReadPause, 0, Replaying},
    {main_cmd::ReadContinue, 0, ReadPaused},
    // Calibration panel: its own rules.
    {main_cmd::CalibrNoiseTest, 0, Delegated, C::Delegated},
    {main_cmd::CalibrPrelim, 0, Delegated, C::Delegated},
    {main_cmd::CalibrCalibration, 0, Delegated, C::Delegated},
    {main_cmd::CalibrThirdKind, 0, Delegated, C::Delegated},
    {main_cmd::CalibrOption, 0, Delegated, C::Delegated},
    {main_cmd::CalibrSwitch, 0, Delegated, C::Delegated},
    {main_cmd::CalibrStart, 0, Delegated, C::Delegated},
    {main_cmd::CalibrStop, 0, Delegated, C::Delegated},
    {main_cmd::CalibrPause, 0, Delegated, C::Delegated},
    {main_cmd::CalibrContinue, 0, Delegated, C::Delegated},
};

// Listing a command here does not disable it; its row does, with N or NoHandler, which both
// evaluate to false. When this list changes, the rule in the row has to change with it, or
// IsWithoutEffect and the menu disagree.
constexpr int kWithoutEffect[] = {
    main_cmd::PrintProtocol,
    main_cmd::NoiseEvents,
    main_cmd::ModuleInfo,   // the kernel has nothing to show
    main_cmd::AlarmsConfig, // the alarm manager does this
    main_cmd::Display,
};

// Row indices sorted by identifier, for Find.
const std::array<int, std::size(kCommands)>& SortedIndex()
{
    // Filled once, on the first call, which is enough because the table is constexpr. The length
    // comes from kCommands, so a new row is indexed without a change here.
    static const auto index = [] {
        std::array<int, std::size(kCommands)> order{};
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // Row numbers are moved, not rows: the first three rows hold 32817, 32917 and 32896, so
        // among themselves they come out as 0, 2, 1.
        std::sort(order.begin(), order.end(), [](int a, int b) { return kCommands[a].id < kCommands[b].id; });
        return order;
    }();
    return index;
}

} // namespace

std::span<const MenuCommand> MenuCommandTable::All()
{
    return kCommands;
}

const MenuCommand* MenuCommandTable::Find(int id)
{
    const auto& index = SortedIndex();
    // The comparison takes a row number on the left and an identifier on the right, as lower_bound
    // passes them. It relies on the same ascending order by id that SortedIndex sorts by.
    auto it = std::lower_bound(index.begin(), index.end(), id, [](int row, int key) { return kCommands[row].id < key; });
    // For an absent id the search stops at the next larger one, hence the second test; the end
    // test comes first because the end iterator must not be dereferenced. Looking for 57617, the
    // second recent data file, stops at 57626 and gives null.
    if (it == index.end() || kCommands[*it].id != id)
        return nullptr;
    // The pointer leads into the static table, so it stays valid while the program runs and must
    // not be deleted.
    return &kCommands[*it];
}

std::span<const int> MenuCommandTable::WithoutEffect()
{
    return kWithoutEffect;
}

bool MenuCommandTable::IsWithoutEffect(int id)
{
    return std::find(std::begin(kWithoutEffect), std::end(kWithoutEffect), id) != std::end(kWithoutEffect);
}
