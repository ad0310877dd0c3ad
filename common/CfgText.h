#pragma once

#include <string>
#include <string_view>

// Fixed-size text fields of stored records. A field of N bytes holds either 8-bit text in
// the system's code page (zero-terminated, last byte 0) or UTF-16LE text marked by 0x01 0x01
// in its last two bytes. Older readers know only the 8-bit form, so text that the code page
// can hold is always written that way.

// Reads the field into a buffer of destinationSize characters, always zero-terminated.
// Nothing happens when a pointer is null or either size is below 2.
void ReadCfgText(const void* field, char16_t* destination, int fieldSize, int destinationSize);

// The same, for callers that keep the text as a string.
std::u16string ReadCfgText(const void* field, int fieldSize);

// Stores a zero-terminated text into the field. Nothing happens when a pointer is null or
// the field is below 2 bytes.
void WriteCfgText(const char16_t* text, void* field, int fieldSize);

// The same pair for callers that keep the text as UTF-8.
std::string ReadCfgUtf8(const void* field, int fieldSize);
void WriteCfgUtf8(std::string_view text, void* field, int fieldSize);
