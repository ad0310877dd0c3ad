#include "kernel/data/MarkerTextRecord.h"

#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <string_view>

TAG_MARKER_TEXT_OUT MarkerTextRecord::Make(const std::string& textUtf8, std::uint32_t value)
{
    TAG_MARKER_TEXT_OUT marker{};
    marker.value = value;
    // The loaders read the field as 8-bit text, so the text is stored that way ('?' for what
    // the code page cannot hold), never in the 16-bit form that the last byte would spoil.
    // Text of 7-bit characters reads the same in the code page and goes in as it is: an alarm
    // may insert a marker at every hit, and converting each would cost the user-interface
    // thread while the data thread waits for it.
    const auto sevenBit = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    std::string converted;
    std::string_view bytes = textUtf8;
    if (!std::all_of(textUtf8.begin(), textUtf8.end(), sevenBit)) {
        converted = plat::Cp1251::fromUtf16(plat::toUtf16(textUtf8));
        bytes = converted;
    }
    std::memcpy(marker.text, bytes.data(), std::min(bytes.size(), sizeof marker.text - 1));
    marker.text[sizeof marker.text - 1] = 0;
    return marker;
}
