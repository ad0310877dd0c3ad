#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// At a program's start: each file that a save of a program killed since left cut is told in a
// box, with where its old contents are kept (UnfinishedSaves), once.
class UnfinishedSaveNotice {
public:
    // "The save of %s was cut off …  Its old contents are kept whole in %s." in each program's
    // table.
    static constexpr std::uint32_t kTextId = 29022;

    // The number of files told.
    static std::size_t Tell(plat::IUserPrompt& prompt, const plat::StringTable& strings);
};
