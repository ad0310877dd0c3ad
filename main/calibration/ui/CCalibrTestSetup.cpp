/*
 * Edits the calibration test's switches, pulse count, gain and threshold in a private settings
 * record. Opening normalises the record, loads the spins and only then connects their handlers, so
 * filling them does not trigger the range logic. Clicks on the test switch and the mode buttons
 * are written to settings at once, because UpdateControls works out from settings which controls
 * are enabled. The spins of gain, minimum and decrement constrain one another, so that the minimum
 * stays below the gain and the decrement fits into their difference. onOK reads the spins and the
 * remaining boxes back and closes the dialog.
 */
#include "main/calibration/ui/CCalibrTestSetup.h"

#include "main/calibration/ui/AcceleratedSpinBox.h"
#include "main/graphs/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint32_t kGainValueText = 20105;
constexpr std::uint32_t kInitialGainText = 20106;

QSpinBox* ReadOnlySpin()
{
    auto* spin = new AcceleratedSpinBox;
    spin->ArrowsOnly();
    spin->setMinimumWidth(70);
    return spin;
}

} // namespace

CCalibrTestSetup::CCalibrTestSetup(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CCalibrTestSetup");
    settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    Build();
}

void CCalibrTestSetup::Build()
{
    auto* root = new QVBoxLayout(this);
    root->addWidget(addItem(IDC_TEST_ON, new QCheckBox));
    auto* pulses = new QHBoxLayout;
    pulses->addWidget(addItem(IDC_PULSES_LABEL, new QLabel));
    pulses->addWidget(addItem(IDC_PULSES, ReadOnlySpin()));
    root->addLayout(pulses);

    auto* gain = addItem(IDC_GAIN_GROUP, new QGroupBox);
    auto* gainGrid = new QGridLayout(gain);
    gainGrid->addWidget(addItem(IDC_GAIN_BEFORE, new QRadioButton), 0, 0, 1, 2);
    gainGrid->addWidget(addItem(IDC_GAIN_CONSTANT, new QRadioButton), 1, 0, 1, 2);
    gainGrid->addWidget(addItem(IDC_GAIN_DECREASE, new QRadioButton), 2, 0, 1, 2);
    const int labels[] = {IDC_GAIN_LABEL, IDC_GAIN_STEP_LABEL, IDC_GAIN_MIN_LABEL};
    const int spins[] = {IDC_GAIN, IDC_GAIN_STEP, IDC_GAIN_MIN};
    for (int i = 0; i < 3; ++i) {
        gainGrid->addWidget(addItem(labels[i], new QLabel), i + 3, 0);
        gainGrid->addWidget(addItem(spins[i], ReadOnlySpin()), i + 3, 1);
    }
    gainGrid->addWidget(addItem(IDC_ONLY_FOR, new QLabel), 6, 0, 1, 2);
    root->addWidget(gain);

    auto* threshold = addItem(IDC_THRESHOLD_GROUP, new QGroupBox);
    auto* thresholdGrid = new QGridLayout(threshold);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_BEFORE, new QRadioButton), 0, 0, 1, 3);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_ABSOLUTE, new QRadioButton), 1, 0);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD, ReadOnlySpin()), 1, 1);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_UNIT, new QLabel), 1, 2);
    root->addWidget(threshold);

    auto* reset = addItem(IDC_RESET_GROUP, new QGroupBox);
    auto* resetLayout = new QVBoxLayout(reset);
    resetLayout->addWidget(addItem(IDC_RESET_ON_START, new QCheckBox));
    resetLayout->addWidget(addItem(IDC_RESET_ON_REPEAT, new QCheckBox));
    root->addWidget(reset);
    root->addWidget(addItem(IDC_MARKERS, new QCheckBox));
    root->addWidget(addItem(IDC_AUTO_START, new QCheckBox));
    DialogButtons::AddOkCancel(*this, *root);

    // clicked answers the user's press and not setChecked, so the buttons can be set from code
    // without running these handlers. The numbers passed are the mode values kept in settings:
    // gain 0 before, 1 constant, 2 decrease; threshold 0 before, 1 absolute.
    connect(item<QCheckBox>(IDC_TEST_ON), &QCheckBox::clicked, this, [this] { OnTestOn(); });
    connect(item<QRadioButton>(IDC_GAIN_BEFORE), &QRadioButton::clicked, this, [this] { OnGainMode(0); });
    connect(item<QRadioButton>(IDC_GAIN_CONSTANT), &QRadioButton::clicked, this, [this] { OnGainMode(1); });
    connect(item<QRadioButton>(IDC_GAIN_DECREASE), &QRadioButton::clicked, this, [this] { OnGainMode(2); });
    connect(item<QRadioButton>(IDC_THRESHOLD_BEFORE), &QRadioButton::clicked, this, [this] { OnThresholdMode(0); });
    connect(item<QRadioButton>(IDC_THRESHOLD_ABSOLUTE), &QRadioButton::clicked, this, [this] { OnThresholdMode(1); });
}

// Brings the test fields into ranges the spins can show. The order matters: the minimum gain is
// clamped first because it is the lower bound of the gain, and the decrement comes after both
// because its upper bound is their final difference.
void CCalibrTestSetup::Normalise(TAG_CLB_SETTINGS& s)
{
    const std::uint32_t emissions = s.emitCount;
    // kMinPulses is applied last and wins over the emission count: with emitCount 10 a request for
    // 20 becomes 10, but with emitCount 2 any request becomes 3.
    s.testPulses = std::max(kMinPulses, std::min(std::uint32_t(s.testPulses), emissions));
    s.testThreshold = std::clamp(std::uint32_t(s.testThreshold), kMinThreshold, kMaxThreshold);
    s.testGainMin = std::clamp(std::uint32_t(s.testGainMin), kMinGain, kMaxGain);
    s.testGain = std::clamp(std::uint32_t(s.testGain), std::uint32_t(s.testGainMin), kMaxGain);
    // The gain must exceed the minimum by at least 1, or the clamp of the decrement would get an
    // upper bound of 0 under its lower bound of 1, which std::clamp does not allow. Two equal
    // values of 60 become a minimum of 59; two equal values of 25 become a gain of 26.
    if (s.testGain == s.testGainMin) {
        if (s.testGainMin > kMinGain + 1)
            s.testGainMin = s.testGain - 1;
        else
            s.testGain = s.testGainMin + 1;
    }
    s.testGainStep = std::clamp(std::uint32_t(s.testGainStep), 1u, std::uint32_t(s.testGain - s.testGainMin));
    if (s.testThresholdMode != 0)
        s.testThresholdMode = 1;
    // Values above 2 fold to 2, and 2 then folds to 1, so any mode but 0 opens as constant gain,
    // in keeping with the decrease button that UpdateControls leaves disabled.
    s.testGainMode = std::min(std::uint32_t(s.testGainMode), 2u);
    if (s.testGainMode == 2)
        s.testGainMode = 1;
}

int CCalibrTestSetup::Value(int id) const { return item<QSpinBox>(id)->value(); }

bool CCalibrTestSetup::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(24031)));
    setItemTextId(1, 24032);
    setItemTextId(2, 24033);
    setItemTextId(IDC_TEST_ON, 24034);
    setItemTextId(IDC_PULSES_LABEL, 24035);
    item<QGroupBox>(IDC_GAIN_GROUP)->setTitle(QString::fromStdString(text(24036)));
    setItemTextId(IDC_GAIN_BEFORE, 24037);
    setItemTextId(IDC_GAIN_CONSTANT, 24038);
    setItemTextId(IDC_GAIN_DECREASE, 24039);
    setItemTextId(IDC_GAIN_STEP_LABEL, 24041);
    setItemTextId(IDC_GAIN_MIN_LABEL, 24042);
    item<QGroupBox>(IDC_THRESHOLD_GROUP)->setTitle(QString::fromStdString(text(24043)));
    setItemTextId(IDC_THRESHOLD_BEFORE, 24044);
    setItemTextId(IDC_THRESHOLD_ABSOLUTE, 24045);
    setItemTextId(IDC_THRESHOLD_UNIT, 24046);
    item<QGroupBox>(IDC_RESET_GROUP)->setTitle(QString::fromStdString(text(24047)));
    setItemTextId(IDC_RESET_ON_START, 24048);
    setItemTextId(IDC_RESET_ON_REPEAT, 24049);
    setItemTextId(IDC_MARKERS, 24050);
    setItemTextId(IDC_AUTO_START, 24051);
    setItemTextId(IDC_ONLY_FOR, 24052);

    Normalise(settings);
    const TAG_CLB_SETTINGS& s = settings;
    // The range goes first because QSpinBox cuts a value to the range it has at that moment.
    auto set = [this](int id, std::uint32_t lo, std::uint32_t hi, std::uint32_t value) {
        auto* spin = item<QSpinBox>(id);
        spin->setRange(int(lo), int(hi));
        spin->setValue(int(value));
    };
    set(IDC_PULSES, kMinPulses, std::max(kMinPulses, std::uint32_t(s.emitCount)), s.testPulses);
    set(IDC_THRESHOLD, kMinThreshold, kMaxThreshold, s.testThreshold);
    set(IDC_GAIN, s.testGainMin + 1, kMaxGain, s.testGain);
    set(IDC_GAIN_MIN, kMinGain, s.testGain - 1, s.testGainMin);
    set(IDC_GAIN_STEP, 1, s.testGain - s.testGainMin, s.testGainStep);
    // The spin handlers compare with these to tell a rise from a fall, so they must hold the
    // loaded values before the first signal arrives.
    m_lastGain = int(s.testGain);
    m_lastGainMin = int(s.testGainMin);
    connect(item<QSpinBox>(IDC_GAIN), &QSpinBox::valueChanged, this, [this](int v) { OnGainSpin(v); });
    connect(item<QSpinBox>(IDC_GAIN_MIN), &QSpinBox::valueChanged, this, [this](int v) { OnGainMinSpin(v); });

    checkItem(IDC_TEST_ON, s.testOn != 0);
    checkItem(IDC_RESET_ON_START, s.testResetOnStart != 0);
    checkItem(IDC_RESET_ON_REPEAT, s.testResetOnRepeat != 0);
    checkItem(IDC_MARKERS, s.testMarkers != 0);
    checkItem(IDC_AUTO_START, s.autoStartCalibration != 0);
    UpdateControls();
    return true;
}

void CCalibrTestSetup::UpdateControls()
{
    const TAG_CLB_SETTINGS& s = settings;
    const bool on = s.testOn != 0;
    const std::uint32_t gainMode = s.testGainMode;
    checkItem(IDC_GAIN_BEFORE, gainMode == 0);
    checkItem(IDC_GAIN_CONSTANT, gainMode == 1);
    checkItem(IDC_GAIN_DECREASE, gainMode == 2);
    checkItem(IDC_THRESHOLD_BEFORE, s.testThresholdMode == 0);
    checkItem(IDC_THRESHOLD_ABSOLUTE, s.testThresholdMode == 1);
    for (int id : {int(IDC_PULSES), int(IDC_PULSES_LABEL), int(IDC_RESET_GROUP), int(IDC_RESET_ON_START),
                   int(IDC_RESET_ON_REPEAT), int(IDC_MARKERS)})
        enableItem(id, on);
    enableItem(IDC_GAIN_DECREASE, false);
    // A constant gain can be edited with the test off too; with the test on, any mode but 0 opens
    // the field.
    const bool gain = (on && gainMode != 0) || (!on && gainMode == 1);
    for (int id : {int(IDC_GAIN), int(IDC_GAIN_LABEL)})
        enableItem(id, gain);
    const bool decrease = on && gainMode == 2;
    for (int id : {int(IDC_GAIN_STEP), int(IDC_GAIN_STEP_LABEL), int(IDC_GAIN_MIN), int(IDC_GAIN_MIN_LABEL)})
        enableItem(id, decrease);
    for (int id : {int(IDC_THRESHOLD), int(IDC_THRESHOLD_UNIT)})
        enableItem(id, s.testThresholdMode == 1);
    setItemTextId(IDC_GAIN_LABEL, gainMode == 1 ? kGainValueText : kInitialGainText);
}

void CCalibrTestSetup::OnTestOn()
{
    settings.testOn = isItemChecked(IDC_TEST_ON) ? 1 : 0;
    UpdateControls();
}

void CCalibrTestSetup::OnGainMode(std::uint32_t mode)
{
    settings.testGainMode = mode;
    UpdateControls();
}

void CCalibrTestSetup::OnThresholdMode(std::uint32_t mode)
{
    settings.testThresholdMode = mode;
    UpdateControls();
}

// Runs after the gain has changed and refits its neighbours. With gain 40, minimum 30 and
// decrement 10, a step down to 39 limits the minimum to 25..38 and the decrement to 1..9, and the
// decrement becomes 9. A rising gain only widens the ranges and leaves the decrement alone.
void CCalibrTestSetup::OnGainSpin(int value)
{
    const int minimum = Value(IDC_GAIN_MIN), step = Value(IDC_GAIN_STEP);
    // The gain spin's range starts one above the minimum, so value - 1 is not below the current
    // minimum; the new range leaves the minimum where it is and does not set off its handler in
    // turn.
    item<QSpinBox>(IDC_GAIN_MIN)->setRange(int(kMinGain), value - 1);
    auto* decrement = item<QSpinBox>(IDC_GAIN_STEP);
    decrement->setRange(1, std::max(1, value - minimum));
    if (value < m_lastGain && value - minimum < step)
        decrement->setValue(value - minimum);
    m_lastGain = value;
}

// Mirror of OnGainSpin for the lower bound, where a rise narrows the gap. With gain 40 and
// decrement 10, raising the minimum from 30 to 31 gives the gain the range 32..60 and the
// decrement at most 9.
void CCalibrTestSetup::OnGainMinSpin(int value)
{
    const int gain = Value(IDC_GAIN), step = Value(IDC_GAIN_STEP);
    item<QSpinBox>(IDC_GAIN)->setRange(value + 1, int(kMaxGain));
    auto* decrement = item<QSpinBox>(IDC_GAIN_STEP);
    decrement->setRange(1, std::max(1, gain - value));
    if (value > m_lastGainMin && gain - value < step)
        decrement->setValue(gain - value);
    m_lastGainMin = value;
}

void CCalibrTestSetup::onOK()
{
    // Disabled spins are read as well, so their numbers stay in the record. testOn is absent
    // because OnTestOn has already stored it.
    settings.testPulses = std::uint32_t(Value(IDC_PULSES));
    settings.testThreshold = std::uint32_t(Value(IDC_THRESHOLD));
    settings.testGain = std::uint32_t(Value(IDC_GAIN));
    settings.testGainStep = std::uint32_t(Value(IDC_GAIN_STEP));
    settings.testGainMin = std::uint32_t(Value(IDC_GAIN_MIN));
    settings.testResetOnStart = isItemChecked(IDC_RESET_ON_START) ? 1 : 0;
    settings.testResetOnRepeat = isItemChecked(IDC_RESET_ON_REPEAT) ? 1 : 0;
    settings.testMarkers = isItemChecked(IDC_MARKERS) ? 1 : 0;
    settings.autoStartCalibration = isItemChecked(IDC_AUTO_START) ? 1 : 0;
    settings.testGainMode = isItemChecked(IDC_GAIN_CONSTANT) ? 1 : isItemChecked(IDC_GAIN_DECREASE) ? 2 : 0;
    settings.testThresholdMode = isItemChecked(IDC_THRESHOLD_ABSOLUTE) ? 1 : 0;
    endDialog(QDialog::Accepted);
}
