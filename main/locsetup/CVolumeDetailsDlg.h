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

// What the details dialogs of the unrolled vessels (cylinder and cone) share: the group's point
// table (its sensors, then the points the layout adds) and zones, the velocity, bound region
// and image size, the entry of one point's position from a reference, the zone editor, the
// picture with its sensor, corner and belt dragging, the import, filter, origin shift and
// advanced options, and the bound check of OK. The derived dialog supplies the geometry: the
// picture's scale and drawing, the added points, and what a moved sensor or belt does.
// Works on a copy of the set-up's fields (Details()).
class CVolumeDetailsDlg : public DialogBase, public VesselSchemeControls {
    Q_OBJECT
public:
    // The controls by identifier are those of the vessel dialogs' template
    // (VesselSchemeControls): the shifts of the manual setup in IDC_COORD_X and IDC_COORD_Y,
    // the channel of a belt's first point in IDC_CHANNEL_COMBO.

    // The picture's transform: a point (x, y) of the scheme lies at picture offsets
    // px = round(x·xScale + xOrigin·xOriginScale), py = round(yOrigin·yOriginScale − y·yScale),
    // drawn with its centre 10 pixels right and 25 down of them.
    struct Transform {
        double yOrigin = 0, xOrigin = 0, xOriginScale = 0, yOriginScale = 0, xScale = 0, yScale = 0;
    };
    static constexpr int kMarginLeft = 10, kMarginTop = 25, kMarginRight = 45, kMarginBottom = 30;

    CVolumeDetailsDlg(LocSetupEnvironment& env, const VolumeDetails& details, QWidget* parent = nullptr);

    // The fields as edited, the zones of the chosen form in the cells.
    VolumeDetails Details() const;
    const std::vector<TAG_LOC_SENSOR>& Points() const { return d_.sensors; }
    const std::vector<std::int32_t>& Belts() const { return belts_; }
    std::uint32_t ZoneCount() const;
    int CurrentZone() const { return currentZone_; }
    bool ZoneEditing() const { return zoneEditing_; }
    const Transform& PictureTransform() const { return t_; }
    CanvasWidget* Picture() const;

    // The picture drawn on a canvas of the given size, as the picture control shows it.
    virtual void DrawPicture(GdiCanvas& dc, int width, int height) const = 0;
    // The longest path the location options offer, and the least bound region the zones need.
    virtual std::int32_t GetOptionsLength() const { return 0; }
    virtual std::uint32_t GetRequiredBound() const { return 0; }

    // The picture offsets of a scheme point, and the scheme point under a picture pixel.
    GdiPoint ToPicture(double x, double y) const;
    PlanePoint FromPicture(int x, int y) const;
    void FromPicture(int x, int y, double& mx, double& my) const;
    // The picture pixel a scheme point is drawn at (its marker's centre).
    GdiPoint CentreOf(double x, double y) const;
    // Whether the picture pixel lies on the point's marker: the 10 × 10 square round its centre,
    // the right and bottom edges excluded.
    bool SensorToPlot(const TAG_LOC_SENSOR& point, int x, int y) const;

    // Buttons and lists.
    void OnEditZones();
    void OnPrevZone();
    void OnNextZone();
    void OnDeleteZone();
    void OnAddZones();
    void OnZoneFormChanged();
    void OnRingChannelChanged();
    void OnAdvanced();
    void OnShiftOrigin();
    void OnImport();
    void onOK() override;

    // The picture's mouse, in its own pixels.
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    virtual void OnMouseMove(int x, int y) = 0;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

    // Sets the transform for a picture of this size.
    virtual void CalcScale(int width, int height) = 0;
    // A sensor drag ended at the point's dragged position.
    virtual void OnSensorMoved() = 0;
    // A belt drag ended: the belt moves from one position to the other.
    virtual void OnBeltMoved(std::int32_t from, std::int32_t to) = 0;
    virtual void OnPointChannelChanged(std::size_t /*point*/) {}
    // Whether the picture pixel hits the point as a cover's view draws it.
    virtual bool HitTestLeftCover(std::size_t /*point*/, int /*x*/, int /*y*/) const { return false; }
    virtual bool HitTestRightCover(std::size_t /*point*/, int /*x*/, int /*y*/) const { return false; }
    // Shows the selected point's (or belt's) position.
    virtual void OnPointSelChange() {}
    // Builds the zones anew for the zone form.
    virtual void OnNewZones() {}
    virtual void OnFilter() {}
    virtual void OnApply() {}

    // Fills the point list (sensors by name, then the belts) and the reference list.
    void FillSensorCombos();
    // After the belt list changed: the belt entries anew, the selection kept.
    void RefillPointEntries();
    // After Apply placed a point: with Auto the reference moves to it and the point list to the
    // next sensor (from the last back to the first); the belt entries anew, the picture again.
    void AfterApply();
    // New zones: the lists emptied, filled by the derived dialog's builder, then the bound
    // region set to what they need and the first zone shown.
    template <typename Build>
    void RebuildZones(Build build)
    {
        d_.cells.triangles.clear();
        d_.cells.quadrangles.clear();
        zoneText_.clear();
        currentZone_ = 0;
        updateData(false);
        build(d_.cells.triangles, d_.cells.quadrangles);
        ZonesRebuilt();
    }
    void ZonesRebuilt();
    // Shows the current zone's corners and draws the picture again.
    void FillSensorTable();
    void EnableControls(bool zoneEditing);
    void Redraw();

    // The point the point list's selection names (a sensor index, or N + belt), −1 for none.
    int SelectedEntry() const;
    // The reference list's selection: 0 the origin, k the sensor the point list's entry k − 1
    // names; −1 for the origin.
    int ReferencePoint() const;
    std::uint32_t SensorCount() const { return d_.sensorCount; }
    bool Vertical() const { return d_.orientation != 0; }
    bool Triangles() const { return corners_ == 3; }
    std::string ChannelName(std::int32_t channel, int tag) const;
    // The corners of a zone of the active array.
    std::vector<std::int32_t> ZoneCorners(std::size_t zone) const;
    std::int32_t ZoneClass(std::size_t zone) const;
    // 1-based place of a point among the current zone's corners, 0 for none.
    int GetSensorValue(std::int32_t point) const;
    // The marker of a point: a 10-pixel circle in its colour with its name above.
    void DrawSensor(GdiCanvas& dc, const TAG_LOC_SENSOR& point, int tag) const;
    void DrawSensorAt(GdiCanvas& dc, const TAG_LOC_SENSOR& point, const TAG_LOC_SENSOR& at, int tag) const;
    // A zone's polygon filled in a colour: a quadrangle with a corner inside the triangle of
    // the others as that triangle, another one with its corners put round without crossings.
    static void FillCorners(GdiCanvas& dc, std::vector<GdiPoint> corners, COLORREF colour);
    // The current zone's outline: a closed white line, and a quadrangle's diagonals.
    static void OutlineCorners(GdiCanvas& dc, const std::vector<GdiPoint>& corners);
    // Sets the picture's cursor: the hand over a point, the sizing cursor over a belt.
    void ShowCursor(bool point, bool belt);
    // Whether the hit test of the zone class hits point i.
    bool HitByClass(std::int32_t zoneClass, std::size_t i, int x, int y) const;

    LocSetupEnvironment& env_;
    VolumeDetails d_;
    CLengthUnits units_;
    CLengthUnits boundUnits_;
    Transform t_;
    std::vector<std::int32_t> belts_;
    // The extents that the origin shift's defaults reach: the length and width of the drawn
    // development (the derived dialog sets them; the group's own by default).
    std::int32_t extentLength_ = 0, extentWidth_ = 0;
    std::int32_t shiftX_ = 0, shiftY_ = 0, entryX_ = 0, entryY_ = 0, sensorShift_ = 0;
    std::string channelText_;
    std::string zoneText_;
    std::string beltName_;
    int auto_ = 0;
    int corners_ = 3;
    int currentZone_ = 0;
    bool zoneEditing_ = false;
    std::int32_t currentChannel_ = -1;
    // Drags: the sensor's index, or the corner's channel, index and kind, with the position
    // under the mouse; the belt hovered (−1 none) and its dragged position.
    bool sensorDrag_ = false, cornerDrag_ = false, beltDrag_ = false;
    int draggedPoint_ = -1;
    int draggedCornerIndex_ = -1, draggedCornerKind_ = 0;
    PlanePoint dragPosition_{0, 0};
    int hoveredBelt_ = -1;
    std::int32_t draggedBeltValue_ = 0;

private:
    void Build();
    void AddBeltEntries();
};
