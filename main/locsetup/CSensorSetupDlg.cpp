/*
 * Edits a per-channel sensor count and turns it back into a sensor list. The opener fills the
 * public fields, then onInitDialog builds counts_ from the list that UsesSpatial() picks. The four
 * move buttons all end in Step, which changes counts_ and has FillSelected redraw the selected
 * list from it, so the table and not the widget holds the state. onOK reads the type radio again
 * and rebuilds the matching list from the table.
 */
#include "main/locsetup/CSensorSetupDlg.h"

#include "main/locsetup/model/ChannelLists.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/LocSetupStrings.h"

#include "main/graphs/DialogTexts.h"

#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr std::uint32_t kTitle = 23082;
constexpr int kSelectedGroup = 28022, kAvailableGroup = 28025;
} // namespace

CSensorSetupDlg::CSensorSetupDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), kernel_(env.kernel)
{
    Build();
}

CSensorSetupDlg::~CSensorSetupDlg() = default;

// Runs from the constructor, when the public fields still have their defaults, so it creates
// widgets only; texts and rows that depend on those fields wait for onInitDialog.
void CSensorSetupDlg::Build()
{
    QVBoxLayout* right = ChannelListsLayout::Build(*this, kSelectedGroup, false, kAvailableGroup, Moves());
    auto* type = addItem(IDC_TYPE_GROUP, new QGroupBox);
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(addItem(IDC_FIRST_TYPE, new QRadioButton));
    typeLayout->addWidget(addItem(IDC_SECOND_TYPE, new QRadioButton));
    right->addWidget(type);
    right->addStretch();
}

ChannelListsLayout::Moves CSensorSetupDlg::Moves()
{
    return {[this] { OnAdd(); }, [this] { OnRemove(); }, [this] { OnAddAll(); }, [this] { OnRemoveAll(); }};
}

QListWidget* CSensorSetupDlg::List(bool selected) const
{
    return item<QListWidget>(selected ? IDC_SELECTED : IDC_AVAILABLE);
}

void CSensorSetupDlg::SetTypeTexts()
{
    std::uint32_t first = 0;
    // Each text set is three consecutive ids for group, first and second button: types 1 and 9 use
    // 20407 to 20409, type 7 uses 20410 to 20412. Type 0 hides the three controls, while an
    // unlisted type leaves them visible but blank.
    switch (m_schemeType) {
    case 0:
        for (int id : {int(IDC_TYPE_GROUP), int(IDC_FIRST_TYPE), int(IDC_SECOND_TYPE)})
            showItem(id, false);
        return;
    case 1:
    case 9: first = 20407; break;
    case 7: first = 20410; break;
    default:
        item<QGroupBox>(IDC_TYPE_GROUP)->setTitle({});
        setItemText(IDC_FIRST_TYPE, {});
        setItemText(IDC_SECOND_TYPE, {});
        return;
    }
    DialogTexts::Apply(*this, {{IDC_TYPE_GROUP, first}, {IDC_FIRST_TYPE, first + 1}, {IDC_SECOND_TYPE, first + 2}});
}

bool CSensorSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23083},
                               {2, 23084},
                               {IDC_FIRST_TYPE, 23085},
                               {IDC_SECOND_TYPE, 23086},
                               {kSelectedGroup, 23087},
                               {kAvailableGroup, 23088},
                               {IDC_ADD_ALL, 23090},
                               {IDC_REMOVE_ALL, 23091}});
    // The table counts the sensors the list holds; a count beyond the list counts nothing more.
    const std::size_t held = UsesSpatial() ? m_sensors3D.size() : m_sensors.size();
    const std::uint32_t sensors = std::uint32_t(std::min<std::size_t>(m_sensorCount, held));
    // The table gets its size here, so m_channelCount, the sensor lists and the type must be set
    // before the dialog opens.
    counts_ = std::make_unique<SensorCountTable>(m_channelCount, sensors);
    if (UsesSpatial())
        counts_->CountSensors(m_sensors3D, sensors);
    else
        counts_->CountSensors(m_sensors, sensors);
    QListWidget* available = List(false);
    for (std::uint32_t channel = 0; channel < m_channelCount; ++channel) {
        const std::string name = plat::format(text(locsetup_ids::CHANNEL_NAME), kernel_.H_GetChanString(channel, 0, 1, -1));
        auto* row = new QListWidgetItem(QString::fromStdString(name));
        // The channel number travels with the row, so Step needs neither the text nor the row
        // position. In the selected list the two differ as soon as a channel without sensors is
        // skipped.
        row->setData(Qt::UserRole, channel);
        available->addItem(row);
    }
    FillSelected();
    // Must follow the text table above, because it replaces or hides the type texts set there.
    SetTypeTexts();
    updateData(false);
    return true;
}

void CSensorSetupDlg::doDataExchange(DataExchange& dx)
{
    dx.radio(IDC_FIRST_TYPE, 2, m_secondType);
}

void CSensorSetupDlg::FillSelected()
{
    QListWidget* list = List(true);
    list->clear();
    for (std::uint32_t channel = 0; channel < counts_->Size(); ++channel) {
        const std::int32_t count = counts_->Count(channel);
        if (count == 0)
            continue;
        // A single sensor shows the plain channel name; only a repeated one carries its count, so
        // a count of 1 gives suffix 0 and a count of 3 gives suffix 3.
        const std::uint32_t suffix = count >= 2 ? std::uint32_t(count) : 0;
        auto* row = new QListWidgetItem(QString::fromStdString(kernel_.H_GetChanString(channel, suffix, 1, -1)));
        row->setData(Qt::UserRole, channel);
        list->addItem(row);
    }
}

// Each matching row changes its channel by one sensor, and only the sign of delta matters. Remove
// All therefore takes one sensor from each listed channel: a channel with three sensors stays
// listed with two.
void CSensorSetupDlg::Step(bool fromSelected, bool all, int delta)
{
    // The table does not exist until onInitDialog has run.
    if (!counts_)
        return;
    QListWidget* list = List(fromSelected);
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* entry = list->item(row);
        if (!all && !entry->isSelected())
            continue;
        const std::uint32_t channel = entry->data(Qt::UserRole).toUInt();
        if (delta > 0)
            counts_->Add(channel);
        else
            counts_->Remove(channel);
    }
    // Redrawn after the loop, since clearing the list inside it would delete the rows being read.
    FillSelected();
}

void CSensorSetupDlg::onOK()
{
    if (!counts_ || !updateData(true))
        return;
    const std::uint32_t oldCount = m_sensorCount;
    auto colour = [this](std::uint32_t channel) { return kernel_.H_GetChannelColor(channel); };
    bool mixed = false;
    // updateData(true) has just stored the radio, so this follows the type chosen now, which may
    // differ from the one the dialog opened with.
    if (UsesSpatial()) {
        std::vector<TAG_LOC_SENSOR3D> built = counts_->Rebuild(m_sensors3D, oldCount, colour);
        // The list of the other kind is emptied, so sensors remain in one list only.
        m_sensors.clear();
        m_sensors3D = std::move(built);
        m_sensorCount = std::uint32_t(m_sensors3D.size());
        mixed = ChannelLists<TAG_LOC_SENSOR3D>::MixedLines(m_sensors3D, kernel_).has_value();
    } else {
        std::vector<TAG_LOC_SENSOR> built = counts_->Rebuild(m_sensors, oldCount, colour);
        m_sensors3D.clear();
        m_sensors = std::move(built);
        m_sensorCount = std::uint32_t(m_sensors.size());
        mixed = ChannelLists<TAG_LOC_SENSOR>::MixedLines(m_sensors, kernel_).has_value();
    }
    // The rebuilt list and its count are already in the public fields here; the dialog stays open,
    // and the next OK rebuilds from them.
    if (mixed) {
        LocSetupPrompt(strings(), prompt()).InputError(locsetup_ids::DIFFERENT_LINES);
        return;
    }
    endDialog(plat::IDOK);
}
