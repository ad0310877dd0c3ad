/*
 * Hands out copies of the container's pens, brushes, colours and fonts, so that drawing code does
 * not hold pointers into it. Pen lookups may find nothing and then fall back to the total pen.
 */
#include "main/graphs/ContainerDrawObjects.h"

#include "main/graphs/CGDIContainer.h"

namespace {
// A null pen means the lookup had no entry, and the total pen takes its place.
GdiPen OrTotal(const GdiPen* pen, const GdiPen& total)
{
    return pen ? *pen : total;
}
} // namespace

GdiPen ContainerDrawObjects::ChannelPen(unsigned channel) const
{
    return OrTotal(c_.GetChannelPen(channel), c_.m_penTotal);
}
GdiBrush ContainerDrawObjects::ChannelBrush(unsigned channel) const
{
    // No fallback is applied here, unlike for pens; the lookup's result is returned as it is.
    return c_.GetChannelBrush(channel);
}
GdiPen ContainerDrawObjects::OscPen(unsigned channel) const
{
    return OrTotal(c_.GetOscPen(channel), c_.m_penTotal);
}
GdiPen ContainerDrawObjects::OscDotPen(unsigned channel) const
{
    // Falls back to the dotted total pen.
    return OrTotal(c_.GetOscDotPen(channel), c_.m_penTotalDot);
}
COLORREF ContainerDrawObjects::OscColor(unsigned channel) const
{
    return c_.GetOscColor(channel);
}
GdiPen ContainerDrawObjects::ServPen(unsigned type) const
{
    return OrTotal(c_.GetServPen(type), c_.m_penTotal);
}
GdiBrush ContainerDrawObjects::ServBrush(unsigned type) const
{
    return c_.GetServBrush(type);
}
GdiPen ContainerDrawObjects::TotalPen() const
{
    return c_.m_penTotal;
}
GdiPen ContainerDrawObjects::TotalDotPen() const
{
    return c_.m_penTotalDot;
}
GdiBrush ContainerDrawObjects::TotalBrush() const
{
    return c_.m_brTotal;
}
GdiBrush ContainerDrawObjects::BackBrush() const
{
    return c_.m_brBack;
}
GdiFont ContainerDrawObjects::Font(unsigned index) const
{
    return c_.Font(index);
}
