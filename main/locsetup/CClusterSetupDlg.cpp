/*
 * Edits the cluster legend held in m_legend. The thresholds there are the source of two arrays of
 * shown numbers: ShowIntervals() derives the arrays, and updateData(false) then puts them into
 * read-only edits. A spin press goes through OnBoundSpin(), which changes one threshold and
 * repeats that path. Colours go from the chooser straight into the palettes and from there to the
 * swatches. The judging mode and the cell sizes pass through doDataExchange() in both directions.
 */
#include "main/locsetup/CClusterSetupDlg.h"

#include "main/locsetup/ColourSwatch.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ClusterBounds.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupStrings.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "kernel/settings/channels/UpDownButtons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kModeGroup = 28171, kCountGroup = 28172, kAmpGroup = 28190, kSizeGroup = 28214;
constexpr int kSizeLabels[3] = {28215, 28216, 28217};

// The static texts of each class row: interval caption, "Color:", and for counts "from:" and
// "to:", for amplitudes the "Amplitude [dB]" caption, "from:" and "to:" (0 where a row has none).
struct RowLabels {
    int interval, colour, from, to, amplitude;
};
constexpr RowLabels kCountRows[5] = {{28173, 28174, 28044, 28045, 0},
                                     {28175, 28176, 28177, 28178, 0},
                                     {28179, 28180, 28181, 28182, 0},
                                     {28183, 28184, 28185, 28186, 0},
                                     {28187, 28188, 28189, 0, 0}};
constexpr RowLabels kAmpRows[5] = {{28191, 28193, 0, 28194, 28192},
                                   {28195, 28197, 28198, 28199, 28196},
                                   {28200, 28202, 28203, 28204, 28201},
                                   {28205, 28207, 28208, 28209, 28206},
                                   {28210, 28212, 28213, 0, 28211}};
constexpr int kModeIds[3] = {CClusterSetupDlg::IDC_MODE_ABSOLUTE, CClusterSetupDlg::IDC_MODE_TOTAL,
                             CClusterSetupDlg::IDC_MODE_MAXIMUM};

// String identifiers of the texts.
constexpr std::uint32_t kOk = 24471, kCancel = 24472, kModeCaption = 24473, kModeTexts = 24474;
constexpr std::uint32_t kCountCaption = 24477, kIntervalNames = 24478, kColour = 24483, kFrom = 24484, kTo = 24485;
constexpr std::uint32_t kMoreThan = 24486, kAmpCaption = 24487, kAmplitude = 24488, kSetColour = 24489;
constexpr std::uint32_t kSizeCaption = 24490, kSizeTexts = 24491;

// The edit of a row's "from" and "to" (0 where the row has none).
int CountFromEdit(int k) { return k == 0 ? CClusterSetupDlg::IDC_COUNT_EDIT : k < 4 ? CClusterSetupDlg::IDC_COUNT_EDIT + 2 * k : CClusterSetupDlg::IDC_COUNT_EDIT + 8; }
// With IDC_COUNT_EDIT at 1311, row 2 has its "from" at 1315 and its "to" at 1316, while the last
// row has only 1319. The offsets must match the order in which ShowIntervals() fills shownCounts_.
int CountToEdit(int k) { return k < 4 ? CClusterSetupDlg::IDC_COUNT_EDIT + 2 * k + 1 : 0; }
// The amplitude ids begin with a "to", as the lowest class has no "from". Row 2 therefore has 1324
// and 1325, and row 4 only 1328.
int AmpFromEdit(int k) { return k == 0 ? 0 : k < 4 ? CClusterSetupDlg::IDC_AMP_EDIT + 2 * k - 1 : CClusterSetupDlg::IDC_AMP_EDIT + 7; }
int AmpToEdit(int k) { return k < 4 ? CClusterSetupDlg::IDC_AMP_EDIT + 2 * k : 0; }

// Read-only, because a bound may change only by a spin step, where ClusterBounds::Accepts() can
// refuse it.
QLineEdit* ShownValue()
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setFixedWidth(70);
    return edit;
}

} // namespace

// The unit kind is passed as a callback holding a reference to the kernel, so the kernel must
// outlive the dialog.
CClusterSetupDlg::CClusterSetupDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    Build();
}

// Builds the five rows of one group, steered by the zeros in the label tables: a row without a
// "from" or "to" label gets no edit for it, and one without a "to" gets no spin button either. In
// both tables that is row 4, which keeps the four-entry spin arrays from being indexed past their
// end.
QWidget* CClusterSetupDlg::BuildClasses(bool amplitude)
{
    auto* box = addItem(amplitude ? kAmpGroup : kCountGroup, new QGroupBox);
    auto* grid = new QGridLayout(box);
    for (int k = 0; k < 5; ++k) {
        const RowLabels& labels = amplitude ? kAmpRows[k] : kCountRows[k];
        grid->addWidget(addItem(labels.interval, new QLabel), k, 0);
        grid->addWidget(amplitude ? addItem(labels.amplitude, new QLabel) : addItem(IDC_COUNT_CAPTION + k, new QLabel), k, 1);
        const int from = amplitude ? AmpFromEdit(k) : CountFromEdit(k);
        const int to = amplitude ? AmpToEdit(k) : CountToEdit(k);
        if (labels.from != 0) {
            grid->addWidget(addItem(labels.from, new QLabel), k, 2, Qt::AlignRight);
            grid->addWidget(addItem(from, ShownValue()), k, 3);
        }
        if (labels.to != 0) {
            grid->addWidget(addItem(labels.to, new QLabel), k, 4, Qt::AlignRight);
            auto* edit = addItem(to, ShownValue());
            grid->addWidget(edit, k, 5);
            auto* spin = addItem((amplitude ? kAmpSpins : kCountSpins)[std::size_t(k)], new UpDownButtons(edit));
            grid->addWidget(spin, k, 6);
            // The group and row are captured by value, since the connection lives on after the
            // loop has ended.
            connect(spin, &UpDownButtons::stepped, this, [this, amplitude, k](int delta) { OnBoundSpin(amplitude, k, delta); });
        }
        grid->addWidget(addItem(labels.colour, new QLabel), k, 7, Qt::AlignRight);
        // The swatches of both groups share one run of ten ids: count row 4 has 1035 and amplitude
        // row 0 follows with 1036.
        grid->addWidget(addItem((amplitude ? IDC_COUNT_SWATCH + 5 : IDC_COUNT_SWATCH) + k, new ColourSwatch), k, 8);
        auto* button = addItem((amplitude ? IDC_AMP_COLOUR : IDC_COUNT_COLOUR) + k, new QPushButton);
        grid->addWidget(button, k, 9);
        connect(button, &QPushButton::clicked, this, [this, amplitude, k] { OnSetColour(amplitude, k); });
    }
    grid->setColumnMinimumWidth(1, 150);
    return box;
}

void CClusterSetupDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* mode = addItem(kModeGroup, new QGroupBox);
    auto* modeLayout = new QVBoxLayout(mode);
    for (int id : kModeIds) {
        auto* radio = addItem(id, new QRadioButton);
        modeLayout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &CClusterSetupDlg::OnModeChanged);
    }
    top->addWidget(mode);
    top->addWidget(BuildClasses(false));
    top->addWidget(BuildClasses(true));

    auto* size = addItem(kSizeGroup, new QGroupBox);
    auto* sizeLayout = new QHBoxLayout(size);
    const int edits[3] = {IDC_LENGTH, IDC_WIDTH, IDC_HEIGHT};
    for (int i = 0; i < 3; ++i) {
        sizeLayout->addWidget(addItem(kSizeLabels[i], new QLabel));
        auto* edit = addItem(edits[i], new QLineEdit);
        edit->setFixedWidth(90);
        sizeLayout->addWidget(edit);
    }
    sizeLayout->addStretch();
    top->addWidget(size);
    DialogButtons::AddOkCancel(*this, *top);
}

// The steps build on each other: captions first, then the unit in the size title, the size edits
// bound to their fields and the shown numbers derived. updateData(false) comes last because it
// writes those numbers and fields to the controls.
bool CClusterSetupDlg::onInitDialog()
{
    units_.Refresh(); // the unit in force when the dialog opens
    setWindowTitle(QString::fromStdString(text(locsetup_ids::CLUSTER_TITLE)));
    setItemTextId(1, kOk);
    setItemTextId(2, kCancel);
    DialogTexts::Apply(*this, {{kModeGroup, kModeCaption},
                               {IDC_MODE_ABSOLUTE, kModeTexts},
                               {IDC_MODE_TOTAL, kModeTexts + 1},
                               {IDC_MODE_MAXIMUM, kModeTexts + 2},
                               {kCountGroup, kCountCaption},
                               {kAmpGroup, kAmpCaption},
                               {kSizeGroup, kSizeCaption}});
    for (int k = 0; k < 5; ++k)
        for (const RowLabels& row : {kCountRows[k], kAmpRows[k]}) {
            // The interval names are consecutive strings shared by both groups, so row 2 takes
            // 24480 in each.
            setItemTextId(row.interval, kIntervalNames + std::uint32_t(k));
            setItemTextId(row.colour, kColour);
            if (row.from != 0)
                setItemTextId(row.from, k == 4 ? kMoreThan : kFrom);
            if (row.to != 0)
                setItemTextId(row.to, kTo);
            if (row.amplitude != 0)
                setItemTextId(row.amplitude, kAmplitude);
        }
    for (int k = 0; k < 5; ++k) {
        setItemTextId(IDC_COUNT_COLOUR + k, kSetColour);
        setItemTextId(IDC_AMP_COLOUR + k, kSetColour);
    }
    for (int i = 0; i < 3; ++i)
        setItemTextId(kSizeLabels[i], kSizeTexts + std::uint32_t(i));
    // ApplyUnits() works on the caption already set from kSizeCaption, so this must stay after
    // DialogTexts::Apply().
    if (auto* box = item<QGroupBox>(kSizeGroup))
        box->setTitle(QString::fromStdString(units_.ApplyUnits(box->title().toStdString())));
    // The edits are bound to the fields by address, and ConvertEdits() later uses these bindings.
    // They have to exist before the first updateData(false), or the sizes would not appear.
    units_.AddEdit(item<QLineEdit>(IDC_LENGTH), &m_legend.cellWidth);
    units_.AddEdit(item<QLineEdit>(IDC_WIDTH), &m_legend.cellHeight);
    units_.AddEdit(item<QLineEdit>(IDC_HEIGHT), &m_legend.cellDepth);
    ShowIntervals();
    ShowSwatches();
    SetCountCaptions();
    updateData(false);
    return true;
}

// Lays the shown numbers out in the order of the edit ids, so that index i belongs to the first id
// plus i in doDataExchange(). Counts run "from", "to" class by class. Amplitudes start with a
// "to", so each is followed by the "from" of the next class: for k = 1, indices 2 and 3 hold
// from[1] and to[1] of the counts, but to[1] and from[2] of the amplitudes.
void CClusterSetupDlg::ShowIntervals()
{
    const ClusterBounds::Shown counts = ClusterBounds::ShownValues(m_legend.countThresholds);
    const ClusterBounds::Shown amps = ClusterBounds::ShownValues(m_legend.valueThresholds);
    for (int k = 0; k < 4; ++k) {
        shownCounts_[std::size_t(2 * k)] = counts.from[std::size_t(k)];
        shownCounts_[std::size_t(2 * k + 1)] = counts.to[std::size_t(k)];
        shownAmplitudes_[std::size_t(2 * k)] = amps.to[std::size_t(k)];
        // Stops at class 3, because the last class shows moreThan instead of a "from"; that value
        // takes index 7 below.
        if (k < 3)
            shownAmplitudes_[std::size_t(2 * k + 1)] = amps.from[std::size_t(k + 1)];
    }
    shownCounts_[8] = counts.moreThan;
    shownAmplitudes_[7] = amps.moreThan;
}

void CClusterSetupDlg::ShowSwatches()
{
    for (int k = 0; k < 5; ++k) {
        item<ColourSwatch>(IDC_COUNT_SWATCH + k)->SetColour(m_legend.countPalette[k]);
        item<ColourSwatch>(IDC_COUNT_SWATCH + 5 + k)->SetColour(m_legend.valuePalette[k]);
    }
}

// The caption follows the stored mode. A mode outside 0 to 2 leaves it empty in all five rows.
void CClusterSetupDlg::SetCountCaptions()
{
    std::string caption;
    switch (m_legend.relativeMode) {
    case 0: caption = text(locsetup_ids::NUMBER_OF_EVENTS); break;
    case 1: caption = text(locsetup_ids::RELATIVE_TOTAL); break;
    case 2: caption = text(locsetup_ids::RELATIVE_MAXIMUM); break;
    default: break;
    }
    for (int k = 0; k < 5; ++k)
        setItemText(IDC_COUNT_CAPTION + k, caption);
}

void CClusterSetupDlg::doDataExchange(DataExchange& dx)
{
    // Saving only reads the shown numbers back into their arrays. The thresholds are not touched
    // here; OnBoundSpin() changes them.
    for (std::size_t i = 0; i < shownCounts_.size(); ++i)
        dx.unsignedInt(IDC_COUNT_EDIT + int(i), shownCounts_[i], 0, 1000000);
    for (std::size_t i = 0; i < shownAmplitudes_.size(); ++i)
        dx.unsignedInt(IDC_AMP_EDIT + int(i), shownAmplitudes_[i], 0, 1000000);
    // A mode no button stands for (from a file) checks none and stays until one is chosen.
    for (int i = 0; i < 3; ++i) {
        if (dx.saving() && isItemChecked(kModeIds[i]))
            m_legend.relativeMode = i;
        else if (!dx.saving())
            checkItem(kModeIds[i], m_legend.relativeMode == i);
    }
    units_.ConvertEdits(dx.saving());
}

void CClusterSetupDlg::OnModeChanged()
{
    // The chosen radio button must reach relativeMode first, since the captions are picked from
    // that field.
    updateData(true);
    SetCountCaptions();
}

void CClusterSetupDlg::OnBoundSpin(bool amplitude, int k, int delta)
{
    std::uint32_t(&bounds)[4] = amplitude ? m_legend.valueThresholds : m_legend.countThresholds;
    // Signed 64-bit arithmetic keeps a step down from 0 at -1 rather than 4294967295, so Accepts()
    // judges the real value and not a wrapped one.
    const std::int64_t value = std::int64_t(bounds[k]) + delta;
    if (!ClusterBounds::Accepts(bounds, k, value))
        return;
    // Takes over what was typed into the size edits before updateData(false) rewrites the
    // controls. If the exchange fails, the step is dropped and the bound keeps its value.
    if (!updateData(true))
        return;
    bounds[k] = std::uint32_t(value);
    // The arrays must be derived again before the exchange, or the edits would receive the old
    // numbers.
    ShowIntervals();
    updateData(false);
}

void CClusterSetupDlg::OnSetColour(bool amplitude, int k)
{
    // A reference into the palette, so the assignment below changes m_legend itself.
    COLORREF& colour = (amplitude ? m_legend.valuePalette : m_legend.countPalette)[k];
    const std::optional<COLORREF> chosen = env_.host.ChooseColor(colour);
    // An empty result, or the colour already in place, leaves the legend and the swatches as they
    // are.
    if (!chosen || *chosen == colour)
        return;
    colour = *chosen;
    ShowSwatches();
}
