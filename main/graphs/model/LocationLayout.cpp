/*
 * Turns a location scheme's input into coordinates relative to the origin, which the edges and
 * sensor images share, and derives the outline values from its height and diameter.
 */
#include "main/graphs/model/LocationLayout.h"

#include <cmath>

void LocationLayout::Prepare(const Input& in)
{
    imageSize_ = in.sensorImageSize;
    originX_ = in.originX;
    originY_ = in.originY;
    left_ = in.left - in.originX;
    bottom_ = in.bottom - in.originY;
    right_ = left_ + in.width;
    top_ = bottom_ + in.height;
    width_ = in.width;
    height_ = in.height;
    margin_ = in.margin;
    diameter_ = in.diameter;
    secondDimension_ = in.secondDimension;
    // Dividing by 2.0 keeps the half of an odd height.
    halfHeight_ = in.height / 2.0;
    goreFactor_ = 0;
    poleRadius_ = 0;
    // A zero diameter would divide by zero; the two outline values then stay 0.
    if (in.diameter != 0) {
        goreFactor_ = 4 * halfHeight_ / in.diameter;
        poleRadius_ = halfHeight_ / std::sin(2 * std::atan(2.0 / in.diameter));
    }
    images_.clear();
    images_.reserve(in.sensors.size());
    for (const SensorRecord& s : in.sensors)
        images_.push_back(SensorImage{s.colour, s.x - in.originX, s.y - in.originY, s.number,
                                      s.second, 0});
    mapMode_ = in.mapMode;
    valueRule_ = in.valueRule;
}
