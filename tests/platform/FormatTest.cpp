/*
 * Checks plat::format, a printf-like function that goes by the real types of its arguments,
 * against a table of expected texts. Each row holds a closure that makes the call, and one
 * parameterised test runs it and compares the result. The first group of rows covers fields that
 * fit their arguments, the second those that do not, where the faulty field is shown in the text
 * and formatting goes on. A last test checks that text passed as an argument is not read as a
 * format.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace {

// The rows call format with different numbers and types of arguments, which no common field could
// hold, so each keeps its whole call in make. It runs inside the test and not while the table is
// built.
struct Case {
    const char* name;
    std::string expected;
    std::function<std::string()> make;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints a
// parameter, so a row appears by its name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Empty, but both groups of rows below are instantiated on it and so run through the same test
// body.
class FormatTable : public testing::TestWithParam<Case> {};

TEST_P(FormatTable, PrintsTheExpectedText)
{
    EXPECT_EQ(GetParam().make(), GetParam().expected);
}

// Its byte count differs from its letter count, which tells the two ways of measuring apart: a
// width of 5 needs two spaces before it, whereas counting bytes would add none.
const std::string kCyrillic = "\xD0\x96\xD1\x83\xD0\xBA"; // three letters, six bytes

// The size of a number comes from the argument and not from the length letters: %x prints a 16-bit
// -1 as ffff and an int -1 as ffffffff. A sign counts towards the width, so %06d turns -5 into
// -00005. A negative star width aligns left, as in C. The row names become part of the test names,
// so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fields, FormatTable,
    testing::Values(
        Case{"Int", "n=42", [] { return plat::format("n=%d", 42); }},
        Case{"IntI", "-7", [] { return plat::format("%i", -7); }},
        Case{"Unsigned", "4294967295", [] { return plat::format("%u", 4294967295u); }},
        Case{"Long", "123456789012", [] { return plat::format("%ld", 123456789012LL); }},
        Case{"LongUnsigned", "18446744073709551615",
             [] { return plat::format("%lu", UINT64_MAX); }},
        Case{"Int64Windows", "-5", [] { return plat::format("%I64d", std::int64_t{-5}); }},
        Case{"Hex", "ff FF", [] { return plat::format("%x %X", 255, 255u); }},
        Case{"HexOfNegativeKeepsItsWidth", "ffffffff", [] { return plat::format("%08x", -1); }},
        Case{"HexOfShort", "ffff", [] { return plat::format("%x", std::int16_t{-1}); }},
        Case{"ZeroPadded", "05:07", [] { return plat::format("%02d:%02d", 5, 7); }},
        Case{"ZeroPaddedNegative", "-00005", [] { return plat::format("%06d", -5); }},
        Case{"Width", "[   12]", [] { return plat::format("[%5d]", 12); }},
        Case{"PlusAndSpace", "+3  4", [] { return plat::format("%+d % d", 3, 4); }},
        Case{"CharByte", "A", [] { return plat::format("%c", 'A'); }},
        Case{"CharCodeOfCharUnderD", "65", [] { return plat::format("%d", 'A'); }},
        Case{"CharCodePoint", "\xD0\x96", [] { return plat::format("%c", 0x416); }},
        Case{"Char16", "\xD0\x96", [] { return plat::format("%c", u'\u0416'); }},
        Case{"String", "a-b", [] { return plat::format("%s-%s", std::string("a"), "b"); }},
        Case{"StringView", "xyz", [] { return plat::format("%s", std::string_view("xyz")); }},
        Case{"UnterminatedCharArrayStopsAtItsEnd", "abc",
             [] {
                 // There is no terminating zero, so the length has to come from the array's type.
                 // Passing a pointer to it instead would lose that bound.
                 const char field[3] = {'a', 'b', 'c'};
                 return plat::format("%s", field);
             }},
        Case{"NullString", "(null)", [] { return plat::format("%s", static_cast<const char*>(nullptr)); }},
        Case{"LeftAligned", "[ab    ]", [] { return plat::format("[%-6s]", "ab"); }},
        Case{"RightAligned", "[    ab]", [] { return plat::format("[%6s]", "ab"); }},
        Case{"WidthCountsCharacters", "[  " + kCyrillic + "]",
             [] { return plat::format("[%5s]", kCyrillic); }},
        Case{"PrecisionCountsCharacters", "\xD0\x96\xD1\x83",
             [] { return plat::format("%.2s", kCyrillic); }},
        Case{"Utf16Text", kCyrillic, [] { return plat::format("%s", std::u16string(u"\u0416\u0443\u043A")); }},
        Case{"Fixed", "3.14", [] { return plat::format("%.2f", 3.14159); }},
        Case{"FixedDefault", "1.500000", [] { return plat::format("%f", 1.5f); }},
        Case{"FixedWidth", "  2.50", [] { return plat::format("%6.2f", 2.5); }},
        Case{"General", "0.0001 1e+06", [] { return plat::format("%g %g", 0.0001, 1e6); }},
        Case{"Exponent", " 1.235e+03", [] { return plat::format("%10.3e", 1234.56); }},
        Case{"Percent", "50%", [] { return plat::format("%d%%", 50); }},
        Case{"StarWidth", "[   42]", [] { return plat::format("[%*d]", 5, 42); }},
        Case{"NegativeStarWidthAlignsLeft", "[42   ]", [] { return plat::format("[%*d]", -5, 42); }},
        Case{"StarPrecision", "1.23", [] { return plat::format("%.*f", 2, 1.23456); }},
        Case{"ExtraArgumentsIgnored", "1", [] { return plat::format("%d", 1, 2); }},
        Case{"NoFields", "plain", [] { return plat::format("plain"); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A field whose argument does not suit it appears as <?...>, one whose argument is absent as
// <!...>. A mismatch still uses up its arguments: in "%*d %d" with "w", 2, 3 the star takes "w",
// the first field takes 2, and 3 is left for the second. An excessive width is refused in the same
// way, whether written out or given by a star. Conversions that are not known, %n among them, and
// a field cut off by the end of the format stay as plain text.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, FormatTable,
    testing::Values(
        Case{"TextForInt", "<?%d>", [] { return plat::format("%d", "text"); }},
        Case{"FloatForInt", "<?%d>", [] { return plat::format("%d", 1.5); }},
        Case{"IntForString", "<?%s>", [] { return plat::format("%s", 5); }},
        Case{"IntForFloat", "<?%.2f>", [] { return plat::format("%.2f", 5); }},
        Case{"TextForChar", "<?%c>", [] { return plat::format("%c", "x"); }},
        Case{"NegativeChar", "<?%c>", [] { return plat::format("%c", -1); }},
        Case{"CodePointOutOfRange", "<?%c>", [] { return plat::format("%c", 0x110000); }},
        Case{"MismatchDoesNotShiftLaterFields", "<?%d> b", [] { return plat::format("%d %s", "a", "b"); }},
        Case{"MissingArgument", "1 <!%d>", [] { return plat::format("%d %d", 1); }},
        Case{"MissingStar", "<!%*d>", [] { return plat::format("%*d"); }},
        Case{"TextForStar", "<?%*d> 3", [] { return plat::format("%*d %d", "w", 2, 3); }},
        Case{"TooWide", "<?%99999d>", [] { return plat::format("%99999d", 1); }},
        Case{"TooWideStar", "<?%*d>", [] { return plat::format("%*d", 100000, 1); }},
        Case{"UnknownConversionStaysText", "100% r", [] { return plat::format("100% r"); }},
        Case{"NeverWritesThroughN", "%n", [] { return plat::format("%n", 1); }},
        Case{"LonePercentAtEnd", "50%", [] { return plat::format("50%"); }},
        Case{"FieldCutByTheEnd", "x%5", [] { return plat::format("x%5", 1); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Format, TextFromOutsideIsAnArgumentAndNeverAFormat)
{
    // If the inserted text were scanned again, its %s and %d would count as fields without
    // arguments and come out in the <!...> form.
    const std::string areaName = "100%s%n%d";
    EXPECT_EQ(plat::format("Area: %s", areaName), "Area: 100%s%n%d");
}

} // namespace
