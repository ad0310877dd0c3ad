/*
 * Builds the menu bar as a tree of command and string identifiers. Flat identifier lists become
 * entries, the options popup gets a nested popup between two such lists, and the finished tree is
 * kept after the first request. Command entries carry no text of their own; their text identifiers
 * are in the rows of MenuCommandTable.
 */
#include "main/frame/menu/MainMenuLayout.h"

#include "main/frame/menu/MainCommands.h"

#include <initializer_list>

namespace {

// In the lists below 0 stands for a separator.
std::vector<MenuEntry> Items(std::initializer_list<int> ids)
{
    std::vector<MenuEntry> items;
    for (int id : ids) {
        MenuEntry e;
        // Zero can mark a gap because no identifier in main_cmd is 0: {ModuleInfo, 0,
        // AlarmsConfig, Display} gives four entries, the second a separator.
        e.kind = id == 0 ? MenuEntry::Kind::Separator : MenuEntry::Kind::Command;
        e.id = id;
        items.push_back(e);
    }
    return items;
}

std::vector<MenuEntry> OptionsItems()
{
    using namespace main_cmd;
    std::vector<MenuEntry> items =
        Items({ChannelsParams, OscParams, TimeDefinition, CalibratorsParams, ParametersSettings, 0, ProfilesSettings,
               ControllerParams});
    // Its id stays 0, as in a separator, so entries must be told apart by kind and not by id.
    MenuEntry hardware;
    hardware.kind = MenuEntry::Kind::Popup;
    hardware.textId = 27112;
    hardware.items = Items({ModuleInfo, 0, AlarmsConfig, Display});
    items.push_back(hardware);
    // The leading 0 puts a separator right after the nested popup.
    for (MenuEntry& e : Items({0, CurrentWindow, HotKeySettings, GeneralSettings}))
        items.push_back(e);
    return items;
}

std::vector<MenuPopup> BuildPopups()
{
    using namespace main_cmd;
    // RecentDataFirst and RecentOscFirst are one placeholder each here, while main_cmd sets aside
    // 10 and 6 identifiers starting from them.
    return {
        {27027, Items({DataOpen, FilterCurrentFile, ShowHeader, 0, OscOpen, ShowOscHeader, 0, CreateProject, OpenProject,
                       CloseProject, 0, PrinterSetup, Print, PrintProtocol, 0, FilterAndView, RecoverDataFile,
                       Concatenation, ExportData, ExportOscData, 0, CreateConfig, OpenConfig, SaveConfig, 0,
                       RecentDataFirst, 0, RecentOscFirst, 0, Exit})},
        {27050, Items({ToolBar, ViewBar, PageBar, ReadBar, CalibrBar, StatusBar, 0, ProjectWorkspace, SyncView,
                       TimeMarkers, RadioChannelPanel, 0, ZoomIn, ZoomOut, ZoomBack, SyncScroll, 0, XAxis, YAxis,
                       ZAxis})},
        {27067, Items({Start, Stop, Pause, 0, NoiseEvents, Sound, AutoThreshold, RadioTuning, 0, OscStart, OscStop,
                       OscRecord, 0, NewMeasurement, Relogin, 0, Marker})},
        {27081, Items({NewLocation, OpenLocation, EditLocation, CloseLocation, 0, ClearLocations, RestoreLocations, 0,
                       NewVelocity, OpenVelocity, EditVelocity, CloseVelocity, 0, NewCalibration, OpenCalibration,
                       EditCalibration, CloseCalibration})},
        {27096, Items({AmpCriterion, LocDynCriterion, SHDiagram, StatisticCriterion})},
        {27101, OptionsItems()},
        {27116, Items({PageManager, AlarmManager, WindowsManager, AdditionalLines, 0, RestoreAll, Cascade, Tile,
                       ArrangeIcons})},
        {27125, Items({HelpIndex, HelpTopics, 0, About})},
    };
}

} // namespace

const std::vector<MenuPopup>& MainMenuLayout::Popups()
{
    // Built on the first call and not changed afterwards, so callers may keep the reference while
    // the program runs.
    static const std::vector<MenuPopup> popups = BuildPopups();
    return popups;
}

bool MainMenuLayout::IsInitiallyGrayed(int id)
{
    return id == main_cmd::Stop || id == main_cmd::NoiseEvents || id == main_cmd::Sound;
}
