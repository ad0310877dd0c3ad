#pragma once

#include <string>

// How the data and waveform files of a measurement are named: a base path, "#", the number
// of the file (at least two digits), a point and the extension. A file the operator names
// differently gives the base and number the next files count on from.
class FileNaming {
public:
    // base + "#%02d." + counter + ext: "Tank", 7, "qrd" gives "Tank#07.qrd".
    static std::string NumberedName(const std::string& base, int counter, const std::string& ext);

    // ".ext" appended to a name without extension, "ext" to a name that ends in a point.
    static std::string WithExtension(const std::string& name, const std::string& ext);

    struct BaseAndCounter {
        std::string base;
        int counter = 0;
    };
    // The base and number of a file's full path, from the file's own name (its folder is kept
    // as it is): with a "#" in the name, the path before the name's last one and the number
    // after it; without, the path before the name's last point and 0.
    static BaseAndCounter FromPath(const std::string& path);

private:
    // The leading decimal number of a text (blanks and a sign allowed); 0 without digits.
    static int LeadingNumber(const std::string& text);
};
