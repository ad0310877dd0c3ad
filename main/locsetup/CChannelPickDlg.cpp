#include "main/locsetup/CChannelPickDlg.h"

#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/LocSetupStrings.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr std::uint32_t kTitle = 23785;
constexpr int kSelectedGroup = 28023, kAvailableGroup = 28025;
} // namespace

CChannelPickDlg::CChannelPickDlg(const plat::StringTable& strings, const ILocSetupKernel& kernel,
                                 plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), kernel_(kernel)
{
    Build();
}

void CChannelPickDlg::Build()
{
    auto* top = new QHBoxLayout(this);
    auto listBox = [this](int groupId, int listId) {
        auto* group = addItem(groupId, new QGroupBox);
        auto* layout = new QVBoxLayout(group);
        auto* list = addItem(listId, new QListWidget);
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumSize(170, 240);
        layout->addWidget(list);
        return group;
    };
    top->addWidget(listBox(kSelectedGroup, IDC_SELECTED));
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    // The single moves keep their fixed arrow captions.
    auto* add = addItem(IDC_ADD, new QPushButton(QStringLiteral("<----")));
    auto* remove = addItem(IDC_REMOVE, new QPushButton(QStringLiteral("---->")));
    auto* addAll = addItem(IDC_ADD_ALL, new QPushButton);
    auto* removeAll = addItem(IDC_REMOVE_ALL, new QPushButton);
    for (QPushButton* b : {add, remove, addAll, removeAll})
        moves->addWidget(b);
    moves->addStretch();
    top->addLayout(moves);
    top->addWidget(listBox(kAvailableGroup, IDC_AVAILABLE));
    auto* right = new QVBoxLayout;
    DialogButtons::AddOkCancel(*this, *right);
    right->addStretch();
    top->addLayout(right);
    // The buttons stand one above the other at the dialog's right.
    if (auto* box = findChild<QDialogButtonBox*>())
        box->setOrientation(Qt::Vertical);

    connect(add, &QPushButton::clicked, this, &CChannelPickDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CChannelPickDlg::OnRemove);
    connect(addAll, &QPushButton::clicked, this, &CChannelPickDlg::OnAddAll);
    connect(removeAll, &QPushButton::clicked, this, &CChannelPickDlg::OnRemoveAll);
    connect(List(false), &QListWidget::itemDoubleClicked, this, &CChannelPickDlg::OnAdd);
    connect(List(true), &QListWidget::itemDoubleClicked, this, &CChannelPickDlg::OnRemove);
}

QListWidget* CChannelPickDlg::List(bool selected) const
{
    return item<QListWidget>(selected ? IDC_SELECTED : IDC_AVAILABLE);
}

bool CChannelPickDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23786},
                               {2, 23787},
                               {kSelectedGroup, 23788},
                               {kAvailableGroup, 23789},
                               {IDC_ADD_ALL, 23790},
                               {IDC_REMOVE_ALL, 23791}});
    Fill();
    return true;
}

void CChannelPickDlg::Fill()
{
    for (bool selected : {true, false}) {
        QListWidget* list = List(selected);
        list->clear();
        const std::vector<std::int32_t> channels = Channels(selected);
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const std::string name = kernel_.H_GetChanString(std::uint32_t(channels[i]), 0, 1, -1);
            auto* row = new QListWidgetItem(QString::fromStdString(plat::format(text(locsetup_ids::CHANNEL_NAME), name)));
            row->setData(Qt::UserRole, qulonglong(i));
            list->addItem(row);
        }
    }
}

void CChannelPickDlg::MoveHighlighted(bool fromSelected)
{
    QListWidget* list = List(fromSelected);
    std::vector<std::pair<std::size_t, bool>> shown;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* entry = list->item(row);
        shown.emplace_back(std::size_t(entry->data(Qt::UserRole).toULongLong()), entry->isSelected());
    }
    MoveItems(fromSelected, shown);
    Fill();
}

void CChannelPickDlg::OnAddAll()
{
    MoveAll(false);
    Fill();
}

void CChannelPickDlg::OnRemoveAll()
{
    MoveAll(true);
    Fill();
}

void CChannelPickDlg::onOK()
{
    if (MixedLines()) {
        LocSetupPrompt(strings(), prompt()).InputError(locsetup_ids::DIFFERENT_LINES);
        return;
    }
    Finish();
    endDialog(plat::IDOK);
}
