/*
 * Lets the user choose the sensors of a cone group together with its belts, zone shape and
 * position. On opening, ConeSensors() filters m_sensors into a working copy, which the list, the
 * count and OnChange() use from then on. m_sensors is replaced only when onOK() passes its check,
 * so cancelling keeps the caller's sensors. The belts and both radio choices are written to their
 * members at every saving exchange, including the one in OnChange(), so they count as results only
 * after OK.
 */
#include "main/locsetup/CConeChanDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SensorListControls.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/VesselChannelRules.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/ui/DataExchange.h"
#include "platform/UserPrompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr std::uint32_t kTitle = 24500;
constexpr int kCountLabel = 28022, kListLabel = 28023, kBeltsLabel = 28246, kAntennaGroup = 28222,
              kPositionGroup = 28251;
} // namespace

CConeChanDlg::CConeChanDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), env_(env)
{
    Build();
}

void CConeChanDlg::Build()
{
    auto* top = new QHBoxLayout(this);
    QGridLayout* left = SensorListControls::CountedList(*this, kCountLabel, IDC_COUNT, kListLabel, IDC_LIST);
    auto* change = addItem(IDC_CHANGE, new QPushButton);
    left->addWidget(change, 3, 0, 1, 2);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* belts = new QHBoxLayout;
    belts->addWidget(addItem(kBeltsLabel, new QLabel));
    auto* beltEdit = addItem(IDC_BELTS, new QLineEdit);
    beltEdit->setMaximumWidth(60);
    belts->addWidget(beltEdit);
    right->addLayout(belts);
    auto* antenna = addItem(kAntennaGroup, new QGroupBox);
    auto* antennaLayout = new QVBoxLayout(antenna);
    for (int id : {IDC_TRIANGLES, IDC_QUADRANGLES, IDC_OPTIONAL}) {
        auto* radio = addItem(id, new QRadioButton);
        antennaLayout->addWidget(radio);
        // The free layout is not offered for a cone.
        radio->setEnabled(id != IDC_OPTIONAL);
    }
    right->addWidget(antenna);
    auto* position = addItem(kPositionGroup, new QGroupBox);
    auto* positionLayout = new QVBoxLayout(position);
    for (int id : {IDC_HORIZONTAL, IDC_VERTICAL})
        positionLayout->addWidget(addItem(id, new QRadioButton));
    right->addWidget(position);
    right->addStretch();
    top->addLayout(right);

    auto* buttons = new QVBoxLayout;
    DialogButtons::AddOkCancel(*this, *buttons);
    buttons->addStretch();
    top->addLayout(buttons);
    connect(change, &QPushButton::clicked, this, &CConeChanDlg::OnChange);
}

QListWidget* CConeChanDlg::List() const { return item<QListWidget>(IDC_LIST); }

bool CConeChanDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 24501},
                               {2, 24502},
                               {kCountLabel, 24503},
                               {kListLabel, 24504},
                               {IDC_CHANGE, 24505},
                               {kBeltsLabel, 24506},
                               {kAntennaGroup, 24507},
                               {IDC_TRIANGLES, 24508},
                               {IDC_QUADRANGLES, 24509},
                               {IDC_OPTIONAL, 24510},
                               {kPositionGroup, 24511},
                               {IDC_HORIZONTAL, 24512},
                               {IDC_VERTICAL, 24513}});
    // Has to be filled before updateData(false), which shows its size as the sensor count.
    working_ = VesselChannelRules::ConeSensors(m_sensors);
    SensorListControls::FillList(*this, env_, *List(), working_);
    updateData(false);
    return true;
}

void CConeChanDlg::doDataExchange(DataExchange& dx)
{
    // This range only limits the number itself; whether the belts suit the chosen sensors is
    // checked in onOK().
    dx.integer(IDC_BELTS, m_belts, 0, 1000);
    // The count is output only. It comes from the working list, so nothing is read back on saving.
    if (!dx.saving())
        setItemText(IDC_COUNT, std::to_string(working_.size()));
    SensorListControls::Radio(dx, *this, {IDC_TRIANGLES, IDC_QUADRANGLES, IDC_OPTIONAL}, m_antenna);
    SensorListControls::Radio(dx, *this, {IDC_HORIZONTAL, IDC_VERTICAL}, m_position);
}

void CConeChanDlg::OnChange()
{
    // The belts and radio buttons are read first, because the closing updateData(false) writes
    // them back from the members and would otherwise undo fresh input.
    if (!updateData(true))
        return;
    // Without a new selection the list and the count stay as shown.
    if (!SensorListControls::Change(env_, this, working_, m_channelCount))
        return;
    SensorListControls::FillList(*this, env_, *List(), working_);
    updateData(false);
}

void CConeChanDlg::onOK()
{
    if (!updateData(true))
        return;
    // The check uses the working list, as m_sensors still holds what the caller passed in. A
    // refusal keeps the dialog open and m_sensors unchanged.
    if (const auto refusal = VesselChannelRules::CheckCone(m_belts, working_.size())) {
        LocSetupPrompt(strings(), prompt()).Refuse(*refusal);
        return;
    }
    // Only here does the choice reach the caller. The kind is then cleared in the returned
    // records, whatever it was before.
    m_sensors = working_;
    for (TAG_LOC_SENSOR& s : m_sensors)
        s.kind = 0;
    endDialog(plat::IDOK);
}
