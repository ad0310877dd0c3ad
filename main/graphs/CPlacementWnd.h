#pragma once

#include "main/graphs/CMyWnd.h"

#include <cstddef>
#include <cstdint>

// A window of the main frame whose pages keep only where it stands and whether it is shown:
// table and result windows without axes or ranges. Its page record, as the desktop stores
// it, is the normal rectangle and one show byte.
class CPlacementWnd : public CMyWnd {
    Q_OBJECT
public:
    static constexpr unsigned kPageConfigSize = 17;

    using CMyWnd::CMyWnd;

    bool SetPageConfig(const void* record, std::size_t size, int page, bool minimizeAllowed) override;
    bool GetPageConfig(void* record, std::size_t size, int page) override;
    void RestorePage(int page) override;
    bool StorePage(int page) override;
    // A page record holds the placement alone, a fixed size.
    unsigned GetPageConfigSize() const override { return kPageConfigSize; }
    // Nothing to zoom or range.
    void ZoomIn(bool, bool) override {}
    void ZoomOut() override {}
    void ResetZoom() override {}
    void EndMouseMode() override {}
    bool SetRange(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool) override { return true; }

protected:
    // The placement window keeps no tables per page beside its placement.
    void ResizePageTables(int) override {}
    void SavePageTables() override {}
    void CopyPageTables(const std::vector<std::pair<int, int>>&) override {}
};
