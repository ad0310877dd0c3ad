/*
 * Keeps a table of cases and variables in memory and writes it to disk only in Close, as
 * tab-separated text. Cases and variables are numbered from 1, and each edit keeps the rows as
 * wide as the name list. A new document already holds one unnamed variable and one empty case,
 * which are written too unless the caller deletes them.
 */
#include "wave/shell/table/TsvStaDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ReplacingFile.h"

namespace {

// Values a case takes: the frame table's 71 columns.
constexpr std::size_t kValues = 71;
// NaN marks an absent value; Number turns it into an empty cell.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

std::string Number(double v)
{
    if (std::isnan(v))
        return {};
    char buffer[64];
    // Gives the shortest text that reads back as the same double, whatever the locale, so 0.1
    // stays "0.1".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

} // namespace

TsvStaDocument::TsvStaDocument(std::filesystem::path path, std::vector<std::string> names)
    : path_(std::move(path)), names_(std::move(names))
{
    names_.emplace_back();
    cases_.emplace_back(names_.size(), kEmpty);
}

void TsvStaDocument::AddCases(int n, int count)
{
    // New cases go before case n; with 3 cases, n = 4 or more appends and n below 1 inserts at the
    // front.
    const auto at = static_cast<std::size_t>(std::clamp(n - 1, 0, CaseCount()));
    cases_.insert(cases_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(std::max(count, 0)),
                  std::vector<double>(names_.size(), kEmpty));
}

void TsvStaDocument::SetCaseValues(int n, const double* values)
{
    if (n < 1 || n > CaseCount())
        return;
    auto& row = cases_[static_cast<std::size_t>(n - 1)];
    // The caller's array must hold the smaller of the row width and 71 values; columns past that
    // keep what they had.
    for (std::size_t v = 0; v < row.size() && v < kValues; ++v)
        row[v] = values[v];
}

void TsvStaDocument::DeleteCases(int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, CaseCount());
    // With 5 cases, from 2 to 99 becomes 2 to 5, erasing indexes 1 to 4.
    if (from <= to)
        cases_.erase(cases_.begin() + (from - 1), cases_.begin() + to);
}

void TsvStaDocument::DeleteVariables(int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, VariableCount());
    if (from > to)
        return;
    names_.erase(names_.begin() + (from - 1), names_.begin() + to);
    for (auto& row : cases_)
        row.erase(row.begin() + std::min<std::ptrdiff_t>(from - 1, static_cast<std::ptrdiff_t>(row.size())),
                  row.begin() + std::min<std::ptrdiff_t>(to, static_cast<std::ptrdiff_t>(row.size())));
}

bool TsvStaDocument::Close()
{
    std::string text;
    auto line = [&text](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? "\t" : "") + cells[i];
        text += "\n";
    };
    line(names_);
    for (const auto& row : cases_) {
        std::vector<std::string> cells;
        for (double v : row)
            cells.push_back(Number(v));
        line(cells);
    }
    try {
        ReplacingFile::Save(path_, text.data(), text.size());
        return true;
    } catch (const FileError& e) {
        failure_.Keep(e);
        return false;
    }
}
