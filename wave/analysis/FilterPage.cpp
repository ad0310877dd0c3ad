/*
 * Keeps a filtered copy of a signal in step with the threshold it was made for. Changing the
 * threshold clears the copy and both flags, and only a successful Calculate marks it as calculated
 * again.
 */
#include "wave/analysis/FilterPage.h"

#include "wave/analysis/CwtFilter.h"

#include <algorithm>

FilterPage::FilterPage() : m_pFilteredSamples(FilteredCapacity, 0)
{
}

bool FilterPage::SetThresholdPercent(std::int32_t percent)
{
    // The typed value is compared before clamping, so 150 over a stored 100 still invalidates and
    // returns true.
    if (percent == m_nFilterPercent)
        return false;
    Invalidate();
    m_nFilterPercent = std::clamp(percent, 0, 100);
    return true;
}

bool FilterPage::Invalidate()
{
    std::fill(m_pFilteredSamples.begin(), m_pFilteredSamples.end(), std::int16_t{0});
    const bool wasShown = m_bShowFiltered;
    m_bShowFiltered = false;
    m_bCalculated = false;
    return wasShown;
}

bool FilterPage::ToggleShowFiltered()
{
    m_bShowFiltered = !m_bShowFiltered;
    return m_bShowFiltered;
}

std::string FilterPage::Calculate(const std::int16_t* samples, std::uint32_t n)
{
    std::string why = CwtFilter::CalcFilter(samples, n, m_nFilterPercent, m_pFilteredSamples.data(),
                                            m_pFilteredSamples.size());
    if (why.empty())
        m_bCalculated = true;
    return why;
}
