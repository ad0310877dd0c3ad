#pragma once

#include <string>

// An output file name without an extension (empty, or ending in a bare ".") gets the
// extension; a name with one keeps it.
std::string WithDefaultExtension(const std::string& name, const std::string& extension);
