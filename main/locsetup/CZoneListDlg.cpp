/*
 * Lets the user move zones between a presented and an available list. The lists themselves live in
 * m_zones; the two widgets only show them. Each move handler reads the current rows into m_zones,
 * has it carry out the move, and then refills both widgets from it. The zones must be in m_zones
 * before the dialog is initialised, because that is when the widgets are first filled.
 */
#include "main/locsetup/CZoneListDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr std::uint32_t kTitle = 23019;
constexpr int kPresentedGroup = 28009, kAvailableGroup = 28010;
} // namespace

CZoneListDlg::CZoneListDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), env_(env)
{
    Build();
}

void CZoneListDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    // Both the group and its list are registered under identifiers, which is how List() and the
    // caption table reach them later.
    auto listBox = [this](int groupId, int listId) {
        auto* group = addItem(groupId, new QGroupBox);
        auto* layout = new QVBoxLayout(group);
        auto* list = addItem(listId, new QListWidget);
        list->setMinimumSize(220, 240);
        layout->addWidget(list);
        return group;
    };
    lists->addWidget(listBox(kPresentedGroup, IDC_PRESENTED));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    // The single moves keep their fixed arrow captions.
    auto* addOne = addItem(IDC_ADD_ONE, new QPushButton(QStringLiteral("<----")));
    auto* removeOne = addItem(IDC_REMOVE_ONE, new QPushButton(QStringLiteral("---->")));
    auto* addAll = addItem(IDC_ADD_ALL, new QPushButton);
    auto* removeAll = addItem(IDC_REMOVE_ALL, new QPushButton);
    for (QPushButton* b : {addOne, removeOne, addAll, removeAll})
        buttons->addWidget(b);
    buttons->addStretch();
    lists->addLayout(buttons);
    lists->addWidget(listBox(kAvailableGroup, IDC_AVAILABLE));
    top->addLayout(lists);
    DialogButtons::AddOkCancel(*this, *top);

    connect(addOne, &QPushButton::clicked, this, &CZoneListDlg::OnAddOne);
    connect(removeOne, &QPushButton::clicked, this, &CZoneListDlg::OnRemoveOne);
    connect(addAll, &QPushButton::clicked, this, &CZoneListDlg::OnAddAll);
    connect(removeAll, &QPushButton::clicked, this, &CZoneListDlg::OnRemoveAll);
    // List() looks the widgets up by identifier, so these connections have to follow the building
    // of both lists.
    connect(List(false), &QListWidget::itemDoubleClicked, this, &CZoneListDlg::OnAddOne);
    connect(List(true), &QListWidget::itemDoubleClicked, this, &CZoneListDlg::OnRemoveOne);
}

QListWidget* CZoneListDlg::List(bool presented) const
{
    return item<QListWidget>(presented ? IDC_PRESENTED : IDC_AVAILABLE);
}

bool CZoneListDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23020},
                               {2, 23021},
                               {kPresentedGroup, 23022},
                               {kAvailableGroup, 23023},
                               {IDC_ADD_ALL, 23024},
                               {IDC_REMOVE_ALL, 23025}});
    // Row 0 is only a wish: for an empty list Fill() finds 0 < 0 false and selects nothing.
    m_zones.presentedSelection = 0;
    m_zones.availableSelection = 0;
    Fill(true);
    Fill(false);
    return true;
}

// Rebuilds one widget from m_zones and restores its selection. Clearing drops the widget's current
// row, so a handler must call TakeSelections() before this.
void CZoneListDlg::Fill(bool presented)
{
    QListWidget* list = List(presented);
    list->clear();
    const std::vector<std::string> entries = m_zones.Entries(presented, env_.kernel);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* row = new QListWidgetItem(QString::fromStdString(entries[i]), list);
        row->setData(Qt::UserRole, int(i));
    }
    const int selection = presented ? m_zones.presentedSelection : m_zones.availableSelection;
    // A remembered row past the end becomes no selection: row 2 in a list that now has two entries
    // gives −1. A remembered −1 passes through unchanged.
    list->setCurrentRow(selection < list->count() ? selection : -1);
}

// A list without a current row yields −1, which the single moves test for before they touch
// m_zones.
void CZoneListDlg::TakeSelections()
{
    m_zones.presentedSelection = List(true)->currentRow();
    m_zones.availableSelection = List(false)->currentRow();
}

void CZoneListDlg::OnAddOne()
{
    TakeSelections();
    if (m_zones.availableSelection < 0)
        return;
    // The flag names the list the zone leaves: false for available, true for presented.
    m_zones.MoveOne(false, m_zones.availableSelection);
    Fill(true);
    Fill(false);
}

void CZoneListDlg::OnRemoveOne()
{
    TakeSelections();
    if (m_zones.presentedSelection < 0)
        return;
    m_zones.MoveOne(true, m_zones.presentedSelection);
    Fill(true);
    Fill(false);
}

void CZoneListDlg::OnAddAll()
{
    // No row is needed to move everything; the rows are read so that the refill starts from the
    // present selection, not from an older one.
    TakeSelections();
    m_zones.MoveAll(false);
    Fill(true);
    Fill(false);
}

void CZoneListDlg::OnRemoveAll()
{
    TakeSelections();
    m_zones.MoveAll(true);
    Fill(true);
    Fill(false);
}
