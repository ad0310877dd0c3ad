/*
 * Shows a measurement header in a dialog and collects the options for opening the file. The
 * constructor only makes the widgets; the caller then sets the path, the mode fields, the
 * callbacks and the header, and onInitDialog fills the widgets from them. SetHeader has to come
 * before the dialog opens, since it fills both the header copy and the scale and averaging fields.
 * doDataExchange moves the editable values between fields and widgets, while the scroll box keeps
 * its field up to date by itself. The view-only and recording fields decide what can be edited.
 */
#include "main/datafiles/ui/CFileHeaderDlg.h"

#include "main/datafiles/FileStrings.h"
#include "main/datafiles/MeasHeaderTexts.h"
#include "main/datafiles/RecordedHits.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// What a line edit keeps free on each side of its text, inside its frame (Qt's own 2 pixels
// a side, and the cursor's width).
constexpr int kLineEditInnerMargins = 6;

// Labels and group boxes, which need ids only so that their texts can be set. IDS_OBJECT starts a
// run of four: makeGeneralInfo adds the row number to it, so 28037 to 28040 are all taken.
enum : int {
    IDS_STOP_REASON = 1087, IDS_SCALE = 28125, IDS_HOURS = 28028, IDS_MINUTES = 28029, IDS_AVERAGE = 28077,
    IDS_SECONDS = 28076, IDS_START = 28030, IDS_STOP = 28031, IDS_TIME_GROUP = 28026, IDS_FILE_GROUP = 28126,
    IDS_FILE_SIZE = 28127, IDS_PULSES = 28128, IDS_DATA_NAME = 28032, IDS_ORIGIN = 28129, IDS_LOC_INFO = 28130,
    IDS_ADDITIONAL_GROUP = 28134, IDS_OSC_WAVES = 28136, IDS_OSC_NAME = 28137, IDS_CFG_NAME = 28138,
    IDS_GENERAL_GROUP = 28139, IDS_OBJECT = 28037,
};

// Control, string: the texts set when the dialog opens.
constexpr std::pair<int, std::uint32_t> kTexts[] = {
    {IDS_STOP_REASON, 23383}, {IDS_SCALE, 23384}, {IDS_HOURS, 23385}, {IDS_MINUTES, 23386},
    {IDS_AVERAGE, 23387}, {IDS_SECONDS, 23388}, {CFileHeaderDlg::IDC_SCROLL, 23279}, {IDS_START, 23390},
    {IDS_STOP, 23391}, {IDS_TIME_GROUP, 23392}, {IDS_FILE_GROUP, 23393}, {IDS_FILE_SIZE, 23394},
    {IDS_PULSES, 23395}, {IDS_DATA_NAME, 23396}, {IDS_ORIGIN, 23397}, {IDS_LOC_INFO, 23398},
    {CFileHeaderDlg::IDC_NOISE, 23399}, {CFileHeaderDlg::IDC_PARAM, 23400}, {CFileHeaderDlg::IDC_PREFILTER, 23401},
    {CFileHeaderDlg::IDC_SHOW_PREFILTER, 23402}, {IDS_ADDITIONAL_GROUP, 23403},
    {CFileHeaderDlg::IDC_OSC_WRITTEN, 23404}, {IDS_OSC_WAVES, 23405}, {IDS_OSC_NAME, 23406},
    {IDS_CFG_NAME, 23407}, {IDS_GENERAL_GROUP, 23408}, {IDS_OBJECT, 23409}, {IDS_OBJECT + 1, 23410},
    {IDS_OBJECT + 2, 23411}, {IDS_OBJECT + 3, 23412}, {CHeaderDlgBase::IDC_HARD_DETAILS, 23413},
    {CFileHeaderDlg::IDC_SHOW_ONLINE, 23414}, {CFileHeaderDlg::IDC_RESULT_ONLY, 23415},
    {CFileHeaderDlg::IDC_THRESH_WND, 23416}, {CFileHeaderDlg::IDC_GAIN_WND, 23417},
    {CFileHeaderDlg::IDC_READ_COLORS, 23418}, {CFileHeaderDlg::IDC_READ_SETTINGS, 23419},
    {CFileHeaderDlg::IDC_OPEN_OSC, 23420}, {1, 23380}, {2, 23381}, {CHeaderDlgBase::IDC_SAVE, 23382},
};

// The order counts: doDataExchange pairs these ids by position with its array of fields, and build
// puts the boxes one below the other in the same order.
constexpr int kOptionIds[] = {CFileHeaderDlg::IDC_SHOW_ONLINE, CFileHeaderDlg::IDC_RESULT_ONLY,
                              CFileHeaderDlg::IDC_THRESH_WND, CFileHeaderDlg::IDC_GAIN_WND,
                              CFileHeaderDlg::IDC_READ_COLORS, CFileHeaderDlg::IDC_READ_SETTINGS,
                              CFileHeaderDlg::IDC_OPEN_OSC};

} // namespace

CFileHeaderDlg::CFileHeaderDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : CHeaderDlgBase(strings, prompt, parent)
{
    build();
}

// Makes and arranges the widgets without their texts. Each one that is needed later is registered
// with addItem under its id, which is how onInitDialog and doDataExchange find it again.
void CFileHeaderDlg::build()
{
    auto row = [&](QGridLayout* grid, int r, int labelId, int editId) {
        grid->addWidget(addItem(labelId, new QLabel), r, 0);
        grid->addWidget(readOnlyEdit(editId), r, 1, 1, 3);
    };
    // For boxes that state a fact from the header: they are never enabled, so the user can't
    // change them.
    auto disabledCheck = [this](int id) {
        auto* box = addItem(id, new QCheckBox);
        box->setEnabled(false);
        return box;
    };

    auto* time = addItem(IDS_TIME_GROUP, new QGroupBox);
    auto* timeGrid = new QGridLayout(time);
    row(timeGrid, 0, IDS_STOP_REASON, IDC_STOP_REASON);
    timeGrid->addWidget(addItem(IDS_SCALE, new QLabel), 1, 0);
    auto* scale = new QHBoxLayout;
    scale->addWidget(addItem(IDC_SCALE_HOURS, new QLineEdit));
    scale->addWidget(addItem(IDS_HOURS, new QLabel));
    scale->addWidget(addItem(IDC_SCALE_MINUTES, new QLineEdit));
    scale->addWidget(addItem(IDS_MINUTES, new QLabel));
    timeGrid->addLayout(scale, 1, 1, 1, 3);
    timeGrid->addWidget(addItem(IDS_AVERAGE, new QLabel), 2, 0);
    timeGrid->addWidget(addItem(IDC_AVERAGE, new QLineEdit), 2, 1);
    timeGrid->addWidget(addItem(IDS_SECONDS, new QLabel), 2, 2);
    auto* scroll = addItem(IDC_SCROLL, new QCheckBox);
    // The third state is needed to show an m_nScroll of 2, which doDataExchange displays as
    // partially checked.
    scroll->setTristate(true);
    timeGrid->addWidget(scroll, 2, 3);
    row(timeGrid, 3, IDS_START, IDC_START);
    row(timeGrid, 4, IDS_STOP, IDC_STOP);

    auto* file = addItem(IDS_FILE_GROUP, new QGroupBox);
    auto* fileGrid = new QGridLayout(file);
    row(fileGrid, 0, IDS_FILE_SIZE, IDC_FILE_SIZE);
    row(fileGrid, 1, IDS_PULSES, IDC_PULSES);
    row(fileGrid, 2, IDS_DATA_NAME, IDC_DATA_NAME);
    row(fileGrid, 3, IDS_ORIGIN, IDC_ORIGIN);
    row(fileGrid, 4, IDS_LOC_INFO, IDC_LOC_INFO);
    fileGrid->addWidget(disabledCheck(IDC_NOISE), 5, 0, 1, 4);
    fileGrid->addWidget(disabledCheck(IDC_PARAM), 6, 0, 1, 4);
    fileGrid->addWidget(disabledCheck(IDC_PREFILTER), 7, 0, 1, 2);
    fileGrid->addWidget(addItem(IDC_SHOW_PREFILTER, new QPushButton), 7, 2, 1, 2);

    auto* additional = addItem(IDS_ADDITIONAL_GROUP, new QGroupBox);
    auto* addGrid = new QGridLayout(additional);
    addGrid->addWidget(disabledCheck(IDC_OSC_WRITTEN), 0, 0, 1, 4);
    row(addGrid, 1, IDS_OSC_WAVES, IDC_OSC_WAVES);
    row(addGrid, 2, IDS_OSC_NAME, IDC_OSC_NAME);
    row(addGrid, 3, IDS_CFG_NAME, IDC_CFG_NAME);

    auto* options = new QGroupBox;
    auto* optionGrid = new QGridLayout(options);
    int r = 0;
    for (int id : kOptionIds)
        optionGrid->addWidget(addItem(id, new QCheckBox), r++, 0);

    auto* general = makeGeneralInfo(IDS_GENERAL_GROUP, IDS_OBJECT);

    auto* buttons = makeButtons();

    auto* layout = new QGridLayout(this);
    layout->addWidget(time, 0, 0);
    layout->addWidget(file, 1, 0);
    layout->addWidget(additional, 2, 0);
    layout->addWidget(general, 0, 1, 2, 1);
    layout->addWidget(options, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);

    // Qt applies this limit to text set from code too, so a longer origin is shown cut to 80
    // characters.
    item<QLineEdit>(IDC_ORIGIN)->setMaxLength(80);
    // Looks up the Save and details buttons by id, so makeGeneralInfo and makeButtons must have
    // run before it.
    connectCommonButtons();
    connect(item<QPushButton>(IDC_SHOW_PREFILTER), &QPushButton::clicked, this, &CFileHeaderDlg::onShowPreFilter);
    // A box with three states would step through all of them on clicks. This handler overrules
    // that: 1 becomes 0 and any other value, -1 and 2 included, becomes 1, so the partial state
    // can be shown but not chosen. Setting the state from code doesn't emit clicked, so the
    // handler doesn't call itself.
    connect(scroll, &QCheckBox::clicked, this, [this] {
        m_nScroll = m_nScroll == 1 ? 0 : 1;
        item<QCheckBox>(IDC_SCROLL)->setCheckState(m_nScroll ? Qt::Checked : Qt::Unchecked);
    });
}

// Converts the caller's header as well as the copy kept here. An interval in an earlier unit is
// multiplied by a million: 2 becomes 2000000, which m_fAverage then holds as 2.0. Setting the unit
// in the same step keeps a second call from multiplying again.
void CFileHeaderDlg::SetHeader(TAG_MEAS_HEADER& header)
{
    if (header.averagingUnit < MEAS_AVERAGING_MICROSECONDS) {
        header.averagingUs *= 1000000u;
        header.averagingUnit = MEAS_AVERAGING_MICROSECONDS;
    }
    header_ = header;
    m_fAverage = static_cast<float>(header.averagingUs * 0.000001);
    m_nScaleHours = header.timeScaleHours;
    m_nScaleMinutes = header.timeScaleMinutes;
}

// Gives the finder both names from the header besides the path. An empty result, also when no
// finder is set, makes onInitDialog turn off the option to open the waveform file.
std::string CFileHeaderDlg::locateOscFile() const
{
    if (!findOscFile)
        return {};
    const std::string dataName = MeasHeaderTexts::Field(header_.dataFileName, sizeof header_.dataFileName);
    const std::string oscName = MeasHeaderTexts::Field(header_.oscFileName, sizeof header_.oscFileName);
    return findOscFile(m_strPath, dataName, oscName);
}

// Measures the text the edit holds at this moment, so it must be called after the text is set.
void CFileHeaderDlg::showWhole(int id)
{
    auto* edit = item<QLineEdit>(id);
    if (edit == nullptr)
        return;
    edit->setCursorPosition(0);
    // The text, the edit's own margins and its frame.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins margins = edit->textMargins();
    // For a text 200 pixels wide, a frame of 2 and no text margins this gives 200 + 4 + 6 = 210.
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + margins.left() +
                       margins.right() + kLineEditInnerMargins;
    // The larger of the two is taken, so the minimum width can grow but never shrink.
    edit->setMinimumWidth(std::max(edit->minimumWidth(), needed));
}

// Fills the dialog in an order that matters: first the facts from the header, then what is locked,
// then the fields through updateData, and last the corrections that updateData would otherwise
// overwrite.
bool CFileHeaderDlg::onInitDialog()
{
    for (const auto& [id, stringId] : kTexts) {
        // A group box carries its text as a title, so it is set apart from the other widgets; the
        // lookup gives null for an id that belongs to another type.
        if (auto* box = item<QGroupBox>(id))
            box->setTitle(QString::fromStdString(text(stringId)));
        else
            setItemTextId(id, stringId);
    }
    setWindowTitle(QString::fromStdString(text(file_ids::FILE_HEADER_TITLE) + m_strPath));

    const auto& h = header_;
    setItemText(IDC_FILE_SIZE, std::to_string(m_nFileSize));
    // A recording still running is not treated as one left unclosed. For an unclosed file the
    // pulses come from heldHitsText, which reads through the records, so opening the dialog takes
    // longer the larger the file is.
    const bool notClosed = m_bRecording == 0 && MeasHeaderTexts::NotClosed(h, m_strPath);
    setItemText(IDC_STOP_REASON, MeasHeaderTexts::StopText(h, m_strPath, m_bRecording != 0));
    showWhole(IDC_STOP_REASON);
    setItemText(IDC_START, MeasHeaderTexts::Time(h.startTime, false));
    setItemText(IDC_STOP, MeasHeaderTexts::Time(h.stopTime, true));
    setItemText(IDC_PULSES, notClosed ? heldHitsText() : MeasHeaderTexts::PulsesSum(h.pulsesSum));
    setItemText(IDC_DATA_NAME, MeasHeaderTexts::Field(h.dataFileName, sizeof h.dataFileName));
    setItemText(IDC_ORIGIN, MeasHeaderTexts::DataSource(h.dataSource));
    setItemText(IDC_LOC_INFO, MeasHeaderTexts::Location(h));
    setItemText(IDC_CFG_NAME, MeasHeaderTexts::Field(h.cfgFileName, sizeof h.cfgFileName));
    // The header's flags say what is missing, so 0 means present. Without waveforms the count is
    // shown as 0 and the name as empty, whatever the header holds in those fields.
    const bool oscWritten = h.noOscData == 0;
    checkItem(IDC_NOISE, noisePresent());
    checkItem(IDC_PARAM, h.noParamData == 0);
    checkItem(IDC_PREFILTER, h.usePreFilter != 0);
    checkItem(IDC_OSC_WRITTEN, oscWritten);
    setItemText(IDC_OSC_WAVES, std::to_string(oscWritten ? h.oscWavesToRecord : 0));
    setItemText(IDC_OSC_NAME, oscWritten ? MeasHeaderTexts::Field(h.oscFileName, sizeof h.oscFileName) : "");
    showGeneralInfo();

    const bool locked = m_bViewOnly || m_bRecording;
    for (int id : {IDC_AVERAGE, IDC_SCALE_HOURS, IDC_SCALE_MINUTES})
        item<QLineEdit>(id)->setReadOnly(locked);
    // IDC_READ_SETTINGS and IDC_OPEN_OSC are left out on purpose of this lock: they depend on
    // m_bNoFileOptions and, for the second, on a waveform file being found.
    for (int id : {IDC_SHOW_ONLINE, IDC_RESULT_ONLY, IDC_THRESH_WND, IDC_GAIN_WND, IDC_READ_COLORS, IDC_SCROLL})
        enableItem(id, !locked);
    if (m_bNoFileOptions) {
        enableItem(IDC_READ_SETTINGS, false);
        enableItem(IDC_OPEN_OSC, false);
    }
    // The reverse of the rule for the options: the general information can be edited only while
    // viewing a file that isn't being recorded. Before opening (view-only 0) and during a
    // recording it is locked.
    lockGeneralInfo(!m_bViewOnly || m_bRecording);
    // The field has to be cleared before updateData below, or the disabled box would still appear
    // checked.
    m_strOscPath = locateOscFile();
    if (!oscWritten || m_strOscPath.empty()) {
        m_bOpenOscFile = 0;
        enableItem(IDC_OPEN_OSC, false);
    }
    enableItem(IDC_SHOW_PREFILTER, h.usePreFilter != 0 && showPreFilter);
    updateData(false);
    // Must follow updateData, which sets this box from m_bShowOnline alone. Without noise data it
    // is shown unchecked and disabled even when the field is set, and the enabling done for the
    // whole list above is overruled here.
    checkItem(IDC_SHOW_ONLINE, m_bShowOnline && noisePresent());
    enableItem(IDC_SHOW_ONLINE, noisePresent() && !locked);
    enableItem(IDC_HARD_DETAILS, !m_strHardInfo.empty());
    return true;
}

std::string CFileHeaderDlg::heldHitsText() const
{
    // Stop never wrote the sum: the hit records the file holds stand for it.
    const auto hits = RecordedHits::Count(std::filesystem::path(plat::toUtf16(m_strPath)));
    // When the records can't be read, the sum from the header is shown after all.
    return hits ? std::to_string(*hits) : MeasHeaderTexts::PulsesSum(header_.pulsesSum);
}

// The header holds the pre-filter as part of its own storage, so it is copied into a proper record
// first; the assertion keeps the copy from reading past that storage.
void CFileHeaderDlg::onShowPreFilter()
{
    TAGPreFilterData record{};
    static_assert(sizeof record <= sizeof header_.preFilter);
    std::memcpy(&record, header_.preFilter, sizeof record);
    if (showPreFilter)
        showPreFilter(record);
}

// Runs in both directions: into the widgets when the dialog opens, and back into the fields when
// saving. The condition below is the same as the lock in onInitDialog, so the two must be changed
// together.
void CFileHeaderDlg::doDataExchange(DataExchange& dx)
{
    // Read-only while viewing or recording: shown, never taken back, so a file recorded with
    // a value outside the edit's range can still be opened.
    if (!dx.saving() || !(m_bViewOnly || m_bRecording)) {
        dx.unsignedInt(IDC_SCALE_HOURS, m_nScaleHours, 0, 0xFFFFFFFFu);
        dx.unsignedInt(IDC_SCALE_MINUTES, m_nScaleMinutes, 0, 0xFFFFFFFFu);
        dx.number(IDC_AVERAGE, m_fAverage, 0.1f, 1000.0f);
    }
    // One field for each entry of kOptionIds, in the same order. The loop runs over the ids, so a
    // new id needs its field here too, or the loop would read past this array.
    std::int32_t* options[] = {&m_bShowOnline, &m_bResultOnly, &m_bShowThreshWnd, &m_bShowGainWnd,
                               &m_bReadColors, &m_bReadSettings, &m_bOpenOscFile};
    for (std::size_t i = 0; i < std::size(kOptionIds); ++i)
        dx.check(kOptionIds[i], *options[i]);
    // Only shown, never read back, since the click handler already keeps m_nScroll current. Values
    // other than 1 and 2, such as the initial -1, appear unchecked.
    if (!dx.saving()) {
        auto* scroll = item<QCheckBox>(IDC_SCROLL);
        scroll->setCheckState(m_nScroll == 1 ? Qt::Checked : m_nScroll == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}
