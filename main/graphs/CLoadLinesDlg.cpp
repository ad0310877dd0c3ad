/*
 * Edits one additional graph line in a grid and hands it to the windows through a callback. Grid
 * row 0 holds the headings and column 0 the row numbers; data rows run from 1 to GetRows()
 * inclusive, with x, y and comment in columns 1 to 3. OnApply() turns the cell texts into m_X, m_Y
 * and m_dExponent and passes the whole dialog to m_setLoadLines. The grid's current cell is shared
 * state: typed text goes there, and the cell helpers move it. A change in the number of rows is
 * followed by SyncRowCount().
 */
#include "main/graphs/CLoadLinesDlg.h"

#include "main/graphs/CGridCtrl.h"
#include "main/graphs/DialogTexts.h"
#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/files/LoadLineColumns.h"
#include "main/graphs/files/NumberTextFilter.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>
#include <new>

namespace {

// The caption of the dialog's template, shown until a file names the line.
constexpr const char* kCaption = "Additional lines";
constexpr std::uint32_t kImpossible = 165;
constexpr std::uint32_t kClearSelected = 166;
constexpr std::uint32_t kClearAll = 167;
constexpr std::uint32_t kDeleteRows = 168;
constexpr std::uint32_t kDeleteRow = 169;
constexpr std::uint32_t kLastRow = 170;
constexpr std::uint32_t kSelectRow = 171;
constexpr std::uint32_t kLoadLine = 172;
constexpr std::uint32_t kDeleteLast = 173;
constexpr std::uint32_t kReadFailed = 10102;
constexpr std::uint32_t kNoMemory = 10103;
constexpr std::uint32_t kLineFilter = 10661;
constexpr std::uint32_t kLineExt = 10660;
constexpr int kColumns = 4;
constexpr int kStartRows = 10;
constexpr int kMaxRows = static_cast<int>(LoadLineFile::kMaxRows);

// The button starts without a caption; onInitDialog() sets the texts by id.
QPushButton* button(CLoadLinesDlg& dialog, int id)
{
    return dialog.addItem(id, new QPushButton);
}

} // namespace

CLoadLinesDlg::CLoadLinesDlg(const plat::StringTable& strings, IGraphDialogHost& host,
                             SetLoadLines setLoadLines, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_host(host), m_setLoadLines(std::move(setLoadLines))
{
    setObjectName("CLoadLinesDlg");
    auto* root = new QHBoxLayout(this);
    m_Grid = addItem(IDC_GRID, new CGridCtrl);
    root->addWidget(m_Grid, 1);

    auto* side = new QVBoxLayout;
    auto* files = new QHBoxLayout;
    files->addWidget(button(*this, IDC_OPEN));
    files->addWidget(button(*this, IDC_SAVE));
    side->addLayout(files);
    auto* rows = new QGridLayout;
    rows->addWidget(button(*this, IDC_INSERT), 0, 0);
    rows->addWidget(button(*this, IDC_DELETE), 0, 1);
    rows->addWidget(button(*this, IDC_ADD), 1, 0);
    rows->addWidget(button(*this, IDC_CLEAR), 1, 1);
    rows->addWidget(button(*this, IDC_CLEAR_ALL), 2, 0, 1, 2);
    side->addLayout(rows);

    auto* params = addItem(28121, new QGroupBox);
    auto* grid = new QGridLayout(params);
    grid->addWidget(addItem(28255, new QLabel), 0, 0, 1, 3);
    grid->addWidget(addItem(IDC_NAME, new QLineEdit), 1, 0, 1, 3);
    grid->addWidget(addItem(28254, new QLabel), 2, 0, 1, 3);
    grid->addWidget(addItem(IDC_CELL, new QLineEdit), 3, 0, 1, 3);
    grid->addWidget(addItem(28253, new QLabel), 4, 0);
    grid->addWidget(addItem(IDC_ROWS, new QLineEdit), 4, 1);
    m_RowsSpin = addItem(IDC_ROWS_SPIN, new QSpinBox);
    grid->addWidget(m_RowsSpin, 4, 2);
    grid->addWidget(addItem(28252, new QLabel), 5, 0);
    grid->addWidget(addItem(IDC_THICKNESS, new QLineEdit), 5, 1);
    m_ThicknessSpin = addItem(IDC_THICKNESS_SPIN, new QSpinBox);
    grid->addWidget(m_ThicknessSpin, 5, 2);
    grid->addWidget(button(*this, IDC_COLOR), 6, 0);
    grid->addWidget(addItem(IDC_SORT, new QCheckBox), 6, 1, 1, 2);
    side->addWidget(params);
    side->addStretch(1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(button(*this, IDC_APPLY));
    actions->addWidget(button(*this, IDC_CLOSE));
    side->addLayout(actions);
    root->addLayout(side);

    for (int id : {IDC_ROWS, IDC_THICKNESS}) {
        item<QLineEdit>(id)->setReadOnly(true);
        item<QLineEdit>(id)->setMaximumWidth(60);
    }
    // Only the spins' arrows show; the edits beside them show the numbers.
    for (QSpinBox* spin : {m_RowsSpin, m_ThicknessSpin}) {
        spin->setFixedWidth(22);
        // Without keyboard tracking a typed number is reported once, when it is complete, and not
        // at every digit.
        spin->setKeyboardTracking(false);
    }

    const std::pair<int, void (CLoadLinesDlg::*)()> clicks[] = {
        {IDC_OPEN, &CLoadLinesDlg::OnOpen},   {IDC_SAVE, &CLoadLinesDlg::OnSave},
        {IDC_INSERT, &CLoadLinesDlg::OnInsert}, {IDC_DELETE, &CLoadLinesDlg::OnDelete},
        {IDC_ADD, &CLoadLinesDlg::OnAdd},     {IDC_CLEAR, &CLoadLinesDlg::OnClear},
        {IDC_CLEAR_ALL, &CLoadLinesDlg::OnClearAll}, {IDC_APPLY, &CLoadLinesDlg::OnApply},
        {IDC_CLOSE, &CLoadLinesDlg::OnClose}, {IDC_COLOR, &CLoadLinesDlg::OnColor}};
    for (const auto& [id, handler] : clicks)
        connect(item<QPushButton>(id), &QPushButton::clicked, this, handler);
    connect(m_Grid, &QTableWidget::cellClicked, this, &CLoadLinesDlg::OnGridClick);
    connect(item<QLineEdit>(IDC_CELL), &QLineEdit::textEdited, this, &CLoadLinesDlg::OnCellTextChange);
    connect(item<QLineEdit>(IDC_NAME), &QLineEdit::textEdited, this, &CLoadLinesDlg::OnNameChange);
    // The handler works on the difference from the count last shown, so m_nRowsShown must match
    // the grid before the spin is used; SyncRowCount() sees to that.
    connect(m_RowsSpin, &QSpinBox::valueChanged, this,
            [this](int value) { OnRowsDeltaPos(value - m_nRowsShown); });
    connect(m_ThicknessSpin, &QSpinBox::valueChanged, this, &CLoadLinesDlg::OnVScroll);
}

CLoadLinesDlg::~CLoadLinesDlg() = default;

bool CLoadLinesDlg::onInitDialog()
{
    setWindowTitle(kCaption);
    DialogTexts::Apply(*this, {{IDC_OPEN, 23839}, {IDC_SAVE, 23840}, {IDC_INSERT, 23841},
                               {IDC_DELETE, 23842}, {IDC_ADD, 23843}, {IDC_CLEAR, 23844},
                               {IDC_CLEAR_ALL, 23845}, {IDC_APPLY, 23846}, {IDC_CLOSE, 23847},
                               {IDC_COLOR, 23848}, {IDC_SORT, 23849}, {28252, 23850}, {28253, 23851},
                               {28254, 23852}, {28255, 23853}, {28121, 23854}});
    m_Grid->setShowGrid(true);
    m_Grid->SetCols(kColumns);
    m_Grid->SetRows(kStartRows);
    m_Grid->SetColAlignment(0, CGridCtrl::LVCFMT_RIGHT);
    m_Grid->horizontalHeader()->resizeSection(1, 50);
    m_Grid->horizontalHeader()->resizeSection(2, 50);
    m_Grid->horizontalHeader()->resizeSection(3, 120);
    const std::uint32_t headers[] = {20266, 20267, 20268};
    for (int c = 1; c < kColumns; ++c)
        SetCellText(0, c, text(headers[c - 1]));
    NumberRows();
    // Setting a range can change a spin's value, and that would run OnRowsDeltaPos() or
    // OnVScroll() in the middle of the set-up.
    const QSignalBlocker rowsBlock(m_RowsSpin);
    const QSignalBlocker thicknessBlock(m_ThicknessSpin);
    // The minimum is 0 although one row must stay: stepping down from 1 then still gives a change,
    // and OnRowsDeltaPos() can explain the refusal.
    m_RowsSpin->setRange(0, kMaxRows);
    m_ThicknessSpin->setRange(1, 5);
    m_ThicknessSpin->setValue(1);
    checkItem(IDC_SORT, true);
    m_FileName.clear();
    m_nThickness = 1;
    m_Color = RGB(0, 0, 0);
    m_bApplyEnabled = true;
    // Written by hand because the blocked spin doesn't reach OnVScroll().
    setItemText(IDC_THICKNESS, "1");
    SyncRowCount();
    return true;
}

// Leaves the grid's current cell at the cell read, although the method is const. Callers that need
// the user's cell again must restore it, as Rows() does.
std::string CLoadLinesDlg::CellText(int row, int column) const
{
    m_Grid->SetRow(row);
    m_Grid->SetCol(column);
    return m_Grid->GetText();
}

void CLoadLinesDlg::SetCellText(int row, int column, const std::string& text)
{
    m_Grid->SetRow(row);
    m_Grid->SetCol(column);
    m_Grid->SetText(text);
}

std::vector<LoadLineRow> CLoadLinesDlg::Rows() const
{
    // The current cell is saved and restored around the reading, because OnCellTextChange() writes
    // to whatever cell is current.
    const int row = m_Grid->GetRow(), col = m_Grid->GetCol();
    std::vector<LoadLineRow> rows;
    for (int r = 1; r <= m_Grid->GetRows(); ++r)
        rows.push_back({CellText(r, 1), CellText(r, 2), CellText(r, 3)});
    m_Grid->SetRow(row);
    m_Grid->SetCol(col);
    return rows;
}

void CLoadLinesDlg::NumberRows()
{
    const int row = m_Grid->GetRow(), col = m_Grid->GetCol();
    for (int r = 1; r <= m_Grid->GetRows(); ++r)
        SetCellText(r, 0, std::to_string(r));
    m_Grid->SetRow(row);
    m_Grid->SetCol(col);
}

// Brings everything that shows the row count back to the grid's real count and renumbers the rows.
// The cell edit is emptied, since the cell it showed may have moved or gone.
void CLoadLinesDlg::SyncRowCount()
{
    m_nRowsShown = m_Grid->GetRows();
    // Without the block, setting the spin would come back through OnRowsDeltaPos() and add or
    // remove another row.
    const QSignalBlocker block(m_RowsSpin);
    m_RowsSpin->setValue(m_nRowsShown);
    setItemText(IDC_ROWS, std::to_string(m_nRowsShown));
    setItemText(IDC_CELL, "");
    NumberRows();
}

bool CLoadLinesDlg::Ask(std::uint32_t textId, const std::string& filled)
{
    // A caller that has to put numbers into the text passes the finished message; otherwise the
    // plain text of the id is shown. Anything but OK counts as a refusal.
    const std::string message = filled.empty() ? text(textId) : filled;
    return prompt().messageBox(message, {}, plat::MB_OKCANCEL | plat::MB_ICONQUESTION) == plat::IDOK;
}

void CLoadLinesDlg::Tell(std::uint32_t textId)
{
    prompt().messageBox(text(textId), {}, plat::MB_OK | plat::MB_ICONWARNING);
}

void CLoadLinesDlg::OnGridClick(int, int)
{
    // Clicks on the headings or the row numbers don't open a cell for editing.
    if (m_Grid->GetCol() <= 0 || m_Grid->GetRow() <= 0)
        return;
    auto* cell = item<QLineEdit>(IDC_CELL);
    cell->setFocus(Qt::MouseFocusReason);
    cell->setText(QString::fromStdString(m_Grid->GetText()));
    cell->selectAll();
}

void CLoadLinesDlg::OnCellTextChange(const QString& typed)
{
    const int column = m_Grid->GetCol();
    if (column <= 0 || m_Grid->GetRow() <= 0)
        return;
    std::string kept = typed.toStdString();
    // The x and y columns pass through the number filter; the comment column takes the text as
    // typed.
    if (column == 1 || column == 2) {
        auto* cell = item<QLineEdit>(IDC_CELL);
        const NumberTextFilter::Result result = NumberTextFilter::Filter(kept);
        // setText() moves the cursor to the end, so its place is worked out beforehand: at
        // position 3 with one character dropped it goes to 2. setText() doesn't emit textEdited,
        // so the handler isn't entered again.
        const int cursor = std::max(0, cell->cursorPosition() - result.dropped);
        kept = result.text;
        cell->setText(QString::fromStdString(kept));
        cell->setCursorPosition(std::min(cursor, static_cast<int>(cell->text().size())));
    }
    m_Grid->SetText(kept);
}

void CLoadLinesDlg::OnNameChange(const QString& name)
{
    m_LineName = name.toStdString();
}

void CLoadLinesDlg::OnVScroll(int position)
{
    m_nThickness = static_cast<std::uint16_t>(position);
    setItemText(IDC_THICKNESS, std::to_string(position));
}

void CLoadLinesDlg::OnColor()
{
    // A cancelled choice keeps the present colour. A new one is only stored here; nothing is sent
    // to the windows until OnApply().
    if (const auto colour = m_host.ChooseColor(m_Color))
        m_Color = *colour;
}

void CLoadLinesDlg::OnAdd()
{
    if (m_Grid->GetRows() >= kMaxRows)
        return;
    m_Grid->SetRows(m_Grid->GetRows() + 1);
    SyncRowCount();
}

void CLoadLinesDlg::OnInsert()
{
    if (!m_Grid->HasSelection()) {
        Tell(kSelectRow);
        return;
    }
    // At the row limit nothing is inserted and no message appears, as in OnAdd().
    if (m_Grid->GetRows() >= kMaxRows)
        return;
    m_Grid->InsertRow(m_Grid->GetSelStartRow());
    SyncRowCount();
}

void CLoadLinesDlg::OnDelete()
{
    if (!m_Grid->HasSelection())
        return;
    // Start and number are taken before any removal, so the loop doesn't depend on what happens to
    // the selection.
    const int first = m_Grid->GetSelStartRow();
    const int n = m_Grid->GetSelEndRow() - first + 1;
    const bool ok = n > 1 ? Ask(kDeleteRows, plat::format(text(kDeleteRows), n)) : Ask(kDeleteRow);
    if (!ok)
        return;
    bool stopped = false;
    for (int i = 0; i < n; ++i) {
        // One row has to remain. With three rows, all selected, two are removed and the third
        // stays with its contents.
        if (m_Grid->GetRows() <= 1) {
            stopped = true;
            break;
        }
        // The rows below move up after each removal, so the same index meets the next selected
        // row.
        m_Grid->RemoveRow(first);
    }
    // The row count is put right before the message, so the dialog behind it already shows what is
    // left.
    SyncRowCount();
    if (stopped)
        Tell(kLastRow);
}

// Takes the sign of the change alone: a jump of several still adds or removes a single row. From
// 10 rows, a spin value of 9 gives -1 and tries to remove row 10.
void CLoadLinesDlg::OnRowsDeltaPos(int delta)
{
    if (delta > 0) {
        m_Grid->SetRows(m_Grid->GetRows() + 1);
    } else if (delta < 0) {
        const int last = m_Grid->GetRows();
        if (last <= 1) {
            Tell(kLastRow);
        } else {
            // The question comes up only when the last row has text in x, y or comment; an empty
            // row goes at once.
            const bool filled = !CellText(last, 1).empty() || !CellText(last, 2).empty() ||
                                !CellText(last, 3).empty();
            if (!filled || Ask(kDeleteLast))
                m_Grid->RemoveRow(last);
        }
    }
    // Runs after a refusal as well, and so returns the spin from the value the user stepped to,
    // say 9, to the real count of 10.
    SyncRowCount();
}

void CLoadLinesDlg::OnClear()
{
    if (!m_Grid->HasSelection() || !Ask(kClearSelected))
        return;
    for (int r = m_Grid->GetSelStartRow(); r <= m_Grid->GetSelEndRow(); ++r)
        for (int c = m_Grid->GetSelStartCol(); c <= m_Grid->GetSelEndCol(); ++c)
            SetCellText(r, c, "");
    setItemText(IDC_CELL, "");
}

// Starting at column 1 spares the row numbers; the headings in row 0 stay in either case. The
// number of rows doesn't change.
void CLoadLinesDlg::EmptyCells(int firstColumn)
{
    for (int r = 1; r <= m_Grid->GetRows(); ++r)
        for (int c = firstColumn; c < kColumns; ++c)
            SetCellText(r, c, "");
}

// Empties the line and takes it out of the windows.
void CLoadLinesDlg::ResetLine()
{
    setItemText(IDC_NAME, "");
    setItemText(IDC_CELL, "");
    m_FileName.clear();
    setWindowTitle(QString::fromStdString(text(kLoadLine)));
    // Cleared by hand, since textEdited reports typing and not text set by the program.
    m_LineName.clear();
    // OnApply() copies this flag into m_bShown, so the callback receives the line as not shown. It
    // is set again at once, so that the next apply shows the line.
    m_bApplyEnabled = false;
    OnApply();
    m_bApplyEnabled = true;
}

void CLoadLinesDlg::OnClearAll()
{
    if (!Ask(kClearAll))
        return;
    // The cells must be empty before ResetLine(), whose OnApply() reads the grid again.
    EmptyCells(1);
    ResetLine();
}

// Rebuilds the line's points from the grid, then offers them to the windows. The callback gets the
// dialog itself, so every member it may read has to be set before the call. Sorting affects the
// points passed on, not the order of rows in the grid.
void CLoadLinesDlg::OnApply()
{
    setItemText(IDC_CELL, "");
    try {
        LoadLineColumns columns(Rows());
        if (isItemChecked(IDC_SORT))
            columns.SortByX();
        m_X = columns.X();
        m_Y = columns.Y();
        m_dExponent = columns.Exponent();
    } catch (const std::bad_alloc&) {
        Tell(kNoMemory);
        return;
    }
    m_nXCount = m_nYCount = m_nPoints = static_cast<std::int16_t>(m_X.size());
    // True except during ResetLine(), which uses this route to withdraw the line.
    m_bShown = m_bApplyEnabled;
    // Without a callback the points are still stored in the dialog.
    if (!m_setLoadLines)
        return;
    try {
        m_setLoadLines(*this);
    } catch (const std::exception&) {
        Tell(kImpossible);
    }
}

void CLoadLinesDlg::OnClose()
{
    setItemText(IDC_CELL, "");
    // Closing only hides the dialog: grid contents and applied points remain for the next time.
    hide();
}

void CLoadLinesDlg::SetRows(const std::vector<LoadLineRow>& rows)
{
    // An empty list still leaves one row, in keeping with the rule that the last row can't be
    // deleted.
    m_Grid->SetRows(std::max<int>(1, static_cast<int>(rows.size())));
    // Rows kept from the former contents would otherwise still show their old texts.
    EmptyCells(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        SetCellText(r, 1, rows[i].x);
        SetCellText(r, 2, rows[i].y);
        SetCellText(r, 3, rows[i].comment);
    }
}

bool CLoadLinesDlg::SaveFile(std::filesystem::path name, bool reset)
{
    initDialog();
    if (reset) {
        EmptyCells(0);
        ResetLine();
    }
    // A name such as "line" becomes "line.nag"; one that has an extension keeps it. This comes
    // before the name is stored, so m_FileName is the name actually written.
    if (!name.has_extension())
        name += ".nag";
    m_FileName = name;
    if (!LoadLineFile::Save(name, itemText(IDC_NAME), Rows())) {
        Tell(kReadFailed);
        return false;
    }
    setWindowTitle(QString::fromStdString(name.string()));
    return true;
}

void CLoadLinesDlg::LoadFile(const std::filesystem::path& name, bool fromUser)
{
    initDialog();
    // Choosing the file that is already loaded just shows the dialog, so edits made in the grid
    // since then aren't overwritten.
    if (fromUser && name == m_FileName) {
        show();
        return;
    }
    setItemText(IDC_NAME, "");
    m_FileName = name;
    const std::optional<LoadLineFile::Content> content = LoadLineFile::Load(name);
    if (!content)
        return;
    setItemText(IDC_NAME, content->name);
    SetRows(content->rows);
    setWindowTitle(QString::fromStdString(name.string()));
    SyncRowCount();
    // Set here because the name edit was filled by the program, which doesn't run OnNameChange().
    m_LineName = content->name;
    // A file opened by the user is shown for editing and waits for the apply button; any other
    // load is applied at once without showing the dialog.
    if (fromUser)
        show();
    else
        OnApply();
}

void CLoadLinesDlg::OnOpen()
{
    // An abandoned file choice yields no path, and the present line stays as it is.
    if (const auto path = m_host.PromptFileName(true, text(kLineFilter), text(kLineExt)))
        LoadFile(*path, true);
}

void CLoadLinesDlg::OnSave()
{
    if (const auto path = m_host.PromptFileName(false, text(kLineFilter), text(kLineExt)))
        SaveFile(*path, false);
}
