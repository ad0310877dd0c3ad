#pragma once

#include "main/graphs/AxisState.h"

#include <ctime>
#include <functional>
#include <string>

class CLengthUnits;
class ClusterMap;
class LocationBars;

// What the read-out needs of one axis.
struct ReadoutAxis {
    AxisState state;
    double valueFactor = 1.0;
    double timeFactor = 1.0;
    int decimals = 0;
    LogCoefficients log;
    bool channels = false;
    // Set when the axis shows lengths (millimetres), written in this unit.
    const CLengthUnits* lengths = nullptr;
    // The unit of an axis whose values are no lengths (a velocity, an attenuation), when named.
    std::string unit;
};

// The status-bar texts for a data position under the mouse.
class GraphReadout {
public:
    using ChannelName = std::function<std::string(int)>;

    // Pane 1: the X value; in a time window with minutes and seconds or h:m:s, and the clock
    // time when a data file is shown (start is its start time).
    static std::string XText(double x, const ReadoutAxis& axis, bool timeWindow, bool dataFile,
                             std::time_t start, const ChannelName& channelName);
    // Pane 2: the Y value; engineering form from 1,000,000 on.
    static std::string YText(double y, const ReadoutAxis& axis, int oscUnit);

    // How a location map or bar counts what it shows.
    struct LocationMode {
        bool valueMode = false;   // values (else counts)
        bool averageRule = true;  // running average (else maximum) of the values
        bool relative = false;    // counts with their percentage
    };
    // Pane 3 over a location map: the cell's count or value and its edges; empty outside
    // the map.
    static std::string MapCellText(double x, double y, const ClusterMap& map, const LocationMode& mode,
                                   const CLengthUnits& units);
    // Pane 3 over linear location and the measurement histograms: the bar's count or value and
    // its ends, in the X axis's own unit when it names one, else as lengths; empty off the bars.
    static std::string BarText(double x, const LocationBars& bars, const LocationMode& mode, const ReadoutAxis& xAxis,
                               const CLengthUnits& units);
};
