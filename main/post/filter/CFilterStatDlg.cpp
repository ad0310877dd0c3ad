/*
 * Displays, without letting anything be edited, the filter set a run is applying and how far that
 * run has come. The constructor builds the controls under their numeric ids, onInitDialog gives
 * them captions, and SetInput followed by ShowValues copies the run's data into them. From then on
 * the owner feeds only SetRecordCounts and SetProgress. The id tables at the top serve building,
 * captioning and filling alike, so a changed id or order there reaches all three steps.
 */
#include "main/post/filter/CFilterStatDlg.h"

#include "common/CfgText.h"
#include "main/graphs/DialogTexts.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterSetTexts.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The ids are not consecutive, so a row's id cannot be had by adding to the first: row 3 is 1191,
// while 1182 is a bound of row 0.
constexpr int kNameIds[4] = {1179, 1180, 1181, 1191};
// Lower and upper bound of intervals 1 to 3, per row.
constexpr int kBoundIds[4][6] = {
    {1183, 1182, 1201, 1202, 1209, 1210},
    {1185, 1186, 1203, 1204, 1211, 1212},
    {1184, 1187, 1205, 1206, 1213, 1214},
    {1199, 1200, 1207, 1208, 1215, 1216},
};
// The AND and OR buttons of the joins of rows 2 to 4.
constexpr int kRowJoinIds[3][2] = {{1314, 1166}, {1167, 1168}, {1169, 1217}};
// Index 0 is the AND button and index 1 the OR button, here and in the four pairs below. Captions
// and SetJoin both rely on that order, so swapping a pair would show the opposite join.
constexpr int kFormulaJoin[2] = {1318, 1424};
constexpr int kRegionJoin[2] = {1324, 1428};
constexpr int kSyncJoin[2] = {1326, 1430};
constexpr int kPackJoin[2] = {1328, 1431};
constexpr int kAfterJoin[2] = {1330, 1433};

// A null parent is enough for a field that goes into a layout, since the layout's widget adopts
// it. A field kept out of the layouts needs its parent passed here.
QLineEdit* ReadOnly(QWidget* parent = nullptr)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// The same limit of 100 is used for the condition names and for both formula names, so it has to
// fit each of these fields.
std::string Name(const std::uint8_t* field)
{
    return ReadCfgUtf8(field, 100);
}

} // namespace

// None of the three lookups checks its arguments: row must be 0 to 3 here and in BoundId, the
// interval 0 to 2, and the join index 0 to 2.
int CFilterStatDlg::NameId(int row)
{
    return kNameIds[row];
}

// Lower and upper ids alternate within a row, so the upper bound of interval 2 in row 1 is at
// position 2 * 2 + 1 = 5, which is 1212.
int CFilterStatDlg::BoundId(int row, int interval, bool upper)
{
    return kBoundIds[row][interval * 2 + (upper ? 1 : 0)];
}

// The index counts joins, not table rows: row 0 has nothing above it to join, so callers pass row
// - 1. The OR button of row 3 is therefore kRowJoinIds[2][1], 1217.
int CFilterStatDlg::JoinId(int row, bool orButton)
{
    return kRowJoinIds[row][orButton ? 1 : 0];
}

CFilterStatDlg::CFilterStatDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    files->addWidget(addItem(28032, new QLabel), 0, 0);
    files->addWidget(addItem(IDC_SOURCE, ReadOnly()), 0, 1);
    files->addWidget(addItem(28142, new QLabel), 1, 0);
    files->addWidget(addItem(IDC_OUTPUT, ReadOnly()), 1, 1);
    layout->addLayout(files);

    auto* top = new QHBoxLayout;
    auto* action = addItem(28013, new QGroupBox);
    auto* actionLayout = new QVBoxLayout(action);
    // These two need no button group: radio buttons with the same parent exclude each other by
    // themselves, and this box holds no others.
    actionLayout->addWidget(addItem(IDC_DELETE, new QRadioButton));
    actionLayout->addWidget(addItem(IDC_KEEP, new QRadioButton));
    top->addWidget(action);
    auto* advanced = addItem(28166, new QGroupBox);
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(addItem(IDC_DROP_PARAM, new QCheckBox));
    advancedLayout->addWidget(addItem(IDC_DROP_NOISE, new QCheckBox));
    top->addWidget(advanced);
    layout->addLayout(top);

    // The condition rows: name, join with the rows above, three intervals.
    auto* table = addItem(28143, new QGroupBox);
    auto* grid = new QGridLayout(table);
    grid->addWidget(addItem(28149, new QLabel), 0, 0);
    grid->addWidget(addItem(28151, new QLabel), 0, 1);
    // Caption ids for the lower and upper column of each interval. Interval j takes grid columns 2
    // + 2 * j and 3 + 2 * j, so interval 2 stands in columns 6 and 7.
    const int heads[3][2] = {{28147, 28148}, {28156, 28157}, {28158, 28159}};
    for (int j = 0; j < 3; ++j) {
        grid->addWidget(addItem(heads[j][0], new QLabel), 0, 2 + 2 * j);
        grid->addWidget(addItem(heads[j][1], new QLabel), 0, 3 + 2 * j);
    }
    for (int row = 0; row < 4; ++row) {
        auto* name = addItem(NameId(row), ReadOnly());
        name->setMinimumWidth(150);
        grid->addWidget(name, row + 1, 0);
        if (row > 0) {
            auto* joins = new QHBoxLayout;
            // The join buttons of all rows have the table's box as parent, so without a group per
            // row, checking one would clear those of the other rows. SetJoin later finds the group
            // through the button.
            auto* group = new QButtonGroup(this);
            for (bool orButton : {false, true}) {
                auto* radio = addItem(JoinId(row - 1, orButton), new QRadioButton);
                group->addButton(radio);
                joins->addWidget(radio);
            }
            grid->addLayout(joins, row + 1, 1);
        }
        for (int j = 0; j < 3; ++j)
            for (bool upper : {false, true}) {
                auto* bound = addItem(BoundId(row, j, upper), ReadOnly());
                bound->setMaximumWidth(80);
                grid->addWidget(bound, row + 1, 2 + 2 * j + (upper ? 1 : 0));
            }
    }
    layout->addWidget(table);

    // The option rows: each on/off, its join, and what it shows.
    const auto optionRow = [&](int groupId, int checkId, const int (&join)[2], int labelId) {
        auto* group = addItem(groupId, new QGroupBox);
        auto* row = new QHBoxLayout(group);
        row->addWidget(addItem(checkId, new QCheckBox));
        row->addWidget(addItem(labelId, new QLabel));
        auto* pair = new QButtonGroup(this);
        for (int id : join) {
            auto* radio = addItem(id, new QRadioButton);
            pair->addButton(radio);
            row->addWidget(radio);
        }
        layout->addWidget(group);
        return row;
    };
    QHBoxLayout* formula = optionRow(28160, IDC_FORMULA_ON, kFormulaJoin, 1163);
    formula->addWidget(addItem(1164, new QLabel));
    formula->addWidget(addItem(IDC_NAME_A, ReadOnly()));
    formula->addWidget(addItem(IDC_RELATION, ReadOnly()));
    for (int id : std::initializer_list<int>{IDC_A, IDC_DA}) {
        auto* edit = addItem(id, ReadOnly());
        edit->setMaximumWidth(60);
        formula->addWidget(edit);
    }
    formula->addWidget(addItem(IDC_FUNCTION, ReadOnly()));
    formula->addWidget(addItem(1425, new QLabel));
    formula->addWidget(addItem(IDC_NAME_B, ReadOnly()));
    formula->addWidget(addItem(IDC_OPERATOR, ReadOnly()));
    for (int id : std::initializer_list<int>{IDC_B, IDC_DB}) {
        auto* edit = addItem(id, ReadOnly());
        edit->setMaximumWidth(60);
        formula->addWidget(edit);
    }
    for (int id : std::initializer_list<int>{IDC_RELATION, IDC_FUNCTION, IDC_OPERATOR})
        item<QLineEdit>(id)->setMaximumWidth(40);
    optionRow(28161, IDC_REGION_ON, kRegionJoin, 1165)->addWidget(addItem(IDC_REGION_TITLE, ReadOnly()));
    QHBoxLayout* sync = optionRow(28162, IDC_SYNC_ON, kSyncJoin, 1218);
    sync->addWidget(addItem(1432, new QLabel));
    sync->addWidget(addItem(IDC_SYNC_DIFF, ReadOnly()));
    QHBoxLayout* pack = optionRow(28163, IDC_PACK_ON, kPackJoin, 1219);
    // The button stays disabled even when the option is on, because EnablePackRow switches only
    // the label.
    auto* parameters = addItem(IDC_PARAMETERS, new QPushButton);
    parameters->setEnabled(false);
    pack->addWidget(parameters);
    pack->addStretch(1);
    optionRow(28165, IDC_AFTER_ON, kAfterJoin, 1220)->addStretch(1);

    auto* state = addItem(28144, new QGroupBox);
    auto* stateLayout = new QGridLayout(state);
    stateLayout->addWidget(addItem(28145, new QLabel), 0, 0);
    stateLayout->addWidget(addItem(IDC_READ, ReadOnly()), 0, 1);
    stateLayout->addWidget(addItem(28146, new QLabel), 0, 2);
    stateLayout->addWidget(addItem(IDC_WRITTEN, ReadOnly()), 0, 3);
    // The records still to go are never shown.
    auto* toGo = addItem(28164, new QLabel(state));
    auto* hidden = addItem(IDC_HIDDEN, ReadOnly(state));
    toGo->hide();
    hidden->hide();
    auto* progress = addItem(IDC_PROGRESS, new QProgressBar);
    progress->setRange(0, 100);
    stateLayout->addWidget(progress, 1, 0, 1, 4);
    layout->addWidget(state);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addItem(2, new QPushButton);
    // RunFilter takes no result from this dialog, so dismissing it does not stop the run; the
    // callbacks go on updating its controls.
    connect(ok, &QPushButton::clicked, this, &DialogBase::reject);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    // The dialog only shows: every choice is fixed.
    for (auto* button : findChildren<QAbstractButton*>())
        if (button != ok)
            button->setEnabled(false);
}

bool CFilterStatDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(23449)));
    // Each pair is a control id and the string id of its caption. The join buttons are missing
    // from the list because their captions are the literals set below.
    DialogTexts::Apply(*this, {{2, 23450}, {28032, 23451}, {28142, 23452}, {28143, 23453}, {28144, 23454},
                               {28145, 23455}, {28146, 23456}, {28147, 23457}, {28148, 23458}, {28149, 23459},
                               {28150, 23460}, {28151, 23461}, {28013, 23462}, {IDC_DELETE, 23463},
                               {IDC_KEEP, 23464}, {28166, 24120}, {IDC_DROP_PARAM, 23466}, {IDC_DROP_NOISE, 23467},
                               {28156, 23468}, {28157, 23469}, {28158, 23470}, {28159, 23471}, {1163, 23472},
                               {1164, 23473}, {1425, 23474}, {28160, 23475}, {1165, 23476}, {28161, 23477},
                               {1218, 23478}, {1432, 23479}, {28162, 23480}, {IDC_PARAMETERS, 23481},
                               {1219, 23482}, {28163, 23483}, {28164, 23484}, {1220, 23485}, {28165, 23486}});
    for (const int* pair : {kFormulaJoin, kRegionJoin, kSyncJoin, kPackJoin, kAfterJoin}) {
        setItemText(pair[0], "AND");
        setItemText(pair[1], "OR");
    }
    for (const auto& pair : kRowJoinIds) {
        setItemText(pair[0], "AND");
        setItemText(pair[1], "OR");
    }
    return true;
}

// Only stores the data; nothing changes on screen until ShowValues. The callbacks are copied along
// with the rest, so whatever they refer to must still exist when ShowValues calls them.
void CFilterStatDlg::SetInput(const Input& input)
{
    m_input = input;
}

// Join 0 checks AND and any other value checks OR. Exclusivity is lifted meanwhile because an
// exclusive group does not let its checked button be cleared, which would leave a row that is off
// with a join still marked.
void CFilterStatDlg::SetJoin(int andId, int orId, std::uint32_t join, bool on)
{
    // A row that is off shows neither button checked.
    QButtonGroup* group = item<QRadioButton>(andId)->group();
    group->setExclusive(false);
    checkItem(andId, on && join == 0);
    checkItem(orId, on && join != 0);
    group->setExclusive(true);
}

// Copies the stored input into the controls, first making sure the dialog is initialised. Parts of
// the set that are off are shown blank or disabled, so that values left in them do not look
// active.
void CFilterStatDlg::ShowValues()
{
    initDialog();
    const TAG_FILTER_SET& set = m_input.set;
    setItemText(IDC_SOURCE, m_input.source);
    setItemText(IDC_OUTPUT, m_input.output);
    checkItem(IDC_DELETE, set.action == 1);
    checkItem(IDC_KEEP, set.action == 0);
    checkItem(IDC_DROP_NOISE, set.dropNoise != 0);
    checkItem(IDC_DROP_PARAM, set.dropParametric != 0);
    const std::string channelName = text(FilterKeys::kChannelName);
    for (int row = 0; row < 4; ++row) {
        const TAG_FILTER_COND& cond = set.cond[row];
        const bool on = cond.enabled != 0;
        const std::string name = on ? Name(cond.name) : std::string();
        setItemText(NameId(row), name);
        // Only a condition whose name equals the string table's channel text has its bounds shown
        // through the name callback. For the others BoundText receives an empty function.
        const auto channel = name == channelName ? m_input.channelName : std::function<std::string(std::uint32_t)>();
        for (int j = 0; j < 3; ++j)
            for (bool upper : {false, true})
                setItemText(BoundId(row, j, upper),
                            on ? filter_set_texts::BoundText(cond, j, upper, false, channel) : std::string());
        // Entry row of set.join ties that row to the rows above it, so join[0] is not read here.
        if (row > 0)
            SetJoin(JoinId(row - 1, false), JoinId(row - 1, true), set.join[row], on);
    }

    const TAG_FILTER_FORMULA& f = set.formula;
    checkItem(IDC_FORMULA_ON, set.formulaOn != 0);
    SetJoin(kFormulaJoin[0], kFormulaJoin[1], set.formulaJoin, set.formulaOn != 0);
    if (set.formulaOn != 0) {
        const std::string a = Name(f.nameA);
        const std::string b = Name(f.nameB);
        setItemText(IDC_NAME_A, a);
        setItemText(IDC_NAME_B, b);
        setItemText(IDC_RELATION, FilterKeys::FormulaSymbol(f.relation));
        setItemText(IDC_FUNCTION, FilterKeys::FormulaSymbol(f.function));
        setItemText(IDC_OPERATOR, FilterKeys::FormulaSymbol(f.op));
        // Each number is formatted under the name of its own parameter, because the unit depends
        // on that name: a and da go with nameA, b and db with nameB. Without a lengthValue
        // callback, %g is used, which turns 2.50 into 2.5.
        const auto number = [&](const std::string& name, float value) {
            return m_input.lengthValue ? m_input.lengthValue(name, value) : plat::format("%g", value);
        };
        setItemText(IDC_A, number(a, f.a));
        setItemText(IDC_DA, number(a, f.da));
        setItemText(IDC_B, number(b, f.b));
        setItemText(IDC_DB, number(b, f.db));
    }
    EnableFormulaRow(set.formulaOn != 0);

    // The region's state, join and title come from the input itself, as the set does not supply
    // them here.
    checkItem(IDC_REGION_ON, m_input.regionOn);
    SetJoin(kRegionJoin[0], kRegionJoin[1], m_input.regionJoin, m_input.regionOn);
    setItemText(IDC_REGION_TITLE, m_input.regionOn ? m_input.regionTitle : std::string());
    if (!m_input.regionOn)
        enableItem(1165, false);

    checkItem(IDC_SYNC_ON, set.syncOn != 0);
    SetJoin(kSyncJoin[0], kSyncJoin[1], set.syncJoin, set.syncOn != 0);
    setItemText(IDC_SYNC_DIFF, set.syncOn != 0 ? std::to_string(set.syncMaxDiff) : std::string());
    EnableSyncRow(set.syncOn != 0);
    checkItem(IDC_PACK_ON, set.packOn != 0);
    SetJoin(kPackJoin[0], kPackJoin[1], set.packJoin, set.packOn != 0);
    EnablePackRow(set.packOn != 0);
    checkItem(IDC_AFTER_ON, set.afterDurOn != 0);
    SetJoin(kAfterJoin[0], kAfterJoin[1], set.afterDurJoin, set.afterDurOn != 0);
    EnableAfterDurRow(set.afterDurOn != 0);
    SetRecordCounts(0, 0);
}

// Both values are running totals, not increments: each call replaces the texts shown before.
void CFilterStatDlg::SetRecordCounts(std::int64_t read, std::int64_t written)
{
    setItemText(IDC_READ, std::to_string(read));
    setItemText(IDC_WRITTEN, std::to_string(written));
}

// The bar's range is 0 to 100, and QProgressBar ignores a value outside its range, so the last
// valid position would stay.
void CFilterStatDlg::SetProgress(int percent)
{
    item<QProgressBar>(IDC_PROGRESS)->setValue(percent);
}

// Covers the labels and fields only; the check box and join buttons keep the disabled state from
// the constructor. The list type is spelled out because plain numbers and enumerators mixed in
// braces give no single type to deduce.
void CFilterStatDlg::EnableFormulaRow(bool on)
{
    for (int id : std::initializer_list<int>{1163, 1164, 1425, IDC_NAME_A, IDC_NAME_B, IDC_RELATION, IDC_FUNCTION, IDC_OPERATOR, IDC_A, IDC_DA,
                   IDC_B, IDC_DB})
        enableItem(id, on);
}

void CFilterStatDlg::EnableSyncRow(bool on)
{
    for (int id : std::initializer_list<int>{1218, 1432, IDC_SYNC_DIFF})
        enableItem(id, on);
}

void CFilterStatDlg::EnablePackRow(bool on)
{
    enableItem(1219, on);
}

void CFilterStatDlg::EnableAfterDurRow(bool on)
{
    enableItem(1220, on);
}
