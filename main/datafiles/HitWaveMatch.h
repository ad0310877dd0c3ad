#pragma once

#include "common/TagAeTime.h"
#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"

#include <cstdint>
#include <span>

// Matching recorded waveforms to hits, and the arrival-time shift of a held hit.

// The hit's time minus the stamp in microseconds, wrapped to 32 bits.
std::int32_t AeEventTimeDiff(const TAG_EV_DATA_OUT& hit, const TAG_AETIME& stamp);

// The first waveform of the hit's channel that overlaps the hit's interval (arrival to
// arrival + duration). The waveforms are in time order: the search ends at the first one of
// the channel more than 2 s after the hit. `startIndices`, when given, holds per channel the
// index to start from and is advanced to the match, so a later call for the channel starts
// there; a channel beyond it searches from 0 and records nothing. On a match: 1, and the
// index in *index when given; else 0.
int FindMatchingEvent(const TAG_EV_DATA_OUT& hit, int* index, const TAG_SDO_WAVE* waves, int count,
                      std::span<int> startIndices = {});

// Moves the arrival of the newest hit of the channel that has a waveform (flag bit 1) by the
// shift, the time kept normalised (microseconds 0 to 999,999; never before 1970). The hit
// moved, or null when there is none.
TAG_EV_DATA_OUT* ShiftMarkedHit(TAG_EV_DATA_OUT* hits, int count, int channel, std::int32_t shift);
