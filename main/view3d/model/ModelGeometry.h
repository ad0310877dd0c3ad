#pragma once

#include "main/view3d/model/Vec3.h"

#include <cstdint>
#include <optional>

// The model a location scheme is shown on, built from the scheme's dimensions, and the
// mappings of a 2-D scheme point onto it and back. Model units are those of the view: the
// vessel, bottom and cone are scaled so that their normalised length fits the view, the sphere
// is the unit sphere, the box keeps the scheme's own units.
class ModelGeometry {
public:
    // What the scheme gives: its dimensions (L the length or development, W the width, H the
    // height, the radius of the vessel, bottom and sphere, or the cone's reference radius), the
    // end parameters (the vessel's heads as developed radii, the cone's end radii, the
    // sphere's gore count), the origin shift added to located coordinates, the sphere's scheme
    // minima and the size of the sensor images.
    struct Dimensions {
        double L = 0;
        double W = 0;
        double H = 0;
        double g = 0;
        double h = 0;
        std::int32_t originX = 0;
        std::int32_t originY = 0;
        std::int32_t schemeXMin = 0;
        std::int32_t schemeYMin = 0;
        std::int32_t sensorImageSize = 0;
    };
    struct Head {
        double height = 0; // model units beyond the cylinder's end; 0 for a flat end
        double radius = 0; // of the sphere the head is cut from
    };
    struct Range {
        std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    };
    // Where an unmapped point lies: on the shell, a head or an end (the cone's discs carry no
    // scheme point).
    enum class Part { Shell, FirstHead, SecondHead };

    // Builds the model for a kind, its flag and the located-point mode (2: unique scheme
    // points, whose vessel heads take their depth from the origin shift, which is then zeroed).
    void Prepare(int kind, int flag, int mode, const Dimensions& d);

    int Kind() const { return kind_; }
    int Flag() const { return flag_; }

    // A scheme point (origin shift already added) on the model. `outside` is set for a bottom
    // point beyond the rim, which unless `noClamp` is put on the rim wall below the disc.
    Vec3 Map(double x, double y, bool noClamp = false, bool* outside = nullptr) const;
    // The scheme point (origin shift included) of a point on the model's surface, or none for a
    // point that stands for no scheme point. The sphere gives longitude and latitude (radians).
    std::optional<std::pair<double, double>> Unmap(Vec3 p, Part part) const;

    double L = 0, W = 0, H = 0;
    double circumference = 0; // H x pi: the circumferential scale of the vessel, bottom and cone
    double g = 0, h = 0;
    std::int32_t originX = 0, originY = 0;
    double size = 1.0;   // s: the model's normalised length (the box: its diagonal)
    double radius = 0;   // R
    double cylinderFactor = 0;
    double quarterMeridian = 0;
    double goreWidth = 0;
    Head head1, head2;
    double halfExtent = 1.0;
    double boxX = 0, boxY = 0, boxZ = 0; // the box's extents; the cone's axial length in boxX
    Vec3 counter;                        // where the box writes its event counter
    double coneR1 = 0, coneR2 = 0;       // the cone's end radii
    double sensorRadius = 0;
    Range schemeRange;

private:
    Vec3 MapVessel(double a, double c) const;
    Vec3 MapHead(double t, double psi, const Head& head, double developed, bool first) const;
    Vec3 MapSphere(double x, double y) const;
    Vec3 MapBottom(double x, double y, bool noClamp, bool* outside) const;
    Vec3 MapCone(double a, double c) const;
    std::optional<std::pair<double, double>> UnmapVessel(Vec3 p, Part part) const;
    // The developed radius of a head point and its direction round the pole.
    std::optional<std::pair<double, double>> UnmapHead(Vec3 p, const Head& head, double developed, bool first) const;
    // Turns axial and circumferential values into scheme x and y (the flag swaps them).
    std::pair<double, double> FromAxial(double a, double c) const;
    double CylinderLength() const { return L - 2 * g - 2 * h; }

    int kind_ = 0;
    int flag_ = 0;
    int mode_ = 1;
};
