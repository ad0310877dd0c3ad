/*
 * Builds a list of spectrum files, each checked by reading its headers before it gets a line, and
 * hands their paths with a result path to the averager. The list itself is the only store of the
 * sources: each line carries its path as item data, which is read back when the averaging starts.
 * The result path is kept apart in a member and merely shown in a read-only field. Whatever
 * changes the line count, the selection or the result must be followed by a refresh of the
 * buttons, which derive their state from these three.
 */
#include "wave/shell/dialogs/CAverageSpectraDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "wave/analysis/StoredMapGrid.h"
#include "wave/files/SaveFailure.h"
#include "wave/files/FftFileReader.h"
#include "wave/files/SpectraAverager.h"
#include "wave/shell/base/DialogProgress.h"

namespace {

// Room for a file's path: enough for a name and some of its folders; a longer path gives
// way at its start, so that the name itself stays readable.
constexpr int kFileColumnWidth = 300;

} // namespace

// Widgets are created without text here and registered under their ids; onInitDialog fills in the
// texts later. The list must exist before its selection signal is connected, and each button must
// be registered before item() can look it up for its connection.
CAverageSpectraDlg::CAverageSpectraDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                                       QWidget* parent, Browse browse)
    : DialogBase(strings, prompt, parent), m_Browse(std::move(browse))
{
    setObjectName("CAverageSpectraDlg");
    auto* root = new QVBoxLayout(this);
    auto* group = addItem(26076, new QGroupBox);
    auto* groupLayout = new QVBoxLayout(group);
    m_pList = addItem(IDC_LIST, new QTreeWidget);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setColumnCount(9);
    groupLayout->addWidget(m_pList);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(addItem(IDC_ADD, new QPushButton));
    listButtons->addWidget(addItem(IDC_DELETE, new QPushButton));
    listButtons->addStretch(1);
    groupLayout->addLayout(listButtons);
    root->addWidget(group);
    auto* result = new QHBoxLayout;
    result->addWidget(addItem(26075, new QLabel));
    auto* edit = addItem(IDC_RESULT, new QLineEdit);
    edit->setReadOnly(true);
    result->addWidget(edit, 1);
    result->addWidget(addItem(IDC_BROWSE, new QPushButton));
    root->addLayout(result);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The standard buttons are registered as 1 and 2, so that UpdateButtons can enable OK by id
    // like the other items.
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &CAverageSpectraDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CAverageSpectraDlg::reject);
    root->addWidget(box);
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CAverageSpectraDlg::OnAdd);
    connect(item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, &CAverageSpectraDlg::OnDelete);
    connect(item<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, &CAverageSpectraDlg::OnBrowse);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CAverageSpectraDlg::UpdateButtons);
    resize(760, 360);
}

bool CAverageSpectraDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(25175)));
    const std::pair<int, std::uint32_t> texts[] = {{1, 25176},      {2, 25177},         {IDC_ADD, 25178},
                                                   {26075, 25179},  {IDC_BROWSE, 25180}, {IDC_DELETE, 25181},
                                                   {26076, 25182}};
    for (const auto& [id, textId] : texts) {
        // A group box takes its text through setTitle, so it is told apart by type; the lookup
        // gives null for the labels and buttons, which go by text id.
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(text(textId)));
        else
            setItemTextId(id, textId);
    }
    QStringList headers;
    // Nine consecutive ids, one heading for each of the nine columns. They are set before the size
    // hints below are asked for, since those depend on the heading texts.
    for (std::uint32_t id = 20002; id <= 20010; ++id)
        headers << QString::fromStdString(text(id));
    m_pList->setHeaderLabels(headers);
    // Each heading is read whole, clear of its border: the columns take the width their
    // heading and values need, and the path takes the rest of the line.
    QHeaderView* header = m_pList->header();
    header->setStretchLastSection(false);
    int others = 0;
    for (int c = 0; c < 9; ++c) {
        m_pList->headerItem()->setTextAlignment(c, Qt::AlignCenter);
        // The path column is left out of the sum because it stretches; its share of the window is
        // kFileColumnWidth.
        if (c == 0)
            continue;
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        others += header->sectionSizeHint(c);
    }
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // This minimum holds for the whole header, not just the path column, so the larger of the
    // present value and the path heading's need is taken.
    header->setMinimumSectionSize(std::max(header->minimumSectionSize(), header->sectionSizeHint(0)));
    m_pList->setTextElideMode(Qt::ElideLeft);
    const int frame = 2 * m_pList->frameWidth() + 2 * layout()->contentsMargins().left() + 24;
    // The dialog only ever widens here: a width that already exceeds the columns' need is kept,
    // and the height is unchanged.
    resize(std::max(width(), others + kFileColumnWidth + frame), height());
    UpdateButtons();
    return true;
}

void CAverageSpectraDlg::UpdateButtons()
{
    // Delete needs a selected line; OK needs at least two lines and a result path, the same
    // condition onOK tests.
    enableItem(IDC_DELETE, !m_pList->selectedItems().isEmpty());
    enableItem(1, m_pList->topLevelItemCount() > 1 && !m_Result.empty());
}

// The texts must stay in the order of the columns, path first. A window value other than 0 or 1
// and a map type of 4 or more give an empty cell, which also keeps the lookup inside the
// four-entry table.
QStringList CAverageSpectraDlg::LineTexts(const std::filesystem::path& path, const TAG_FFT_HDR& h) const
{
    static const char* types[4] = {"-", "WT", "CW", "W"};
    const QString window = h.window == 0 ? "-" : h.window == 1 ? QString::fromStdString(text(20011)) : QString();
    return {QString::fromStdString(path.string()),
            QString::number(h.averagedFrames),
            h.linear == 0 ? "+" : "-",
            window,
            h.intervalOnly == 0 ? "+" : "-",
            QString::number(h.maxSpectrumKHz),
            h.mapType < 4 ? types[h.mapType] : "",
            QString::number(h.freqResolution),
            QString::number(h.timeResolutionCW)};
}

// A line is added only after the file opens and its headers read; either failure shows a warning,
// returns false and leaves the list as it was.
bool CAverageSpectraDlg::AddFile(const std::filesystem::path& path)
{
    BinaryFile file;
    try {
        file.open(path, BinaryFile::Mode::Read);
    } catch (const FileError&) {
        prompt().messageBox(text(9), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    TAG_FFT_HDR h{};
    OscError checker = OscError::None;
    if (FftFileReader::ReadHeaders(file, h, &checker) != OscError::None) {
        // The specific cause is shown when the reader supplied one through checker, otherwise the
        // general read failure.
        prompt().messageBox(text(static_cast<std::uint32_t>(checker != OscError::None ? checker : OscError::ReadFailed)),
                            {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    // Constructing the item with the tree as parent appends it and gives the tree ownership, so it
    // is not deleted here.
    auto* line = new QTreeWidgetItem(m_pList, LineTexts(path, h));
    for (int c = 1; c < 9; ++c)
        line->setTextAlignment(c, Qt::AlignCenter);
    line->setToolTip(0, QString::fromStdString(path.string()));
    // Sources() reads the path from this role, independently of the text displayed in the column.
    line->setData(0, Qt::UserRole, QString::fromStdString(path.string()));
    // A new line does not change the selection, so the selection signal cannot be relied on to
    // refresh OK.
    UpdateButtons();
    return true;
}

void CAverageSpectraDlg::OnAdd()
{
    std::filesystem::path path;
    // The flag is true for choosing a source to open and false for the result. An empty callback
    // or a false return adds nothing.
    if (m_Browse && m_Browse(path, true))
        AddFile(path);
}

void CAverageSpectraDlg::OnDelete()
{
    // selectedItems() returns a list of its own, so deleting a line, which also takes it out of
    // the tree, does not disturb the loop.
    for (QTreeWidgetItem* line : m_pList->selectedItems())
        delete line;
    UpdateButtons();
}

void CAverageSpectraDlg::OnBrowse()
{
    std::filesystem::path path;
    // The path is collected in a local, so a cancelled choice keeps the earlier result.
    if (m_Browse && m_Browse(path, false)) {
        m_Result = path;
        setItemText(IDC_RESULT, path.string());
    }
    UpdateButtons();
}

std::vector<std::filesystem::path> CAverageSpectraDlg::Sources() const
{
    std::vector<std::filesystem::path> out;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        out.emplace_back(m_pList->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString());
    return out;
}

void CAverageSpectraDlg::onOK()
{
    const std::vector<std::filesystem::path> sources = Sources();
    // The button's condition is tested again because this method is public and can be called
    // without the button.
    if (sources.size() < 2 || m_Result.empty())
        return;
    OscError e = OscError::None;
    SaveFailure failure;
    {
        // The inner block ends the progress object's life before any failure message is shown or
        // the dialog closes.
        DialogProgress progress(strings(), prompt(), this, 57850, false);
        e = SpectraAverager::Average(sources, m_Result, &StoredMapGrid::Rows, &progress, nullptr, &failure);
    }
    if (e != OscError::None) {
        // The dialog stays open on every failure, so the list can be mended (or the result
        // written elsewhere, its file named with the cause when writing it failed).
        if (failure.failed())
            failure.Tell(prompt(), strings());
        else
            prompt().messageBox(text(static_cast<std::uint32_t>(e)), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    endDialog(QDialog::Accepted);
}
