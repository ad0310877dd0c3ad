#pragma once

#include "main/location/TagLocElements.h"

#include <cstdint>

// Tests and edits of triangular zone records: corners kept in channel order, recognising a
// zone that exists already, exchanging two channels. The quadrangle counterparts are in
// main/location/SensorCell.h.

// Sorts the channel words ascending as unsigned numbers (so −1 goes last); each index word
// moves with its channel and equal channels keep their order.
void SortThree(TAG_LOC_TRIANGLE& zone);
// Exchanges the channels a and b wherever they occur, then sorts.
void SwapChannels3(TAG_LOC_TRIANGLE& zone, std::int32_t a, std::int32_t b);
// True when each value of p, in turn, claims every unclaimed place of q that holds it and
// exactly three places are claimed: the same three numbers in any order when they differ.
// Not symmetric when values repeat ((1,2,3) against (1,1,1) is true, reversed false).
bool SameSensorTriple(const std::int32_t p[3], const std::int32_t q[3]);
// SameSensorTriple on the channel words.
bool SameTriangle(const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b);
// True when exactly three (channel of a, channel of b) pairs are equal, counted without claiming.
bool SameTriangleLoose(const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b);
