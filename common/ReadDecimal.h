#pragma once

#include <string_view>

// Reads a decimal number the way the system's numeric fields always have: leading white space
// is skipped, reading stops at the first character that cannot continue the number, and text
// without a number gives 0. The decimal separator is the point, whatever the desktop's locale
// ("1,5" reads as 1).
double ReadDecimal(std::string_view text);
