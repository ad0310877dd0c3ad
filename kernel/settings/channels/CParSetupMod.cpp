/*
 * Edits one parametric input at a time for the channels that have such inputs: its switch,
 * sampling frequency, two coefficients and name. The parameter combo selects the input through
 * input_, and the list is rebuilt for it. Switch and frequency changes go into the records at
 * once, whereas a typed coefficient first appears only in the list and is stored by CommitCoef
 * when the edit loses focus or the sheet is confirmed. UpdateControls fills the controls from the
 * list texts and the records of the selected rows.
 */
#include "kernel/settings/channels/CParSetupMod.h"

#include "common/RoundToInt.h"
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "kernel/settings/channels/ChannelList.h"
#include "kernel/settings/channels/PageImages.h"
#include "kernel/settings/core/ChannelSheetData.h"
#include "kernel/settings/core/SettingsLists.h"
#include "kernel/settings/core/TextFilters.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {
constexpr std::uint32_t kCaption = 25021;
constexpr int kNameChars = 256;

// The exponent is kept in an unsigned 16-bit word and has to be read as signed: 65535 is -1.
std::int16_t exponentOf(const TAG_PARAM_CFG& p)
{
    return static_cast<std::int16_t>(p.rateWord2);
}

// The frequency is stored as mantissa and power of ten: rate code 5 with exponent 2 gives 500.
double frequencyOf(const TAG_PARAM_CFG& p)
{
    return p.rateCode * std::pow(10.0, exponentOf(p));
}
} // namespace

CParSetupMod::CParSetupMod(CGenChanSetupMod& sheet) : ChannelPageBase(sheet, kCaption) {}

// Depends on input_, so the same row refers to a different block after another parameter is
// chosen.
TAG_PARAM_CFG& CParSetupMod::Input(int row) const
{
    return Data().records[static_cast<std::size_t>(RowChannels()[row])].param[input_];
}

QLineEdit* CParSetupMod::Coef(int k) const
{
    return item<QLineEdit>(k == 0 ? IDC_K1 : IDC_K2);
}

bool CParSetupMod::onInitDialog()
{
    ChannelSheetData& d = Data();
    QHBoxLayout* controls = CreateListArea(IDC_LIST,
                                           {{20187, Qt::AlignRight, 40},
                                            {20188, Qt::AlignLeft, 64},
                                            {20189, Qt::AlignHCenter, 85},
                                            {20190, Qt::AlignHCenter, 85},
                                            {20191, Qt::AlignHCenter, 110},
                                            {20192, Qt::AlignHCenter, 110}},
                                           25022);
    List()->setIconSize(QSize(37, 13));
    auto* grid = new QGridLayout;
    controls->addLayout(grid);
    int line = 0;
    auto labelled = [&](int labelId, std::uint32_t text, QWidget* control) {
        grid->addWidget(addItem(labelId, new QLabel(QText(text), this)), line, 0);
        grid->addWidget(control, line, 1);
        ++line;
    };
    parameter_ = addItem(IDC_PARAMETER, new QComboBox(this));
    labelled(28149, 25023, parameter_);
    nameEdit_ = addItem(IDC_NAME, new QLineEdit(this));
    labelled(28049, 25024, nameEdit_);
    on_ = CreateStateBox(IDC_ON, {});
    labelled(26012, 25025, on_);
    gain_ = addItem(IDC_GAIN, new QComboBox(this));
    labelled(26013, 25026, gain_);
    frequency_ = addItem(IDC_FREQUENCY, new QComboBox(this));
    labelled(26014, 25027, frequency_);
    exponent_ = addItem(IDC_EXPONENT, new QComboBox(this));
    labelled(26017, 25030, exponent_);
    labelled(26015, 25028, addItem(IDC_K1, new QLineEdit(this)));
    labelled(26016, 25029, addItem(IDC_K2, new QLineEdit(this)));
    grid->setRowStretch(line, 1);

    // The rows cover only the channels with parametric inputs, so a row number is not a channel
    // index here. The mapping has to exist before FillList.
    SetRowChannels(d.ParametricChannels());
    parameter_->addItem(QText(20220));
    parameter_->addItem(QText(20221));
    // Systems below type 2 offer four inputs, the others two.
    if (d.systemType < 2) {
        parameter_->addItem(QText(20222));
        parameter_->addItem(QText(20223));
    }
    input_ = 0;
    parameter_->setCurrentIndex(0);
    FillList();
    name_ = QString::fromStdU16String(d.names[0]).toStdString();
    updateData(false);
    EnableControls(false, false);
    // With a file shown, the combos are filled once from the stored values, so that each of them
    // can be displayed. With live settings the frequency and exponent lists depend on the
    // selection and are built in UpdateControls.
    if (d.dataFileShown || d.waveFileShown) {
        for (const TAG_CHANNEL_CFG& r : d.records) {
            for (const TAG_PARAM_CFG& p : r.param) {
                gain_->addItem(QString::fromStdString(plat::format("%.01f", static_cast<double>(p.gain))));
                const QString e = QString::number(exponentOf(p));
                const QString m = QString::number(p.rateCode);
                if (exponent_->findText(e) < 0)
                    exponent_->addItem(e);
                if (frequency_->findText(m) < 0)
                    frequency_->addItem(m);
            }
        }
    } else {
        gain_->addItem("1.0");
    }

    connect(parameter_, &QComboBox::activated, this, &CParSetupMod::OnInputChosen);
    // textEdited fires for typing only, so the setText in OnInputChosen does not write a name
    // back. There is one name per input, common to all channels.
    connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Data().names[input_] = text.toStdU16String();
        name_ = text.toStdString();
        SetModified();
    });
    connect(on_, &QCheckBox::clicked, this, &CParSetupMod::OnSwitch);
    connect(frequency_, &QComboBox::activated, this, &CParSetupMod::OnFrequencyChosen);
    connect(exponent_, &QComboBox::activated, this, &CParSetupMod::OnExponentChosen);
    for (int k = 0; k < 2; ++k) {
        Coef(k)->installEventFilter(this);
        connect(Coef(k), &QLineEdit::textEdited, this, [this, k] { OnCoefChange(k); });
    }
    return true;
}

void CParSetupMod::doDataExchange(DataExchange& dx)
{
    dx.text(IDC_NAME, name_, kNameChars);
}

void CParSetupMod::FillList()
{
    // Clearing the tree drops the selection, and restoring_ is set for the whole rebuild. An early
    // return added in between would leave it set.
    restoring_ = true;
    List()->clear();
    for (std::size_t row = 0; row < RowChannels().size(); ++row) {
        List()->addTopLevelItem(new QTreeWidgetItem);
        const int r = static_cast<int>(row);
        const std::size_t ch = static_cast<std::size_t>(RowChannels()[row]);
        const TAG_PARAM_CFG& p = Input(r);
        List()->topLevelItem(r)->setIcon(0, PageImages::Dial(p.enabled != 0));
        // Systems below type 2 show the channel name, the others a number counted by row, so the
        // first row is "P01".
        SetColumnText(r, 1, Data().systemType < 2 ? Data().channelNames[ch] : plat::format("P%02d", r + 1));
        SetColumnText(r, 2, plat::format("%.01f", static_cast<double>(p.gain)));
        WriteFrequencyColumn(r);
        SetColumnText(r, 4, plat::format("%g", p.k1));
        SetColumnText(r, 5, plat::format("%g", p.k2));
    }
    restoring_ = false;
}

void CParSetupMod::WriteFrequencyColumn(int row)
{
    SetColumnText(row, 3, plat::format("%g", frequencyOf(Input(row))));
}

// The gain is never editable. Frequency and exponent also need hardware that lets them be varied.
void CParSetupMod::EnableControls(bool allowed, bool adjustable)
{
    gain_->setEnabled(false);
    on_->setEnabled(allowed);
    Coef(0)->setEnabled(allowed);
    Coef(1)->setEnabled(allowed);
    frequency_->setEnabled(allowed && adjustable);
    exponent_->setEnabled(allowed && adjustable);
}

// Shows what the selected rows have in common and, for live settings, offers only the mantissas
// and exponents that all of them support.
void CParSetupMod::UpdateControls()
{
    ChannelSheetData& d = Data();
    onState_ = 0;
    const std::vector<int> rows = SelectedRows();
    Coef(0)->clear();
    Coef(1)->clear();
    bool adjustable = true;
    std::string ref[6];
    std::string exponentText;
    std::int16_t refExponent = 0;
    std::int32_t mantissaLow = 0, mantissaHigh = 0, exponentLow = 0, exponentHigh = 0;
    bool first = true;
    for (int row : rows) {
        const TAG_PARAM_CFG& p = Input(row);
        const CHardModule::Limits& l = d.LimitsOf(static_cast<std::size_t>(RowChannels()[row]));
        if (first) {
            for (int c = 2; c <= 5; ++c)
                ref[c] = ColumnText(row, c);
            refExponent = exponentOf(p);
            exponentText = plat::format("%d", refExponent);
            mantissaLow = l.capability3[0];
            mantissaHigh = l.capability3[1];
            exponentLow = l.capability3[2];
            exponentHigh = l.capability3[3];
        } else {
            for (int c = 2; c <= 5; ++c) {
                if (ref[c] != ColumnText(row, c))
                    ref[c].clear();
            }
            // The same frequency can be stored in two ways: 10 with exponent 2 and 1 with exponent
            // 3 both show 1000. The frequency text is cleared as well, because no single mantissa
            // fits both rows.
            if (exponentOf(p) != refExponent) {
                exponentText.clear();
                ref[3].clear();
            }
            // Narrows the ranges to their overlap. If none is left for the exponent, the loop
            // below adds no entries.
            mantissaLow = std::max(mantissaLow, l.capability3[0]);
            mantissaHigh = std::min(mantissaHigh, l.capability3[1]);
            exponentLow = std::max(exponentLow, l.capability3[2]);
            exponentHigh = std::min(exponentHigh, l.capability3[3]);
        }
        // An exponent range of 0 to 0 marks a channel with a fixed rate, and one such channel
        // locks the frequency controls for the whole selection.
        if (l.capability3[2] == 0 && l.capability3[3] == 0)
            adjustable = false;
        onState_ = SettingsLists::MergeState(first, onState_, p.enabled ? 1 : 0);
        first = false;
    }
    if (!rows.empty()) {
        Coef(0)->setText(QString::fromStdString(ref[4]));
        Coef(1)->setText(QString::fromStdString(ref[5]));
    }
    // The lists are rebuilt before the current entries are looked up further down, as clearing a
    // combo also loses its index.
    if (!rows.empty() && !d.dataFileShown && !d.waveFileShown) {
        frequency_->clear();
        exponent_->clear();
        if (mantissaHigh > 0) {
            for (std::uint32_t m : SettingsLists::DecadeList(static_cast<std::uint32_t>(mantissaHigh),
                                                             static_cast<std::uint32_t>(std::max(mantissaLow, 0))))
                frequency_->addItem(QString::number(m));
        }
        for (std::int32_t e = exponentLow; e <= exponentHigh; ++e)
            exponent_->addItem(QString::number(e));
    }
    EnableControls(d.EditingAllowed(static_cast<int>(rows.size())), adjustable);
    ShowState(on_, onState_);
    gain_->setCurrentIndex(ref[2].empty() ? -1 : gain_->findText(QString::fromStdString(ref[2])));
    exponent_->setCurrentIndex(exponentText.empty() ? -1 : exponent_->findText(QString::fromStdString(exponentText)));
    int frequencyIndex = -1;
    if (!ref[3].empty() && !exponentText.empty()) {
        // Recovers the mantissa from the displayed frequency: 500 with exponent 2 gives 5.
        // Rounding absorbs the floating-point error, so the text matches a list entry.
        const double mantissa = TextFilters::CoefficientValue(ref[3]) / std::pow(10.0, refExponent);
        frequencyIndex = frequency_->findText(QString::number(RoundToInt(mantissa)));
    }
    frequency_->setCurrentIndex(frequencyIndex);
}

void CParSetupMod::OnInputChosen(int index)
{
    // The selection is saved before FillList clears the tree and restored afterwards, so the same
    // channels stay selected when the input changes.
    SaveSelection();
    // Keeps the index within the four inputs, because it is used unchecked on both the parameter
    // blocks and the names.
    input_ = std::clamp(index, 0, 3);
    FillList();
    nameEdit_->setText(QString::fromStdU16String(Data().names[input_]));
    name_ = nameEdit_->text().toStdString();
    RestoreSelection();
    UpdateControls();
}

void CParSetupMod::OnSwitch()
{
    const std::int32_t value = SettingsLists::ToggleState(onState_);
    ShowState(on_, value);
    for (int row : SelectedRows()) {
        Input(row).enabled = value;
        List()->topLevelItem(row)->setIcon(0, PageImages::Dial(value != 0));
        SetModified();
    }
    UpdateControls();
}

void CParSetupMod::OnFrequencyChosen(int index)
{
    const auto value = static_cast<std::uint16_t>(TextFilters::DecimalValue(frequency_->itemText(index).toStdString()));
    if (value == 0)
        return;
    for (int row : SelectedRows()) {
        // The rate applies to all inputs of a channel, so every block is written, not just the
        // displayed one.
        for (TAG_PARAM_CFG& p : Data().records[static_cast<std::size_t>(RowChannels()[row])].param)
            p.rateCode = value;
        SetModified();
        WriteFrequencyColumn(row);
    }
}

void CParSetupMod::OnExponentChosen(int index)
{
    // Zero is a valid exponent, so unlike the frequency it is not filtered out.
    const auto value = static_cast<std::int16_t>(TextFilters::DecimalValue(exponent_->itemText(index).toStdString()));
    for (int row : SelectedRows()) {
        for (TAG_PARAM_CFG& p : Data().records[static_cast<std::size_t>(RowChannels()[row])].param)
            p.rateWord2 = static_cast<std::uint16_t>(value);
        SetModified();
        WriteFrequencyColumn(row);
    }
}

// Gaining focus records the state before editing and losing it stores the typed coefficient. The
// event is passed on in both cases, so the edit behaves normally.
bool CParSetupMod::eventFilter(QObject* watched, QEvent* event)
{
    if (Detached())
        return ChannelPageBase::eventFilter(watched, event);
    for (int k = 0; k < 2; ++k) {
        if (watched != Coef(k))
            continue;
        if (event->type() == QEvent::FocusIn)
            OnCoefSetFocus(k);
        else if (event->type() == QEvent::FocusOut)
            CommitCoef(k);
    }
    return ChannelPageBase::eventFilter(watched, event);
}

// Remembers which rows were selected when editing began. CommitCoef uses this saved selection, so
// the value reaches those rows even if the live selection has moved on.
void CParSetupMod::OnCoefSetFocus(int k)
{
    std::vector<bool> selected(RowChannels().size(), false);
    for (int row : SelectedRows())
        selected[static_cast<std::size_t>(row)] = true;
    Data().SaveSelection(RowChannels(), selected, List()->TopRow());
    remembered_[static_cast<std::size_t>(k)] = Coef(k)->text().toStdString();
}

// Runs on every keystroke. The filtered text goes into the list as a preview, an emptied edit
// shows the stored coefficient again, and the record itself stays unchanged until CommitCoef.
void CParSetupMod::OnCoefChange(int k)
{
    QLineEdit* edit = Coef(k);
    const Typed typed = TypedText(edit);
    const TextFilters::Filtered f = TextFilters::Number(typed.text, typed.selStart, typed.selEnd);
    const int column = 4 + k;
    for (int row : SelectedRows()) {
        const TAG_PARAM_CFG& p = Input(row);
        SetColumnText(row, column, !f.text.empty() ? f.text : plat::format("%g", k == 0 ? p.k1 : p.k2));
    }
    remembered_[static_cast<std::size_t>(k)] = f.text;
    pending_[static_cast<std::size_t>(k)] = true;
    ShowFiltered(edit, f);
    SetModified();
}

void CParSetupMod::CommitCoef(int k)
{
    const std::string text = Coef(k)->text().toStdString();
    // An empty edit stores nothing, so the old coefficient survives. Without the pending mark,
    // merely passing through the edit would write its value to the whole selection.
    if (text.empty() || !pending_[static_cast<std::size_t>(k)])
        return;
    pending_[static_cast<std::size_t>(k)] = false;
    const double value = TextFilters::CoefficientValue(text);
    const std::vector<bool> marked = Data().SelectedRows(RowChannels());
    for (int row = 0; row < static_cast<int>(marked.size()); ++row) {
        if (!marked[static_cast<std::size_t>(row)])
            continue;
        (k == 0 ? Input(row).k1 : Input(row).k2) = value;
        // Replaces the typed text with the normal form, so "0.50" becomes "0.5", and has to
        // precede UpdateControls, which refills the edits from these columns.
        SetColumnText(row, 4 + k, plat::format("%g", value));
    }
    UpdateControls();
}

// An edit that still has focus has received no FocusOut, so both coefficients are committed here.
// The first commit refills the second edit from the list, where OnCoefChange has already put the
// typed text, so it is kept while the same rows are selected.
void CParSetupMod::OnOKStep()
{
    CommitCoef(0);
    CommitCoef(1);
    updateData(true);
}
