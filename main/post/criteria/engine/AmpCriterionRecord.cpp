/*
 * Keeps the criterion as raw bytes and copies it in and out as a whole record. The buffer holds at
 * least kRecordSize bytes from construction on, and the unchecked copies rely on that.
 */
#include "main/post/criteria/engine/AmpCriterionRecord.h"

#include <cstring>

AmpCriterionRecord::AmpCriterionRecord()
{
    Read(std::nullopt);
}

TAG_AMP_CRITERION AmpCriterionRecord::Defaults()
{
    TAG_AMP_CRITERION c{};
    c.shown = 0;
    c.word1 = 1;      // manual limits
    c.variant = 0;    // location-amplitude
    c.words3[0] = -1; // no material chosen
    c.words3[1] = -1; // no object type chosen
    c.a1 = 100;
    c.a2 = 90;
    c.n1 = 3;
    c.n2 = 10;
    return c;
}

void AmpCriterionRecord::Read(const std::optional<std::vector<std::uint8_t>>& block)
{
    if (block && block->size() >= kRecordSize) {
        m_bytes = *block;
        return;
    }
    // The buffer must be sized first, because SetCriterion copies into it without growing it.
    m_bytes.assign(kRecordSize, 0);
    SetCriterion(Defaults());
}

// A block read with 8 extra bytes stays held whole, yet only its first kRecordSize bytes are
// returned here.
std::vector<std::uint8_t> AmpCriterionRecord::Block() const
{
    return {m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(kRecordSize)};
}

TAG_AMP_CRITERION AmpCriterionRecord::Criterion() const
{
    TAG_AMP_CRITERION c;
    std::memcpy(&c, m_bytes.data(), kRecordSize);
    return c;
}

void AmpCriterionRecord::SetCriterion(const TAG_AMP_CRITERION& criterion)
{
    std::memcpy(m_bytes.data(), &criterion, kRecordSize);
}
