/*
 * Edits the settings of a zonal location group. Values pass between the controls and the public
 * members in doDataExchange(), which updateData(false) runs to show them and updateData(true) to
 * read them. The bound region takes a separate path through units_, which converts it for the
 * length unit in force. The filter has its own dialog, working on a copy of m_filter.
 */
#include "main/locsetup/CZoneSchemeDlg.h"

#include "main/locsetup/CLocFilterDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupKernel.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr std::uint32_t kTitle = 23007;
constexpr int kVelocityLabel = 28005, kOptionsGroup = 28006, kMinEventsLabel = 28007, kArrivalGroup = 28008;
} // namespace

CZoneSchemeDlg::CZoneSchemeDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    Build();
}

void CZoneSchemeDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(addItem(kVelocityLabel, new QLabel), 0, 0);
    grid->addWidget(addItem(IDC_VELOCITY, new QLineEdit), 0, 1);
    grid->addWidget(addItem(IDC_BOUND_LABEL, new QLabel), 1, 0);
    grid->addWidget(addItem(IDC_BOUND, new QLineEdit), 1, 1);
    top->addLayout(grid);

    auto* options = addItem(kOptionsGroup, new QGroupBox);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* minimum = new QHBoxLayout;
    minimum->addWidget(addItem(kMinEventsLabel, new QLabel));
    auto* edit = addItem(IDC_MIN_EVENTS, new QLineEdit);
    edit->setFixedWidth(60);
    minimum->addWidget(edit);
    auto* spin = addItem(IDC_MIN_EVENTS_SPIN, new UpDownButtons(edit));
    minimum->addWidget(spin);
    minimum->addStretch();
    optionsLayout->addLayout(minimum);
    auto* arrival = addItem(kArrivalGroup, new QGroupBox);
    auto* arrivalLayout = new QVBoxLayout(arrival);
    arrivalLayout->addWidget(addItem(IDC_START_TIME, new QRadioButton));
    arrivalLayout->addWidget(addItem(IDC_MAX_TIME, new QRadioButton));
    optionsLayout->addWidget(arrival);
    optionsLayout->addWidget(addItem(IDC_RUN_ON, new QCheckBox));
    top->addWidget(options);

    auto* foot = new QHBoxLayout;
    auto* filter = addItem(IDC_FILTER, new QPushButton);
    foot->addWidget(filter);
    top->addLayout(foot);
    DialogButtons::AddOkCancel(*this, *foot);
    connect(filter, &QPushButton::clicked, this, &CZoneSchemeDlg::OnFilter);
    connect(spin, &UpDownButtons::stepped, this, &CZoneSchemeDlg::OnMinEventsSpin);
}

bool CZoneSchemeDlg::onInitDialog()
{
    units_.Refresh(); // the unit in force when the dialog opens
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23008},
                               {2, 23009},
                               {IDC_FILTER, 23010},
                               {IDC_START_TIME, 23011},
                               {IDC_MAX_TIME, 23012},
                               {kVelocityLabel, 23013},
                               {IDC_BOUND_LABEL, 23014},
                               {kOptionsGroup, 23015},
                               {kMinEventsLabel, 23016},
                               {kArrivalGroup, 23017},
                               {IDC_RUN_ON, 23018}});
    // The edit is tied to the member's address. This must precede updateData(false) below, whose
    // exchange converts the edits registered with units_; otherwise the bound region would not be
    // shown.
    units_.AddEdit(item<QLineEdit>(IDC_BOUND), &m_boundRegion);
    units_.AddStatic(item<QLabel>(IDC_BOUND_LABEL));
    units_.RelabelStatics();
    updateData(false);
    return true;
}

// Serves both directions, with saving() telling units_ which one. Velocity is given the limits 0
// to 10000, while the minimum of events has none here; only the spin buttons limit it. The radio
// exchange starts at IDC_START_TIME and spans two buttons, the second being IDC_MAX_TIME.
void CZoneSchemeDlg::doDataExchange(DataExchange& dx)
{
    dx.unsignedInt(IDC_VELOCITY, m_velocity, 0, 10000);
    dx.integer(IDC_MIN_EVENTS, m_minEvents);
    dx.radio(IDC_START_TIME, 2, m_arrivalTime);
    dx.check(IDC_RUN_ON, m_runOn);
    units_.ConvertEdits(dx.saving());
}

void CZoneSchemeDlg::OnMinEventsSpin(int delta)
{
    // Reading the controls first makes the step start from what was typed, and keeps the other
    // edits from being overwritten by updateData(false). If the reading fails, nothing changes.
    if (!updateData(true))
        return;
    // The sum is formed in 64 bits so that a huge typed number cannot overflow. With 4 sensors, 3
    // + 1 = 4 is taken, while 4 + 1 = 5 and 2 − 1 = 1 are refused and the value stays. With fewer
    // than 2 sensors no step is accepted.
    const std::int64_t next = std::int64_t(m_minEvents) + delta;
    if (next > 1 && next <= m_sensorCount)
        m_minEvents = std::int32_t(next);
    updateData(false);
}

void CZoneSchemeDlg::OnFilter()
{
    CLocFilterDlg filter(env_, this);
    // The filter dialog gets a copy, so cancelling it leaves m_filter as it was.
    filter.m_options = m_filter;
    m_filterAccepted = DialogRunner::run(filter) == plat::IDOK;
    if (m_filterAccepted)
        m_filter = filter.m_options;
}
