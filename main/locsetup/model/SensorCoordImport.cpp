/*
 * Reads a text table of sensor coordinates and writes them into a sensor list. Read turns the file
 * into SensorCoordLine records, FindSensor resolves each record's sensor field to an index, and
 * Apply or Apply3D stores the numbers at that index. Both FindSensor overloads share the template
 * FindIn, which leans on ParseNumberLine to tell a channel number from a full name. Nothing here
 * throws for a malformed line on purpose: it is skipped, and the returned count shows how many
 * lines took effect.
 */
#include "main/locsetup/model/SensorCoordImport.h"

#include "common/TextFileReader.h"
#include "common/TextLineReader.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

constexpr int kFieldUnits = 256; // 255 characters and the terminator

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Returns a view into the caller's text, so it lives no longer than that buffer. A text of blanks
// alone becomes empty.
std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// unique_ptr does not call its deleter on a null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::int32_t LeadingInteger(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    // The limit is 2147483648, one above the largest positive result, because the negative side
    // reaches that far. Capping after every digit also keeps the 64-bit product from overflowing,
    // however long the digit run is.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i] - u'0'), kLimit);
    // "-2147483649" is capped to 2147483648 and gives -2147483648; the same digits without the
    // sign give 2147483647.
    if (negative)
        return std::int32_t(-value);
    return std::int32_t(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

int ParseNumberLine(std::u16string_view text, std::u16string_view separators, std::int32_t& second)
{
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        start = text.find_first_not_of(separators, start);
        if (start == std::u16string_view::npos)
            break;
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::int32_t value = LeadingInteger(text.substr(start, end - start));
        // A zero piece does not count, so "2.05" holds two numbers (2 and 5), while "5.0" holds
        // one and leaves `second` untouched.
        if (value != 0 && ++count == 2)
            second = value;
        start = end;
    }
    return count;
}

std::vector<SensorCoordLine> SensorCoordImport::Read(const std::filesystem::path& path, int coordinates)
{
    std::vector<SensorCoordLine> lines;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return lines;
    // Read through a window of the file: a long table is read in time linear in its length.
    TextFileReader text(file.get());
    char16_t field[kFieldUnits];
    char16_t x[kFieldUnits];
    char16_t y[kFieldUnits];
    char16_t rest[kFieldUnits];
    if (!text.ReadLine(field, kFieldUnits))
        return lines; // the header, whatever it holds
    while (text.ReadToken(field, kFieldUnits, u'|')) {
        // The tests for a token that ends its line come before any further read, because reading
        // on would take text from the next line.
        if (TokenEndsLine(field))
            continue; // no "|": not a sensor line
        bool whole = true;
        if (coordinates >= 2) {
            if (!text.ReadToken(x, kFieldUnits, u'|'))
                break;
            whole = !TokenEndsLine(x); // a line without its Y is left out
        }
        if (whole && coordinates == 3) {
            if (!text.ReadToken(y, kFieldUnits, u'|'))
                break;
            whole = !TokenEndsLine(y); // nor one without its Z
        }
        // The rest of the line; a field with nothing after it names no position.
        if (whole && !text.ReadLine(rest, kFieldUnits))
            whole = false;
        // The sensor field is tested only after the rest of the line has been read, so that
        // skipping a line with a blank name leaves the reader at the start of the next one.
        const std::u16string_view sensor = Trimmed(field);
        if (!whole || sensor.empty())
            continue;
        SensorCoordLine line;
        // The name is copied because the next pass reads into the same buffer.
        line.sensor = std::u16string(sensor);
        // The last coordinate asked for comes from `rest`, the others from their own tokens.
        // Further columns do no harm, since the conversion stops at the first character that is no
        // digit: "200|note" gives 200.
        if (coordinates == 3) {
            line.x = LeadingInteger(x);
            line.y = LeadingInteger(y);
            line.z = LeadingInteger(rest);
        } else if (coordinates == 2) {
            line.x = LeadingInteger(x);
            line.y = LeadingInteger(rest);
        } else {
            line.x = LeadingInteger(rest);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

template <typename Sensor>
int FindIn(const std::vector<Sensor>& sensors, std::size_t count, std::u16string_view field,
           const std::function<std::string(const Sensor&)>& nameOf)
{
    field = Trimmed(field);
    count = std::min(count, sensors.size());
    std::int32_t second = 0;
    // The bracket is not among these separators, so "5(1)" is one piece with the value 5 and takes
    // the channel branch.
    const int numbers = ParseNumberLine(field, kChannelNameSeparators, second);
    if (numbers == 1) {
        // Subtracting in 64 bits keeps the smallest 32-bit value from overflowing.
        const std::int64_t channel = std::int64_t(LeadingInteger(field)) - 1;
        std::int32_t kind = 0;
        // Splitting "5(1)" at the bracket gives 5 and "1)", so the kind becomes 1. For "5" or
        // "5(0)" there is no second nonzero number and the kind stays 0.
        ParseNumberLine(field, u"(", kind);
        for (std::size_t i = 0; i < count; ++i)
            if (sensors[i].channel == channel && sensors[i].kind == kind)
                return int(i);
    } else if (numbers == 2) {
        // The text must match exactly, in UTF-8: "2.5" does not find a sensor named "2.05", though
        // both hold the same numbers.
        const std::string name = plat::toUtf8(field);
        for (std::size_t i = 0; i < count; ++i)
            if (nameOf(sensors[i]) == name)
                return int(i);
    }
    return -1;
}

} // namespace

int SensorCoordImport::FindSensor(const std::vector<TAG_LOC_SENSOR>& sensors, std::size_t count,
                                  std::u16string_view field, const std::function<std::string(const TAG_LOC_SENSOR&)>& nameOf)
{
    return FindIn(sensors, count, field, nameOf);
}

int SensorCoordImport::FindSensor(const std::vector<TAG_LOC_SENSOR3D>& sensors, std::size_t count,
                                  std::u16string_view field,
                                  const std::function<std::string(const TAG_LOC_SENSOR3D&)>& nameOf)
{
    return FindIn(sensors, count, field, nameOf);
}

int SensorCoordImport::Apply(const std::filesystem::path& path, int coordinates, std::vector<TAG_LOC_SENSOR>& sensors,
                             std::size_t count, const std::function<std::string(const TAG_LOC_SENSOR&)>& nameOf)
{
    int moved = 0;
    for (const SensorCoordLine& line : Read(path, coordinates)) {
        const int i = FindSensor(sensors, count, line.sensor, nameOf);
        if (i < 0)
            continue;
        sensors[std::size_t(i)].x = line.x;
        // A record read with one coordinate holds y = 0, which must not overwrite the sensor's own
        // y.
        if (coordinates == 2)
            sensors[std::size_t(i)].y = line.y;
        // Lines are counted, not sensors, so two lines naming one sensor add 2.
        ++moved;
    }
    return moved;
}

int SensorCoordImport::Apply3D(const std::filesystem::path& path, std::vector<TAG_LOC_SENSOR3D>& sensors,
                               std::size_t count, const std::function<std::string(const TAG_LOC_SENSOR3D&)>& nameOf)
{
    int moved = 0;
    for (const SensorCoordLine& line : Read(path, 3)) {
        const int i = FindSensor(sensors, count, line.sensor, nameOf);
        if (i < 0)
            continue;
        TAG_LOC_SENSOR3D& s = sensors[std::size_t(i)];
        s.x = line.x, s.y = line.y, s.z = line.z;
        ++moved;
    }
    return moved;
}
