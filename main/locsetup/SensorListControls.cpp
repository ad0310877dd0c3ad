/*
 * Builds and fills the sensor lists and pickers that dialogs share, and moves radio choices in and
 * out. Rows carry a sensor's position in the vector rather than its channel, so a list or picker
 * must be filled again whenever that vector changes. FillPicker and PickedChannel are a pair: the
 * first stores the numbers that the second decodes.
 */
#include "main/locsetup/SensorListControls.h"

#include "main/locsetup/CSensorSelectDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupStrings.h"
#include "main/locsetup/model/VesselChannelRules.h"

#include "common/ui/DataExchange.h"
#include "common/ui/DialogBase.h"
#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

QString Name(const DialogBase& dialog, const LocSetupEnvironment& env, std::int32_t channel)
{
    const std::string name = env.kernel.H_GetChanString(std::uint32_t(channel), 0, 1, -1);
    return QString::fromStdString(plat::format(dialog.text(locsetup_ids::CHANNEL_NAME), name));
}

} // namespace

// Creates the controls under the caller's ids and leaves them empty. The grid has no parent yet,
// so the caller must add it to a layout.
QGridLayout* SensorListControls::CountedList(DialogBase& dialog, int countLabel, int count, int listLabel, int list)
{
    auto* grid = new QGridLayout;
    grid->addWidget(dialog.addItem(countLabel, new QLabel), 0, 0);
    auto* countEdit = dialog.addItem(count, new QLineEdit);
    countEdit->setReadOnly(true);
    countEdit->setMaximumWidth(60);
    grid->addWidget(countEdit, 0, 1);
    grid->addWidget(dialog.addItem(listLabel, new QLabel), 1, 0, 1, 2);
    auto* listBox = dialog.addItem(list, new QListWidget);
    listBox->setMinimumSize(150, 200);
    grid->addWidget(listBox, 2, 0, 1, 2);
    return grid;
}

void SensorListControls::FillList(const DialogBase& dialog, const LocSetupEnvironment& env, QListWidget& list,
                                  const std::vector<TAG_LOC_SENSOR>& sensors)
{
    list.clear();
    list.setSortingEnabled(true);
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        auto* row = new QListWidgetItem(Name(dialog, env, sensors[i].channel));
        // Sorting by name separates row numbers from vector positions, so each row keeps its own:
        // the second sensor holds 1 even when it is shown first.
        row->setData(Qt::UserRole, qulonglong(i));
        list.addItem(row);
    }
}

// Returns the chosen channel if a sensor has it, otherwise -1, which lets the caller drop a choice
// whose sensor is gone.
std::int32_t SensorListControls::FillPicker(const DialogBase& dialog, const LocSetupEnvironment& env,
                                            QComboBox& combo, const std::vector<TAG_LOC_SENSOR>& sensors,
                                            std::int32_t chosen, std::optional<std::uint32_t> noText)
{
    combo.clear();
    if (noText) {
        combo.addItem(QString::fromStdString(dialog.text(*noText)), 0);
        combo.setCurrentIndex(0);
    }
    std::int32_t found = -1;
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        // Positions are stored from 1, because 0 marks the "none" entry.
        combo.addItem(Name(dialog, env, sensors[i].channel), qulonglong(i + 1));
        // The first sensor with the channel wins. A negative choice means none and must not match
        // a sensor whose channel is negative too.
        if (found < 0 && chosen >= 0 && sensors[i].channel == chosen) {
            combo.setCurrentIndex(combo.count() - 1);
            found = chosen;
        }
    }
    // Without a "none" entry a picker whose sensor is gone shows nothing chosen.
    if (found < 0 && !noText)
        combo.setCurrentIndex(-1);
    return found;
}

// Needs the same vector, in the same order, that filled the picker.
std::int32_t SensorListControls::PickedChannel(const QComboBox& combo, const std::vector<TAG_LOC_SENSOR>& sensors)
{
    if (combo.currentIndex() < 0)
        return -1;
    const qulonglong data = combo.currentData().toULongLong();
    // With two sensors, 2 gives the second one's channel, while 0 and 3 both give -1.
    return data == 0 || data > sensors.size() ? -1 : sensors[data - 1].channel;
}

bool SensorListControls::Change(LocSetupEnvironment& env, QWidget* parent, std::vector<TAG_LOC_SENSOR>& sensors,
                                std::uint32_t channelCount, const std::vector<std::int32_t>& excluded)
{
    CSensorSelectDlg select(env, parent);
    select.m_lists.selected = sensors;
    // The offer is worked out from the sensors as they are before the dialog, along with the
    // channel count and the excluded channels.
    select.m_lists.available = VesselChannelRules::Offered(
        sensors, channelCount, excluded, [&env](std::uint32_t c) { return env.kernel.H_GetChannelColor(c); });
    if (DialogRunner::run(select) != plat::IDOK)
        return false;
    sensors = select.m_lists.selected;
    return true;
}

// The index counts positions in ids, not control ids: when loading three present buttons, index 1
// checks the second.
void SensorListControls::Radio(DataExchange& dx, DialogBase& dialog, std::initializer_list<int> ids,
                               std::int32_t& index)
{
    std::int32_t i = 0;
    if (!dx.saving()) {
        for (int id : ids)
            if (auto* button = dialog.item<QAbstractButton>(id))
                button->setChecked(i++ == index);
        return;
    }
    // Stays -1 when no button is checked, so the caller can tell that nothing was chosen.
    index = -1;
    for (int id : ids) {
        if (auto* button = dialog.item<QAbstractButton>(id); button && button->isChecked())
            index = i;
        ++i;
    }
}
