#pragma once

#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <optional>
#include <vector>

// The amplitude criterion the main window keeps in its configuration block: a block that is
// missing or too short to hold the record gives the defaults, a longer one is held whole (what
// a later version appended is not ours to drop while the program runs), and saving writes the
// record's own bytes only.
class AmpCriterionRecord {
public:
    static constexpr std::uint32_t CFG_BLOCK_AMP_CRITERION = 40;
    static constexpr std::size_t kRecordSize = sizeof(TAG_AMP_CRITERION);

    AmpCriterionRecord();

    // Location-amplitude, manual limits: A critical 90 dB, N lower 3, N upper 10 (A1 100 dB
    // for the other variant), no material or object chosen, results not shown.
    static TAG_AMP_CRITERION Defaults();

    // What the frame reads when it restores its state.
    void Read(const std::optional<std::vector<std::uint8_t>>& block);
    // The bytes the frame stores when it saves its state.
    std::vector<std::uint8_t> Block() const;

    TAG_AMP_CRITERION Criterion() const;
    // The edited record replaces the first bytes; what follows them stays as read.
    void SetCriterion(const TAG_AMP_CRITERION& criterion);
    std::size_t HeldSize() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};
