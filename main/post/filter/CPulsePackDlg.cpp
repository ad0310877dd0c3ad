/*
 * Edits a pulse pack record in a dialog through working members, so the record itself changes only
 * once every check on OK has passed. The constructor builds the controls and fills the members,
 * and onInitDialog then labels, hides or disables controls by the mode fields, which the caller
 * must therefore set beforehand. doDataExchange carries values both ways between members and
 * controls. onOK reads the controls, checks the channel list and then the length, and writes the
 * members into the record that Params and GetParams hand out.
 */
#include "main/post/filter/CPulsePackDlg.h"

#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kCaption = 23229;
constexpr std::uint32_t kInputError = 151;
constexpr std::uint32_t kObjectSize = 20376;
constexpr std::uint32_t kChannelDistance = 20377;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

CPulsePackDlg::CPulsePackDlg(const TAG_PULSE_PACK& record, const plat::StringTable& strings, plat::IUserPrompt* prompt,
                             QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* action = addItem(28073, new QGroupBox);
    auto* actionLayout = new QHBoxLayout(action);
    for (int id : std::initializer_list<int>{IDC_DELETE, IDC_KEEP}) {
        auto* radio = addItem(id, new QRadioButton);
        // The two action buttons only display m_nAction; being disabled, they cannot be switched
        // by the operator.
        radio->setEnabled(false);
        actionLayout->addWidget(radio);
    }
    layout->addWidget(action);

    auto* select = addItem(28074, new QGroupBox);
    auto* grid = new QGridLayout(select);
    const auto numberRow = [&](int row, int labelId, int editId) {
        auto* label = addItem(labelId, new QLabel);
        auto* edit = addItem(editId, new QLineEdit);
        edit->setMaximumWidth(90);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    numberRow(0, IDC_DURATION_LABEL, IDC_DURATION);
    numberRow(1, IDC_DEAD_LABEL, IDC_DEAD);
    numberRow(2, IDC_AMPLITUDE_LABEL, IDC_AMPLITUDE);

    auto* channels = addItem(IDC_CHANNEL_GROUP, new QGroupBox);
    auto* channelGrid = new QGridLayout(channels);
    auto* anyone = addItem(IDC_ANYONE, new QRadioButton);
    auto* fromList = addItem(IDC_FROM_LIST, new QRadioButton);
    auto* list = addItem(IDC_LIST, new QLineEdit);
    auto* hint = addItem(IDC_HINT, new QLabel);
    hint->setWordWrap(true);
    channelGrid->addWidget(anyone, 0, 0);
    channelGrid->addWidget(fromList, 1, 0);
    channelGrid->addWidget(list, 1, 1);
    channelGrid->addWidget(hint, 2, 0, 1, 2);
    grid->addWidget(channels, 3, 0, 1, 2);
    layout->addWidget(select);

    auto* pulses = addItem(28075, new QGroupBox);
    auto* pulseLayout = new QVBoxLayout(pulses);
    // Relies on the four pulse buttons having consecutive ids, 1448 to 1451, in the order of the
    // pulseChoice values 0 to 3.
    for (int id = IDC_ALL_PULSES; id <= IDC_START_PULSE; ++id)
        pulseLayout->addWidget(addItem(id, new QRadioButton));
    layout->addWidget(pulses);
    DialogButtons::AddOkCancel(*this, *layout);

    // clicked and textEdited fire on operator input, not on setChecked or setText, so filling the
    // controls from the members does not run these handlers.
    connect(anyone, &QRadioButton::clicked, this, [this] { OnStartChoice(); });
    connect(fromList, &QRadioButton::clicked, this, [this] { OnStartChoice(); });
    connect(list, &QLineEdit::textEdited, this, [this] { OnListEdited(); });
    beep = [] { QApplication::beep(); };
    SetParams(record);
}

// Defined here because the header only forward-declares CLengthUnits, and destroying the
// unique_ptr needs the complete type.
CPulsePackDlg::~CPulsePackDlg() = default;

// Fills the working members only and touches no control; the values reach the screen with the next
// updateData(false).
void CPulsePackDlg::SetParams(const TAG_PULSE_PACK& record)
{
    m_record = record;
    m_amplitude = record.startAmplitudeDb;
    m_startChoice = record.startChannelMode != 0 ? 1 : 0;
    // The search is bounded by the array, so a list that fills the field without a terminating
    // zero is still read correctly.
    const char* end = std::find(record.channelList, record.channelList + sizeof record.channelList, '\0');
    m_list.assign(record.channelList, end);
    // Clamped to the last of the four buttons: a stored 7 becomes 3.
    m_pulseChoice = static_cast<int>(std::min<std::uint32_t>(record.pulseChoice, 3));
    m_duration = record.packDuration;
    m_dead = record.deadTime;
}

bool CPulsePackDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    DialogTexts::Apply(*this, {{1, 23230}, {2, 23231}, {28073, 23232}, {IDC_DELETE, 23233}, {IDC_KEEP, 23234},
                               {28074, 23235}, {IDC_DURATION_LABEL, 23236}, {IDC_DEAD_LABEL, 23237},
                               {IDC_AMPLITUDE_LABEL, 23238}, {IDC_CHANNEL_GROUP, 23239}, {IDC_ANYONE, 23240},
                               {IDC_FROM_LIST, 23241}, {IDC_HINT, 23242}, {28075, 23243}, {IDC_ALL_PULSES, 23244},
                               {IDC_FIRST_PULSE, 23245}, {IDC_MAX_PULSE, 23246}, {IDC_START_PULSE, 23247}});
    // Must exist before updateData below, because in location mode doDataExchange calls m_units.
    m_units = std::make_unique<CLengthUnits>(strings(), lengthUnit ? lengthUnit : [] { return 0; });
    if (!m_bFilterMode)
        m_units->AddEdit(item<QLineEdit>(IDC_DURATION), &m_duration);
    updateData(false);
    enableItem(IDC_LIST, m_startChoice == 1);
    if (!m_bFilterMode) {
        showItem(IDC_DEAD, false);
        showItem(IDC_DEAD_LABEL, false);
        enableItem(IDC_START_PULSE, false);
        setItemText(IDC_DURATION_LABEL, m_units->ApplyUnits(text(m_bDistanceMode ? kChannelDistance : kObjectSize)));
    }
    // With location mode also on, IDC_FIRST_PULSE is the one pulse button left enabled, since
    // IDC_START_PULSE was disabled above.
    if (m_bDistanceMode) {
        for (int id : std::initializer_list<int>{IDC_CHANNEL_GROUP, IDC_HINT, IDC_ANYONE, IDC_FROM_LIST, IDC_LIST, IDC_ALL_PULSES, IDC_MAX_PULSE})
            enableItem(id, false);
        enableItem(IDC_AMPLITUDE_LABEL, m_bAmplitudeOffered);
        enableItem(IDC_AMPLITUDE, m_bAmplitudeOffered);
    }
    return true;
}

void CPulsePackDlg::doDataExchange(DataExchange& dx)
{
    dx.unsignedInt(IDC_AMPLITUDE, m_amplitude, 0, UINT32_MAX);
    // One less than the record's field, which leaves room for the terminating zero.
    dx.text(IDC_LIST, m_list, static_cast<int>(sizeof m_record.channelList) - 1);
    if (m_bFilterMode)
        dx.unsignedInt(IDC_DEAD, m_dead, 0, UINT32_MAX);
    dx.radio(IDC_DELETE, 2, m_nAction);
    dx.radio(IDC_ALL_PULSES, 4, m_pulseChoice);
    // The two start-channel buttons are not neighbours by number.
    if (dx.saving()) {
        m_startChoice = isItemChecked(IDC_FROM_LIST) ? 1 : 0;
    } else {
        checkItem(IDC_ANYONE, m_startChoice == 0);
        checkItem(IDC_FROM_LIST, m_startChoice == 1);
    }
    // The duration is a plain number in filter mode; in location mode the unit converter handles
    // the edit registered in onInitDialog.
    if (m_bFilterMode)
        dx.unsignedInt(IDC_DURATION, m_duration, 0, UINT32_MAX);
    else
        m_units->ConvertEdits(dx.saving());
}

// Switching to any channel only disables the list; its text stays and is still stored on OK.
void CPulsePackDlg::OnStartChoice()
{
    m_startChoice = isItemChecked(IDC_FROM_LIST) ? 1 : 0;
    enableItem(IDC_LIST, m_startChoice == 1);
}

// Rebuilds the text from the accepted characters after each edit. Accepted text is left alone here
// and reaches m_list through updateData on OK.
void CPulsePackDlg::OnListEdited()
{
    if (m_editing)
        return;
    auto* edit = item<QLineEdit>(IDC_LIST);
    const std::string typed = edit->text().toStdString();
    // selectionStart is -1 without a selection; start and end then both hold the cursor position.
    int start = edit->selectionStart() >= 0 ? edit->selectionStart() : edit->cursorPosition();
    int end = edit->selectionStart() >= 0 ? start + static_cast<int>(edit->selectedText().size()) : start;
    const char sep = separator.empty() ? '\0' : separator[0];
    std::string kept;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        // Punctuation only after a digit, as typed: no leading or doubled separators.
        const bool punctuation = c == '-' || c == ',' || (sep != '\0' && c == sep);
        // The neighbour is looked up in the typed text, not in the kept one: "1,,2" becomes "1,2",
        // while "1a,2" becomes "12" because the comma follows a refused letter.
        if (IsDigit(c) || (punctuation && i > 0 && IsDigit(typed[i - 1]))) {
            kept += c;
            continue;
        }
        if (beep)
            beep();
        // Steps back over the dropped character: an "x" typed after "12" leaves the cursor at 3,
        // which returns to 2.
        start = std::max(start - 1, 0);
        end = std::max(end - 1, 0);
    }
    if (kept == typed)
        return;
    // setText loses cursor and selection, so both are restored afterwards, limited to the shorter
    // text.
    m_editing = true;
    edit->setText(QString::fromStdString(kept));
    m_list = kept;
    start = std::min(start, static_cast<int>(kept.size()));
    end = std::min(end, static_cast<int>(kept.size()));
    if (start == end)
        edit->setCursorPosition(start);
    else
        edit->setSelection(start, end - start);
    m_editing = false;
}

// Splits the list at "-" and "," and requires each piece to name a channel: "3-7,12" is checked as
// 3, 7 and 12. Another separator, such as ".", stays inside its piece for channelFromText to
// resolve.
bool CPulsePackDlg::CheckList()
{
    CMsgMan messages(strings(), &prompt());
    if (m_list.empty()) {
        messages.ErrMsg(post_ids::NO_SENSORS);
        item(IDC_LIST)->setFocus();
        return false;
    }
    std::size_t from = 0;
    // The bound includes size() so that an empty piece after a final separator is examined too;
    // without channelFromText it parses as 0 and is refused. After the last piece, from is size()
    // + 1 and the loop ends.
    while (from <= m_list.size()) {
        const std::size_t at = std::min(m_list.find_first_of("-,", from), m_list.size());
        const std::string piece = m_list.substr(from, at - from);
        const std::uint32_t channel =
            channelFromText ? channelFromText(piece) : static_cast<std::uint32_t>(std::strtoul(piece.c_str(), nullptr, 10));
        if (channel == 0) {
            messages.ErrMsg(post_ids::INVALID_CHANNEL_LIST);
            item(IDC_LIST)->setFocus();
            return false;
        }
        from = at + 1;
    }
    return true;
}

// Offers to raise a length below the minimum. With 50 entered and a minimum of 80, Yes stores 80,
// No keeps 50 and Cancel returns to the dialog. The comparison uses the stored values; only the
// question shows them converted to the chosen unit.
bool CPulsePackDlg::CheckLength()
{
    if (m_bFilterMode || m_nMinLength <= m_duration)
        return true;
    const std::string unit = m_units->GetUnitText();
    const std::string question =
        plat::format(text(post_ids::RAISE_LENGTH), m_units->FormatConverted(m_duration, false) + " " + unit,
                     m_units->FormatConverted(m_nMinLength, false) + " " + unit);
    const int answer = prompt().messageBox(question, text(kInputError), plat::MB_YESNOCANCEL | plat::MB_ICONWARNING);
    if (answer == plat::IDCANCEL)
        return false;
    if (answer == plat::IDYES)
        m_duration = m_nMinLength;
    return true;
}

void CPulsePackDlg::onOK()
{
    if (!updateData(true))
        return;
    // Drops an unfinished ending before the check, so "3,7," is accepted as "3,7".
    if (!m_list.empty() && (m_list.back() == '-' || m_list.back() == ','))
        m_list.pop_back();
    if (m_startChoice == 1 && !CheckList())
        return;
    if (!CheckLength())
        return;
    m_record.startAmplitudeDb = m_amplitude;
    m_record.startChannelMode = static_cast<std::uint32_t>(m_startChoice);
    // Clears the whole field first, so nothing of a longer earlier list remains behind the new
    // text.
    std::memset(m_record.channelList, 0, sizeof m_record.channelList);
    WriteCfgUtf8(m_list, m_record.channelList, sizeof m_record.channelList);
    // A negative choice would turn into a huge number in the unsigned field, so it is stored as 0.
    m_record.pulseChoice = static_cast<std::uint32_t>(std::max(m_pulseChoice, 0));
    m_record.packDuration = m_duration;
    // The dead time is hidden and not exchanged in location mode, so the record keeps the value it
    // came with.
    if (m_bFilterMode)
        m_record.deadTime = m_dead;
    endDialog(QDialog::Accepted);
}
