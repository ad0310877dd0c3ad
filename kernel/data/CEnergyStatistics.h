#pragma once

#include <cstdint>

// Energies of the hits read from a data file: the last 200 (newest first) and the ten
// largest (ascending).
class CEnergyStatistics {
public:
    static constexpr std::uint32_t kHistory = 200;
    static constexpr std::uint32_t kLargest = 10;

    void Clear();
    void Add(double energy)
    {
        AddToHistory(energy);
        AddToLargest(energy);
    }
    // The two halves of Add: a replay that converts energies late enters them in the order of
    // their hits into the history, and into the largest only those that may be among them
    // (the largest do not depend on the order).
    void AddToHistory(double energy)
    {
        newest_ = newest_ + 1 == kHistory ? 0 : newest_ + 1;
        history_[newest_] = energy;
    }
    void AddToLargest(double energy);
    // The smallest of the ten largest: an energy not above it changes nothing.
    double SmallestOfLargest() const { return largest_[0]; }
    // Sum of the ten largest / n; 0 for n = 0.
    double H_GetSValue(std::uint32_t n) const;
    // Sum of the newest n (at most 200) / n; 0 for n = 0.
    double H_GetSkValue(std::uint32_t n) const;

private:
    // A ring: the newest energy sits at newest_, older ones before it (wrapping).
    double history_[kHistory] = {};
    std::uint32_t newest_ = 0;
    double largest_[kLargest] = {};
};
