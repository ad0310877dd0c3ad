/*
 * Lets the operator set a measurement's description, limits, file names and saving options, and
 * closes with OK once they pass its checks. The constructor builds the controls; opening the
 * dialog then fills in their texts and defaults. Values pass between the controls and `details`
 * through updateData(): true reads the controls, false writes them. The click handlers read first,
 * adjust the values that depend on the clicked one, and then refresh the controls or their
 * enabling. The free-space line works from the name fields directly, so it follows typing before
 * anything is stored.
 */
#include "main/frame/measurement/CMeasDetailsDlg.h"

#include "main/datafiles/SorvikStrings.h"
#include "main/frame/measurement/FileNaming.h"
#include "main/frame/measurement/HeaderPathLimit.h"
#include "main/frame/measurement/MeasurementStrings.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <initializer_list>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace {

// Static texts without a control identifier of their own.
enum : int {
    // The values count up from the first, so IDS_HOURS is 30002. They share addItem()'s
    // identifiers with the IDC_ controls and must not collide with them.
    IDS_MAX_TIME = 30001, IDS_HOURS, IDS_MINUTES, IDS_FILES_GROUP, IDS_AVERAGE, IDS_SCALE, IDS_SCALE_HOURS,
    IDS_SCALE_MINUTES, IDS_CFG, IDS_DATA, IDS_OSC, IDS_LIMITS_GROUP, IDS_SAVING_GROUP, IDS_PREFILTER_GROUP,
    IDS_OBJECT, IDS_OPERATOR, IDS_COMMENTS, IDS_REFERENCE, IDS_INFO_GROUP, IDS_WAVES, IDS_MAX_PULSES,
    IDS_MAX_COUNTS, IDS_MAX_FILE_SIZE, IDS_MAX_WAVES, IDS_U_WAVES, IDS_U_KBYTES, IDS_U_COUNTS, IDS_U_PULSES,
    IDS_SECONDS,
};

// Control, string: the texts set when the dialog opens.
constexpr std::pair<int, std::uint32_t> kTexts[] = {
    {1, 23249}, {2, 23250}, {CMeasDetailsDlg::IDC_NO_DATA, 23251}, {CMeasDetailsDlg::IDC_NO_PARAM, 23252},
    {CMeasDetailsDlg::IDC_NO_NOISE, 23253}, {CMeasDetailsDlg::IDC_NO_OSC, 23254},
    {CMeasDetailsDlg::IDC_PREFILTER, 23255}, {CMeasDetailsDlg::IDC_EDIT_PREFILTER, 23256},
    {IDS_SECONDS, 23257}, {IDS_MAX_TIME, 23258}, {IDS_HOURS, 23259}, {IDS_MINUTES, 23260},
    {IDS_FILES_GROUP, 23261}, {IDS_AVERAGE, 23262}, {IDS_SCALE, 23263}, {IDS_SCALE_HOURS, 23264},
    {IDS_SCALE_MINUTES, 23265}, {IDS_CFG, 23266}, {IDS_DATA, 23267}, {IDS_OSC, 23268},
    {IDS_PREFILTER_GROUP, 23271}, {IDS_OBJECT, 23272},
    {IDS_OPERATOR, 23273}, {IDS_COMMENTS, 23274}, {IDS_REFERENCE, 23275}, {IDS_INFO_GROUP, 23276},
    {CMeasDetailsDlg::IDC_BROWSE_DATA, 23277}, {CMeasDetailsDlg::IDC_BROWSE_OSC, 23278},
    {CMeasDetailsDlg::IDC_SCROLL, 23279}, {IDS_WAVES, 23280}, {CMeasDetailsDlg::IDC_RESTART, 23281},
    {IDS_MAX_PULSES, 23282}, {IDS_MAX_COUNTS, 23283}, {IDS_MAX_FILE_SIZE, 23284}, {IDS_MAX_WAVES, 23285},
    {IDS_U_WAVES, 23286}, {IDS_U_KBYTES, 23287}, {IDS_U_COUNTS, 23288}, {IDS_U_PULSES, 23289},
};

// The limits counted in units: the switch, text, edit and unit of each, in the order of
// MeasDetails::Limit after TIME (which has hours and minutes instead).
struct CountLimit {
    // Serves as index into details.stopAt and as row in the limits grid, so a new kind needs a
    // free row there too.
    MeasDetails::Limit kind;
    int stopSwitch;
    int label;
    int edit;
    int unit;
};
constexpr CountLimit kCountLimits[] = {
    {MeasDetails::PULSES, CMeasDetailsDlg::IDC_STOP_PULSES, IDS_MAX_PULSES, CMeasDetailsDlg::IDC_MAX_PULSES,
     IDS_U_PULSES},
    {MeasDetails::COUNTS, CMeasDetailsDlg::IDC_STOP_COUNTS, IDS_MAX_COUNTS, CMeasDetailsDlg::IDC_MAX_COUNTS,
     IDS_U_COUNTS},
    {MeasDetails::FILE_SIZE, CMeasDetailsDlg::IDC_STOP_FILE_SIZE, IDS_MAX_FILE_SIZE,
     CMeasDetailsDlg::IDC_MAX_FILE_SIZE, IDS_U_KBYTES},
    {MeasDetails::WAVES, CMeasDetailsDlg::IDC_STOP_WAVES, IDS_MAX_WAVES, CMeasDetailsDlg::IDC_MAX_WAVES, IDS_U_WAVES},
};

// A drive here is a mounted filesystem: two folders on one show its free space once. An empty
// folder stands for the root, as in the drive's text; a folder that cannot be read counts as
// a drive of its own, so its line says so.
bool OnOneDrive(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // Equal paths need no look at the file system, and this also lets one unreadable folder used
    // for both files give a single line.
    if (a == b)
        return true;
    const auto device = [](const std::filesystem::path& folder, dev_t& dev) {
        struct stat info {};
        if (::stat((folder.empty() ? std::filesystem::path("/") : folder).c_str(), &info) != 0)
            return false;
        dev = info.st_dev;
        return true;
    };
    dev_t first = 0;
    dev_t second = 0;
    return device(a, first) && device(b, second) && first == second;
}

// The folder whose file system takes a file typed into a name field: the name's own folder
// when it has one (under the dialog's folder when relative), else the dialog's folder. A
// folder still to be made lies on the file system of its nearest existing parent.
std::filesystem::path ExistingFolderOf(const std::filesystem::path& folder, const std::string& typed)
{
    // With the folder /data, "run/a" gives /data/run and "a" gives /data. An absolute typed name
    // replaces the folder, as the path operator / does.
    std::filesystem::path at = typed.empty() ? folder : (folder / typed).parent_path();
    std::error_code error;
    // Climbs until a directory is found: if /data alone exists, /data/new/x takes two steps. The
    // root is its own parent, which ends the loop there; a relative path may run out to empty,
    // which the callers take as the root. The error code keeps an unreadable folder from throwing.
    while (!at.empty() && !std::filesystem::is_directory(at, error) && at != at.parent_path())
        at = at.parent_path();
    return at;
}

} // namespace

CMeasDetailsDlg::CMeasDetailsDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    build();
}

// Creates the controls without captions, which setTexts() supplies at opening. The connections at
// the end look controls up by identifier, so they must come after the addItem() calls.
void CMeasDetailsDlg::build()
{
    auto label = [this](int id) { return addItem(id, new QLabel); };
    auto edit = [this](int id) { return addItem(id, new QLineEdit); };
    auto check = [this](int id) { return addItem(id, new QCheckBox); };
    auto group = [this](int id) { return addItem(id, new QGroupBox); };
    // A label in the first column and its edit in the second.
    auto labelledEdit = [&](QGridLayout* grid, int row, int labelId, int editId) {
        grid->addWidget(label(labelId), row, 0);
        grid->addWidget(edit(editId), row, 1);
    };
    // Edits each followed by its unit, side by side.
    auto editsWithUnits = [&](std::initializer_list<std::pair<int, int>> pairs) {
        auto* row = new QHBoxLayout;
        for (const auto& [editId, unitId] : pairs) {
            row->addWidget(edit(editId));
            row->addWidget(label(unitId));
        }
        return row;
    };

    auto* info = group(IDS_INFO_GROUP);
    auto* infoGrid = new QGridLayout(info);
    labelledEdit(infoGrid, 0, IDS_OBJECT, IDC_OBJECT);
    labelledEdit(infoGrid, 1, IDS_OPERATOR, IDC_OPERATOR);
    labelledEdit(infoGrid, 2, IDS_REFERENCE, IDC_REFERENCE);
    labelledEdit(infoGrid, 3, IDS_COMMENTS, IDC_COMMENT);

    auto* limits = group(IDS_LIMITS_GROUP);
    auto* limitGrid = new QGridLayout(limits);
    limitGrid->addWidget(check(IDC_STOP_TIME), 0, 0);
    limitGrid->addWidget(label(IDS_MAX_TIME), 0, 1);
    limitGrid->addLayout(editsWithUnits({{IDC_MAX_HOURS, IDS_HOURS}, {IDC_MAX_MINUTES, IDS_MINUTES}}), 0, 2, 1, 2);
    // Each limit's row is its kind: the time limit above holds row 0.
    for (const CountLimit& limit : kCountLimits) {
        limitGrid->addWidget(check(limit.stopSwitch), limit.kind, 0);
        limitGrid->addWidget(label(limit.label), limit.kind, 1);
        limitGrid->addWidget(edit(limit.edit), limit.kind, 2);
        limitGrid->addWidget(label(limit.unit), limit.kind, 3);
    }
    // Row 5 lies below the time limit and the four counted ones, across the four columns; another
    // limit kind would have to move it.
    limitGrid->addWidget(check(IDC_RESTART), 5, 0, 1, 4);

    auto* files = group(IDS_FILES_GROUP);
    auto* fileGrid = new QGridLayout(files);
    labelledEdit(fileGrid, 0, IDS_CFG, IDC_CFG_NAME);
    labelledEdit(fileGrid, 1, IDS_DATA, IDC_DATA_NAME);
    fileGrid->addWidget(addItem(IDC_BROWSE_DATA, new QPushButton), 1, 2);
    labelledEdit(fileGrid, 2, IDS_OSC, IDC_OSC_NAME);
    fileGrid->addWidget(addItem(IDC_BROWSE_OSC, new QPushButton), 2, 2);
    fileGrid->addWidget(label(IDC_DISK_FREE), 3, 0, 1, 3);
    fileGrid->setColumnMinimumWidth(1, 220);

    auto* saving = group(IDS_SAVING_GROUP);
    auto* savingGrid = new QGridLayout(saving);
    savingGrid->addWidget(check(IDC_NO_DATA), 0, 0);
    savingGrid->addWidget(check(IDC_NO_PARAM), 1, 0);
    savingGrid->addWidget(check(IDC_NO_NOISE), 2, 0);
    savingGrid->addWidget(check(IDC_NO_OSC), 3, 0);
    savingGrid->addWidget(label(IDS_WAVES), 4, 0);
    auto* waves = addItem(IDC_WAVES, new QComboBox);
    waves->setEditable(true);
    // Ten characters are enough for 4294967295, the largest unsigned 32-bit number.
    waves->lineEdit()->setMaxLength(10);
    savingGrid->addWidget(waves, 4, 1);
    savingGrid->addWidget(label(IDS_AVERAGE), 5, 0);
    savingGrid->addLayout(editsWithUnits({{IDC_AVERAGE, IDS_SECONDS}}), 5, 1);
    savingGrid->addWidget(label(IDS_SCALE), 6, 0);
    savingGrid->addLayout(editsWithUnits({{IDC_SCALE_HOURS, IDS_SCALE_HOURS}, {IDC_SCALE_MINUTES, IDS_SCALE_MINUTES}}),
                          6, 1);
    auto* scroll = check(IDC_SCROLL);
    // The third state is needed to show that some of the windows scroll; the click handler below
    // never leaves the box in it.
    scroll->setTristate(true);
    savingGrid->addWidget(scroll, 7, 0);

    auto* preGroup = group(IDS_PREFILTER_GROUP);
    auto* preRow = new QHBoxLayout(preGroup);
    preRow->addWidget(check(IDC_PREFILTER));
    preRow->addWidget(addItem(IDC_EDIT_PREFILTER, new QPushButton));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    addItem(1, buttons->button(QDialogButtonBox::Ok));
    addItem(2, buttons->button(QDialogButtonBox::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogBase::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(info, 0, 0);
    layout->addWidget(limits, 0, 1);
    layout->addWidget(files, 1, 0);
    layout->addWidget(saving, 1, 1);
    layout->addWidget(preGroup, 2, 0);
    layout->addWidget(buttons, 2, 1);

    // The handlers hang on clicked, which Qt does not emit when a program sets the check state, so
    // writing the values back with updateData(false) does not start them again.
    connect(item<QCheckBox>(IDC_NO_DATA), &QCheckBox::clicked, this, [this] { onNoData(); });
    connect(item<QCheckBox>(IDC_NO_OSC), &QCheckBox::clicked, this, [this] { onNoOsc(); });
    connect(item<QCheckBox>(IDC_STOP_WAVES), &QCheckBox::clicked, this, [this] { onWavesSwitch(); });
    // The waves switch is not among these because it also changes the wave count, in
    // onWavesSwitch().
    for (int id : {IDC_STOP_TIME, IDC_STOP_PULSES, IDC_STOP_COUNTS, IDC_STOP_FILE_SIZE})
        connect(item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { onLimitSwitch(); });
    connect(item<QCheckBox>(IDC_SCROLL), &QCheckBox::clicked, this, [this] {
        // Qt has already moved the box to its own next state, which may be the partial one, so the
        // state is set again from the stored value: 1 becomes 0, while 0 and 2 both become 1. The
        // exchange does not read this box, so the value is kept here.
        details.scroll = details.scroll == 1 ? 0 : 1;
        item<QCheckBox>(IDC_SCROLL)->setCheckState(details.scroll ? Qt::Checked : Qt::Unchecked);
    });
    // textEdited reports typing but not text set by the program, which is why onInitDialog() and
    // onBrowse() call CheckDiskFree() themselves.
    connect(item<QLineEdit>(IDC_DATA_NAME), &QLineEdit::textEdited, this, [this] { CheckDiskFree(0); });
    connect(item<QLineEdit>(IDC_OSC_NAME), &QLineEdit::textEdited, this, [this] { CheckDiskFree(0); });
    connect(item<QPushButton>(IDC_BROWSE_DATA), &QPushButton::clicked, this, [this] { onBrowse(false); });
    connect(item<QPushButton>(IDC_BROWSE_OSC), &QPushButton::clicked, this, [this] { onBrowse(true); });
    connect(item<QPushButton>(IDC_EDIT_PREFILTER), &QPushButton::clicked, this, [this] {
        // The fields are read first so that the callback works on what is typed now, and so that
        // writing back afterwards does not replace it with older values. If a field is refused,
        // the editor does not open.
        if (!editPreFilter || !updateData(true))
            return;
        editPreFilter(details);
        updateData(false);
    });
}

void CMeasDetailsDlg::setTexts()
{
    setWindowTitle(QString::fromStdString(text(23248)));
    for (const auto& [id, stringId] : kTexts) {
        // A group box keeps its caption as a title, so it is set apart from the other controls.
        if (auto* box = item<QGroupBox>(id))
            box->setTitle(QString::fromStdString(text(stringId)));
        else
            setItemTextId(id, stringId);
    }
    auto* waves = item<QComboBox>(IDC_WAVES);
    // Emptied first so that a second opening does not double the entries. The unlimited entry must
    // stay last: showWaves() and onOK() find it by its position.
    waves->clear();
    waves->addItems({"100", "1000", "10000", QString::fromStdString(text(meas_ids::UNLIMITED))});
}

bool CMeasDetailsDlg::onInitDialog()
{
    // The order matters: the wave list must have its entries before updateData(false) selects one,
    // the defaults must be in `details` before they are shown, and the free-space line reads the
    // name fields, so it comes after they are filled.
    setTexts();
    MeasDetails::DefaultTexts defaults{text(meas_ids::UNNAMED_OBJECT), text(meas_ids::UNKNOWN_OPERATOR),
                                       text(meas_ids::UNSPECIFIED), text(sorvik_ids::DEFAULT_CFG_NAME)};
    details.ApplyOpeningDefaults(defaults, counters);
    updateData(false);
    applyEnabling();
    CheckDiskFree(0);
    return true;
}

void CMeasDetailsDlg::showWaves()
{
    auto* combo = item<QComboBox>(IDC_WAVES);
    // A stored -1 means unlimited and selects the last entry. Other values are shown unsigned, so
    // -2 would appear as 4294967294.
    if (details.waves == -1)
        combo->setCurrentIndex(combo->count() - 1);
    else
        combo->setEditText(QString::number(static_cast<std::uint32_t>(details.waves)));
}

// Runs in both directions, with the numbers' allowed ranges given beside their fields. The wave
// count is shown here but not read; its text is parsed in onOK().
void CMeasDetailsDlg::doDataExchange(DataExchange& dx)
{
    dx.text(IDC_COMMENT, details.comment, 2000);
    dx.text(IDC_OBJECT, details.objectName, 255);
    dx.text(IDC_OPERATOR, details.operatorName, 255);
    dx.text(IDC_REFERENCE, details.reference, 255);
    // Hours and minutes are checked apart, so the longest time limit is 94 hours 59 minutes, or
    // 5699 minutes.
    dx.unsignedInt(IDC_MAX_HOURS, details.maxHours, 0, 94);
    dx.unsignedInt(IDC_MAX_MINUTES, details.maxMinutes, 0, 59);
    dx.unsignedInt(IDC_MAX_PULSES, details.maxPulses, 1, 100000);
    dx.unsignedInt(IDC_MAX_COUNTS, details.maxCounts, 1, 100000);
    dx.unsignedInt(IDC_MAX_FILE_SIZE, details.maxFileSizeKb, 70, 100000000);
    dx.unsignedInt(IDC_MAX_WAVES, details.maxWaves, 1, 100000);
    dx.check(IDC_STOP_TIME, details.stopAt[MeasDetails::TIME]);
    for (const CountLimit& limit : kCountLimits)
        dx.check(limit.stopSwitch, details.stopAt[limit.kind]);
    dx.check(IDC_RESTART, details.autoRestart);
    // Shown whole, never typed (the field is disabled): its length is the header's to judge.
    if (!dx.saving())
        dx.text(IDC_CFG_NAME, details.cfgName);
    dx.text(IDC_DATA_NAME, details.dataName, 255);
    dx.text(IDC_OSC_NAME, details.oscName, 255);
    dx.number(IDC_AVERAGE, details.averageSeconds, 0.1f, 2.0f);
    dx.unsignedInt(IDC_SCALE_HOURS, details.scaleHours, 0, 100);
    dx.unsignedInt(IDC_SCALE_MINUTES, details.scaleMinutes, 0, 59);
    dx.check(IDC_NO_PARAM, details.noParam);
    dx.check(IDC_NO_DATA, details.noData);
    dx.check(IDC_NO_NOISE, details.noNoise);
    dx.check(IDC_PREFILTER, details.usePreFilter);
    dx.check(IDC_NO_OSC, details.noOsc);
    if (!dx.saving()) {
        showWaves();
        // Three states: none of the graph windows scrolls, all do, or some.
        const int scroll = details.scroll;
        item<QCheckBox>(IDC_SCROLL)->setCheckState(scroll == 1 ? Qt::Checked
                                                   : scroll == 2 ? Qt::PartiallyChecked
                                                                 : Qt::Unchecked);
    }
}

// Derives the enabling from `details`, not from the controls, so callers must have read the
// controls or set the values before. Later lines override earlier ones, and their order must be
// kept.
void CMeasDetailsDlg::applyEnabling()
{
    const auto& d = details;
    enableItem(IDC_MAX_HOURS, d.stopAt[MeasDetails::TIME]);
    enableItem(IDC_MAX_MINUTES, d.stopAt[MeasDetails::TIME]);
    for (const CountLimit& limit : kCountLimits)
        enableItem(limit.edit, d.stopAt[limit.kind]);
    enableItem(IDC_CFG_NAME, false);
    // Read-only instead of disabled: the value can still be selected and copied.
    item<QLineEdit>(IDC_AVERAGE)->setReadOnly(!fastAbility);
    enableItem(IDC_NO_NOISE, false);
    for (int id : {IDC_DATA_NAME, IDC_NO_PARAM, IDC_BROWSE_DATA, IDC_STOP_FILE_SIZE})
        enableItem(id, !d.noData);
    // Comes after the loop, which goes by the limit's switch alone: with both the file-size limit
    // and noData set, the loop enables this edit and this line disables it again.
    if (d.noData)
        enableItem(IDC_MAX_FILE_SIZE, false);
    for (int id : {IDC_OSC_NAME, IDC_BROWSE_OSC, IDC_STOP_WAVES})
        enableItem(id, !d.noOsc);
    // A limit on waves locks this list, which onWavesSwitch() has then set to unlimited.
    enableItem(IDC_WAVES, !d.noOsc && !d.stopAt[MeasDetails::WAVES]);
    if (d.noOsc)
        enableItem(IDC_MAX_WAVES, false);
    // Narrows what the loop above allowed: without a browse callback the button would have nothing
    // to open.
    enableItem(IDC_BROWSE_DATA, !d.noData && static_cast<bool>(browse));
    enableItem(IDC_BROWSE_OSC, !d.noOsc && static_cast<bool>(browse));
    enableItem(IDC_EDIT_PREFILTER, static_cast<bool>(editPreFilter));
}

void CMeasDetailsDlg::onNoData()
{
    updateData(true);
    // Cleared together with the data, since applyEnabling() disables this switch and the operator
    // could not turn it off by hand.
    if (details.noData)
        details.stopAt[MeasDetails::FILE_SIZE] = 0;
    // Without hit data there is nothing to keep parametric or noise data with.
    details.noParam = details.noData;
    // The copy works both ways: ticking "no data" sets both values and unticking it clears both.
    // The noise box stays disabled, so a click cannot change it separately.
    details.noNoise = details.noData;
    updateData(false);
    applyEnabling();
}

void CMeasDetailsDlg::onNoOsc()
{
    updateData(true);
    // As with the file-size limit: the switch is about to be disabled, so it must not stay on.
    if (details.noOsc)
        details.stopAt[MeasDetails::WAVES] = 0;
    updateData(false);
    applyEnabling();
}

void CMeasDetailsDlg::onWavesSwitch()
{
    updateData(true);
    // The list and the limit would otherwise both cap the waves. Switching the limit off again
    // unlocks the list but leaves it at unlimited, as the earlier count is not kept.
    if (details.stopAt[MeasDetails::WAVES])
        details.waves = -1;
    updateData(false);
    applyEnabling();
}

void CMeasDetailsDlg::onLimitSwitch()
{
    // These switches change no other value, so reading them and renewing the enabling is enough;
    // nothing is written back.
    updateData(true);
    applyEnabling();
}

void CMeasDetailsDlg::onBrowse(bool osc)
{
    // Reading must succeed before the name is replaced, because updateData(false) then rewrites
    // the fields from `details`. When the callback returns nothing, the name stays as it was.
    if (browse && updateData(true)) {
        if (auto name = browse(osc, osc ? details.oscName : details.dataName)) {
            (osc ? details.oscName : details.dataName) = *name;
            updateData(false);
        }
    }
    CheckDiskFree(0);
}

std::string CMeasDetailsDlg::driveText(const std::filesystem::path& folder) const
{
    std::error_code error;
    // The overload with an error code does not throw. On failure its numbers mean nothing, so the
    // error is tested before they are used.
    const auto space = std::filesystem::space(folder.empty() ? std::filesystem::path("/") : folder, error);
    // The drive is shown as the path's first character, which is '/' for an absolute folder.
    const char drive = folder.empty() ? '/' : folder.string().front();
    if (error)
        return plat::format(text(meas_ids::DRIVE_UNAVAILABLE), drive);
    // Dividing by 1048576 turns bytes into binary megabytes: 5368709120 bytes give 5120.
    // `available` is the space open to an ordinary process, which can be less than what is free.
    return plat::format(text(meas_ids::DRIVE_FREE), drive, static_cast<double>(space.available) / 1048576.0);
}

// Shows the free space where the two files would go, with a second text when they lie on different
// drives. It reports and does not judge: the result is 1 however little space is left.
int CMeasDetailsDlg::CheckDiskFree(int /*ask*/)
{
    // The names as they stand in the fields, typed folders with them: the files go there.
    const std::filesystem::path data = ExistingFolderOf(dataFolder, itemText(IDC_DATA_NAME));
    const std::filesystem::path osc = ExistingFolderOf(oscFolder, itemText(IDC_OSC_NAME));
    std::string shown = driveText(data);
    if (!OnOneDrive(data, osc))
        shown += driveText(osc);
    setItemText(IDC_DISK_FREE, shown);
    return 1;
}

// Checks run in turn, and a failed one returns with the dialog still open, so the operator can
// correct the value and press OK again.
void CMeasDetailsDlg::onOK()
{
    if (!updateData(true))
        return;
    auto* combo = item<QComboBox>(IDC_WAVES);
    // Typing into an editable list leaves its current index unchanged: with "500" typed over the
    // unlimited entry, the index still points at the last one. The text must therefore match as
    // well.
    const bool unlimited = combo->currentIndex() == combo->count() - 1 &&
                           combo->currentText() == combo->itemText(combo->count() - 1);
    if (unlimited) {
        details.waves = -1;
    } else if (auto waves = MeasDetails::ParseWaves(combo->currentText().toStdString())) {
        details.waves = *waves;
    } else {
        // The focus is set before the box opens, so the operator is back in the refused field once
        // it closes.
        combo->setFocus();
        prompt().messageBox(text(meas_ids::INPUT_ERROR), {}, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    if (details.usePreFilter) {
        // Yes keeps the prefilter, No turns it off and goes on, and Cancel returns to the dialog
        // with the setting unchanged.
        const int answer = prompt().messageBox(text(meas_ids::PREFILTER_QUESTION), {},
                                               plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        if (answer == plat::IDCANCEL)
            return;
        if (answer == plat::IDNO)
            details.usePreFilter = 0;
    }
    // Shows the values as decided so far, since a check below may keep the dialog open. The wave
    // count must be stored by now, or showWaves() would put the old one back over the typed text.
    updateData(false);
    if (!details.HasLimitKind()) {
        prompt().messageBox(text(meas_ids::SELECT_MEAS_TYPE), {}, plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    if (!NamesFit())
        return;
    endDialog(plat::IDOK);
}

// Returns the reason why the data or oscillogram name cannot be used, or an empty string when it
// fits. It works from the names in `details`, so the fields must have been read before.
std::string CMeasDetailsDlg::RefusedName(bool osc) const
{
    const char* extension = osc ? "osc" : "qrd";
    const std::filesystem::path& folder = osc ? oscFolder : dataFolder;
    const std::string path =
        FileNaming::WithExtension((folder / (osc ? details.oscName : details.dataName)).string(), extension);
    std::string refusal = HeaderPathLimit::Refusal(path, strings());
    if (refusal.empty() && details.autoRestart) {
        // A restart names its next file by counting on: that name is made without anybody
        // there to choose another, so it is checked now, before anything records.
        const FileNaming::BaseAndCounter named = FileNaming::FromPath(path);
        // The next number can make the name longer where the counter gains a digit, so a first
        // name that just fits does not prove that the second will.
        refusal = HeaderPathLimit::Refusal(FileNaming::NumberedName(named.base, named.counter + 1, extension), strings());
    }
    return refusal;
}

// Stops at the first refusal, so the operator sees one box at a time: the data file, then the
// oscillogram file, then the configuration. A file that will not be saved is skipped, and its name
// may be too long.
bool CMeasDetailsDlg::NamesFit()
{
    for (const bool osc : {false, true}) {
        if (osc ? details.noOsc : details.noData)
            continue;
        const std::string refusal = RefusedName(osc);
        if (refusal.empty())
            continue;
        item<QLineEdit>(osc ? IDC_OSC_NAME : IDC_DATA_NAME)->setFocus();
        prompt().messageBox(refusal + text(meas_ids::CHOOSE_SHORTER), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    // The files' heads name the configuration too (its name is not typed here: the operator
    // saves it elsewhere).
    const std::string config = (dataFolder / details.cfgName).string();
    // No field gets the focus here, because the configuration's is disabled.
    if (const std::string refusal = HeaderPathLimit::ConfigRefusal(config, strings()); !refusal.empty()) {
        prompt().messageBox(refusal, {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    return true;
}
