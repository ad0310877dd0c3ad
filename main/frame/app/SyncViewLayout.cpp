/*
 * Works out the view's columns, some of its cell texts and the rows to drop for new hits. Columns
 * passes its keys in a fixed order to Add, which looks each one up in the raw settings bytes, so
 * the settings decide presence and width but not order. The functions keep no state between calls,
 * so they can be called in any order.
 */
#include "main/frame/app/SyncViewLayout.h"

#include "common/NoValue.h"
#include "main/location/LocHitFields.h"
#include "platform/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace sync_view {

namespace {

// Group 6 of the export settings: per key a 16-bit enabled word and a 16-bit width.
constexpr std::size_t kGroup6Entries = 1548;

struct KeyTitle {
    int key;
    std::uint32_t titleId;
};

// The hit's columns in the view's order; key 25 stands between 10 and 11.
constexpr KeyTitle kHitColumns[] = {
    {0, 21082},  {1, 21081},  {2, 21078},  {3, 21077},  {4, 21083},  {5, 21001},  {6, 21004},
    {7, 21002},  {8, 21005},  {9, 21216},  {10, 21090}, {25, 21091}, {11, 21015}, {12, 21016},
    {13, 21017}, {14, 21018}, {15, 21014}, {16, 21024}, {17, 21012}, {18, 21086}, {19, 21105},
};

// A zero enabled word leaves the column out, while a zero width still shows it, at kDefaultWidth.
// The words are copied bytewise because the record is a plain byte buffer with no promised
// alignment.
void Add(std::vector<Column>& columns, const std::uint8_t* info, int key, std::uint32_t titleId)
{
    if (info == nullptr)
        return;
    std::uint16_t enabled = 0, width = 0;
    std::memcpy(&enabled, info + ColumnEntryOffset(key), 2);
    std::memcpy(&width, info + ColumnEntryOffset(key) + 2, 2);
    if (enabled != 0)
        columns.push_back({key, titleId, width != 0 ? int(width) : kDefaultWidth});
}

} // namespace

// Each entry takes four bytes: key 25 stands at 1548 + 100 = 1648, its width two bytes later. Key
// 62 is the last whose entry fits in kExportInfoSize.
std::size_t ColumnEntryOffset(int key)
{
    return kGroup6Entries + 4 * std::size_t(key);
}

std::vector<Column> Columns(const std::uint8_t* exportInfo, int schemeType)
{
    std::vector<Column> columns;
    for (const KeyTitle& k : kHitColumns)
        Add(columns, exportInfo, k.key, k.titleId);
    if (schemeType < 0)
        return columns;
    // Key 20 serves two titles: type 6 shows it as 21106 and stops, the other types as 21107, with
    // the same enabled word and width.
    if (schemeType == 6) {
        Add(columns, exportInfo, 20, 21106);
        return columns;
    }
    Add(columns, exportInfo, 20, 21107);
    if (schemeType != 0)
        Add(columns, exportInfo, 21, 21108);
    if (schemeType == 5)
        Add(columns, exportInfo, 22, 21109);
    Add(columns, exportInfo, 23, 21111);
    Add(columns, exportInfo, 24, 21099);
    return columns;
}

std::string FlagsText(std::uint16_t flags, long wave)
{
    std::string text = (flags & 1) != 0 ? "A" : "- ";
    text += (flags & 4) != 0 ? "D" : " - ";
    if (wave < 0)
        text += (flags & 2) != 0 ? "O" : " -";
    else if (wave > 0)
        text += std::to_string(wave);
    else
        text += " -";
    return text;
}

// Reads back what FlagsText writes: "AD12" gives 11, and "AD -", having no digits, gives -1.
long WaveOfFlags(const std::string& cell)
{
    long n = 0;
    for (const char c : cell)
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            n = n * 10 + (c - '0');
            // Longer than any wave count: no wave.
            if (n > 0x7FFFFFFF)
                return -1;
        }
    return n > 0 ? n - 1 : -1;
}

// The sign is dropped and the fraction cut off. An exact zero gives a bare "0", but 0.4 goes on
// through the grouping and gives "  0".
std::string EnergyText(double joules)
{
    if (joules == 0)
        return "0";
    // Whole units, split as the part above 10^15 and the rest so that no digit is lost.
    const double whole = std::floor(std::fabs(joules));
    const double high = std::floor(whole / 1e15);
    const auto low = static_cast<std::uint64_t>(whole - high * 1e15);
    std::string digits = high > 0 ? plat::format("%.0f%015llu", high, static_cast<unsigned long long>(low))
                                  : std::to_string(low);
    std::string text;
    // A digit count divisible by three takes a full first group, not an empty one: six digits
    // split 3 + 3, seven 1 + 3 + 3.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    text = std::string(3 - lead, ' ') + digits.substr(0, lead);
    for (std::size_t at = lead; at < digits.size(); at += 3)
        text += " " + digits.substr(at, 3);
    return text;
}

std::string LocAmplitudeText(std::uint32_t xBits, std::uint16_t flags, std::uint16_t attenuation)
{
    if (xBits == LocHit::kInTwoEvents)
        return "***";
    if (xBits == NO_VALUE_BITS || flags < 16)
        return {};
    // The amplitude sits above the four low flag bits, and the attenuation counts in tenths: flags
    // 0x0455 with attenuation 125 give "69(12.5)".
    const int amplitude = flags >> 4;
    return attenuation != 0 ? plat::format("%d(%.1f)", amplitude, attenuation * 0.1) : std::to_string(amplitude);
}

std::string TadText(std::uint32_t xBits, std::uint16_t tad)
{
    if (xBits == LocHit::kInTwoEvents)
        return "***";
    return xBits == NO_VALUE_BITS ? std::string() : std::to_string(tad);
}

// With 80 rows on a page of 100, 50 new hits delete the 30 oldest rows. With 250 the excess is
// 230, at least a full page, so all 80 rows go and 150 hits are skipped, leaving 100 to add.
Room MakeRoom(int rows, int n, int pageSize)
{
    Room room;
    if (rows + n <= pageSize)
        return room;
    room.deleteRows = rows + n - pageSize;
    if (room.deleteRows >= pageSize) {
        room.skip = std::max(n - pageSize, 0);
        room.deleteRows = std::min(rows, pageSize);
    }
    return room;
}

} // namespace sync_view
