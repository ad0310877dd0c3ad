#pragma once

#include "main/location/TagLocElements.h"
#include "main/locsetup/model/IZoneBuildProgress.h"
#include "main/locsetup/model/LocZoneArrays.h"
#include "main/locsetup/model/LocZoneCandidate.h"

#include <cstdint>
#include <vector>

// The location zones of a planar group: every combination of three (or four) sensors of
// different channels is a candidate; candidates are ordered from the smallest to the
// largest (greatest distance, then area, the later-generated first on ties); a candidate
// is taken when it shares no area with one taken before; the taken zones are ordered from
// left to right by centre key. The planar dialog keeps its zones here; the volume dialogs
// build the zones of their own sensor tables with it, without progress.
class PlanarZoneBuilder : public LocZoneArrays {
public:
    // Beyond this many combinations no candidate list is built: it would not fit in memory.
    static constexpr std::uint64_t kMaxCandidates = std::uint64_t(1) << 22;

    explicit PlanarZoneBuilder(IZoneBuildProgress* progress = nullptr) : m_progress(progress) {}

    void SetProgress(IZoneBuildProgress* progress) { m_progress = progress; }
    // A new sensor list empties the candidate list (it no longer fits the sensors).
    void SetSensors(std::vector<TAG_LOC_SENSOR> sensors);
    const std::vector<TAG_LOC_SENSOR>& Sensors() const { return m_sensors; }

    // Every candidate of the current sensors and form, smallest first; built on demand.
    std::vector<LocZoneCandidate>& Candidates() { return m_candidates; }
    const std::vector<LocZoneCandidate>& Candidates() const { return m_candidates; }
    void ClearCandidates() { m_candidates.clear(); }

    // False, with no candidates, when the sensors give more than kMaxCandidates combinations.
    bool FillZoneCandidates();
    // Fills the candidates, marks the ones taken and appends their zones to the current
    // form's array by centre key. Callers empty the arrays first (or call RebuildZones).
    // False when FillZoneCandidates is.
    bool BuildZones();
    // Empties both arrays and builds again.
    bool RebuildZones();

    // The greatest MaxPointDistance over the current form's zones (a quadrangle's four
    // sensors, whatever its dropped corner); 0 without zones.
    std::uint32_t MaxZoneSpan() const;

    // The zone record of a candidate: the sensors and their channels sorted by channel, and
    // for a quadrangle the sensor index of the dropped corner (or −1) as ninth word.
    TAG_LOC_TRIANGLE TriangleOf(const LocZoneCandidate& candidate) const;
    TAG_LOC_QUAD QuadOf(const LocZoneCandidate& candidate) const;
    // Index in the current form's array of a zone with the candidate's sensors in any
    // order; −1 when there is none (the zone list's test for a current zone).
    int FindZone(const LocZoneCandidate& candidate) const;
    // Inserts the candidate's record into the current form's array, before the first zone
    // whose centre key x is greater, or equal with key y not smaller.
    void InsertByCentreKey(const LocZoneCandidate& candidate);

    // Combinations of three (triangular) or four sensors of n, as the progress title shows.
    static std::uint64_t CombinationCount(std::uint64_t n, std::int32_t form);
    // The centre key of a zone record from the current sensors (the used corners of a
    // quadrangle: all four, or the three beside the sensor of its ninth word).
    void RecordKey(const TAG_LOC_TRIANGLE& zone, std::int64_t key[2]) const;
    void RecordKey(const TAG_LOC_QUAD& zone, std::int64_t key[2]) const;

private:
    template <class Make>
    void ForEachCombination(int corners, Make make);
    LocZoneCandidate TriangleCandidate(const std::int32_t sensor[4]) const;
    LocZoneCandidate QuadCandidate(const std::int32_t sensor[4]) const;
    void TestCandidates();
    PlanePoint Corner(std::int32_t sensor) const;
    std::int32_t Channel(std::int32_t sensor) const;

    IZoneBuildProgress* m_progress = nullptr;
    std::vector<TAG_LOC_SENSOR> m_sensors;
    std::vector<LocZoneCandidate> m_candidates;
};
