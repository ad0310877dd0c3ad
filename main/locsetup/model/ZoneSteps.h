#pragma once

#include <cstdint>
#include <vector>

// Stepping through a zone editor's zones: round from the first to the last and back, and the
// zone that becomes current when the current one is deleted.
class ZoneSteps {
public:
    // The zone before the current one, the last before the first; 0 without zones.
    static int Previous(int current, std::uint32_t count)
    {
        return count == 0 ? 0 : (current <= 0 || current > int(count) ? int(count) : current) - 1;
    }
    // The zone after the current one, the first after the last; 0 without zones.
    static int Next(int current, std::uint32_t count) { return current >= 0 && current + 1 < int(count) ? current + 1 : 0; }

    // Removes the current zone of the array; false when there is none. The current zone then
    // becomes the one before it (the last when it was the first), or 0 when none is left.
    template <typename Zone>
    static bool Remove(std::vector<Zone>& zones, int& current)
    {
        if (current < 0 || std::size_t(current) >= zones.size())
            return false;
        zones.erase(zones.begin() + current);
        current = Previous(current, std::uint32_t(zones.size()));
        return true;
    }
};
