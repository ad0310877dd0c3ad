#pragma once

#include <string>

// A window title "<number>. <name><suffix>". The group name is inserted as text, never
// read as a format.
inline std::string LocTitle(int number, const std::string& name, const char* suffix)
{
    return std::to_string(number) + ". " + name + suffix;
}
