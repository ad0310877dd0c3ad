#pragma once

#include <vector>

// Which texts of a 3-D view are written, and where, so that none runs into another: every fixed
// text (a sensor's name, an axis letter, the events counter, a scale's title) is written; an
// axis letter that would stand on another fixed text steps aside to the nearest free place; the
// scale values of each axis are thinned to every second, third ... value until no two of them
// touch, and a value that would still touch a fixed text or a kept value of another axis is
// left out.
class LabelLayout {
public:
    // The axis word of an axis letter: fixed, but free to step aside.
    static constexpr int kLetter = -2;
    // The axis word of a sensor's name: fixed, placed beside its sensor's mark.
    static constexpr int kName = -3;

    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0; // pixels, top < bottom
        int axis = -1; // 0, 1, 2: a scale value of that axis, in the order of its divisions; -1 fixed
    };
    // Room kept between two texts, pixels.
    static constexpr double kGap = 3;

    // A sensor's mark as it shows: its centre and radius, pixels.
    struct Mark {
        double x = 0, y = 0, radius = 0;
    };
    // Where a sensor's name is written: at its own place when that lies inside the area and
    // leaves the mark uncovered; else beside the mark (right, left, above, below), the first of
    // those that fits inside the area and touches none of the other texts, or else the first
    // that fits inside; else the nearest place inside that leaves the mark uncovered. A name
    // whose place lies beyond the view's edge (a sensor at the rim of the view) or on its own
    // sensor (a sensor facing the viewer) is then still written, and readable.
    static Box PlaceName(const Box& name, const Mark& mark, const Box& area, const std::vector<Box>& others = {});

    // Moves each axis letter that touches another fixed text (or a letter placed before it) to
    // the nearest place, in steps of its own size, where it touches none.
    static void MoveLetters(std::vector<Box>& boxes);
    // For each box, whether its text is written.
    static std::vector<bool> Shown(const std::vector<Box>& boxes);
    static bool Touch(const Box& a, const Box& b);
};
