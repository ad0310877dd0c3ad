/*
 * Shows the hits of one data file page by page in a modeless window and lets the user delete rows,
 * filter, or save the rest to a new file. LoadData is the centre: a full load opens and scans the
 * file and rebuilds pages, channels and columns, while a plain one only reads the current page.
 * Commands therefore set the file or page members first and then call it. Deletions exist only as
 * rows missing from the model, flagged by m_bModified, until a filter or save run asks IsDeleted
 * about each hit. m_bListReady keeps widths set by the code from being saved as the user's.
 */
#include "main/post/filter/CFilterView.h"

#include "common/CMsgMan.h"
#include "common/ui/CLoadProgressDlg.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/ui/CFileHeaderDlg.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/DialogTexts.h"
#include "main/post/filter/CFilterSetupDlg.h"
#include "main/post/filter/CFilterStatDlg.h"
#include "main/post/filter/ChannelStrip.h"
#include "main/post/filter/DataFileHeaderAsk.h"
#include "main/post/filter/EventListModel.h"
#include "main/post/filter/IFilterViewHost.h"
#include "main/post/filter/engine/EventListTexts.h"
#include "main/post/filter/engine/FilterRun.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "main/post/filter/engine/IFilterServices.h"
#include "main/post/filter/engine/SaveAsRun.h"
#include "main/post/filter/PreFilterSetup.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kCaption = 23487;

// Going through UTF-16 keeps characters that the narrow native encoding of a path might not be
// able to hold on Windows.
std::string PathText(const std::filesystem::path& path)
{
    return plat::toUtf8(path.u16string());
}

} // namespace

// Only builds the window and connects its commands; the data file is loaded when Open is called.
// The host is used by reference throughout, so it must outlive the view.
CFilterView::CFilterView(IFilterViewHost& host, const std::filesystem::path& dataFile, int viewNumber, bool readGeneral,
                         bool openWaves, const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_host(host), m_strDataFile(dataFile), m_nViewNumber(viewNumber),
      m_bReadGeneral(readGeneral), m_bOpenWaves(openWaves),
      m_source(std::make_unique<DataFileSource>(host.Services(), host.Checker()))
{
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* commands = new QHBoxLayout;
    for (int id : std::initializer_list<int>{IDC_FILTER, IDC_SAVE_AS, IDC_DELETE, IDC_OPEN, IDC_LOAD_NEW, IDC_SHOW_HEADER})
        commands->addWidget(addItem(id, new QPushButton));
    commands->addStretch(1);
    commands->addWidget(addItem(IDC_CLOSE, new QPushButton));
    layout->addLayout(commands);

    // The heading "Page current total" stands above the current page and the page count.
    auto* paging = new QGridLayout;
    // The heading spans columns 0 to 2 and column 0 is otherwise just a 30 pixel indent, which
    // puts the combo and the page count under the heading's words.
    paging->addWidget(addItem(28041, new QLabel), 0, 0, 1, 3);
    auto* combo = addItem(IDC_PAGE_COMBO, new QComboBox);
    combo->setFixedWidth(110);
    paging->addWidget(combo, 1, 1);
    auto* pages = addItem(IDC_PAGES, new QLineEdit);
    pages->setReadOnly(true);
    pages->setFixedWidth(110);
    paging->addWidget(pages, 1, 2);
    paging->addWidget(addItem(IDC_PREV, new QPushButton), 1, 3);
    paging->addWidget(addItem(IDC_NEXT, new QPushButton), 1, 4);
    paging->setColumnMinimumWidth(0, 30);
    paging->setColumnStretch(5, 1);
    layout->addLayout(paging);

    m_model = new EventListModel(this);
    m_list = addItem(IDC_LIST, new QTableView);
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Row height follows the font: a font height of 16 gives rows of 20 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    // Dragging a header changes only the visual order. The logical column index stays the same, so
    // saving widths and sorting still address the right model column.
    m_list->horizontalHeader()->setSectionsMovable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setWordWrap(false);
    // The view has to see key presses before the table does, because eventFilter replaces the
    // table's own handling of copy and delete.
    m_list->installEventFilter(this);
    m_strip = addItem(IDC_STRIP, new ChannelStrip(*m_list));
    // Answers -1 for a row past the end of the model, so the strip can ask about positions below
    // the last hit.
    m_strip->channelOf = [this](int row) -> std::int64_t {
        return row < m_model->Rows() ? static_cast<std::int64_t>(m_model->RowAt(row).channel) : -1;
    };
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(m_strip);
    body->addWidget(m_list, 1);
    layout->addLayout(body, 1);
    resize(900, 520);

    connect(item<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, [this] { OnClose(); });
    connect(item<QPushButton>(IDC_FILTER), &QPushButton::clicked, this, [this] { OnFilter(); });
    connect(item<QPushButton>(IDC_SAVE_AS), &QPushButton::clicked, this, [this] { OnSaveAs(); });
    connect(item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDeleteRows(); });
    connect(item<QPushButton>(IDC_OPEN), &QPushButton::clicked, this, [this] { OnOpenInMain(); });
    connect(item<QPushButton>(IDC_LOAD_NEW), &QPushButton::clicked, this, [this] { OnLoadNew(); });
    connect(item<QPushButton>(IDC_SHOW_HEADER), &QPushButton::clicked, this, [this] { OnShowHeader(); });
    connect(item<QPushButton>(IDC_NEXT), &QPushButton::clicked, this, [this] { OnNextPage(); });
    connect(item<QPushButton>(IDC_PREV), &QPushButton::clicked, this, [this] { OnPrevPage(); });
    // The activated signal comes only from a choice by the user. LoadData and ShowPaging can
    // therefore fill and move the combo without starting another page change.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnPageSelected(index); });
    connect(m_list, &QTableView::doubleClicked, this, [this] { OnRowDoubleClick(); });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // Qt sends this signal also when the code sets or fits widths. The flag lets through only
    // changes made while the list is ready, so a half-built column set is not written to the
    // export record.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_bListReady)
            SaveColumnWidths();
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_strip->PaintChannelStrip(false); });
}

// Defined here because deleting what the unique_ptr members own needs the complete types.
CFilterView::~CFilterView() = default;

bool CFilterView::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    DialogTexts::Apply(*this, {{IDC_CLOSE, 23488}, {IDC_FILTER, 23489}, {IDC_OPEN, 23490}, {IDC_LOAD_NEW, 23491},
                               {IDC_SHOW_HEADER, 23492}, {IDC_DELETE, 23493}, {IDC_SAVE_AS, 23494}, {28041, 23495},
                               {IDC_NEXT, 23496}, {IDC_PREV, 23497}});
    // The unit is passed as a callback, not as a value, so it can be asked for again after the
    // host has changed it.
    m_units = std::make_unique<CLengthUnits>(strings(), [this] { return m_host.LengthUnit(); });
    return true;
}

// Shows the window only after the first full load succeeds. On failure the view marks itself
// closed and the host is told by a posted call, in addition to the false returned here.
bool CFilterView::Open()
{
    initDialog();
    if (LoadData(1) == 0) {
        CloseView(1);
        return false;
    }
    show();
    return true;
}

// Derives the columns from the host's export record and the measurement header, so the file must
// be open first. The list is marked not ready while widths are applied, since each setColumnWidth
// may trigger a save.
void CFilterView::CreateColumns()
{
    std::vector<event_list::Column> columns = event_list::Columns(m_host.ExportRecord(), m_source->MeasHeader());
    m_model->titles.clear();
    for (const event_list::Column& column : columns)
        m_model->titles.push_back(text(column.titleId));
    m_bListReady = false;
    m_model->SetColumns(columns);
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_list->setColumnWidth(static_cast<int>(i), columns[i].width);
    m_bListReady = true;
}

// Writes the width of each shown column into the export record, at the 4-byte slot given by the
// column's code, not its position. Slots of columns that are not shown stay untouched, and without
// a record nothing is saved.
void CFilterView::SaveColumnWidths()
{
    std::uint8_t* record = m_host.ExportRecord();
    if (record == nullptr)
        return;
    const auto& columns = m_model->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The width goes into the upper 16 bits, so it is clamped to what fits there; the lower
        // half is 1. A width of 120 gives 0x00780001.
        const auto width = static_cast<std::uint32_t>(std::clamp(m_list->columnWidth(static_cast<int>(i)), 0, 0xFFFF));
        const std::uint32_t word = 1u | (width << 16);
        // Copied bytewise because the record is a plain byte array with no promise of alignment.
        std::memcpy(record + event_list::kColumnTableOffset + 4 * columns[i].code, &word, 4);
    }
}

// Leaves the list marked ready, so a caller that goes on changing it has to clear the flag again,
// as LoadData does before reading.
void CFilterView::DeleteAllRows()
{
    m_bListReady = false;
    m_model->Clear();
    m_bListReady = true;
}

// Turns one hit into a row of finished texts for the current columns. It is called for each hit
// ReadPage delivers and relies on m_channels and m_units having been set up.
void CFilterView::AddEventRow(const TAG_EV_DATA_OUT& hit, std::uint64_t number)
{
    // A hit of a channel the file does not have gets no row; its number is used up.
    if (hit.channel >= m_channels.Count())
        return;
    const FileChannelTables& tables = m_source->Tables();
    const event_list::RowContext context{m_channels,
                                         m_host.Services(),
                                         tables.maps,
                                         &tables.radioNumbers,
                                         &m_source->WaveMatcher(),
                                         [this](double mm) { return m_units->FormatConverted(mm, false); },
                                         text(post_ids::BAD_DATE)};
    EventListModel::Row row;
    row.number = number;
    row.channel = hit.channel;
    row.texts = event_list::RowTexts(hit, number, m_channels.StartTime(), m_model->Columns(), context);
    m_model->Append(std::move(row));
}

// Returns whether the work should go on. A press of cancel only leads to a question here, and just
// a Yes stops the work; without a progress window there is nothing to cancel.
bool CFilterView::ServeProgress(CLoadProgressDlg* progress, int percent)
{
    if (progress == nullptr)
        return true;
    progress->SetPos(percent);
    if (!progress->IsCancelled())
        return true;
    const int answer = prompt().messageBox(text(post_ids::TERMINATE), {},
                                           plat::MB_YESNO | plat::MB_ICONQUESTION);
    if (answer == plat::IDYES)
        return false;
    // Without this the cancel request would still be set and the question would come back at the
    // next progress step.
    progress->ClearCancel();
    return true;
}

// The not-found text takes one path, the other questions take two. An answer other than Yes
// returns nothing, while Yes always yields a path.
std::optional<std::filesystem::path> CFilterView::AskWaveFile(std::uint32_t question, const std::filesystem::path& osc)
{
    const std::string asked = question == DataFileSource::kWaveNotFound
                                  ? plat::format(text(question), PathText(osc))
                                  : plat::format(text(question), PathText(m_strDataFile), PathText(osc));
    if (prompt().messageBox(asked, {}, plat::MB_YESNO | plat::MB_ICONWARNING) != plat::IDYES)
        return std::nullopt;
    std::filesystem::path chosen = osc;
    // If the file choice is cancelled, the original path is restored, so the result does not
    // depend on what the prompt left in the variable.
    if (!m_host.PromptFile(chosen, true, text(post_ids::OSC_FILTER), text(post_ids::OSC_EXTENSION)))
        chosen = osc;
    return chosen;
}

// Returns 1 on success and 0 on failure or cancel. A nonzero argument reopens the file; with 0 the
// source, columns and channel tables must already be in place. initDialog comes first because it
// creates m_units, which the row texts need.
int CFilterView::LoadData(int full)
{
    initDialog();
    auto progress = std::make_unique<CLoadProgressDlg>(strings(), post_ids::LOADING_CAPTION);
    // Without a progress window the load still runs; the null pointer makes ServeProgress agree to
    // every step.
    if (!progress->Create(this))
        progress.reset();
    CLoadProgressDlg* bar = progress.get();
    // The list and strip are hidden during the load, so each early return after that has to pass
    // through here to bring them back and close the progress window.
    const auto fail = [&] {
        progress.reset();
        m_bListReady = true;
        m_list->show();
        m_strip->show();
        return 0;
    };
    if (bar != nullptr)
        bar->SetText(text(post_ids::OPENING_FILE));
    m_list->hide();
    m_strip->hide();
    DeleteAllRows();
    if (m_strDataFile.empty())
        return fail();
    const auto serve = [&](int percent) { return ServeProgress(bar, percent); };

    if (full != 0) {
        if (bar != nullptr)
            bar->SetText(text(post_ids::READING_HEADERS));
        if (m_source->Open(m_strDataFile, m_bReadGeneral) != DataFileSource::Result::Ok)
            return fail();
        // Wave files are optional: nothing here looks at the outcome of the binding, so the hits
        // load even if their waves are not found.
        if (m_source->MeasHeader().noOscData == 0 && m_bOpenWaves)
            m_source->BindWavesAsking([this](std::uint32_t question, const std::filesystem::path& osc) {
                return AskWaveFile(question, osc);
            }, serve);
        // Must come before the combo is filled, since the page count is used from here on. Only a
        // failure or a cancel gives up the load.
        const DataFileSource::Result scanned = m_source->ScanPages(serve);
        if (scanned == DataFileSource::Result::Failed || scanned == DataFileSource::Result::Cancelled)
            return fail();
        auto* combo = item<QComboBox>(IDC_PAGE_COMBO);
        combo->clear();
        for (std::uint32_t page = 1; page <= m_source->Pages(); ++page)
            combo->addItem(QString::number(page));
        setItemText(IDC_PAGES, std::to_string(m_source->Pages()));
        // The channel data has to be renewed before any row is built, because AddEventRow compares
        // each hit's channel with the count and takes the start time from here.
        m_channels.Assign(m_source->Tables(), m_source->EventGainInRecord(), m_source->MeasHeader().startTime);
        m_strip->colours = m_source->Tables().colours;
        CreateColumns();
    }

    if (bar != nullptr) {
        bar->SetText(text(post_ids::LOADING_EVENTS));
        bar->SetRange(0, 10);
        bar->SetPos(0);
    }
    // Cleared again because DeleteAllRows and CreateColumns both leave it set.
    m_bListReady = false;
    bool stopped = false;
    const DataFileSource::Result read = m_source->ReadPage(
        m_nCurPage, m_channels, [this](const TAG_EV_DATA_OUT& hit, std::uint64_t number) { AddEventRow(hit, number); },
        [&](int percent) {
            stopped = !serve(percent);
            return !stopped;
        });
    if (read == DataFileSource::Result::Failed || read == DataFileSource::Result::Cancelled)
        return fail();
    // From here on bar points to a destroyed window and must not be used.
    progress.reset();
    // Fitting needs the rows to be present, so it follows the reading. It is done on a full load
    // only; turning a page keeps the widths, and as the list is not yet ready, the fitted ones are
    // not saved.
    if (full != 0)
        for (std::size_t i = 0; i < m_model->Columns().size(); ++i)
            if (m_model->Columns()[i].fit)
                m_list->resizeColumnToContents(static_cast<int>(i));
    m_bListReady = true;
    ShowPaging();
    BuildTitle();
    m_list->show();
    m_strip->show();
    // Keeps the chosen order across pages and files. The range is checked because a new file or
    // export record may give fewer columns than the one sorted by.
    if (m_nSortColumn >= 0 && m_nSortColumn < m_model->columnCount())
        m_model->Sort(m_nSortColumn, m_bSortAscending);
    m_strip->PaintChannelStrip(true);
    PostChanged(0);
    return 1;
}

// Brings the combo and the page buttons in line with m_nCurPage. With 2500 hits and 1000 per page,
// page index 0 holds 1000 and enables Next; index 2 holds 500 and disables it.
void CFilterView::ShowPaging()
{
    auto* combo = item<QComboBox>(IDC_PAGE_COMBO);
    if (m_nCurPage < static_cast<std::uint32_t>(combo->count()))
        combo->setCurrentIndex(static_cast<int>(m_nCurPage));
    enableItem(IDC_PREV, m_nCurPage != 0);
    // A full page may be followed by more.
    std::uint64_t onPage = 0;
    // The comparison keeps the unsigned subtraction below from wrapping when the page starts at or
    // beyond the last hit.
    if (m_source->Hits() > std::uint64_t{m_nCurPage} * m_source->PageSize())
        onPage = std::min<std::uint64_t>(m_source->Hits() - std::uint64_t{m_nCurPage} * m_source->PageSize(),
                                         m_source->PageSize());
    enableItem(IDC_NEXT, m_source->Hits() != 0 && onPage == m_source->PageSize());
}

// Each call moves the current name to the previous one. For view 0, loading a.dat gives "1.
// a.dat", then b.dat gives "1. a.dat -> b.dat", and turning a page after that gives "1. b.dat".
void CFilterView::BuildTitle()
{
    m_strPrevFile = m_strCurFile;
    m_strCurFile = PathText(m_strDataFile.filename());
    m_strTitle = plat::format("%d. ", m_nViewNumber + 1);
    if (m_strPrevFile.empty())
        m_strTitle += m_strCurFile;
    else if (m_strPrevFile != m_strCurFile)
        m_strTitle += m_strPrevFile + " -> " + m_strCurFile;
    else
        m_strTitle += m_strPrevFile;
    setWindowTitle(QString::fromStdString(m_strTitle));
}

void CFilterView::PostChanged(int closing)
{
    // As a posted message: the frame handles it once the view's own command is done.
    QTimer::singleShot(0, this, [this, closing] { m_host.FilterViewChanged(m_nViewNumber, closing); });
}

// For a changed column choice: the rows hold finished texts made for the old columns, so they are
// discarded and the page is read again with the new ones.
int CFilterView::Reload()
{
    DeleteAllRows();
    CreateColumns();
    return LoadData(0);
}

// Hit indexes count from 0 through the whole file, row numbers from 1, so index 2500 is looked up
// as number 2501. A negative result means there is no such row.
int CFilterView::FindRowByNumber(std::uint64_t index) const
{
    return m_model->FindNumber(index + 1);
}

// Only the loaded page can hold deletions. With 1000 hits per page and page index 2, indexes 2000
// to 2999 are looked up, and one without a row counts as deleted; any other index answers false.
// While nothing is modified, no lookup is made.
bool CFilterView::IsDeleted(std::uint64_t index) const
{
    const std::uint64_t first = std::uint64_t{m_nCurPage} * m_source->PageSize();
    return m_bModified && index >= first && index < first + m_source->PageSize() && FindRowByNumber(index) < 0;
}

// Prepares the setup dialog with keep as the action, AND for the joins and only those options the
// file's header allows, then passes the resulting set to RunFilter. Cancelling the dialog changes
// nothing in the view.
void CFilterView::OnFilter()
{
    CFilterSetupDlg setup(strings(), &prompt(), this);
    const FileChannelTables& tables = m_source->Tables();
    setup.SetData(2, &m_source->MeasHeader(), &tables.maps.boardChannels, &tables.maps.boardNames,
                  &tables.maps.separator, &tables.radioNumbers);
    setup.m_bKeep = true;
    setup.m_join = {0, 0, 0};
    setup.m_formulaJoin = setup.m_regionJoin = setup.m_syncJoin = setup.m_packJoin = setup.m_afterJoin = 0;
    setup.m_bOfferDropNoise = m_source->MeasHeader().noNoiseData == 0;
    setup.m_bOfferDropParam = m_source->MeasHeader().noParamData == 0;
    setup.m_bOfferHitCriteria = m_source->MeasHeader().pulsesSum >= 1;
    setup.recentSets = &m_host.RecentFilterSets();
    setup.saveFilterFile = [this] { m_host.SaveFilterFile(); };
    setup.loadFilterFile = [this](const std::filesystem::path& path) { return m_host.LoadFilterFile(path); };
    IFilterServices& services = m_host.Services();
    setup.channelFromText = [&services, &tables](const std::string& text) {
        return services.ChanFromString(text, &tables.maps);
    };
    // The dialog counts channels from 1 and the services from 0, hence the subtraction; channel
    // must be at least 1, or the unsigned value would wrap.
    setup.channelName = [&services, &tables](std::uint32_t channel) {
        return services.FilterChanString(channel - 1, tables.maps) +
               services.AddRadioNum(channel - 1, &tables.radioNumbers);
    };
    setup.lengthUnit = [this] { return m_host.LengthUnit(); };
    // Read once before the dialog opens, so the region whose title was offered is the same one
    // that is applied, even if the host's active region changes meanwhile. The title callback
    // refers to this local, which outlives the dialog's run.
    const std::optional<FilterRegion> region = m_host.ActiveRegion();
    setup.regionTitle = [&region] { return region && region->Usable() ? region->title : std::string(); };
    if (DialogRunner::run(setup) != plat::IDOK)
        return;
    const TAG_FILTER_SET set = setup.MakeSet();
    // The parts of the set the view keeps for the next run.
    if (set.formulaOn != 0)
        m_lastSet.formula = set.formula;
    if (set.packOn != 0)
        m_lastSet.pack = set.pack;
    bool regionOn = setup.m_regionOn != 0;
    // Kept in the member because RunFilter passes a pointer to it. If there is no usable region,
    // the condition is dropped and the filter still runs.
    if (regionOn) {
        m_region = region;
        regionOn = m_region && m_region->Usable();
    }
    RunFilter(set, regionOn, setup.m_regionJoin == 1 ? 1 : 0);
}

// Asks for the output files, shows the status window and runs the filter, then offers to load the
// result. When regionOn is set, m_region must hold a value, as it is dereferenced here without a
// check.
void CFilterView::RunFilter(const TAG_FILTER_SET& set, bool regionOn, std::uint32_t regionJoin)
{
    std::filesystem::path outData;
    if (!m_host.PromptFile(outData, false, text(post_ids::DATA_FILTER), text(post_ids::DATA_EXTENSION)))
        return;
    std::filesystem::path outOsc;
    // Cancelling the wave file choice does not cancel the run; it just leaves that path empty.
    if (m_source->HasWaves() &&
        !m_host.PromptFile(outOsc, false, text(post_ids::OSC_FILTER), text(post_ids::OSC_EXTENSION)))
        outOsc.clear();
    // Placed after the data file prompt so that a run given up there does not enter the list of
    // recent sets.
    m_host.RecentFilterSets().Add(set);

    CFilterStatDlg stat(strings(), &prompt(), this);
    CFilterStatDlg::Input input;
    input.source = PathText(m_strDataFile);
    input.output = PathText(outData);
    input.set = set;
    input.regionOn = regionOn;
    input.regionJoin = regionJoin;
    input.regionTitle = regionOn ? m_region->title : std::string();
    IFilterServices& services = m_host.Services();
    const FileChannelTables& tables = m_source->Tables();
    input.channelName = [&services, &tables](std::uint32_t channel) {
        return services.FilterChanString(channel - 1, tables.maps) +
               services.AddRadioNum(channel - 1, &tables.radioNumbers);
    };
    // Only a parameter whose name contains the current unit text is a length to convert; other
    // numbers are printed as they are.
    input.lengthValue = [this](const std::string& name, float value) {
        if (name.find(m_units->GetUnitText()) == std::string::npos)
            return plat::format("%g", value);
        return m_units->FormatConverted(value, false);
    };
    stat.SetInput(input);
    stat.ShowValues();
    stat.setModal(false);
    stat.show();
    // The run below works on this same thread, so the status window gets its chance to paint here,
    // before the work begins.
    QCoreApplication::processEvents();

    FilterRunRequest request;
    request.set = set;
    request.regionOn = regionOn;
    request.regionJoin = regionJoin;
    request.region = regionOn ? &*m_region : nullptr;
    request.outData = outData;
    request.outOsc = outOsc;
    // The run decides from the rows now in the model which hits were deleted, so the model must
    // stay as it is until Run returns.
    request.deleted = [this](std::uint64_t index) { return IsDeleted(index); };
    FilterRun run(*m_source, services);
    run.progress = [&stat](int percent) { stat.SetProgress(percent); };
    run.counted = [&stat](std::uint64_t read, std::uint64_t written) {
        stat.SetRecordCounts(static_cast<std::int64_t>(read), static_cast<std::int64_t>(written));
    };
    const FilterRunResult result = run.Run(request);
    if (result.status == FilterRunResult::Status::Failed)
        return;
    m_host.AddFileBeside(outData, m_strDataFile);
    if (CMsgMan(strings(), &prompt()).YesNoMsg(post_ids::LOAD_RESULT) != 0) {
        // The deletions are dropped only when the new file takes over. If the user declines, the
        // old file is still displayed with its rows missing, so the flag has to stay set.
        m_bModified = false;
        m_strDataFile = outData;
        m_nCurPage = 0;
        LoadData(1);
    }
}

// Writes the file again without the deleted rows. Apart from the missing filter set it follows the
// same steps as RunFilter, including the optional wave file.
void CFilterView::OnSaveAs()
{
    std::filesystem::path outData;
    if (!m_host.PromptFile(outData, false, text(post_ids::DATA_SAVE_FILTER), text(post_ids::DATA_EXTENSION)))
        return;
    std::filesystem::path outOsc;
    if (m_source->HasWaves() &&
        !m_host.PromptFile(outOsc, false, text(post_ids::OSC_FILTER), text(post_ids::OSC_EXTENSION)))
        outOsc.clear();
    auto progress = std::make_unique<CLoadProgressDlg>(strings(), post_ids::SAVING_CAPTION);
    if (!progress->Create(this))
        progress.reset();
    if (progress)
        progress->SetText(text(post_ids::WRITING_EVENTS));
    SaveAsRun save(*m_source, m_host.Services());
    CLoadProgressDlg* bar = progress.get();
    save.progress = [bar](int percent) {
        if (bar != nullptr)
            bar->SetPos(percent);
    };
    SaveAsRun::Request request;
    request.outData = outData;
    request.outOsc = outOsc;
    request.deleted = [this](std::uint64_t index) { return IsDeleted(index); };
    const FilterRunResult result = save.Run(request);
    // Closes the progress window before any question is asked. The callback holds a plain pointer
    // to it, so this has to wait until Run has returned.
    progress.reset();
    if (result.status == FilterRunResult::Status::Failed)
        return;
    // Unlike after a filter run, the flag is cleared whether or not the new file is loaded,
    // because the deletions are now saved.
    m_bModified = false;
    m_host.AddFileBeside(outData, m_strDataFile);
    // When OnClose started the save, the view is about to go away, so offering to load the result
    // would be pointless.
    if (!m_bClosing && CMsgMan(strings(), &prompt()).YesNoMsg(post_ids::LOAD_RESULT) != 0) {
        m_strDataFile = outData;
        m_nCurPage = 0;
        LoadData(1);
    }
}

// The members change only after all three questions are answered, so cancelling at any of them
// leaves the current file and its deletions untouched. The header dialog starts from the settings
// used for the present file.
void CFilterView::OnLoadNew()
{
    if (m_bModified && prompt().messageBox(text(post_ids::CHANGES_NOT_SAVED), {},
                                           plat::MB_OKCANCEL | plat::MB_ICONQUESTION) != plat::IDOK)
        return;
    std::filesystem::path chosen;
    if (!m_host.PromptFile(chosen, true, text(post_ids::DATA_FILTER), text(post_ids::DATA_EXTENSION)))
        return;
    ViewOpenChoice choice;
    choice.readSettings = m_bReadGeneral;
    choice.openWaves = m_bOpenWaves;
    if (!AskDataFileHeader(chosen, m_host.Services(), m_host.Checker(), strings(), &prompt(), this, choice))
        return;
    m_bReadGeneral = choice.readSettings;
    m_bOpenWaves = choice.openWaves;
    m_bModified = false;
    m_strDataFile = chosen;
    m_nCurPage = 0;
    LoadData(1);
}

void CFilterView::OnOpenInMain()
{
    m_host.OpenDataFile(m_strDataFile);
}

void CFilterView::OnShowHeader()
{
    CFileHeaderDlg header(strings(), &prompt(), this);
    PreFilterSetup::OfferView(header, strings(), &prompt());
    TAG_MEAS_HEADER copy = m_source->MeasHeader();
    header.SetHeader(copy);
    header.m_strPath = PathText(m_strDataFile);
    header.m_nFileSize = m_source->FileLength();
    header.m_bReadSettings = m_bReadGeneral ? 1 : 0;
    header.m_strHardInfo = m_source->ModuleInfo();
    header.m_bViewOnly = 1;
    header.m_bNoFileOptions = 1;
    DialogRunner::run(header);
    // Taken back however the dialog was closed, since the result of run is not looked at.
    header.GetHeader(m_source->MeasHeader());
}

// Removes rows from the model only; the file itself stays unchanged until a save or filter run
// writes a new one.
void CFilterView::OnDeleteRows()
{
    const int n = m_model->Rows();
    if (n == 0)
        return;
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    std::vector<int> rows;
    for (const QModelIndex& index : selected)
        rows.push_back(index.row());
    // Sorting through reverse iterators gives descending order. Removing row 5 before row 2 keeps
    // the remaining indexes valid, while the other way round row 5 would have moved to 4.
    std::sort(rows.rbegin(), rows.rend());
    m_bListReady = false;
    int lowest = n - 1;
    for (int row : rows) {
        m_model->RemoveRow(row);
        m_bModified = true;
        lowest = std::min(lowest, row);
    }
    m_bListReady = true;
    if (n != 1 && m_model->Rows() > 0) {
        // Selects the row that moved up into the lowest gap. Of 10 rows, deleting 3 and 5 selects
        // 3; deleting only 9, the last, selects 8; deleting 8 and 9 is limited to 7.
        const int select = std::min(lowest == n - 1 ? lowest - 1 : lowest, m_model->Rows() - 1);
        m_list->selectionModel()->clearSelection();
        m_list->selectRow(std::max(select, 0));
    }
    m_strip->PaintChannelStrip(true);
}

// Deletions cannot outlast their page, since the next load replaces the rows. The user must agree
// to lose them, and the flag is then cleared so that the new page does not count as modified.
bool CFilterView::LeavePage()
{
    if (!m_bModified)
        return true;
    if (prompt().messageBox(text(post_ids::CHANGES_NOT_SAVED), {}, plat::MB_OKCANCEL | plat::MB_ICONQUESTION) !=
        plat::IDOK)
        return false;
    m_bModified = false;
    return true;
}

// Has no upper limit of its own; it relies on ShowPaging disabling the button on the last page.
void CFilterView::OnNextPage()
{
    if (!LeavePage())
        return;
    ++m_nCurPage;
    LoadData(0);
}

void CFilterView::OnPrevPage()
{
    // The page index is unsigned, so stepping back from 0 would wrap to a huge page number.
    if (m_nCurPage == 0 || !LeavePage())
        return;
    --m_nCurPage;
    LoadData(0);
}

void CFilterView::OnPageSelected(int page)
{
    if (page < 0 || static_cast<std::uint32_t>(page) == m_nCurPage)
        return;
    if (!LeavePage()) {
        // The combo already displays the refused page, so it is set back to the one still loaded.
        ShowPaging();
        return;
    }
    m_nCurPage = static_cast<std::uint32_t>(page);
    LoadData(0);
}

void CFilterView::OnColumnClick(int column)
{
    // A new column starts ascending and a repeated click reverses the order. This has to be worked
    // out before m_nSortColumn is overwritten on the next line.
    m_bSortAscending = column != m_nSortColumn ? true : !m_bSortAscending;
    m_nSortColumn = column;
    m_model->Sort(column, m_bSortAscending);
    m_strip->PaintChannelStrip(true);
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        m_list->scrollTo(selected.front());
}

void CFilterView::CopySelectedRows()
{
    if (m_model->Rows() == 0)
        return;
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The selection model reports rows in no fixed order, so they are sorted to make the copied
    // text follow the list.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::vector<std::string>> rows;
    for (const QModelIndex& index : selected)
        rows.push_back(m_model->RowAt(index.row()).texts);
    // Sized by the text itself, however many rows are copied.
    QApplication::clipboard()->setText(QString::fromStdString(event_list::CopyText(rows)));
}

// Opens the wave of a hit in the main window. It works from the flags text of the row, so nothing
// happens while that column is not shown.
void CFilterView::OnRowDoubleClick()
{
    const int flags = m_model->ColumnOf(event_list::kFlags);
    if (flags < 0)
        return;
    // rowAt gives -1 when no row is at the top of the view, as in an empty list. The loop then
    // takes the first selected row from this position down, passing over selected rows scrolled
    // out above.
    const int top = std::max(m_list->rowAt(0), 0);
    int row = -1;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        if (index.row() >= top && (row < 0 || index.row() < row))
            row = index.row();
    if (row < 0)
        return;
    // Wave numbers in the text start at 1 and 0 means there is none, so number 5 is requested as
    // 4. The view gives way to the main window only if the wave could be loaded.
    const std::uint32_t wave = event_list::WaveNumberOf(m_model->RowAt(row).texts[static_cast<std::size_t>(flags)]);
    if (wave == 0)
        return;
    if (m_host.LoadNumOSC(m_source->OscPath(), wave - 1, 1) != 0)
        showMinimized();
}

// Returns false only if the user cancels. Buttons, keys and the window frame all end up here, so a
// view already closed answers true at once and does not ask or notify again.
bool CFilterView::OnClose()
{
    if (m_closed)
        return true;
    if (m_bModified) {
        const int answer =
            prompt().messageBox(text(post_ids::UNSAVED_DATA), {}, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        if (answer == plat::IDCANCEL)
            return false;
        if (answer == plat::IDYES) {
            m_bClosing = true;
            OnSaveAs();
        }
    }
    CloseView(1);
    return true;
}

void CFilterView::CloseView(int releasing)
{
    if (releasing != 0) {
        m_list->hide();
        m_strip->hide();
        DeleteAllRows();
        // Set before hide, so that any further close request finds the view already closed.
        m_closed = true;
        hide();
    }
    PostChanged(releasing);
}

// Both standard ways of leaving a dialog are routed through OnClose, so neither bypasses the
// question about unsaved deletions.
void CFilterView::onOK()
{
    OnClose();
}

void CFilterView::onCancel()
{
    OnClose();
}

// Ignoring the event is what keeps the window open after the user chose cancel.
void CFilterView::closeEvent(QCloseEvent* event)
{
    if (!OnClose())
        event->ignore();
    else
        event->accept();
}

// Returning true stops the key from reaching the table, whose own copy would take just the current
// cell instead of the selected rows. Other events go on to the base class.
bool CFilterView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            OnDeleteRows();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            CopySelectedRows();
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}
