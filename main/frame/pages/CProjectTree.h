#pragma once

#include "main/frame/pages/TagProject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The items of the project workspace: groups at the top level, file items below them (a file
// item may hold file items of its own). Items are identified by their text alone; a file in
// the project folder is listed by its bare name, any other by its full path. The pane shows
// this model; the project file stores it in pre-order.
//
// An index keeps, for every text, the first item with it in pre-order, so that filling the
// tree from a project file takes time in proportion to its entries. The tree is at most
// kMaxDepth levels deep: an item whose parent stands at the deepest level is placed beside
// it, so that a damaged or hostile file cannot nest items deeper than anything walks them.
class CProjectTree {
public:
    struct Item {
        std::string text;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
        bool expanded = false;
        std::size_t depth = 0;     // 0 at the top level
        std::size_t position = 0;  // among its parent's children (or the top level)
    };

    static constexpr std::size_t kMaxDepth = 64;

    CProjectTree() = default;
    CProjectTree(const CProjectTree&) = delete;
    CProjectTree& operator=(const CProjectTree&) = delete;
    ~CProjectTree();

    // Rebuilds the tree from stored entries; folder is the project folder.
    void Fill(const std::string& folder, const std::vector<TAG_PROJECT_ENTRY>& entries);
    void Clear();
    // Adds a file or group item below the first item with parentText (top level when empty or
    // not found). A path in the project folder becomes its bare name. Nothing is added when an
    // item with that text exists. The new item, or null.
    Item* AddItem(const std::string& text, const std::string& parentText = {});
    // The first item with exactly this text in pre-order; null when none.
    Item* FindItem(const std::string& text) const;
    // Removes the item and everything below it.
    void Remove(Item* item);
    // Every item as a stored entry, in pre-order.
    std::vector<TAG_PROJECT_ENTRY> StoreItems() const;
    std::size_t Count() const;

    const std::vector<std::unique_ptr<Item>>& TopLevel() const { return top_; }
    const std::string& FolderPrefix() const { return prefix_; }
    void SetFolder(const std::string& folder);
    // The text an item for this path gets: its name when it lies in the project folder.
    std::string ItemText(const std::string& path) const;

private:
    Item* Append(Item* parent, const std::string& text);
    void Index(Item* item);
    void Reindex();
    // Whether a comes before b in pre-order.
    static bool Precedes(const Item* a, const Item* b);
    // Takes the items apart level by level, so that a deep tree is freed without recursion.
    static void Dismantle(std::vector<std::unique_ptr<Item>>& items);

    std::vector<std::unique_ptr<Item>> top_;
    std::unordered_map<std::string, Item*> first_;
    std::size_t count_ = 0;
    std::string prefix_;
};
