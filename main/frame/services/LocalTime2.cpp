/*
 * Converts with localtime_r, then takes 100 off from 2000 on: 124 becomes 24.
 */
#include "main/frame/services/LocalTime2.h"

std::tm LocalTime2(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    if (local.tm_year >= 100)
        local.tm_year -= 100;
    return local;
}
