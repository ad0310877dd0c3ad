#include "main/frame/pages/CProjectTree.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

namespace {

std::string FieldText(const char* field)
{
    return plat::toUtf8(ReadCfgText(field, 260));
}

void PutField(const std::string& text, char* field)
{
    const std::u16string wide = plat::toUtf16(text);
    WriteCfgText(wide.c_str(), field, 260);
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Walks the items in pre-order until visit returns true.
template <typename Visit>
bool Walk(const std::vector<std::unique_ptr<CProjectTree::Item>>& items, Visit&& visit)
{
    for (const auto& item : items)
        if (visit(*item) || Walk(item->children, visit))
            return true;
    return false;
}

} // namespace

void CProjectTree::SetFolder(const std::string& folder)
{
    prefix_ = folder;
    if (prefix_.empty() || prefix_.back() != '/')
        prefix_ += '/';
}

void CProjectTree::Clear()
{
    top_.clear();
}

void CProjectTree::Fill(const std::string& folder, const std::vector<TAG_PROJECT_ENTRY>& entries)
{
    Clear();
    SetFolder(folder);
    for (const TAG_PROJECT_ENTRY& entry : entries) {
        const std::string parent = FieldText(entry.parent);
        Append(parent.empty() ? nullptr : FindItem(parent), FieldText(entry.text));
    }
}

std::string CProjectTree::ItemText(const std::string& path) const
{
    const std::filesystem::path p(path);
    std::string folder = p.parent_path().string();
    if (!folder.empty())
        folder += '/';
    return !folder.empty() && SameIgnoringCase(folder, prefix_) ? p.filename().string() : path;
}

CProjectTree::Item* CProjectTree::AddItem(const std::string& text, const std::string& parentText)
{
    Item* parent = parentText.empty() ? nullptr : FindItem(parentText);
    // A file of the project's folder stands in the tree by its bare name.
    if (parent == nullptr && !parentText.empty())
        parent = FindItem(ItemText(parentText));
    const std::string itemText = ItemText(text);
    if (FindItem(itemText))
        return nullptr;
    Item* item = Append(parent, itemText);
    if (parent)
        parent->expanded = true;
    return item;
}

CProjectTree::Item* CProjectTree::Append(Item* parent, const std::string& text)
{
    auto item = std::make_unique<Item>();
    item->text = text;
    item->parent = parent;
    auto& list = parent ? parent->children : top_;
    list.push_back(std::move(item));
    return list.back().get();
}

CProjectTree::Item* CProjectTree::FindItem(const std::string& text) const
{
    Item* found = nullptr;
    Walk(top_, [&](Item& item) {
        if (item.text != text)
            return false;
        found = &item;
        return true;
    });
    return found;
}

void CProjectTree::Remove(Item* item)
{
    auto& list = item->parent ? item->parent->children : top_;
    std::erase_if(list, [item](const std::unique_ptr<Item>& p) { return p.get() == item; });
}

std::vector<TAG_PROJECT_ENTRY> CProjectTree::StoreItems() const
{
    std::vector<TAG_PROJECT_ENTRY> entries;
    Walk(top_, [&](const Item& item) {
        TAG_PROJECT_ENTRY entry{};
        if (item.parent)
            PutField(item.parent->text, entry.parent);
        PutField(item.text, entry.text);
        entries.push_back(entry);
        return false;
    });
    return entries;
}

std::size_t CProjectTree::Count() const
{
    std::size_t count = 0;
    Walk(top_, [&](const Item&) {
        ++count;
        return false;
    });
    return count;
}
