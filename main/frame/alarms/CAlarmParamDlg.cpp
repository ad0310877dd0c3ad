/*
 * Builds the dialog that edits one alarm record, fills it from the record and reads it back.
 * SetAlarm copies the record into members, onInitDialog shows them, the handlers keep members and
 * controls in step, onOK checks and collects the input, and GetAlarm writes the members out, so
 * the calls have to come in that order. Each condition row offers just the keys that combine with
 * the active rows, so a choice in one row decides what the next one lists. Row state lives in
 * m_nRowKey and m_bRowActive, and enableControls derives from it, the group and the area which
 * controls are usable.
 */
#include "main/frame/alarms/CAlarmParamDlg.h"

#include "common/CfgText.h"
#include "common/ReadDecimal.h"
#include "main/frame/alarms/AlarmParamKeys.h"
#include "main/frame/alarms/AlarmParamList.h"
#include "main/frame/alarms/AlarmStringIds.h"
#include "main/frame/alarms/IAlarmKernel.h"
#include "main/frame/alarms/IAlarmLocation.h"
#include "main/datafiles/PathUtf8.h"
#include "main/graphs/CKeyComboBox.h"
#include "platform/Format.h"
#include "platform/SoundPlayer.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

namespace {

// A condition counts as a channel condition when its stored name equals this string table text;
// its key is not consulted. showBounds and readRow have to make the same test, or bounds would be
// written in one form and read in another.
constexpr std::uint32_t kChannelName = 21083;

// The chosen area is read whole ("1.Plate :: 1.Centre" lost its first character): its edit
// takes the text's width, up to a limit that keeps the dialog within a main window of 1024
// pixels; a longer text shows its start, and the whole of it as the edit's tip.
void fitAreaText(QLineEdit& edit)
{
    constexpr int kMargins = 12; // the frame and the text margins
    constexpr int kMaxWidth = 240;
    const int text = edit.fontMetrics().horizontalAdvance(edit.text());
    // A text 100 pixels wide gives a minimum of 112, one 300 pixels wide gives 240. It is only a
    // minimum, so the layout may still stretch the edit.
    edit.setMinimumWidth(std::min(text + kMargins, kMaxWidth));
    edit.setCursorPosition(0);
    edit.setToolTip(edit.text());
}

// Cuts blanks and tabs at both ends. "  Hits" followed by a tab has its first kept character at 2
// and its last at 5, so 4 characters remain; a text of nothing but blanks gives an empty string,
// which callers treat as not filled in.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The edit is made without a parent; it gets its owner when it is put into the dialog's layout.
// The limit counts UTF-16 units, not UTF-8 bytes.
QLineEdit* Edit(int maxChars)
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(maxChars);
    return edit;
}

} // namespace

// The kernel, location and player are kept as references and must outlive the dialog. Only the
// controls are made here; texts, lists and values follow in onInitDialog, which lets SetAlarm be
// called in between.
CAlarmParamDlg::CAlarmParamDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, IAlarmKernel& kernel,
                               IAlarmLocation& location, plat::ISoundPlayer& player, CLengthUnits::UnitSource units,
                               AlarmFileChooser chooser, QWidget* parent)
    : DialogBase(strings, prompt, parent), kernel_(kernel), location_(location), player_(player),
      chooser_(std::move(chooser)), m_Units(strings, std::move(units))
{
    buildLayout();
}

// Lays everything out on one grid: row 0 holds the general settings, row 1 the sound and picture
// boxes, rows 2 and 3 the headings, rows 4 to 7 the conditions and row 8 the buttons. Column 0
// joins a condition to the one above, column 1 holds its parameter and columns 2 to 7 its bounds.
// A fifth condition would land on the button row.
void CAlarmParamDlg::buildLayout()
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(addItem(IDC_ACTIVE, new QCheckBox), 0, 0);
    layout->addWidget(addItem(IDC_NAME, Edit(79)), 0, 1, 1, 3);
    layout->addWidget(addItem(IDC_MARKER, new QCheckBox), 0, 4, 1, 3);

    auto* sound = addItem(IDC_SOUND_BOX, new QGroupBox);
    auto* soundLayout = new QGridLayout(sound);
    soundLayout->addWidget(addItem(IDC_SOUND_USE, new QCheckBox), 0, 0);
    soundLayout->addWidget(addItem(IDC_SOUND_LABEL, new QLabel), 0, 1);
    soundLayout->addWidget(addItem(IDC_SOUND_PATH, Edit(259)), 1, 0, 1, 2);
    soundLayout->addWidget(addItem(IDC_SOUND_TEST, new QPushButton), 2, 0);
    soundLayout->addWidget(addItem(IDC_SOUND_BROWSE, new QPushButton), 2, 1);
    layout->addWidget(sound, 1, 0, 1, 3);

    auto* show = addItem(IDC_SHOW_BOX, new QGroupBox);
    auto* showLayout = new QGridLayout(show);
    showLayout->addWidget(addItem(IDC_PICTURE, new QCheckBox), 0, 0, 1, 2);
    showLayout->addWidget(addItem(IDC_GROUP_LABEL, new QLabel), 1, 0);
    showLayout->addWidget(addItem(IDC_GROUP, new QComboBox), 1, 1);
    showLayout->addWidget(addItem(IDC_AREA_LABEL, new QLabel), 2, 0);
    auto* area = addItem(IDC_AREA, new QLineEdit);
    area->setReadOnly(true);
    showLayout->addWidget(area, 2, 1);
    showLayout->addWidget(addItem(IDC_AREA_SELECT, new QPushButton), 3, 1);
    auto* action = addItem(IDC_ACTION_BOX, new QGroupBox);
    auto* actionLayout = new QVBoxLayout(action);
    auto* actions = new QButtonGroup(this);
    // The position in this array is the button's id and so the value of m_nAction. enableControls
    // keeps its own array in the same order, and both must change together.
    const int actionIds[] = {IDC_STRIKE, IDC_CANCEL_AREA, IDC_CANCEL_ALL};
    for (int k = 0; k < 3; ++k) {
        auto* radio = addItem(actionIds[k], new QRadioButton);
        actions->addButton(radio, k);
        actionLayout->addWidget(radio);
    }
    connect(actions, &QButtonGroup::idClicked, this, &CAlarmParamDlg::OnAction);
    showLayout->addWidget(action, 0, 2, 4, 1);
    // Over the bound columns to the last, so that the chosen area has room to be read whole.
    layout->addWidget(show, 1, 3, 1, 5);

    layout->addWidget(addItem(IDC_OPERATION_LABEL, new QLabel), 2, 0);
    layout->addWidget(addItem(IDC_PARAMETER_LABEL, new QLabel), 2, 1);
    layout->addWidget(addItem(IDC_CHANNELS_HEAD, new QLabel), 2, 2, 1, 5, Qt::AlignCenter);
    // The six column heads wrap over two lines and the bounds take a number's width, so that
    // the dialog fits a main window of 1024 pixels.
    const int headIds[] = {28156, 28157, 28158, 28159, 28167, 28168};
    for (int k = 0; k < 6; ++k) {
        auto* head = addItem(headIds[k], new QLabel);
        head->setWordWrap(true);
        head->setAlignment(Qt::AlignCenter);
        layout->addWidget(head, 3, 2 + k);
    }
    layout->addWidget(addItem(IDC_ANDOR_LABEL, new QLabel), 3, 0);
    for (int row = 0; row < kRows; ++row) {
        auto* list = addItem(kParamIds[row], new CKeyComboBox);
        list->setMinimumContentsLength(24);
        m_Units.AddCombo(list);
        // currentIndexChanged is also emitted when code changes the index, so filling_ separates
        // that from the operator's choice. Without the test, refilling a list would run
        // OnParamChanged in the middle of the refill.
        connect(list, &QComboBox::currentIndexChanged, this, [this, row] {
            if (!filling_)
                OnParamChanged(row);
        });
        layout->addWidget(list, 4 + row, 1);
        for (int k = 0; k < 6; ++k) {
            QLineEdit* bound = Edit(20);
            bound->setMaximumWidth(bound->fontMetrics().horizontalAdvance(QString(10, QLatin1Char('0'))) + 12);
            layout->addWidget(addItem(kBoundIds[row][k], bound), 4 + row, 2 + k);
        }
        // The first condition has nothing above it to be joined to, so the three button pairs
        // belong to rows 1 to 3 and are indexed by row - 1.
        if (row == 0)
            continue;
        auto* pair = new QHBoxLayout;
        auto* group = new QButtonGroup(this);
        for (int k = 0; k < 2; ++k) {
            auto* radio = addItem(kOperationIds[row - 1][k], new QRadioButton);
            group->addButton(radio, k);
            pair->addWidget(radio);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, row](int op) { m_nOperation[row - 1] = op; });
        layout->addLayout(pair, 4 + row, 0);
    }
    auto* ok = addItem(1, new QPushButton);
    auto* cancel = addItem(2, new QPushButton);
    ok->setDefault(true);
    layout->addWidget(ok, 8, 5);
    layout->addWidget(cancel, 8, 6);
    connect(ok, &QPushButton::clicked, this, &DialogBase::accept);
    connect(cancel, &QPushButton::clicked, this, &DialogBase::reject);
    connect(item<QCheckBox>(IDC_SOUND_USE), &QCheckBox::clicked, this, &CAlarmParamDlg::OnSoundUse);
    connect(item<QPushButton>(IDC_SOUND_TEST), &QPushButton::clicked, this, &CAlarmParamDlg::OnSoundTest);
    connect(item<QPushButton>(IDC_SOUND_BROWSE), &QPushButton::clicked, this, &CAlarmParamDlg::OnSoundBrowse);
    connect(item<QCheckBox>(IDC_PICTURE), &QCheckBox::clicked, this, &CAlarmParamDlg::OnPicture);
    // QComboBox::activated comes only from a choice by the operator. With currentIndexChanged,
    // filling the list in onInitDialog would run OnGroupChanged and replace the alarm's stored
    // area.
    connect(item<QComboBox>(IDC_GROUP), &QComboBox::activated, this, &CAlarmParamDlg::OnGroupChanged);
    connect(item<QPushButton>(IDC_AREA_SELECT), &QPushButton::clicked, this, &CAlarmParamDlg::OnSelectArea);
}

CKeyComboBox* CAlarmParamDlg::ParamList(int row) const
{
    return item<CKeyComboBox>(kParamIds[row]);
}

// Touches members only; the controls show them once onInitDialog runs. A stored link other than 0
// becomes 1, the id of the second button of the pair.
void CAlarmParamDlg::SetAlarm(const TAG_ALARM& record)
{
    m_strName = plat::toUtf8(ReadCfgText(record.name, sizeof record.name));
    m_strSound = plat::toUtf8(ReadCfgText(record.soundFile, sizeof record.soundFile));
    // The size copied is the record's, so m_Cond must hold at least as many conditions as the
    // record does.
    std::memcpy(m_Cond.data(), record.cond, sizeof record.cond);
    for (int k = 0; k < kRows - 1; ++k)
        m_nOperation[k] = record.link[k + 1] != 0 ? 1 : 0;
    m_bMarker = record.sendMarker;
    m_bActive = record.enabled;
    m_bSound = record.playSound;
    m_bPicture = record.picture;
    m_nGroup = record.group == 0xFFFF ? -1 : record.group;
    m_nArea = record.area;
    // The record keeps only whether areaAction is 0, so the third action is recognised by the
    // area. areaAction 1 with area -2 gives 2, areaAction 1 with area 3 gives 1.
    m_nAction = record.areaAction == 0 ? 0 : (record.area == -2 ? 2 : 1);
}

// Writes what onOK collected. Fields of the record that are not named here keep what the caller
// had in them.
void CAlarmParamDlg::GetAlarm(TAG_ALARM& record) const
{
    WriteCfgText(plat::toUtf16(m_strName).c_str(), record.name, sizeof record.name);
    WriteCfgText(plat::toUtf16(m_strSound).c_str(), record.soundFile, sizeof record.soundFile);
    std::memcpy(record.cond, m_Cond.data(), sizeof record.cond);
    // link[k] joins condition k to the one before it, so the first entry has no meaning and is
    // kept at 0.
    record.link[0] = 0;
    for (int k = 0; k < kRows - 1; ++k)
        record.link[k + 1] = m_nOperation[k];
    record.sendMarker = static_cast<std::uint8_t>(m_bMarker);
    record.enabled = static_cast<std::uint8_t>(m_bActive);
    record.playSound = static_cast<std::uint8_t>(m_bSound);
    record.picture = static_cast<std::uint8_t>(m_bPicture);
    // Actions 1 and 2 are both stored as 1; the area written below tells them apart when the
    // record is loaded again.
    record.areaAction = m_nAction != 0 ? 1 : 0;
    // No group is -1 here and becomes 0xFFFF in 16 bits, the value SetAlarm turns back into -1.
    record.group = static_cast<std::uint16_t>(m_nGroup);
    record.area = m_nArea;
}

void CAlarmParamDlg::setTexts()
{
    setWindowTitle(QString::fromStdString(text(alarm_ids::PARAM_CAPTION)));
    const std::pair<int, std::uint32_t> texts[] = {
        {1, 23704},          {2, 23705},          {IDC_ACTIVE, 23706},       {IDC_MARKER, 23707},
        {IDC_SOUND_USE, 23709}, {IDC_SOUND_LABEL, 23710}, {IDC_SOUND_TEST, 23711}, {IDC_SOUND_BROWSE, 23712},
        {IDC_PICTURE, 23714}, {IDC_GROUP_LABEL, 23715}, {IDC_AREA_SELECT, 23716}, {IDC_AREA_LABEL, 23717},
        {IDC_STRIKE, 23719}, {IDC_CANCEL_AREA, 23720}, {IDC_CANCEL_ALL, 23721}, {IDC_ANDOR_LABEL, 23725},
        {IDC_PARAMETER_LABEL, 23726}, {28156, 23727}, {28157, 23728}, {28158, 23729},
        {28159, 23730},      {28167, 23731},      {28168, 23732},            {IDC_CHANNELS_HEAD, 23733},
        {IDC_OPERATION_LABEL, 23724},
    };
    for (const auto& [id, stringId] : texts)
        setItemTextId(id, stringId);
    item<QGroupBox>(IDC_SOUND_BOX)->setTitle(QString::fromStdString(text(23708)));
    item<QGroupBox>(IDC_SHOW_BOX)->setTitle(QString::fromStdString(text(23713)));
    item<QGroupBox>(IDC_ACTION_BOX)->setTitle(QString::fromStdString(text(23718)));
    // The joining buttons carry no caption of their own; the heading in column 0 above them
    // explains them.
    for (const int* pair : {kOperationIds[0].data(), kOperationIds[1].data(), kOperationIds[2].data()}) {
        setItemText(pair[0], "");
        setItemText(pair[1], "");
    }
}

// The other rows copy their entries from this list, so it has to be filled before fillRowList is
// called for any of them.
void CAlarmParamDlg::fillFirstList()
{
    CKeyComboBox* first = ParamList(0);
    first->RemoveAll();
    const int inputs = ParametricInputCount(kernel_.GetSystemType());
    for (const alarm_keys::Key& k : alarm_keys::Table()) {
        if (!k.offered)
            continue;
        if (k.key >= alarm_keys::PARAM_1 && k.key <= alarm_keys::PARAM_3) {
            // The key's distance from PARAM_1 is the input's index. On a system with 2 inputs
            // PARAM_3 gives index 2 and is left out, while PARAM_1 and PARAM_2 are listed under
            // the names the kernel has for them.
            const int input = k.key - alarm_keys::PARAM_1;
            if (input < inputs)
                first->AddItem(kernel_.H_GetParName(static_cast<std::uint32_t>(input)), k.key);
            continue;
        }
        first->AddItem(m_Units.ApplyUnits(strings().get(k.nameId)), k.key);
    }
    filling_ = true;
    first->FillList();
    // The list opens with nothing selected, and the guard keeps this from counting as a choice.
    first->setCurrentIndex(-1);
    filling_ = false;
}

// Offers in this row the keys of the first list that combine with the key of every active row. A
// single active row that does not combine is enough to leave a key out.
void CAlarmParamDlg::fillRowList(int row)
{
    CKeyComboBox* list = ParamList(row);
    const CKeyComboBox* first = ParamList(0);
    // The row's own state is reset before the loop below, otherwise its previous key would still
    // restrict what it may offer.
    m_nRowKey[row] = alarm_keys::NOTHING;
    m_bRowActive[row] = false;
    list->RemoveAll();
    for (int i = 0; i < first->GetCount(); ++i) {
        const int key = first->GetKeyAt(i);
        bool combines = true;
        for (int r = 0; r < kRows; ++r)
            if (m_bRowActive[r] && !alarm_keys::Combine(key, m_nRowKey[r]))
                combines = false;
        if (combines)
            list->AddItem(first->GetTextAt(i), key);
    }
    filling_ = true;
    list->FillList();
    list->setCurrentIndex(-1);
    filling_ = false;
}

void CAlarmParamDlg::clearBounds(int row)
{
    for (const int id : kBoundIds[row])
        setItemText(id, "");
}

// Empties this row and all rows below it: keys, lists and bounds. The lists lose their entries
// too, so such a row offers nothing until fillRowList is called for it.
void CAlarmParamDlg::emptyRowsFrom(int row)
{
    filling_ = true;
    for (int r = row; r < kRows; ++r) {
        m_nRowKey[r] = alarm_keys::NOTHING;
        m_bRowActive[r] = false;
        ParamList(r)->RemoveAll();
        ParamList(r)->FillList();
        clearBounds(r);
    }
    filling_ = false;
}

// Relies on the location keys being consecutive, and reads m_nRowKey rather than the list, so the
// row's key must be stored before its bounds are shown.
bool CAlarmParamDlg::isLocationRow(int row) const
{
    return m_nRowKey[row] >= alarm_keys::LOC_X && m_nRowKey[row] <= alarm_keys::LOC_Z;
}

// Writes only the bounds whose flag is set and leaves the other edits as they are. The flag and
// not the value decides, since 0 may be a real bound.
void CAlarmParamDlg::showBounds(int row)
{
    const TAG_ALARM_COND& cond = m_Cond[row];
    const bool channel = plat::toUtf8(ReadCfgText(cond.name, sizeof cond.name)) == strings().get(kChannelName);
    for (int range = 0; range < 3; ++range) {
        const double values[2] = {cond.low[range], cond.high[range]};
        for (int side = 0; side < 2; ++side) {
            if (!(cond.bounds[range] & (side == 0 ? COND_LOW_BOUND : COND_HIGH_BOUND)))
                continue;
            std::string text;
            if (channel) {
                // Channels are stored counted from 1 and the kernel's index counts from 0, so a
                // stored 3 asks for index 2.
                const auto index = static_cast<std::uint32_t>(values[side]) - 1;
                text = kernel_.H_GetChanString(index) + kernel_.AddRadioNum(index);
            } else if (isLocationRow(row)) {
                text = m_Units.FormatConverted(values[side], false);
            } else {
                text = plat::format("%0.f", values[side]);
            }
            // Edits lie in pairs, minimum first: the maximum of the second range has range 1 and
            // side 1, hence index 3, which is id 1182 in the first row.
            setItemText(kBoundIds[row][range * 2 + side], text);
        }
    }
}

// Shows conditions from the top and stops at the first one that is disabled or not in its row's
// list; later ones are not shown even if they are enabled.
void CAlarmParamDlg::showConditions()
{
    for (int row = 0; row < kRows; ++row) {
        const TAG_ALARM_COND& cond = m_Cond[row];
        CKeyComboBox* list = ParamList(row);
        // The list searched was filled on the previous pass for the keys already shown, so a
        // stored condition that does not combine with those above it is not found and ends the
        // loop.
        const int index = list->FindKey(cond.key);
        if (!cond.enabled || index < 0 || alarm_keys::KindOf(cond.key) == alarm_keys::ANY)
            break;
        filling_ = true;
        list->setCurrentIndex(index);
        filling_ = false;
        // The guard above keeps OnParamChanged from running, so the row's state is set by hand. It
        // has to be set before fillRowList, which filters by it, and before showBounds, which
        // takes the unit from it.
        m_nRowKey[row] = cond.key;
        m_bRowActive[row] = true;
        if (row + 1 < kRows)
            fillRowList(row + 1);
        if (alarm_keys::TakesBounds(cond.key))
            showBounds(row);
    }
}

bool CAlarmParamDlg::onInitDialog()
{
    // The row lists are prepared before the stored conditions are shown, because showConditions
    // searches them.
    setTexts();
    fillFirstList();
    for (int row = 1; row < kRows; ++row)
        emptyRowsFrom(row);
    showConditions();
    for (int k = 0; k < kRows - 1; ++k)
        if (m_nOperation[k] >= 0)
            checkItem(kOperationIds[k][m_nOperation[k]], true);

    // A sound that cannot be played here, for want of the file or of an output device, opens
    // switched off. Its path stays in the edit, so the operator can see and correct it.
    m_strSound = trimmed(m_strSound);
    if (m_bSound && !canPlay(m_strSound))
        m_bSound = 0;
    // A stored group beyond the present number of groups is dropped, and without a group the
    // picture option is switched off as well.
    if (m_nGroup >= location_.GroupCount())
        m_nGroup = -1;
    if (m_nGroup == -1)
        m_bPicture = 0;
    auto* groups = item<QComboBox>(IDC_GROUP);
    for (int g = 0; g < location_.GroupCount(); ++g)
        groups->addItem(QString::fromStdString(plat::format("%u.%s", g + 1, location_.GroupName(g))));
    // Index -1 leaves the box with no group selected. The entries are numbered from 1, so group 0
    // reads as "1." and its name.
    groups->setCurrentIndex(m_nGroup);

    setItemText(IDC_NAME, m_strName);
    setItemText(IDC_SOUND_PATH, m_strSound);
    checkItem(IDC_ACTIVE, m_bActive != 0);
    checkItem(IDC_MARKER, m_bMarker != 0);
    checkItem(IDC_SOUND_USE, m_bSound != 0);
    checkItem(IDC_PICTURE, m_bPicture != 0);
    updateAreaText();
    // Comes last because it reads the check boxes and the sound path from the controls, not from
    // the members.
    enableControls();
    return true;
}

bool CAlarmParamDlg::canPlay(const std::string& path) const
{
    return !path.empty() && kernel_.IsFileExist(plat::toUtf16(path)) && player_.hasOutputDevice();
}

// Stores the row's new key and brings the rows below in line with it. A key of kind ANY changes no
// row and leads only to the refresh of the controls.
void CAlarmParamDlg::OnParamChanged(int row)
{
    CKeyComboBox* list = ParamList(row);
    const int index = list->currentIndex();
    const int key = index < 0 ? alarm_keys::NOTHING : list->GetKeyAt(index);
    if (key == alarm_keys::NOTHING) {
        m_nRowKey[row] = alarm_keys::NOTHING;
        m_bRowActive[row] = false;
        // A condition needs the one above it, so clearing a row empties all that follow.
        if (row + 1 < kRows)
            emptyRowsFrom(row + 1);
        if (row == 0)
            clearBounds(0);
    } else if (alarm_keys::KindOf(key) != alarm_keys::ANY) {
        // Compares the old key with the new one, so it must run before the new key is stored. If
        // the two combine, the choices below are kept; if not, they start afresh.
        if (row == 0 && m_bRowActive[0] && !alarm_keys::Combine(m_nRowKey[0], key))
            emptyRowsFrom(1);
        m_nRowKey[row] = key;
        m_bRowActive[row] = true;
        // The parameter's text is only a suggestion: a name already typed is not replaced.
        if (row == 0 && trimmed(itemText(IDC_NAME)).empty())
            setItemText(IDC_NAME, list->GetTextAt(index));
        // The next row is refilled only while it has no choice of its own. This follows the
        // storing of the key, since the new list is filtered by it.
        if (row + 1 < kRows && !m_bRowActive[row + 1]) {
            fillRowList(row + 1);
            if (row + 2 < kRows)
                emptyRowsFrom(row + 2);
        }
    }
    enableControls();
}

void CAlarmParamDlg::enableControls()
{
    // A system event in the first row stands alone: it locks the lists of the other rows and the
    // buttons joining the second row.
    const bool systemEvent = m_bRowActive[0] && alarm_keys::IsSystemEvent(m_nRowKey[0]);
    bool above = true;
    bool parametric = false;
    for (int row = 0; row < kRows; ++row) {
        if (row > 0) {
            // True only while each row above is active. With just the first row chosen, the second
            // list is enabled and the third and fourth are not.
            above = above && m_bRowActive[row - 1];
            enableItem(kParamIds[row], !systemEvent && above);
            const bool joins = m_bRowActive[row - 1] && !alarm_keys::IsSystemEvent(m_nRowKey[row - 1]);
            for (const int id : kOperationIds[row - 1])
                enableItem(id, joins);
        }
        const bool bounds = m_bRowActive[row] && alarm_keys::TakesBounds(m_nRowKey[row]);
        for (const int id : kBoundIds[row])
            enableItem(id, bounds);
        parametric = parametric || (m_bRowActive[row] && m_nRowKey[row] >= alarm_keys::PARAM_1 &&
                                    m_nRowKey[row] <= alarm_keys::PARAM_4);
    }
    enableItem(IDC_CHANNELS_HEAD, parametric);

    const bool sound = isItemChecked(IDC_SOUND_USE);
    enableItem(IDC_SOUND_PATH, sound);
    enableItem(IDC_SOUND_BROWSE, sound);
    enableItem(IDC_SOUND_TEST, sound && canPlay(trimmed(itemText(IDC_SOUND_PATH))));

    const bool picture = isItemChecked(IDC_PICTURE);
    enableItem(IDC_GROUP, picture);
    enableItem(IDC_GROUP_LABEL, picture);
    const bool area = picture && m_nGroup >= 0;
    // The && also keeps IsPictureGroup from being asked about group -1.
    const bool pictureGroup = area && location_.IsPictureGroup(m_nGroup);
    for (const int id : {IDC_AREA_LABEL, IDC_AREA, IDC_AREA_SELECT})
        enableItem(id, area);
    enableItem(IDC_ACTION_BOX, area && (pictureGroup || m_nArea != -1));
    // An area counts as single when one is selected and it is not the whole of a picture group.
    // With area -2 in a picture group only the third action is left enabled.
    const bool single = area && m_nArea != -1 && !(pictureGroup && m_nArea == -2);
    enableItem(IDC_STRIKE, single);
    enableItem(IDC_CANCEL_AREA, single);
    enableItem(IDC_CANCEL_ALL, pictureGroup);
    const int actionIds[] = {IDC_STRIKE, IDC_CANCEL_AREA, IDC_CANCEL_ALL};
    // m_nAction is used as an index here and has to stay within 0 to 2.
    checkItem(actionIds[m_nAction], true);
}

// The text stays empty when no group or area is chosen and when the location cannot name the area
// or returns a group out of range. The group shown is the one AreaName returns, which need not be
// m_nGroup.
void CAlarmParamDlg::updateAreaText()
{
    std::string areaText;
    if (m_nGroup >= 0 && m_nArea == -2) {
        areaText = strings().get(alarm_ids::AREA_ALL_PARAM);
    } else if (m_nGroup >= 0 && m_nArea >= 0) {
        std::string name;
        int group = -1;
        if (location_.AreaName(m_nGroup, m_nArea, &name, &group) && group >= 0 && group < location_.GroupCount())
            areaText = plat::format("%u.%s :: %u.%s", group + 1, location_.GroupName(group), m_nArea + 1, name);
    }
    setItemText(IDC_AREA, areaText);
    fitAreaText(*item<QLineEdit>(IDC_AREA));
}

void CAlarmParamDlg::OnSoundUse()
{
    enableControls();
}

void CAlarmParamDlg::OnSoundTest()
{
    const std::string path = trimmed(itemText(IDC_SOUND_PATH));
    if (!path.empty())
        player_.play(plat::toUtf16(path));
}

void CAlarmParamDlg::OnSoundBrowse()
{
    std::filesystem::path path = plat::toUtf16(trimmed(itemText(IDC_SOUND_PATH)));
    // The chooser takes the present path as its start and puts the chosen one in the same
    // variable. Without a chooser, or when it returns false, the path in the edit stays, and the
    // sound is unticked if that path cannot be played.
    if (chooser_ && chooser_(path, true, text(alarm_ids::WAV_FILE_FILTER), text(alarm_ids::WAV_FILE_EXT))) {
        setItemText(IDC_SOUND_PATH, PathUtf8(path));
    } else if (!canPlay(trimmed(itemText(IDC_SOUND_PATH)))) {
        checkItem(IDC_SOUND_USE, false);
    }
    enableControls();
}

void CAlarmParamDlg::OnPicture()
{
    enableControls();
}

void CAlarmParamDlg::OnGroupChanged()
{
    m_nGroup = item<QComboBox>(IDC_GROUP)->currentIndex();
    const bool pictureGroup = m_nGroup >= 0 && location_.IsPictureGroup(m_nGroup);
    // A newly chosen picture group starts with all its areas (-2) and the third action, any other
    // group with no area (-1) and the first. The area of the previous group would mean nothing in
    // the new one.
    m_nArea = pictureGroup ? -2 : -1;
    m_nAction = pictureGroup ? 2 : 0;
    updateAreaText();
    enableControls();
}

// Area -2 goes with action 2: entering that action sets it, leaving it resets the area to -1. A
// change between actions 0 and 1 keeps the area.
void CAlarmParamDlg::OnAction(int action)
{
    if (action < 2 && m_nAction == 2)
        m_nArea = -1;
    else if (action == 2 && m_nAction != 2)
        m_nArea = -2;
    m_nAction = action;
    updateAreaText();
    enableControls();
}

void CAlarmParamDlg::OnSelectArea()
{
    // SelectArea works on a copy, so a selection that returns false leaves m_nArea as it was.
    int area = m_nArea;
    if (m_nGroup >= 0 && location_.SelectArea(m_nGroup, &area)) {
        m_nArea = area;
        updateAreaText();
    }
    enableControls();
}

// Reads one row into m_Cond and returns false for an unknown channel or a minimum above its
// maximum. Values go straight into m_Cond, even if a later one fails; the next OK reads every row
// again.
bool CAlarmParamDlg::readRow(int row)
{
    TAG_ALARM_COND& cond = m_Cond[row];
    // Must come first: the channel test below looks at cond.name, which this call is given along
    // with the key.
    cond.key = ParamList(row)->GetSelectedKey(cond.name);
    const bool channel = plat::toUtf8(ReadCfgText(cond.name, sizeof cond.name)) == strings().get(kChannelName);
    for (int range = 0; range < 3; ++range) {
        double* values[2] = {&cond.low[range], &cond.high[range]};
        cond.bounds[range] = 0;
        for (int side = 0; side < 2; ++side) {
            const std::string bound = trimmed(itemText(kBoundIds[row][range * 2 + side]));
            if (!bound.empty())
                cond.bounds[range] |= side == 0 ? COND_LOW_BOUND : COND_HIGH_BOUND;
            if (channel) {
                if (bound.empty())
                    continue;
                // The kernel's number counts from 1, as the record keeps it, so 0 can stand for a
                // text that names no channel.
                const std::uint32_t number = kernel_.H_GetChanFromString(bound);
                if (number == 0)
                    return false;
                *values[side] = number;
            } else {
                // An empty bound is stored as 0 with its flag clear, and the flag is what tells it
                // from a typed 0.
                const double value = bound.empty() ? 0.0 : ReadDecimal(bound);
                // Location bounds are kept in millimetres whatever unit they are shown in.
                *values[side] = cond.key >= alarm_keys::LOC_X && cond.key <= alarm_keys::LOC_Z
                                    ? m_Units.Convert(value, true)
                                    : value;
            }
        }
        // The order matters only if both bounds are given. A minimum of 50 with an empty maximum
        // passes although high holds 0, and equal bounds pass too.
        if (cond.bounds[range] == (COND_LOW_BOUND | COND_HIGH_BOUND) && cond.low[range] > cond.high[range])
            return false;
    }
    cond.enabled = cond.key != -1 ? 1 : 0;
    return true;
}

// Stops at the first bad row, so the operator gets one message and the dialog stays open.
bool CAlarmParamDlg::readConditions()
{
    for (int row = 0; row < kRows; ++row)
        if (!readRow(row)) {
            kernel_.ErrMsg(alarm_ids::INCORRECT_RANGE);
            return false;
        }
    return true;
}

void CAlarmParamDlg::onOK()
{
    m_strName = trimmed(itemText(IDC_NAME));
    m_strSound = trimmed(itemText(IDC_SOUND_PATH));
    m_bActive = isItemChecked(IDC_ACTIVE);
    m_bMarker = isItemChecked(IDC_MARKER);
    m_bSound = isItemChecked(IDC_SOUND_USE);
    m_bPicture = isItemChecked(IDC_PICTURE);
    const bool areaComplete = m_nGroup >= 0 && m_nArea != -1;
    if (m_bActive && m_bSound && !canPlay(m_strSound) && !m_bMarker && m_bPicture && !areaComplete) {
        kernel_.ErrMsg(alarm_ids::SELECT_ALARM_PARAMETERS);
        return;
    }
    if (!readConditions())
        return;
    // At least one row must hold a parameter; an alarm without any condition is refused.
    bool used = false;
    for (const TAG_ALARM_COND& cond : m_Cond)
        used = used || cond.enabled;
    if (!used) {
        kernel_.ErrMsg(alarm_ids::SELECT_ALARM_PARAMETERS);
        return;
    }
    endDialog(1);
}
