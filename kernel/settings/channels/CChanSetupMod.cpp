/*
 * Shows the main settings of each channel in a list and edits them for all selected rows at once.
 * UpdateControls merges the selected records into common states, ranges and filter choices; the
 * handlers start from these members, change the sheet's shared records, rewrite the affected
 * columns and mostly call UpdateControls again to merge afresh. Thresholds are stored in ADC units
 * and shown in dB as well, so a change of gain or threshold rewrites both threshold columns. The
 * chosen unit decides how a threshold step is worked out.
 */
#include "kernel/settings/channels/CChanSetupMod.h"
#include "platform/UserPrompt.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/CAutoThreshDlg.h"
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
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t kCaption = 25085;
constexpr std::uint32_t kStrAutoDb = 20102;
constexpr std::uint32_t kStrAutoAdc = 20103;
constexpr std::uint32_t kStrAutoEdit = 20104;

std::string paddedNumber(std::int32_t v)
{
    // The space flag keeps a blank before the number even when it fills the width: 20 gives "  20"
    // and 1000 gives " 1000".
    char buf[32];
    std::snprintf(buf, sizeof buf, "% 4d", v);
    return buf;
}

std::string bankText(const FilterBankEntry& e)
{
    // This text is for reading only; the combo item carries the index of the bank, which the
    // handlers use.
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %5u    [%4u]   %5u", e.lowCut, e.adcFrequency, e.highCut);
    return buf;
}

std::vector<std::int32_t> offered(const std::int32_t* values, std::uint32_t count)
{
    // Reads at most ten values, even when the count is larger.
    return std::vector<std::int32_t>(values, values + std::min<std::uint32_t>(count, 10));
}

void keepOffered(std::vector<std::int32_t>& list, const std::vector<std::int32_t>& own)
{
    // Leaves what both lists share, in the order of the first: 10, 20, 50 against 20, 50, 100
    // leaves 20, 50.
    std::erase_if(list, [&own](std::int32_t v) { return std::find(own.begin(), own.end(), v) == own.end(); });
}

// Rounds a dB threshold as the page shows its range: plus 0.5, truncated toward zero.
std::int32_t roundedDb(double dB)
{
    // 39.4 gives 39 and 39.5 gives 40. Below zero the cut goes upward, so -3.2 becomes -2.7 and
    // then -2.
    return static_cast<std::int32_t>(dB + 0.5);
}

} // namespace

// unit is 0 for dB and 1 for ADC units, matching the order of the two radio buttons.
CChanSetupMod::CChanSetupMod(CGenChanSetupMod& sheet, int unit) : ChannelPageBase(sheet, kCaption), unit_(unit) {}

bool CChanSetupMod::onInitDialog()
{
    ChannelSheetData& d = Data();
    QHBoxLayout* controls = CreateListArea(IDC_LIST,
                                           {{20095, Qt::AlignRight, 72},
                                            {20096, Qt::AlignLeft, 64},
                                            {20097, Qt::AlignHCenter, 68},
                                            {20098, Qt::AlignHCenter, 68},
                                            {20099, Qt::AlignHCenter, 84},
                                            {20100, Qt::AlignHCenter, 72},
                                            {20101, Qt::AlignHCenter, 87}},
                                           25086);
    List()->setIconSize(QSize(72, 13));

    auto* column = new QVBoxLayout;
    controls->addLayout(column);
    auto* top = new QGridLayout;
    column->addLayout(top);
    top->addWidget(addItem(28174, new QLabel(QText(25092), this)), 0, 0);
    colour_ = addItem(IDC_COLOR, new QPushButton(this));
    colour_->setFixedSize(40, 20);
    top->addWidget(colour_, 0, 1);
    top->addWidget(addItem(26012, new QLabel(QText(25091), this)), 1, 0);
    on_ = CreateStateBox(IDC_ON, {});
    top->addWidget(on_, 1, 1);
    top->addWidget(addItem(26041, new QLabel(QText(25093), this)), 2, 0);
    show_ = CreateStateBox(IDC_SHOW, {});
    top->addWidget(show_, 2, 1);

    auto* filters = addItem(26043, new QGroupBox(QText(25097), this));
    auto* fl = new QGridLayout(filters);
    fl->addWidget(addItem(26044, new QLabel(QText(25098), this)), 0, 0);
    hpf_ = addItem(IDC_HPF, new QComboBox(this));
    fl->addWidget(hpf_, 0, 1);
    fl->addWidget(addItem(26045, new QLabel(QText(25099), this)), 1, 0);
    lpf_ = addItem(IDC_LPF, new QComboBox(this));
    fl->addWidget(lpf_, 1, 1);
    bank_ = addItem(IDC_BANK, new QComboBox(this));
    bank_->setMinimumWidth(180);
    fl->addWidget(bank_, 2, 0, 1, 2);
    column->addWidget(filters);

    auto* gainBox = addItem(26013, new QGroupBox(QText(25095), this));
    auto* gl = new QHBoxLayout(gainBox);
    gl->addWidget(addItem(26042, new QLabel(QText(25096), this)));
    gain_ = CreateValueEdit(IDC_GAIN);
    gl->addWidget(gain_);
    gainSpin_ = addItem(IDC_GAIN_SPIN, new UpDownButtons(gain_, this));
    gl->addWidget(gainSpin_);
    column->addWidget(gainBox);

    auto* thrBox = addItem(28308, new QGroupBox(QText(25094), this));
    auto* tl = new QGridLayout(thrBox);
    db_ = addItem(IDC_DB, new QRadioButton(QText(25089), this));
    adc_ = addItem(IDC_ADC, new QRadioButton(QText(25090), this));
    auto* group = new QButtonGroup(this);
    group->addButton(db_, 0);
    group->addButton(adc_, 1);
    thrDb_ = CreateValueEdit(IDC_THRESH_DB);
    thrSpin_ = addItem(IDC_THRESH_SPIN, new UpDownButtons(thrDb_, this));
    thrAdc_ = CreateValueEdit(IDC_THRESH_ADC);
    tl->addWidget(db_, 0, 0);
    tl->addWidget(thrDb_, 0, 1);
    tl->addWidget(thrSpin_, 0, 2);
    tl->addWidget(adc_, 1, 0);
    tl->addWidget(thrAdc_, 1, 1);
    auto_ = CreateStateBox(IDC_AUTO, QText(25087));
    details_ = addItem(IDC_DETAILS, new QPushButton(QText(25088), this));
    tl->addWidget(auto_, 2, 0);
    tl->addWidget(details_, 2, 1);
    column->addWidget(thrBox);
    column->addStretch(1);

    // Both kinds of filter control are built, and the system type decides which are seen: separate
    // high-pass and low-pass boxes below 3, one list of filter pairs from 3 on. The hidden boxes
    // still exist, so UpdateControls can fill all of them without a test.
    if (d.systemType < 3) {
        bank_->hide();
    } else {
        hpf_->hide();
        lpf_->hide();
        item(26044)->hide();
        item(26045)->hide();
    }

    std::vector<int> rows(d.ChannelCount());
    // Row and channel numbers are equal on this page; OnFilterBankChosen relies on that.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    SetRowChannels(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        List()->addTopLevelItem(new QTreeWidgetItem);
        FillRow(static_cast<int>(i));
    }
    // Nothing counts as selected yet, so the controls start disabled.
    EnableControls(false, false);
    // The step ranges for gain and ADC threshold come from the first channel and serve whatever
    // rows are selected. With no channels there are no limits to read.
    if (d.ChannelCount() > 0) {
        const CHardModule::Limits& l = d.LimitsOf(0);
        gainLow_ = l.gainMin;
        gainHigh_ = l.gainMax;
        thrLow_ = l.thresholdMin;
        thrHigh_ = l.thresholdMax;
    }
    // Sets the radio button from unit_ before the signals are connected.
    updateData(false);

    connect(on_, &QCheckBox::clicked, this, [this] { ToggleSwitch(0); });
    connect(show_, &QCheckBox::clicked, this, [this] { ToggleSwitch(1); });
    connect(auto_, &QCheckBox::clicked, this, [this] { OnAutoClicked(); });
    connect(colour_, &QPushButton::clicked, this, [this] { OnColour(); });
    connect(details_, &QPushButton::clicked, this, [this] { OnDetails(); });
    connect(hpf_, &QComboBox::activated, this, &CChanSetupMod::OnHighPassChosen);
    connect(lpf_, &QComboBox::activated, this, &CChanSetupMod::OnLowPassChosen);
    connect(bank_, &QComboBox::activated, this, &CChanSetupMod::OnFilterBankChosen);
    connect(gainSpin_, &UpDownButtons::stepped, this, &CChanSetupMod::OnGainStep);
    connect(thrSpin_, &UpDownButtons::stepped, this, &CChanSetupMod::OnThresholdStep);
    // Reads the clicked button back into unit_, which OnThresholdStep and OnGainStep consult.
    connect(group, &QButtonGroup::idClicked, this, [this] { updateData(true); });
    // The two edits are watched for focus changes: gaining focus in the dB edit starts a new
    // threshold request, and leaving the gain edit stores the threshold references.
    gain_->installEventFilter(this);
    thrDb_->installEventFilter(this);
    return true;
}

void CChanSetupMod::doDataExchange(DataExchange& dx)
{
    dx.radio(IDC_DB, 2, unit_);
}

bool CChanSetupMod::eventFilter(QObject* watched, QEvent* event)
{
    // A detached page only passes the event on and does not touch the channel data. In the other
    // cases, too, the event goes on to the base class, so watching takes nothing away from the
    // edits.
    if (Detached())
        return ChannelPageBase::eventFilter(watched, event);
    if (watched == thrDb_ && event->type() == QEvent::FocusIn)
        OnThresholdSetFocus();
    if (watched == gain_ && event->type() == QEvent::FocusOut)
        OnGainKillFocus();
    return ChannelPageBase::eventFilter(watched, event);
}

std::string CChanSetupMod::Number(std::int32_t v) const
{
    return plat::format("%d", v);
}

void CChanSetupMod::FillRow(int row)
{
    const TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
    QTreeWidgetItem* item = List()->topLevelItem(row);
    item->setIcon(0, PageImages::ChannelSwitch(r.enabled != 0, r.shown != 0));
    SetColumnText(row, 1, Data().channelNames[static_cast<std::size_t>(RowChannels()[row])]);
    SetColumnText(row, 2, Number(r.highPass));
    SetColumnText(row, 3, Number(r.lowPass));
    WriteGainColumn(row);
    WriteThresholdColumns(row);
}

void CChanSetupMod::WriteGainColumn(int row)
{
    const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
    const TAG_CHANNEL_CFG& r = Data().records[ch];
    // Above system type 1 the column shows two gains, the shown one and, in brackets, the one in
    // the record: 46 and 40 give "46(40)".
    SetColumnText(row, 4, Data().systemType > 1 ? plat::format("%d(%d)", Data().ShownGain(ch), r.gain) : Number(r.gain));
}

void CChanSetupMod::WriteThresholdColumns(int row)
{
    const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
    const TAG_CHANNEL_CFG& r = Data().records[ch];
    const double dB = Data().ThresholdDbOf(ch);
    // Channels with automatic threshold take their texts from the string table. As UpdateControls
    // compares column texts, an automatic and a manual channel with the same threshold differ
    // there if these formats do.
    if (r.autoThreshold) {
        SetColumnText(row, 5, plat::format(Text(kStrAutoDb), dB));
        SetColumnText(row, 6, plat::format(Text(kStrAutoAdc), r.threshold));
    } else {
        SetColumnText(row, 5, plat::format("%.2f", dB));
        SetColumnText(row, 6, Number(r.threshold));
    }
}

void CChanSetupMod::EnableControls(bool allowed, bool selected)
{
    // Colour, visibility and the details button need only a selection; the controls in the list
    // below also need permission to edit. The details dialog disables its own values when the
    // hardware may not be edited.
    colour_->setEnabled(selected);
    show_->setEnabled(selected);
    details_->setEnabled(selected);
    for (QWidget* w : std::initializer_list<QWidget*>{on_, hpf_, lpf_, bank_, thrSpin_, db_, adc_, auto_})
        w->setEnabled(allowed);
    // From system type 3 on, the gain cannot be stepped on this page, whatever the permission.
    gainSpin_->setEnabled(allowed && Data().systemType < 3);
}

void CChanSetupMod::OnListChanged()
{
    // The references are stored for the new selection before its values are shown, so that they
    // are in place when the first gain step comes.
    Data().StoreThresholdRefs();
    UpdateControls();
}

void CChanSetupMod::UpdateControls()
{
    ChannelSheetData& d = Data();
    const std::vector<int> rows = SelectedRows();
    // Permission depends on the number of selected rows as well as on the sheet's state.
    const bool allowed = d.EditingAllowed(static_cast<int>(rows.size()));
    EnableControls(allowed, !rows.empty());
    onState_ = showState_ = autoState_ = 0;
    gain_->clear();
    thrAdc_->clear();
    thrDb_->clear();
    hpf_->clear();
    lpf_->clear();
    std::string refDb, refHp, refLp;
    // In these two, 0 means that the selected channels differ or that none is selected.
    std::uint16_t commonType = 0;
    std::uint32_t commonFreq = 0;
    std::vector<std::int32_t> hpList, lpList;
    bool first = true;
    for (int row : rows) {
        const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
        const TAG_CHANNEL_CFG& r = d.records[ch];
        const CHardModule::Limits& l = d.LimitsOf(ch);
        const std::int32_t g = d.ShownGain(ch);
        const std::int32_t dB = roundedDb(d.ThresholdDbOf(ch));
        // The first row sets the values and each further row narrows them: ranges widen, texts and
        // common values that differ are cleared, and the filter lists keep only what each selected
        // channel offers.
        if (first) {
            minGain_ = maxGain_ = g;
            minAdc_ = maxAdc_ = r.threshold;
            minDb_ = maxDb_ = dB;
            refDb = ColumnText(row, 5);
            refHp = ColumnText(row, 2);
            refLp = ColumnText(row, 3);
            commonColour_ = r.colour;
            commonType = r.boardKind;
            commonFreq = r.osc[0].rateKHz;
            hpList = offered(l.highPass, l.highPassCount);
            lpList = offered(l.lowPass, l.lowPassCount);
        } else {
            minGain_ = std::min(minGain_, g);
            maxGain_ = std::max(maxGain_, g);
            minAdc_ = std::min(minAdc_, r.threshold);
            maxAdc_ = std::max(maxAdc_, r.threshold);
            minDb_ = std::min(minDb_, dB);
            maxDb_ = std::max(maxDb_, dB);
            // Texts are compared, not numbers, so two dB thresholds count as equal when they agree
            // in the decimals shown in the column.
            if (refDb != ColumnText(row, 5))
                refDb.clear();
            if (refHp != ColumnText(row, 2))
                refHp.clear();
            if (refLp != ColumnText(row, 3))
                refLp.clear();
            // Differing colours leave 0, and the colour dialog then opens with that value.
            if (commonColour_ != r.colour)
                commonColour_ = 0;
            if (commonType != r.boardKind)
                commonType = 0;
            if (commonFreq != r.osc[0].rateKHz)
                commonFreq = 0;
            keepOffered(hpList, offered(l.highPass, l.highPassCount));
            keepOffered(lpList, offered(l.lowPass, l.lowPassCount));
        }
        onState_ = SettingsLists::MergeState(first, onState_, r.enabled ? 1 : 0);
        showState_ = SettingsLists::MergeState(first, showState_, r.shown ? 1 : 0);
        autoState_ = SettingsLists::MergeState(first, autoState_, r.autoThreshold ? 1 : 0);
        first = false;
    }
    // With no selection the ranges still hold the values of the last one; the edits stay empty.
    if (!rows.empty()) {
        if (minGain_ == maxGain_)
            gain_->setText(QString::fromStdString(Number(minGain_)));
        if (minAdc_ == maxAdc_)
            thrAdc_->setText(QString::fromStdString(autoState_ == 1 ? plat::format(Text(kStrAutoEdit), minAdc_)
                                                                    : Number(minAdc_)));
        // One common text is shown with its decimals. Thresholds of 39.60 and 40.20 have different
        // texts but both round to 40, so the edit shows "40"; if the rounded values differ too, it
        // stays empty.
        if (!refDb.empty())
            thrDb_->setText(QString::fromStdString(refDb));
        else if (minDb_ == maxDb_)
            thrDb_->setText(QString::fromStdString(Number(minDb_)));
    }
    ShowState(on_, onState_);
    ShowState(show_, showState_);
    ShowState(auto_, autoState_);
    // Narrows what EnableControls allowed: a threshold is set by hand only when the merged
    // automatic state is 0.
    const bool thresholdEditable = autoState_ == 0 && allowed;
    thrSpin_->setEnabled(thresholdEditable);
    db_->setEnabled(thresholdEditable);
    adc_->setEnabled(thresholdEditable);

    for (std::int32_t v : hpList) {
        // Zero entries are left out because the handlers take a value of 0 to mean that nothing
        // was chosen.
        if (v != 0)
            hpf_->addItem(QString::fromStdString(paddedNumber(v)), v);
    }
    for (std::int32_t v : lpList) {
        if (v != 0)
            lpf_->addItem(QString::fromStdString(paddedNumber(v)), v);
    }
    bank_->clear();
    // Mixed board kinds have left 0 here, so the list stays empty for them. Each entry keeps its
    // index in filterBanks, as its position in the box may differ from it.
    if (commonType > 2) {
        for (std::size_t i : SettingsLists::FilterBankChoices(d.filterBanks, commonType, commonFreq))
            bank_->addItem(QString::fromStdString(bankText(d.filterBanks[i])), static_cast<qulonglong>(i));
        if (bank_->count() == 0)
            bank_->setEnabled(false);
    }
    // The reference texts are "%d" of the values: select by value.
    hpf_->setCurrentIndex(refHp.empty() ? -1 : hpf_->findData(static_cast<int>(TextFilters::DecimalValue(refHp))));
    lpf_->setCurrentIndex(refLp.empty() ? -1 : lpf_->findData(static_cast<int>(TextFilters::DecimalValue(refLp))));
    // An entry is chosen only when both of its cut-offs equal the common filter texts; if several
    // match, the last one wins. With mixed filters the index stays -1 and the box is blank.
    int bankIndex = -1;
    for (int i = 0; i < bank_->count() && !refHp.empty() && !refLp.empty(); ++i) {
        const FilterBankEntry& e = d.filterBanks[bank_->itemData(i).toULongLong()];
        if (Number(static_cast<std::int32_t>(e.lowCut)) == refHp && Number(static_cast<std::int32_t>(e.highCut)) == refLp)
            bankIndex = i;
    }
    bank_->setCurrentIndex(bankIndex);
}

void CChanSetupMod::OnSetActive()
{
    // Gain and thresholds live in data shared with the sheet and may have changed while another
    // page was in front, so their columns are written again from the records.
    for (int row = 0; row < List()->topLevelItemCount(); ++row) {
        WriteGainColumn(row);
        WriteThresholdColumns(row);
    }
    UpdateControls();
    RestoreSelection();
}

bool CChanSetupMod::OnKillActive()
{
    // The selection is saved here and restored in OnSetActive. The return value passes on whether
    // the data exchange succeeded.
    SaveSelection();
    return updateData(true);
}

void CChanSetupMod::ToggleSwitch(int which)
{
    // A reference picks the merged state to work on: 0 stands for the on/off switch, any other
    // value for the visibility switch.
    std::int32_t& state = which == 0 ? onState_ : showState_;
    const std::int32_t value = SettingsLists::ToggleState(state);
    ShowState(which == 0 ? on_ : show_, value);
    for (int row : SelectedRows()) {
        TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
        r.changedMain = 1;
        SetModified();
        (which == 0 ? r.enabled : r.shown) = value;
        // One icon shows both switches, so it is drawn again from the record after either of them
        // changes.
        List()->topLevelItem(row)->setIcon(0, PageImages::ChannelSwitch(r.enabled != 0, r.shown != 0));
    }
    UpdateControls();
}

void CChanSetupMod::OnAutoClicked()
{
    // One new state is used for all selected rows, so a mixed selection becomes uniform.
    // UpdateControls at the end then enables or disables the manual threshold controls to match.
    autoState_ = SettingsLists::ToggleState(autoState_);
    ShowState(auto_, autoState_);
    for (int row : SelectedRows()) {
        TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
        r.changedMain = 1;
        SetModified();
        r.autoThreshold = autoState_;
        WriteThresholdColumns(row);
    }
    UpdateControls();
}

void CChanSetupMod::OnColour()
{
    // Refreshes commonColour_ from the records, so that the dialog opens with the present colour.
    UpdateControls();
    const QColor chosen = QColorDialog::getColor(PageImages::ToQColor(commonColour_), this);
    // A cancelled dialog returns an invalid colour, and nothing is changed.
    if (!chosen.isValid())
        return;
    const std::uint32_t colour = PageImages::FromQColor(chosen);
    for (int row : SelectedRows()) {
        TAG_CHANNEL_CFG& r = Data().records[static_cast<std::size_t>(RowChannels()[row])];
        // A channel that already has the colour gets no change mark. The mark for colour is
        // changedHead, while filters and switches use changedMain.
        if (r.colour == colour)
            continue;
        r.colour = colour;
        r.changedHead = 1;
        SetModified();
    }
    RepaintStrip(true);
}

void CChanSetupMod::ChangeSelectedFilters(const std::function<void(TAG_CHANNEL_CFG&, std::size_t)>& change)
{
    // For each selected channel the record is marked, changed by the callback and then shown, so
    // the columns must be written after the call. UpdateControls finally rebuilds the filter
    // boxes, so a caller has to read its chosen item before calling this.
    for (int row : SelectedRows()) {
        const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
        TAG_CHANNEL_CFG& r = Data().records[ch];
        r.changedMain = 1;
        SetModified();
        change(r, ch);
        SetColumnText(row, 2, Number(r.highPass));
        SetColumnText(row, 3, Number(r.lowPass));
    }
    UpdateControls();
}

void CChanSetupMod::OnHighPassChosen(int index)
{
    // An index without data, such as -1, also gives 0 and ends here.
    const std::int32_t value = hpf_->itemData(index).toInt();
    if (value == 0)
        return;
    // The low-pass follows so that it stays above the new high-pass.
    ChangeSelectedFilters([&](TAG_CHANNEL_CFG& r, std::size_t ch) {
        // The new high-pass must be set first, because the low-pass is worked out from it. Each
        // channel uses its own limits, so the same choice can give different low-pass values.
        r.highPass = value;
        r.lowPass = SettingsLists::LowPassAfterHighPass(r.highPass, r.lowPass, Data().LimitsOf(ch));
    });
}

void CChanSetupMod::OnLowPassChosen(int index)
{
    const std::int32_t value = lpf_->itemData(index).toInt();
    if (value == 0)
        return;
    ChangeSelectedFilters([&](TAG_CHANNEL_CFG& r, std::size_t ch) {
        // The mirror case: the chosen low-pass is set first and the high-pass is then fitted to it
        // within the channel's limits.
        r.lowPass = value;
        r.highPass = SettingsLists::HighPassAfterLowPass(r.highPass, r.lowPass, Data().LimitsOf(ch));
    });
}

void CChanSetupMod::OnFilterBankChosen(int index)
{
    if (index < 0)
        return;
    // ApplyFilterBank returns the channels it changed. Only their rows are rewritten, and the page
    // counts as modified only when there is at least one.
    const std::vector<int> changed =
        Data().ApplyFilterBank(SelectedChannelsOfList(), static_cast<std::size_t>(bank_->itemData(index).toULongLong()));
    for (int ch : changed) {
        const int row = ch; // the main list shows every channel in channel order
        SetColumnText(row, 2, Number(Data().records[static_cast<std::size_t>(ch)].highPass));
        SetColumnText(row, 3, Number(Data().records[static_cast<std::size_t>(ch)].lowPass));
    }
    if (!changed.empty())
        SetModified();
    UpdateControls();
}

void CChanSetupMod::OnGainStep(int delta)
{
    const std::int32_t value =
        static_cast<std::int32_t>(SettingsLists::StepValue(minGain_, maxGain_, delta, gainLow_, gainHigh_));
    // Collapsing the range to the new value shows it in the edit at once; UpdateControls reads the
    // real range back from the records at the end.
    minGain_ = maxGain_ = value;
    gain_->setText(QString::fromStdString(Number(value)));
    // Thresholds may follow the gain only while no selected channel is shown as automatic, that is
    // while the merged state is 0.
    const bool follow = autoState_ == 0;
    for (int row : SelectedRows()) {
        const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
        Data().SetGain(ch, value, follow && unit_ == 0, Sheet().OscUnit() == 0, follow);
        WriteGainColumn(row);
        // A new gain changes what a threshold is worth in dB or, when it follows, its ADC value,
        // so both threshold columns are renewed with the gain column.
        WriteThresholdColumns(row);
        SetModified();
    }
    UpdateControls();
}

void CChanSetupMod::OnGainKillFocus()
{
    // OnGainStep calls neither of these, so a run of steps in the gain edit works from the
    // references stored before it. Leaving the edit ends the run and stores the resulting
    // thresholds for the next one.
    Data().StoreThresholdRefs();
    Data().StoreOscThresholdRefs();
}

void CChanSetupMod::OnThresholdSetFocus()
{
    // Forgets the last requested value, so that the next step starts from the thresholds of the
    // selected channels.
    requestedDb_ = kNoRequest;
    bool first = true;
    for (int ch : SelectedChannelsOfList()) {
        const CHardModule::Limits& l = Data().LimitsOf(static_cast<std::size_t>(ch));
        const std::int32_t low = roundedDb(Data().CalcThreshdB(static_cast<std::uint32_t>(l.thresholdMin), static_cast<std::size_t>(ch)));
        const std::int32_t high = roundedDb(Data().CalcThreshdB(static_cast<std::uint32_t>(l.thresholdMax), static_cast<std::size_t>(ch)));
        // The dB limits are the overlap of the channels' ranges: 10 to 90 and 20 to 100 give 20 to
        // 90. A request within them can then be met by each selected channel.
        dbLow_ = first ? low : std::max(dbLow_, low);
        dbHigh_ = first ? high : std::min(dbHigh_, high);
        first = false;
    }
}

void CChanSetupMod::OnThresholdStep(int delta)
{
    // A step whose click did not bring the focus to the edit (an inactive window) starts a
    // new request, as gaining the focus would.
    if (!thrDb_->hasFocus())
        OnThresholdSetFocus();
    const std::vector<int> rows = SelectedRows();
    std::int32_t adc = 0;
    // In ADC units one value is worked out and given to all selected channels, within the limits
    // taken from the first channel of the list.
    if (unit_ == 1) {
        adc = static_cast<std::int32_t>(SettingsLists::StepValue(minAdc_, maxAdc_, delta, thrLow_, thrHigh_));
        minAdc_ = maxAdc_ = adc;
    } else {
        // The first step starts from the near end of the range: with thresholds from 40 to 50 dB,
        // a step of 1 asks for 41 and a step of -1 for 49. Later steps add to the request itself,
        // because the stored threshold is a whole ADC number and small dB steps could be lost in
        // converting it back.
        if (requestedDb_ == kNoRequest)
            requestedDb_ = delta + (delta > 0 ? minDb_ : maxDb_);
        else
            requestedDb_ += delta;
        // With limits of 20 and 90, a request of 95 becomes 90, so steps beyond the limit do not
        // pile up.
        requestedDb_ = std::min(std::max(requestedDb_, dbLow_), dbHigh_);
    }
    for (int row : rows) {
        const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
        // In dB the same request is converted for each channel separately, so the stored ADC
        // values may differ.
        Data().SetThresholdAdc(ch, unit_ == 1 ? adc : Data().CalcThreshADC(requestedDb_, ch));
        WriteThresholdColumns(row);
        SetModified();
    }
    UpdateControls();
    // Comes after UpdateControls, which writes the edit anew from the stored thresholds. The
    // request is added in brackets, as in "40.10 (40)", since the reached value may differ a
    // little from it.
    if (unit_ == 0)
        thrDb_->setText(thrDb_->text() + QString::fromStdString(plat::format(" (%d)", requestedDb_)));
}

void CChanSetupMod::OnDetails()
{
    AdditionalSettings& a = Data().additional;
    // These parameters are one set for the whole system, not per channel. The third goes in as
    // text because the dialog offers it in a combo box.
    CAutoThreshDlg dlg(Sheet().strings(), &prompt(), Data().HardwareEditable(), a.athParams[0], a.athParams[1],
                       Number(static_cast<std::int32_t>(a.athParams[2])), a.athParams[3], a.athParams[4], this);
    // Any result other than OK leaves the stored parameters as they were; Store writes straight
    // into the sheet's data.
    if (DialogRunner::run(dlg) != plat::IDOK)
        return;
    SetModified();
    dlg.Store(a.athParams);
}
