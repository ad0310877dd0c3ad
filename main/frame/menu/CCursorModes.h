#pragma once

#include <functional>

class CommandHandlers;
class IActiveGraph;
struct MenuConditions;

// The cursor modes of the graph windows (zoom in, region / polygon drawing, shift of the
// visible area) and the commands that switch them. The graph windows read the modes when the
// mouse acts on them. Region mode and the two others exclude each other.
class CCursorModes {
public:
    // The held modifier keys when a command runs.
    struct Modifiers {
        bool ctrl = false;
        bool shift = false;
    };
    using ActiveGraph = std::function<IActiveGraph*()>;
    using ModifierKeys = std::function<Modifiers()>;

    bool ZoomMode() const { return m_bZoomMode; }
    bool ShiftMode() const { return m_bShiftMode; }
    bool RegionMode() const { return m_bRegionMode; }

    // Zoom in: toggles zoom mode; switched on, zooms the active window (Ctrl: x only, Shift:
    // y only, neither: both) and ends region mode.
    void OnZoomIn(IActiveGraph* active, Modifiers keys);
    // Zoom out and zoom back end zoom mode and act on the active window.
    void OnZoomOut(IActiveGraph* active);
    void OnZoomBack(IActiveGraph* active);
    // Region mode switched on ends zoom and shift mode.
    void OnRegion(IActiveGraph* active);
    // Shift mode switched on ends region mode.
    void OnShift();

    // Handlers of the five commands; the active window and the keys are asked when one runs.
    void RegisterCommands(CommandHandlers& handlers, ActiveGraph active, ModifierKeys keys);
    // Copies the three modes into the rules' conditions.
    void Fill(MenuConditions& c) const;

private:
    bool m_bZoomMode = false;
    bool m_bShiftMode = false;
    bool m_bRegionMode = false;
};
