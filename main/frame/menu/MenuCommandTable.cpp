#include "main/frame/menu/MenuCommandTable.h"

#include <algorithm>
#include <array>

namespace {

using namespace menu_rule;
using C = CheckMark;

constexpr MenuCommand kCommands[] = {
    // File.
    {32817, 27029, F_OS},
    {32917, 27041, OfflineOrStopped | FewerThanFiveViews | Loaded | Free},
    {32896, 27030, LoadedOrHeader},
    {32877, 27032, F_OS},
    {32899, 27033, OscLoaded},
    {32956, 27028, F_OS},
    {32955, 27035, F_OS},
    {32958, 27036, F_OS | Project},
    {32909, 27037, F_OS},
    {32811, 27038, F_OS},
    {32793, 27039, N},
    {32821, 27040, F_OS | FewerThanFiveViews},
    {32782, 27042, F_OS},
    {32897, 27043, F_OS},
    {32786, 27044, F_OS},
    {32876, 27045, F_OS},
    {32778, 27046, F_S1},
    {32890, 27047, F_S1},
    {32863, 27048, F_S1},
    {57616, 0, A},
    {57626, 0, A},
    {57665, 27049, A},
    // View.
    {59392, 27051, A, C::ToolBar},
    {32861, 27052, A, C::ViewBar},
    {32925, 27053, A, C::PageBar},
    {32970, 27054, ReplayingOrReadPaused, C::ReadPanel},
    {32828, 27055, Calibration, C::CalibrPanel},
    {59393, 27056, A, C::StatusBar},
    {32957, 27057, Project, C::ProjectTree},
    {32805, 27058, A, C::SyncView},
    {32831, 27129, A, C::TimeMarkers},
    {32961, 27059, Radio | Online, C::RadioStatus},
    {32911, 27060, A, C::Zoom},
    {32785, 27061, A},
    {32783, 27062, A},
    {32959, 27063, A, C::SyncScroll},
    {32801, 27064, Delegated, C::Delegated},
    {32802, 27065, Delegated, C::Delegated},
    {32796, 27066, Delegated, C::Delegated},
    // Control.
    {32771, 27068, Stopped | Prepared | NoRadioTuning | Login | Online},
    {32773, 27069, S},
    {32772, 27070, RunningOrPaused, C::Paused},
    {32871, 27071, N},
    {32892, 27072, WaveOut, C::Sound},
    {32920, 27073, AutoThrAllowed | NotLoaded, C::AutoThreshold},
    {32960, 27074, Stopped | Prepared | Radio | Online, C::RadioTuning},
    {32903, 27075, OscStartAllowed},
    {32904, 27076, OscStopAllowed},
    {32902, 27077, OscRecordAllowed, C::OscRecord},
    {32810, 27078, Free | Online | Login},
    {32948, 27079, Free | Online | Relogin},
    {32777, 27080, S},
    // Location.
    {32868, 27082, F},
    {32866, 27083, F},
    {32869, 27084, Location | F},
    {32885, 27085, Location},
    {32953, 27086, A},
    {32954, 27087, LocWindowsCleared},
    {32886, 27088, F},
    {32887, 27089, F},
    {32888, 27090, Velocity | F},
    {32889, 27091, Velocity},
    {32930, 27092, F},
    {32931, 27093, F},
    {32932, 27094, Calibration | F},
    {32933, 27095, Calibration | F},
    // Classification.
    {32939, 27097, F_S0},
    {32940, 27098, F_S0, C::LocDynWnd},
    {32950, 27099, F_S0, C::SHDiagramWnd},
    {32962, 27100, F_S0, C::EntropyWnd},
    // Options.
    {32780, 27102, A},
    {32936, 27103, A},
    {32806, 27104, A},
    {32937, 27105, NotBoardSystem | NotCalibrating},
    {32873, 27106, A},
    {32787, 27107, Free | NotCalibrating},
    {32826, 27108, F},
    {32894, 27113, N},
    {32807, 27114, N},
    {32779, 27115, NoHandler},
    {32804, 27109, Delegated},
    {32952, 27110, A},
    {32938, 27111, F},
    // Window.
    {32926, 27117, A},
    {32951, 27118, A},
    {57648, 27119, F_S0},
    {32943, 27120, A},
    {32901, 27121, A},
    {57650, 27122, A},
    {57651, 27123, A},
    {57649, 27124, A},
    // Help.
    {57666, 27126, A},
    {57667, 27127, A},
    {57664, 27128, A},
    // Tool bar only.
    {32878, 0, OscHasNext},
    {32882, 0, OscHasPrev},
    {32923, 0, RegionAllowed, C::Region},
    {32921, 0, A, C::Shift},
    // File reading panel.
    {32964, 0, A},
    {32965, 0, A},
    {32966, 0, A},
    {32967, 0, Replaying},
    {32969, 0, ReadPaused},
    // Calibration panel: its own rules.
    {32815, 0, Delegated, C::Delegated},
    {32816, 0, Delegated, C::Delegated},
    {32825, 0, Delegated, C::Delegated},
    {32819, 0, Delegated, C::Delegated},
    {32829, 0, Delegated, C::Delegated},
    {32820, 0, Delegated, C::Delegated},
    {32827, 0, Delegated, C::Delegated},
    {32822, 0, Delegated, C::Delegated},
    {32823, 0, Delegated, C::Delegated},
    {32824, 0, Delegated, C::Delegated},
};

constexpr int kWithoutEffect[] = {
    32793, // "Print protocol"
    32871, // "Noise &events"
    32894, // "Module information": the kernel has nothing to show
    32807, // "&Alarms configuration...": the alarm manager does this
    32779, // "&Display"
};

// Row indices sorted by identifier, for Find.
const std::array<int, std::size(kCommands)>& SortedIndex()
{
    static const auto index = [] {
        std::array<int, std::size(kCommands)> order{};
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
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
    auto it = std::lower_bound(index.begin(), index.end(), id, [](int row, int key) { return kCommands[row].id < key; });
    if (it == index.end() || kCommands[*it].id != id)
        return nullptr;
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
