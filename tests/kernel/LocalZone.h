#pragma once

#include <cstdlib>
#include <ctime>

// Local time is UTC for the test's process, so dates in expectations do not depend on where
// the tests run. Each test case is its own process.
inline void UseUtcAsLocalTime()
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

// Seconds since 1970 of a UTC date and time.
inline std::time_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return ::timegm(&t);
}
