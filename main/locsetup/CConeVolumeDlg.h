#pragma once

#include "main/locsetup/CVolumeDetailsDlg.h"
#include "main/locsetup/model/ConeDevelopment.h"

// The details of a cone location group: the cone's surface unrolled round its apex (an annular
// sector), its sensors arranged in belts while the group has no zones, moved by typed offsets
// along the generatrix and round the circle or dragged, belts moved as a whole keeping their
// sensors' angles, and the zones built over the development. Positions are entered and shown
// on the surface (along the generatrix, round the circle); points are kept in the plane.
class CConeVolumeDlg : public CVolumeDetailsDlg {
    Q_OBJECT
public:
    CConeVolumeDlg(LocSetupEnvironment& env, const VolumeDetails& details, QWidget* parent = nullptr);

    const ConeDevelopment& Development() const { return cone_; }
    // The exact plane coordinates of the points (the table keeps them rounded).
    const std::vector<double>& ExactX() const { return x_; }
    const std::vector<double>& ExactY() const { return y_; }
    std::int32_t Box() const { return box_; }

    void DrawPicture(GdiCanvas& dc, int width, int height) const override;
    std::int32_t GetOptionsLength() const override;
    std::uint32_t GetRequiredBound() const override;
    void OnMouseMove(int x, int y) override;
    void OnApply() override;

protected:
    bool onInitDialog() override;
    void CalcScale(int width, int height) override;
    void OnSensorMoved() override;
    void OnBeltMoved(std::int32_t from, std::int32_t to) override;
    void OnPointSelChange() override;
    void OnNewZones() override;
    void OnFilter() override;

private:
    // Surface position of point i (display convention), and a point placed at a surface
    // position with its wrap point following one turn earlier.
    void SurfaceOf(std::size_t i, double& u, double& v) const;
    void Place(std::size_t i, double sx, double sy);
    void PlaceSensor(std::size_t i, double sx, double sy);
    void BuildBeltList();
    // The reference of the fields on the surface: the origin, or a sensor.
    void Reference(double& rx, double& ry) const;
    // Along the generatrix (0 … L) and round its circle, from display surface coordinates.
    double Along(double sx, double sy) const { return Vertical() ? -sy : sx; }
    double Round(double sx, double sy) const { return Vertical() ? sx : sy; }
    double Limit(double u) const { return (cone_.K() * u + cone_.S1()) * cone_.Alpha(); }
    void ShowSurface(double sx, double sy, int entry);
    // A development point at distance r from the apex, angle phi off the symmetry line.
    GdiPoint CircleCentre(double r, double phi) const;
    void DrawDevelopment(GdiCanvas& dc) const;
    void DrawArc(GdiCanvas& dc, double r) const;
    void DrawBelts(GdiCanvas& dc) const;
    std::vector<GdiPoint> ZonePixels(std::size_t zone, bool dragged) const;

    ConeDevelopment cone_;
    std::vector<double> x_, y_;
    std::int32_t box_ = 0;
    double offX_ = 0, offY_ = 0;
};
