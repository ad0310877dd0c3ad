#include "main/frame/pages/CPageMan.h"

#include "main/frame/pages/CPageManModel.h"
#include "main/frame/pages/CPageSwitcher.h"

CPageMan::CPageMan(IPageManHost& host) : host_(host) {}

void CPageMan::InitPages(const std::vector<std::uint8_t>* block, const std::string& defaultName)
{
    if (block)
        table_.Load(*block, defaultName);
    else
        table_ = CPageTable(defaultName);
}

void CPageMan::ShowPage(int page, int noStore)
{
    CPageSwitcher::ShowPage(host_.Windows(), host_.ActiveWindow(), page, noStore);
    host_.SetManagersCurrentPage(page);
}

void CPageMan::OnPageTab(int page)
{
    table_.SetCurrent(page);
    ShowPage(page, 0);
}

void CPageMan::OnPageMan()
{
    host_.SaveState();
    CPageManModel model(host_.Windows(), table_.Names());
    if (!host_.RunPageManDialog(model))
        return;
    std::vector<std::string> names;
    for (const auto& page : model.Pages())
        names.push_back(page.name);
    table_.SetNames(names);
    host_.RefillPageBar(table_);
    host_.SetManagersPages(table_);
    ShowPage(table_.Current(), 1);
}
