/*
 * Derives two header lines from an already formatted row of values, measuring its text instead of
 * knowing the column formats, so the widths follow whatever was printed.
 */
#include "wave/shell/table/FrameTableText.h"

#include <algorithm>

std::string FrameTableText::Ruler(const std::string& values)
{
    std::string ruler = values;
    std::replace_if(ruler.begin(), ruler.end(), [](char c) { return c != '\t'; }, '-');
    return ruler;
}

std::string FrameTableText::ColumnNumbers(const std::string& values)
{
    std::string line;
    int k = 0;
    std::size_t pos = 0;
    while (pos < values.size()) {
        std::size_t end = values.find('\t', pos);
        if (end == std::string::npos)
            end = values.size();
        const std::size_t length = end - pos;
        pos = end + 1;
        if (length == 0)
            continue;
        const std::string number = std::to_string(++k);
        const std::size_t field = length > 0 ? length - 1 : 0;
        // A 7-character token with k = 3 gives five blanks, "3", a blank and a TAB. A number too
        // wide for its field is not cut.
        if (number.size() < field)
            line.append(field - number.size(), ' ');
        line += number + " \t";
    }
    return line;
}
