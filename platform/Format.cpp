/*
 * Expands a printf-style format into a string, checking each argument's kind before it is printed.
 * formatArgs walks the format once, copying plain text and handing each field to parseField;
 * resolveStars then takes the '*' values from the arguments, and printField picks the printer for
 * the conversion. Numbers and pointers go through snprintf with a pattern rebuilt for the stored
 * type, while text and characters are padded here by counting UTF-8 characters. The index next is
 * shared by formatArgs and the star helpers, so arguments are consumed from left to right: width,
 * precision, value.
 */
#include "platform/Format.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace plat {

namespace {

// One %-field as parsed from the format.
struct Field {
    std::string_view text; // the field as written, for markers and unknown conversions
    std::string flags;
    bool starWidth = false;
    bool starPrecision = false;
    int width = -1;
    int precision = -1;
    bool tooWide = false;
    char conversion = 0;
};

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isKnownConversion(char c)
{
    // The letter n is missing, so %n is copied as text and does not reach snprintf. A letter added
    // here needs its own case in printField, whose default treats what remains as floating point.
    static constexpr std::string_view known = "diuoxXcsfFeEgGaAp";
    return known.find(c) != std::string_view::npos;
}

// Reads digits at pos; marks the field too wide when the number passes the bound.
int readNumber(std::string_view fmt, std::size_t& pos, Field& field)
{
    int value = 0;
    while (pos < fmt.size() && isDigit(fmt[pos])) {
        // Growth stops once the bound is passed, so a long run of digits cannot overflow int:
        // 99999 becomes 9, 99, 999, 9999 and stays there, which is above 1024. The remaining
        // digits are still skipped so that parsing goes on after them.
        if (value <= kMaxFormatWidth)
            value = value * 10 + (fmt[pos] - '0');
        ++pos;
    }
    if (value > kMaxFormatWidth)
        field.tooWide = true;
    return value;
}

void skipLengthModifier(std::string_view fmt, std::size_t& pos)
{
    // Longer modifiers come before their own prefixes: with h first, %hhd would lose one h and
    // take the other as its conversion.
    for (std::string_view length : {"I64", "I32", "hh", "ll", "h", "l", "L", "z", "j", "t", "I"}) {
        if (fmt.substr(pos).starts_with(length)) {
            pos += length.size();
            return;
        }
    }
}

// Parses the field that starts with the '%' at start. Returns nothing when the format ends
// inside the field.
std::optional<Field> parseField(std::string_view fmt, std::size_t start)
{
    Field field;
    std::size_t pos = start + 1;
    while (pos < fmt.size() && isFlag(fmt[pos]))
        field.flags += fmt[pos++];
    if (pos < fmt.size() && fmt[pos] == '*') {
        field.starWidth = true;
        ++pos;
    } else if (pos < fmt.size() && isDigit(fmt[pos])) {
        field.width = readNumber(fmt, pos, field);
    }
    if (pos < fmt.size() && fmt[pos] == '.') {
        ++pos;
        if (pos < fmt.size() && fmt[pos] == '*') {
            field.starPrecision = true;
            ++pos;
        } else {
            field.precision = readNumber(fmt, pos, field);
        }
    }
    skipLengthModifier(fmt, pos);
    if (pos >= fmt.size())
        return std::nullopt;
    field.conversion = fmt[pos];
    // The text must span the whole field, since formatArgs moves on by its length: %-5d gives 4.
    field.text = fmt.substr(start, pos - start + 1);
    return field;
}

bool isInteger(const FormatArg& arg)
{
    return arg.kind() == FormatArg::Kind::Signed || arg.kind() == FormatArg::Kind::Unsigned ||
           arg.kind() == FormatArg::Kind::Char;
}

std::string marker(char kind, const Field& field)
{
    std::string text = "<";
    text += kind;
    text += field.text;
    text += '>';
    return text;
}

// Runs snprintf on a field we rebuilt ourselves for a value of a known type.
template <typename T>
std::string printOne(const Field& field, const char* length, char conversion, T value)
{
    // Width and precision travel as int arguments, so the pattern holds only stars for them: the
    // flag '-' and width 5 for a signed integer give %-*lld. The branches below must pass exactly
    // the arguments the pattern names.
    std::string pattern = "%" + field.flags;
    if (field.width >= 0)
        pattern += "*";
    if (field.precision >= 0)
        pattern += ".*";
    pattern += length;
    pattern += conversion;
    const int width = field.width < 0 ? 0 : field.width;
    const int precision = field.precision < 0 ? 0 : field.precision;
    auto print = [&](char* buffer, std::size_t size) {
        if (field.width >= 0 && field.precision >= 0)
            return std::snprintf(buffer, size, pattern.c_str(), width, precision, value);
        if (field.width >= 0)
            return std::snprintf(buffer, size, pattern.c_str(), width, value);
        if (field.precision >= 0)
            return std::snprintf(buffer, size, pattern.c_str(), precision, value);
        return std::snprintf(buffer, size, pattern.c_str(), value);
    };
    const int needed = print(nullptr, 0);
    // Zero is a valid result, such as 0 printed with %.0d, and a negative number is an snprintf
    // error; both give empty text.
    if (needed <= 0)
        return {};
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    print(out.data(), out.size());
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::uint64_t asUnsigned(const FormatArg& arg)
{
    if (arg.kind() == FormatArg::Kind::Unsigned)
        return arg.unsignedValue();
    // Two's complement of the value in its own width (a char is promoted to int), as printf
    // shows a negative value under %x.
    const std::size_t bytes = arg.kind() == FormatArg::Kind::Char ? 4 : arg.size();
    const auto bits = static_cast<std::uint64_t>(arg.signedValue());
    // An int of -1 keeps its low 32 bits and shows as ffffffff under %x. Eight bytes are returned
    // as they are, because shifting a 64-bit value by 64 is undefined.
    return bytes >= 8 ? bits : bits & ((std::uint64_t{1} << (bytes * 8)) - 1);
}

std::string printInteger(const Field& field, const FormatArg& arg)
{
    const char c = field.conversion;
    if ((c == 'd' || c == 'i') && arg.kind() != FormatArg::Kind::Unsigned)
        return printOne(field, "ll", c, static_cast<long long>(arg.signedValue()));
    // An unsigned argument under %d prints with u, so a value above the signed maximum does not
    // turn negative.
    const char conversion = (c == 'd' || c == 'i') ? 'u' : c;
    return printOne(field, "ll", conversion, static_cast<unsigned long long>(asUnsigned(arg)));
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// The first `characters` characters of UTF-8 text, never cutting one in half.
std::string_view utf8Prefix(std::string_view text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // With a limit of 1, a two-byte character followed by a letter is cut at index 2,
            // where the next character starts; a limit of 0 returns empty text at the first
            // character.
            if (seen == characters)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

std::string pad(std::string_view text, const Field& field)
{
    std::string out(text);
    const std::size_t length = utf8Length(text);
    // The length is in characters, so accented text lines up with plain text; only spaces are
    // added, even under the 0 flag.
    if (field.width > 0 && length < static_cast<std::size_t>(field.width)) {
        const std::string spaces(static_cast<std::size_t>(field.width) - length, ' ');
        const bool left = field.flags.find('-') != std::string::npos;
        out = left ? out + spaces : spaces + out;
    }
    return out;
}

std::optional<std::string> encodeUtf8(std::uint64_t codePoint)
{
    // Surrogates and values past the last Unicode code point have no UTF-8 form. The check must
    // come before the narrowing to 32 bits, which could otherwise turn a large value into a valid
    // one.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    std::string out;
    const auto cp = static_cast<std::uint32_t>(codePoint);
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // 0x20AC splits into 2, 02 and 2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::optional<std::string> printChar(const Field& field, const FormatArg& arg)
{
    if (arg.kind() == FormatArg::Kind::Char)
        return pad(std::string(1, static_cast<char>(arg.signedValue())), field);
    if (arg.kind() == FormatArg::Kind::Signed && arg.signedValue() < 0)
        return std::nullopt;
    const std::uint64_t codePoint = arg.kind() == FormatArg::Kind::Signed
                                        ? static_cast<std::uint64_t>(arg.signedValue())
                                        : arg.unsignedValue();
    const auto encoded = encodeUtf8(codePoint);
    if (!encoded)
        return std::nullopt;
    return pad(*encoded, field);
}

std::string printText(const Field& field, const FormatArg& arg)
{
    std::string_view text = arg.text();
    if (field.precision >= 0)
        text = utf8Prefix(text, static_cast<std::size_t>(field.precision));
    return pad(text, field);
}

// The printed field, or nothing when the argument does not suit the conversion.
std::optional<std::string> printField(const Field& field, const FormatArg& arg)
{
    switch (field.conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        if (!isInteger(arg))
            return std::nullopt;
        return printInteger(field, arg);
    case 'c':
        if (!isInteger(arg))
            return std::nullopt;
        return printChar(field, arg);
    case 's':
        if (arg.kind() != FormatArg::Kind::Text)
            return std::nullopt;
        return printText(field, arg);
    case 'p':
        // A char pointer is stored as Text, so it prints under %s and gets the '?' marker under
        // %p.
        if (arg.kind() != FormatArg::Kind::Pointer)
            return std::nullopt;
        return printOne(field, "", 'p', arg.pointer());
    default: // floating point
        if (arg.kind() != FormatArg::Kind::Floating)
            return std::nullopt;
        return printOne(field, "", field.conversion, arg.floatingValue());
    }
}

// Takes an integer for a '*'; false when it is missing or not an integer.
bool takeStar(std::span<const FormatArg* const> args, std::size_t& next, int& value,
              char& failure)
{
    if (next >= args.size()) {
        failure = '!';
        return false;
    }
    // The argument is used up before it is checked, so one of the wrong kind does not come round
    // again as the field's value.
    const FormatArg& arg = *args[next++];
    if (!isInteger(arg)) {
        failure = '?';
        return false;
    }
    // Clamping comes before the cast: 2 to the power 63 would turn negative as a long long, but as
    // 1025 it fails the range check.
    const long long raw = arg.kind() == FormatArg::Kind::Unsigned
                              ? static_cast<long long>(arg.unsignedValue() > kMaxFormatWidth + 1u
                                                           ? kMaxFormatWidth + 1u
                                                           : arg.unsignedValue())
                              : arg.signedValue();
    if (raw > kMaxFormatWidth || raw < -kMaxFormatWidth) {
        failure = '?';
        return false;
    }
    value = static_cast<int>(raw);
    return true;
}

// Resolves '*' width and precision; a negative width means left alignment and a negative
// precision none, as in printf.
bool resolveStars(Field& field, std::span<const FormatArg* const> args, std::size_t& next,
                  char& failure)
{
    if (field.starWidth) {
        int width = 0;
        if (!takeStar(args, next, width, failure))
            return false;
        if (width < 0) {
            // A width of -8 becomes the '-' flag with width 8; field.text still holds the field as
            // written, so a marker shows the star.
            field.flags += '-';
            width = -width;
        }
        field.width = width;
    }
    if (field.starPrecision) {
        int precision = 0;
        if (!takeStar(args, next, precision, failure))
            return false;
        field.precision = precision < 0 ? -1 : precision;
    }
    return true;
}

} // namespace

std::string formatArgs(std::string_view fmt, std::span<const FormatArg* const> args)
{
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < fmt.size()) {
        const std::size_t percent = fmt.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(fmt.substr(pos));
            break;
        }
        out.append(fmt.substr(pos, percent - pos));
        // Only a directly following % is the escape; %5% parses as an unknown conversion and is
        // copied as written.
        if (percent + 1 < fmt.size() && fmt[percent + 1] == '%') {
            out += '%';
            pos = percent + 2;
            continue;
        }
        std::optional<Field> field = parseField(fmt, percent);
        if (!field) { // the format ends inside a field: keep the text as it stands
            out.append(fmt.substr(percent));
            break;
        }
        pos = percent + field->text.size();
        if (!isKnownConversion(field->conversion)) {
            out.append(field->text);
            continue;
        }
        char failure = 0;
        if (!resolveStars(*field, args, next, failure)) {
            // With a bad width in %*d, takeStar has used up the width and this skips the number,
            // so a following %s still gets its own argument. After '!' nothing is left to skip.
            if (failure == '?' && next < args.size())
                ++next; // the value that belonged to the field
            out += marker(failure, *field);
            continue;
        }
        if (next >= args.size()) {
            out += marker('!', *field);
            continue;
        }
        const FormatArg& arg = *args[next++];
        std::optional<std::string> printed;
        // A field that is too wide has already taken its argument, so the fields after it keep
        // theirs.
        if (!field->tooWide)
            printed = printField(*field, arg);
        out += printed ? *printed : marker('?', *field);
    }
    return out;
}

} // namespace plat
