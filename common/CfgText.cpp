/*
 * Converts between fixed-size record fields and strings, choosing the 8-bit or the UTF-16 form by
 * the field's last two bytes when reading and by what the code page can hold when writing. Both
 * readers check their arguments and then share fieldText; the UTF-8 pair only converts around the
 * UTF-16 one. Reader and writer must agree on the mark and on the capacity, or stored texts change
 * when read back.
 */
#include "common/CfgText.h"

#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Needs a fieldSize of at least 2, which the public readers check before they come here.
bool isUtf16Field(const unsigned char* bytes, int fieldSize)
{
    return bytes[fieldSize - 2] == 0x01 && bytes[fieldSize - 1] == 0x01;
}

char16_t utf16At(const unsigned char* bytes, int index)
{
    // Low byte first, put together by hand so that neither the machine's byte order nor the
    // field's alignment matters: 0x16 0x21 gives 0x2116.
    return static_cast<char16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

// The text of a field, bounded by the field itself even when a damaged file left no
// terminator in it.
std::u16string fieldText(const unsigned char* bytes, int fieldSize)
{
    std::u16string text;
    if (isUtf16Field(bytes, fieldSize)) {
        // Leaves out the mark: a field of 32 bytes holds 15 units in bytes 0 to 29.
        const int capacity = fieldSize / 2 - 1;
        for (int i = 0; i < capacity; ++i) {
            const char16_t ch = utf16At(bytes, i);
            if (ch == 0)
                break;
            text.push_back(ch);
        }
        return text;
    }
    const auto* chars = reinterpret_cast<const char*>(bytes);
    const std::size_t length = strnlen(chars, static_cast<std::size_t>(fieldSize));
    return plat::Cp1251::toUtf16(std::string_view(chars, length));
}

} // namespace

void ReadCfgText(const void* field, char16_t* destination, int fieldSize, int destinationSize)
{
    if (!field || !destination || fieldSize < 2 || destinationSize < 2)
        return;
    const std::u16string text = fieldText(static_cast<const unsigned char*>(field), fieldSize);
    // One place is kept for the terminator, so a destination of 8 takes at most 7 characters.
    const std::size_t count = std::min<std::size_t>(text.size(), destinationSize - 1);
    std::copy_n(text.begin(), count, destination);
    destination[count] = 0;
}

std::u16string ReadCfgText(const void* field, int fieldSize)
{
    if (!field || fieldSize < 2)
        return {};
    return fieldText(static_cast<const unsigned char*>(field), fieldSize);
}

void WriteCfgText(const char16_t* text, void* field, int fieldSize)
{
    if (!text || !field || fieldSize < 2)
        return;
    const std::u16string_view view(text);
    auto* bytes = static_cast<unsigned char*>(field);

    bool exact = false;
    const std::string ansi = plat::Cp1251::fromUtf16(view, &exact);
    if (exact) {
        std::memset(bytes, 0, static_cast<std::size_t>(fieldSize));
        // Stopping one byte short keeps the last byte 0, so this form is never taken for the
        // marked one.
        std::memcpy(bytes, ansi.data(), std::min<std::size_t>(ansi.size(), fieldSize - 1));
        return;
    }

    // The rest of the field is cleared too: the text that stood there before must not
    // survive, unseen, in files the operator hands on.
    std::memset(bytes, 0, static_cast<std::size_t>(fieldSize - 2));
    const std::size_t capacity = static_cast<std::size_t>(fieldSize / 2 - 1);
    // A text that fills the capacity has no zero after it; fieldText stops at the same count.
    const std::size_t count = std::min(view.size(), capacity);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(view[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(view[i] >> 8);
    }
    bytes[fieldSize - 2] = 0x01;
    bytes[fieldSize - 1] = 0x01;
}

std::string ReadCfgUtf8(const void* field, int fieldSize)
{
    return plat::toUtf8(ReadCfgText(field, fieldSize));
}

void WriteCfgUtf8(std::string_view text, void* field, int fieldSize)
{
    // Passed as a zero-terminated text, so anything after an embedded zero is not stored.
    WriteCfgText(plat::toUtf16(text).c_str(), field, fieldSize);
}
