#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The object table a metafile's records fill: a fixed number of slots, each empty or holding
// one object. Records that create an object without naming a slot take the lowest empty one;
// a bitmap of the empty slots, with a summary word per 64 of its words, finds it in a few
// steps however full the table is, so a file of millions of such records reads in time
// proportional to its length. The slots themselves are made as far as objects reach: a file
// that names 65,535 objects and makes a few costs a few.
template <class T> class MetafileObjectTable {
public:
    explicit MetafileObjectTable(std::size_t slots)
        : count_(slots), empty_((slots + 63) / 64, ~std::uint64_t{0}), summary_((empty_.size() + 63) / 64, 0)
    {
        if (slots % 64 != 0 && !empty_.empty())
            empty_.back() = (std::uint64_t{1} << (slots % 64)) - 1;
        for (std::size_t w = 0; w < empty_.size(); ++w)
            Summarise(w);
    }

    std::size_t size() const { return count_; }

    // Slot `index` takes the object (nothing for an index outside the table).
    void Put(std::size_t index, T object)
    {
        if (index >= count_)
            return;
        if (index >= slots_.size())
            slots_.resize(index + 1);
        slots_[index] = std::move(object);
        Mark(index, false);
    }
    // The lowest empty slot takes the object; none when every slot is taken.
    std::optional<std::size_t> PutInLowestEmpty(T object)
    {
        const std::optional<std::size_t> slot = LowestEmpty();
        if (slot)
            Put(*slot, std::move(object));
        return slot;
    }
    void Remove(std::size_t index)
    {
        // A slot not made yet is empty already.
        if (index >= slots_.size())
            return;
        slots_[index].reset();
        Mark(index, true);
    }
    // The object in slot `index`, or null.
    T* Find(std::size_t index)
    {
        return index < slots_.size() && slots_[index] ? &*slots_[index] : nullptr;
    }

private:
    std::optional<std::size_t> LowestEmpty() const
    {
        for (std::size_t s = 0; s < summary_.size(); ++s) {
            if (summary_[s] == 0)
                continue;
            const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(summary_[s]));
            return word * 64 + static_cast<std::size_t>(std::countr_zero(empty_[word]));
        }
        return std::nullopt;
    }
    void Mark(std::size_t index, bool empty)
    {
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        std::uint64_t& word = empty_[index / 64];
        word = empty ? word | bit : word & ~bit;
        Summarise(index / 64);
    }
    void Summarise(std::size_t word)
    {
        const std::uint64_t bit = std::uint64_t{1} << (word % 64);
        std::uint64_t& summary = summary_[word / 64];
        summary = empty_[word] != 0 ? summary | bit : summary & ~bit;
    }

    std::size_t count_;
    std::vector<std::optional<T>> slots_;  // as far as the highest slot ever taken
    std::vector<std::uint64_t> empty_;    // bit set: the slot is empty
    std::vector<std::uint64_t> summary_;  // bit set: the word of empty_ has an empty slot
};
