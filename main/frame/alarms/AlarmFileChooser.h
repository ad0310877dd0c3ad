#pragma once

#include <filesystem>
#include <functional>
#include <string>

// The program's file prompt as the alarm dialogs use it: `path` holds the proposed file and
// receives the chosen one; `open` true opens, false saves; the filter is "text|pattern|...||".
// False when the operator cancelled.
using AlarmFileChooser = std::function<bool(std::filesystem::path& path, bool open, const std::string& filter,
                                            const std::string& defaultExtension)>;
