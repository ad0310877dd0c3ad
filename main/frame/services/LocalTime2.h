#pragma once

#include <ctime>

// The local calendar time of a time (seconds since 1970), with the year field holding the
// two-digit year (years since 1900 less 100 from 2000 on), as the data export prints it.
std::tm LocalTime2(std::time_t time);
