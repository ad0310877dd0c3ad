#pragma once

#include <algorithm>
#include <cstdint>

// The range words of a graph: what the data need, beside the axis states the frame keeps.
struct RangeWords {
    std::int32_t autoY = 1;
    std::int32_t autoSecondY = 0;
    std::int32_t autoX = 1;
    std::int32_t scrolling = 0;
    std::uint32_t avgInterval = 1;   // X distance between two values of a line
    std::int32_t fixedX = 0;
    std::int32_t fixedY = 0;
    std::int32_t yTop = 10;          // Y range top
    std::int32_t xWord = 60;         // X extent of a time dependence; X top copy otherwise
    std::int32_t scrollSpan = 60;
    std::int32_t xTop = 10;          // scatter and histogram range
    std::int32_t yBottom = 0;
    std::int32_t xBottom = 0;
    std::int32_t xExtent = 1000;     // X maximum of oscillograms and spectra
    std::int32_t yStepIndex = 0;
    std::uint32_t allPoints = 0;     // scatter counters
    std::uint32_t shownPoints = 0;
    // The location layout, relative to the scheme origin.
    std::int32_t schemeLeft = 0;
    std::int32_t schemeRight = 0;
    std::int32_t schemeBottom = 0;

    // Owners pass an interval of at least 1 and a span of at least 2; a corrupt file may not,
    // and the graph must neither divide by 0 nor loop without end.
    std::uint32_t Interval() const { return std::max<std::uint32_t>(avgInterval, 1); }
    std::int32_t Span() const { return std::max(scrollSpan, 2); }
    // An X range word of 0 counts as the scroll span.
    std::int32_t XWord() const { return xWord > 0 ? xWord : Span(); }
};
