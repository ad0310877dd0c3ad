/*
 * Holds the project's items as an owning tree, with first_ as an index from each text to the first
 * item in pre-order that bears it. Append keeps the index, count, depths and positions up to date
 * as items arrive, while Remove renumbers the siblings and rebuilds index and count. Fill and
 * StoreItems convert from and to the flat entry list, in which an item names its parent by text.
 * Walking and destroying use explicit stacks, so deep trees do not use up the call stack.
 */
#include "main/frame/pages/CProjectTree.h"

#include "common/CfgText.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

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

// Visits the items in pre-order, with a stack of its own rather than the call stack.
template <typename Visit>
void Walk(const std::vector<std::unique_ptr<CProjectTree::Item>>& items, Visit&& visit)
{
    using Items = std::vector<std::unique_ptr<CProjectTree::Item>>;
    std::vector<std::pair<const Items*, std::size_t>> stack{{&items, 0}};
    while (!stack.empty()) {
        // These references into the stack are good only until the emplace_back below, which may
        // move its elements. The position is therefore advanced before the visit, and item refers
        // to the tree itself.
        auto& [list, next] = stack.back();
        if (next == list->size()) {
            stack.pop_back();
            continue;
        }
        CProjectTree::Item& item = *(*list)[next++];
        visit(item);
        if (!item.children.empty())
            stack.emplace_back(&item.children, 0);
    }
}

} // namespace

CProjectTree::~CProjectTree()
{
    Dismantle(top_);
}

void CProjectTree::Dismantle(std::vector<std::unique_ptr<Item>>& items)
{
    // Each item's children are moved to the pending list before it is destroyed, so no destructor
    // runs down a whole branch.
    std::vector<std::unique_ptr<Item>> pending = std::move(items);
    items.clear();
    while (!pending.empty()) {
        std::unique_ptr<Item> item = std::move(pending.back());
        pending.pop_back();
        for (auto& child : item->children)
            pending.push_back(std::move(child));
    }
}

void CProjectTree::SetFolder(const std::string& folder)
{
    prefix_ = folder;
    // The closing slash makes ItemText compare whole folder names. An empty folder becomes "/".
    if (prefix_.empty() || prefix_.back() != '/')
        prefix_ += '/';
}

void CProjectTree::Clear()
{
    Dismantle(top_);
    first_.clear();
    count_ = 0;
}

void CProjectTree::Fill(const std::string& folder, const std::vector<TAG_PROJECT_ENTRY>& entries)
{
    Clear();
    SetFolder(folder);
    for (const TAG_PROJECT_ENTRY& entry : entries) {
        const std::string parent = FieldText(entry.parent);
        // An entry whose parent is not found among those before it goes to the top level, so
        // parents have to come first in the list. Unlike AddItem, this keeps entries with equal
        // texts.
        Append(parent.empty() ? nullptr : FindItem(parent), FieldText(entry.text));
    }
}

// With the prefix "/work/p/", "/Work/P/a.txt" becomes "a.txt", while "/work/p/sub/a.txt" keeps its
// full path because only files directly in the folder are shortened.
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
    // Texts are unique across the whole tree here, not just below one parent, and null tells the
    // caller that nothing was added.
    if (FindItem(itemText))
        return nullptr;
    Item* item = Append(parent, itemText);
    // Taken from the item, as Append may have chosen a higher parent than the one passed.
    if (item->parent)
        item->parent->expanded = true;
    return item;
}

CProjectTree::Item* CProjectTree::Append(Item* parent, const std::string& text)
{
    // Keeps each depth below kMaxDepth: a parent at depth kMaxDepth - 1 is passed over for its own
    // parent, so the new item becomes its sibling.
    while (parent && parent->depth + 1 >= kMaxDepth)
        parent = parent->parent;
    auto item = std::make_unique<Item>();
    item->text = text;
    item->parent = parent;
    item->depth = parent ? parent->depth + 1 : 0;
    auto& list = parent ? parent->children : top_;
    item->position = list.size();
    list.push_back(std::move(item));
    ++count_;
    // Comes after parent, depth and position are set, since Precedes compares by them.
    Index(list.back().get());
    return list.back().get();
}

void CProjectTree::Index(Item* item)
{
    // A new text gets a null entry here. For a known one the new item takes over only if it stands
    // earlier in the tree, as when it is appended to a branch above the older one.
    Item*& first = first_[item->text];
    if (!first || Precedes(item, first))
        first = item;
}

void CProjectTree::Reindex()
{
    first_.clear();
    count_ = 0;
    // In pre-order the first item met with a text is the first with it.
    Walk(top_, [&](Item& item) {
        first_.try_emplace(item.text, &item);
        ++count_;
    });
}

// Tells the pre-order of two items from their depths and positions, without walking the tree.
bool CProjectTree::Precedes(const Item* a, const Item* b)
{
    // An ancestor comes before its descendants; otherwise the order of the two ancestors that
    // are siblings decides.
    const Item* x = a;
    const Item* y = b;
    while (x->depth > y->depth)
        x = x->parent;
    while (y->depth > x->depth)
        y = y->parent;
    // Meeting at equal depth means that one item is the ancestor of the other, or the same; the
    // shallower one comes first.
    if (x == y)
        return a->depth < b->depth;
    // Ends at the top level at the latest, where both parents are null.
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    return x->position < y->position;
}

CProjectTree::Item* CProjectTree::FindItem(const std::string& text) const
{
    const auto found = first_.find(text);
    return found == first_.end() ? nullptr : found->second;
}

void CProjectTree::Remove(Item* item)
{
    auto& list = item->parent ? item->parent->children : top_;
    const std::size_t at = item->position;
    // The stored position is checked against the list before anything is taken out.
    if (at >= list.size() || list[at].get() != item)
        return;
    std::vector<std::unique_ptr<Item>> removed;
    removed.push_back(std::move(list[at]));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    // The later siblings have moved up by one, and both Remove and Precedes rely on position being
    // the index in the list.
    for (std::size_t i = at; i < list.size(); ++i)
        list[i]->position = i;
    Dismantle(removed);
    // Until this runs, first_ still points to destroyed items. Rebuilding also lets a later item
    // with the same text take the place of a removed one.
    Reindex();
}

std::vector<TAG_PROJECT_ENTRY> CProjectTree::StoreItems() const
{
    std::vector<TAG_PROJECT_ENTRY> entries;
    entries.reserve(count_);
    // Pre-order puts each parent ahead of its children, as Fill needs.
    Walk(top_, [&](const Item& item) {
        // Zeroed, so the parent field of a top item stays empty, which Fill reads as top level.
        TAG_PROJECT_ENTRY entry{};
        if (item.parent)
            PutField(item.parent->text, entry.parent);
        PutField(item.text, entry.text);
        entries.push_back(entry);
    });
    return entries;
}

std::size_t CProjectTree::Count() const
{
    return count_;
}
