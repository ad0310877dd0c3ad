#pragma once

#include "main/frame/pages/IPageWindow.h"

class CMyWnd;

// A graph window of the desktop as the page manager sees it.
class MdiPageWindow : public IPageWindow {
public:
    explicit MdiPageWindow(CMyWnd& window) : window_(window) {}

    std::string Title() const override;
    void SetCurrentPage(int page) override;
    int IsOnPage(int page) const override;
    void StoreCurrentPage() override;
    void ShowOnPage(int page, int apply) override;
    void HideOnPage(int page) override;
    void RemapPages(int count, const std::vector<std::pair<int, int>>& pairs) override;

private:
    CMyWnd& window_;
};
