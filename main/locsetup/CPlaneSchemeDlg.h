#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"
#include "main/locsetup/ZoneBuildProgressWindow.h"
#include "main/locsetup/model/PlanarZoneBuilder.h"

#include "main/graphs/CLengthUnits.h"

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"

#include <string>

class CanvasWidget;
class GdiCanvas;
struct LocSetupEnvironment;

// The details of a planar location group (a plane, an unrolled tank wall, or a flat picture):
// its sensors on a rectangle L × H with the lower left corner at (0, 0), placed by typed
// offsets from a reference (the origin, another sensor, a corner), by dragging in the plot,
// from a text file, or for a wall in two automatic rows; the location zones built from them,
// browsed, deleted, picked from the list of every possible zone, or reshaped by dragging a
// corner; the velocity, the bound region and the image size; the filter, origin shift and
// advanced options. Works on a copy of the set-up's fields (Details()).
class CPlaneSchemeDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_FILTER = 1170,
        IDC_ADVANCED = 1171,
        IDC_VELOCITY = 1220,
        IDC_BOUND = 1221,
        IDC_IMAGE_SIZE = 1222,
        IDC_CHANNELS = 1232,
        IDC_SHIFT_X = 1233,
        IDC_APPLY = 1234,
        IDC_PLOT = 1235,
        IDC_SHIFT_Y = 1236,
        IDC_IMPORT = 1237,
        IDC_CHANNEL_TEXT = 1238,
        IDC_ZONE_COUNT = 1239,
        IDC_LOWER_SHIFT = 1240,
        IDC_UPPER_SHIFT = 1241,
        IDC_ALL_SHIFT = 1242,
        IDC_FROM_ORIGIN_X = 1278,
        IDC_FROM_ORIGIN_Y = 1279,
        IDC_EDIT_ZONES = 1291,
        IDC_PREV_ZONE = 1293,
        IDC_NEXT_ZONE = 1294,
        IDC_ZONE_TEXT = 1295,
        IDC_DELETE_ZONE = 1296,
        IDC_ADD_ZONES = 1297,
        IDC_ORIGIN_SHIFT = 1418,
        IDC_AUTO = 1447,
        IDC_REFERENCE = 1448,
        IDC_RECTANGULAR = 1449,
        IDC_TRIANGULAR = 1012,
        IDC_NEW_ZONES = 1481,
    };

    // The flat picture has no zones, velocity or bound region; its Filter button chooses the
    // plot's background colour.
    static constexpr std::int32_t kPictureScheme = 7;

    CPlaneSchemeDlg(LocSetupEnvironment& env, const PlaneDetails& details, QWidget* parent = nullptr);

    // The fields as edited, the zones of the chosen form in the cells.
    PlaneDetails Details() const;
    COLORREF Background() const { return background_; }
    void SetBackground(COLORREF colour) { background_ = colour; }
    const PlanarZoneBuilder& Zones() const { return zones_; }
    int CurrentZone() const { return currentZone_; }

    // Buttons and lists.
    void OnSensorSelChange();
    void OnApply();
    void OnImport();
    void OnFilter();
    void OnShiftOrigin();
    void OnAdvanced();
    void OnEditZones();
    void OnPrevZone();
    void OnNextZone();
    void OnDeleteZone();
    void OnAddZones();
    void OnNewZones();
    void OnZoneShapeChanged();
    void onOK() override;

    // The plot on a picture of the given size (pixels), as the plot control shows it.
    void DrawPlot(GdiCanvas& dc, int width, int height) const;
    // The first sensor whose 10 × 10 square holds the plot point, or −1.
    int SensorAt(int x, int y) const;
    CanvasWidget* Plot() const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    struct Scale {
        double x = 0, y = 0;
    };
    GdiPoint PlateCorner(const Scale& scale) const;
    void Build();
    QWidget* BuildSide();
    void SetTexts();
    void FillSensorCombos();
    std::string SensorName(const TAG_LOC_SENSOR& s) const;
    bool Picture() const { return d_.schemeType == kPictureScheme; }
    int SelectedSensor() const;
    PlanePoint ReferencePoint() const;
    Scale ScaleOf(int width, int height) const;
    GdiPoint PixelOf(const Scale& scale, std::int32_t x, std::int32_t y) const;
    void Redraw();
    void DrawGrid(GdiCanvas& dc, int left, int right, int top, int bottom) const;
    void FillZone(GdiCanvas& dc, const Scale& scale, std::size_t zone) const;
    void DrawZoneHighlight(GdiCanvas& dc, const Scale& scale) const;
    // Zones.
    std::vector<std::int32_t> ZoneSensors(std::size_t zone) const;
    int ZoneCornerPosition(int sensor) const;
    void SyncSensors();
    void BuildZones();
    void RebuildZones();
    void ShowCurrentZone();
    void EnableZoneControls(bool zoneView);
    std::uint32_t ZoneCount() const { return zones_.ZoneCount(); }
    // Mouse.
    PlanePoint MillimetresOf(int x, int y) const;
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void DropCorner(int x, int y);

    LocSetupEnvironment& env_;
    PlaneDetails d_;
    ZoneBuildProgressWindow progress_;
    PlanarZoneBuilder zones_;
    CLengthUnits units_;
    CLengthUnits boundUnits_;
    COLORREF background_;
    std::int32_t fromOriginX_ = 0, fromOriginY_ = 0;
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    std::int32_t allShift_ = 0, lowerShift_ = 0, upperShift_ = 0;
    std::int32_t bound_ = 0; // the bound region (a picture keeps its colour where a plane keeps this)
    std::string channelText_;
    std::string zoneText_;
    std::uint32_t zoneCountShown_ = 0;
    int auto_ = 0;
    int zoneForm_ = 1;
    int currentZone_ = 0;
    bool zoneView_ = false;
    bool editing_ = false;
    int draggedSensor_ = -1;
    int draggedCorner_ = -1; // the sensor at the dragged corner
    PlanePoint rubber_{0, 0};
};
