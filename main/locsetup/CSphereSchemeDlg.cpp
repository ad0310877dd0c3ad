/*
 * Edits the sensor list, layout method, antenna choice and two pole channels of a spherical group
 * directly in the public fields. Opening and OnChange share one sequence: Fill loads the pickers
 * and the list, updateData(false) shows the other fields, and Enable comes last because it reads
 * the checked radio buttons and the pole channels. A click on a method or a pole first stores the
 * fields and then calls Enable again. onOK marks the poles in the list only after the rules accept
 * the choice.
 */
#include "main/locsetup/CSphereSchemeDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SensorListControls.h"
#include "main/locsetup/model/ListHead.h"
#include "main/locsetup/model/LocSetupPrompt.h"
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
using Rules = VesselChannelRules;
constexpr std::uint32_t kTitle = 23058;
constexpr int kCountLabel = 28022, kListLabel = 28023, kMethodGroup = 28024, kAntennaGroup = 1363;
} // namespace

CSphereSchemeDlg::CSphereSchemeDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), env_(env)
{
    Build();
}

void CSphereSchemeDlg::Build()
{
    auto* top = new QHBoxLayout(this);
    QGridLayout* left = SensorListControls::CountedList(*this, kCountLabel, IDC_COUNT, kListLabel, IDC_LIST);
    top->addLayout(left);

    auto* middle = new QVBoxLayout;
    auto* method = addItem(kMethodGroup, new QGroupBox);
    auto* methodLayout = new QVBoxLayout(method);
    // These ids are consecutive, 1450 to 1452, and CheckedMethod and the radio exchange both count
    // from the first one, so a new method must keep the run unbroken.
    for (int id : {IDC_SECTORIAL, IDC_CUBE, IDC_FREE}) {
        auto* radio = addItem(id, new QRadioButton);
        methodLayout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &CSphereSchemeDlg::OnMethod);
    }
    middle->addWidget(method);
    auto* change = addItem(IDC_CHANGE, new QPushButton);
    middle->addWidget(change);
    middle->addStretch();
    top->addLayout(middle);

    auto* right = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    DialogButtons::AddOkCancel(*this, *buttons);
    right->addLayout(buttons);
    auto* sectorial = addItem(IDC_SECTORIAL_GROUP, new QGroupBox);
    auto* grid = new QGridLayout(sectorial);
    grid->addWidget(addItem(IDC_BELTS_LABEL, new QLabel), 0, 0);
    auto* belts = addItem(IDC_BELTS, new QLineEdit);
    belts->setMaximumWidth(60);
    grid->addWidget(belts, 0, 1);
    grid->addWidget(addItem(IDC_TOP_LABEL, new QLabel), 1, 0);
    auto* topPole = addItem(IDC_TOP, new QComboBox);
    grid->addWidget(topPole, 1, 1);
    grid->addWidget(addItem(IDC_BOTTOM_LABEL, new QLabel), 2, 0);
    auto* bottomPole = addItem(IDC_BOTTOM, new QComboBox);
    grid->addWidget(bottomPole, 2, 1);
    right->addWidget(sectorial);
    auto* antenna = addItem(kAntennaGroup, new QGroupBox);
    auto* antennaLayout = new QVBoxLayout(antenna);
    for (int id : {IDC_TRIANGLES, IDC_RECTANGLES, IDC_OPTIONAL})
        antennaLayout->addWidget(addItem(id, new QRadioButton));
    right->addWidget(antenna);
    right->addStretch();
    top->addLayout(right);
    connect(change, &QPushButton::clicked, this, &CSphereSchemeDlg::OnChange);
    // Qt emits activated only when the user picks an entry, so Fill and setCurrentIndex can change
    // the pickers without calling OnPole.
    connect(topPole, &QComboBox::activated, this, [this] { OnPole(true); });
    connect(bottomPole, &QComboBox::activated, this, [this] { OnPole(false); });
}

QListWidget* CSphereSchemeDlg::List() const { return item<QListWidget>(IDC_LIST); }

QComboBox* CSphereSchemeDlg::Pole(bool top) const { return item<QComboBox>(top ? IDC_TOP : IDC_BOTTOM); }

bool CSphereSchemeDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23059},
                               {2, 23060},
                               {kCountLabel, 23061},
                               {kListLabel, 23062},
                               {kMethodGroup, 23063},
                               {IDC_SECTORIAL, 23064},
                               {IDC_CUBE, 23065},
                               {IDC_FREE, 23066},
                               {IDC_CHANGE, 23067},
                               {IDC_SECTORIAL_GROUP, 23068},
                               {IDC_BELTS_LABEL, 23069},
                               {IDC_TOP_LABEL, 23070},
                               {IDC_BOTTOM_LABEL, 23071},
                               {kAntennaGroup, 23072},
                               {IDC_TRIANGLES, 23073},
                               {IDC_RECTANGLES, 23074},
                               {IDC_OPTIONAL, 23075}});
    m_sensors = ListHead(m_sensors, m_sensorCount);
    // Taken back from the trimmed list, so the count shown and the list agree from here on.
    m_sensorCount = std::uint32_t(m_sensors.size());
    // The poles are looked up by their kinds, 6 for top and 7 for bottom, before Fill passes them
    // to the pickers.
    m_top = Rules::ChannelOfKind(m_sensors, 6, m_top, true);
    m_bottom = Rules::ChannelOfKind(m_sensors, 7, m_bottom, true);
    Fill();
    updateData(false);
    Enable();
    return true;
}

void CSphereSchemeDlg::Fill()
{
    // The picker's answer replaces the pole channel, so a pole may change here and Enable has to
    // run after Fill.
    m_top = SensorListControls::FillPicker(*this, env_, *Pole(true), m_sensors, m_top, std::nullopt);
    m_bottom = SensorListControls::FillPicker(*this, env_, *Pole(false), m_sensors, m_bottom, std::nullopt);
    SensorListControls::FillList(*this, env_, *List(), m_sensors);
}

void CSphereSchemeDlg::doDataExchange(DataExchange& dx)
{
    dx.integer(IDC_BELTS, m_belts, 0, 100);
    // The count is display only: it is written to its field and not read back.
    if (!dx.saving())
        setItemText(IDC_COUNT, std::to_string(m_sensorCount));
    // The antenna ids 1448, 1449 and 1454 have a gap, so they are passed as a list instead of a
    // first id and a length.
    SensorListControls::Radio(dx, *this, {IDC_TRIANGLES, IDC_RECTANGLES, IDC_OPTIONAL}, m_antenna);
    dx.radio(IDC_SECTORIAL, 3, m_method);
}

// Reads the buttons and not m_method, so it is right even before the fields are stored. With
// IDC_CUBE checked it returns 1, the offset of 1451 from 1450; with nothing checked it returns -1.
std::int32_t CSphereSchemeDlg::CheckedMethod() const
{
    for (int i = 0; i < 3; ++i)
        if (isItemChecked(IDC_SECTORIAL + i))
            return i;
    return -1;
}

void CSphereSchemeDlg::Enable()
{
    const std::int32_t method = CheckedMethod();
    const bool sectorial = method == Rules::Sectorial;
    for (int id : {int(IDC_SECTORIAL_GROUP), int(IDC_BELTS_LABEL), int(IDC_TOP_LABEL), int(IDC_BOTTOM_LABEL),
                   int(IDC_BELTS), int(IDC_TOP), int(IDC_BOTTOM)})
        enableItem(id, sectorial);
    // Triangles go with the sectorial and cube methods, rectangles with cube only, and the
    // optional type with the free layout only.
    enableItem(IDC_TRIANGLES, method != Rules::Optional);
    enableItem(IDC_RECTANGLES, method == Rules::Cube);
    enableItem(IDC_OPTIONAL, method == Rules::Optional);
    // Only the sectorial method needs poles, so OK is off there until both are chosen. Channel 0
    // is a valid pole; -1 means none.
    enableItem(1, !sectorial || (m_top >= 0 && m_bottom >= 0));
}

void CSphereSchemeDlg::OnMethod()
{
    if (!updateData(true))
        return;
    const bool free = CheckedMethod() == Rules::Optional;
    // The previous antenna choice may not be allowed under the new method, so it is reset to the
    // type the method permits: optional for the free layout, triangles otherwise. m_antenna picks
    // this up at the next updateData(true).
    checkItem(IDC_TRIANGLES, !free);
    checkItem(IDC_RECTANGLES, false);
    checkItem(IDC_OPTIONAL, free);
    Enable();
}

void CSphereSchemeDlg::OnPole(bool top)
{
    if (!updateData(true))
        return;
    // The references let one body serve both poles: pole is the one just picked, other the
    // opposite one.
    std::int32_t& pole = top ? m_top : m_bottom;
    std::int32_t& other = top ? m_bottom : m_top;
    pole = SensorListControls::PickedChannel(*Pole(top), m_sensors);
    // One channel cannot be both poles. If the bottom is channel 3 and the user picks 3 for the
    // top, the bottom becomes -1 and its picker is cleared, which turns OK off in the sectorial
    // method until another is picked. Two poles of -1 are no clash.
    if (pole >= 0 && pole == other) {
        other = -1;
        Pole(!top)->setCurrentIndex(-1);
    }
    Enable();
}

void CSphereSchemeDlg::OnChange()
{
    // The selection works on a copy, so a failed exchange or an abandoned change leaves m_sensors
    // as it was.
    std::vector<TAG_LOC_SENSOR> sensors = m_sensors;
    // Stores what the user has typed so far; otherwise updateData(false) below would put the older
    // values back into the fields.
    if (!updateData(true))
        return;
    if (!SensorListControls::Change(env_, this, sensors, m_channelCount))
        return;
    m_sensors = std::move(sensors);
    m_sensorCount = std::uint32_t(m_sensors.size());
    Fill();
    updateData(false);
    Enable();
}

void CSphereSchemeDlg::onOK()
{
    if (!updateData(true))
        return;
    if (const auto refusal = Rules::CheckSphere(m_method, m_top, m_bottom, m_sensors.size(), m_belts)) {
        LocSetupPrompt(strings(), prompt()).Refuse(*refusal);
        return;
    }
    // Done last, because it changes the sensors themselves and a refused choice must leave them
    // unmarked.
    Rules::MarkPoles(m_sensors, m_method, m_top, m_bottom);
    endDialog(plat::IDOK);
}
