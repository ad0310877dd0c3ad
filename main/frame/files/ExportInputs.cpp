/*
 * Lower-cases only the file's own extension for the comparison, and turns a 0-based index into a
 * counted caption prefix.
 */
#include "main/frame/files/ExportInputs.h"

#include "platform/Format.h"

#include <cctype>

namespace export_inputs {

bool HasExtension(const std::filesystem::path& input, std::string_view lowerExtension)
{
    std::string extension = input.extension().string();
    // The unsigned cast keeps bytes above 127 valid for std::tolower.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == lowerExtension;
}

std::string CountPrefix(std::size_t index, std::size_t count)
{
    // Index 0 of 3 gives "1\3: ".
    return plat::format("%d\\%d: ", static_cast<int>(index + 1), static_cast<int>(count));
}

} // namespace export_inputs
