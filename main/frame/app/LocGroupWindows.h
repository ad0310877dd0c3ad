#pragma once

#include "main/frame/app/CTableWnd.h"
#include "main/frame/app/LocAreaMark.h"
#include "main/graphs/CLocMapWnd.h"
#include "main/graphs/CLocPlotWnd.h"
#include "main/location/ILocGroupSink.h"
#include "main/location/TagLocGroup.h"

#include "main/view3d/C3DLocModelWnd.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMdiArea;
namespace plat {
class StringTable;
}
class IDiagramKernel;
class QWidget;
struct GraphEnvironment;

// One location group's windows in the main window: its map and, when the group asks for them,
// its run-on plot and amplitude map, made in the frame's multiple-document area when the group
// is built and closed with it, and the 3-D model of a scheme that lays one out. Each shows on
// the group's page. The location engine lays them out and feeds them through ILocGroupSink; a
// picture group's windows also draw the areas of other groups that are lit on it.
class LocGroupWindows final : public ILocGroupSink {
public:
    // index: the group's place in the manager; its windows carry index + 1 in their titles.
    // adopt, when given, takes every window into the frame's window list (pages, printing,
    // broadcasts) once it is made. The run-on plot reads the kernel's averaging.
    LocGroupWindows(GraphEnvironment& env, IDiagramKernel& diagram, QMdiArea& area, int index,
                    const TAG_LOC_GROUP& group, std::function<void(CMyWnd&)> adopt = {});
    ~LocGroupWindows() override;
    LocGroupWindows(const LocGroupWindows&) = delete;
    LocGroupWindows& operator=(const LocGroupWindows&) = delete;

    // The map window's title for a group of that type, or empty when the type has no map.
    static std::string MapTitle(int number, const TAG_LOC_GROUP& group);

    CLocMapWnd* Map() const { return map_; }
    CLocMapWnd* Amplitude() const { return amplitude_; }
    CLocPlotWnd* RunOn() const { return runOn_; }
    // The run-on window's title for a group of that type, or empty when the type has none.
    static std::string RunOnTitle(int number, const TAG_LOC_GROUP& group);
    C3DLocModelWnd* Model() const { return model_; }
    // The model window's title for a group of that type, or empty when the type has none.
    static std::string ModelTitle(const plat::StringTable& strings, int number, const TAG_LOC_GROUP& group);
    CTableWnd* Table() const { return table_; }
    const TAG_LOC_GROUP& Group() const { return group_; }
    // The statistics table of a zonal group, titled with its number and name, at the area's
    // corner; null when it cannot be made.
    CTableWnd* MakeTable(CTableWnd::ChannelName channelName);
    // The table shows its current sheet as counted so far.
    void RefreshTable();
    // True when the widget is one of the group's windows or lies inside one.
    bool OwnsWindow(const QWidget* widget) const;
    // A display action of the location windows' notification: 1 background colour, 2 colours,
    // 3 sensor colours, 4 clear the shown events, 5 bring them back.
    void ApplySetting(int kind);
    // The maps mark the hits at these file positions (two words a hit).
    void ShowImpulses(std::uint32_t count, const std::uint32_t* words);

    bool SetupMap(Window window, const LocMapLayout& layout, int reset, int value) override;
    bool SetupModel(const LocModelLayout& layout) override;
    bool RestartRunOn() override;
    void RunOnValues(const std::vector<std::uint32_t>& counts) override;
    void AddLocatedPoint(Window window, std::int32_t x, std::int32_t y, int amplitude,
                         const LocPointDetail* detail) override;
    void AddModelPoint(double x, double y, double z, int flag) override;
    void RedrawMaps() override;
    void HideImpulses() override;
    // An area of this group passed its first level: the manager lights it on its picture.
    std::function<void(std::uint32_t area)> lightArea;
    void LightPictureArea(std::int32_t visualGroup, std::uint32_t area) override;
    void AddAreaMark(TAG_LOC_AREA* area) override;
    void RemoveAreaMark(const TAG_LOC_AREA* area) override;
    void RedrawAll() override;
    // The areas of other groups this picture draws.
    const std::vector<std::unique_ptr<LocAreaMark>>& AreaMarks() const { return marks_; }
    // The engine writes the file itself and brings the run-on counts through RunOnValues.
    void WriteLocatedEvents(int) override {}
    void SaveWindows(TAG_LOC_GROUP& record) override;

private:
    CLocMapWnd* MakeMap(const std::string& title, int offset);
    // The run-on plot with the state its group saved, or null when it cannot be made.
    CLocPlotWnd* MakeRunOn(int offset);
    // A window the group made joins the frame and shows on the group's page, with the state
    // its group saved when there is one.
    void Adopt(CMyWnd& window, const std::vector<std::uint8_t>& state);
    // A map takes the page and graph state its group saved.
    void RestoreMap(CLocMapWnd& map, const std::vector<std::uint8_t>& page, const std::vector<std::uint8_t>& graph);
    // The window's state on the group's page, or nothing when it has none.
    std::vector<std::uint8_t> PageState(CMyWnd* window) const;
    CLocMapWnd* WindowOf(Window window) const;
    C3DLocModelWnd* MakeModel();

    GraphEnvironment& env_;
    IDiagramKernel& diagram_;
    QMdiArea& area_;
    int index_;
    TAG_LOC_GROUP group_;
    std::function<void(CMyWnd&)> adopt_;
    // The windows belong to the area, which may close them first.
    QPointer<CLocMapWnd> map_;
    QPointer<CLocMapWnd> amplitude_;
    QPointer<CLocPlotWnd> runOn_;
    QPointer<C3DLocModelWnd> model_;
    QPointer<CTableWnd> table_;
    // The windows hold pointers to them: the destructor deletes the windows first.
    std::vector<std::unique_ptr<LocAreaMark>> marks_;
    int number_ = 0;
    // Whether the map and the amplitude map were laid out once (and took their saved state).
    bool mapRestored_ = false;
    bool ampRestored_ = false;
};
