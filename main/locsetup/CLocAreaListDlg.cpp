/*
 * Shows the location areas as a table and lets the operator add, change, remove, copy, reorder,
 * load and save them. m_Areas holds the records and the table only displays them: row i is area i,
 * so the row numbers from Selection() index m_Areas directly and the table must not be sorted. The
 * editing handlers change m_Areas first and then refresh, with FillList where the number of rows
 * can change and RewriteTexts where it cannot. In selection mode nothing is edited, and onOK hands
 * back the one chosen row instead.
 */
#include "main/locsetup/CLocAreaListDlg.h"

#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/location/CriterionFile.h"
#include "main/locsetup/CLocAreaDlg.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "platform/FileError.h"
#include "platform/UserPrompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {

constexpr std::uint32_t kTitle = 23884;
constexpr std::uint32_t kShow = 20287;
constexpr std::uint32_t kClearing = 20288;
constexpr std::uint32_t kFilling = 20289;
constexpr std::uint32_t kFileTitle = 20290;
constexpr std::uint32_t kFirstColumn = 20276;
constexpr std::uint32_t kCriterionExtension = 10607;
constexpr std::uint32_t kCriterionFilter = 10608;
constexpr std::uint32_t kTruncatedFile = 10017;
constexpr int kColumnWidths[LocAreaList::kColumnCount] = {30, 130, 83, 83, 56, 56, 58, 58, 58, 58, 80};
constexpr int kSizedColumns[] = {0, 1, 2, 10};

// The message a refused criterion file is shown with: its header's, or for a file that holds
// fewer areas than it counts the message of a cut-short location file.
std::uint32_t RefusalMessage(CriterionFile::Result result)
{
    const int id = CriterionFile::MessageId(result);
    return id != 0 ? std::uint32_t(id) : kTruncatedFile;
}

} // namespace

// The header wraps between words, so a column has to fit the widest single word rather than the
// whole text. An empty text gives 0, and the fixed width then decides.
int CLocAreaListDlg::LongestWord(const QString& text) const
{
    int widest = 0;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        widest = std::max(widest, m_ListCtrl->fontMetrics().horizontalAdvance(word));
    return widest;
}

// The environment is held by reference and used by the handlers, so it has to outlive the dialog.
// Headers and rows are left to onInitDialog, which reads m_Areas, the group names and the mode.
CLocAreaListDlg::CLocAreaListDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), m_Env(env)
{
    setObjectName("CLocAreaListDlg");
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    m_ListCtrl = addItem(IDC_LIST, new QTableWidget);
    m_ListCtrl->setMinimumSize(800, 260);
    m_ListCtrl->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ListCtrl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ListCtrl->verticalHeader()->hide();
    m_ListCtrl->verticalHeader()->setDefaultSectionSize(m_ListCtrl->fontMetrics().height() + 6);
    // The narrow danger-level columns show their headers on two lines.
    QHeaderView* header = m_ListCtrl->horizontalHeader();
    header->setSectionsMovable(true);
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    header->setMinimumHeight(3 * m_ListCtrl->fontMetrics().height() + 8);
    m_ListCtrl->installEventFilter(this);
    body->addWidget(m_ListCtrl, 1);

    auto* buttons = new QVBoxLayout;
    for (int id : {1, 2, int(IDC_ADD), int(IDC_CHANGE), int(IDC_REMOVE), int(IDC_SELECT_ALL), int(IDC_COPY)})
        buttons->addWidget(addItem(id, new QPushButton));
    auto* moves = new QHBoxLayout;
    for (int id : {int(IDC_UP), int(IDC_DOWN)}) {
        auto* arrow = addItem(id, new QToolButton);
        arrow->setArrowType(id == IDC_UP ? Qt::UpArrow : Qt::DownArrow);
        moves->addWidget(arrow);
    }
    buttons->addLayout(moves);
    buttons->addWidget(addItem(IDC_LOAD, new QPushButton));
    buttons->addWidget(addItem(IDC_SAVE, new QPushButton));
    buttons->addStretch(1);
    body->addLayout(buttons);
    root->addLayout(body);
    item<QPushButton>(1)->setDefault(true);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, &DialogBase::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &DialogBase::reject);
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CLocAreaListDlg::OnAdd);
    connect(item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, &CLocAreaListDlg::OnChange);
    connect(item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, &CLocAreaListDlg::OnRemove);
    connect(item<QPushButton>(IDC_SELECT_ALL), &QPushButton::clicked, this, &CLocAreaListDlg::OnSelectAll);
    connect(item<QPushButton>(IDC_COPY), &QPushButton::clicked, this, &CLocAreaListDlg::OnCopy);
    connect(item<QToolButton>(IDC_UP), &QToolButton::clicked, this, [this] { OnMove(true); });
    connect(item<QToolButton>(IDC_DOWN), &QToolButton::clicked, this, [this] { OnMove(false); });
    connect(item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, &CLocAreaListDlg::OnLoad);
    connect(item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, &CLocAreaListDlg::OnSave);
    // OnChange takes no cell: it works on the selection, which the double click has already set.
    // In selection mode this opens the area read-only.
    connect(m_ListCtrl, &QTableWidget::cellDoubleClicked, this, &CLocAreaListDlg::OnChange);
    connect(m_ListCtrl, &QTableWidget::itemSelectionChanged, this, &CLocAreaListDlg::OnSelectionChanged);
}

bool CLocAreaListDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23885}, {2, 23886}, {IDC_ADD, 23887}, {IDC_CHANGE, 23888}, {IDC_REMOVE, 23889},
                               {IDC_SELECT_ALL, 23890}, {IDC_COPY, 23891}, {IDC_LOAD, 23892}, {IDC_SAVE, 23893}});
    m_ListCtrl->setColumnCount(LocAreaList::kColumnCount);
    QStringList headers;
    for (int c = 0; c < LocAreaList::kColumnCount; ++c)
        headers << QString::fromStdString(text(kFirstColumn + std::uint32_t(c)));
    m_ListCtrl->setHorizontalHeaderLabels(headers);
    // The 12 is a margin around the word: a column of 56 whose longest header word takes 50
    // becomes 62, and one with a word of 40 stays at 56.
    for (int c = 0; c < LocAreaList::kColumnCount; ++c)
        m_ListCtrl->horizontalHeader()->resizeSection(c, std::max(kColumnWidths[c], LongestWord(headers[c]) + 12));

    if (m_bSelectionMode) {
        setItemTextId(IDC_CHANGE, kShow);
        m_ListCtrl->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int id : {int(IDC_ADD), int(IDC_REMOVE), int(IDC_SELECT_ALL), int(IDC_COPY), int(IDC_UP), int(IDC_DOWN),
                       int(IDC_LOAD), int(IDC_SAVE)})
            enableItem(id, false);
        // A remembered choice that does not fit the list is dropped: with three areas 2 stays and
        // 3 becomes -1, which leaves OK and the show button disabled until a row is picked.
        if (m_nSelected < 0 || std::size_t(m_nSelected) >= m_Areas.Count())
            m_nSelected = -1;
        enableItem(1, m_nSelected >= 0);
        enableItem(IDC_CHANGE, m_nSelected >= 0);
    } else {
        m_ListCtrl->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (m_Areas.Count() != 0) {
        FillList();
        if (m_bSelectionMode && m_nSelected >= 0)
            Select({m_nSelected});
    }
    return true;
}

std::vector<int> CLocAreaListDlg::Selection() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_ListCtrl->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The model gives the rows in no fixed order, so they are sorted before m_Areas or Select uses
    // them.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection by the given rows and skips those outside the table. The Select flag adds
// each row to the ones before it, where selectRow would keep only the last in extended mode.
void CLocAreaListDlg::Select(const std::vector<int>& rows)
{
    m_ListCtrl->clearSelection();
    const QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    for (int row : rows)
        if (row >= 0 && row < m_ListCtrl->rowCount())
            m_ListCtrl->selectionModel()->select(m_ListCtrl->model()->index(row, 0), flags);
    if (!rows.empty()) {
        // The last row is scrolled to before the first: if they do not fit together, the top of
        // the selection is what stays in view.
        m_ListCtrl->scrollToItem(m_ListCtrl->item(rows.back(), 0));
        m_ListCtrl->scrollToItem(m_ListCtrl->item(rows.front(), 0));
    }
}

// Rebuilds the list from the areas under the progress windows of a long list, keeping the
// selection where it was.
void CLocAreaListDlg::FillList()
{
    // Taken before the rows go, because removing them also empties the selection.
    const std::vector<int> kept = Selection();
    {
        CLoadProgressDlg clearing(strings(), kClearing);
        clearing.Create(this);
        clearing.SetRange(0, 100);
        const int rows = m_ListCtrl->rowCount();
        // From the bottom up, so no remaining row has to change its number; 3 rows are removed as
        // 2, 1, 0.
        for (int row = rows; row-- > 0;) {
            m_ListCtrl->removeRow(row);
            // The bar moves on every 64th row only. Of 200 rows, row 128 gives 100 * 72 / 200 =
            // 36.
            if (row % 64 == 0)
                clearing.SetPos(100 * (rows - row) / std::max(rows, 1));
        }
        clearing.DestroyWindow();
    }
    CLoadProgressDlg filling(strings(), kFilling);
    filling.Create(this);
    filling.SetRange(0, 100);
    m_ListCtrl->setRowCount(int(m_Areas.Count()));
    for (std::size_t i = 0; i < m_Areas.Count(); ++i) {
        const std::vector<std::string> texts = m_Areas.ColumnTexts(i, m_GroupNames, m_GroupIndices);
        for (int c = 0; c < LocAreaList::kColumnCount; ++c) {
            auto* cell = new QTableWidgetItem(QString::fromStdString(texts[std::size_t(c)]));
            if (c == 0)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_ListCtrl->setItem(int(i), c, cell);
        }
        if (i % 64 == 0)
            filling.SetPos(int(100 * (i + 1) / m_Areas.Count()));
    }
    filling.DestroyWindow();
    // The sized columns fit the new texts whichever way the list was rebuilt (Add, Copy and
    // Remove too), as they do after a change or a load.
    SizeColumns();
    Select(kept);
    m_ListCtrl->setFocus();
}

// Renews the texts inside the existing cells, so the selection and the scroll position survive. It
// adds and removes no rows and therefore suits OnChange and OnMove, where the number of areas
// stays the same; where that number changes, FillList is needed.
void CLocAreaListDlg::RewriteTexts()
{
    for (std::size_t i = 0; i < m_Areas.Count() && int(i) < m_ListCtrl->rowCount(); ++i) {
        const std::vector<std::string> texts = m_Areas.ColumnTexts(i, m_GroupNames, m_GroupIndices);
        for (int c = 0; c < LocAreaList::kColumnCount; ++c)
            if (QTableWidgetItem* cell = m_ListCtrl->item(int(i), c))
                cell->setText(QString::fromStdString(texts[std::size_t(c)]));
    }
}

void CLocAreaListDlg::SizeColumns()
{
    for (int c : kSizedColumns)
        m_ListCtrl->resizeColumnToContents(c);
}

// OK and the show button need exactly one row in selection mode. When editing, both stay enabled,
// and OnChange itself handles an empty selection.
void CLocAreaListDlg::OnSelectionChanged()
{
    if (!m_bSelectionMode)
        return;
    const bool one = Selection().size() == 1;
    enableItem(1, one);
    enableItem(IDC_CHANGE, one);
}

void CLocAreaListDlg::OnSelectAll()
{
    if (!m_bSelectionMode)
        m_ListCtrl->selectAll();
}

void CLocAreaListDlg::OnAdd()
{
    if (m_bSelectionMode)
        return;
    CLocAreaDlg dialog(strings(), m_Env.host, [this] { return m_Env.kernel.LengthUnitKind(); }, &prompt(), this);
    dialog.m_Fields = LocAreaList::NewAreaFields(m_GroupIndices);
    dialog.m_GroupNames = m_GroupNames;
    dialog.m_GroupIndices = m_GroupIndices;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    m_Areas.Append(dialog.m_Fields, m_GroupIndices);
    FillList();
}

// Opens one area or several at once: Gather merges the selected rows into one set of fields and
// Apply writes the result back to the same rows. The rows are read once, before the dialog runs,
// so both calls get the same list.
void CLocAreaListDlg::OnChange()
{
    const std::vector<int> selected = Selection();
    if (selected.empty())
        return;
    CLocAreaDlg dialog(strings(), m_Env.host, [this] { return m_Env.kernel.LengthUnitKind(); }, &prompt(), this);
    dialog.m_Fields = m_Areas.Gather(selected, m_GroupIndices);
    dialog.m_GroupNames = m_GroupNames;
    dialog.m_GroupIndices = m_GroupIndices;
    dialog.m_bMulti = selected.size() > 1;
    dialog.m_bReadOnly = m_bSelectionMode;
    // In selection mode the dialog was only a view, so even its OK changes nothing.
    if (DialogRunner::run(dialog) != plat::IDOK || m_bSelectionMode)
        return;
    m_Areas.Apply(dialog.m_Fields, selected, m_GroupIndices);
    RewriteTexts();
    SizeColumns();
}

void CLocAreaListDlg::OnRemove()
{
    if (m_bSelectionMode)
        return;
    m_Areas.Remove(Selection());
    // FillList restores the selection by row number. Without this, removing row 1 of rows 0 to 2
    // would leave the former row 2 selected, and a second Delete would remove it too.
    m_ListCtrl->clearSelection();
    FillList();
}

void CLocAreaListDlg::OnCopy()
{
    if (m_bSelectionMode)
        return;
    m_Areas.Copy(Selection());
    FillList();
}

void CLocAreaListDlg::OnMove(bool up)
{
    if (m_bSelectionMode)
        return;
    // The moves return the new row numbers, so the selection follows the areas and a repeated
    // click carries them further.
    const std::vector<int> moved = up ? m_Areas.MoveUp(Selection()) : m_Areas.MoveDown(Selection());
    RewriteTexts();
    Select(moved);
}

void CLocAreaListDlg::SetFileTitle(const std::string& path)
{
    setWindowTitle(QString::fromStdString(text(kFileTitle) + path));
}

void CLocAreaListDlg::OnLoad()
{
    if (m_bSelectionMode)
        return;
    const auto path = m_Env.host.PromptFileName(true, text(kCriterionFilter), text(kCriterionExtension), false, {});
    if (!path)
        return;
    // Read into a separate list, so a refused or unreadable file leaves m_Areas as it was.
    std::vector<TAG_LOC_AREA> loaded;
    // Cleared so that an error left by an earlier call is not reported for this file. If the load
    // fails without setting errno, EIO stands in.
    errno = 0;
    const CriterionFile::Result result = CriterionFile::Load(*path, &loaded);
    if (result == CriterionFile::Result::FileError) {
        m_Env.kernel.ShowFileError(path->string(), FileError::FromErrno(errno != 0 ? errno : EIO, *path));
        return;
    }
    if (result != CriterionFile::Result::Ok) {
        CMsgMan(strings(), &prompt()).ErrMsg(RefusalMessage(result));
        return;
    }
    m_Areas.Replace(std::move(loaded));
    SetFileTitle(path->string());
    // The old row numbers mean nothing in the loaded list, so FillList must not restore them.
    m_ListCtrl->clearSelection();
    FillList();
}

void CLocAreaListDlg::OnSave()
{
    if (m_bSelectionMode)
        return;
    const auto path = m_Env.host.PromptFileName(false, text(kCriterionFilter), text(kCriterionExtension), false, {});
    if (!path)
        return;
    errno = 0;
    // The whole list is saved, whatever is selected. Here every failure is shown as a file error,
    // unlike in OnLoad, which has separate messages for refused content.
    if (CriterionFile::Save(*path, m_Areas.Areas(), m_Env.kernel.GetContrVersion()) != CriterionFile::Result::Ok) {
        m_Env.kernel.ShowFileError(path->string(), FileError::FromErrno(errno != 0 ? errno : EIO, *path));
        return;
    }
    SetFileTitle(path->string());
}

bool CLocAreaListDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, as the table also gets events that are no QKeyEvent.
    // Delete is consumed by returning true; in selection mode it passes on to the base class.
    if (watched == m_ListCtrl && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !m_bSelectionMode) {
        OnRemove();
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

void CLocAreaListDlg::onOK()
{
    if (m_bSelectionMode) {
        const std::vector<int> selected = Selection();
        // Without exactly one row there is nothing to hand back, and the dialog stays open.
        if (selected.size() != 1)
            return;
        const TAG_LOC_AREA& area = m_Areas.Areas()[std::size_t(selected.front())];
        m_nSelected = selected.front();
        m_nChosenGroup = area.visualGroup;
        m_ChosenName = ReadCfgUtf8(area.name, int(sizeof area.name));
    }
    // When editing there is nothing to copy: the handlers have already written each change to
    // m_Areas.
    endDialog(QDialog::Accepted);
}
