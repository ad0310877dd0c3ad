#pragma once

#include "common/TagFilterCond.h"

#include <cstdint>
#include <functional>
#include <string>

// The texts of a filter set's bounds: as the results dialog shows them ("%0.f", or "%8.1e"
// when that is longer than 8 characters), and as the set-up dialog shows a stored set again,
// so that reading the text back gives the stored value (40.5 stays 40.5; whole numbers as
// "%0.f"). A "Channel" bound shows the channel's name.
namespace filter_set_texts {

std::string ResultBound(double value);
std::string EditBound(double value);

// The bound's text, or the channel name for a 1-based channel number when channelName is
// given; empty when the bound is not given.
std::string BoundText(const TAG_FILTER_COND& cond, int interval, bool upper, bool forEditing,
                      const std::function<std::string(std::uint32_t channel)>& channelName);

// A decimal number read from a bound text: its leading number, 0 when none.
double ReadBound(const std::string& text);

} // namespace filter_set_texts
