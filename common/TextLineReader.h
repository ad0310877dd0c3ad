#pragma once

#include <cstdio>

// Reading text files that may hold 16-bit (UTF-16LE) or 8-bit (the system's code page) text,
// line by line or token by token, into UTF-16 buffers of n units (always zero-terminated).

// 0 for no buffer; 1 when the zero-terminated 16-bit buffer is really 8-bit text read two
// bytes at a time (the bytes before the first zero byte are twice the units before the first
// zero unit, rounded down), else 2.
int IsWideText(const char16_t* buffer);

// IsWideText of up to 255 16-bit units from the start of the file (0 when nothing could be
// read); the file position is kept.
int IsWideTextFile(std::FILE* file);

// One line with its line feed (at most n - 1 units) in either form; *encoding (when given)
// receives 1 for 8-bit, 2 for 16-bit text. False for no file or buffer, or nothing read.
bool ReadTextLineEnc(int* encoding, std::FILE* file, char16_t* buffer, int n);
bool ReadTextLine(std::FILE* file, char16_t* buffer, int n);

// Reads the next token of a line: the text before the separator, with the file positioned
// right after the separator so the next call continues with the rest of the line; a line
// without the separator is read whole.
bool ReadTextToken(std::FILE* file, char16_t* buffer, int n, char16_t separator);
// Whether a token so read ended its line (holds the line feed): the line had no separator
// after it.
bool TokenEndsLine(const char16_t* token);

// Compares a stored text field (see ReadCfgText) with a text: negative, 0 or positive.
int CompareCfgText(const void* field, const char16_t* text, int fieldSize);
