#pragma once

#include "kernel/hardware/ExportBlock.h"

#include <cstdint>

// The check words of the export settings record as its pages read and write them: group g
// (0 to 6) holds its own word and then up to 63 item words. Groups 5 and 6 are the parameter
// lists of the filter window and the synchronous view; there only the low 16 bits of a word
// are the check, the high 16 bits the column width the windows keep.
namespace export_checks {

inline constexpr int kGroups = 7;
inline constexpr int kExportGroups = 5;
inline constexpr int kItemsPerGroup = 63;
inline constexpr int kFilterListGroup = 5;
inline constexpr int kSyncListGroup = 6;
inline constexpr int kListEntries = 26;

// Item -1 is the group's own word. Out-of-range groups or items read 0 and are not written.
std::uint32_t Word(const ExportBlock::Bytes& record, int group, int item);
void SetWord(ExportBlock::Bytes& record, int group, int item, std::uint32_t value);

// The record's number of groups held (offset 4): stored checks count only below it.
std::uint32_t GroupCount(const ExportBlock::Bytes& record);

// The item slot of a parameter list position (0 to 25): the lists show the energy columns
// before the slots hold them, so positions 11 on are moved; -1 out of range.
int ListSlot(int position);

// A list word after the operator's check: an entry whose tick did not change keeps its word,
// a changed one takes 0 or 1 in the low 16 bits under its old high 16 bits.
std::uint32_t ListWord(std::uint32_t old, bool checked);

} // namespace export_checks
