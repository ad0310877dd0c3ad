#pragma once

#include <cstddef>
#include <cstdint>

// The fixed-size records of the graph's stores. Arrays that the records point to on the
// original 32-bit layout live beside the records in their store, so each record keeps a
// 32-bit word in the pointer's place and its stated size on every platform.

using COLORREF = std::uint32_t;

#pragma pack(push, 1)
// One oscillogram or spectrum trace.
struct GraphBuffer {
    std::int32_t numPoints;       // 0
    std::int32_t channel;         // 4
    std::int32_t input;           // 8: the channel's input the trace comes from
    std::uint32_t pointsSlot;     // 12: the points live in the buffer store
    std::int32_t shown;           // 16
    std::int32_t threshold;       // 20: drawn at plus and minus its value
    std::int32_t amplitudeDb;     // 24
    std::int32_t rangeTop;        // 28: largest absolute sample + 10
    std::int32_t step;            // 32: X units per stored point, at least 1
    std::int32_t markerPos;       // 36: current trigger-marker position
    std::int32_t markerGiven;     // 40: the position given at filling
    std::int32_t workThreshold;   // 44: threshold of a drag under way
    double rms;                   // 48
};

// One bar of the bars and noise-bars kinds.
struct GraphBar {
    std::int32_t left;       // 0: bar number counted from 1
    std::int32_t value;      // 4
    std::int32_t right;      // 8: the same number
    std::int32_t baseline;   // 12: a bar at its baseline is not drawn
    std::int32_t shown;      // 16
    std::int32_t rangeTop;   // 20
    std::int32_t stepIndex;  // 24
};

// The additional line's settings, exchanged whole with the graph parameters dialog.
struct AdditionalLineSettings {
    std::int32_t shown;         // 0
    std::int32_t source;        // 4: 0 a text file, 1 a parameter channel
    std::int32_t paramIndex;    // 8: the source window is of type 200 + this
    std::int32_t paramChannel;  // 12: the source window's line
    char lineName[260];         // 16: also the second Y axis's name
    char fileName[260];         // 276
    std::int32_t thickness;     // 536
    COLORREF colour;            // 540
    double exponent;            // 544: the second axis shows values x 10^-exponent
};

// The additional line itself: pen values, axis range and the points' slot.
struct AdditionalLine {
    COLORREF penColour;       // 0
    std::int32_t penWidth;    // 4: 4 x the settings' thickness
    std::int32_t numPoints;   // 8
    std::uint32_t pointsSlot; // 12: the points live with the additional line
    std::int32_t shown;       // 16
    std::int32_t axisTop;     // 20
    std::int32_t axisBottom;  // 24
    std::int32_t words[2];    // 28
    std::uint8_t flag;        // 36
    std::uint8_t reserved[275];
};

// The graph's settings: the picture and its placement.
struct GraphSettings {
    std::int32_t pictureShown;   // 0
    std::int32_t left;           // 4
    std::int32_t top;            // 8
    std::int32_t right;          // 12
    std::int32_t bottom;         // 16
    char pictureFile[260];       // 20
    std::int32_t keepProportions;// 280
    std::int32_t enhanced;       // 284: else a plain Windows metafile
};

// The graph part of a page record.
struct GraphPageState {
    COLORREF background;        // 0
    std::int32_t lines;         // 4: lines (1) or points (0)
    std::int32_t gridX;         // 8
    std::int32_t gridY;         // 12
    std::int32_t zero1[2];      // 16
    std::int32_t cellGrid;      // 24
    std::int32_t zero2[6];      // 28
};

// One bar of the linear location.
struct LocalBar {
    std::int32_t left;       // 0: relative to the scheme origin
    std::int32_t value;      // 4: hits, or their running average or maximum
    std::int32_t right;      // 8
    std::int32_t baseline;   // 12: the reset value
    std::int32_t word;       // 16
    std::int32_t averaged;   // 20: number of values averaged
    std::int32_t hits;       // 24: every located event added
};

// A sensor as the location layout gives it.
struct SensorRecord {
    std::int32_t number;   // 0
    std::int32_t second;   // 4
    std::int32_t x;        // 8: absolute data units
    std::int32_t y;        // 12
    COLORREF colour;       // 16
};

// A sensor as the graph draws it: its brush's colour and its place relative to the origin.
struct SensorImage {
    COLORREF colour;       // 0: the solid brush's colour
    std::int32_t x;        // 4
    std::int32_t y;        // 8
    std::int32_t number;   // 12
    std::int32_t second;   // 16
    std::int32_t reserved; // 20
};

// One cell of a cluster map.
struct ClusterCell {
    std::uint32_t word0;  // count, percentage or value
    std::uint32_t word1;  // count behind a percentage, or values averaged
};

// The amplitude-criterion record the main frame keeps.
struct TAG_AMP_CRITERION {
    std::int32_t shown;       // 0
    std::int32_t word1;       // 4
    std::int32_t variant;     // 8: 0 location-amplitude, else the EN variant
    std::int32_t words3[2];   // 12
    std::uint32_t a1;         // 20
    std::uint32_t a2;         // 24
    std::uint32_t n1;         // 28
    std::uint32_t n2;         // 32
    std::int32_t rest[10];    // 36
};
#pragma pack(pop)

static_assert(sizeof(GraphBuffer) == 56);
static_assert(offsetof(GraphBuffer, rms) == 48);
static_assert(sizeof(GraphBar) == 28);
static_assert(sizeof(AdditionalLineSettings) == 552);
static_assert(offsetof(AdditionalLineSettings, fileName) == 276);
static_assert(offsetof(AdditionalLineSettings, thickness) == 536);
static_assert(offsetof(AdditionalLineSettings, exponent) == 544);
static_assert(sizeof(AdditionalLine) == 312);
static_assert(sizeof(GraphSettings) == 288);
static_assert(offsetof(GraphSettings, keepProportions) == 280);
static_assert(sizeof(GraphPageState) == 52);
static_assert(offsetof(GraphPageState, cellGrid) == 24);
static_assert(sizeof(LocalBar) == 28);
static_assert(sizeof(SensorRecord) == 20);
static_assert(sizeof(SensorImage) == 24);
static_assert(sizeof(ClusterCell) == 8);
static_assert(sizeof(TAG_AMP_CRITERION) == 76);
static_assert(offsetof(TAG_AMP_CRITERION, a1) == 20);
static_assert(offsetof(TAG_AMP_CRITERION, n2) == 32);

// Graph kinds.
namespace graph_kind {
inline constexpr int OSCILLOGRAM = 0;
inline constexpr int TIME = 1;
inline constexpr int BARS = 2;
inline constexpr int PLANE = 3;
inline constexpr int LINEAR = 4;
inline constexpr int NOISE_BARS = 5;
inline constexpr int SCATTER = 6;
inline constexpr int HISTOGRAM = 7;
inline constexpr int NONE = 8;
inline constexpr int CYLINDER = 9;
inline constexpr int SPHERE = 10;
inline constexpr int BOTTOM = 11;
inline constexpr int SPECTRUM = 12;
inline constexpr int PICTURE = 13;
inline constexpr int CONE = 14;

// Kinds whose located points fill a cluster map.
inline bool IsMap(int kind)
{
    return kind == PLANE || kind == CYLINDER || kind == SPHERE || kind == BOTTOM || kind == CONE;
}
inline bool IsLocation(int kind)
{
    return IsMap(kind) || kind == LINEAR || kind == PICTURE;
}
} // namespace graph_kind
