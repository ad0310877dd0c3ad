/*
 * Lets the user see which sensors belong to a tank bottom, replace them, and name one as the
 * centre. The owner fills the public fields before the dialog runs; onInitDialog brings them into
 * step with each other and fills the list and the picker, and the same fields hold the result
 * afterwards. OnChange and OnCentre update the working fields at once, while the sensor kinds are
 * written only by onOK.
 */
#include "main/locsetup/CBottomChanDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SensorListControls.h"
#include "main/locsetup/model/ListHead.h"
#include "main/locsetup/model/VesselChannelRules.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/ui/DataExchange.h"
#include "platform/UserPrompt.h"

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

namespace {
constexpr std::uint32_t kTitle = 24520;
constexpr std::uint32_t kNo = 20066;
constexpr int kCountLabel = 28022, kListLabel = 28023, kCentreLabel = 28221, kAntennaGroup = 28222;
} // namespace

CBottomChanDlg::CBottomChanDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), env_(env)
{
    Build();
}

void CBottomChanDlg::Build()
{
    auto* top = new QHBoxLayout(this);
    QGridLayout* left = SensorListControls::CountedList(*this, kCountLabel, IDC_COUNT, kListLabel, IDC_LIST);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    DialogButtons::AddOkCancel(*this, *buttons);
    right->addLayout(buttons);
    auto* change = addItem(IDC_CHANGE, new QPushButton);
    right->addWidget(change);
    auto* antenna = addItem(kAntennaGroup, new QGroupBox);
    auto* antennaLayout = new QVBoxLayout(antenna);
    for (int id : {IDC_TRIANGLES, IDC_RECTANGLES})
        antennaLayout->addWidget(addItem(id, new QRadioButton));
    right->addWidget(antenna);
    right->addWidget(addItem(kCentreLabel, new QLabel));
    auto* centre = addItem(IDC_CENTRE, new QComboBox);
    right->addWidget(centre);
    right->addStretch();
    top->addLayout(right);
    connect(change, &QPushButton::clicked, this, &CBottomChanDlg::OnChange);
    connect(centre, &QComboBox::activated, this, &CBottomChanDlg::OnCentre);
}

QListWidget* CBottomChanDlg::List() const { return item<QListWidget>(IDC_LIST); }

QComboBox* CBottomChanDlg::Centre() const { return item<QComboBox>(IDC_CENTRE); }

bool CBottomChanDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 24521},
                               {2, 24522},
                               {IDC_CHANGE, 24523},
                               {IDC_TRIANGLES, 24524},
                               {IDC_RECTANGLES, 24525},
                               {kCountLabel, 24526},
                               {kListLabel, 24527},
                               {kCentreLabel, 24528},
                               {kAntennaGroup, 24529}});
    // The count is taken anew from the shortened vector, so list and count agree from here on even
    // if the given count exceeded the vector.
    m_sensors = ListHead(m_sensors, m_sensorCount);
    m_sensorCount = std::uint32_t(m_sensors.size());
    // onOK marks the centre with kind 6, so a sensor list stored earlier brings its centre back
    // here.
    m_centre = VesselChannelRules::ChannelOfKind(m_sensors, 6, m_centre);
    Fill();
    updateData(false);
    return true;
}

void CBottomChanDlg::Fill()
{
    // The picker's answer replaces m_centre, because after OnChange the former centre may no
    // longer be among the sensors.
    m_centre = SensorListControls::FillPicker(*this, env_, *Centre(), m_sensors, m_centre, kNo);
    SensorListControls::FillList(*this, env_, *List(), m_sensors);
}

void CBottomChanDlg::doDataExchange(DataExchange& dx)
{
    // The count is only shown; it follows from m_sensors and is never read back from the control.
    if (!dx.saving())
        setItemText(IDC_COUNT, std::to_string(m_sensorCount));
    SensorListControls::Radio(dx, *this, {IDC_TRIANGLES, IDC_RECTANGLES}, m_antenna);
}

void CBottomChanDlg::OnChange()
{
    // The selection works on a copy, so when it returns false m_sensors, its count and the picker
    // stay as they were.
    std::vector<TAG_LOC_SENSOR> sensors = m_sensors;
    // Reading first stores the radio choice in m_antenna; without it the updateData(false) below
    // would put the older choice back.
    if (!updateData(true))
        return;
    if (!SensorListControls::Change(env_, this, sensors, m_channelCount))
        return;
    m_sensors = std::move(sensors);
    m_sensorCount = std::uint32_t(m_sensors.size());
    Fill();
    updateData(false);
}

void CBottomChanDlg::OnCentre()
{
    if (!updateData(true))
        return;
    m_centre = SensorListControls::PickedChannel(*Centre(), m_sensors);
}

void CBottomChanDlg::onOK()
{
    if (!updateData(true))
        return;
    VesselChannelRules::MarkCentre(m_sensors, m_centre);
    endDialog(plat::IDOK);
}
