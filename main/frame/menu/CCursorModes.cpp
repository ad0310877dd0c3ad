/*
 * Switches three mode flags from menu commands and has the active graph window zoom or redraw to
 * match. Region mode is never on together with zoom or shift mode, though those two may be on at
 * once. A null window skips only the drawing; the flags change all the same.
 */
#include "main/frame/menu/CCursorModes.h"

#include "main/frame/menu/CommandHandlers.h"
#include "main/frame/menu/IActiveGraph.h"
#include "main/frame/menu/MainCommands.h"
#include "main/frame/menu/MenuConditions.h"

void CCursorModes::OnZoomIn(IActiveGraph* active, Modifiers keys)
{
    m_bZoomMode = !m_bZoomMode;
    // Switching off needs no look at region mode, which cannot have been on while zoom mode was.
    if (!m_bZoomMode)
        return;
    if (active != nullptr) {
        if (keys.ctrl || keys.shift)
            active->ZoomIn(keys.ctrl, keys.shift);
        else
            active->ZoomIn(true, true);
    }
    // Zooming and drawing a region would both claim the mouse: region mode ends even when no
    // window is active, so that the two marks never show together.
    if (m_bRegionMode) {
        m_bRegionMode = false;
        if (active != nullptr)
            active->Refresh();
    }
}

void CCursorModes::OnZoomOut(IActiveGraph* active)
{
    m_bZoomMode = false;
    if (active != nullptr) {
        active->ZoomOut();
        active->Refresh();
    }
}

void CCursorModes::OnZoomBack(IActiveGraph* active)
{
    m_bZoomMode = false;
    if (active != nullptr) {
        active->InitialScale();
        active->Refresh();
    }
}

void CCursorModes::OnRegion(IActiveGraph* active)
{
    m_bRegionMode = !m_bRegionMode;
    if (m_bRegionMode) {
        // Only switching on clears the others; switching region mode off does not bring them back.
        m_bZoomMode = false;
        m_bShiftMode = false;
    }
    if (active != nullptr)
        active->Refresh();
}

void CCursorModes::OnShift()
{
    m_bShiftMode = !m_bShiftMode;
    if (m_bShiftMode)
        m_bRegionMode = false;
}

void CCursorModes::RegisterCommands(CommandHandlers& handlers, ActiveGraph active, ModifierKeys keys)
{
    // The handlers keep this pointer, so they must not run after the object is gone.
    handlers.Set(main_cmd::ZoomIn, [this, active, keys] { OnZoomIn(active(), keys()); });
    handlers.Set(main_cmd::ZoomOut, [this, active] { OnZoomOut(active()); });
    handlers.Set(main_cmd::ZoomBack, [this, active] { OnZoomBack(active()); });
    handlers.Set(main_cmd::RegionMode, [this, active] { OnRegion(active()); });
    handlers.Set(main_cmd::ShiftMode, [this] { OnShift(); });
}

void CCursorModes::Fill(MenuConditions& c) const
{
    c.zoomMode = m_bZoomMode;
    c.shiftMode = m_bShiftMode;
    c.regionMode = m_bRegionMode;
}
