/*
 * Lets the operator gather data files (qrd) and waveform files (osc) in a list ordered by start
 * time and joins them into one result per wanted kind. The tree is the store: paths, times and
 * sizes are cell texts, the sort key is item data, and headers are read again from disk when
 * needed. A file is read into a WorkingRow, placed by its key, checked against its neighbours and
 * then written to the tree. UpdateControls then settles the type and the buttons; it begins by
 * reading the controls, so a changed member must be written back before it runs. OK hands the rows
 * to JoinEngine.
 */
#include "main/post/join/CConcaten.h"

#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/ui/CLoadProgressDlg.h"
#include "main/graphs/DialogTexts.h"
#include "main/post/filter/engine/DataFileSource.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "main/post/join/engine/JoinEngine.h"
#include "main/post/join/engine/JoinNames.h"
#include "main/post/join/engine/JoinReadiness.h"
#include "main/post/join/engine/JoinSource.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace {

// Ids of texts in the string table. kCannotJoin is a format for the earlier file, the later file
// and the reason; kOtherTime takes two paths and kJoinFinished one list of names. kFileText and
// kAlreadyInList stand before and after a path, kResultingFile and kNotASource around an
// extension.
constexpr std::uint32_t kCannotJoin = 10101;
constexpr std::uint32_t kOtherChannels = 20146;
constexpr std::uint32_t kFileText = 20147;
constexpr std::uint32_t kAlreadyInList = 20148;
constexpr std::uint32_t kOtherTime = 20149;
constexpr std::uint32_t kConfirmAddition = 20150;
constexpr std::uint32_t kMaximumSize = 20151;
constexpr std::uint32_t kResultingFile = 20152;
constexpr std::uint32_t kNotASource = 20153;
constexpr std::uint32_t kJoiningData = 20155;
constexpr std::uint32_t kJoiningWaves = 20156;
constexpr std::uint32_t kConfirmRemoving = 20157;
constexpr std::uint32_t kDeleteChosen = 20158;
constexpr std::uint32_t kJoinFinished = 20159;

// Cells, members and prompts hold paths as UTF-8 text; going through UTF-16 keeps names outside
// the local code page intact.
std::string PathText(const std::filesystem::path& path)
{
    return plat::toUtf8(path.u16string());
}

std::filesystem::path ToPath(const std::string& text)
{
    return std::filesystem::path(plat::toUtf16(text));
}

// False for empty text and for a folder. The error_code overload turns a failing lookup into false
// instead of an exception.
bool FileExists(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(ToPath(path), ignored);
}

} // namespace

// Builds and wires the controls without captions, apart from the radio buttons' fixed labels;
// onInitDialog supplies the rest from the string table. The numbers given to addItem are the keys
// by which item, enableItem and the data exchange find a control later.
CConcaten::CConcaten(IFilterServices& services, const CFileHeaderChecker& checker, const plat::StringTable& strings,
                     plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_services(services), m_checker(checker)
{
    auto* layout = new QVBoxLayout(this);
    auto* files = addItem(28169, new QGroupBox);
    auto* filesLayout = new QHBoxLayout(files);
    auto* listButtons = new QVBoxLayout;
    for (int id : std::initializer_list<int>{IDC_ADD, IDC_CHANGE, IDC_REMOVE})
        listButtons->addWidget(addItem(id, new QPushButton));
    filesLayout->addLayout(listButtons);
    auto* type = addItem(28042, new QGroupBox);
    auto* typeLayout = new QVBoxLayout(type);
    auto* types = new QButtonGroup(this);
    const std::pair<int, const char*> typeButtons[] = {{IDC_TYPE_DATA, "qrd"}, {IDC_TYPE_OSC, "osc"}, {IDC_TYPE_BOTH, "qrd+osc"}};
    for (const auto& [id, label] : typeButtons) {
        auto* radio = addItem(id, new QRadioButton(label));
        types->addButton(radio);
        typeLayout->addWidget(radio);
        // Qt emits clicked for the operator's press but not for setChecked, so a state set by code
        // does not come back here as a new choice.
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    }
    filesLayout->addWidget(type);
    auto* pattern = addItem(28170, new QGroupBox);
    auto* patternGrid = new QGridLayout(pattern);
    auto* folder = addItem(IDC_PATTERN_FOLDER, new QLineEdit);
    folder->setReadOnly(true);
    patternGrid->addWidget(folder, 0, 0, 1, 3);
    patternGrid->addWidget(new QLabel("/"), 0, 3);
    patternGrid->addWidget(addItem(IDC_PATTERN, new QLineEdit), 0, 4);
    patternGrid->addWidget(addItem(IDC_ASSIGN, new QPushButton), 1, 0);
    patternGrid->addWidget(addItem(IDC_IN_TO_LIST, new QPushButton), 1, 1);
    patternGrid->addWidget(addItem(IDC_CONFIRM, new QCheckBox), 1, 2);
    patternGrid->addWidget(addItem(IDC_IN_TO_RESULT, new QPushButton), 1, 4);
    filesLayout->addWidget(pattern, 1);
    layout->addWidget(files);

    m_list = addItem(IDC_LIST, new QTreeWidget);
    m_list->setColumnCount(kColumns);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumHeight(160);
    // Key presses meant for the list pass through eventFilter first, ahead of the tree's own
    // handling.
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    // This signal also comes when code changes the selection, so UpdateControls can run inside
    // SelectRow. Whatever it reads from the rows must be in place before a row is selected.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });

    auto* results = new QGridLayout;
    auto* wantData = addItem(IDC_WANT_DATA, new QCheckBox);
    auto* wantOsc = addItem(IDC_WANT_OSC, new QCheckBox);
    results->addWidget(wantData, 0, 0, 1, 2);
    // The result paths are typed or browsed for.
    auto* dataPath = addItem(IDC_RESULT_DATA, new QLineEdit);
    results->addWidget(dataPath, 1, 0);
    results->addWidget(addItem(IDC_BROWSE_DATA, new QPushButton), 1, 1);
    results->addWidget(wantOsc, 2, 0, 1, 2);
    auto* oscPath = addItem(IDC_RESULT_OSC, new QLineEdit);
    results->addWidget(oscPath, 3, 0);
    results->addWidget(addItem(IDC_BROWSE_OSC, new QPushButton), 3, 1);
    layout->addLayout(results);
    auto* buttons = new QHBoxLayout;
    auto* notReady = addItem(IDC_NOT_READY, new QLabel);
    notReady->setWordWrap(true);
    buttons->addWidget(notReady, 1);
    buttons->addWidget(addItem(1, new QPushButton));
    buttons->addWidget(addItem(2, new QPushButton));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(960, 520);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, &DialogBase::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &DialogBase::reject);
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, [this] { OnChange(); });
    connect(item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(item<QPushButton>(IDC_ASSIGN), &QPushButton::clicked, this, [this] { OnAssign(); });
    connect(item<QPushButton>(IDC_IN_TO_LIST), &QPushButton::clicked, this, [this] { OnInToList(); });
    connect(item<QPushButton>(IDC_IN_TO_RESULT), &QPushButton::clicked, this, [this] { OnInToResult(); });
    connect(item<QPushButton>(IDC_BROWSE_DATA), &QPushButton::clicked, this, [this] { OnBrowseDataResult(); });
    connect(item<QPushButton>(IDC_BROWSE_OSC), &QPushButton::clicked, this, [this] { OnBrowseWaveResult(); });
    // textEdited comes from typing and not from setText, so a path written by the program does not
    // run OnResultTyped.
    connect(dataPath, &QLineEdit::textEdited, this, [this] { OnResultTyped(); });
    connect(oscPath, &QLineEdit::textEdited, this, [this] { OnResultTyped(); });
    // UpdateControls has to come first: it takes the new state of the box into m_bWantData, which
    // ToggleColumns then reads. The waveform box below depends on the same order.
    connect(wantData, &QCheckBox::clicked, this, [this] {
        UpdateControls();
        ToggleColumns();
    });
    connect(wantOsc, &QCheckBox::clicked, this, [this] {
        UpdateControls();
        ToggleColumns();
    });
}

CConcaten::~CConcaten() = default;

// Brings members, captions and columns into agreement before the dialog is used. The order
// matters: the members go to the controls first, because UpdateControls later reads them back from
// there.
bool CConcaten::onInitDialog()
{
    updateData(false);
    setWindowTitle(QString::fromStdString(text(23554)));
    DialogTexts::Apply(*this, {{28169, 23557}, {IDC_ADD, 23558}, {IDC_CHANGE, 23559}, {IDC_REMOVE, 23560},
                               {28042, 23561}, {28170, 23562}, {IDC_ASSIGN, 23563}, {IDC_IN_TO_LIST, 23564},
                               {IDC_CONFIRM, 23565}, {IDC_IN_TO_RESULT, 23566}, {IDC_WANT_DATA, 23567},
                               {IDC_BROWSE_DATA, 23568}, {IDC_WANT_OSC, 23569}, {IDC_BROWSE_OSC, 23570}, {1, 23555},
                               {2, 23556}});
    // One entry per column in display order. Title 0 gives an empty caption, and width 0 makes
    // ToggleColumns hide the column. The waveform columns repeat the time and size titles of the
    // data columns.
    const struct {
        std::uint32_t title;
        Qt::Alignment align;
        int width;
    } columns[kColumns] = {{0, Qt::AlignLeft, 0},        {20138, Qt::AlignRight, 335}, {20139, Qt::AlignHCenter, 150},
                           {20140, Qt::AlignHCenter, 150}, {20141, Qt::AlignRight, 0},   {20142, Qt::AlignRight, 100},
                           {20143, Qt::AlignRight, 0},   {20139, Qt::AlignHCenter, 0}, {20140, Qt::AlignHCenter, 0},
                           {20141, Qt::AlignRight, 0},   {20144, Qt::AlignRight, 0},   {20145, Qt::AlignRight, 0}};
    QStringList titles;
    for (const auto& column : columns)
        titles << (column.title != 0 ? QString::fromStdString(text(column.title)) : QString());
    m_list->setHeaderLabels(titles);
    for (int c = 0; c < kColumns; ++c) {
        m_list->headerItem()->setTextAlignment(c, columns[c].align);
        m_widths[static_cast<std::size_t>(c)] = columns[c].width;
        m_list->setColumnWidth(c, columns[c].width);
    }
    // The widths of the waveform columns until the operator gives others.
    m_widths[kOscPath] = 335;
    // Set after the loop, which has just stored the table's zero widths for these columns.
    // ToggleColumns applies the new values when waveforms are wanted.
    m_widths[kOscStart] = m_widths[kOscStop] = 150;
    m_widths[kOscWaves] = 100;
    // Column 0 shows nothing: its item data carries the row's sort key, written by SetRowTexts and
    // read by InsertPosition.
    m_list->setColumnHidden(0, true);
    // A stretched last column would report its stretched width, and ToggleColumns would then store
    // that as the width to restore.
    m_list->header()->setStretchLastSection(false);
    // With the group counted as not shown, the first ToggleColumns does not read widths from the
    // tree, where these columns were last set to 0. Otherwise, with waveforms unwanted, the
    // defaults above could be lost.
    m_oscColumnsShown = false;
    UpdateControls();
    ToggleColumns();
    return true;
}

// Moves values between members and controls in the direction dx gives. The three radio buttons
// form one number: 0 for data files, 1 for waveform files, 2 for both. When saving with none of
// them checked, the type becomes 0.
void CConcaten::doDataExchange(DataExchange& dx)
{
    if (dx.saving()) {
        m_nType = isItemChecked(IDC_TYPE_OSC) ? 1 : (isItemChecked(IDC_TYPE_BOTH) ? 2 : 0);
    } else {
        checkItem(IDC_TYPE_DATA, m_nType == 0);
        checkItem(IDC_TYPE_OSC, m_nType == 1);
        checkItem(IDC_TYPE_BOTH, m_nType == 2);
    }
    dx.check(IDC_WANT_DATA, m_bWantData);
    dx.check(IDC_WANT_OSC, m_bWantOsc);
    dx.text(IDC_RESULT_DATA, m_strResultData);
    dx.text(IDC_RESULT_OSC, m_strResultOsc);
    dx.text(IDC_PATTERN_FOLDER, m_strPatternFolder);
    dx.text(IDC_PATTERN, m_strPattern);
}

int CConcaten::Rows() const
{
    return m_list->topLevelItemCount();
}

// Empty text for a row that does not exist as well as for an empty cell. An empty path cell is how
// the rest of the dialog knows that a row lacks that kind of file.
std::string CConcaten::Cell(int row, int column) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item != nullptr ? item->text(column).toStdString() : std::string();
}

// The extension without its dot: OnInToResult puts the dot in itself.
std::string CConcaten::Extension(bool osc) const
{
    return text(osc ? post_ids::OSC_EXTENSION : post_ids::DATA_EXTENSION);
}

std::string CConcaten::Filter(bool osc) const
{
    return text(osc ? post_ids::OSC_FILTER : post_ids::DATA_FILTER);
}

// Row numbers in ascending order. OnRemove relies on it to delete from the end, and OnInToResult
// to pass the paths in list order.
std::vector<int> CConcaten::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < Rows(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            rows.push_back(row);
    return rows;
}

// Makes this the single selected row; a number outside the list leaves nothing selected. The
// selection signal runs UpdateControls from here.
void CConcaten::SelectRow(int row)
{
    m_list->clearSelection();
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        item->setSelected(true);
}

// Counts path cells, not rows: a row with both files counts in both numbers. Three data files of
// which two have waveforms give 3 and 2. Nothing is changed, unlike in CountRows.
void CConcaten::FilledRows(int& dataRows, int& oscRows) const
{
    dataRows = oscRows = 0;
    for (int row = 0; row < Rows(); ++row) {
        dataRows += Cell(row, kDataPath).empty() ? 0 : 1;
        oscRows += Cell(row, kOscPath).empty() ? 0 : 1;
    }
}

// Counts the files and also adjusts the wish for a data result to the list. Once the box is
// disabled here, it is enabled again when the list is empty; it then stays unticked until the
// operator ticks it.
void CConcaten::CountRows(int& dataRows, int& oscRows)
{
    FilledRows(dataRows, oscRows);
    // A list of waveform files only makes no data-file result.
    if (m_bWantData && dataRows == 0 && oscRows > 0) {
        // The member is written back to the box at once. If it were not, the next updateData(true)
        // would read the old tick and bring the wish back.
        m_bWantData = 0;
        enableItem(IDC_WANT_DATA, false);
        updateData(false);
        ToggleColumns();
    }
    if (dataRows == 0 && oscRows == 0)
        enableItem(IDC_WANT_DATA, true);
}

// Brings the whole dialog into a consistent state after a change: reads the controls, corrects the
// wishes and the type, writes them back, fetches waveform files if the type now asks for them, and
// then sets the buttons and the readiness line. Call it after the rows or the members are complete
// and, for members, written to the controls.
void CConcaten::UpdateControls()
{
    updateData(true);
    int dataRows = 0, oscRows = 0;
    CountRows(dataRows, oscRows);
    const int selected = static_cast<int>(SelectedRows().size());
    const bool folder = !m_strPatternFolder.empty();
    enableItem(IDC_CONFIRM, folder);
    enableItem(IDC_IN_TO_RESULT, folder && selected > 1);
    enableItem(IDC_BROWSE_DATA, m_bWantData != 0);
    enableItem(IDC_RESULT_DATA, m_bWantData != 0);
    enableItem(IDC_TYPE_DATA, m_bWantData != 0);
    enableItem(IDC_BROWSE_OSC, m_bWantOsc != 0);
    enableItem(IDC_RESULT_OSC, m_bWantOsc != 0);
    enableItem(IDC_TYPE_OSC, m_bWantOsc != 0);
    enableItem(IDC_TYPE_BOTH, m_bWantData != 0 && m_bWantOsc != 0);
    // The type must name a wanted kind. With waveforms alone wanted, 0 and 2 become 1; with data
    // alone wanted, 1 and 2 become 0. With neither wanted, type 0 becomes 1 in the first step and
    // 0 again in the second, so the order decides that the result is 0.
    if (m_nType != 1 && !m_bWantData)
        m_nType = 1;
    if (m_nType != 0 && !m_bWantOsc)
        m_nType = 0;
    updateData(false);
    // The rows stay; a type that takes waveform files finds those of their data files.
    const bool typeTakesWaves = m_nType != m_typeShown && m_nType != 0;
    // Remembering the type makes the search below run once per change of type. Without it, each
    // click in the list would read the files of the rows lacking a waveform file again.
    m_typeShown = m_nType;
    if (typeTakesWaves) {
        TakeWaveFilesOfRows();
        // The rows may just have gained waveform files, and the readiness check below needs the
        // new numbers.
        FilledRows(dataRows, oscRows);
    }

    // With neither result wanted, all three stay false. The branches decide by the wanted kinds
    // and the type; the selection and the pattern folder are added as further conditions below.
    bool add = false, remove = false, change = false;
    if (m_bWantData && !m_bWantOsc) {
        add = remove = change = true;
    } else if (!m_bWantData && m_bWantOsc) {
        // With data files in the list, another waveform file would need a row of its own beside
        // them, so adding stops; changing and removing still work on the rows there are.
        add = dataRows == 0;
        remove = change = true;
    } else if (m_bWantData && m_bWantOsc) {
        // With both results wanted, rows begin with a data file, so type 1 cannot add, though it
        // can change a row's waveform file. Type 0 may remove when the whole list is selected,
        // since it would otherwise leave some rows with a waveform file alone.
        add = m_nType == 0 || m_nType == 2;
        remove = m_nType != 0 || selected == Rows();
        change = true;
    }
    enableItem(IDC_ADD, add);
    enableItem(IDC_IN_TO_LIST, add && folder);
    enableItem(IDC_REMOVE, remove && selected > 0);
    enableItem(IDC_CHANGE, change && selected == 1);
    ShowReadiness(dataRows, oscRows);
    // The list gets the focus so that its keys, handled in eventFilter, work after any action. A
    // field being typed in would lose the focus here, so typing goes through OnResultTyped
    // instead.
    m_list->setFocus();
}

// Collects what the readiness rules look at. The answer is 0 when the join may start, otherwise
// the id of the text that tells the operator what is lacking.
std::uint32_t CConcaten::NotReadyReason(int dataRows, int oscRows) const
{
    join_readiness::State state;
    state.wantData = m_bWantData != 0;
    state.wantOsc = m_bWantOsc != 0;
    state.dataNamed = !m_strResultData.empty();
    state.oscNamed = !m_strResultOsc.empty();
    state.dataRows = dataRows;
    state.oscRows = oscRows;
    state.bothType = m_nType == 2;
    return join_readiness::Reason(state);
}

void CConcaten::ShowReadiness(int dataRows, int oscRows)
{
    const std::uint32_t reason = NotReadyReason(dataRows, oscRows);
    enableItem(1, reason == 0);
    setItemText(IDC_NOT_READY, reason == 0 ? std::string() : text(reason));
}

// A result path typed letter by letter: OK follows it, and the field keeps its caret.
void CConcaten::OnResultTyped()
{
    // Just the two result fields are read, and nothing is written back to them.
    m_strResultData = itemText(IDC_RESULT_DATA);
    m_strResultOsc = itemText(IDC_RESULT_OSC);
    int dataRows = 0, oscRows = 0;
    // FilledRows and not CountRows, because the latter may write all fields back through
    // updateData(false) in the middle of typing.
    FilledRows(dataRows, oscRows);
    ShowReadiness(dataRows, oscRows);
}

void CConcaten::ToggleColumns()
{
    // A group whose result is not wanted is hidden; its widths are kept for when it returns.
    // A column of width 0 (the file sizes, at first) stays hidden until the operator widens it.
    const auto group = [this](int first, int last, bool wanted, bool& shown) {
        // Widths are taken at the step from shown to hidden. Hidden columns are passed over, since
        // Qt reports width 0 for them and would wipe out the stored value.
        if (!wanted && shown)
            for (int c = first; c <= last; ++c)
                if (!m_list->isColumnHidden(c))
                    m_widths[static_cast<std::size_t>(c)] = m_list->columnWidth(c);
        shown = wanted;
        for (int c = first; c <= last; ++c) {
            const int width = m_widths[static_cast<std::size_t>(c)];
            m_list->setColumnHidden(c, !wanted || width == 0);
            if (wanted && width != 0)
                m_list->setColumnWidth(c, width);
        }
    };
    group(kDataPath, kDataPart, m_bWantData != 0, m_dataColumnsShown);
    group(kOscPath, kOscWaves, m_bWantOsc != 0, m_oscColumnsShown);
}

// Reads one file into its half of the row and leaves the other half alone, so a data file and its
// waveform file can be read into the same row one after the other. On false the row is unchanged.
// Times and key are not set here; FillTimes must follow.
bool CConcaten::ReadInto(const std::filesystem::path& path, bool osc, WorkingRow& row)
{
    JoinSource source;
    if (!JoinSource::Read(path, source, m_services, m_checker))
        return false;
    // The kind is judged by the content read, so a waveform file offered as a data file is refused
    // whatever its extension.
    if ((source.kind == JoinSource::Kind::Osc) != osc)
        return false;
    if (osc) {
        row.texts[kOscPath] = PathText(path);
        row.texts[kOscSize] = std::to_string(static_cast<std::uint32_t>(source.fileSize));
        row.texts[kOscPart] = std::to_string(static_cast<std::uint32_t>(source.dataSize));
        row.texts[kOscWaves] = source.WaveCountText();
        row.oscHeader = source.header;
    } else {
        row.texts[kDataPath] = PathText(path);
        row.texts[kDataSize] = std::to_string(static_cast<std::uint32_t>(source.fileSize));
        row.texts[kDataPart] = std::to_string(static_cast<std::uint32_t>(source.dataSize));
        row.dataHeader = source.header;
        row.dataChannels = source.channels;
    }
    return true;
}

// Fills the times of the halves that have a path and chooses the sort key: the data file's start
// time, or the waveform file's start time when the row has no data file. A row with both is thus
// ordered by its data file.
void CConcaten::FillTimes(WorkingRow& row) const
{
    if (!row.texts[kDataPath].empty()) {
        row.texts[kDataStart] = join_names::TimeText(row.dataHeader.startTime);
        row.texts[kDataStop] = join_names::StopText(row.dataHeader.startTime, row.dataHeader.stopTime);
        row.key = static_cast<std::uint32_t>(row.dataHeader.startTime);
    }
    if (!row.texts[kOscPath].empty()) {
        row.texts[kOscStart] = join_names::TimeText(row.oscHeader.startTime);
        row.texts[kOscStop] = join_names::StopText(row.oscHeader.startTime, row.oscHeader.stopTime);
        if (row.texts[kDataPath].empty())
            row.key = static_cast<std::uint32_t>(row.oscHeader.startTime);
    }
}

// Three neighbouring cells starting at the path, joined by tabs, for the refusal message.
// CheckNeighbours copies the same three cells for a file that is already in the list.
std::string CConcaten::Description(const WorkingRow& row, bool osc) const
{
    const int first = osc ? kOscPath : kDataPath;
    return row.texts[static_cast<std::size_t>(first)] + "\t" + row.texts[static_cast<std::size_t>(first + 1)] + "\t" +
           row.texts[static_cast<std::size_t>(first + 2)];
}

// Finds the place by the keys stored when the rows were inserted, in list order. The texts shown
// for the times play no part.
int CConcaten::InsertPosition(std::uint32_t key) const
{
    std::vector<std::uint32_t> keys;
    for (int row = 0; row < Rows(); ++row)
        keys.push_back(m_list->topLevelItem(row)->data(0, Qt::UserRole).toUInt());
    return static_cast<int>(join_names::InsertPosition(keys, key));
}

// Compares the stored text exactly, so two spellings of one path count as different files. An
// empty path would match a row without that kind of file; callers rule it out first. Gives -1 when
// nothing matches.
int CConcaten::FindItemByName(const std::string& path, bool osc) const
{
    for (int row = Rows() - 1; row >= 0; --row)
        if (Cell(row, osc ? kOscPath : kDataPath) == path)
            return row;
    return -1;
}

// Checks that the file at this position can follow the one before it and precede the one after it.
// A neighbour that cannot be read also refuses the file. Waveform files pass 0 channels on both
// sides, so the channel numbers cannot differ for them.
bool CConcaten::CheckNeighbours(const WorkingRow& row, int position, bool replace, bool osc)
{
    const int column = osc ? kOscPath : kDataPath;
    const TAG_MEAS_HEADER& header = osc ? row.oscHeader : row.dataHeader;
    const std::uint32_t channels = osc ? 0 : row.dataChannels;
    const std::string differentChannels = text(kOtherChannels);
    // The list keeps no headers, so the neighbour's header and channel count come from its file
    // and its description from the cells.
    const auto neighbour = [&](int at, WorkingRow& other) {
        JoinSource source;
        if (!JoinSource::Read(ToPath(Cell(at, column)), source, m_services, m_checker))
            return false;
        for (int c = column; c < column + 3; ++c)
            other.texts[static_cast<std::size_t>(c)] = Cell(at, c);
        (osc ? other.oscHeader : other.dataHeader) = source.header;
        other.dataChannels = osc ? 0 : source.channels;
        return true;
    };
    // Takes the files in time order, whichever of them is the new one, so the message names the
    // earlier file first.
    const auto refuse = [&](const WorkingRow& earlier, const WorkingRow& later, const std::string& reason) {
        const std::string message = plat::format(text(kCannotJoin), Description(earlier, osc), Description(later, osc), reason);
        prompt().messageBox(message, {}, plat::MB_OK | plat::MB_ICONWARNING);
    };
    if (position > 0) {
        WorkingRow before;
        if (!neighbour(position - 1, before))
            return false;
        const JoinCheck check = CheckConsecutive(osc ? before.oscHeader : before.dataHeader, header,
                                                 before.dataChannels, channels, differentChannels);
        if (!check.ok) {
            refuse(before, row, check.reason);
            return false;
        }
    }
    // When inserting, the row now at this position moves down and becomes the next one; when
    // replacing, that row goes and the one below it is next. Position 2 is checked against rows 1
    // and 2 when inserting, but against rows 1 and 3 when replacing.
    const int next = replace ? position + 1 : position;
    if (next < Rows()) {
        WorkingRow after;
        if (!neighbour(next, after))
            return false;
        const JoinCheck check = CheckConsecutive(header, osc ? after.oscHeader : after.dataHeader, channels,
                                                 after.dataChannels, differentChannels);
        if (!check.ok) {
            refuse(row, after, check.reason);
            return false;
        }
    }
    return true;
}

// Writes a working row into the tree, as a new item or over an existing one. The flags data and
// osc choose the halves to write; the other half keeps its texts. The sort key is stored on
// insertion alone, so rewriting the waveform half does not change the row's place or key.
void CConcaten::SetRowTexts(int row, const WorkingRow& working, bool data, bool osc, bool insert, bool select)
{
    QTreeWidgetItem* item = nullptr;
    if (insert) {
        item = new QTreeWidgetItem;
        item->setData(0, Qt::UserRole, working.key);
        // The tree owns the item from here on.
        m_list->insertTopLevelItem(row, item);
    } else {
        item = m_list->topLevelItem(row);
    }
    if (item == nullptr)
        return;
    for (int c = kDataPath; c < kColumns; ++c) {
        const bool ofData = c <= kDataPart;
        if ((ofData && data) || (!ofData && osc))
            item->setText(c, QString::fromStdString(working.texts[static_cast<std::size_t>(c)]));
    }
    for (int c : {kDataSize, kDataPart, kOscSize, kOscPart, kOscWaves, kDataPath, kOscPath})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int c : {kDataStart, kDataStop, kOscStart, kOscStop})
        item->setTextAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
    // Selecting comes last because it runs UpdateControls, which counts the path cells written
    // above.
    if (select)
        SelectRow(row);
}

// Puts a data file into the list and gives its row, or nothing when the file cannot be read or
// does not fit its neighbours; the list is then untouched. Without a position, the start time
// decides the place. A given position is kept as it is, and the neighbour check decides whether
// the file fits there.
std::optional<int> CConcaten::TakeDataFile(const std::filesystem::path& path, std::optional<int> position, bool replace,
                                           Source source)
{
    WorkingRow row;
    if (!ReadInto(path, false, row))
        return std::nullopt;
    // For type 2 the waveform file is sought before the row is written, so both halves reach the
    // tree together. Its absence does not refuse the data file.
    if (m_nType == 2)
        TakeCompanionWave(path, source, row);
    FillTimes(row);
    const int at = position ? *position : InsertPosition(row.key);
    if (!CheckNeighbours(row, at, replace, false))
        return std::nullopt;
    if (!replace) {
        SetRowTexts(at, row, true, true, true, true);
    } else {
        // The row is replaced by a new one: with the data file alone, the waveform file goes.
        SetRowTexts(at, row, true, true, true, true);
        // The old row was pushed down to at + 1 by the insertion. takeTopLevelItem hands over its
        // ownership, so it must be deleted here.
        delete m_list->takeTopLevelItem(at + 1);
        // Selected again because UpdateControls last ran while the old row was still in the list;
        // this run sees the final number of rows.
        SelectRow(at);
    }
    return at;
}

// Fills the waveform half from the name stored in the data file's header, which must have been
// read into the row before. If no file is found or it cannot be read, the half is emptied, so the
// row never keeps a partial waveform entry.
void CConcaten::TakeCompanionWave(const std::filesystem::path& dataPath, Source source, WorkingRow& row)
{
    // The name is a field of fixed size in the header, so its size is passed along as the limit
    // for reading.
    const std::string stored = ReadCfgUtf8(row.dataHeader.oscFileName, sizeof row.dataHeader.oscFileName);
    std::string proposed;
    // A data file that says it recorded no waves has none to find.
    if (row.dataHeader.noOscData == 0) {
        if (source == Source::Dialog)
            proposed = PathText(DataFileSource::FindWaveFile(dataPath, stored));
        else if (!stored.empty())
            proposed = join_names::FolderOf(PathText(dataPath)) + "/" + join_names::FileNameOf(stored);
    }
    // The existence test also stops an empty proposal, so ReadInto is not tried when there was no
    // name to look for.
    if (!FileExists(proposed) || !ReadInto(ToPath(proposed), true, row))
        for (int c = kOscPath; c < kColumns; ++c)
            row.texts[static_cast<std::size_t>(c)].clear();
}

// Completes rows that have a data file but no waveform file; other rows are left as they are.
// Files that cannot be read or found are passed over without stopping the rest.
void CConcaten::TakeWaveFilesOfRows()
{
    for (int r = 0; r < Rows(); ++r) {
        if (Cell(r, kDataPath).empty() || !Cell(r, kOscPath).empty())
            continue;
        const std::filesystem::path path = ToPath(Cell(r, kDataPath));
        WorkingRow row;
        JoinSource data;
        if (!JoinSource::Read(path, data, m_services, m_checker))
            continue;
        // The header is all that TakeCompanionWave needs. The data path of this working row stays
        // empty, so FillTimes below sets just the waveform times.
        row.dataHeader = data.header;
        TakeCompanionWave(path, Source::Dialog, row);
        const std::string& osc = row.texts[kOscPath];
        // One waveform file must not stand in two rows. The empty test comes first, since an empty
        // name would match a row that has none.
        if (osc.empty() || FindItemByName(osc, true) >= 0)
            continue;
        FillTimes(row);
        // Writes the waveform half alone and does not select, so the operator's selection stays
        // and UpdateControls, which calls this, is not started again from within.
        SetRowTexts(r, row, false, true, false, false);
    }
}

// The counterpart of TakeDataFile for waveform files. A file chosen in the dialog for a row with a
// data file must have the same start time as that file; in other cases it is checked against the
// neighbouring waveform files.
std::optional<int> CConcaten::TakeWaveFile(const std::filesystem::path& path, std::optional<int> position, bool replace,
                                           Source source)
{
    WorkingRow row;
    if (!ReadInto(path, true, row))
        return std::nullopt;
    FillTimes(row);
    const int at = position ? *position : InsertPosition(row.key);
    int dataRows = 0, oscRows = 0;
    for (int r = 0; r < Rows(); ++r)
        dataRows += Cell(r, kDataPath).empty() ? 0 : 1;
    (void)oscRows;
    const bool matchData = source == Source::Dialog && dataRows > 0 && at < Rows() && !Cell(at, kDataPath).empty();
    if (matchData) {
        JoinSource data;
        // The start times are compared as stored in the files, not as the texts shown in the list.
        const bool read = JoinSource::Read(ToPath(Cell(at, kDataPath)), data, m_services, m_checker);
        if (!read || data.header.startTime != row.oscHeader.startTime) {
            prompt().messageBox(plat::format(text(kOtherTime), PathText(path), Cell(at, kDataPath)), {},
                                plat::MB_OK | plat::MB_ICONWARNING);
            return std::nullopt;
        }
    } else if (!CheckNeighbours(row, at, replace, true)) {
        return std::nullopt;
    }
    // Replacing rewrites the waveform half of the row, so its data file stays; otherwise the file
    // gets a new row without a data file.
    if (replace)
        SetRowTexts(at, row, false, true, false, true);
    else
        SetRowTexts(at, row, false, true, true, true);
    return at;
}

// Serves both adding and changing: without replaceRow several files may be chosen, with it one
// file takes that row's place. Type 2 asks for data files, whose waveform files TakeDataFile finds
// by itself.
void CConcaten::AddFiles(std::optional<int> replaceRow)
{
    updateData(true);
    const bool osc = m_nType == 1;
    std::vector<std::filesystem::path> chosen;
    if (!chooseFiles || !chooseFiles(chosen, !replaceRow.has_value(), Filter(osc), Extension(osc)))
        return;
    for (const std::filesystem::path& path : chosen) {
        const int found = FindItemByName(PathText(path), osc);
        // Choosing the file a row already holds is allowed when that row is being changed.
        // Changing row 3 to the file of row 3 passes; changing it to the file of row 1 is refused.
        if (found >= 0 && (!replaceRow || found != *replaceRow)) {
            prompt().messageBox(text(kFileText) + PathText(path) + text(kAlreadyInList), {}, plat::MB_OK);
            if (replaceRow)
                return;
            continue;
        }
        // The outcome is not looked at: a file that is refused does not keep the remaining ones
        // from being tried.
        if (osc)
            TakeWaveFile(path, replaceRow, replaceRow.has_value(), Source::Dialog);
        else
            TakeDataFile(path, replaceRow, replaceRow.has_value(), Source::Dialog);
        if (replaceRow)
            return;
    }
}

void CConcaten::OnAdd()
{
    AddFiles(std::nullopt);
    UpdateControls();
}

void CConcaten::OnChange()
{
    const std::vector<int> selected = SelectedRows();
    AddFiles(selected.empty() ? 0 : selected.front());
    UpdateControls();
}

// Removes by type. Type 1 takes the waveform half from a row that also has a data file, and type 0
// the data half from a row that also has a waveform file. A row without the other half goes
// entirely, as does any row with type 2.
void CConcaten::OnRemove()
{
    updateData(true);
    const std::vector<int> selected = SelectedRows();
    // From the last row up, so that deleting one does not shift the numbers of those still to
    // come. With rows 1 and 3 selected, row 3 goes first and row 1 is still row 1.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (m_nType == 1 && !Cell(row, kDataPath).empty()) {
            for (int c = kOscPath; c < kColumns; ++c)
                item->setText(c, {});
        } else if (m_nType == 0 && !Cell(row, kOscPath).empty()) {
            for (int c = kDataPath; c <= kDataPart; ++c)
                item->setText(c, {});
        } else {
            delete m_list->takeTopLevelItem(row);
        }
    }
    UpdateControls();
}

// Takes the files of the pattern folder whose names match the pattern, without descending into its
// subfolders. Each goes through the same checks as a file chosen by hand.
void CConcaten::OnInToList()
{
    updateData(true);
    if (m_strPatternFolder.empty())
        return;
    const bool confirm = isItemChecked(IDC_CONFIRM);
    const bool osc = !m_bWantData && m_nType == 1;
    const bool wasEmpty = Rows() == 0;
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets the error and gives an empty walk, so nothing is added.
    for (const auto& entry : std::filesystem::directory_iterator(ToPath(m_strPatternFolder), error)) {
        const std::string name = PathText(entry.path().filename());
        if (entry.is_regular_file(error) && join_names::MatchesPattern(name, m_strPattern, Extension(osc)))
            names.push_back(name);
    }
    // The directory walk has no set order. Sorting makes the questions and messages come in order
    // of name; the place in the list still follows the start time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = m_strPatternFolder + "/" + name;
        if (FindItemByName(path, osc) >= 0) {
            prompt().messageBox(text(kFileText) + path + text(kAlreadyInList), {}, plat::MB_OK);
            continue;
        }
        if (confirm) {
            const int answer = prompt().messageBox(path, text(kConfirmAddition), plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
            // Cancel ends the whole run but keeps the files already taken; No passes over this
            // file alone.
            if (answer == plat::IDCANCEL)
                break;
            if (answer == plat::IDNO)
                continue;
        }
        // Source::Folder makes a data file's waveform file be looked for in the data file's own
        // folder, under the stored file name.
        const auto taken = osc ? TakeWaveFile(ToPath(path), std::nullopt, false, Source::Folder)
                               : TakeDataFile(ToPath(path), std::nullopt, false, Source::Folder);
        if (taken && osc && wasEmpty && m_bWantData) {
            m_bWantData = 0;
            enableItem(IDC_WANT_DATA, false);
            updateData(false);
            ToggleColumns();
        }
    }
    UpdateControls();
}

void CConcaten::OnAssign()
{
    updateData(true);
    const bool osc = m_nType == 1;
    std::vector<std::filesystem::path> chosen;
    if (chooseFiles && chooseFiles(chosen, false, Filter(osc), Extension(osc)) && !chosen.empty()) {
        const join_names::Pattern pattern = join_names::AssignPattern(PathText(chosen.front()));
        m_strPatternFolder = pattern.folder;
        m_strPattern = pattern.pattern;
        // Must precede UpdateControls, which would otherwise read the old folder and pattern back
        // from the fields.
        updateData(false);
    }
    UpdateControls();
}

// Proposes result paths from the selected rows and the pattern, for type 2 one of each kind. The
// rows are read in list order.
void CConcaten::OnInToResult()
{
    updateData(true);
    const auto build = [this](bool osc, std::string& result) {
        std::vector<std::string> paths;
        for (int row : SelectedRows())
            paths.push_back(Cell(row, osc ? kOscPath : kDataPath));
        const std::string base = join_names::BuildResultName(
            result, m_strPatternFolder, m_strPattern, paths, Extension(osc), [](const std::string& p) { return FileExists(p); });
        // An empty base means no name could be made, and the field keeps what it had. A base of
        // "/m/a" with the extension "qrd" gives "/m/a.qrd".
        if (!base.empty())
            result = base + "." + Extension(osc);
    };
    if (m_nType == 0 || m_nType == 2)
        build(false, m_strResultData);
    if (m_nType == 1 || m_nType == 2)
        build(true, m_strResultOsc);
    updateData(false);
    UpdateControls();
}

// Without a callback, or when the choice is cancelled, the path stays as it was. A chosen path is
// written to the field before UpdateControls reads the fields.
void CConcaten::OnBrowseDataResult()
{
    updateData(true);
    std::filesystem::path chosen = ToPath(m_strResultData);
    const std::string proposed = m_strResultData.empty() ? "*.qrd" : join_names::FileNameOf(m_strResultData);
    if (chooseSaveName && chooseSaveName(chosen, Filter(false), Extension(false), proposed)) {
        m_strResultData = PathText(chosen);
        updateData(false);
    }
    UpdateControls();
}

void CConcaten::OnBrowseWaveResult()
{
    updateData(true);
    std::filesystem::path chosen = ToPath(m_strResultOsc);
    const std::string proposed = m_strResultOsc.empty() ? "*.osc" : join_names::FileNameOf(m_strResultOsc);
    if (chooseSaveName && chooseSaveName(chosen, Filter(true), Extension(true), proposed)) {
        m_strResultOsc = PathText(chosen);
        updateData(false);
    }
    UpdateControls();
}

// Runs the join and closes the dialog if it is done. In the other outcomes the dialog stays open
// with its list, so the operator can correct something and try again.
void CConcaten::onOK()
{
    if (!updateData(true))
        return;
    JoinEngine::Request request;
    // A row without one of the files passes an empty path for it. Fewer than two rows leave
    // nothing to join.
    for (int row = 0; row < Rows(); ++row)
        request.rows.push_back({ToPath(Cell(row, kDataPath)), ToPath(Cell(row, kOscPath))});
    if (request.rows.size() < 2)
        return;
    request.wantData = m_bWantData != 0;
    request.wantOsc = m_bWantOsc != 0;
    request.resultData = ToPath(m_strResultData);
    request.resultOsc = ToPath(m_strResultOsc);

    auto progress = std::make_unique<CLoadProgressDlg>(strings());
    // The join also runs without a progress window; the callbacks below therefore test bar for
    // null.
    if (!progress->Create(this))
        progress.reset();
    // The callbacks hold this plain pointer, so the window must live until Run has returned.
    CLoadProgressDlg* bar = progress.get();
    JoinEngine engine(m_services, m_checker);
    engine.resultStarted = [this, bar](bool waves) {
        if (bar != nullptr) {
            bar->setWindowTitle(QString::fromStdString(text(waves ? kJoiningWaves : kJoiningData)));
            bar->SetRange(0, 100);
            bar->SetPos(0);
        }
    };
    engine.stopRequested = [bar] { return bar != nullptr && bar->IsCancelled(); };
    // Gives false to stop the join. A cancel request is put to the operator first; on No it is
    // cleared, since otherwise the next call would ask again.
    engine.progress = [this, bar](const std::string& name, int percent) {
        if (bar == nullptr)
            return true;
        bar->SetText(name);
        bar->SetPos(percent);
        if (!bar->IsCancelled())
            return true;
        const int answer = prompt().messageBox(text(post_ids::TERMINATE), {},
                                               plat::MB_YESNO | plat::MB_ICONQUESTION);
        if (answer == plat::IDYES)
            return false;
        bar->ClearCancel();
        return true;
    };
    engine.sizeLimitReached = [this] {
        prompt().messageBox(text(kMaximumSize), {}, plat::MB_OK | plat::MB_ICONINFORMATION);
    };
    const JoinEngine::Result result = engine.Run(request);
    // The progress window goes before the closing messages are shown.
    progress.reset();
    if (result.status == JoinEngine::Status::ResultIsSource) {
        // The extension tells which result would overwrite a source: that of data files when
        // dataResultIsSource is set, else that of waveform files.
        prompt().messageBox(text(kResultingFile) + Extension(!result.dataResultIsSource) + text(kNotASource), {},
                            plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    if (result.status != JoinEngine::Status::Done)
        return;
    std::string made;
    if (request.wantData)
        made += "\n" + m_strResultData;
    if (request.wantOsc)
        made += "\n" + m_strResultOsc;
    prompt().messageBox(plat::format(text(kJoinFinished), made), {}, plat::MB_OK | plat::MB_ICONINFORMATION);
    endDialog(QDialog::Accepted);
}

// Gives the list its keys: Insert or keypad plus adds, Delete or keypad minus removes after a
// question, Ctrl+A selects all. True ends the handling, so the tree does not act on the same key.
// Plus and minus of the main keyboard go on to the base class.
bool CConcaten::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        if (key->key() == Qt::Key_Insert || (keypad && key->key() == Qt::Key_Plus)) {
            AddFiles(std::nullopt);
            UpdateControls();
            return true;
        }
        if (key->key() == Qt::Key_Delete || (keypad && key->key() == Qt::Key_Minus)) {
            if (prompt().messageBox(text(kDeleteChosen), text(kConfirmRemoving), plat::MB_YESNO | plat::MB_ICONQUESTION) ==
                plat::IDYES)
                OnRemove();
            return true;
        }
        if (key->key() == Qt::Key_A && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_list->selectAll();
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}
