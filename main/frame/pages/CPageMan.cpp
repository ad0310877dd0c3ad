/*
 * Runs the page manager and carries its result into the host's page table. OnPageMan lets the
 * dialog edit a local model, then packs the model's page names into a new table block with
 * WithNames; a cancelled dialog leaves the table as it was.
 */
#include "main/frame/pages/CPageMan.h"

#include "main/frame/desktop/PageTable.h"
#include "main/frame/pages/CPageManModel.h"
#include "common/CfgText.h"
#include "platform/Utf.h"

#include <cstring>

CPageMan::CPageMan(IPageManHost& host) : host_(host) {}

PageTable CPageMan::WithNames(const PageTable& old, const std::vector<std::string>& names)
{
    const std::size_t count = names.size();
    std::vector<std::uint8_t> block(PageTable::kHeaderSize + PageTable::kNameSize * count, 0);
    const auto size = static_cast<std::uint32_t>(block.size());
    const auto n = static_cast<std::uint32_t>(count);
    // An old page 4 with three names left becomes page 2; the unsigned cast sends a negative page
    // to the last one too. names must not be empty, or n - 1 wraps; OnPageMan returns earlier in
    // that case.
    const auto current = static_cast<std::uint32_t>(old.Current()) < n ? static_cast<std::uint32_t>(old.Current()) : n - 1;
    std::memcpy(block.data(), &size, 4);
    std::memcpy(block.data() + 4, &n, 4);
    std::memcpy(block.data() + 8, &current, 4);
    for (std::size_t page = 0; page < count; ++page) {
        const std::u16string wide = plat::toUtf16(names[page]);
        WriteCfgText(wide.c_str(), block.data() + PageTable::kHeaderSize + PageTable::kNameSize * page,
                     static_cast<int>(PageTable::kNameSize));
    }
    return *PageTable::FromBlock(block);
}

void CPageMan::OnPageMan()
{
    host_.SaveState();
    const PageTable& table = host_.Table();
    CPageManModel model(host_.Windows(), table.Utf8Names());
    if (!host_.RunPageManDialog(model) || model.Pages().empty())
        return;
    std::vector<std::string> names;
    for (const auto& page : model.Pages())
        names.push_back(page.name);
    // The new table is built from the old one before the replacement; afterwards the table is
    // fetched from the host again.
    host_.ReplaceTable(WithNames(table, names));
    host_.RefillPageBar();
    host_.SetManagersPages();
    host_.ShowPage(host_.Table().Current(), true);
}
