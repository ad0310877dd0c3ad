/*
 * Edits one measurement scheme, held in m_Scheme, whose value field and bounds change meaning with
 * the action radio. Most fields pass through doDataExchange, where m_Scheme.mode decides whether
 * the value is a plain number or a length converted by m_Units. The two channels take another way:
 * the combo boxes give positions, m_Positions turns them into channel numbers, and onOK stores
 * these once its checks have passed. ShowScheme brings the whole window in line with m_Scheme, on
 * opening and after OnLoad. LoadVfg and SaveVfg move the scheme between m_Scheme and a file.
 */
#include "main/locsetup/CVelocityDlg.h"

#include "common/CMsgMan.h"
#include "main/graphs/DialogTexts.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/VelocityFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint32_t kTitle = 23032;
constexpr std::uint32_t kPathTitle = 20432;
constexpr std::uint32_t kInputError = 151;
constexpr std::uint32_t kTooFewChannels = 152;
constexpr std::uint32_t kSameChannels = 153;
constexpr std::uint32_t kVelocityBounds = 154;
constexpr std::uint32_t kDistanceBounds = 155;
constexpr std::uint32_t kInvalidParameter = 164;
constexpr std::uint32_t kReduceBars = 109;
constexpr std::uint32_t kInaccessibleChannels = 10011;
constexpr std::uint32_t kFileExtension = 10620;
constexpr std::uint32_t kFileFilter = 10621;
// The labels of the value and the bounds: velocity action, then distance action.
constexpr std::uint32_t kVelocityLabels[3] = {20433, 20434, 20435};
constexpr std::uint32_t kDistanceLabels[3] = {20436, 20437, 20438};
// Stays below the largest 32-bit signed value, 2147483647, so the unsigned field value converts
// back to deadTimeUs without loss.
constexpr std::uint32_t kDeadTimeLimit = 1000000000;
constexpr std::int32_t kAmpRangeLimit = 32000;

// Wraps a finished layout in a group box that the dialog can find by id. setLayout makes the box
// the owner of the layout and the parent of its widgets, so the layout must not be installed
// elsewhere.
QGroupBox* Group(DialogBase& dialog, int id, QLayout* layout)
{
    auto* group = dialog.addItem(id, new QGroupBox);
    group->setLayout(layout);
    return group;
}

} // namespace

// The length unit is asked for through a callback, not fixed at construction. The callback and
// m_Env both refer to env, which therefore has to outlive the dialog.
CVelocityDlg::CVelocityDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), m_Env(env),
      m_Units(env.strings, [&env] { return env.kernel.LengthUnitKind(); })
{
    setObjectName("CVelocityDlg");
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* action = new QVBoxLayout;
    action->addWidget(addItem(IDC_VELOCITY_ACTION, new QRadioButton));
    action->addWidget(addItem(IDC_DISTANCE_ACTION, new QRadioButton));
    top->addWidget(Group(*this, 28013, action));
    auto* time = new QVBoxLayout;
    time->addWidget(addItem(IDC_START_TIME, new QRadioButton));
    time->addWidget(addItem(IDC_MAX_TIME, new QRadioButton));
    top->addWidget(Group(*this, 28014, time));
    root->addLayout(top);

    auto* channels = new QGridLayout;
    channels->addWidget(addItem(28016, new QLabel), 0, 0);
    channels->addWidget(addItem(IDC_FIRST, new QComboBox), 0, 1);
    channels->addWidget(addItem(28017, new QLabel), 1, 0);
    channels->addWidget(addItem(IDC_SECOND, new QComboBox), 1, 1);
    channels->addWidget(addItem(IDC_VALUE_LABEL, new QLabel), 2, 0);
    channels->addWidget(addItem(IDC_DISTANCE_OR_VELOCITY, new QLineEdit), 2, 1);
    root->addWidget(Group(*this, 28015, channels));

    auto* options = new QGridLayout;
    options->addWidget(addItem(IDC_MINIMUM_LABEL, new QLabel), 0, 0);
    options->addWidget(addItem(IDC_MINIMUM, new QLineEdit), 0, 1);
    options->addWidget(addItem(IDC_MAXIMUM_LABEL, new QLabel), 1, 0);
    options->addWidget(addItem(IDC_MAXIMUM, new QLineEdit), 1, 1);
    options->addWidget(addItem(28018, new QLabel), 2, 0);
    options->addWidget(addItem(IDC_BARS, new QLineEdit), 2, 1);
    options->addWidget(addItem(IDC_ATTENUATION_WINDOW, new QCheckBox), 3, 0, 1, 2);
    root->addWidget(Group(*this, 28006, options));

    auto* events = new QGridLayout;
    events->addWidget(addItem(IDC_AMP_CRITERION, new QCheckBox), 0, 0);
    auto* range = addItem(IDC_AMP_RANGE, new QLineEdit);
    range->setMinimumWidth(60);
    events->addWidget(range, 0, 1);
    events->addWidget(addItem(28020, new QLabel), 0, 2);
    events->addWidget(addItem(IDC_DEAD_TIME_ON, new QCheckBox), 1, 0);
    auto* deadTime = addItem(IDC_DEAD_TIME, new QLineEdit);
    deadTime->setMinimumWidth(90);
    events->addWidget(deadTime, 1, 1);
    events->addWidget(addItem(28021, new QLabel), 1, 2);
    root->addWidget(Group(*this, 28019, events));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int id : {1, 2, int(IDC_SAVE), int(IDC_LOAD)})
        buttons->addWidget(addItem(id, new QPushButton));
    root->addLayout(buttons);
    item<QPushButton>(1)->setDefault(true);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, &DialogBase::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &DialogBase::reject);
    connect(item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, &CVelocityDlg::OnSave);
    connect(item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, &CVelocityDlg::OnLoad);
    // Qt emits clicked for user action, not when code sets a button, so updateData(false) inside
    // OnActionChanged does not call it again.
    for (int id : {IDC_VELOCITY_ACTION, IDC_DISTANCE_ACTION})
        connect(item<QRadioButton>(id), &QRadioButton::clicked, this, &CVelocityDlg::OnActionChanged);
    connect(item<QCheckBox>(IDC_AMP_CRITERION), &QCheckBox::clicked, this, &CVelocityDlg::OnAmpCriterion);
    connect(item<QCheckBox>(IDC_DEAD_TIME_ON), &QCheckBox::clicked, this, &CVelocityDlg::OnDeadTime);
    // The converter is tied to this field and to the address of m_Scheme.d, so a loaded scheme has
    // to be written into m_Scheme in place, as LoadVfg does.
    m_Units.AddEdit(item<QLineEdit>(IDC_DISTANCE_OR_VELOCITY), &m_Scheme.d);
    for (int id : {IDC_VALUE_LABEL, IDC_MINIMUM_LABEL, IDC_MAXIMUM_LABEL})
        m_Units.AddStatic(item<QLabel>(id));
}

void CVelocityDlg::SetTitle()
{
    setWindowTitle(QString::fromStdString(m_SchemePath.empty() ? text(kTitle) : text(kPathTitle) + m_SchemePath));
}

bool CVelocityDlg::onInitDialog()
{
    ShowScheme();
    return true;
}

// The opening steps, again after a file was loaded: texts, channel lists, enabled fields,
// labels and values of the scheme as it stands.
void CVelocityDlg::ShowScheme()
{
    // Comes before the first exchange, because the value field is converted with these units.
    m_Units.Refresh();
    // Needed although the fields are written again below: OnActionChanged starts by reading them,
    // and without this step it would overwrite m_Scheme with what the window showed before.
    updateData(false);
    DialogTexts::Apply(*this, {{1, 23033}, {2, 23034}, {IDC_SAVE, 23035}, {IDC_LOAD, 23036}, {28013, 23037},
                               {IDC_VELOCITY_ACTION, 23038}, {IDC_DISTANCE_ACTION, 23039}, {28014, 23040},
                               {IDC_START_TIME, 23041}, {IDC_MAX_TIME, 23042}, {28015, 23043}, {28016, 23044},
                               {28017, 23045}, {IDC_VALUE_LABEL, 23046}, {28006, 23047}, {IDC_MINIMUM_LABEL, 23048},
                               {IDC_MAXIMUM_LABEL, 23049}, {28018, 23050}, {IDC_ATTENUATION_WINDOW, 23051},
                               {28019, 23052}, {IDC_AMP_CRITERION, 23053}, {28020, 23054}, {IDC_DEAD_TIME_ON, 23055},
                               {28021, 23056}});
    SetTitle();
    auto* first = item<QComboBox>(IDC_FIRST);
    auto* second = item<QComboBox>(IDC_SECOND);
    first->clear();
    second->clear();
    // Position and channel number are equal as filled here, but the lookups go through this table,
    // so a list that leaves channels out would only need a different filling.
    m_Positions.assign(m_nChannels, 0);
    for (std::uint32_t i = 0; i < m_nChannels; ++i) {
        m_Positions[i] = std::int32_t(i);
        const QString name = QString::fromStdString(m_Env.kernel.H_GetChanString(i, 0, 1, -1));
        first->addItem(name);
        second->addItem(name);
    }
    // A channel the configuration does not have leaves its list without a selection.
    const auto position = [this](std::int32_t channel) {
        // With four channels, channel 2 is found at position 2, while channel 6 is not found and
        // gives -1, which Qt takes as no selection.
        const auto at = std::find(m_Positions.begin(), m_Positions.end(), channel);
        return at == m_Positions.end() ? -1 : int(at - m_Positions.begin());
    };
    first->setCurrentIndex(position(m_Scheme.channelA));
    second->setCurrentIndex(position(m_Scheme.channelB));
    enableItem(IDC_DEAD_TIME, m_Scheme.deadTimeOn != 0);
    // Replaces the general value and bounds labels set above with those of the action, and settles
    // the attenuation box.
    OnActionChanged();
    enableItem(IDC_AMP_RANGE, m_Scheme.ampCheckOn != 0);
    updateData(false);
}

void CVelocityDlg::doDataExchange(DataExchange& dx)
{
    VelocityScheme& s = m_Scheme;
    dx.integer(IDC_BARS, s.bars);
    dx.integer(IDC_MAXIMUM, s.upperBound);
    dx.integer(IDC_MINIMUM, s.lowerBound);
    dx.check(IDC_ATTENUATION_WINDOW, s.attenuationWindowOn);
    dx.check(IDC_AMP_CRITERION, s.ampCheckOn);
    dx.check(IDC_DEAD_TIME_ON, s.deadTimeOn);
    // The field is unsigned, so a negative dead time counts as 0. The result is stored in both
    // directions: a scheme with -5 holds 0 as soon as it is shown.
    std::uint32_t deadTime = std::uint32_t(std::max(s.deadTimeUs, 0));
    dx.unsignedInt(IDC_DEAD_TIME, deadTime, 0, kDeadTimeLimit);
    s.deadTimeUs = std::int32_t(deadTime);
    // Mode 0 measures the velocity and takes a known distance, a length in the user's unit; mode 1
    // measures the distance and takes a known velocity, a plain unsigned number. This line has to
    // stay ahead of the value field below.
    dx.radio(IDC_VELOCITY_ACTION, 2, s.mode);
    dx.radio(IDC_START_TIME, 2, s.timeReference);
    dx.integer(IDC_AMP_RANGE, s.ampCheckDb, -kAmpRangeLimit, kAmpRangeLimit);
    // The action has just been read: the field means what the radios show now.
    if (s.mode == 1)
        dx.unsignedInt(IDC_DISTANCE_OR_VELOCITY, s.d);
    else
        m_Units.ConvertEdits2(dx.saving());
}

void CVelocityDlg::SetActionLabels()
{
    const std::uint32_t* labels = m_Scheme.mode == 1 ? kDistanceLabels : kVelocityLabels;
    setItemTextId(IDC_VALUE_LABEL, labels[0]);
    setItemTextId(IDC_MINIMUM_LABEL, labels[1]);
    setItemTextId(IDC_MAXIMUM_LABEL, labels[2]);
    // Comes after the three texts, since it works on the labels registered with m_Units and they
    // have just been replaced.
    m_Units.RelabelStatics();
}

void CVelocityDlg::OnActionChanged()
{
    // Fetches the clicked action into m_Scheme.mode, on which everything below depends, and saves
    // the other typed values from being overwritten by the final updateData(false).
    updateData(true);
    SetActionLabels();
    // A distance measurement has no attenuation to show.
    if (m_Scheme.mode == 1)
        m_Scheme.attenuationWindowOn = 0;
    // Returning to the velocity action enables the box again but does not restore its check mark,
    // as the flag was cleared.
    enableItem(IDC_ATTENUATION_WINDOW, m_Scheme.mode != 1);
    updateData(false);
}

void CVelocityDlg::OnAmpCriterion()
{
    // Takes just this check box instead of calling updateData(true), so a half-typed number
    // elsewhere is not checked on this click.
    m_Scheme.ampCheckOn = isItemChecked(IDC_AMP_CRITERION);
    enableItem(IDC_AMP_RANGE, m_Scheme.ampCheckOn != 0);
}

void CVelocityDlg::OnDeadTime()
{
    m_Scheme.deadTimeOn = isItemChecked(IDC_DEAD_TIME_ON);
    enableItem(IDC_DEAD_TIME, m_Scheme.deadTimeOn != 0);
}

std::int32_t CVelocityDlg::ListChannel(int listId) const
{
    const auto* list = item<QComboBox>(listId);
    const int at = list ? list->currentIndex() : -1;
    // No list, no selection and a position beyond the table all give -1. Before ShowScheme has run
    // the table is empty, so both channels come out as -1.
    return at >= 0 && std::size_t(at) < m_Positions.size() ? m_Positions[std::size_t(at)] : -1;
}

// Shows the message as a warning and puts the focus on the field to correct; a focusId of 0 leaves
// the focus alone. The result is false in each case, whatever the user answers.
bool CVelocityDlg::Refuse(std::uint32_t messageId, int focusId)
{
    prompt().messageBox(text(messageId), text(kInputError), plat::MB_OK | plat::MB_ICONWARNING);
    if (focusId != 0)
        if (QWidget* field = item(focusId))
            field->setFocus(Qt::OtherFocusReason);
    return false;
}

void CVelocityDlg::onOK()
{
    if (!updateData(true))
        return;
    const int first = item<QComboBox>(IDC_FIRST)->currentIndex();
    const int second = item<QComboBox>(IDC_SECOND)->currentIndex();
    const bool distance = m_Scheme.mode == 1;
    // This also catches a loaded scheme whose channel the configuration lacks, since its list was
    // left without a selection.
    if (first < 0 || second < 0) {
        Refuse(kTooFewChannels, 0);
        return;
    }
    // Comparing positions is enough, because each channel appears once in the table.
    if (first == second) {
        Refuse(kSameChannels, 0);
        return;
    }
    // Equal bounds are refused too, as the histogram would have no width.
    if (m_Scheme.upperBound <= m_Scheme.lowerBound) {
        Refuse(distance ? kDistanceBounds : kVelocityBounds, IDC_MINIMUM);
        return;
    }
    if (m_Scheme.d == 0) {
        Refuse(kInvalidParameter, IDC_DISTANCE_OR_VELOCITY);
        return;
    }
    // A distance range may start at 0, a velocity range may not.
    if (!distance && m_Scheme.lowerBound == 0) {
        Refuse(kInvalidParameter, IDC_MINIMUM);
        return;
    }
    // Taken in 64 bits, because the difference can exceed 32: bounds of -2000000000 and 2000000000
    // are 4000000000 apart.
    const std::int64_t span = std::int64_t(m_Scheme.upperBound) - m_Scheme.lowerBound;
    // There may be no more bars than whole units between the bounds. Bounds of 10 and 50 give a
    // span of 40, so 40 bars pass, while 100 bars bring up the question and become 40 on OK. Any
    // other answer keeps the number and returns to its field.
    if (span < m_Scheme.bars) {
        const int answer = prompt().messageBox(plat::format(text(kReduceBars), span), text(kInputError),
                                               plat::MB_OKCANCEL | plat::MB_ICONQUESTION);
        if (answer != plat::IDOK) {
            item(IDC_BARS)->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_Scheme.bars = std::int32_t(std::min<std::int64_t>(span, INT32_MAX));
    }
    // Stored only after the last check, so a refused OK leaves the scheme's channels as they were.
    m_Scheme.channelA = m_Positions[std::size_t(first)];
    m_Scheme.channelB = m_Positions[std::size_t(second)];
    // Shows a reduced bar count in its field, so the window and the scheme agree when the base
    // class takes over.
    updateData(false);
    DialogBase::onOK();
}

bool CVelocityDlg::LoadVfg(const std::string& path, bool keepPath)
{
    std::filesystem::path file = path;
    if (file.empty()) {
        const auto chosen = m_Env.host.PromptFileName(true, text(kFileFilter), text(kFileExtension), false, {});
        // Cancelling the file choice ends the load without a message.
        if (!chosen)
            return false;
        file = *chosen;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = VelocityFile::ReadBytes(file);
    } catch (const FileError& error) {
        m_Env.kernel.ShowFileError(file.string(), error);
        return false;
    }
    if (VelocityFile::Parse(bytes, CMsgMan(strings(), &prompt()), &m_Scheme) != VelocityFile::Result::Ok)
        return false;
    // Channels beyond the configuration are accepted if the user agrees. ShowScheme then leaves
    // their lists unselected, and onOK refuses until a channel is picked.
    if (VelocityFile::HasInaccessibleChannels(m_Scheme, m_nChannels) &&
        prompt().messageBox(text(kInaccessibleChannels), {}, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return false;
    if (keepPath)
        m_SchemePath = file.string();
    return true;
}

bool CVelocityDlg::SaveVfg(const std::string& path)
{
    // The listed channels go into a copy, so saving does not change the channels in m_Scheme; that
    // is left to onOK.
    VelocityScheme written = m_Scheme;
    written.channelA = ListChannel(IDC_FIRST);
    written.channelB = ListChannel(IDC_SECOND);
    try {
        VelocityFile::Write(path, written, m_Env.kernel.GetContrVersion());
    } catch (const FileError& error) {
        m_Env.kernel.ShowFileError(path, error);
        return false;
    }
    return true;
}

void CVelocityDlg::OnSave()
{
    // SaveVfg writes from m_Scheme, so the current field contents have to be stored there first.
    updateData(true);
    const auto chosen = m_Env.host.PromptFileName(false, text(kFileFilter), text(kFileExtension), true, {});
    if (!chosen || !SaveVfg(chosen->string()))
        return;
    // The path and the title change only after the file was written; a cancelled or failed save
    // keeps the old ones.
    m_SchemePath = chosen->string();
    SetTitle();
}

void CVelocityDlg::OnLoad()
{
    // The empty path makes LoadVfg ask for a file. With keepPath false the scheme's path, and so
    // the title, stays as it was while the values are replaced.
    if (LoadVfg({}, false))
        ShowScheme();
}
