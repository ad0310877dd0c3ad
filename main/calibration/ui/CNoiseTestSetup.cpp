/*
 * Runs the dialog that sets up the noise test: its gain, excess, duration and counted time, what
 * is reset, and which threshold applies afterwards. It edits its own copy in settings, which the
 * owner fills before the run and takes back after OK. The duration, the counted time, the
 * threshold and the main switch are stored by their handlers as they change, because other
 * controls depend on them; the rest is read in onOK. While code fills the spins, m_bShowing keeps
 * the duration and threshold handlers from taking that for the operator's input. The Evaluation
 * button hands the whole record to CNoiseTestQualSetup.
 */
#include "main/calibration/ui/CNoiseTestSetup.h"

#include "main/calibration/ui/AcceleratedSpinBox.h"
#include "main/calibration/ui/BandSlider.h"
#include "main/calibration/ui/CNoiseTestQualSetup.h"
#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"
#include "main/graphs/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint32_t kGainMin = 26, kGainMax = 60;
constexpr std::uint32_t kDurationMin = 7, kDurationMax = 100;
constexpr std::uint32_t kCountedMin = 3, kCountedMax = 32;
constexpr std::uint32_t kExcessMin = 6, kExcessMax = 30, kExcessSpinMax = 100;
constexpr std::uint32_t kAbsoluteMax = 60;
constexpr int kSliderPage = 10;

// The spin is returned without a parent; the layout the caller adds it to gives it one, and with
// that an owner.
AcceleratedSpinBox* ArrowSpin(int lo, int hi)
{
    auto* spin = new AcceleratedSpinBox;
    spin->setRange(lo, hi);
    spin->ArrowsOnly();
    spin->setMinimumWidth(70);
    return spin;
}

// The counted part of a test: at most the test less three seconds.
std::uint32_t CountedWithin(std::uint32_t counted, std::uint32_t duration)
{
    // The numbers are unsigned, so without the test a duration of 2 would wrap round to a huge
    // limit instead of giving 0. A duration of 10 cuts a counted time of 32 to 7.
    return duration >= 3 ? std::min(counted, duration - 3) : 0;
}

} // namespace

CNoiseTestSetup::CNoiseTestSetup(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CNoiseTestSetup");
    settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    Build();
}

// Dereferences the lookup, so it may be used only once Build has added the slider.
BandSlider& CNoiseTestSetup::Slider() const { return *item<BandSlider>(IDC_COUNTED_SLIDER); }

void CNoiseTestSetup::Build()
{
    auto* root = new QVBoxLayout(this);
    root->addWidget(addItem(IDC_TEST_ON, new QCheckBox));
    auto* valuation = addItem(IDC_VALUATION_GROUP, new QGroupBox);
    auto* grid = new QGridLayout(valuation);
    grid->addWidget(addItem(IDC_PARAMETERS_LABEL, new QLabel), 0, 0, 1, 2);
    const int labels[] = {IDC_GAIN_LABEL, IDC_EXCESS_LABEL, IDC_DURATION_LABEL};
    const int spins[] = {IDC_GAIN, IDC_EXCESS, IDC_DURATION};
    // The rows run in the order of the labels and spins above: gain, excess, duration.
    const int ranges[][2] = {{int(kGainMin), int(kGainMax)}, {int(kExcessMin), int(kExcessSpinMax)},
                             {int(kDurationMin), int(kDurationMax)}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(addItem(labels[i], new QLabel), i + 1, 0);
        grid->addWidget(addItem(spins[i], ArrowSpin(ranges[i][0], ranges[i][1])), i + 1, 1);
    }
    auto* counted = addItem(IDC_COUNTED_GROUP, new QGroupBox);
    auto* countedGrid = new QGridLayout(counted);
    auto* slider = addItem(IDC_COUNTED_SLIDER, new BandSlider);
    // This is the slider's full scale. The part of it the operator may use is narrower and follows
    // the duration; OnDuration sets it with SetBand.
    slider->setRange(1, int(kCountedMax));
    slider->setPageStep(kSliderPage);
    countedGrid->addWidget(addItem(IDC_SLIDER_MIN, new QLabel), 0, 0);
    countedGrid->addWidget(slider, 0, 1);
    countedGrid->addWidget(addItem(IDC_SLIDER_MAX, new QLabel), 0, 2);
    auto* countedText = addItem(IDC_COUNTED, new QLineEdit);
    // The field only shows the counted time; OnDuration and OnSlider write it, and nothing reads
    // it back.
    countedText->setReadOnly(true);
    countedText->setMaximumWidth(50);
    countedGrid->addWidget(countedText, 0, 3);
    countedGrid->addWidget(addItem(IDC_COUNTED_UNIT, new QLabel), 0, 4);
    grid->addWidget(counted, 4, 0, 1, 2);
    grid->addWidget(addItem(IDC_EVALUATION, new QPushButton), 5, 0, 1, 2);
    root->addWidget(valuation);

    auto* reset = addItem(IDC_RESET_GROUP, new QGroupBox);
    auto* resetLayout = new QVBoxLayout(reset);
    resetLayout->addWidget(addItem(IDC_RESET_ON_START, new QCheckBox));
    resetLayout->addWidget(addItem(IDC_RESET_ON_REPEAT, new QCheckBox));
    root->addWidget(reset);
    root->addWidget(addItem(IDC_MARKERS, new QCheckBox));
    root->addWidget(addItem(IDC_AUTO_START, new QCheckBox));

    auto* threshold = addItem(IDC_THRESHOLD_GROUP, new QGroupBox);
    auto* thresholdGrid = new QGridLayout(threshold);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_BEFORE, new QRadioButton), 0, 0, 1, 3);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_EXCESS, new QRadioButton), 1, 0, 1, 3);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_ABSOLUTE, new QRadioButton), 2, 0);
    // The widest range the spin needs; ShowPolicy narrows it to 30 at the top unless the absolute
    // threshold is chosen.
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD, ArrowSpin(int(kExcessMin), int(kAbsoluteMax))), 2, 1);
    thresholdGrid->addWidget(addItem(IDC_THRESHOLD_UNIT, new QLabel), 2, 2);
    root->addWidget(threshold);
    DialogButtons::AddOkCancel(*this, *root);

    // The connections come last, because setting a range can already change a value: a new spin
    // stands at 0, and a range from 7 moves it to 7. Connected earlier, the handlers would write
    // such values into settings.
    connect(item<QCheckBox>(IDC_TEST_ON), &QCheckBox::clicked, this, [this] { OnTestOn(); });
    // The numbers 0, 1 and 2 are what thresholdAfterTest stores: 0 leaves the threshold spin
    // disabled, 1 uses it for the excess and 2 for the absolute value.
    connect(item<QRadioButton>(IDC_THRESHOLD_BEFORE), &QRadioButton::clicked, this, [this] { OnThresholdMode(0); });
    connect(item<QRadioButton>(IDC_THRESHOLD_EXCESS), &QRadioButton::clicked, this, [this] { OnThresholdMode(1); });
    connect(item<QRadioButton>(IDC_THRESHOLD_ABSOLUTE), &QRadioButton::clicked, this, [this] { OnThresholdMode(2); });
    connect(item<QSpinBox>(IDC_THRESHOLD), &QSpinBox::valueChanged, this, [this](int v) { OnThresholdSpin(v); });
    connect(item<QSpinBox>(IDC_DURATION), &QSpinBox::valueChanged, this, [this](int v) { OnDuration(v); });
    connect(slider, &QSlider::valueChanged, this, [this](int v) { OnSlider(v); });
    connect(item<QPushButton>(IDC_EVALUATION), &QPushButton::clicked, this, [this] { OnEvaluation(); });
}

void CNoiseTestSetup::Normalise(TAG_CLB_SETTINGS& s)
{
    s.noiseTestGain = std::clamp(std::uint32_t(s.noiseTestGain), kGainMin, kGainMax);
    s.noiseDuration = std::clamp(std::uint32_t(s.noiseDuration), kDurationMin, kDurationMax);
    s.noiseCountedTime = std::clamp(std::uint32_t(s.noiseCountedTime), kCountedMin, kCountedMax);
    s.noiseAutoExcess = std::clamp(std::uint32_t(s.noiseAutoExcess), kExcessMin, kExcessMax);
    s.thresholdExcess = std::clamp(std::uint32_t(s.thresholdExcess), kExcessMin, kExcessMax);
    s.thresholdAbsolute = std::clamp(std::uint32_t(s.thresholdAbsolute), kExcessMin, kAbsoluteMax);
    // An unknown policy above 2 becomes 2, the absolute threshold.
    s.thresholdAfterTest = std::min(std::uint32_t(s.thresholdAfterTest), 2u);
    // Must follow the clamping of the duration, on which it depends. Even the shortest test of 7
    // leaves 4, so the result does not fall below kCountedMin; a test of 10 with 32 counted gives
    // 7.
    s.noiseCountedTime = CountedWithin(s.noiseCountedTime, s.noiseDuration);
}

bool CNoiseTestSetup::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(24053)));
    setItemTextId(1, 24054);
    setItemTextId(2, 24055);
    setItemTextId(IDC_TEST_ON, 24056);
    setItemTextId(IDC_GAIN_LABEL, 24057);
    setItemTextId(IDC_EXCESS_LABEL, 24058);
    setItemTextId(IDC_DURATION_LABEL, 24059);
    item<QGroupBox>(IDC_COUNTED_GROUP)->setTitle(QString::fromStdString(text(24060)));
    setItemTextId(IDC_SLIDER_MIN, 24061);
    setItemTextId(IDC_SLIDER_MAX, 24062);
    setItemTextId(IDC_COUNTED_UNIT, 24063);
    item<QGroupBox>(IDC_VALUATION_GROUP)->setTitle(QString::fromStdString(text(24064)));
    setItemTextId(IDC_PARAMETERS_LABEL, 24065);
    setItemTextId(IDC_EVALUATION, 24066);
    item<QGroupBox>(IDC_RESET_GROUP)->setTitle(QString::fromStdString(text(24067)));
    setItemTextId(IDC_RESET_ON_START, 24068);
    setItemTextId(IDC_RESET_ON_REPEAT, 24069);
    setItemTextId(IDC_MARKERS, 24070);
    setItemTextId(IDC_AUTO_START, 24071);
    item<QGroupBox>(IDC_THRESHOLD_GROUP)->setTitle(QString::fromStdString(text(24072)));
    setItemTextId(IDC_THRESHOLD_BEFORE, 24073);
    setItemTextId(IDC_THRESHOLD_EXCESS, 24074);
    setItemTextId(IDC_THRESHOLD_ABSOLUTE, 24075);
    setItemTextId(IDC_THRESHOLD_UNIT, 24076);

    // Brings the record into range before the controls show it, so that the spins for gain,
    // duration and threshold don't have to alter a value on the way in.
    Normalise(settings);
    // From here to the reset below, OnDuration and OnThresholdSpin return at once. OnSlider has no
    // such test, but the slider isn't touched in between.
    m_bShowing = true;
    item<QSpinBox>(IDC_GAIN)->setValue(int(settings.noiseTestGain));
    item<QSpinBox>(IDC_EXCESS)->setValue(int(settings.noiseAutoExcess));
    const std::uint32_t counted = settings.noiseCountedTime;
    item<QSpinBox>(IDC_DURATION)->setValue(int(settings.noiseDuration));
    settings.noiseCountedTime = counted;
    checkItem(IDC_TEST_ON, settings.noiseTestOn != 0);
    checkItem(IDC_RESET_ON_START, settings.noiseResetOnStart != 0);
    checkItem(IDC_RESET_ON_REPEAT, settings.noiseResetOnRepeat != 0);
    checkItem(IDC_MARKERS, settings.noiseMarkers != 0);
    checkItem(IDC_AUTO_START, settings.autoStartTest != 0);
    ShowPolicy();
    m_bShowing = false;
    // OnDuration did nothing during the filling, so it is called by hand once the flag is down.
    // This call sets the slider's band and position and the text beside it for the first time.
    OnDuration(int(settings.noiseDuration));
    UpdateControls();
    return true;
}

void CNoiseTestSetup::ShowPolicy()
{
    const std::uint32_t policy = settings.thresholdAfterTest;
    checkItem(IDC_THRESHOLD_BEFORE, policy == 0);
    checkItem(IDC_THRESHOLD_EXCESS, policy == 1);
    checkItem(IDC_THRESHOLD_ABSOLUTE, policy == 2);
    // The old state is kept and put back, not simply cleared, because onInitDialog calls this with
    // the flag already set and still needs it afterwards.
    const bool showing = m_bShowing;
    m_bShowing = true; // the spin's new range and value are no operator's step
    auto* spin = item<QSpinBox>(IDC_THRESHOLD);
    // The range is set first, and it may force the old value: going from absolute 50 to the excess
    // policy, the spin drops to 30. Without the flag OnThresholdSpin would store that 30 over the
    // saved excess before the next line could show it.
    if (policy == 2) {
        spin->setRange(int(kExcessMin), int(kAbsoluteMax));
        spin->setValue(int(settings.thresholdAbsolute));
    } else {
        spin->setRange(int(kExcessMin), int(kExcessMax));
        spin->setValue(int(settings.thresholdExcess));
    }
    m_bShowing = showing;
}

void CNoiseTestSetup::UpdateControls()
{
    const bool on = settings.noiseTestOn != 0;
    // The box for the test itself is not in this list, so the operator can switch the test on
    // again. Disabling changes no values.
    for (int id : {int(IDC_GAIN), int(IDC_GAIN_LABEL), int(IDC_EXCESS), int(IDC_EXCESS_LABEL), int(IDC_DURATION),
                   int(IDC_DURATION_LABEL), int(IDC_COUNTED_SLIDER), int(IDC_COUNTED), int(IDC_COUNTED_GROUP),
                   int(IDC_SLIDER_MIN), int(IDC_SLIDER_MAX), int(IDC_COUNTED_UNIT), int(IDC_VALUATION_GROUP),
                   int(IDC_PARAMETERS_LABEL), int(IDC_EVALUATION), int(IDC_RESET_GROUP), int(IDC_RESET_ON_START),
                   int(IDC_RESET_ON_REPEAT), int(IDC_MARKERS), int(IDC_AUTO_START), int(IDC_THRESHOLD_GROUP),
                   int(IDC_THRESHOLD_BEFORE), int(IDC_THRESHOLD_EXCESS), int(IDC_THRESHOLD_ABSOLUTE)})
        enableItem(id, on);
    // The threshold spin needs both the test and a policy that uses a number, so it is handled
    // apart from the list.
    const bool value = on && settings.thresholdAfterTest != 0;
    enableItem(IDC_THRESHOLD, value);
    enableItem(IDC_THRESHOLD_UNIT, value);
}

void CNoiseTestSetup::OnTestOn()
{
    // Stored before the update, because UpdateControls looks at settings and not at the box.
    settings.noiseTestOn = isItemChecked(IDC_TEST_ON) ? 1 : 0;
    UpdateControls();
}

void CNoiseTestSetup::OnThresholdMode(std::uint32_t mode)
{
    // The mode goes in first, since both calls below read it from settings. The focus comes last:
    // under mode 0 the spin was disabled, and a disabled widget does not take the focus.
    settings.thresholdAfterTest = mode;
    ShowPolicy();
    UpdateControls();
    if (mode != 0)
        item(IDC_THRESHOLD)->setFocus();
}

void CNoiseTestSetup::OnThresholdSpin(int value)
{
    if (m_bShowing)
        return;
    // Each policy has its own number, so switching between them and back loses neither. Under
    // policy 0 nothing is stored.
    if (settings.thresholdAfterTest == 1)
        settings.thresholdExcess = std::uint32_t(value);
    else if (settings.thresholdAfterTest == 2)
        settings.thresholdAbsolute = std::uint32_t(value);
}

void CNoiseTestSetup::OnDuration(int value)
{
    if (m_bShowing)
        return;
    settings.noiseDuration = std::uint32_t(value);
    // A shorter test cuts the counted time, and a longer one does not bring it back: with 15
    // counted, going from 20 to 10 gives 7, and it stays 7 on the return to 20.
    settings.noiseCountedTime = CountedWithin(settings.noiseCountedTime, settings.noiseDuration);
    BandSlider& slider = Slider();
    // The band ends three seconds before the test does, the same margin as in CountedWithin: a
    // test of 10 gives 3 to 7. The two must change together.
    slider.SetBand(int(kCountedMin), int(settings.noiseDuration) - 3);
    // Keeps setValue from calling OnSlider; the text is therefore written here.
    const QSignalBlocker quiet(&slider);
    slider.setValue(int(settings.noiseCountedTime));
    setItemText(IDC_COUNTED, std::to_string(settings.noiseCountedTime));
}

void CNoiseTestSetup::OnSlider(int value)
{
    BandSlider& slider = Slider();
    const int counted = slider.Clamp(value);
    settings.noiseCountedTime = std::uint32_t(counted);
    setItemText(IDC_COUNTED, std::to_string(counted));
    // When the band does not admit the position, the slider is moved to the value that was stored.
    // Its signals are blocked so that this move does not enter OnSlider again.
    if (counted != value) {
        const QSignalBlocker quiet(&slider);
        slider.setValue(counted);
    }
}

void CNoiseTestSetup::OnEvaluation()
{
    CNoiseTestQualSetup dialog(strings(), &prompt(), this);
    // The inner dialog works on a copy, so Cancel there drops its changes. After OK the whole
    // record can be taken over, because that dialog changes only the limit, criteria and quality
    // fields. Edits here that are still only in the controls are not lost either, since onOK reads
    // them later.
    dialog.settings = settings;
    if (DialogRunner::run(dialog) == plat::IDOK)
        settings = dialog.settings;
}

void CNoiseTestSetup::onOK()
{
    // Gain, excess and the four boxes have no handler, so this is where they enter settings. The
    // main switch, the counted time and the threshold are already there from their handlers.
    settings.noiseTestGain = std::uint32_t(item<QSpinBox>(IDC_GAIN)->value());
    settings.noiseAutoExcess = std::uint32_t(item<QSpinBox>(IDC_EXCESS)->value());
    settings.noiseDuration = std::uint32_t(item<QSpinBox>(IDC_DURATION)->value());
    settings.noiseResetOnStart = isItemChecked(IDC_RESET_ON_START) ? 1 : 0;
    settings.noiseResetOnRepeat = isItemChecked(IDC_RESET_ON_REPEAT) ? 1 : 0;
    settings.noiseMarkers = isItemChecked(IDC_MARKERS) ? 1 : 0;
    settings.autoStartTest = isItemChecked(IDC_AUTO_START) ? 1 : 0;
    endDialog(QDialog::Accepted);
}
