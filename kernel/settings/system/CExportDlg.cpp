/*
 * Shows five groups of export columns as a tree of check boxes and keeps their checks in an export
 * settings record held by reference. On opening, onInitDialog gets each group's texts from
 * GroupItems, and AddGroup turns them into a root with children, checked from the record. The
 * record stays as it was until OnOKStep walks the tree and writes the checks. Group and item
 * positions alone tie a check to its word, so the tree order and the record order must stay the
 * same.
 */
#include "kernel/settings/system/CExportDlg.h"

#include "kernel/settings/core/ExportChecks.h"
#include "platform/Format.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::uint32_t kCaption = 99;
constexpr std::array<std::uint32_t, export_checks::kExportGroups> kGroupCaptions = {87, 88, 89, 90, 100};
constexpr std::uint32_t kTypeOfString = 96;
constexpr std::uint32_t kAveraged = 97;
constexpr std::uint32_t kParameterN = 21115;

// The columns of hit lines (group 0), of which the other groups begin with the first four or five.
constexpr std::array<std::uint32_t, 5> kCommon = {91, 92, 93, 95, 21083};
// The order matters, as entry i becomes item 6 + i of group 0, after the five common columns and
// the type text. So 21001 uses word 6 and 21099 uses word 23; inserting an id in the middle would
// shift the stored checks of those after it.
constexpr std::array<std::uint32_t, 18> kHitColumns = {21001, 21002, 21004, 21090, 21091, 21016, 21017, 21018, 21014,
                                                       21024, 21012, 21085, 21105, 21095, 21096, 21097, 21098, 21099};

Qt::CheckState stateOf(std::uint32_t word)
{
    return word != 0 ? Qt::Checked : Qt::Unchecked;
}

} // namespace

CExportDlg::CExportDlg(ExportBlock::Bytes& record, plat::IUserPrompt* prompt)
    : SystemPageBase(kCaption, prompt), record_(record)
{
    for (std::uint32_t id : kGroupCaptions)
        captions_.push_back(text(id));
}

std::vector<std::string> CExportDlg::GroupItems(int group) const
{
    std::vector<std::string> items;
    auto common = [&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            items.push_back(text(kCommon[i]));
    };
    auto parameters = [&](int n) {
        for (int k = 1; k <= n; ++k)
            items.push_back(plat::format(text(kParameterN), k));
    };
    switch (group) {
    case 0:
        common(5);
        items.push_back(text(kTypeOfString) + text(21117));
        for (std::uint32_t id : kHitColumns)
            items.push_back(text(id));
        break;
    case 1:
        common(5);
        items.push_back(text(kTypeOfString) + text(21118));
        for (int k = 1; k <= 4; ++k)
            items.push_back(plat::format(text(98), k));
        break;
    case 2:
        common(5);
        items.push_back(text(kTypeOfString) + text(21119));
        for (std::uint32_t id : {21025u, 21026u, 21027u})
            items.push_back(text(kAveraged) + text(id));
        items.push_back(text(21020));
        for (std::uint32_t id : {21001u, 21002u, 21016u, 21017u, 21014u, 21024u, 21012u})
            items.push_back(text(kAveraged) + text(id));
        for (std::uint32_t id : {21007u, 21008u, 21009u})
            items.push_back(text(id));
        break;
    case 3:
        common(5);
        items.push_back(text(kTypeOfString) + text(21120));
        items.push_back(text(21190));
        parameters(8);
        break;
    case 4:
        common(4);
        items.push_back(text(21041));
        // The two texts joined by a bar are one item with one check and one word. It is item 5,
        // after four common columns and text 21041, so the twelve parameters take items 6 to 17.
        items.push_back(text(kTypeOfString) + text(21121) + "|" + text(21122));
        parameters(12);
        break;
    default:
        break;
    }
    return items;
}

bool CExportDlg::onInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    tree_ = addItem(IDC_TREE, new QTreeWidget(this));
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_);
    for (int g = 0; g < export_checks::kExportGroups; ++g)
        AddGroup(GroupItems(g), g);
    return true;
}

void CExportDlg::AddGroup(const std::vector<std::string>& items, int group)
{
    // Stored checks count only for groups the record holds.
    const bool stored = static_cast<std::uint32_t>(group) < export_checks::GroupCount(record_);
    auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(captions_[static_cast<std::size_t>(group)])});
    // The root's check is its own: no automatic tri-state over the children.
    root->setFlags((root->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    // Index -1 addresses the group's own check, while the children count from 0. A group beyond
    // the record's group count starts unchecked.
    root->setCheckState(0, stored ? stateOf(export_checks::Word(record_, group, -1)) : Qt::Unchecked);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* child = new QTreeWidgetItem(root, {QString::fromStdString(items[i])});
        child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
        const std::uint32_t word = export_checks::Word(record_, group, static_cast<int>(i));
        child->setCheckState(0, stored ? stateOf(word) : Qt::Unchecked);
    }
}

void CExportDlg::OnOKStep()
{
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* root = tree_->topLevelItem(g);
        // The root's position serves as the group number, which holds because onInitDialog adds
        // the groups in ascending order. Any nonzero word was shown as checked, so a stored 5
        // comes back as 1 when the box is left alone.
        export_checks::SetWord(record_, g, -1, root->checkState(0) == Qt::Checked ? 1 : 0);
        for (int k = 0; k < root->childCount(); ++k)
            export_checks::SetWord(record_, g, k, root->child(k)->checkState(0) == Qt::Checked ? 1 : 0);
    }
}
