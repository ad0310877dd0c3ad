#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The texts of one deliverable by identifier (identifiers of different deliverables overlap
// with different texts, so each has its own table). Tables are compiled in from
// resources/strings/<name>.tsv by ae_add_string_table() in cmake/StringTables.cmake, which
// defines `const plat::StringTable& <FunctionName>()`; the caller declares that function.
// Lookups are a binary search over the ids and safe from any thread.
class StringTable {
public:
    struct Entry {
        std::uint32_t id;
        std::string_view text;
    };

    // Entries in any order; of repeated ids the first counts.
    StringTable(std::string_view name, std::span<const Entry> entries);

    // The text, or an empty text and (once per id) a warning on stderr when the id is missing.
    const std::string& get(std::uint32_t id) const;
    bool contains(std::uint32_t id) const;
    std::size_t size() const { return ids_.size(); }
    const std::string& name() const { return name_; }

private:
    // Index of the id, or size() when missing.
    std::size_t find(std::uint32_t id) const;
    void warnMissing(std::uint32_t id) const;

    std::string name_;
    std::vector<std::uint32_t> ids_;
    std::vector<std::string> texts_;
    mutable std::mutex warnedMutex_;
    mutable std::set<std::uint32_t> warned_;
};

} // namespace plat
