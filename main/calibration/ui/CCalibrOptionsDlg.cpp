/*
 * Runs the dialog that edits a calibration configuration held in m_Model. The constructor builds
 * and connects the controls, onInitDialog gives them their texts, and ShowData, FillChannelList
 * and UpdateControls carry the model's state to the screen. Handlers work the other way: they
 * change the model, often by copying the settings record, editing the copy and setting it back,
 * and then refresh what depends on it. The spin boxes have no handlers of their own, so Validate
 * collects their values before the filter dialog, a save and OK. Loading and saving exchange the
 * whole configuration with a file.
 */
#include "main/calibration/ui/CCalibrOptionsDlg.h"

#include "main/calibration/CalibrFile.h"
#include "main/calibration/ui/AcceleratedSpinBox.h"
#include "main/calibration/ui/CCalibrSetupDlg.h"
#include "main/calibration/ui/CCalibrTestSetup.h"
#include "main/calibration/ui/CNoiseTestSetup.h"

#include "common/CMsgMan.h"
#include "common/ui/DialogRunner.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/CLocOptionsDlg.h"
#include "main/locsetup/CSelectChanDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

// Ids of texts that are looked up with text() when they are needed.
constexpr std::uint32_t kCaption = 20067;
constexpr std::uint32_t kSavedCaption = 20071;
constexpr std::uint32_t kEmitting = 20068;
constexpr std::uint32_t kFixed = 20069;
constexpr std::uint32_t kAllFixed = 20070;
constexpr std::uint32_t kClbExtension = 10624;
constexpr std::uint32_t kClbFilter = 10625;
// "Calibration", the group's name where the location groups are listed.
constexpr std::uint32_t kCalibrationName = 20291;

std::string BaseName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

QSpinBox* Spin(int lo, int hi)
{
    auto* spin = new AcceleratedSpinBox;
    spin->setRange(lo, hi);
    spin->setMinimumWidth(80);
    return spin;
}

} // namespace

CCalibrOptionsDlg::CCalibrOptionsDlg(LocSetupEnvironment& env, const ICalibrOptionsKernel& kernel, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , m_Env(env)
    , m_Kernel(kernel)
{
    setObjectName("CCalibrOptionsDlg");
    // The model gets a complete default record here, so the settings are usable even when no
    // configuration is loaded.
    m_Model.config.settings = MakeDefaultClbSettings();
    Build();
}

// Creates the controls under their ids, lays them out in three columns and connects them. Apart
// from the dots on the profile button they get no text here; onInitDialog supplies it.
void CCalibrOptionsDlg::Build()
{
    auto* root = new QHBoxLayout(this);

    auto* channels = addItem(IDC_CHANNELS_GROUP, new QGroupBox);
    auto* channelsLayout = new QVBoxLayout(channels);
    channelsLayout->addWidget(addItem(IDC_LIST_KIND, new QComboBox));
    auto* all = addItem(IDC_ALL, new QCheckBox);
    // The third state stands for a partly ticked list. A click makes Qt step through the three
    // states by itself, and OnAll then puts the model's answer in its place.
    all->setTristate(true);
    channelsLayout->addWidget(all);
    auto* list = addItem(IDC_CHANNEL_LIST, new QListWidget);
    list->setMinimumSize(150, 220);
    channelsLayout->addWidget(list);
    channelsLayout->addWidget(addItem(IDC_SELECT, new QPushButton));
    root->addWidget(channels);

    auto* middle = new QVBoxLayout;
    auto* emission = addItem(IDC_EMISSION_GROUP, new QGroupBox);
    auto* grid = new QGridLayout(emission);
    grid->addWidget(addItem(IDC_MANUAL, new QRadioButton), 0, 0, 1, 2);
    grid->addWidget(addItem(IDC_MODULE, new QRadioButton), 1, 0, 1, 2);
    const int labels[] = {IDC_AMPLITUDE_LABEL, IDC_CYCLE_LABEL, IDC_COUNT_LABEL, IDC_VELOCITY_LABEL};
    const int fields[] = {IDC_AMPLITUDE, IDC_CYCLE, IDC_COUNT, IDC_VELOCITY};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(addItem(labels[i], new QLabel), i + 2, 0);
        // The velocity keeps its range of 1 to 10000; FillChannelList replaces the ranges of the
        // other three with those of the model.
        grid->addWidget(addItem(fields[i], Spin(1, i == 3 ? 10000 : 1000)), i + 2, 1);
    }
    middle->addWidget(emission);

    auto* testing = addItem(IDC_TESTING_GROUP, new QGroupBox);
    auto* testingLayout = new QGridLayout(testing);
    auto* multiplierLabel = addItem(IDC_MULTIPLIER_LABEL, new QLabel);
    multiplierLabel->setWordWrap(true);
    testingLayout->addWidget(multiplierLabel, 0, 0);
    testingLayout->addWidget(addItem(IDC_MULTIPLIER, Spin(1, 1000)), 0, 1);
    testingLayout->addWidget(addItem(IDC_NOISE_SETUP, new QPushButton), 1, 0, 1, 2);
    testingLayout->addWidget(addItem(IDC_TEST_SETUP, new QPushButton), 2, 0, 1, 2);
    testingLayout->addWidget(addItem(IDC_CALIBRATION_SETUP, new QPushButton), 3, 0, 1, 2);
    testingLayout->addWidget(addItem(IDC_ADVANCED, new QPushButton), 4, 0, 1, 2);
    testingLayout->addWidget(addItem(IDC_FILTER, new QPushButton), 5, 0, 1, 2);
    middle->addWidget(testing);

    auto* profile = addItem(IDC_PROFILE_GROUP, new QGroupBox);
    auto* profileLayout = new QGridLayout(profile);
    auto* combo = addItem(IDC_PROFILE, new QComboBox);
    combo->setEditable(true);
    combo->setMinimumWidth(160);
    profileLayout->addWidget(combo, 0, 0);
    auto* dots = addItem(IDC_PROFILE_BUTTON, new QPushButton("..."));
    dots->setFixedWidth(32);
    profileLayout->addWidget(dots, 0, 1);
    profileLayout->addWidget(addItem(IDC_CREATE_PROFILE, new QCheckBox), 1, 0, 1, 2);
    middle->addWidget(profile);
    middle->addStretch();
    root->addLayout(middle);

    auto* buttons = new QVBoxLayout;
    // Ids 1 and 2 are the OK and Cancel buttons, connected to onOK and onCancel below.
    for (int id : {1, 2, int(IDC_LOAD), int(IDC_SAVE)})
        buttons->addWidget(addItem(id, new QPushButton));
    buttons->addStretch();
    root->addLayout(buttons);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, [this] { onOK(); });
    connect(item<QPushButton>(2), &QPushButton::clicked, this, [this] { onCancel(); });
    connect(item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
    // The clicked signal comes from the user and not from setCheckState, so UpdateAll can set the
    // box without starting OnAll again. The same holds for the two radio buttons, which
    // UpdateControls sets.
    connect(all, &QCheckBox::clicked, this, [this] { OnAll(); });
    // Unlike clicked, itemChanged also fires when code changes a row, which is why code that
    // writes to the list raises m_bFilling first.
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { OnItemChanged(i); });
    connect(item<QPushButton>(IDC_SELECT), &QPushButton::clicked, this, [this] { OnSelect(); });
    connect(item<QRadioButton>(IDC_MANUAL), &QRadioButton::clicked, this, [this] { OnEmission(0); });
    connect(item<QRadioButton>(IDC_MODULE), &QRadioButton::clicked, this, [this] { OnEmission(1); });
    connect(dots, &QPushButton::clicked, this, [this] { OnProfileButton(); });
    connect(combo, &QComboBox::activated, this, [this] { OnProfileChosen(); });
    // Typed text arrives through this signal and a picked entry through activated. Both may fire
    // for one choice, so OnProfileChosen works out its result from the current text each time.
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnProfileChosen(); });
    connect(item<QPushButton>(IDC_ADVANCED), &QPushButton::clicked, this, [this] { OnAdvanced(); });
    connect(item<QPushButton>(IDC_FILTER), &QPushButton::clicked, this, [this] { OnFilter(); });
    connect(item<QPushButton>(IDC_CALIBRATION_SETUP), &QPushButton::clicked, this, [this] { OnCalibrationSetup(); });
    connect(item<QPushButton>(IDC_TEST_SETUP), &QPushButton::clicked, this, [this] { OnTestSetup(); });
    connect(item<QPushButton>(IDC_NOISE_SETUP), &QPushButton::clicked, this, [this] { OnNoiseSetup(); });
}

// The separator is added just when a file name follows it, and the name is shown without its
// directory.
void CCalibrOptionsDlg::SetCaption(std::uint32_t stringId, const std::string& separator)
{
    std::string caption = text(stringId);
    if (!m_Model.config.fileName.empty())
        caption += separator + BaseName(m_Model.config.fileName);
    setWindowTitle(QString::fromStdString(caption));
}

// Sets the texts, then prepares the model, and calls ShowData last because that shows what the
// lines before it have set.
bool CCalibrOptionsDlg::onInitDialog()
{
    setItemTextId(1, 24008);
    setItemTextId(2, 24009);
    setItemTextId(IDC_LOAD, 24010);
    setItemTextId(IDC_SAVE, 24011);
    item<QGroupBox>(IDC_CHANNELS_GROUP)->setTitle(QString::fromStdString(text(24012)));
    setItemTextId(IDC_ALL, 24013);
    setItemTextId(IDC_SELECT, 24014);
    item<QGroupBox>(IDC_EMISSION_GROUP)->setTitle(QString::fromStdString(text(24015)));
    setItemTextId(IDC_MANUAL, 24016);
    setItemTextId(IDC_MODULE, 24017);
    setItemTextId(IDC_AMPLITUDE_LABEL, 24018);
    setItemTextId(IDC_CYCLE_LABEL, 24019);
    setItemTextId(IDC_COUNT_LABEL, 24020);
    setItemTextId(IDC_VELOCITY_LABEL, 24021);
    item<QGroupBox>(IDC_TESTING_GROUP)->setTitle(QString::fromStdString(text(24022)));
    setItemTextId(IDC_MULTIPLIER_LABEL, 24023);
    setItemTextId(IDC_ADVANCED, 24027);
    setItemTextId(IDC_FILTER, 24028);
    setItemTextId(IDC_CALIBRATION_SETUP, 24026);
    setItemTextId(IDC_TEST_SETUP, 24025);
    setItemTextId(IDC_NOISE_SETUP, 24024);
    item<QGroupBox>(IDC_PROFILE_GROUP)->setTitle(QString::fromStdString(text(24029)));
    setItemTextId(IDC_CREATE_PROFILE, 24030);
    auto* kind = item<QComboBox>(IDC_LIST_KIND);
    kind->clear();
    // Entry 0 is the list of emitting channels and entry 1 the fixed ones. ShowData uses
    // editedList directly as the index, so the order must stay.
    kind->addItem(QString::fromStdString(text(kEmitting)));
    kind->addItem(QString::fromStdString(text(kFixed)));
    kind->setEnabled(false);
    SetCaption(kCaption, "- ");
    // Module emission is switched on at each opening whatever the record held, in step with the
    // manual button, which is disabled below.
    TAG_CLB_SETTINGS s = m_Model.Settings();
    s.moduleEmission = 1;
    m_Model.SetSettings(s);
    // OnSelect and OnFilter take the channel count from the configuration, so the kernel's present
    // number replaces the one it carried.
    m_Model.config.channels = m_Kernel.MaxChannel();
    item<QRadioButton>(IDC_MANUAL)->setEnabled(false);
    ShowData();
    return true;
}

// Brings the whole dialog in line with the model, at the opening and after a load. UpdateControls
// comes last, as it decides on enabling and depends on the profile settings adjusted here.
void CCalibrOptionsDlg::ShowData()
{
    item<QComboBox>(IDC_LIST_KIND)->setCurrentIndex(m_Model.editedList);
    enableItem(IDC_ALL, m_Model.editedList == 0);
    FillChannelList();
    const TAG_CLB_SETTINGS s = m_Model.Settings();
    // The clamp comes before the conversion to int, so a huge stored number cannot turn negative:
    // 0 shows as 1 and 20000 as 10000. The record itself is not changed here.
    item<QSpinBox>(IDC_VELOCITY)->setValue(int(std::clamp(std::uint32_t(s.velocity), 1u, 10000u)));

    auto* profile = item<QComboBox>(IDC_PROFILE);
    profile->clear();
    for (const std::string& name : m_Kernel.ProfileNames())
        profile->addItem(QString::fromStdString(name));
    if (m_Model.config.testingProfile.empty()) {
        // Qt makes the first entry added to an empty combo box the current one, so without this
        // reset a configuration with no profile would show the first name in the list.
        profile->setCurrentIndex(-1);
        profile->setEditText({});
        // With no profile name the create flag is cleared too; otherwise UpdateControls would show
        // a box that is ticked but disabled.
        TAG_CLB_SETTINGS t = m_Model.Settings();
        t.createProfile = 0;
        m_Model.SetSettings(t);
    } else {
        profile->setEditText(QString::fromStdString(m_Model.config.testingProfile));
    }
    // The box stays locked until OnProfileButton opens it for a choice.
    profile->setEnabled(false);
    UpdateControls();
}

// Rebuilds the entries from the kernel and shows one row for each, in the same order.
// OnItemChanged and OnAll depend on this, because they use a row's number as the index of its
// entry.
void CCalibrOptionsDlg::FillChannelList()
{
    m_Model.Fill(m_Kernel);
    // The rows already belong to the list when their flags and check states are set, so each of
    // these calls fires itemChanged. The flag keeps OnItemChanged from taking them for clicks.
    m_bFilling = true;
    auto* list = item<QListWidget>(IDC_CHANNEL_LIST);
    list->clear();
    for (const CalibrOptionsModel::Entry& entry : m_Model.entries) {
        auto* row = new QListWidgetItem(QString::fromStdString(entry.text), list);
        // Without the enabled flag a row still shows its check mark, but the user cannot change
        // it.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        if (entry.enabled)
            flags |= Qt::ItemIsEnabled;
        row->setFlags(flags);
        row->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_bFilling = false;
    const TAG_CLB_SETTINGS s = m_Model.Settings();
    auto setSpin = [this](int id, CalibrOptionsModel::Range range, std::uint32_t value) {
        auto* spin = item<QSpinBox>(id);
        // The range must be set first because setValue clamps to the range in force: a value of 5
        // with a range of 10 to 100 shows as 10.
        spin->setRange(int(range.lo), int(range.hi));
        spin->setValue(int(value));
    };
    setSpin(IDC_AMPLITUDE, m_Model.amplitude, s.emitAmplitude);
    setSpin(IDC_CYCLE, m_Model.cycle, s.emitCycle);
    setSpin(IDC_COUNT, m_Model.count, s.emitCount);
    setSpin(IDC_MULTIPLIER, m_Model.multiplier, s.qualityScale);
    UpdateAll();
}

void CCalibrOptionsDlg::UpdateAll()
{
    // All() serves as the index, so it must return 0 for nothing ticked, 1 for everything and 2
    // for a mixture.
    static constexpr Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    item<QCheckBox>(IDC_ALL)->setCheckState(kStates[m_Model.All()]);
}

void CCalibrOptionsDlg::UpdateControls()
{
    const TAG_CLB_SETTINGS s = m_Model.Settings();
    // Both flags are needed: a comparison that is switched on without statistics present locks
    // nothing.
    const bool comparing = s.statisticsPresent != 0 && s.compareStatistics != 0;
    for (int id : std::initializer_list<int>{IDC_CHANNEL_LIST, IDC_ALL, IDC_SELECT, IDC_VELOCITY, IDC_MANUAL, IDC_MODULE, IDC_COUNT})
        enableItem(id, !comparing);
    // Replaces what the loop has just set for this box, which must also be off while the fixed
    // list is edited.
    enableItem(IDC_ALL, !comparing && m_Model.editedList == 0);
    enableItem(IDC_MANUAL, false); // manual emissions are not offered
    const bool module = s.moduleEmission != 0;
    // The model decides about the amplitude field itself, whereas its label and the cycle controls
    // follow module emission alone.
    enableItem(IDC_AMPLITUDE, m_Model.AmplitudeEnabled());
    enableItem(IDC_AMPLITUDE_LABEL, module);
    enableItem(IDC_CYCLE, module);
    enableItem(IDC_CYCLE_LABEL, module);
    item<QRadioButton>(IDC_MODULE)->setChecked(module);
    item<QRadioButton>(IDC_MANUAL)->setChecked(!module);
    checkItem(IDC_CREATE_PROFILE, s.createProfile != 0);
    enableItem(IDC_CREATE_PROFILE, !m_Model.config.testingProfile.empty());
    // onOK tests the same condition again, so the button's state is not the sole guard.
    enableItem(1, m_Model.CanConfirm());
}

void CCalibrOptionsDlg::OnItemChanged(QListWidgetItem* row)
{
    if (m_bFilling)
        return;
    const int index = item<QListWidget>(IDC_CHANNEL_LIST)->row(row);
    // The model is changed first, because the two updates below read the box's state and the OK
    // button's state from it.
    m_Model.Check(std::size_t(index), row->checkState() == Qt::Checked);
    UpdateAll();
    UpdateControls();
}

// The model decides what a click on the box means for the entries, and the rows then copy the
// result. The list must have as many rows as the model has entries, as FillChannelList leaves it.
void CCalibrOptionsDlg::OnAll()
{
    m_Model.ClickAll();
    // Without the flag each changed row would call Check on entries that ClickAll has already set.
    m_bFilling = true;
    auto* list = item<QListWidget>(IDC_CHANNEL_LIST);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(m_Model.entries[std::size_t(i)].checked ? Qt::Checked : Qt::Unchecked);
    m_bFilling = false;
    UpdateAll();
    UpdateControls();
}

// Splits the channels into available and selected ones for the selection dialog, then takes its
// selected side as the new list. With 4 channels and a current list of 1 and 3, the dialog offers
// 0 and 2 as available.
void CCalibrOptionsDlg::OnSelect()
{
    CSelectChanDlg dialog(m_Env, this);
    const std::vector<std::uint32_t>& current = m_Model.ChannelList();
    for (std::uint32_t c = 0; c < m_Model.config.channels; ++c) {
        // The channel number is the one field read back afterwards; the others are filled with
        // zeros.
        const TAG_LOC_SENSOR3D record{std::int32_t(c), 0, 0, 0, 0, 0};
        if (std::find(current.begin(), current.end(), c) == current.end())
            dialog.m_lists.available.push_back(record);
        else
            dialog.m_lists.selected.push_back(record);
    }
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    std::vector<std::uint32_t> chosen;
    for (const TAG_LOC_SENSOR3D& record : dialog.m_lists.selected)
        chosen.push_back(std::uint32_t(record.channel));
    // The list is replaced as a whole and in the dialog's order. A channel at or above the
    // configured count was not handed to the dialog from the old list.
    m_Model.ChannelList() = chosen;
    FillChannelList();
    UpdateControls();
}

void CCalibrOptionsDlg::OnEmission(int module)
{
    // This is a copy, so the change takes effect through SetSettings. UpdateControls must follow
    // it, since the emission fields are enabled according to this word.
    TAG_CLB_SETTINGS s = m_Model.Settings();
    s.moduleEmission = std::uint32_t(module);
    m_Model.SetSettings(s);
    UpdateControls();
}

void CCalibrOptionsDlg::OnProfileButton()
{
    auto* combo = item<QComboBox>(IDC_PROFILE);
    combo->setEnabled(true);
    combo->setFocus();
}

void CCalibrOptionsDlg::OnProfileChosen()
{
    auto* combo = item<QComboBox>(IDC_PROFILE);
    const std::string name = combo->currentText().toStdString();
    m_Model.config.testingProfile = name;
    const std::vector<std::string> listed = m_Kernel.ProfileNames();
    TAG_CLB_SETTINGS s = m_Model.Settings();
    // A name the kernel does not list asks for a new profile; a listed name or an empty text
    // clears the flag.
    s.createProfile = !name.empty() && std::find(listed.begin(), listed.end(), name) == listed.end() ? 1 : 0;
    m_Model.SetSettings(s);
    // Locks the box again until the next click on the profile button.
    combo->setEnabled(false);
    UpdateControls();
}

// Lends the general location options dialog the settings that apply to a calibration and takes
// them back on OK. Cancel leaves the model as it was, because until then just the local copy and
// the dialog's options are touched.
void CCalibrOptionsDlg::OnAdvanced()
{
    TAG_CLB_SETTINGS s = m_Model.Settings();
    const bool manual = s.moduleEmission == 0;
    CLocOptionsDlg dialog(m_Env, this);
    LocOptions& o = dialog.Options();
    o.Offer(LocOptionsOpener::Calibration);
    o.calibrationVariant = manual ? 1 : 0;
    o.runOnWindowOn = std::int32_t(s.showPackRunOn != 0);
    o.timeReference = std::int32_t(s.timeOnMaximum != 0);
    o.minPackHits = std::int32_t(s.minReceivers);
    o.ampWindowOn = 0;
    o.criteriaOn = 0;
    o.packFilteringOn = 1;
    o.pack.startAmplitudeDb = s.minStartAmp;
    // The group option, the maximum distance and the dead time travel as the pack block's
    // last three words.
    o.pack.pulseChoice = std::clamp(std::uint32_t(s.groupOption), 1u, 2u);
    o.pack.objectSizeMm = s.maxDistance;
    // The dead time passes as one word with its on bit in bit 31; OnFilter splits the same word
    // into a switch and a time.
    o.pack.deadTime = s.deadTime;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    s.showPackRunOn = dialog.Options().runOnWindowOn != 0 ? 1 : 0;
    s.timeOnMaximum = dialog.Options().timeReference != 0 ? 1 : 0;
    // The lower limit applies before the conversion to unsigned, so 0 or a negative number becomes
    // 1 rather than a huge count.
    s.minReceivers = std::uint32_t(std::max(1, dialog.Options().minPackHits));
    s.minStartAmp = dialog.Options().pack.startAmplitudeDb;
    s.groupOption = std::clamp(std::uint32_t(dialog.Options().pack.pulseChoice), 1u, 2u);
    s.maxDistance = dialog.Options().pack.objectSizeMm;
    s.deadTime = dialog.Options().pack.deadTime;
    m_Model.SetSettings(s);
}

void CCalibrOptionsDlg::OnFilter()
{
    if (!Validate())
        return;
    // The copy is taken after Validate, so writing it back at the end does not undo what Validate
    // stored, such as createProfile.
    TAG_CLB_SETTINGS s = m_Model.Settings();
    // This is a reference: the file options below go straight into the model, while the settings
    // need SetSettings.
    CalibrConfig& config = m_Model.config;
    CLocFilterDlg dialog(m_Env, this);
    LocFilterOptions& o = dialog.m_options;
    // A calibration locates nothing: the filter keeps its hits and has no coordinates.
    o.axisMode = 0;
    o.keep = 1;
    o.groupName = text(kCalibrationName);
    o.channels = config.channels;
    o.writeFile = std::uint8_t(config.writeFile != 0);
    o.keepUnlocated = std::uint8_t(config.keepUnlocated != 0);
    o.outputFile = config.outputFile;
    o.ampCheckOn = std::int32_t(s.ampCriterionOn != 0);
    o.ampCheckDb = s.ampTolerance;
    o.minGapOn = std::int32_t(s.minDeltaTimeOn != 0);
    o.minGapUs = s.minDeltaTime;
    // Bit 31 is the switch and the lower 31 bits are the time: 0x800001F4 means on with 500 µs.
    o.deadTimeOn = std::int32_t((s.deadTime & 0x80000000u) != 0);
    o.deadTimeUs = s.deadTime & 0x7FFFFFFFu;
    o.gateOn = std::int16_t(s.paramGateOn != 0);
    o.gateTrend = s.paramGateDir;
    o.gateFrom = s.paramGateFrom;
    o.gateTo = s.paramGateTo;
    o.gateInput = s.paramGateInput;
    o.gateChannel = s.paramGateChannel;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    config.writeFile = o.writeFile != 0 ? 1 : 0;
    config.keepUnlocated = o.keepUnlocated != 0 ? 1 : 0;
    config.outputFile = o.outputFile;
    s.ampCriterionOn = o.ampCheckOn != 0 ? 1 : 0;
    s.ampTolerance = o.ampCheckDb;
    s.minDeltaTimeOn = o.minGapOn != 0 ? 1 : 0;
    s.minDeltaTime = o.minGapUs;
    // Joins the two parts again; the mask keeps a very large time from setting the on bit by
    // itself.
    s.deadTime = (o.deadTimeUs & 0x7FFFFFFFu) | (o.deadTimeOn != 0 ? 0x80000000u : 0u);
    s.paramGateOn = o.gateOn != 0 ? 1 : 0;
    s.paramGateDir = o.gateTrend;
    s.paramGateFrom = o.gateFrom;
    s.paramGateTo = o.gateTo;
    s.paramGateInput = o.gateInput;
    s.paramGateChannel = o.gateChannel;
    m_Model.SetSettings(s);
}

void CCalibrOptionsDlg::OnCalibrationSetup()
{
    CCalibrSetupDlg dialog(strings(), &prompt(), this);
    dialog.settings = m_Model.Settings();
    // The configuration's text travels beside the record as the source file and is taken back with
    // it on OK.
    dialog.sourceFile = m_Model.config.text;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    m_Model.SetSettings(dialog.settings);
    m_Model.config.text = dialog.sourceFile;
    // The returned record replaces the old one whole, and enabling depends on several of its
    // words, among them the comparison flags.
    UpdateControls();
}

void CCalibrOptionsDlg::OnTestSetup()
{
    // The pulses of the test are bounded by the emissions the dialog shows now.
    TAG_CLB_SETTINGS s = m_Model.Settings();
    // The count goes into the copy, not the model, so cancelling the test dialog leaves the stored
    // count alone.
    s.emitCount = std::uint32_t(item<QSpinBox>(IDC_COUNT)->value());
    CCalibrTestSetup dialog(strings(), &prompt(), this);
    dialog.settings = s;
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    m_Model.SetSettings(dialog.settings);
}

void CCalibrOptionsDlg::OnNoiseSetup()
{
    CNoiseTestSetup dialog(strings(), &prompt(), this);
    dialog.settings = m_Model.Settings();
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    m_Model.SetSettings(dialog.settings);
}

// Moves the values on screen into the model and tells whether they may be used. The values are
// handed over even when the answer is false; a refused velocity gets the focus, and a selection
// with all channels fixed brings a warning.
bool CCalibrOptionsDlg::Validate()
{
    const bool velocityOk = m_Model.Read(std::uint32_t(item<QSpinBox>(IDC_VELOCITY)->value()),
                                         std::uint32_t(item<QSpinBox>(IDC_AMPLITUDE)->value()),
                                         std::uint32_t(item<QSpinBox>(IDC_CYCLE)->value()),
                                         std::uint32_t(item<QSpinBox>(IDC_COUNT)->value()),
                                         std::uint32_t(item<QSpinBox>(IDC_MULTIPLIER)->value()));
    // The record is fetched after Read, so setting it back with the new flag keeps what Read has
    // stored.
    TAG_CLB_SETTINGS s = m_Model.Settings();
    s.createProfile = isItemChecked(IDC_CREATE_PROFILE) ? 1 : 0;
    m_Model.SetSettings(s);
    if (!velocityOk) {
        item(IDC_VELOCITY)->setFocus();
        return false;
    }
    if (m_Model.AllFixed()) {
        prompt().messageBox(text(kAllFixed), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    return true;
}

void CCalibrOptionsDlg::onOK()
{
    if (!m_Model.CanConfirm() || !Validate())
        return;
    // The model is completed before the dialog ends, so the caller finds it ready when the dialog
    // returns.
    m_Model.Confirm();
    endDialog(QDialog::Accepted);
}

// Loads the named file, or asks for one when the name is empty. A cancelled prompt and a bad
// header give false. A file that ends early gives true, yet the configuration in the model stays
// as it was.
bool CCalibrOptionsDlg::LoadClbFile(const std::string& name, bool keepName)
{
    std::filesystem::path path = name;
    if (path.empty()) {
        const auto chosen = m_Env.host.PromptFileName(true, text(kClbFilter), text(kClbExtension), false,
                                                      m_Model.config.fileName);
        if (!chosen)
            return false;
        path = *chosen;
    }
    const CMsgMan messages(strings(), &prompt());
    const CFileHeaderChecker checker(messages);
    std::optional<FileError> error;
    // Reading goes into a copy, so a failed load cannot leave the model half changed. The copy
    // starts from the current configuration, and what the load does not set keeps its value.
    CalibrConfig read = m_Model.config;
    const CalibrFile::Result result = CalibrFile::Load(path, checker, &read, &error);
    if (result == CalibrFile::Result::BadHeader)
        return false;
    if (result == CalibrFile::Result::FileError) {
        if (error)
            m_Env.kernel.ShowFileError(path.string(), *error);
        // A file that could not be opened is no calibration file; one that ended early was.
        return error && error->cause() == FileError::endOfFile;
    }
    m_Model.config = std::move(read);
    // The kept name appears in the caption and is proposed by the next file prompt.
    if (keepName)
        m_Model.config.fileName = path.string();
    return true;
}

// Saves under the given name, or asks for one when it is empty. The configuration takes over the
// name after a successful write, so a failed save keeps the former one.
bool CCalibrOptionsDlg::SaveClbFile(const std::string& name)
{
    std::filesystem::path path = name;
    if (path.empty()) {
        const auto chosen = m_Env.host.PromptFileName(false, text(kClbFilter), text(kClbExtension), true,
                                                      m_Model.config.fileName);
        if (!chosen)
            return false;
        path = *chosen;
    }
    std::optional<FileError> error;
    if (CalibrFile::Save(path, m_Model.config, m_Env.kernel.GetContrVersion(), &error) != CalibrFile::Result::Ok) {
        if (error)
            m_Env.kernel.ShowFileError(path.string(), *error);
        return false;
    }
    m_Model.config.fileName = path.string();
    return true;
}

void CCalibrOptionsDlg::OnLoad()
{
    // A cancelled or refused load leaves both the controls and the caption untouched.
    if (!LoadClbFile({}, true))
        return;
    ShowData();
    SetCaption(kCaption, "- ");
}

void CCalibrOptionsDlg::OnSave()
{
    // The file is written from the model, so the spin boxes must be read into it first; values
    // that do not pass are not saved.
    if (!Validate())
        return;
    if (!SaveClbFile({}))
        return;
    m_bSaved = true;
    // SetCaption reads the file name that SaveClbFile has just stored, so it must come after the
    // save.
    SetCaption(kSavedCaption, "");
}
