#pragma once

#include <string>

#include "common/GdiTypes.h"

class CPlotWnd;
class CWaveAxisWnd;
class QPainter;
class QRect;
class QWidget;
struct DataWindowContext;

// What a plot, a scale and their set-up dialogs reach of the data window that holds them:
// its context and file, its plot and scales, the ranges it keeps in step, its colours, its
// caption and its picture. The panes know their window only through this, so they are built
// below the data windows and never call up into them.
class IDataWindowHost {
public:
    virtual ~IDataWindowHost() = default;

    // The widget the panes are children of.
    virtual QWidget* HostWidget() = 0;
    virtual DataWindowContext* Context() const = 0;
    virtual int FileIndex() const = 0;
    // Whether the window shows a file's signal (the oscillogram).
    virtual bool ShowsSignal() const = 0;
    virtual CPlotWnd* Plot() const = 0;
    virtual CWaveAxisWnd* XScale() const = 0;
    virtual CWaveAxisWnd* YScale() const = 0;

    virtual void SetRange(int xMin, int yMax, int xMax, int yMin, bool keepXScale) = 0;
    virtual void SetAxisRange(bool isX, int low, int high) = 0;
    virtual void LayoutChildren(bool plotOnly) = 0;
    virtual void SetBkColor(COLORREF colour) = 0;
    virtual void ApplyScaleColors() = 0;
    virtual void ApplyPlotBkColor() = 0;
    virtual void ApplyPlotLineColor() = 0;
    // The oscillogram switches between its ADC and µV captions.
    virtual void ShowUnitsCaption(bool microvolts) = 0;
    virtual std::string CaptionText() const = 0;
    // Draws caption, scales and plot into area of the painter's device.
    virtual bool RenderImage(QPainter* painter, const QRect* area) = 0;
};
