/*
 * Completes file names; the extension is passed without its dot: "run" and "run." with "dat" give
 * "run.dat".
 */
#include "main/locsetup/model/OutputFileName.h"

#include <filesystem>

std::string WithDefaultExtension(const std::string& name, const std::string& extension)
{
    const std::string current = std::filesystem::path(name).extension().string();
    if (!current.empty() && current != ".")
        return name;
    return name + (current == "." ? "" : ".") + extension;
}
