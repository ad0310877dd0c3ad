#pragma once

#include "main/locsetup/CVesselSchemeDlg.h"
#include "main/locsetup/model/GoreLayout.h"

// The sphere whose sensors stand in belts with one at each pole, unrolled as gores: lens-shaped
// strips side by side, bounded by arcs that meet at the poles. A group without zones is laid
// out at once (the poles at the first gore's tips, the belt sensors on the gores' left arcs
// with their images on the right arcs of their neighbours) with the triangles of every gore.
// A sensor slides along its arc by its typed height (Apply) or by dragging; the poles stay.
class CVesselPlotDlg : public CVesselSchemeDlg {
    Q_OBJECT
public:
    CVesselPlotDlg(LocSetupEnvironment& env, const SphereDetails& details, QWidget* parent = nullptr);

    const GoreLayout& Layout() const { return layout_; }
    std::int32_t CurrentGore() const { return gore_; }

    void OnApply();
    void OnNewZones();

protected:
    bool onInitDialog() override;
    void DrawPicture(GdiCanvas& dc, int width, int height) const override;
    void CalcScale() override;
    void OnPointSelChange() override;
    bool CanDrag(std::size_t point) const override;
    void BeginSensorDrag(std::size_t point) override;
    void DragSensorTo(int x, int y) override;
    void EndSensorDrag() override;
    // 0 a sensor, 1 a belt image, the gore's number for a pole's copy.
    std::uint32_t PointTag(std::size_t point) const override;
    std::int32_t ZoneListSecondCount() const override;

private:
    bool IsPole(std::size_t point) const;
    void DrawGores(GdiCanvas& dc) const;
    GdiPoint Pixel(double x, double y) const;
    void ShowPoint(std::size_t point);

    GoreLayout layout_;
    std::int32_t gore_ = 0;
};
