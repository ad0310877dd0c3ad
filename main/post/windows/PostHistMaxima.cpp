/*
 * Gives the starting X maximum for keys 5 and 11; 0 stands for none.
 */
#include "main/post/windows/PostHistMaxima.h"

namespace {

constexpr std::int32_t kDecibelsInThousandths = 100000;

} // namespace

std::int32_t PostHistMaxima::HistogramMaximum(bool secondTable, int parameter) const
{
    return secondTable && (parameter == 5 || parameter == 11) ? kDecibelsInThousandths : 0;
}
