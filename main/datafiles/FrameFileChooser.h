#pragma once

#include <filesystem>
#include <functional>
#include <string>

// The program's file prompt as the frame's small file commands use it: `path` holds the
// proposed file and receives the chosen one; `open` true opens, false saves (asking before an
// existing file is replaced); the filter is "text|pattern|...||". False when the operator
// cancelled.
using FrameFileChooser = std::function<bool(std::filesystem::path& path, bool open, const std::string& filter,
                                            const std::string& defaultExtension)>;
