/*
 * Each page call is forwarded to the one CMyWnd held by reference. The adapter stores nothing
 * else, so the window must outlive it.
 */
#include "main/frame/pages/MdiPageWindow.h"

#include "main/graphs/CMyWnd.h"

std::string MdiPageWindow::Title() const
{
    return window_.TitleText();
}

void MdiPageWindow::SetCurrentPage(int page)
{
    window_.SetCurrentPage(page);
}

int MdiPageWindow::IsOnPage(int page) const
{
    return window_.IsOnPage(page);
}

void MdiPageWindow::StoreCurrentPage()
{
    window_.StoreCurrentPage();
}

void MdiPageWindow::ShowOnPage(int page, int apply)
{
    // Any non-zero apply is passed on as true.
    window_.ShowOnPage(page, apply != 0);
}

void MdiPageWindow::HideOnPage(int page)
{
    window_.HideOnPage(page);
}

void MdiPageWindow::RemapPages(int count, const std::vector<std::pair<int, int>>& pairs)
{
    window_.RemapPages(count, pairs);
}
