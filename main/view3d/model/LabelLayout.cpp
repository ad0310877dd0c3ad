/*
 * Places and thins the texts of a view using nothing but their rectangles. Names are placed one at
 * a time against their mark; letters are then moved within the shared list of boxes, and the last
 * step only decides which boxes are written. The axis word steers it: a negative one marks a fixed
 * text, 0 to 2 a scale value. Letters have to be moved before the values are thinned, because the
 * values give way to the fixed texts where these finally stand. One test with one gap decides
 * everywhere whether two texts collide.
 */
#include "main/view3d/model/LabelLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

// How far a letter looks for a free place, in steps of its own size.
constexpr int kMostSteps = 6;

LabelLayout::Box Shifted(const LabelLayout::Box& b, double dx, double dy)
{
    return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy, b.axis};
}

// The box moved the least to lie inside the area (its top left kept inside when it is larger).
LabelLayout::Box Inside(const LabelLayout::Box& b, const LabelLayout::Box& area)
{
    // The left and top edges are tested last, with the shift so far included, so they win when the
    // box is larger than the area.
    double dx = 0, dy = 0;
    if (b.right > area.right)
        dx = area.right - b.right;
    if (b.left + dx < area.left)
        dx = area.left - b.left;
    if (b.bottom > area.bottom)
        dy = area.bottom - b.bottom;
    if (b.top + dy < area.top)
        dy = area.top - b.top;
    return Shifted(b, dx, dy);
}

bool Within(const LabelLayout::Box& b, const LabelLayout::Box& area)
{
    return b.left >= area.left && b.right <= area.right && b.top >= area.top && b.bottom <= area.bottom;
}

// Whether the box covers part of the mark's disc.
bool Covers(const LabelLayout::Box& b, const LabelLayout::Mark& m)
{
    // Clamping the centre to the box gives the box's point nearest to the mark. A box that just
    // reaches the disc's edge does not cover it.
    const double nx = std::clamp(m.x, b.left, b.right), ny = std::clamp(m.y, b.top, b.bottom);
    return std::hypot(nx - m.x, ny - m.y) < m.radius;
}

} // namespace

LabelLayout::Box LabelLayout::PlaceName(const Box& name, const Mark& mark, const Box& area,
                                        const std::vector<Box>& others)
{
    // A name that can stay does so even if it touches other texts; they count only once it has to
    // move.
    if (Within(name, area) && !Covers(name, mark))
        return name;
    const double w = name.right - name.left, h = name.bottom - name.top;
    const double reach = mark.radius + kGap;
    const auto at = [&](double left, double top) { return Box{left, top, left + w, top + h, name.axis}; };
    const Box beside[] = {at(mark.x + reach, mark.y - h / 2), at(mark.x - reach - w, mark.y - h / 2),
                          at(mark.x - w / 2, mark.y - reach - h), at(mark.x - w / 2, mark.y + reach)};
    const auto clear = [&others](const Box& b) {
        return std::none_of(others.begin(), others.end(), [&b](const Box& o) { return Touch(b, o); });
    };
    // Free sides are tried first. The second pass gives up the distance to the other texts but
    // still insists on the area.
    for (const Box& b : beside)
        if (Within(b, area) && clear(b))
            return b;
    for (const Box& b : beside)
        if (Within(b, area))
            return b;
    // No side has the room: the nearest place inside that leaves the mark uncovered, else the
    // name's own place inside.
    for (const Box& b : beside) {
        const Box moved = Inside(b, area);
        if (!Covers(moved, mark))
            return moved;
    }
    return Inside(name, area);
}

bool LabelLayout::Touch(const Box& a, const Box& b)
{
    // A gap of exactly kGap is enough: a text ending at 10 and one starting at 13 are apart, one
    // starting at 12 touches.
    return a.left < b.right + kGap && b.left < a.right + kGap && a.top < b.bottom + kGap && b.top < a.bottom + kGap;
}

void LabelLayout::MoveLetters(std::vector<Box>& boxes)
{
    // The order settles ties within one step: right, up, down, left, then the diagonals. Up is -1,
    // as y grows downwards.
    static constexpr std::array<std::pair<int, int>, 8> kDirections = {
        {{1, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}}};
    // Scale values are ignored here since they are thinned around the letters later. The box
    // itself is skipped, or it would collide with its own place.
    const auto free = [&boxes](const Box& at, std::size_t self) {
        for (std::size_t k = 0; k < boxes.size(); ++k)
            if (k != self && boxes[k].axis < 0 && Touch(at, boxes[k]))
                return false;
        return true;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].axis != kLetter || free(boxes[i], i))
            continue;
        // The gap is part of the step, so the first step already clears the old place by kGap.
        const double w = boxes[i].right - boxes[i].left + kGap, h = boxes[i].bottom - boxes[i].top + kGap;
        bool placed = false;
        // Every direction is tried at one distance before the next. A letter that finds nothing
        // within kMostSteps stays where it was.
        for (int step = 1; step <= kMostSteps && !placed; ++step)
            for (const auto& [dx, dy] : kDirections) {
                const Box at = Shifted(boxes[i], dx * step * w, dy * step * h);
                if (free(at, i)) {
                    boxes[i] = at;
                    placed = true;
                    break;
                }
            }
    }
}

std::vector<bool> LabelLayout::Shown(const std::vector<Box>& boxes)
{
    std::vector<bool> shown(boxes.size(), false);
    std::vector<std::size_t> kept;
    // Fixed texts are kept before any value is looked at, so a value can never push one out.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].axis < 0) {
            shown[i] = true;
            kept.push_back(i);
        }
    const auto touchesKept = [&](std::size_t i) {
        for (std::size_t k : kept)
            if (Touch(boxes[i], boxes[k]))
                return true;
        return false;
    };
    // Axes are handled in order, so where values of two axes collide the lower axis keeps its own.
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::size_t> values;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].axis == axis)
                values.push_back(i);
        // The smallest step at which the axis's own values stand apart; the first value always
        // stays, so that the scale keeps its start.
        std::size_t step = 1;
        // All pairs of the thinned values are compared, not just neighbours. Five values that each
        // touch only the next give step 2 and leave the first, third and fifth. If no step works,
        // it ends at the number of values and only the first remains.
        for (; step < values.size(); ++step) {
            bool apart = true;
            for (std::size_t a = 0; apart && a < values.size(); a += step)
                for (std::size_t b = a + step; apart && b < values.size(); b += step)
                    apart = !Touch(boxes[values[a]], boxes[values[b]]);
            if (apart)
                break;
        }
        // The step is fixed by now, so a value dropped for touching a kept text leaves a hole and
        // does not shift the others.
        std::vector<std::size_t> chosen;
        for (std::size_t a = 0; a < values.size(); a += step)
            if (!touchesKept(values[a]))
                chosen.push_back(values[a]);
        for (std::size_t i : chosen) {
            shown[i] = true;
            kept.push_back(i);
        }
    }
    return shown;
}
