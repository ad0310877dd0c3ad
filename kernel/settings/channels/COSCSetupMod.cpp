/*
 * Shows one list row per channel and edits oscilloscope block A of the selected rows straight in
 * the shared sheet data. onInitDialog builds the controls and the list; after that each handler
 * changes the selected blocks, rewrites the affected columns and, in most cases, calls
 * UpdateControls. UpdateControls works the other way round: it folds the selected rows into common
 * values, taking several of them from the column texts, so the columns have to be current before
 * it runs. The merged states and min/max members it leaves behind are where the next toggle or
 * step starts.
 */
#include "kernel/settings/channels/COSCSetupMod.h"

#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/PageImages.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "kernel/settings/core/ChannelSheetData.h"
#include "kernel/settings/core/SettingsLists.h"
#include "kernel/settings/core/TextFilters.h"
#include "platform/Format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr std::uint32_t kCaption = 25031;
constexpr std::uint32_t kSyncTexts = 21212;
constexpr int kInput = 0; // the page edits oscilloscope channel A

// Adds a half and truncates, so 41.5 dB becomes 42 and 41.4 dB becomes 41. The whole-dB values
// drive the stepping and the fallback display of a mixed selection.
std::int32_t roundedDb(double dB)
{
    return static_cast<std::int32_t>(dB + 0.5);
}
} // namespace

COSCSetupMod::COSCSetupMod(CGenChanSetupMod& sheet, int unit) : ChannelPageBase(sheet, kCaption), unit_(unit) {}

// Goes from list row to channel index through RowChannels, then to the record. The row is not
// range-checked, and the returned reference points into the sheet data, so writing through it
// edits the settings even though the method is const.
TAG_SDO_WAVE& COSCSetupMod::Block(int row) const
{
    return Data().records[static_cast<std::size_t>(RowChannels()[row])].osc[kInput];
}

// The four texts have consecutive ids, so code 2 reads id 21214. A code outside 0 to 3, which a
// stored record might hold, gives an empty text instead of an unrelated string.
std::string COSCSetupMod::SyncText(std::int32_t sync) const
{
    return sync >= 0 && sync <= 3 ? Text(kSyncTexts + static_cast<std::uint32_t>(sync)) : std::string();
}

// Builds the page in a fixed order: controls first, then combo contents, row mapping, list rows
// and limits, and the signal connections last. FillList needs the row mapping, and SyncText is
// used both for the list and for the combo so that their texts match.
bool COSCSetupMod::onInitDialog()
{
    ChannelSheetData& d = Data();
    QHBoxLayout* controls = CreateListArea(IDC_LIST,
                                           {{20177, Qt::AlignLeft, 73},
                                            {20178, Qt::AlignLeft, 62},
                                            {20179, Qt::AlignHCenter, 38},
                                            {22180, Qt::AlignRight, 50},
                                            {22181, Qt::AlignRight, 42},
                                            {22182, Qt::AlignRight, 47},
                                            {22183, Qt::AlignRight, 46},
                                            {22184, Qt::AlignHCenter, 50},
                                            {22185, Qt::AlignHCenter, 57},
                                            {22186, Qt::AlignHCenter, 50}},
                                           25032);
    List()->setIconSize(QSize(72, 13));
    auto* grid = new QGridLayout;
    controls->addLayout(grid);
    int line = 0;
    auto labelled = [&](int labelId, std::uint32_t text, QWidget* control) {
        grid->addWidget(addItem(labelId, new QLabel(QText(text), this)), line, 0);
        grid->addWidget(control, line, 1);
        ++line;
    };
    colour_ = addItem(IDC_COLOR, new QPushButton(this));
    colour_->setFixedSize(40, 20);
    labelled(28174, 25033, colour_);
    channelColour_ = CreateStateBox(IDC_CHANNEL_COLOR, QText(25034));
    grid->addWidget(channelColour_, line++, 0, 1, 2);
    on_ = CreateStateBox(IDC_ON, {});
    labelled(26012, 25038, on_);
    save_ = CreateStateBox(IDC_SAVE, {});
    labelled(26019, 25039, save_);
    window_ = addItem(IDC_WINDOW, new QComboBox(this));
    labelled(26022, 25042, window_);
    frequency_ = addItem(IDC_FREQUENCY, new QComboBox(this));
    labelled(26023, 25043, frequency_);
    points_ = addItem(IDC_POINTS, new QComboBox(this));
    labelled(26024, 25044, points_);
    duration_ = CreateValueEdit(IDC_DURATION);
    labelled(26026, 25046, duration_);
    oscChannel_ = addItem(IDC_OSC_CHANNEL, new QComboBox(this));
    labelled(26027, 25047, oscChannel_);
    pretriggerOn_ = CreateStateBox(IDC_PRETRIGGER_ON, {});
    pretrigger_ = CreateValueEdit(IDC_PRETRIGGER);
    pretriggerSpin_ = addItem(IDC_PRETRIGGER_SPIN, new UpDownButtons(pretrigger_, this));
    auto* pre = new QHBoxLayout;
    pre->addWidget(pretriggerOn_);
    pre->addWidget(addItem(26025, new QLabel(QText(25045), this)));
    // The pre-trigger row holds a check box with its label on the left and the edit with its spin
    // buttons on the right. Both layouts share one grid line, so the counter moves on only after
    // the second.
    grid->addLayout(pre, line, 0);
    auto* preValue = new QHBoxLayout;
    preValue->addWidget(pretrigger_);
    preValue->addWidget(pretriggerSpin_);
    grid->addLayout(preValue, line++, 1);
    sync_ = addItem(IDC_SYNC, new QComboBox(this));
    labelled(26020, 25040, sync_);

    auto* thrBox = addItem(28308, new QGroupBox(QText(25041), this));
    auto* tl = new QGridLayout(thrBox);
    db_ = addItem(IDC_DB, new QRadioButton(QText(25036), this));
    adc_ = addItem(IDC_ADC, new QRadioButton(QText(25037), this));
    auto* group = new QButtonGroup(this);
    group->addButton(db_, 0);
    group->addButton(adc_, 1);
    thrDb_ = CreateValueEdit(IDC_THRESH_DB);
    thrSpin_ = addItem(IDC_THRESH_SPIN, new UpDownButtons(thrDb_, this));
    thrAdc_ = CreateValueEdit(IDC_THRESH_ADC);
    channelThreshold_ = CreateStateBox(IDC_CHANNEL_THRESH, QText(25035));
    tl->addWidget(db_, 0, 0);
    tl->addWidget(thrDb_, 0, 1);
    tl->addWidget(thrSpin_, 0, 2);
    tl->addWidget(adc_, 1, 0);
    tl->addWidget(thrAdc_, 1, 1);
    tl->addWidget(channelThreshold_, 2, 0, 1, 3);
    grid->addWidget(thrBox, line++, 0, 1, 2);
    grid->setRowStretch(line, 1);

    for (std::uint32_t id : {28309u, 28310u, 28311u})
        oscChannel_->addItem(QText(id));
    oscChannel_->setCurrentIndex(0);
    // Two digits, as in column 2 of the list, because UpdateControls finds the current entry by
    // comparing texts: window 7 has to be "07" in both places.
    for (int w = 1; w <= 49; ++w)
        window_->addItem(QString::fromStdString(plat::format("%02d", w)));

    // With live settings the choices come from the limits of the first channel, or from fixed
    // ranges when there are no channels. With a data or wave file shown they come from the stored
    // blocks, so that the recorded values can be found in the combos.
    if (!d.dataFileShown && !d.waveFileShown) {
        const CHardModule::Limits& l = d.LimitsOf(0);
        const auto pointsLow = static_cast<std::uint32_t>(d.ChannelCount() ? l.oscLimits[0] : 1000);
        const auto pointsHigh = static_cast<std::uint32_t>(d.ChannelCount() ? l.oscLimits[1] : 2000);
        const auto freqLow = static_cast<std::uint32_t>(d.ChannelCount() ? l.oscLimits[2] : 25);
        const auto freqHigh = static_cast<std::uint32_t>(d.ChannelCount() ? l.oscLimits[3] : 1000);
        // From system type 3 on, the rates come from the filter banks, and entries without an ADC
        // frequency are skipped. EnableControls keeps this combo disabled for those systems, so
        // there it only displays the rate.
        if (d.systemType >= 3) {
            for (const FilterBankEntry& e : d.filterBanks) {
                if (e.adcFrequency != 0)
                    frequency_->addItem(QString::number(e.adcFrequency));
            }
        } else {
            for (std::uint32_t f : SettingsLists::DecadeList(freqHigh, freqLow))
                frequency_->addItem(QString::number(f));
        }
        for (std::uint32_t p : SettingsLists::PointsList(pointsLow, pointsHigh))
            points_->addItem(QString::number(p));
    } else {
        // Both oscilloscope inputs of each record are added without removing duplicates. That does
        // not disturb the lookup, since findText returns the first match.
        for (const TAG_CHANNEL_CFG& r : d.records) {
            for (const TAG_SDO_WAVE& w : r.osc) {
                frequency_->addItem(QString::number(w.rateKHz));
                points_->addItem(QString::number(w.samples));
            }
        }
    }

    // Every channel has a row here, so row and channel index are equal. The other methods still go
    // through RowChannels and do not rely on that.
    std::vector<int> rows(d.ChannelCount());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    SetRowChannels(rows);
    FillList(true);
    for (std::uint32_t i = 0; i < 4; ++i)
        sync_->addItem(QString::fromStdString(SyncText(static_cast<std::int32_t>(i))));

    // The first channel's limits serve the whole page for ADC and pre-trigger steps. Without
    // channels the defaults from the class declaration stay in force.
    if (d.ChannelCount() > 0) {
        const CHardModule::Limits& l = d.LimitsOf(0);
        thrLow_ = l.thresholdMin;
        thrHigh_ = l.thresholdMax;
        preLow_ = l.oscLimits[6];
        preHigh_ = l.oscLimits[7];
    }
    pretriggerSpin_->setAcceleration({1, 5, 25, 125, 625});
    // Nothing is editable until a selection has been evaluated by UpdateControls.
    EnableControls(false);
    updateData(false);

    // The check boxes and combos are connected through clicked and activated, which Qt emits for
    // user actions only. UpdateControls can therefore set their state without triggering the
    // handlers and writing back into the blocks.
    connect(on_, &QCheckBox::clicked, this, [this] { OnSwitch(0); });
    connect(save_, &QCheckBox::clicked, this, [this] { OnSwitch(1); });
    connect(channelColour_, &QCheckBox::clicked, this, &COSCSetupMod::OnChannelColour);
    connect(channelThreshold_, &QCheckBox::clicked, this, &COSCSetupMod::OnChannelThreshold);
    connect(pretriggerOn_, &QCheckBox::clicked, this, &COSCSetupMod::OnPretriggerSwitch);
    connect(colour_, &QPushButton::clicked, this, &COSCSetupMod::OnColour);
    connect(window_, &QComboBox::activated, this, &COSCSetupMod::OnWindowChosen);
    connect(frequency_, &QComboBox::activated, this, &COSCSetupMod::OnFrequencyChosen);
    connect(points_, &QComboBox::activated, this, &COSCSetupMod::OnPointsChosen);
    connect(sync_, &QComboBox::activated, this, &COSCSetupMod::OnSyncChosen);
    connect(pretriggerSpin_, &UpDownButtons::stepped, this, &COSCSetupMod::OnPretriggerStep);
    connect(thrSpin_, &UpDownButtons::stepped, this, &COSCSetupMod::OnThresholdStep);
    // Reads unit_ back at once, so the next threshold step already uses the newly chosen unit.
    connect(group, &QButtonGroup::idClicked, this, [this] { updateData(true); });
    // The filter reports when the dB edit gains focus, which is the moment a new series of dB
    // steps begins.
    thrDb_->installEventFilter(this);
    return true;
}

// The radio pair maps to unit_: 0 is dB and 1 is ADC, the values OnThresholdStep tests.
void COSCSetupMod::doDataExchange(DataExchange& dx)
{
    dx.radio(IDC_DB, 2, unit_);
}

// Only observes the focus change and still passes the event to the base class, so the edit gets
// its normal focus handling. On a detached page the sheet data is not touched.
bool COSCSetupMod::eventFilter(QObject* watched, QEvent* event)
{
    if (Detached())
        return ChannelPageBase::eventFilter(watched, event);
    if (watched == thrDb_ && event->type() == QEvent::FocusIn)
        OnThresholdSetFocus();
    return ChannelPageBase::eventFilter(watched, event);
}

// A full fill recreates the rows, which also drops the selection. Otherwise the existing rows stay
// and only the rate and threshold columns are rewritten, which is what OnSetActive uses to pick up
// values changed while the page was not active.
void COSCSetupMod::FillList(bool full)
{
    if (full) {
        List()->clear();
        for (std::size_t row = 0; row < RowChannels().size(); ++row)
            List()->addTopLevelItem(new QTreeWidgetItem);
    }
    for (int row = 0; row < List()->topLevelItemCount(); ++row) {
        const TAG_SDO_WAVE& w = Block(row);
        if (full) {
            List()->topLevelItem(row)->setIcon(0, PageImages::OscSwitch(w.input, w.enabled != 0, w.recorded != 0));
            SetColumnText(row, 1, Data().channelNames[static_cast<std::size_t>(RowChannels()[row])]);
            SetColumnText(row, 2, plat::format("%02d", w.group));
            SetColumnText(row, 4, plat::format("%d", w.samples));
            SetColumnText(row, 5, plat::format("%d", w.durationUs));
            // A switched-off pre-trigger shows a dash, while its number stays in the block and
            // reappears when it is switched on again.
            SetColumnText(row, 6, w.preTriggerOff ? std::string("-  ") : plat::format("%d", w.preTrigger));
            SetColumnText(row, 7, SyncText(w.sync));
        }
        SetColumnText(row, 3, plat::format("%d", w.rateKHz));
        WriteThresholdColumns(row);
    }
}

// Angle brackets mark a threshold taken over from the channel, for example "< 40.00 >", and plain
// numbers mark the block's own. The result depends on thresholdFollows, so that flag has to be set
// before the call.
void COSCSetupMod::WriteThresholdColumns(int row)
{
    const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
    const TAG_SDO_WAVE& w = Block(row);
    if (w.thresholdFollows) {
        // For a wave file the values stored with the block are shown as they are, instead of being
        // derived from the channel record.
        if (Data().waveFileShown) {
            SetColumnText(row, 8, plat::format("< %.2f >", static_cast<double>(w.thresholdDb)));
            SetColumnText(row, 9, plat::format("< %d >", w.thresholdAdc));
            return;
        }
        const double dB = Data().ThresholdDbOf(ch);
        SetColumnText(row, 8, plat::format("< %.2f >", dB));
        SetColumnText(row, 9, plat::format("< %d >", Data().records[ch].threshold));
    } else {
        const double dB = Data().OscThresholdDbOf(ch, kInput);
        SetColumnText(row, 8, plat::format("%.2f", dB));
        SetColumnText(row, 9, plat::format("%d", w.thresholdAdc));
    }
}

// Sets the coarse enable state from permission and system type. It reads thresholdState_, so the
// merged states have to be computed first.
void COSCSetupMod::EnableControls(bool allowed)
{
    // The input selector stays disabled because the page works on the fixed input kInput.
    oscChannel_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{colour_, channelColour_, window_, on_, save_, points_,
                                                      pretriggerSpin_, pretriggerOn_, db_, adc_, channelThreshold_})
        w->setEnabled(allowed);
    thrSpin_->setEnabled(allowed && thresholdState_ == 0);
    frequency_->setEnabled(allowed && Data().systemType < 3);
    sync_->setEnabled(allowed && Data().systemType > 1);
}

// The references are stored here and not in UpdateControls, which also runs after every threshold
// step and would then store them again in the middle of an edit.
void COSCSetupMod::OnListChanged()
{
    Data().StoreOscThresholdRefs();
    UpdateControls();
}

// Recomputes everything the controls show from the selected rows. A value common to all rows is
// displayed and a differing one leaves its control blank. With an empty selection the states stay
// 0 and the edits and combos are blank.
void COSCSetupMod::UpdateControls()
{
    onState_ = saveState_ = colourState_ = thresholdState_ = pretriggerState_ = 0;
    const std::vector<int> rows = SelectedRows();
    const bool allowed = Data().EditingAllowed(static_cast<int>(rows.size()));
    pretrigger_->clear();
    thrAdc_->clear();
    thrDb_->clear();
    // Indexed by list column; only 2, 3, 4, 5 and 7 are used. An empty string means that the
    // selected rows differ.
    std::string ref[8];
    double commonDb = 0;
    bool first = true;
    for (int row : rows) {
        const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
        const TAG_CHANNEL_CFG& r = Data().records[ch];
        const TAG_SDO_WAVE& w = Block(row);
        // Takes the threshold in effect: the channel's own while the block follows it, otherwise
        // the block's.
        const std::int32_t adc = w.thresholdFollows ? r.threshold : w.thresholdAdc;
        const double dB = w.thresholdFollows ? Data().ThresholdDbOf(ch) : Data().OscThresholdDbOf(ch, kInput);
        if (first) {
            minPre_ = maxPre_ = w.preTrigger;
            minAdc_ = maxAdc_ = adc;
            minDb_ = maxDb_ = roundedDb(dB);
            commonDb = dB;
            for (int c : {2, 3, 4, 5, 7})
                ref[c] = ColumnText(row, c);
            commonColour_ = w.color;
        } else {
            minPre_ = std::min(minPre_, w.preTrigger);
            maxPre_ = std::max(maxPre_, w.preTrigger);
            minAdc_ = std::min(minAdc_, adc);
            maxAdc_ = std::max(maxAdc_, adc);
            minDb_ = std::min(minDb_, roundedDb(dB));
            maxDb_ = std::max(maxDb_, roundedDb(dB));
            // Zero stands for "rows differ" and, once set, survives every further row. A genuine
            // common level of 0 dB ends up in the same state and is shown through the rounded
            // values below.
            if (commonDb != dB)
                commonDb = 0;
            for (int c : {2, 3, 4, 5, 7}) {
                if (ref[c] != ColumnText(row, c))
                    ref[c].clear();
            }
            if (commonColour_ != w.color)
                commonColour_ = 0;
        }
        onState_ = SettingsLists::MergeState(first, onState_, w.enabled ? 1 : 0);
        saveState_ = SettingsLists::MergeState(first, saveState_, w.recorded ? 1 : 0);
        colourState_ = SettingsLists::MergeState(first, colourState_, w.useChannelColor ? 1 : 0);
        thresholdState_ = SettingsLists::MergeState(first, thresholdState_, w.thresholdFollows ? 1 : 0);
        // The block stores the inverse, so the flag is turned round to make a checked box mean
        // that the pre-trigger is on.
        pretriggerState_ = SettingsLists::MergeState(first, pretriggerState_, w.preTriggerOff ? 0 : 1);
        first = false;
    }
    // Has to follow the loop, because thresholdState_ is final only now.
    EnableControls(allowed);
    if (!rows.empty()) {
        if (minPre_ == maxPre_)
            pretrigger_->setText(QString::number(minPre_));
        if (minAdc_ == maxAdc_)
            thrAdc_->setText(QString::number(minAdc_));
        // Exactly equal levels are shown with two decimals. Levels that differ but round alike are
        // shown as a whole number: 40.2 and 40.4 give "40", while 40.2 and 41.7 round to 40 and 42
        // and leave the edit blank.
        if (commonDb != 0)
            thrDb_->setText(QString::fromStdString(plat::format("%.2f", commonDb)));
        else if (minDb_ == maxDb_)
            thrDb_->setText(QString::number(minDb_));
    }
    // An empty text deselects the combo, and so does a value missing from its list, since findText
    // then returns -1.
    auto selectText = [](QComboBox* box, const std::string& text) {
        box->setCurrentIndex(text.empty() ? -1 : box->findText(QString::fromStdString(text)));
    };
    selectText(window_, ref[2]);
    selectText(frequency_, ref[3]);
    selectText(points_, ref[4]);
    selectText(sync_, ref[7]);
    duration_->setText(QString::fromStdString(ref[5]));
    ShowState(on_, onState_);
    ShowState(save_, saveState_);
    ShowState(channelColour_, colourState_);
    ShowState(channelThreshold_, thresholdState_);
    ShowState(pretriggerOn_, pretriggerState_);
    // Refines what EnableControls allowed: an own colour can be picked only while the channel
    // colour is off, and the pre-trigger can be stepped only while it is not off for the whole
    // selection.
    if (allowed) {
        colour_->setEnabled(colourState_ == 0);
        thrSpin_->setEnabled(thresholdState_ == 0);
        pretriggerSpin_->setEnabled(pretriggerState_ != 0);
    }
}

ColorStrip::RowColour COSCSetupMod::StripColour(int row) const
{
    const TAG_SDO_WAVE& w = Block(row);
    const std::uint32_t channelColour = Data().records[static_cast<std::size_t>(RowChannels()[row])].colour;
    if (w.useChannelColor)
        return {PageImages::ToQColor(channelColour), true};
    return {PageImages::ToQColor(w.color), false};
}

// Refreshes the rows first, so that UpdateControls compares current column texts. The selection is
// restored only when the sheet has flagged a change, and the flag is then cleared so that it is
// handled once.
void COSCSetupMod::OnSetActive()
{
    FillList(false);
    UpdateControls();
    if (Data().selectionChanged) {
        RestoreSelection();
        Data().selectionChanged = false;
    }
}

// Saves the selection in the sheet data and reads unit_ back from the radio buttons; the result of
// that exchange is handed to the caller.
bool COSCSetupMod::OnKillActive()
{
    SaveSelection();
    return updateData(true);
}

// Marks the single block as changed as well as the sheet as modified, so it has to be called for
// every row that is written.
void COSCSetupMod::BlockEdited(int row)
{
    Block(row).changed = 1;
    SetModified();
}

// Handles both switches: 0 is capture, 1 is saving. The new value is derived once from the merged
// state and written to every selected row, so a mixed selection becomes uniform. The row icon
// shows both flags and is redrawn in either case.
void COSCSetupMod::OnSwitch(int which)
{
    const std::int32_t value = SettingsLists::ToggleState(which == 0 ? onState_ : saveState_);
    ShowState(which == 0 ? on_ : save_, value);
    for (int row : SelectedRows()) {
        TAG_SDO_WAVE& w = Block(row);
        (which == 0 ? w.enabled : w.recorded) = value;
        BlockEdited(row);
        List()->topLevelItem(row)->setIcon(0, PageImages::OscSwitch(w.input, w.enabled != 0, w.recorded != 0));
    }
    UpdateControls();
}

// Updates the merged state and the colour button itself, because UpdateControls is not called
// here. The strip is repainted after all blocks are written, as StripColour reads the flag from
// them.
void COSCSetupMod::OnChannelColour()
{
    colourState_ = SettingsLists::ToggleState(colourState_);
    ShowState(channelColour_, colourState_);
    colour_->setEnabled(colourState_ == 0);
    for (int row : SelectedRows()) {
        Block(row).useChannelColor = colourState_;
        BlockEdited(row);
    }
    RepaintStrip(true);
}

// Each row's flag is written before its columns, since the flag decides both the source of the
// threshold and the brackets around it.
void COSCSetupMod::OnChannelThreshold()
{
    thresholdState_ = SettingsLists::ToggleState(thresholdState_);
    thrSpin_->setEnabled(thresholdState_ == 0);
    for (int row : SelectedRows()) {
        Block(row).thresholdFollows = thresholdState_;
        BlockEdited(row);
        WriteThresholdColumns(row);
    }
    UpdateControls();
}

void COSCSetupMod::OnPretriggerSwitch()
{
    pretriggerState_ = SettingsLists::ToggleState(pretriggerState_);
    pretriggerSpin_->setEnabled(pretriggerState_ == 1);
    for (int row : SelectedRows()) {
        TAG_SDO_WAVE& w = Block(row);
        // State 1 means on, so it is stored as preTriggerOff 0. The preTrigger number itself is
        // left alone.
        w.preTriggerOff = pretriggerState_ ? 0 : 1;
        BlockEdited(row);
        SetColumnText(row, 6, w.preTriggerOff ? std::string("-  ") : plat::format("%d", w.preTrigger));
    }
    UpdateControls();
}

void COSCSetupMod::OnColour()
{
    // Refreshes commonColour_, which a previous pick leaves outdated because this method only
    // repaints the strip. The dialog then opens with the shared colour, or with 0 when the rows
    // differ.
    UpdateControls();
    const QColor chosen = QColorDialog::getColor(PageImages::ToQColor(commonColour_), this);
    // Cancelling the dialog gives an invalid colour, and nothing is changed.
    if (!chosen.isValid())
        return;
    const std::uint32_t colour = PageImages::FromQColor(chosen);
    for (int row : SelectedRows()) {
        // Rows that already have the colour are skipped, so they are not marked as changed.
        if (Block(row).color == colour)
            continue;
        Block(row).color = colour;
        BlockEdited(row);
    }
    RepaintStrip(true);
}

void COSCSetupMod::OnWindowChosen(int index)
{
    const QString text = window_->itemText(index);
    for (int row : SelectedRows()) {
        Block(row).group = static_cast<std::int32_t>(TextFilters::DecimalValue(text.toStdString()));
        SetColumnText(row, 2, text.toStdString());
        BlockEdited(row);
    }
}

void COSCSetupMod::ChangeSelectedCapture(int column, std::uint32_t TAG_SDO_WAVE::*field, std::uint32_t value)
{
    // Zero is not accepted as a rate or sample count; the blocks then keep their old values.
    if (value == 0)
        return;
    for (int row : SelectedRows()) {
        TAG_SDO_WAVE& w = Block(row);
        w.*field = value;
        // The duration depends on both the sample count and the rate, so it is recomputed after
        // the new field value is in place.
        w.durationUs = SettingsLists::OscDuration(w.samples, w.rateKHz);
        SetColumnText(row, column, plat::format("%d", w.*field));
        SetColumnText(row, 5, plat::format("%d", w.durationUs));
        BlockEdited(row);
    }
    // Runs after the columns are written, because the combos and the duration edit are refilled
    // from them.
    UpdateControls();
}

void COSCSetupMod::OnFrequencyChosen(int index)
{
    ChangeSelectedCapture(3, &TAG_SDO_WAVE::rateKHz,
                          static_cast<std::uint32_t>(TextFilters::DecimalValue(frequency_->itemText(index).toStdString())));
}

void COSCSetupMod::OnPointsChosen(int index)
{
    ChangeSelectedCapture(4, &TAG_SDO_WAVE::samples,
                          static_cast<std::uint32_t>(TextFilters::DecimalValue(points_->itemText(index).toStdString())));
}

// The combo was filled with codes 0 to 3 in order, so the entry's index is stored directly as the
// code. Reordering the entries would change what gets saved.
void COSCSetupMod::OnSyncChosen(int index)
{
    for (int row : SelectedRows()) {
        Block(row).sync = index;
        SetColumnText(row, 7, SyncText(index));
        BlockEdited(row);
    }
}

// Works out one value from the range of the selection and the step, within the pre-trigger limits,
// and gives it to every selected row. Rows that differed before are equal afterwards.
void COSCSetupMod::OnPretriggerStep(int delta)
{
    const auto value = static_cast<std::int32_t>(SettingsLists::StepValue(minPre_, maxPre_, delta, preLow_, preHigh_));
    // Collapsing the range makes the next step continue from this value, since UpdateControls is
    // not called here.
    minPre_ = maxPre_ = value;
    pretrigger_->setText(QString::number(value));
    for (int row : SelectedRows()) {
        Block(row).preTrigger = value;
        SetColumnText(row, 6, plat::format("%d", value));
        BlockEdited(row);
    }
}

// Starts a new series of dB steps: it forgets the pending request and works out which whole-dB
// levels all selected channels can take. Each channel's ADC limits are converted separately, since
// the conversion depends on the channel.
void COSCSetupMod::OnThresholdSetFocus()
{
    requestedDb_ = kNoRequest;
    bool first = true;
    for (int ch : SelectedChannelsOfList()) {
        const auto c = static_cast<std::size_t>(ch);
        const CHardModule::Limits& l = Data().LimitsOf(c);
        const std::int32_t low = roundedDb(Data().CalcThreshdB(static_cast<std::uint32_t>(l.thresholdMin), c));
        const std::int32_t high = roundedDb(Data().CalcThreshdB(static_cast<std::uint32_t>(l.thresholdMax), c));
        // Keeps the overlap of the ranges: 20 to 90 and 25 to 99 give 25 to 90. With nothing
        // selected the previous range remains.
        dbLow_ = first ? low : std::max(dbLow_, low);
        dbHigh_ = first ? high : std::min(dbHigh_, high);
        first = false;
    }
}

void COSCSetupMod::OnThresholdStep(int delta)
{
    // Without focus no FocusIn has prepared the range, so it is done here. This also drops the
    // earlier request, and each such step starts again from the displayed levels.
    if (!thrDb_->hasFocus())
        OnThresholdSetFocus();
    std::int32_t adc = 0;
    if (unit_ == 1) {
        adc = static_cast<std::int32_t>(SettingsLists::StepValue(minAdc_, maxAdc_, delta, thrLow_, thrHigh_));
        minAdc_ = maxAdc_ = adc;
    } else {
        // The first step upwards starts at the lowest level and the first step downwards at the
        // highest: with 40 to 46 dB selected, +1 requests 41 and -1 requests 45. Later steps build
        // on the request itself, so they stay even when the stored ADC value reads back as a
        // slightly different level.
        requestedDb_ = requestedDb_ == kNoRequest ? delta + (delta > 0 ? minDb_ : maxDb_) : requestedDb_ + delta;
        requestedDb_ = std::min(std::max(requestedDb_, dbLow_), dbHigh_);
    }
    for (int row : SelectedRows()) {
        const auto ch = static_cast<std::size_t>(RowChannels()[row]);
        // In dB mode the same level is converted for each channel separately, so the selected rows
        // may receive different ADC values.
        Data().SetOscThresholdAdc(ch, kInput, unit_ == 1 ? adc : Data().CalcThreshADC(requestedDb_, ch));
        WriteThresholdColumns(row);
        SetModified();
    }
    UpdateControls();
    // Appended after UpdateControls, which rewrites the edit. The number in brackets is the
    // requested level, next to the level actually reached, for example "41.02 (41)".
    if (unit_ == 0)
        thrDb_->setText(thrDb_->text() + QString::fromStdString(plat::format(" (%d)", requestedDb_)));
}
