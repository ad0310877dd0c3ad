#pragma once

#include "main/locsetup/VesselSchemeControls.h"
#include "main/locsetup/model/LocDetailsEditors.h"

#include "main/graphs/CLengthUnits.h"

#include "common/GdiTypes.h"
#include "common/PlaneGeometry.h"
#include "common/ui/DialogBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasWidget;
class GdiCanvas;
struct LocSetupEnvironment;

// What the sphere's details dialogs share: the point table (the group's sensors, then the
// points the unrolled picture adds), the zones with their editor (browse, delete, zone
// editing on and off), the velocity, image size and bound region, the selected point's
// coordinates from the origin, the filter, origin shift, advanced options and coordinate
// import; and for the picture the mapping of millimetres to pixels, the sensor markers and
// their hit test, a zone's outline and filling and the greatest zone size. The derived dialog
// lays the points out, draws the rest of the picture and handles the mouse, "+" and Apply.
class CVesselSchemeDlg : public DialogBase, public VesselSchemeControls {
    Q_OBJECT
public:
    // A point is drawn with its centre at (px + 10, py + 25) of the picture.
    static constexpr int kLeft = 10, kTop = 25;

    // newZonesAllowed enables "New zones" in zone editing.
    CVesselSchemeDlg(LocSetupEnvironment& env, const SphereDetails& details, bool newZonesAllowed,
                     QWidget* parent = nullptr);

    // The fields as edited: the point table, the zones of the group's form, the constants.
    SphereDetails Details() const;
    const std::vector<TAG_LOC_SENSOR>& Points() const { return d_.sensors; }
    std::size_t SensorCount() const { return d_.sensorCount; }
    int CurrentZone() const { return currentZone_; }
    bool ZoneEditing() const { return zoneEditing_; }
    std::uint32_t ZoneCount() const;
    // The corner indices of a zone of the active form.
    std::vector<std::int32_t> ZoneCorners(std::size_t zone) const;
    CanvasWidget* Picture() const;

    // The picture transform: a point's offsets in the picture before the margins.
    GdiPoint PlotOffsets(const TAG_LOC_SENSOR& point) const;
    // Whether the picture pixel (x, y) lies on the point's marker: the 10 × 10 square round
    // its centre, the right and bottom edges left out.
    bool SensorToPlot(std::size_t point, int x, int y) const;
    // The point's marker in its channel's colour with its channel name (and the tag in
    // parentheses when it is not 0).
    void DrawSensor(GdiCanvas& dc, std::size_t point, std::uint32_t tag) const;
    // The zone's sides in white, 3 pixels wide; a dragged corner at the drag position.
    void DrawCellOutline(GdiCanvas& dc, std::size_t zone) const;
    // The zone filled in the colour of its first corner.
    void FillCell(GdiCanvas& dc, std::size_t zone) const;
    // The greatest zone size over the zones, 0 without zones.
    std::uint32_t MaxCellSpan() const;
    // 1-based place of the point among the current zone's corners, 0 when none.
    int GetSensorValue(std::int32_t point) const;

    // Commands.
    void OnPrevZone();
    void OnNextZone();
    void OnEditZones();
    void OnDeleteZone();
    void OnFilter();
    void OnAdvanced();
    void OnShiftOrigin();
    void OnImport();
    void OnZoneForm();
    // "+": every triple (or four) of points that is no zone yet offered beside the zones.
    void OnAddZones();
    // The selected point takes the channel of the channel list's entry; the point that had it
    // takes the selected point's, in every zone too.
    void OnChannelChosen();
    void onOK() override;

    // Draws the picture again.
    void Redraw();
    // The whole picture of the given size into a canvas.
    virtual void DrawPicture(GdiCanvas& dc, int width, int height) const = 0;

    // The mouse in the picture's pixels: outside zone editing a sensor is dragged (as the
    // derived dialog moves it), in zone editing a corner of the current zone is dropped on
    // another point.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    // The scheme point under a picture pixel.
    PlanePoint SchemeAt(int x, int y) const;
    // The point whose mark is under a picture pixel (a sensor before the points the picture
    // adds), -1 for none.
    int MarkAt(int x, int y) const;
    // The sensor a point's mark is named for: itself, or the sensor whose copy or image it
    // is; -1 for none.
    int NamedSensor(std::size_t point) const;
    // Whether an added point stands where its own sensor does, so that it is that sensor.
    bool SameAsItsSensor(std::size_t point) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

    // Names the current zone's corners in the zone text and draws the picture again.
    virtual void ShowCurrentZone();
    // Room in the zone field for the widest text a zone can have; once the points are laid out.
    void ReserveZoneField();
    virtual void CalcScale() = 0;
    virtual void OnPointSelChange() = 0;
    virtual void EnableControls(bool zoneEditing);
    // One entry a sensor in the points list; selects the first and shows it.
    virtual void FillSensorCombo();

    // The sensor drag: whether the sensor may move, its start, a move to the mouse (already
    // held in the picture) and its end.
    virtual bool CanDrag(std::size_t) const { return true; }
    virtual void BeginSensorDrag(std::size_t point) = 0;
    virtual void DragSensorTo(int x, int y) = 0;
    virtual void EndSensorDrag() = 0;
    // The tag of a point's name: 0 for a sensor, 1 for a point the picture adds.
    virtual std::uint32_t PointTag(std::size_t point) const { return point < d_.sensorCount ? 0 : 1; }
    // The second count the zone list names added points by.
    virtual std::int32_t ZoneListSecondCount() const;
    // The zones (in zone editing), the markers (the added points under the sensors) and the
    // current zone's outline.
    void DrawPoints(GdiCanvas& dc) const;

    // The point selected in the points list, −1 with none.
    int SelectedPoint() const;
    // The sensor selected in the points list and shown as when the operator picks it there.
    void SelectPoint(std::size_t sensor);
    std::string PointName(std::size_t point, std::uint32_t tag) const;
    // The grid lines of the picture area with their labels (x and y from the origin, in the
    // length unit): the axes, seven lines each way.
    void DrawGrid(GdiCanvas& dc, int left, int right, int top, int bottom, double xSpan, double yTop,
                  double ySpan) const;
    // The zone with its dragged corner replaced by the point, sorted again; false when the
    // point is already one of its corners.
    bool ReplaceCorner(std::int32_t point);
    // The picture area: 10 pixels from the left, 45 from the right, 25 from the top and 30
    // from the bottom.
    int AreaRight() const;
    int AreaBottom() const;

    LocSetupEnvironment& env_;
    SphereDetails d_;
    CLengthUnits units_;
    CLengthUnits boundUnits_;
    bool newZonesAllowed_;
    std::int32_t entryX_ = 0, entryY_ = 0, coordX_ = 0, coordY_ = 0;
    std::int32_t bound_ = 0;
    std::uint32_t channelNumber_ = 0;
    std::string zoneText_;
    int zoneForm_ = 1;
    int currentZone_ = 0;
    bool zoneEditing_ = false;
    bool sensorDrag_ = false, cornerDrag_ = false;
    std::int32_t draggedChannel_ = -1, draggedIndex_ = -1, draggedKind_ = 0;
    PlanePoint dragPosition_{0, 0};
    double xScale_ = 0, yScale_ = 0, xOffset_ = 0, yOffset_ = 0;
    double radius_ = 0, halfCircumference_ = 0, circumference_ = 0, quarterMeridian_ = 0;

private:
    void FillChannelCombo();
};
