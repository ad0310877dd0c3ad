#pragma once

#include <cstdint>

// What the processing manager asks of a file's data windows when its map changes. The
// windows attach an implementation; without one (tests, batch runs) the manager computes
// as though every window existed and has nothing to draw. f is the file index.
class IProcManViews {
public:
    virtual ~IProcManViews() = default;

    // The map window of the file has been created.
    virtual bool HasMapWindow(int /*f*/) { return true; }
    // The map's grid changed: rebuild the axes and the colour scale.
    virtual void UpdateMapAxes(int /*f*/) {}
    // Draw the map again; with cross sections defined the signal and spectrum views that
    // show them are drawn again too.
    virtual void RedrawMap(int /*f*/) {}
    // No map to show (map type "none", or nothing averaged into it).
    virtual void ClearMap(int /*f*/) {}
    // Repaint the map plot, for instance after its dispersion overlay changed.
    virtual void InvalidateMap(int /*f*/) {}
    // The spectrum of the file is to be shown again (recomputed, or its maps recomputed).
    virtual void RedrawSpectrum(int /*f*/) {}
    // The two time markers of the map plot, in microseconds.
    virtual void SetMapMarkers(int /*f*/, std::int32_t /*time1*/, std::int32_t /*time2*/) {}
};
