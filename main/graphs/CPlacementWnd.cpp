/*
 * Converts the placement of a window's pages to and from a packed byte record and hands showing
 * and storing to the base class. SetPageConfig fills the table m_pages without moving the window;
 * RestorePage applies an entry later. Both config calls refuse a null, short or out-of-range
 * request.
 */
#include "main/graphs/CPlacementWnd.h"

#include "main/graphs/GraphPageConfig.h"

#include <cstring>

namespace {

#pragma pack(push, 1)
struct PlacementRecord {
    std::int32_t normal[4]; // left, top, right, bottom of the normal position
    std::uint8_t show;      // 0 normal, 1 minimised, 2 maximised, 3 not on the page
};
#pragma pack(pop)
// Both memcpy calls rely on this size: four 4-byte integers and one byte make 17, where default
// alignment would pad to 20.
static_assert(sizeof(PlacementRecord) == CPlacementWnd::kPageConfigSize);

} // namespace

bool CPlacementWnd::SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed)
{
    if (!record || size < kPageConfigSize || page < 0 || page >= PageCount())
        return false;
    PlacementRecord r;
    std::memcpy(&r, record, sizeof r);
    m_pages[page].normal = {r.normal[0], r.normal[1], r.normal[2], r.normal[3]};
    m_pages[page].showCmd = ShowCmdOf(r.show, minimizeAllowed);
    return true;
}

bool CPlacementWnd::GetPageConfig(void* record, std::size_t size, int page)
{
    // Runs before the checks, so the current page is stored even when the call then fails.
    StorePage(m_currentPage);
    if (!record || size < kPageConfigSize || page < 0 || page >= PageCount())
        return false;
    const GdiRect& n = m_pages[page].normal;
    const PlacementRecord r{{n.left, n.top, n.right, n.bottom}, ShowByteOf(m_pages[page].showCmd)};
    std::memcpy(record, &r, sizeof r);
    return true;
}

void CPlacementWnd::RestorePage(int page)
{
    if (page >= 0 && page < PageCount())
        ApplyPlacement(page);
}

bool CPlacementWnd::StorePage(int page)
{
    return StorePlacement(page);
}
