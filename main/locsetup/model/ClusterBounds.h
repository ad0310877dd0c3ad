#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The four upper bounds of the cluster legend's first four classes (the fifth holds what lies
// above the fourth), as the clustering dialog steps them: every bound stays at least 1 and
// strictly between its neighbours; the fourth has no upper limit.
class ClusterBounds {
public:
    static constexpr std::uint32_t kMaxBound = 1000000;

    // The values the dialog shows for one kind: "to" k = bound k, "from" k + 1 = bound k + 1
    // (k = 1 … 3), "more then" = bound 4; "from" 1 is 1 for event counts.
    struct Shown {
        std::array<std::uint32_t, 4> from;
        std::array<std::uint32_t, 4> to;
        std::uint32_t moreThan;
    };

    static Shown ShownValues(const std::uint32_t (&bounds)[4]);
    // Whether bound k (0 … 3) may take the value.
    static bool Accepts(const std::uint32_t (&bounds)[4], int k, std::int64_t value);
    // The range of bound k's spin button.
    static std::array<std::uint32_t, 2> SpinRange(const std::uint32_t (&bounds)[4], int k);
};
