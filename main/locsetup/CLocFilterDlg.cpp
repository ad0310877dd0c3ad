/*
 * Shows one group's location filter for editing and hands the result back through m_options. Build
 * creates the widgets while the constructor runs; the opener then fills m_options, and
 * onInitDialog puts captions, combo entries and values into the widgets from there. After that the
 * tick boxes drive EnableControls, which greys what does not apply. Values travel through
 * doDataExchange by way of updateData, while the six axis limits go through units_, which holds
 * pointers into m_options. onOK reads the widgets, completes and checks the file name, reads again
 * and closes.
 */
#include "main/locsetup/CLocFilterDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupStrings.h"
#include "main/locsetup/model/OutputFileName.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/CfgTextRoom.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kTitle = 23290;
// Item ids of captions and group boxes, used by Build and SetTexts. EnableControls leaves them
// out, so they are not greyed along with the fields beside them.
constexpr int kActionGroup = 28073, kLimitsLabel = 28094, kSavingGroup = 28095, kFileLabel = 28032;
constexpr int kAmpUnit = 28020, kSpreadUnit = 28318, kGapUnit = 28021, kDeadUnit = 28097;
constexpr int kGateGroup = 28098, kGateTo = 28099, kGateInputLabel = 28100, kGateChannelLabel = 28011;
constexpr int kChecksGroup = 28101;

// The position in this array is the value kept in gateTrend: 0 always, 1 rise, 2 slump. The ids
// are not in sequence (1198, 1165, 1199), so ExchangeTrend walks the array instead of counting up
// from a first id. Reordering the entries would change the meaning of stored options.
constexpr int kTrendIds[] = {CLocFilterDlg::IDC_TREND_ALWAYS, CLocFilterDlg::IDC_TREND_RISE, CLocFilterDlg::IDC_TREND_SLUMP};

// Sets no validator, so letters can be typed; the text is parsed when the dialog reads its fields.
QLineEdit* NumberEdit(int width = 80)
{
    auto* edit = new QLineEdit;
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// The lambda asks for the length unit when it is called, not now, so Refresh can pick up a later
// change. It refers to env.kernel, which has to outlive the dialog.
CLocFilterDlg::CLocFilterDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    // Neither 0 nor 1: unless the opener sets keep, no action radio is checked, and OK hands -1
    // back if the operator picks none.
    m_options.keep = -1;
    Build();
}

// Runs before the opener has filled m_options, so whatever depends on an option is left to
// onInitDialog. The group boxes become parents of their radio buttons, which keeps delete/keep and
// the gate trend two independent choices.
void CLocFilterDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    top->addLayout(upper);

    auto* action = addItem(kActionGroup, new QGroupBox);
    auto* actionLayout = new QVBoxLayout(action);
    actionLayout->addWidget(addItem(IDC_DELETE, new QRadioButton));
    actionLayout->addWidget(addItem(IDC_KEEP, new QRadioButton));
    actionLayout->addStretch();
    upper->addWidget(action);

    auto* intervals = addItem(IDC_INTERVALS, new QGroupBox);
    auto* grid = new QGridLayout(intervals);
    grid->addWidget(addItem(kLimitsLabel, new QLabel), 0, 0, 1, 3);
    const int axes[3][3] = {{IDC_X_ON, IDC_X_LOWER, IDC_X_UPPER},
                            {IDC_Y_ON, IDC_Y_LOWER, IDC_Y_UPPER},
                            {IDC_Z_ON, IDC_Z_LOWER, IDC_Z_UPPER}};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(addItem(axes[row][0], new QCheckBox), row + 1, 0);
        grid->addWidget(addItem(axes[row][1], NumberEdit()), row + 1, 1);
        grid->addWidget(addItem(axes[row][2], NumberEdit()), row + 1, 2);
    }
    grid->setColumnStretch(3, 1);
    upper->addWidget(intervals, 1);

    auto* saving = addItem(kSavingGroup, new QGroupBox);
    auto* savingGrid = new QGridLayout(saving);
    savingGrid->addWidget(addItem(IDC_SAVE, new QCheckBox), 0, 0);
    savingGrid->addWidget(addItem(kFileLabel, new QLabel), 0, 1);
    auto* output = addItem(IDC_OUTPUT, new QLineEdit);
    output->setMinimumWidth(260);
    savingGrid->addWidget(output, 0, 2);
    savingGrid->addWidget(addItem(IDC_BROWSE, new QPushButton), 0, 3);
    savingGrid->addWidget(addItem(IDC_KEEP_UNLOCATED, new QCheckBox), 1, 0, 1, 4);
    savingGrid->setColumnStretch(2, 1);
    top->addWidget(saving);

    auto* checks = addItem(kChecksGroup, new QGroupBox);
    auto* checksGrid = new QGridLayout(checks);
    // Tick, value and unit label, one check per grid row; the gate box follows in row 4 across the
    // same four columns.
    const int rows[4][3] = {{IDC_AMP_ON, IDC_AMP, kAmpUnit},
                            {IDC_SPREAD_ON, IDC_SPREAD, kSpreadUnit},
                            {IDC_GAP_ON, IDC_GAP, kGapUnit},
                            {IDC_DEAD_ON, IDC_DEAD, kDeadUnit}};
    for (int row = 0; row < 4; ++row) {
        checksGrid->addWidget(addItem(rows[row][0], new QCheckBox), row, 0);
        checksGrid->addWidget(addItem(rows[row][1], NumberEdit(100)), row, 1);
        checksGrid->addWidget(addItem(rows[row][2], new QLabel), row, 2);
    }
    checksGrid->setColumnStretch(3, 1);

    auto* gate = addItem(kGateGroup, new QGroupBox);
    auto* gateGrid = new QGridLayout(gate);
    gateGrid->addWidget(addItem(IDC_GATE_ON, new QCheckBox), 0, 0);
    gateGrid->addWidget(addItem(IDC_GATE_FROM, NumberEdit()), 0, 1);
    gateGrid->addWidget(addItem(kGateTo, new QLabel), 0, 2);
    gateGrid->addWidget(addItem(IDC_GATE_TO, NumberEdit()), 0, 3);
    gateGrid->addWidget(addItem(kGateInputLabel, new QLabel), 0, 4);
    gateGrid->addWidget(addItem(IDC_GATE_INPUT, new QComboBox), 0, 5);
    gateGrid->addWidget(addItem(kGateChannelLabel, new QLabel), 0, 6);
    auto* channel = addItem(IDC_GATE_CHANNEL, new QComboBox);
    channel->setMinimumWidth(90);
    gateGrid->addWidget(channel, 0, 7);
    auto* trends = new QHBoxLayout;
    for (int id : kTrendIds)
        trends->addWidget(addItem(id, new QRadioButton));
    trends->addStretch();
    gateGrid->addLayout(trends, 1, 0, 1, 8);
    checksGrid->addWidget(gate, 4, 0, 1, 4);
    top->addWidget(checks);

    DialogButtons::AddOkCancel(*this, *top);

    // toggled also fires when code changes a tick, so loaded values update the enabling just as
    // clicks do. It stays silent when the state does not change, which is why onInitDialog still
    // calls EnableControls itself.
    for (int id : {IDC_X_ON, IDC_Y_ON, IDC_Z_ON, IDC_SAVE, IDC_AMP_ON, IDC_SPREAD_ON, IDC_GAP_ON, IDC_DEAD_ON, IDC_GATE_ON})
        connect(item<QCheckBox>(id), &QCheckBox::toggled, this, [this] { EnableControls(); });
    connect(item<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, &CLocFilterDlg::OnBrowse);
}

// An empty group name leaves the bare title; a group called North adds [North] after it.
void CLocFilterDlg::SetTexts()
{
    std::string title = text(kTitle);
    if (!m_options.groupName.empty())
        title += " [" + m_options.groupName + "]";
    setWindowTitle(QString::fromStdString(title));
    DialogTexts::Apply(*this, {{1, 23291},
                               {2, 23292},
                               {kActionGroup, 23293},
                               {IDC_DELETE, 23294},
                               {IDC_KEEP, 23295},
                               {kLimitsLabel, 23296},
                               {IDC_X_ON, 23297},
                               {IDC_Y_ON, 23298},
                               {IDC_Z_ON, 23299},
                               {kSavingGroup, 23300},
                               {IDC_SAVE, 23301},
                               {IDC_BROWSE, 23302},
                               {kFileLabel, 23303},
                               {IDC_KEEP_UNLOCATED, 23304},
                               {IDC_INTERVALS, 23305},
                               {IDC_AMP_ON, 23306},
                               {kAmpUnit, 23307},
                               {IDC_SPREAD_ON, 23308},
                               {kSpreadUnit, 23307},
                               {IDC_GAP_ON, 23310},
                               {kGapUnit, 23311},
                               {IDC_DEAD_ON, 23312},
                               {kDeadUnit, 23313},
                               {kGateGroup, 23314},
                               {IDC_GATE_ON, 23315},
                               {kGateTo, 23316},
                               {kGateInputLabel, 23317},
                               {kGateChannelLabel, 23318},
                               {IDC_TREND_ALWAYS, 23319},
                               {IDC_TREND_RISE, 23320},
                               {IDC_TREND_SLUMP, 23321},
                               {kChecksGroup, 23322}});
}

// The order matters. Captions are set before ApplyUnits works on one of them, and the limit edits
// are registered before updateData(false), whose ConvertEdits call fills them. EnableControls
// comes last because it reads the ticks just loaded.
bool CLocFilterDlg::onInitDialog()
{
    units_.Refresh(); // the unit in force when the dialog opens
    SetTexts();
    const int axes = m_options.axisMode;
    // EnableControls does not touch these three ids, so with axisMode 0 they stay greyed while the
    // dialog is open.
    if (axes == 0)
        for (int id : {IDC_DELETE, IDC_KEEP, IDC_SPREAD_ON})
            enableItem(id, false);
    FillGateCombos();
    units_.AddEdit(item<QLineEdit>(IDC_X_UPPER), &m_options.xMax);
    units_.AddEdit(item<QLineEdit>(IDC_X_LOWER), &m_options.xMin);
    units_.AddEdit(item<QLineEdit>(IDC_Y_UPPER), &m_options.yMax);
    units_.AddEdit(item<QLineEdit>(IDC_Y_LOWER), &m_options.yMin);
    units_.AddEdit(item<QLineEdit>(IDC_Z_UPPER), &m_options.zMax);
    units_.AddEdit(item<QLineEdit>(IDC_Z_LOWER), &m_options.zMin);
    updateData(false);
    if (auto* box = item<QGroupBox>(IDC_INTERVALS))
        box->setTitle(QString::fromStdString(units_.ApplyUnits(box->title().toStdString())));
    EnableControls();
    return true;
}

void CLocFilterDlg::FillGateCombos()
{
    auto* inputs = item<QComboBox>(IDC_GATE_INPUT);
    const int count = env_.kernel.GetSystemType() < 2 ? 4 : 2;
    for (int i = 1; i <= count; ++i)
        inputs->addItem(QString::fromStdString(plat::format("%02d", i)));
    // Inputs are stored from 0 and shown from 01. A stored value beyond the list, such as 3 when
    // two are offered, selects nothing; doDataExchange then sees index -1 and keeps the 3.
    inputs->setCurrentIndex(m_options.gateInput < count ? int(m_options.gateInput) : -1);

    auto* channels = item<QComboBox>(IDC_GATE_CHANNEL);
    for (std::uint32_t channel = 0; channel < m_options.channels; ++channel) {
        // Channels of kind 0 are skipped, so a row's position can differ from its channel number.
        // Kind 1 shows the kernel's name; other kinds are numbered by row: after two listed rows
        // the next is P03, whatever its channel.
        const int kind = env_.kernel.IsEnableParametChan(channel);
        if (kind == 0)
            continue;
        const std::string name = kind == 1 ? env_.kernel.H_GetChanString(channel, 0, 1, -1)
                                           : plat::format("P%02d", channels->count() + 1);
        // The channel number travels as item data for onOK. With channels 0 and 3 listed, row 1
        // stands for channel 3.
        channels->addItem(QString::fromStdString(name), channel);
        if (channel == m_options.gateChannel)
            channels->setCurrentIndex(channels->count() - 1);
    }
}

// Works from the ticks in the widgets, taking just axisMode from m_options. An axisMode of 2
// allows the X and Y ticks and greys Z. A greyed field keeps its text and still takes part in
// doDataExchange.
void CLocFilterDlg::EnableControls()
{
    const int axes = m_options.axisMode;
    const bool axisAllowed[3] = {axes >= 1, axes >= 2, axes >= 3};
    const int checks[3] = {IDC_X_ON, IDC_Y_ON, IDC_Z_ON};
    const int limits[3][2] = {{IDC_X_LOWER, IDC_X_UPPER}, {IDC_Y_LOWER, IDC_Y_UPPER}, {IDC_Z_LOWER, IDC_Z_UPPER}};
    for (int a = 0; a < 3; ++a) {
        enableItem(checks[a], axisAllowed[a]);
        for (int id : limits[a])
            enableItem(id, isItemChecked(checks[a]));
    }
    const bool save = isItemChecked(IDC_SAVE);
    for (int id : {IDC_OUTPUT, IDC_BROWSE, IDC_KEEP_UNLOCATED})
        enableItem(id, save);
    enableItem(IDC_AMP, isItemChecked(IDC_AMP_ON));
    enableItem(IDC_SPREAD, isItemChecked(IDC_SPREAD_ON));
    enableItem(IDC_GAP, isItemChecked(IDC_GAP_ON));
    enableItem(IDC_DEAD, isItemChecked(IDC_DEAD_ON));
    const bool gate = isItemChecked(IDC_GATE_ON);
    for (int id : {IDC_GATE_FROM, IDC_GATE_TO, IDC_GATE_INPUT, IDC_GATE_CHANNEL})
        enableItem(id, gate);
    for (int id : kTrendIds)
        enableItem(id, gate);
}

// Saving with no button checked leaves gateTrend alone, and loading ignores a value outside 0 to
// 2, so such a value survives until the operator picks a trend.
void CLocFilterDlg::ExchangeTrend(bool save)
{
    if (save) {
        for (int i = 0; i < 3; ++i)
            if (isItemChecked(kTrendIds[i]))
                m_options.gateTrend = std::int16_t(i);
    } else if (m_options.gateTrend >= 0 && m_options.gateTrend < 3) {
        checkItem(kTrendIds[m_options.gateTrend], true);
    }
}

// The gate input is saved here but selected in FillGateCombos; the gate channel is not exchanged
// here at all, but by FillGateCombos and onOK.
void CLocFilterDlg::doDataExchange(DataExchange& dx)
{
    LocFilterOptions& o = m_options;
    dx.text(IDC_OUTPUT, o.outputFile, 260);
    dx.check(IDC_X_ON, o.xOn);
    dx.check(IDC_Y_ON, o.yOn);
    dx.check(IDC_Z_ON, o.zOn);
    // These three options have narrower types than the int used for the ticks, so local copies are
    // exchanged and cast back when saving.
    int save = o.writeFile, keepUnlocated = o.keepUnlocated, gateOn = o.gateOn;
    dx.check(IDC_SAVE, save);
    dx.check(IDC_KEEP_UNLOCATED, keepUnlocated);
    dx.check(IDC_AMP_ON, o.ampCheckOn);
    dx.check(IDC_SPREAD_ON, o.spreadCheckOn);
    dx.check(IDC_GAP_ON, o.minGapOn);
    dx.check(IDC_DEAD_ON, o.deadTimeOn);
    dx.check(IDC_GATE_ON, gateOn);
    ExchangeTrend(dx.saving());
    // The action stays as the opener set it while no radio is checked.
    if (dx.saving() ? isItemChecked(IDC_DELETE) || isItemChecked(IDC_KEEP) : o.keep == 0 || o.keep == 1)
        dx.radio(IDC_DELETE, 2, o.keep);
    dx.integer(IDC_AMP, o.ampCheckDb, -1000000, 1000000);
    dx.unsignedInt(IDC_SPREAD, o.spreadLimitDb, 0, 10000);
    dx.unsignedInt(IDC_GAP, o.minGapUs, 0, 1000000);
    dx.unsignedInt(IDC_DEAD, o.deadTimeUs, 0, 1000000000);
    dx.integer(IDC_GATE_FROM, o.gateFrom, -1000000, 1000000);
    dx.integer(IDC_GATE_TO, o.gateTo, -1000000, 1000000);
    if (dx.saving()) {
        o.writeFile = std::uint8_t(save);
        o.keepUnlocated = std::uint8_t(keepUnlocated);
        o.gateOn = std::int16_t(gateOn);
        const int input = item<QComboBox>(IDC_GATE_INPUT)->currentIndex();
        if (input >= 0)
            o.gateInput = std::uint16_t(input);
    }
    // The axis limits have no dx call above: this moves them between m_options and the edits
    // registered in onInitDialog.
    units_.ConvertEdits(dx.saving());
}

// Saves the fields first, so the prompt starts from the name now in the edit. A failed save stops
// before the prompt, and a cancelled prompt leaves the name as it is.
void CLocFilterDlg::OnBrowse()
{
    if (!updateData(true))
        return;
    const std::optional<std::filesystem::path> chosen = env_.host.PromptFileName(
        false, text(locsetup_ids::DATA_FILTER), text(locsetup_ids::DATA_EXTENSION), true, m_options.outputFile);
    if (!chosen)
        return;
    m_options.outputFile = chosen->string();
    // The edit has to follow the option: the next updateData(true) reads the name from the edit
    // and would bring the old one back.
    setItemText(IDC_OUTPUT, m_options.outputFile);
}

bool CLocFilterDlg::OutputNameFits()
{
    // The scheme keeps the name in a field of its own: a longer one would come back cut when
    // the scheme is opened again, and the group's file be made under another name.
    const CfgTextRoom room = CfgTextRoom::For(m_options.outputFile, kOutputFieldBytes);
    if (room.fits())
        return true;
    item<QLineEdit>(IDC_OUTPUT)->setFocus();
    prompt().messageBox(
        plat::format(text(room.wide ? locsetup_ids::OUTPUT_TOO_LONG_WIDE : locsetup_ids::OUTPUT_TOO_LONG),
                     m_options.outputFile, static_cast<int>(room.length), static_cast<int>(room.capacity)) +
            text(locsetup_ids::CHOOSE_SHORTER),
        {}, plat::MB_OK | plat::MB_ICONWARNING);
    return false;
}

// Reads the fields twice: first for the typed name, then again once the completed name is in the
// edit. Any failed step returns before endDialog and leaves the dialog open.
void CLocFilterDlg::onOK()
{
    if (!updateData(true))
        return;
    m_options.outputFile = WithDefaultExtension(m_options.outputFile, text(locsetup_ids::DATA_EXTENSION));
    setItemText(IDC_OUTPUT, m_options.outputFile);
    // Tested after the extension is added, because those characters take room too. With writeFile
    // 0 the length does not matter, so a long unused name does not block OK.
    if (m_options.writeFile != 0 && !OutputNameFits())
        return;
    auto* channels = item<QComboBox>(IDC_GATE_CHANNEL);
    // The item data holds the channel number, which the row index does not give. With an empty
    // list the stored channel stays.
    if (channels->currentIndex() >= 0)
        m_options.gateChannel = std::uint16_t(channels->currentData().toUInt());
    if (!updateData(true))
        return;
    endDialog(plat::IDOK);
}
