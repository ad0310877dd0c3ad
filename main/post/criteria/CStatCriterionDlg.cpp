/*
 * Edits the settings of the statistical criterion on a working copy. SetSettings copies the record
 * into m_edit and keeps a pointer to it, onInitDialog fills the controls, and the handlers keep
 * dependent controls in step: spin ranges with the hit count, limits with the X parameter, the
 * channel list with its All box, the file name with its type. The limits and Auto flags of the X
 * parameters live in m_edit while the dialog is open; most other fields are read from the controls
 * in onOK. Only onOK writes the settings back, after the limits have passed ValidateLimits.
 */
#include "main/post/criteria/CStatCriterionDlg.h"

#include "common/RoundToInt.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

using namespace stat_params;

namespace {

// Entry i is the text for the statistic with the key kMax + i, as onInitDialog adds them, so the
// order must follow the keys.
constexpr std::uint32_t kStatisticTexts[] = {21203, 21204, 21205};

std::string Extension(const std::string& name)
{
    // The part after the last dot, without the dot: "run.sta" gives "sta", and a name without a
    // dot gives an empty text. The comparisons made with it are case-sensitive.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string WithoutExtension(const std::string& name)
{
    // Only the last dot counts: "a.b.sta" becomes "a.b".
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

CStatCriterionDlg::CStatCriterionDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addItem(IDC_SHOW_RESULTS, new QCheckBox));
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* sample = addItem(IDC_SAMPLE_GROUP, new QGroupBox);
    auto* sampleGrid = new QGridLayout(sample);
    sampleGrid->addWidget(addItem(IDC_BY_HITS, new QRadioButton), 0, 0);
    sampleGrid->addWidget(addItem(IDC_BY_TIME, new QRadioButton), 0, 1);
    sampleGrid->addWidget(addItem(IDC_HITS_LABEL, new QLabel), 1, 0);
    sampleGrid->addWidget(addItem(IDC_HITS, new QSpinBox), 1, 1);
    sampleGrid->addWidget(addItem(IDC_DURATION_LABEL, new QLabel), 2, 0);
    sampleGrid->addWidget(addItem(IDC_DURATION, new QLineEdit), 2, 1);
    sampleGrid->addWidget(addItem(IDC_OVERLAP_LABEL, new QLabel), 3, 0);
    auto* overlapRow = new QHBoxLayout;
    overlapRow->addWidget(addItem(IDC_OVERLAP, new QSpinBox));
    overlapRow->addWidget(new QLabel(QStringLiteral("=")));
    auto* percent = addItem(IDC_OVERLAP_PERCENT, new QLineEdit);
    percent->setReadOnly(true);
    percent->setMaximumWidth(70);
    overlapRow->addWidget(percent);
    sampleGrid->addLayout(overlapRow, 3, 1);
    left->addWidget(sample);

    auto* channels = addItem(IDC_CHANNEL_GROUP, new QGroupBox);
    auto* channelGrid = new QGridLayout(channels);
    m_channels = addItem(IDC_CHANNELS, new QListWidget);
    m_channels->setMinimumHeight(90);
    channelGrid->addWidget(m_channels, 0, 0, 2, 1);
    auto* all = addItem(IDC_ALL, new QCheckBox);
    // The third state shows that some of the channels are checked, but not all.
    all->setTristate(true);
    channelGrid->addWidget(all, 0, 1);
    channelGrid->addWidget(addItem(IDC_SEPARATE, new QCheckBox), 1, 1);
    left->addWidget(channels);

    auto* axes = addItem(IDC_AXES_GROUP, new QGroupBox);
    auto* axesGrid = new QGridLayout(axes);
    axesGrid->addWidget(addItem(IDC_Y_LABEL, new QLabel), 0, 0);
    m_statistic = addItem(IDC_Y_STATISTIC, new CKeyComboBox);
    m_y = addItem(IDC_Y_PARAM, new CKeyComboBox);
    axesGrid->addWidget(m_statistic, 0, 1);
    axesGrid->addWidget(m_y, 0, 2, 1, 2);
    axesGrid->addWidget(addItem(IDC_X_LABEL, new QLabel), 1, 0);
    m_x = addItem(IDC_X_PARAM, new CKeyComboBox);
    axesGrid->addWidget(m_x, 1, 1, 1, 2);
    auto* autoButton = addItem(IDC_AUTO, new QCheckBox);
    axesGrid->addWidget(autoButton, 1, 3);
    axesGrid->addWidget(addItem(IDC_MIN_LABEL, new QLabel), 2, 0);
    axesGrid->addWidget(addItem(IDC_MIN, new QLineEdit), 2, 1);
    axesGrid->addWidget(addItem(IDC_MAX_LABEL, new QLabel), 2, 2);
    axesGrid->addWidget(addItem(IDC_MAX, new QLineEdit), 2, 3);
    axesGrid->addWidget(addItem(IDC_INTERVALS_LABEL, new QLabel), 3, 0, 1, 2);
    axesGrid->addWidget(addItem(IDC_INTERVALS, new QSpinBox), 3, 2);
    right->addWidget(axes);

    auto* save = addItem(IDC_SAVE_GROUP, new QGroupBox);
    auto* saveGrid = new QGridLayout(save);
    saveGrid->addWidget(addItem(IDC_SAVE, new QCheckBox), 0, 0);
    saveGrid->addWidget(addItem(IDC_WITH_HISTOGRAM, new QCheckBox), 0, 1);
    saveGrid->addWidget(addItem(IDC_DITTO, new QCheckBox), 1, 0);
    saveGrid->addWidget(addItem(IDC_BROWSE, new QPushButton), 1, 1);
    auto* type = addItem(IDC_TYPE_GROUP, new QGroupBox);
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(addItem(IDC_TXT, new QRadioButton(QStringLiteral("*.TXT"))));
    typeLayout->addWidget(addItem(IDC_STA, new QRadioButton(QStringLiteral("*.STA"))));
    saveGrid->addWidget(type, 0, 2, 2, 1);
    saveGrid->addWidget(addItem(IDC_FILE_LABEL, new QLabel), 2, 0, 1, 3);
    auto* file = addItem(IDC_FILE, new QLineEdit);
    file->setReadOnly(true);
    saveGrid->addWidget(file, 3, 0, 1, 3);
    right->addWidget(save);
    layout->addWidget(addItem(IDC_TIME_WINDOW, new QCheckBox));
    DialogButtons::AddOkCancel(*this, *layout);

    // The handlers are connected after all controls exist, because they look up other controls by
    // id.
    connect(item<QRadioButton>(IDC_BY_HITS), &QRadioButton::clicked, this, [this] {
        // A refused limit leaves the sample controls as they were.
        if (ValidateLimits())
            UpdateSampleControls();
    });
    connect(item<QRadioButton>(IDC_TXT), &QRadioButton::clicked, this, [this] { OnType(0); });
    connect(item<QRadioButton>(IDC_STA), &QRadioButton::clicked, this, [this] { OnType(1); });
    connect(all, &QCheckBox::clicked, this, [this] { OnAllChannels(); });
    // itemChanged also comes when the program sets a check mark, so code that changes many lines
    // at once blocks the list's signals.
    connect(m_channels, &QListWidget::itemChanged, this, [this] { OnChannelCheckChange(); });
    connect(item<QLineEdit>(IDC_MIN), &QLineEdit::editingFinished, this, [this] { ValidateLimits(); });
    connect(item<QLineEdit>(IDC_MAX), &QLineEdit::editingFinished, this, [this] { ValidateLimits(); });
    // This signal also comes when the program changes the index, so OnXParamChange can already run
    // while onInitDialog fills the box.
    connect(m_x, &QComboBox::currentIndexChanged, this, [this] { OnXParamChange(); });
    connect(autoButton, &QCheckBox::clicked, this, [this] { OnAuto(); });
    connect(item<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(item<QCheckBox>(IDC_SAVE), &QCheckBox::clicked, this, [this] { OnSaveToFile(); });
    connect(item<QCheckBox>(IDC_DITTO), &QCheckBox::clicked, this, [this] { OnDittoName(); });
    // The spins report changes made by the program too; m_initialised makes both handlers ignore
    // those of onInitDialog.
    connect(&Spin(IDC_OVERLAP), &QSpinBox::valueChanged, this, [this] { OnOverlapChange(); });
    connect(&Spin(IDC_HITS), &QSpinBox::valueChanged, this, [this] { OnHitsPerSampleChange(); });
}

QSpinBox& CStatCriterionDlg::Spin(int id) const
{
    return *item<QSpinBox>(id);
}

void CStatCriterionDlg::SetSettings(StatCriterionSettings& settings)
{
    settings.changed = 0;
    // Only the address is kept, so the record must outlive the dialog's use. Apart from the
    // cleared changed flag, it is not touched until onOK.
    m_record = &settings;
    m_edit = settings;
    // The file options start unchecked whatever the record holds.
    m_edit.saveToFile = 0;
    m_edit.withHistogram = 0;
    // Here and in the record -1 means all channels; other values are the number of checked ones.
    m_checked = settings.selectedCount;
    m_type = Extension(settings.resultFile.string()) == "sta" ? 1 : 0;
}

int CStatCriterionDlg::XIndex() const
{
    // A negative index becomes 0, so the arrays indexed with the result are not read before their
    // start when no parameter is selected.
    return std::max(0, IndexOf(m_x->GetKeyAt(m_x->currentIndex())));
}

std::string CStatCriterionDlg::FormatLimit(int key, float value) const
{
    // Integer parameters show a rounded whole number, the others three decimals with an exponent:
    // 42 gives "42" padded to seven places, 0.5 gives "5.000e-01" padded to ten. ValidateLimits
    // can read the padded text back, since strtof and strtol skip leading blanks.
    return IsInteger(key) ? plat::format("%7i", RoundToInt(value)) : plat::format("%10.3e", static_cast<double>(value));
}

bool CStatCriterionDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(23856)));
    DialogTexts::Apply(*this, {{1, 23857}, {2, 23858}, {IDC_SHOW_RESULTS, 23859}, {IDC_SAMPLE_GROUP, 23860},
                               {IDC_BY_HITS, 23861}, {IDC_BY_TIME, 23862}, {IDC_HITS_LABEL, 23863},
                               {IDC_DURATION_LABEL, 23864}, {IDC_OVERLAP_LABEL, 23865}, {IDC_CHANNEL_GROUP, 23866},
                               {IDC_ALL, 23867}, {IDC_SEPARATE, 23868}, {IDC_AXES_GROUP, 23869}, {IDC_Y_LABEL, 23870},
                               {IDC_X_LABEL, 23871}, {IDC_AUTO, 23872}, {IDC_MIN_LABEL, 23873}, {IDC_MAX_LABEL, 23874},
                               {IDC_SAVE_GROUP, 23875}, {IDC_SAVE, 23876}, {IDC_DITTO, 23877}, {IDC_BROWSE, 23878},
                               {IDC_FILE_LABEL, 23879}, {IDC_TIME_WINDOW, 23880}, {IDC_TYPE_GROUP, 23881},
                               {IDC_WITH_HISTOGRAM, 23882}, {IDC_INTERVALS_LABEL, 23883}});
    FillChannelList();
    // The range goes before the value in these spins: Qt clamps a value to the range in force, and
    // a new spin box ends at 99, so 500 hits would be cut to 99.
    Spin(IDC_HITS).setRange(16, 32767);
    Spin(IDC_HITS).setValue(static_cast<int>(m_edit.hitsPerSample));
    // No more intervals than hits, and at most 64: 16 hits allow 4 to 16 intervals, 500 hits allow
    // 4 to 64.
    Spin(IDC_INTERVALS).setRange(4, static_cast<int>(std::min<std::uint32_t>(m_edit.hitsPerSample, 64)));
    Spin(IDC_INTERVALS).setValue(static_cast<int>(m_edit.intervals));
    // The overlap stays below the sample size, so that successive samples differ by at least one
    // hit.
    Spin(IDC_OVERLAP).setRange(0, static_cast<int>(m_edit.hitsPerSample) - 1);
    Spin(IDC_OVERLAP).setValue(static_cast<int>(m_edit.overlap));
    // X and Y offer the same parameters in the order of kKeys; the key stored with an entry, not
    // its place, is what the settings keep.
    for (CKeyComboBox* combo : {m_x, m_y}) {
        for (int i = 0; i < kCount; ++i)
            combo->AddItem(text(ListText(i)), kKeys[static_cast<std::size_t>(i)]);
        combo->FillList();
    }
    for (int i = 0; i < 3; ++i)
        m_statistic->AddItem(text(kStatisticTexts[i]), kMax + i);
    m_statistic->FillList();
    m_y->setCurrentIndex(m_y->FindKey(m_edit.yKey));
    m_statistic->setCurrentIndex(m_statistic->FindKey(m_edit.yStatistic));
    m_x->setCurrentIndex(m_x->FindKey(m_edit.xKey)); // shows the limits and Auto
    // Setting the index that is already current emits no signal, so the limits are shown here in
    // any case.
    ShowLimits();
    setItemText(IDC_DURATION, plat::format("%g", m_edit.sampleDuration));
    // A proposed name takes precedence over the file name in the record.
    setItemText(IDC_FILE, proposedName.empty() ? m_edit.resultFile.string() : proposedName);
    checkItem(IDC_SHOW_RESULTS, m_edit.showResults != 0);
    checkItem(IDC_BY_HITS, m_edit.sampleMode == 0);
    checkItem(IDC_BY_TIME, m_edit.sampleMode != 0);
    checkItem(IDC_DITTO, m_edit.dittoName != 0);
    checkItem(IDC_TXT, m_type == 0);
    checkItem(IDC_STA, m_type == 1);
    // Called directly because the spins' handlers are still held back by m_initialised.
    ShowPercent();
    UpdateSampleControls();
    // The separate option is shown as set and cannot be changed; onOK stores 1 for it.
    checkItem(IDC_SEPARATE, true);
    for (int id : {IDC_BY_TIME, IDC_SEPARATE, IDC_TIME_WINDOW})
        enableItem(id, false);
    checkItem(IDC_SAVE, false);
    // With the save box cleared this disables the file controls. It also works out the type anew
    // from the name shown, so it has to come after the name is set.
    OnSaveToFile();
    // Set last: from here on, changes of the spins come from the user or from the handlers
    // themselves.
    m_initialised = true;
    return true;
}

void CStatCriterionDlg::FillChannelList()
{
    // Adding the lines and their check marks would otherwise call OnChannelCheckChange, which
    // would count a list that is only partly filled.
    const QSignalBlocker quiet(m_channels);
    m_channels->clear();
    // Every channel of the system, also before a measurement or a replay: the operator chooses
    // the channels the next evaluation takes, and an empty list would leave none to choose.
    for (std::size_t c = 0; c < m_edit.channelSel.size(); ++c) {
        // Line c stands for channel c, which onOK relies on. Without a label callback the line
        // shows the number counted from 1, so channel 0 reads "1".
        auto* line = new QListWidgetItem(
            QString::fromStdString(channelLabel ? channelLabel(static_cast<std::uint32_t>(c)) : std::to_string(c + 1)),
            m_channels);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(m_edit.selectedCount == -1 || m_edit.channelSel[c] == 1 ? Qt::Checked : Qt::Unchecked);
    }
    // The same codes as AllState returns: 1 all, 0 none, 2 some.
    const int state = m_edit.selectedCount == -1 ? 1 : m_edit.selectedCount == 0 ? 0 : 2;
    item<QCheckBox>(IDC_ALL)->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

int CStatCriterionDlg::AllState() const
{
    const Qt::CheckState s = item<QCheckBox>(IDC_ALL)->checkState();
    return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
}

void CStatCriterionDlg::SetChannelChecked(int line, bool checked)
{
    // The line must exist, since the list gives a null item for any other number. The change emits
    // itemChanged, so m_checked and the All box follow through OnChannelCheckChange.
    m_channels->item(line)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CStatCriterionDlg::UpdateSampleControls()
{
    // Sample size by hits and by duration exclude each other: just one of the two rows is enabled.
    const bool byHits = isItemChecked(IDC_BY_HITS);
    for (int id : {IDC_HITS_LABEL, IDC_HITS})
        enableItem(id, byHits);
    for (int id : {IDC_DURATION_LABEL, IDC_DURATION})
        enableItem(id, !byHits);
}

void CStatCriterionDlg::ShowLimits()
{
    // Shows what m_edit holds for the selected X parameter. Each parameter has its own limits and
    // Auto flag, so switching away and back brings them up again.
    const int i = XIndex();
    const int key = kKeys[static_cast<std::size_t>(i)];
    checkItem(IDC_AUTO, m_edit.autoRange[static_cast<std::size_t>(i)] != 0);
    setItemText(IDC_MIN, FormatLimit(key, m_edit.rangeMin[static_cast<std::size_t>(i)]));
    setItemText(IDC_MAX, FormatLimit(key, m_edit.rangeMax[static_cast<std::size_t>(i)]));
}

void CStatCriterionDlg::OnXParamChange()
{
    // The order matters. ShowLimits first sets the Auto box to the new parameter's flag, then
    // OnAuto reads the box, stores it and enables the limit fields. The other way round, the old
    // parameter's flag would be stored for the new one.
    ShowLimits();
    OnAuto();
}

void CStatCriterionDlg::OnAuto()
{
    const bool automatic = isItemChecked(IDC_AUTO);
    enableItem(IDC_MIN, !automatic);
    enableItem(IDC_MAX, !automatic);
    // Stored at once, because the box shows another parameter's flag as soon as the X parameter
    // changes.
    m_edit.autoRange[static_cast<std::size_t>(XIndex())] = automatic ? 1 : 0;
}

bool CStatCriterionDlg::ValidateLimits()
{
    // Checks the two limits of the selected X parameter and stores them in m_edit. The minimum
    // must not be negative and the maximum must be greater than the minimum. A text that is not a
    // number reads as 0, so an empty minimum is taken as 0 while an empty maximum is refused.
    const std::size_t i = static_cast<std::size_t>(XIndex());
    const int key = kKeys[i];
    const bool integer = IsInteger(key);
    const std::string minText = itemText(IDC_MIN);
    const std::string maxText = itemText(IDC_MAX);
    const float minimum = std::strtof(minText.c_str(), nullptr);
    const float maximum = std::strtof(maxText.c_str(), nullptr);
    // Integer parameters are compared as whole numbers: "3" and "3.7" both read 3, so that pair is
    // refused, while a parameter with decimals accepts it.
    const long minimumWhole = std::strtol(minText.c_str(), nullptr, 10);
    const long maximumWhole = std::strtol(maxText.c_str(), nullptr, 10);
    // Shows the message, puts the cursor into the field with its text selected for retyping, and
    // returns false for the caller to pass on.
    const auto refuse = [this](int id, const std::string& message, std::uint32_t caption) {
        prompt().messageBox(message, text(caption), plat::MB_OK | plat::MB_ICONERROR);
        auto* edit = item<QLineEdit>(id);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    if (integer ? minimumWhole < 0 : minimum < 0)
        return refuse(IDC_MIN, text(20173) + (integer ? text(20175) : std::string()), 20174);
    // The minimum is stored before the maximum is checked, so it is kept even if the maximum is
    // then refused.
    m_edit.rangeMin[i] = minimum;
    setItemText(IDC_MIN, FormatLimit(key, minimum));
    if (integer ? maximumWhole <= minimumWhole : maximum <= minimum)
        return refuse(IDC_MAX, text(20176) + (integer ? text(20178) : std::string()) + text(20179), 20177);
    setItemText(IDC_MAX, FormatLimit(key, maximum));
    m_edit.rangeMax[i] = maximum;
    return true;
}

void CStatCriterionDlg::OnAllChannels()
{
    auto* all = item<QCheckBox>(IDC_ALL);
    // A click never leaves the box half-checked: it checks or clears every line.
    const bool on = all->checkState() == Qt::Checked;
    all->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    {
        // Without the blocker each line would run OnChannelCheckChange, which sets the All box
        // from a count taken halfway through.
        const QSignalBlocker quiet(m_channels);
        for (int line = 0; line < m_channels->count(); ++line)
            m_channels->item(line)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_checked = on ? static_cast<int>(m_edit.channelSel.size()) : 0;
    if (on)
        m_checked = -1;
}

void CStatCriterionDlg::OnChannelCheckChange()
{
    // The whole list is counted again after each change. With 8 lines, 8 checked give -1 and a
    // checked All box, 3 give 3 and the half-checked state, 0 gives 0 and a cleared box.
    int checked = 0;
    for (int line = 0; line < m_channels->count(); ++line)
        checked += m_channels->item(line)->checkState() == Qt::Checked ? 1 : 0;
    m_checked = checked == m_channels->count() ? -1 : checked;
    // Setting the state emits no clicked signal, so OnAllChannels does not run in return.
    item<QCheckBox>(IDC_ALL)->setCheckState(m_checked == -1 ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
}

void CStatCriterionDlg::ShowPercent()
{
    const unsigned hits = static_cast<unsigned>(Spin(IDC_HITS).value());
    const unsigned overlap = static_cast<unsigned>(Spin(IDC_OVERLAP).value());
    // The overlap as a share of the sample: 25 of 200 hits show as 12.5 %. A hit count of 0 shows
    // 0.0 and avoids the division.
    setItemText(IDC_OVERLAP_PERCENT, plat::format("%4.1f %% ", hits == 0 ? 0.0 : overlap * 100.0 / hits));
}

void CStatCriterionDlg::OnOverlapChange()
{
    if (m_initialised)
        ShowPercent();
}

void CStatCriterionDlg::OnHitsPerSampleChange()
{
    if (!m_initialised)
        return;
    const int hits = Spin(IDC_HITS).value();
    // The spins' ranges lower the overlap below the hit count and the intervals to it.
    Spin(IDC_OVERLAP).setRange(0, hits - 1);
    // Going from 500 to 20 hits with an overlap of 100 and 64 intervals leaves an overlap of 19
    // and 20 intervals.
    Spin(IDC_INTERVALS).setRange(4, std::min(hits, 64));
    // The percentage depends on the hit count too, so it is shown anew even when the overlap
    // itself did not change.
    ShowPercent();
}

void CStatCriterionDlg::OnSaveToFile()
{
    const bool save = isItemChecked(IDC_SAVE);
    for (int id : {IDC_WITH_HISTOGRAM, IDC_FILE_LABEL, IDC_FILE, IDC_DITTO, IDC_BROWSE, IDC_TYPE_GROUP, IDC_TXT, IDC_STA})
        enableItem(id, save);
    // The type is derived from the name in the field: an empty name or the extension "txt" gives
    // 0, any other text after a dot gives 1.
    m_type = 0;
    const std::string name = itemText(IDC_FILE);
    // A name without a dot says nothing about its type, so the radio buttons are left as they are.
    if (!name.empty() && name.find('.') == std::string::npos)
        return;
    if (name.find('.') != std::string::npos && Extension(name) != "txt")
        m_type = 1;
    // This narrows the loop above, which enabled the histogram box by the save option alone: the
    // box also needs type 1.
    enableItem(IDC_WITH_HISTOGRAM, save && m_type == 1);
    checkItem(IDC_TXT, m_type == 0);
    checkItem(IDC_STA, m_type == 1);
}

void CStatCriterionDlg::OnType(int type)
{
    m_type = type;
    const std::string wanted = type == 1 ? "sta" : "txt";
    const std::string name = itemText(IDC_FILE);
    if (!name.empty()) {
        // A name without a dot gets no extension added, and the histogram box stays as it was.
        if (name.find('.') == std::string::npos)
            return;
        // The extension is exchanged only if it differs: choosing type 1 turns "run.txt" into
        // "run.sta".
        if (Extension(name) != wanted)
            setItemText(IDC_FILE, WithoutExtension(name) + "." + wanted);
    }
    enableItem(IDC_WITH_HISTOGRAM, type == 1);
    // The mark is removed as well as disabled, because onOK reads the box whether it is enabled or
    // not.
    if (type == 0)
        checkItem(IDC_WITH_HISTOGRAM, false);
}

std::string CStatCriterionDlg::WithType(const std::string& name) const
{
    // Replaces the extension, or adds one if there is none: with type 1 both "run" and "run.txt"
    // become "run.sta".
    return WithoutExtension(name) + (m_type == 1 ? ".sta" : ".txt");
}

void CStatCriterionDlg::OnDittoName()
{
    // With the box checked the name follows defaultName, otherwise it returns to the name last
    // browsed for, if one is kept.
    const std::string base = isItemChecked(IDC_DITTO) ? defaultName : (lastBrowsedName ? *lastBrowsedName : std::string());
    setItemText(IDC_FILE, WithType(base));
}

void CStatCriterionDlg::OnBrowse()
{
    const std::string filter = text(m_type == 1 ? 10653 : 10651);
    const std::string extension = text(m_type == 1 ? 10652 : 10650);
    const std::string current = itemText(IDC_FILE);
    // Only the file name is proposed, without its folder; with an empty field the extension text
    // takes its place.
    const std::string proposed = current.empty() ? extension : std::filesystem::path(current).filename().string();
    if (!promptFile)
        return;
    const auto chosen = promptFile(filter, extension, proposed);
    // No choice made leaves the name, the box and the remembered name untouched.
    if (!chosen)
        return;
    const std::string name = chosen->string();
    setItemText(IDC_FILE, name);
    // The names are compared without the extension, so choosing the default name with another type
    // still counts as the default. Such a name is not remembered as browsed, so clearing the box
    // later brings back the last different one.
    const bool ditto = WithoutExtension(name) == defaultName;
    if (!ditto && lastBrowsedName)
        *lastBrowsedName = name;
    checkItem(IDC_DITTO, ditto);
}

// The fields are read and checked by onOK itself, which keeps the dialog open on a bad one.
void CStatCriterionDlg::doDataExchange(DataExchange&) {}

void CStatCriterionDlg::onOK()
{
    // The dialog stays open if a limit is refused, and also if SetSettings has given no record to
    // write to.
    if (!ValidateLimits() || m_record == nullptr)
        return;
    // Starting from the record carries over the fields that this dialog does not edit. The record
    // itself changes in a single assignment at the end.
    StatCriterionSettings next = *m_record;
    next.selectedCount = AllState() == 1 ? -1 : m_checked;
    for (std::size_t c = 0; c < next.channelSel.size(); ++c) {
        const int line = static_cast<int>(c);
        // A channel without a line in the list counts as not selected.
        next.channelSel[c] = line < m_channels->count() && m_channels->item(line)->checkState() == Qt::Checked ? 1 : 0;
    }
    const bool channelsChanged = next.channelSel != m_record->channelSel;
    next.showResults = isItemChecked(IDC_SHOW_RESULTS) ? 1 : 0;
    next.separate = 1;
    next.saveToFile = isItemChecked(IDC_SAVE) ? 1 : 0;
    next.withHistogram = isItemChecked(IDC_WITH_HISTOGRAM) ? 1 : 0;
    next.dittoName = isItemChecked(IDC_DITTO) ? 1 : 0;
    next.sampleMode = isItemChecked(IDC_BY_TIME) ? 1 : 0;
    next.hitsPerSample = static_cast<std::uint32_t>(Spin(IDC_HITS).value());
    next.overlap = static_cast<std::uint32_t>(Spin(IDC_OVERLAP).value());
    next.intervals = static_cast<std::uint32_t>(Spin(IDC_INTERVALS).value());
    // The limits and Auto flags come from m_edit as whole arrays, so edits made to parameters
    // other than the one now shown are kept too.
    next.autoRange = m_edit.autoRange;
    next.rangeMin = m_edit.rangeMin;
    next.rangeMax = m_edit.rangeMax;
    // Taken without a range check; a text that is not a number gives 0.
    next.sampleDuration = std::strtod(itemText(IDC_DURATION).c_str(), nullptr);
    next.xKey = m_x->GetKeyAt(m_x->currentIndex());
    next.yKey = m_y->GetKeyAt(m_y->currentIndex());
    next.yStatistic = m_statistic->GetKeyAt(m_statistic->currentIndex());
    next.resultFile = itemText(IDC_FILE);
    // Ties the fields whose change counts, for one comparison of both records. The tuple holds
    // references, so it must be compared before the record is overwritten.
    const auto fixed = [](const StatCriterionSettings& s) {
        return std::tie(s.showResults, s.separate, s.showTimeWindow, s.autoRange, s.saveToFile, s.withHistogram,
                        s.dittoName, s.sampleMode, s.hitsPerSample, s.sampleDuration, s.overlap, s.rangeMin,
                        s.rangeMax, s.xKey, s.yKey, s.yStatistic, s.selectedCount, s.intervals);
    };
    // The channel selection is compared apart, as the tuple holds only its count: changing channel
    // 2 for channel 3 keeps the count but still counts as a change. The result file is in neither
    // comparison, so a new name alone leaves the flag at 0.
    next.changed = channelsChanged || fixed(next) != fixed(*m_record) ? 1 : 0;
    *m_record = next;
    DialogBase::onOK();
}
