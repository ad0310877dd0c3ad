#include "main/view3d/model/LabelLayout.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

// How far a letter looks for a free place, in steps of its own size.
constexpr int kMostSteps = 6;

LabelLayout::Box Shifted(const LabelLayout::Box& b, double dx, double dy)
{
    return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy, b.axis};
}

} // namespace

bool LabelLayout::Touch(const Box& a, const Box& b)
{
    return a.left < b.right + kGap && b.left < a.right + kGap && a.top < b.bottom + kGap && b.top < a.bottom + kGap;
}

void LabelLayout::MoveLetters(std::vector<Box>& boxes)
{
    static constexpr std::array<std::pair<int, int>, 8> kDirections = {
        {{1, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}}};
    const auto free = [&boxes](const Box& at, std::size_t self) {
        for (std::size_t k = 0; k < boxes.size(); ++k)
            if (k != self && boxes[k].axis < 0 && Touch(at, boxes[k]))
                return false;
        return true;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].axis != kLetter || free(boxes[i], i))
            continue;
        const double w = boxes[i].right - boxes[i].left + kGap, h = boxes[i].bottom - boxes[i].top + kGap;
        bool placed = false;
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
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::size_t> values;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].axis == axis)
                values.push_back(i);
        // The smallest step at which the axis's own values stand apart; the first value always
        // stays, so that the scale keeps its start.
        std::size_t step = 1;
        for (; step < values.size(); ++step) {
            bool apart = true;
            for (std::size_t a = 0; apart && a < values.size(); a += step)
                for (std::size_t b = a + step; apart && b < values.size(); b += step)
                    apart = !Touch(boxes[values[a]], boxes[values[b]]);
            if (apart)
                break;
        }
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
