/*
 * Turns stored calibration figures into short cell texts, where the marks around a number carry
 * the verdict. Value formats the bare number, and PairValue wraps such a text according to pulse
 * counts, scatter and distance from the threshold. The functions keep no state, so cells can be
 * built in any order.
 */
#include "main/calibration/CalibrCellText.h"

#include "platform/Format.h"

#include <cmath>

std::string CalibrCellText::Value(float value, int statistic)
{
    if (std::fabs(value) < CCalibrResults::kNearZero)
        return "0";
    // Counts the digits before the decimal point: 12.34 has 2 and gets one decimal, "12.3", while
    // 1234.6 has 4 and gets none, "1235".
    const int digits = value > 0 ? int(std::trunc(std::log10(double(value)))) + 1 : 0;
    if (statistic == CCalibrResults::Variation)
        return plat::format("%.*f", digits >= 0 && digits <= 2 ? 1 : 0, double(value));
    return plat::format("%.*f", digits >= 0 && digits <= 3 ? 3 - digits : 0, double(value));
}

std::string CalibrCellText::Count(std::uint32_t j, std::uint32_t d, bool diagonal, bool plain)
{
    if (j == 0)
        return {};
    const std::string text = plat::format("%d", j);
    if (diagonal)
        return "(" + text + ")";
    if (plain)
        return text;
    if (d <= CCalibrResults::kMinCount)
        return ".";
    // Weak means that more than a third of the pulses were missed. Of 10 pulses, 6 receptions are
    // weak (10 > 9) and give ">6<", but 7 are enough (10 < 10.5) and give "+".
    const bool weak = double(d) > 1.5 * double(j);
    return weak ? ">" + text + "<" : "+";
}

std::string CalibrCellText::PairValue(const std::string& text, float value, int statistic, int param,
                                      std::uint32_t j, std::uint32_t d, bool diagonal, double amplitudeDb,
                                      double thresholdDb)
{
    if (diagonal)
        return "(" + text + ")";
    if (d <= CCalibrResults::kMinCount)
        return ".";
    const bool weak = double(d) > 1.5 * double(j);
    const bool few = j <= CCalibrResults::kMinCount;
    if (statistic == CCalibrResults::Variation) {
        if (weak)
            return few ? "." : ">" + text + "<";
        // Arrival time, amplitude and energy scatter less than the shape parameters.
        const float upper = param < 4 ? 6.0f : 20.0f, lower = param < 4 ? 2.0f : 7.0f;
        // A coefficient of 5 passes as plain text for parameter 2 (limits 2 and 6), but shows "+"
        // for parameter 5, being below 7.
        if (value > upper)
            return "}" + text + "{";
        if (value < lower)
            return "+";
        return text;
    }
    // A pulse that came in less than 6 dB above the receiver's threshold may be cut short.
    if (amplitudeDb >= thresholdDb + 6.0) {
        if (!weak)
            return text;
        return few ? "." : ">" + text + "<";
    }
    // With a threshold of 40 dB, a mean amplitude of 45 dB lands here, as 46 would be needed.
    if (weak)
        return few ? "." : "\\" + text + "/";
    return "_" + text + "_";
}

std::string CalibrCellText::Positive(float value, std::uint32_t scale)
{
    return value > 0 ? plat::format("%4.2f", double(scale) * double(value)) : std::string("...");
}

std::string CalibrCellText::Level(float value)
{
    // The exact comparison works because -1 is a stored marker that float represents exactly.
    return value == -1.0f ? std::string() : plat::format("%4.2f", double(value));
}

std::string CalibrCellText::Quality(const CCalibrResults::PairQuality& q, std::uint32_t scale)
{
    if (!q.computed || q.silent)
        return "...";
    return plat::format("%.1f", double(scale) * double(q.value));
}

std::string CalibrCellText::NoiseStatus(std::uint32_t status)
{
    if (status == 0)
        return "...";
    if (status == 1)
        return "+";
    // Only these six cause bits decide. One bit has its own mark, all six give "-", and other
    // mixtures such as 0x300 fall through to "><".
    const std::uint32_t cause = status & 0x3F00u;
    if (cause == 0x3F00u)
        return "-";
    switch (cause) {
    case 0x100: return "><_";
    case 0x200: return "><^";
    case 0x400: return "><=";
    case 0x800: return "><Q";
    case 0x1000: return "><3S";
    case 0x2000: return "><SH";
    default: return "><";
    }
}
