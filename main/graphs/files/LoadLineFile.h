#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One row of the load-line table: the X, Y and comment cells as typed (UTF-8).
struct LoadLineRow {
    std::string x;
    std::string y;
    std::string comment;
    friend bool operator==(const LoadLineRow&, const LoadLineRow&) = default;
};

// The load-line file (*.nag): 16-bit little-endian text without a byte-order mark, lines
// ending in CR LF. Line 1 is "!" and the line's name; then one line per table row,
// "X<TAB>Y<TAB>comment" with "-" for an empty X or Y cell, or the comment alone when both
// are empty. Reading also takes 8-bit lines in the system's code page.
class LoadLineFile {
public:
    struct Content {
        std::string name;
        std::vector<LoadLineRow> rows;
    };

    // The table's row limit: a longer file fills this many rows.
    static constexpr std::size_t kMaxRows = 10000;

    // False when the file can't be created or written.
    static bool Save(const std::filesystem::path& path, const std::string& name,
                     const std::vector<LoadLineRow>& rows);
    // None when the file can't be opened. A first line without "!" is the first row.
    static std::optional<Content> Load(const std::filesystem::path& path);

    // The cells a file line fills: X "%d", Y "%.2f", the comment with tabs and line ends
    // made blanks. None for a line without any token (the row stays as it was).
    static std::optional<LoadLineRow> ParseRow(const std::string& line);
    static std::string FormatRow(const LoadLineRow& row);
};
