#pragma once

#include "platform/FormatArg.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace plat {

// printf-style formatting for texts of our own (string tables, fixed formats) with a check of
// every argument against the field that consumes it. Text that comes from a file or an operator
// is an argument, never the format.
//
// Fields: %[flags][width][.precision][length]conversion with flags - + space # 0, width and
// precision as digits or * (taken from an integer argument), the length modifiers h hh l ll L
// z j t I I32 I64 (accepted and ignored: the argument's own type decides), and the conversions
// d i u o x X (integers; a char prints its code), c (a char as its byte, another integer as a
// Unicode code point in UTF-8), s (text: const char*, std::string, std::string_view, 16-bit
// text; width and precision count characters, not bytes), f F e E g G a A (floating point),
// p (pointers) and %%.
//
// Nothing is undefined: a field whose argument has the wrong kind prints "<?field>", a field
// with no argument left prints "<!field>", a width or precision above kMaxFormatWidth prints
// "<?field>"; an unknown conversion (or a lone % at the end) is copied as it stands and takes
// no argument; arguments left over are ignored.
inline constexpr int kMaxFormatWidth = 1024;

std::string formatArgs(std::string_view fmt, std::span<const FormatArg* const> args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(fmt, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        std::array<const FormatArg*, sizeof...(Args)> pointers{};
        for (std::size_t i = 0; i < pointers.size(); ++i)
            pointers[i] = &list[i];
        return formatArgs(fmt, pointers);
    }
}

} // namespace plat
