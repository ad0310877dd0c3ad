#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace plat {

// One argument of plat::format, kept with its kind so that the formatter can check it against
// the field that consumes it. Built only inside format(); text arguments are borrowed for the
// duration of that call (16-bit text is converted to UTF-8 and owned).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Char, Floating, Text, Pointer };

    template <typename T>
    FormatArg(const T& value) // NOLINT: implicit on purpose, one per argument
    {
        if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                      std::is_same_v<T, unsigned char>) {
            kind_ = Kind::Char;
            signed_ = static_cast<char>(value);
            size_ = 1;
        } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> ||
                             std::is_same_v<T, wchar_t>) {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<std::uint32_t>(value);
            size_ = sizeof(T);
        } else if constexpr (std::is_enum_v<T>) {
            setInteger(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_integral_v<T>) {
            setInteger(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            kind_ = Kind::Floating;
            floating_ = static_cast<double>(value);
        } else if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
            setUtf16(std::u16string_view(value));
        } else if constexpr (std::is_array_v<T> &&
                             std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
            // A literal or a fixed text field: up to its terminator, never past its end.
            kind_ = Kind::Text;
            text_ = std::string_view(value, std::char_traits<char>::find(value, std::extent_v<T>, '\0')
                                                ? std::char_traits<char>::length(value)
                                                : std::extent_v<T>);
        } else if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                             std::is_same_v<std::decay_t<T>, char*>) {
            kind_ = Kind::Text;
            if (value == nullptr)
                text_ = "(null)";
            else
                text_ = std::string_view(value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            kind_ = Kind::Text;
            text_ = std::string_view(value);
        } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
            kind_ = Kind::Pointer;
            pointer_ = reinterpret_cast<const void*>(value);
        } else {
            static_assert(sizeof(T) == 0, "plat::format cannot print this type");
        }
    }

    FormatArg(const FormatArg&) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    Kind kind() const { return kind_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    // Size of the original integer type in bytes (for %x of a negative value).
    std::size_t size() const { return size_; }
    double floatingValue() const { return floating_; }
    std::string_view text() const { return owned_.empty() ? text_ : std::string_view(owned_); }
    const void* pointer() const { return pointer_; }

private:
    template <typename I>
    void setInteger(I value)
    {
        size_ = sizeof(I);
        if constexpr (std::is_signed_v<I>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    void setUtf16(std::u16string_view text);

    Kind kind_ = Kind::Signed;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    std::size_t size_ = 0;
    double floating_ = 0;
    std::string_view text_;
    std::string owned_;
    const void* pointer_ = nullptr;
};

} // namespace plat
