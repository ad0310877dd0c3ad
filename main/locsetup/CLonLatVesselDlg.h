#pragma once

#include "main/locsetup/CVesselSchemeDlg.h"
#include "main/locsetup/model/CubeNet.h"

// A spherical vessel whose sensors sit on the corners, face centres and edge points of the
// cube inscribed in it, shown unfolded as the cube's net. Each sensor is placed by its
// longitude and latitude (arc lengths on the sphere) or by dragging it over the net; the
// extra points that repeat a sensor where the net is cut follow it. A group without zones is
// laid out at once with the zones of its number of sensors.
class CLonLatVesselDlg : public CVesselSchemeDlg {
    Q_OBJECT
public:
    CLonLatVesselDlg(LocSetupEnvironment& env, const SphereDetails& details, QWidget* parent = nullptr);

    const CubeNet& Net() const { return net_; }
    // The picture pixel of a net point.
    GdiPoint PixelOf(double x, double y) const;

    void OnApply();

protected:
    bool onInitDialog() override;
    void DrawPicture(GdiCanvas& dc, int width, int height) const override;
    void CalcScale() override;
    void OnPointSelChange() override;
    void EnableControls(bool zoneEditing) override;
    void BeginSensorDrag(std::size_t point) override;
    void DragSensorTo(int x, int y) override;
    void EndSensorDrag() override;

private:
    // The sensor's copy (the first extra point of its channel) placed after the sensor moved
    // to longitude L.
    void PlaceCopies(std::size_t sensor, std::int32_t longitude);
    void ShowLonLat(std::size_t sensor);
    void DrawNet(GdiCanvas& dc) const;

    CubeNet net_;
    double bigA_ = 0, bigB_ = 0;
};
