/*
 * Runs the dialog that edits the limits, the criteria and the quality points for judging noise
 * levels. ASL and STD go through the same code: a Family record holds the control numbers, and the
 * helpers reach the spins through them. The owner puts its record into settings before the dialog
 * runs; onInitDialog normalises it and then fills spins whose ranges depend on each other. From
 * then on the spin handlers move the neighbour's range, so that a lower value stays below its
 * upper one. The families' check boxes reach settings at each click, the criteria and the levels
 * only in onOK.
 */
#include "main/calibration/ui/CNoiseTestQualSetup.h"

#include "main/calibration/ui/LevelSpinBox.h"
#include "main/graphs/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLimitMax = 100.0f, kDeltaMin = 0.01f, kPointMin = 0.5f, kPointMax = 327.0f,
                kDenomMin = 1.2f;
// The tops kLimitMax and kPointMax in the spins' whole hundredths: 100.0 is 10000 and 327.0 is
// 32700. A change to one of a pair needs the same change to the other.
constexpr int kSpinMax = 10000, kPointSpinMax = 32700;

int Hundredths(float value) { return int(std::lround(double(value) * 100.0)); }

// The limits of one family brought into their ranges and into order.
void NormaliseLimits(float& min, float& max, float& delta, float lowest)
{
    // The upper limit gives way when the two are out of order: min 40 with max 30 becomes 40 and
    // 41. With max already at 100 there is no room above, so min drops to 99 instead.
    if (max <= min) {
        if (max == kLimitMax)
            min = kLimitMax - 1;
        else
            max = min + 1;
    }
    delta = std::max(delta, kDeltaMin);
    // The allowed delta can't be wider than the gap between the limits: 40 and 45 with a delta of
    // 8 leave a delta of 5.
    if (max - min < delta)
        delta = max - min;
    // After the cut above, the sum can pass max only by float rounding.
    if (min + delta > max)
        max = min + delta;
    // The step of 1 above may have carried max past the top: min 99.5 with max 50 gives 100.5,
    // which comes back to 100 here.
    max = std::min(kLimitMax, std::max(max, min));
    min = std::max(lowest, std::min(min, max));
}

void NormalisePoints(float& start, float& end, float& denom, float& quality)
{
    start = std::clamp(start, kPointMin, kPointMax);
    end = std::clamp(end, kPointMin, kPointMax);
    denom = std::clamp(denom, kDenomMin, kPointMax);
    quality = std::clamp(quality, 0.0f, 1.0f);
    // The end must lie above the start. Normally it moves to 10 above it; near the top both move,
    // so start 320 with end 300 becomes 317 and 327.
    if (end <= start) {
        end = start + 10;
        if (end > kPointMax) {
            end = kPointMax;
            start = kPointMax - 10;
        }
    }
}

} // namespace

// The last number is the family's lowest limit in hundredths, 1500 here and 30 below; it must
// agree with the 15.0 and 0.3 in Normalise. The two records are told apart by address, so pass
// them on by reference and don't copy them.
const CNoiseTestQualSetup::Family CNoiseTestQualSetup::kAsl{IDC_ASL_ON,    IDC_ASL_MIN_ON, IDC_ASL_MAX_ON,
                                                            IDC_ASL_DELTA_ON, IDC_ASL_MIN, IDC_ASL_MAX,
                                                            IDC_ASL_DELTA, IDC_ASL_START, IDC_ASL_END,
                                                            IDC_ASL_DENOM, IDC_ASL_QUALITY, 1500};
const CNoiseTestQualSetup::Family CNoiseTestQualSetup::kStd{IDC_STD_ON,    IDC_STD_MIN_ON, IDC_STD_MAX_ON,
                                                            IDC_STD_DELTA_ON, IDC_STD_MIN, IDC_STD_MAX,
                                                            IDC_STD_DELTA, IDC_STD_START, IDC_STD_END,
                                                            IDC_STD_DENOM, IDC_STD_QUALITY, 30};

void CNoiseTestQualSetup::Normalise(TAG_CLB_SETTINGS& s)
{
    // Each value is clamped on its own first, because NormaliseLimits compares max with exactly
    // 100 and expects nothing above it. The helpers change their arguments in place, so they work
    // on local copies that are written back at the end.
    float aslMin = std::clamp(float(s.aslMin), 15.0f, kLimitMax), aslMax = std::clamp(float(s.aslMax), 15.0f, kLimitMax);
    float aslDelta = std::clamp(float(s.aslDelta), kDeltaMin, kLimitMax);
    float stdMin = std::clamp(float(s.stdMin), 0.3f, kLimitMax), stdMax = std::clamp(float(s.stdMax), 0.3f, kLimitMax);
    float stdDelta = std::clamp(float(s.stdDelta), kDeltaMin, kLimitMax);
    // The order in both arrays is start, end, denominator, least quality, as NormalisePoints takes
    // them and as the lines at the end store them.
    float a[4] = {s.aslQualityStart, s.aslQualityEnd, s.aslQualityDenom, s.aslQualityMin};
    float t[4] = {s.stdQualityStart, s.stdQualityEnd, s.stdQualityDenom, s.stdQualityMin};
    NormalisePoints(a[0], a[1], a[2], a[3]);
    NormalisePoints(t[0], t[1], t[2], t[3]);
    NormaliseLimits(aslMin, aslMax, aslDelta, 15.0f);
    NormaliseLimits(stdMin, stdMax, stdDelta, 0.3f);
    s.aslMin = aslMin, s.aslMax = aslMax, s.aslDelta = aslDelta;
    s.stdMin = stdMin, s.stdMax = stdMax, s.stdDelta = stdDelta;
    s.aslQualityStart = a[0], s.aslQualityEnd = a[1], s.aslQualityDenom = a[2], s.aslQualityMin = a[3];
    s.stdQualityStart = t[0], s.stdQualityEnd = t[1], s.stdQualityDenom = t[2], s.stdQualityMin = t[3];
}

CNoiseTestQualSetup::CNoiseTestQualSetup(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                                         QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CNoiseTestQualSetup");
    // The defaults stand until the owner assigns its own record, which it must do before the
    // dialog runs, since onInitDialog reads settings.
    settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    Build();
}

// The result of the lookup is dereferenced at once, so id must belong to a LevelSpinBox that Build
// has added.
LevelSpinBox& CNoiseTestQualSetup::Spin(int id) const { return *item<LevelSpinBox>(id); }

void CNoiseTestQualSetup::BuildFamily(const Family& f, QGridLayout& limits, QGridLayout& points, int column)
{
    auto* group = addItem(f.on == IDC_ASL_ON ? 28304 : 28305, new QGroupBox);
    auto* grid = new QGridLayout(group);
    auto* on = addItem(f.on, new QCheckBox);
    grid->addWidget(on, 0, 0, 1, 2);
    // clicked is not emitted by setChecked(), so setting a box from code does not run OnCheck,
    // which would copy all eight boxes into settings, including those not yet filled.
    connect(on, &QCheckBox::clicked, this, [this] { OnCheck(); });
    const bool asl = f.on == IDC_ASL_ON;
    const char* names[] = {asl ? "min ASL" : "min STD", asl ? "max ASL" : "max STD", "max Delta"};
    const int checks[] = {f.minOn, f.maxOn, f.deltaOn};
    const int spins[] = {f.min, f.max, f.delta};
    LevelSpinBox* limitSpins[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* check = addItem(checks[i], new QCheckBox(names[i]));
        grid->addWidget(check, i + 1, 0);
        limitSpins[i] = addItem(spins[i], new LevelSpinBox);
        grid->addWidget(limitSpins[i], i + 1, 1);
        connect(check, &QCheckBox::clicked, this, [this] { OnCheck(); });
    }
    limits.addWidget(group, 0, column);

    // Three labels for each family, numbered 28308 to 28310 and 28311 to 28313; onInitDialog
    // relies on the six being consecutive. In the grid ASL takes columns 0 and 1, STD columns 2
    // and 3.
    const int labelBase = asl ? 28308 : 28311;
    points.addWidget(new QLabel(asl ? " ASL " : " STD "), 0, column * 2 + 1);
    const int pointIds[] = {f.start, f.end, f.denom};
    LevelSpinBox* pointSpins[3] = {};
    for (int i = 0; i < 3; ++i) {
        points.addWidget(addItem(labelBase + i, new QLabel), i + 1, column * 2);
        pointSpins[i] = addItem(pointIds[i], new LevelSpinBox);
        points.addWidget(pointSpins[i], i + 1, column * 2 + 1);
    }
    // The lambdas keep a reference to f after this method returns. That holds because f is one of
    // the two static records, not a temporary.
    connect(limitSpins[0], &QSpinBox::valueChanged, this, [this, &f](int v) { OnMinSpin(f, v); });
    connect(limitSpins[1], &QSpinBox::valueChanged, this, [this, &f](int v) { OnMaxSpin(f, v); });
    LevelSpinBox* start = pointSpins[0];
    LevelSpinBox* end = pointSpins[1];
    // Each point bounds the other, which leaves at least one hundredth between them. With the
    // start at 2000 the end can go down to 2001 and no further.
    connect(start, &QSpinBox::valueChanged, this, [end](int v) { end->setMinimum(v + 1); });
    connect(end, &QSpinBox::valueChanged, this, [start](int v) { start->setMaximum(v - 1); });
}

void CNoiseTestQualSetup::Build()
{
    auto* root = new QVBoxLayout(this);
    auto* limits = new QGridLayout;
    auto* points = new QGridLayout;
    // Both calls fill the same two grids, so the families stand side by side. The least quality
    // spins are not made there but below, in a group of their own.
    BuildFamily(kAsl, *limits, *points, 0);
    BuildFamily(kStd, *limits, *points, 1);
    root->addLayout(limits);

    auto* criteria = addItem(28306, new QGroupBox);
    auto* criteriaLayout = new QHBoxLayout(criteria);
    criteriaLayout->addWidget(addItem(IDC_THREE_SIGMA, new QCheckBox));
    criteriaLayout->addWidget(addItem(IDC_CHAUVENET, new QCheckBox));
    root->addWidget(criteria);

    root->addWidget(addItem(28307, new QLabel));
    root->addLayout(points);
    auto* least = addItem(28314, new QGroupBox);
    auto* leastGrid = new QGridLayout(least);
    leastGrid->addWidget(addItem(28315, new QLabel), 0, 0, 1, 4);
    leastGrid->addWidget(new QLabel("ASL"), 1, 0);
    leastGrid->addWidget(addItem(IDC_ASL_QUALITY, new LevelSpinBox), 1, 1);
    leastGrid->addWidget(new QLabel("STD"), 1, 2);
    leastGrid->addWidget(addItem(IDC_STD_QUALITY, new LevelSpinBox), 1, 3);
    root->addWidget(least);
    DialogButtons::AddOkCancel(*this, *root);
}

void CNoiseTestQualSetup::Show(const Family& f, float min, float max, float delta, float start, float end,
                               float denom, float quality)
{
    const int lo = Hundredths(min), hi = Hundredths(max);
    // The spins couple to each other only for the operator's steps, not while they are filled.
    const QSignalBlocker quiet[] = {QSignalBlocker(&Spin(f.min)), QSignalBlocker(&Spin(f.max)),
                                    QSignalBlocker(&Spin(f.start)), QSignalBlocker(&Spin(f.end))};
    // Each range is set before its value, since a spin forces a value into the range it has at
    // that moment. The ranges come from the partner's value: limits of 30 and 45 let min go up to
    // 4499, max down to 3001 and delta up to 1500.
    Spin(f.min).setRange(f.lowest, hi - 1);
    Spin(f.min).setValue(lo);
    Spin(f.max).setRange(lo + 1, kSpinMax);
    Spin(f.max).setValue(hi);
    Spin(f.delta).setRange(1, hi - lo);
    Spin(f.delta).setValue(Hundredths(delta));
    Spin(f.start).setRange(Hundredths(kPointMin), Hundredths(end) - 1);
    Spin(f.start).setValue(Hundredths(start));
    Spin(f.end).setRange(Hundredths(start) + 1, kPointSpinMax);
    Spin(f.end).setValue(Hundredths(end));
    Spin(f.denom).setRange(Hundredths(kDenomMin), kPointSpinMax);
    Spin(f.denom).setValue(Hundredths(denom));
    Spin(f.quality).setRange(0, 100);
    Spin(f.quality).setValue(Hundredths(quality));
    // The handlers were silent during the filling, so the last values are recorded here; OnMinSpin
    // and OnMaxSpin need them to tell the direction of the first step.
    const int index = &f == &kAsl ? 0 : 1;
    m_lastMin[index] = lo;
    m_lastMax[index] = hi;
}

bool CNoiseTestQualSetup::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(24077)));
    setItemTextId(1, 24078);
    setItemTextId(2, 24079);
    item<QGroupBox>(28304)->setTitle(QString::fromStdString(text(24080)));
    setItemTextId(IDC_ASL_ON, 24081);
    item<QGroupBox>(28305)->setTitle(QString::fromStdString(text(24082)));
    setItemTextId(IDC_STD_ON, 24083);
    item<QGroupBox>(28306)->setTitle(QString::fromStdString(text(24084)));
    setItemTextId(IDC_THREE_SIGMA, 24085);
    setItemTextId(IDC_CHAUVENET, 24086);
    setItemTextId(28307, 24087);
    // Six consecutive labels take six consecutive texts, the ASL points first and then the STD
    // points.
    for (int i = 0; i < 6; ++i)
        setItemTextId(28308 + i, 24088u + std::uint32_t(i));
    item<QGroupBox>(28314)->setTitle(QString::fromStdString(text(24094)));
    setItemTextId(28315, 24095);

    // Must come before Show, which builds the spin ranges from these values and counts on each
    // minimum lying below its maximum.
    Normalise(settings);
    const TAG_CLB_SETTINGS& s = settings;
    Show(kAsl, s.aslMin, s.aslMax, s.aslDelta, s.aslQualityStart, s.aslQualityEnd, s.aslQualityDenom,
         s.aslQualityMin);
    Show(kStd, s.stdMin, s.stdMax, s.stdDelta, s.stdQualityStart, s.stdQualityEnd, s.stdQualityDenom,
         s.stdQualityMin);
    const std::pair<int, std::uint32_t> checks[] = {
        {IDC_ASL_ON, s.aslCheckOn},  {IDC_ASL_MIN_ON, s.aslMinOn}, {IDC_ASL_MAX_ON, s.aslMaxOn},
        {IDC_ASL_DELTA_ON, s.aslDeltaOn}, {IDC_STD_ON, s.stdCheckOn}, {IDC_STD_MIN_ON, s.stdMinOn},
        {IDC_STD_MAX_ON, s.stdMaxOn}, {IDC_STD_DELTA_ON, s.stdDeltaOn}, {IDC_THREE_SIGMA, s.threeSigmaOn},
        {IDC_CHAUVENET, s.chauvenetOn}};
    for (const auto& [id, on] : checks)
        checkItem(id, on != 0);
    // Comes after the boxes are set, because it reads their state from the controls and not from
    // settings.
    UpdateControls();
    return true;
}

void CNoiseTestQualSetup::UpdateControls()
{
    for (const Family* f : {&kAsl, &kStd}) {
        const bool on = isItemChecked(f->on);
        const std::pair<int, int> limits[] = {{f->minOn, f->min}, {f->maxOn, f->max}, {f->deltaOn, f->delta}};
        // A limit's box follows the family's box; its spin needs both. Disabling leaves the check
        // marks alone, so switching the family on again brings back the same choice.
        for (const auto& [check, spin] : limits) {
            enableItem(check, on);
            enableItem(spin, on && isItemChecked(check));
        }
    }
}

void CNoiseTestQualSetup::OnCheck()
{
    // The only place that stores these eight flags; onOK does not read them again. A cancelled
    // dialog still has them in its own settings, so the owner must take the record only after OK.
    TAG_CLB_SETTINGS& s = settings;
    s.aslCheckOn = isItemChecked(IDC_ASL_ON), s.aslMinOn = isItemChecked(IDC_ASL_MIN_ON);
    s.aslMaxOn = isItemChecked(IDC_ASL_MAX_ON), s.aslDeltaOn = isItemChecked(IDC_ASL_DELTA_ON);
    s.stdCheckOn = isItemChecked(IDC_STD_ON), s.stdMinOn = isItemChecked(IDC_STD_MIN_ON);
    s.stdMaxOn = isItemChecked(IDC_STD_MAX_ON), s.stdDeltaOn = isItemChecked(IDC_STD_DELTA_ON);
    UpdateControls();
}

void CNoiseTestQualSetup::OnMinSpin(const Family& f, int value)
{
    // Keeps the allowed delta within the gap as min moves. With max 4500 and delta 500, raising
    // min from 4000 to 4001 leaves room for 499, and delta follows down to it. Lowering min only
    // raises delta's maximum and leaves its value.
    const int index = &f == &kAsl ? 0 : 1;
    const int max = Spin(f.max).value();
    Spin(f.max).setMinimum(value + 1);
    const int room = max - value;
    LevelSpinBox& delta = Spin(f.delta);
    // Read before setMaximum, which can itself lower the value.
    const int before = delta.value();
    delta.setMaximum(std::max(1, room));
    if (value > m_lastMin[index] && room < before)
        delta.setValue(room);
    m_lastMin[index] = value;
}

void CNoiseTestQualSetup::OnMaxSpin(const Family& f, int value)
{
    // The mirror of OnMinSpin: here a falling max narrows the gap. With min 3000 and delta 450,
    // taking max from 3500 to 3400 brings delta down to 400.
    const int index = &f == &kAsl ? 0 : 1;
    const int min = Spin(f.min).value();
    Spin(f.min).setMaximum(value - 1);
    const int room = value - min;
    LevelSpinBox& delta = Spin(f.delta);
    const int before = delta.value();
    delta.setMaximum(std::max(1, room));
    if (value < m_lastMax[index] && room < before)
        delta.setValue(room);
    m_lastMax[index] = value;
}

void CNoiseTestQualSetup::onOK()
{
    TAG_CLB_SETTINGS& s = settings;
    s.threeSigmaOn = isItemChecked(IDC_THREE_SIGMA) ? 1 : 0;
    s.chauvenetOn = isItemChecked(IDC_CHAUVENET) ? 1 : 0;
    // Levels are read from disabled spins too, so a limit that is switched off keeps its number
    // for later. Having passed through whole hundredths, a value such as 15.004 comes back without
    // its last digit even if nobody touched it.
    s.aslMin = Spin(IDC_ASL_MIN).Level(), s.aslMax = Spin(IDC_ASL_MAX).Level(), s.aslDelta = Spin(IDC_ASL_DELTA).Level();
    s.aslQualityStart = Spin(IDC_ASL_START).Level(), s.aslQualityEnd = Spin(IDC_ASL_END).Level();
    s.aslQualityDenom = Spin(IDC_ASL_DENOM).Level(), s.aslQualityMin = Spin(IDC_ASL_QUALITY).Level();
    s.stdMin = Spin(IDC_STD_MIN).Level(), s.stdMax = Spin(IDC_STD_MAX).Level(), s.stdDelta = Spin(IDC_STD_DELTA).Level();
    s.stdQualityStart = Spin(IDC_STD_START).Level(), s.stdQualityEnd = Spin(IDC_STD_END).Level();
    s.stdQualityDenom = Spin(IDC_STD_DENOM).Level(), s.stdQualityMin = Spin(IDC_STD_QUALITY).Level();
    endDialog(QDialog::Accepted);
}
