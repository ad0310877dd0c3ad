/*
 * Shows one list row per channel with its calibrator settings and lets the selected rows be
 * changed together. UpdateControls reads the selected records into a merged switch state and an
 * amplitude range; OnSwitchClicked and OnStep start from these, write one common value into each
 * selected record, and bring the list up to date. The records belong to the sheet's data, so edits
 * take effect there at once, with a change mark on the record and on the page.
 */
#include "kernel/settings/channels/CCalibrSetupMod.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/PageImages.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "kernel/settings/core/ChannelSheetData.h"
#include "kernel/settings/core/SettingsLists.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr std::uint32_t kCaption = 25080;
}

CCalibrSetupMod::CCalibrSetupMod(CGenChanSetupMod& sheet) : ChannelPageBase(sheet, kCaption) {}

bool CCalibrSetupMod::onInitDialog()
{
    QHBoxLayout* controls = CreateListArea(IDC_LIST,
                                           {{20067, Qt::AlignRight, 40},
                                            {20068, Qt::AlignLeft, 64},
                                            {20069, Qt::AlignHCenter, 85},
                                            {20070, Qt::AlignHCenter, 85}},
                                           25081);
    List()->setIconSize(QSize(37, 13));
    auto* grid = new QGridLayout;
    controls->addLayout(grid);
    grid->addWidget(addItem(26012, new QLabel(QText(25082), this)), 0, 0);
    on_ = CreateStateBox(IDC_ON, {});
    grid->addWidget(on_, 0, 1);
    grid->addWidget(addItem(26014, new QLabel(QText(25083), this)), 1, 0);
    frequency_ = addItem(IDC_FREQUENCY, new QComboBox(this));
    // Nothing on this page enables the box again; it only displays the divisor of the selected
    // rows.
    frequency_->setEnabled(false);
    grid->addWidget(frequency_, 1, 1);
    grid->addWidget(addItem(28192, new QLabel(QText(25084), this)), 2, 0);
    amplitude_ = CreateValueEdit(IDC_AMPLITUDE);
    grid->addWidget(amplitude_, 2, 1);
    spin_ = addItem(IDC_SPIN, new UpDownButtons(amplitude_, this));
    grid->addWidget(spin_, 2, 2);
    grid->setRowStretch(3, 1);

    ChannelSheetData& d = Data();
    // Row i shows channel i. The list items and the row-to-channel table must both exist before
    // FillRow, which looks up each of them by row.
    std::vector<int> rows(d.ChannelCount());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<int>(i);
        List()->addTopLevelItem(new QTreeWidgetItem);
    }
    SetRowChannels(rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        FillRow(static_cast<int>(i));
    on_->setEnabled(false);
    amplitude_->setEnabled(false);
    spin_->setEnabled(false);
    // With a data or wave file shown, the divisors come from the records, one entry for each, so
    // that each record's value can be found in the box. Equal divisors repeat, and findText then
    // takes the first.
    if (d.dataFileShown || d.waveFileShown) {
        for (const TAG_CHANNEL_CFG& r : d.records)
            frequency_->addItem(QString::number(r.calibr.periodDivisor));
    } else {
        frequency_->addItems({"1", "5"});
    }
    connect(on_, &QCheckBox::clicked, this, &CCalibrSetupMod::OnSwitchClicked);
    connect(spin_, &UpDownButtons::stepped, this, &CCalibrSetupMod::OnStep);
    return true;
}

void CCalibrSetupMod::FillRow(int row)
{
    const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
    const TAG_CHANNEL_CFG& r = Data().records[ch];
    List()->topLevelItem(row)->setIcon(0, PageImages::Pulse(r.calibr.on != 0));
    SetColumnText(row, 1, Data().channelNames[ch]);
    SetColumnText(row, 2, plat::format("%d", r.calibr.periodDivisor));
    SetColumnText(row, 3, plat::format("%d", r.calibr.amplitude));
}

void CCalibrSetupMod::UpdateControls()
{
    onState_ = 0;
    // Merges the selected rows: the first sets the values, the others widen the amplitude range or
    // clear the frequency. Amplitudes 50 and 80 give a range of 50 to 80 and an empty edit; 50 and
    // 50 show 50.
    const std::vector<int> rows = SelectedRows();
    const bool allowed = Data().EditingAllowed(static_cast<int>(rows.size()));
    on_->setEnabled(allowed);
    amplitude_->setEnabled(allowed);
    spin_->setEnabled(allowed);
    amplitude_->clear();
    std::string frequency;
    bool first = true;
    for (int row : rows) {
        const TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
        if (first) {
            minAmp_ = maxAmp_ = r.calibr.amplitude;
            frequency = ColumnText(row, 2);
        } else {
            minAmp_ = std::min(minAmp_, r.calibr.amplitude);
            maxAmp_ = std::max(maxAmp_, r.calibr.amplitude);
            // Once cleared, the text stays empty, since a later row's number never equals an empty
            // text.
            if (frequency != ColumnText(row, 2))
                frequency.clear();
        }
        onState_ = SettingsLists::MergeState(first, onState_, r.calibr.on ? 1 : 0);
        first = false;
    }
    // With no selection the range still holds the values of the previous one, so the row test
    // keeps an old amplitude from being shown.
    if (!rows.empty() && minAmp_ == maxAmp_)
        amplitude_->setText(QString::number(minAmp_));
    ShowState(on_, onState_);
    // Index -1 leaves the box blank for mixed divisors or no selection.
    frequency_->setCurrentIndex(frequency.empty() ? -1 : frequency_->findText(QString::fromStdString(frequency)));
}

void CCalibrSetupMod::OnSwitchClicked()
{
    // The new state is worked out once from the merged state, so a mixed selection ends up
    // uniform.
    const std::int32_t value = SettingsLists::ToggleState(onState_);
    ShowState(on_, value);
    for (int row : SelectedRows()) {
        TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
        r.calibr.changed = 1;
        SetModified();
        r.calibr.on = value;
        List()->topLevelItem(row)->setIcon(0, PageImages::Pulse(value != 0));
    }
    // Reads the merged state back from the records, ready for the next click.
    UpdateControls();
}

void CCalibrSetupMod::OnStep(int delta)
{
    // The step starts from the range of the selection and is given the limits 10 and 140.
    const auto value = static_cast<std::int32_t>(SettingsLists::StepValue(minAmp_, maxAmp_, delta, kLowest, kHighest));
    // Collapsing the range makes the next step go on from this value. It also keeps the fields
    // right without a call to UpdateControls.
    minAmp_ = maxAmp_ = value;
    amplitude_->setText(QString::number(value));
    for (int row : SelectedRows()) {
        TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
        r.calibr.changed = 1;
        SetModified();
        r.calibr.amplitude = value;
        SetColumnText(row, 3, plat::format("%d", value));
        // The code is derived from the amplitude and has to be renewed with it. Each channel has
        // its own numerator and factor, so equal amplitudes may need different codes.
        r.calibr.code = static_cast<std::int32_t>(
            SettingsLists::CalibratorCode(value, r.calibr.stepNumerator, r.calibr.stepFactor));
    }
}
