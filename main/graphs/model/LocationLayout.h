#pragma once

#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <vector>

// Where a location scheme lies in the graph: its edges relative to the origin, the values
// the scheme outlines need, and the sensors as drawn.
class LocationLayout {
public:
    struct Input {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<SensorRecord> sensors;
        std::int32_t sensorImageSize = 0;
        std::int32_t originX = 0;
        std::int32_t originY = 0;
        std::int32_t bottom = 0;
        std::int32_t left = 0;
        std::int32_t diameter = 0;
        std::int32_t secondDimension = 0;
        std::int32_t margin = 0;
        std::int32_t mapMode = 0;    // 0 counts, 1 values
        std::int32_t valueRule = 1;  // 1 running average, 0 maximum
    };

    void Prepare(const Input& input);
    // Sensor images whose number is a valid index take the channel colour.
    template <typename ColourOf>
    void Recolour(ColourOf colourOf)
    {
        for (SensorImage& image : images_)
            if (image.number >= 0 && static_cast<std::size_t>(image.number) < images_.size())
                image.colour = colourOf(static_cast<std::uint32_t>(image.number));
    }

    std::int32_t Left() const { return left_; }
    std::int32_t Right() const { return right_; }
    std::int32_t Bottom() const { return bottom_; }
    std::int32_t Top() const { return top_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Margin() const { return margin_; }
    std::int32_t MapMode() const { return mapMode_; }
    bool ValueMode() const { return mapMode_ == 1; }
    bool AverageRule() const { return valueRule_ == 1; }
    // The scheme's two dimensions as the location scheme gave them (outline sizes).
    std::int32_t Diameter() const { return diameter_; }
    std::int32_t SecondDimension() const { return secondDimension_; }
    double HalfHeight() const { return halfHeight_; }
    double GoreFactor() const { return goreFactor_; }
    double PoleRadius() const { return poleRadius_; }
    const std::vector<SensorImage>& Sensors() const { return images_; }

private:
    std::vector<SensorImage> images_;
    std::int32_t imageSize_ = 0;
    std::int32_t originX_ = 0, originY_ = 0;
    std::int32_t left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;
    std::int32_t width_ = 0, height_ = 0, margin_ = 0;
    std::int32_t diameter_ = 0, secondDimension_ = 0;
    double halfHeight_ = 0, goreFactor_ = 0, poleRadius_ = 0;
    std::int32_t mapMode_ = 0;
    std::int32_t valueRule_ = 1;
};
