/*
 * Builds the common face of the channel dialogs and wires its buttons to actions the caller
 * supplies. Controls are first registered on the dialog by identifier, then looked up again by it
 * for the connections, so the wiring has to come last.
 */
#include "main/locsetup/ChannelListsLayout.h"

#include "main/graphs/DialogButtons.h"

#include "common/ui/DialogBase.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// In a sorted list the widget orders the rows by text, so a row number need not match the order in
// which entries were added.
QGroupBox* ListBox(DialogBase& dialog, int groupId, int listId, bool sorted)
{
    auto* group = dialog.addItem(groupId, new QGroupBox);
    auto* layout = new QVBoxLayout(group);
    auto* list = dialog.addItem(listId, new QListWidget);
    list->setSortingEnabled(sorted);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(170, 240);
    layout->addWidget(list);
    return group;
}

} // namespace

QVBoxLayout* ChannelListsLayout::Build(DialogBase& dialog, int selectedGroup, bool selectedSorted, int availableGroup,
                                       const Moves& moves)
{
    // This installs itself as the dialog's layout, so the dialog must not have one already.
    auto* top = new QHBoxLayout(&dialog);
    top->addWidget(ListBox(dialog, selectedGroup, IDC_SELECTED, selectedSorted));
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    // The single moves keep their fixed arrow captions.
    middle->addWidget(dialog.addItem(IDC_ADD, new QPushButton(QStringLiteral("<----"))));
    middle->addWidget(dialog.addItem(IDC_REMOVE, new QPushButton(QStringLiteral("---->"))));
    middle->addWidget(dialog.addItem(IDC_ADD_ALL, new QPushButton));
    middle->addWidget(dialog.addItem(IDC_REMOVE_ALL, new QPushButton));
    middle->addStretch();
    top->addLayout(middle);
    top->addWidget(ListBox(dialog, availableGroup, IDC_AVAILABLE, true));
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    DialogButtons::AddOkCancel(dialog, *right);
    // The button box is found by type and exists only once AddOkCancel has run; turning it upright
    // stacks its buttons.
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        box->setOrientation(Qt::Vertical);
    const std::pair<int, std::function<void()>> buttons[] = {
        {IDC_ADD, moves.add}, {IDC_REMOVE, moves.remove}, {IDC_ADD_ALL, moves.addAll}, {IDC_REMOVE_ALL, moves.removeAll}};
    // Each connection stores its own copy of the action, so the caller's Moves may be a temporary.
    // The dialog as context ends the connections with it. All four actions must be set, since
    // calling an empty std::function throws.
    for (const auto& [id, action] : buttons)
        QObject::connect(dialog.item<QPushButton>(id), &QPushButton::clicked, &dialog, action);
    QObject::connect(dialog.item<QListWidget>(IDC_AVAILABLE), &QListWidget::itemDoubleClicked, &dialog, moves.add);
    QObject::connect(dialog.item<QListWidget>(IDC_SELECTED), &QListWidget::itemDoubleClicked, &dialog, moves.remove);
    return right;
}
