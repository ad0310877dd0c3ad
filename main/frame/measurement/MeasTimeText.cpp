/*
 * Formats times as plain seconds or as hours, minutes and seconds, and turns a speed index into
 * its replay factor; 3725 s reads "3725''" or "01:02:05''".
 */
#include "main/frame/measurement/MeasTimeText.h"

#include "platform/Format.h"

#include <algorithm>
#include <ctime>

std::string MeasTimeText::Elapsed(std::int64_t seconds, bool hms)
{
    if (!hms)
        return plat::format("%u''", static_cast<std::uint32_t>(seconds));
    const std::int64_t hours = seconds / 3600;
    return plat::format("%02d:%02d:%02d''", static_cast<int>(hours), static_cast<int>((seconds % 3600) / 60),
                        static_cast<int>(seconds % 60));
}

int MeasTimeText::SpeedFactor(int speedIndex)
{
    static constexpr int factors[] = {1, 2, 4, 8, 16, 25, 50, 100, 250, 500};
    // The bounds must follow the table's ten entries: -1 gives factor 1, 5 gives 25 and 12 gives
    // 500.
    return factors[std::clamp(speedIndex, 0, 9)];
}

std::string MeasTimeText::SpeedSuffix(int speedIndex)
{
    return plat::format(" [%d]", SpeedFactor(speedIndex));
}

std::string MeasTimeText::WaveTime(std::uint32_t seconds, bool hms)
{
    if (!hms)
        return plat::format("%u''", seconds);
    // Whole hours however many days the wave lies after the start.
    return plat::format("%02u:%02u:%02u''", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}
