#pragma once

#include "main/locsetup/CVolumeDetailsDlg.h"
#include "main/locsetup/model/CylinderLayout.h"

// The details of a cylinder location group: the vessel unrolled into one plane (the left
// cover's disk, the shell with the seam band below it where the rings' wrap points lie, the
// right cover's disk), its sensors placed automatically on belts and covers while the group has
// no zones, moved by typed offsets or dragged, belts moved as a whole, and the zones built over
// shell and covers.
class CCylinderVolumeDlg : public CVolumeDetailsDlg {
    Q_OBJECT
public:
    CCylinderVolumeDlg(LocSetupEnvironment& env, const VolumeDetails& details, QWidget* parent = nullptr);

    const CylinderLayout& Layout() const { return layout_; }
    const CylinderLayout::CoverImages& CoverImages() const { return images_; }

    void DrawPicture(GdiCanvas& dc, int width, int height) const override;
    std::int32_t GetOptionsLength() const override { return layout_.GetOptionsLength(); }
    std::uint32_t GetRequiredBound() const override;
    void OnMouseMove(int x, int y) override;
    void OnApply() override;

protected:
    bool onInitDialog() override;
    void CalcScale(int width, int height) override;
    void OnSensorMoved() override
    {
        UpdateImages();
        BuildBeltList();
    }
    void OnBeltMoved(std::int32_t from, std::int32_t to) override;
    bool HitTestLeftCover(std::size_t point, int x, int y) const override;
    bool HitTestRightCover(std::size_t point, int x, int y) const override;
    void OnPointSelChange() override;
    void OnNewZones() override;
    void OnFilter() override;

private:
    // The stored frame of a development point (axial a, round the shell c): turned a quarter
    // for a vertical vessel.
    PlanePoint Stored(double a, double c) const;
    std::int32_t Axial(const TAG_LOC_SENSOR& p) const { return Vertical() ? -p.y : p.x; }
    std::int32_t Around(const TAG_LOC_SENSOR& p) const { return Vertical() ? p.x : p.y; }
    std::int32_t AxialStored(const TAG_LOC_SENSOR& p) const { return Vertical() ? p.y : p.x; }
    void BuildBeltList();
    void UpdateImages() { images_ = layout_.BuildCoverImages(d_.sensors); }
    // A sensor placed at a stored position; its ring's wrap point follows one turn on.
    void PlaceSensor(std::size_t index, PlanePoint at);
    PlanePoint Reference() const;
    // Whether a stored position is on the part of the vessel a point of this kind may take.
    bool Allowed(std::int32_t kind, PlanePoint at) const;
    void ShowPosition(PlanePoint position, int entry);

    void DrawFrame(GdiCanvas& dc, int left, int right, int top, int bottom) const;
    void DrawBelts(GdiCanvas& dc, int right, int bottom) const;
    void FillCell(GdiCanvas& dc, std::size_t zone) const;
    void DrawSelectedCell(GdiCanvas& dc, std::size_t zone) const;
    const std::vector<TAG_LOC_SENSOR>& ImagesOfClass(std::int32_t zoneClass) const;

    CylinderLayout layout_;
    CylinderLayout::CoverImages images_;
    double r_ = 0, s1_ = 0, s2_ = 0, lt_ = 0;
    std::int32_t extent_ = 0; // round the vessel: 10.5 R
    bool hoverSensor_ = false;
};
