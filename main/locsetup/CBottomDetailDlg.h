#pragma once

#include "main/locsetup/VesselSchemeControls.h"
#include "main/locsetup/model/BottomZoneBuilder.h"
#include "main/locsetup/model/LocDetailsEditors.h"

#include "main/graphs/CLengthUnits.h"

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"

#include <string>

class CanvasWidget;
class GdiCanvas;
struct LocSetupEnvironment;

// The details of a tank bottom: the bottom circle with the wall band folded down around it and
// its sensors, placed by arc distance and height from a reference (a clock position of the
// bottom or another sensor), by dragging, or all turned along the circumference; the centre
// sensor on the bottom itself by x and y. The zones are built round the sensors, added from the
// list of every combination, deleted or reshaped by a dragged corner. Works on a copy of the
// set-up's fields (Details()): the extents are the wall band's height and the diameter.
class CBottomDetailDlg : public DialogBase, public VesselSchemeControls {
    Q_OBJECT
public:
    CBottomDetailDlg(LocSetupEnvironment& env, const PlaneDetails& details, QWidget* parent = nullptr);

    PlaneDetails Details() const;
    const std::vector<TAG_LOC_SENSOR>& Sensors() const { return zones_.Sensors(); }
    const BottomZoneBuilder& Zones() const { return zones_; }
    int CurrentZone() const { return currentZone_; }
    CanvasWidget* Picture() const;
    // The picture pixel of a plane point in millimetres.
    GdiPoint PixelOf(double x, double y) const;

    void OnSensorChanged();
    void OnApply();
    void OnDirectionChange();
    void OnEditZones();
    void OnPrevZone();
    void OnNextZone();
    void OnRemoveZone();
    void OnAddZones();
    void OnNewZones();
    void OnZoneForm();
    void OnFilter();
    void OnAdvanced();
    void onOK() override;

    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    std::uint32_t ZoneCount() const { return zones_.ZoneCount(); }
    std::vector<std::int32_t> ZoneCorners(std::size_t zone) const;
    int CornerPlace(std::int32_t sensor) const;
    int SelectedSensor() const;
    std::int32_t SelectedReference() const;
    std::string SensorName(std::size_t sensor) const;
    void FillLists();
    void SetLabels(bool centre);
    void EnableByMode();
    void ShowCurrentZone();
    void CalcScale();
    void Redraw();
    void DrawPicture(GdiCanvas& dc, int width, int height) const;
    void DrawBackground(GdiCanvas& dc, int width, int height) const;
    void FillZone(GdiCanvas& dc, std::size_t zone) const;
    void DrawZoneOutline(GdiCanvas& dc) const;
    int SensorAt(int x, int y) const;
    PlanePoint MillimetresOf(int x, int y) const;
    // Shows the selected sensor's place (and for a wall sensor its arc and height from the
    // reference) in the four position edits.
    void ShowPosition(std::size_t sensor);

    LocSetupEnvironment& env_;
    PlaneDetails d_;
    BottomZoneBuilder zones_;
    CLengthUnits units_;
    CLengthUnits boundUnits_;
    std::int32_t position1_ = 0, difference1_ = 0, position2_ = 0, difference2_ = 0;
    std::int32_t sensorShift_ = 0;
    std::int32_t bound_ = 0;
    std::string channelText_, zoneText_;
    int auto_ = 0;
    int zoneForm_ = 1;
    int currentZone_ = 0;
    bool zoneEditing_ = false;
    int draggedSensor_ = -1, draggedCorner_ = -1;
    PlanePoint rubber_{0, 0};
    double sx_ = 0, sy_ = 0;
};
