/*
 * Lets the user compose a hit filter from four parameter conditions, a formula and several option
 * tests, and turns it into condition records and a storable filter set. SetData supplies the
 * context before the dialog opens, onInitDialog fills the lists and decides which controls are
 * usable, and doDataExchange moves values between controls and members. BuildConditions checks the
 * input and fills m_cond, m_formula and m_action, which GetCriteria and MakeSet read, so it has to
 * run first. ShowFilterSet goes the other way, from a stored set to the controls, and m_browse is
 * the position among the recent sets.
 */
#include "main/post/filter/CFilterSetupDlg.h"

#include "common/CMsgMan.h"
#include "common/CfgText.h"
#include "common/ui/DialogRunner.h"
#include "main/post/filter/engine/CFilterSetList.h"
#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/CLengthUnits.h"
#include "main/graphs/DialogTexts.h"
#include "main/post/filter/CPulsePackDlg.h"
#include "main/post/filter/engine/FilterKeys.h"
#include "main/post/filter/engine/FilterSetTexts.h"
#include "main/post/filter/engine/FilterStrings.h"
#include "platform/UserPrompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kRowLists[4] = {1172, 1175, 1178, 1193};
// Within a row the ids run lower, upper for each of the three intervals, the same order as
// m_bounds[row], so one index serves both. Row 1, interval 2, upper is index 2 * 2 + 1 = 5, which
// is id 1190.
constexpr int kBoundIds[4][6] = {
    {1173, 1174, 1181, 1182, 1187, 1188},
    {1176, 1177, 1183, 1184, 1189, 1190},
    {1179, 1180, 1185, 1186, 1191, 1192},
    {1194, 1195, 1196, 1197, 1198, 1199},
};
// Entry n joins row n to row n + 1, AND first and OR second; the last row has no pair. The ids do
// not follow a regular step, so they are looked up and not computed.
constexpr int kRowJoins[3][2] = {{1314, 1166}, {1167, 1168}, {1169, 1200}};
constexpr int kFormulaJoin[2] = {1318, 1424};
constexpr int kRegionJoin[2] = {1323, 1428};
constexpr int kSyncJoin[2] = {1325, 1430};
constexpr int kPackJoin[2] = {1328, 1431};
constexpr int kAfterJoin[2] = {1329, 1433};
constexpr int kBoundChars = 20;

// The texts of the parameters whose condition is a test without bounds.
constexpr std::uint32_t kFlagNames[] = {FilterKeys::kNothingName, 21100, 21101, 21102, 21103};

// Cuts spaces and tabs at both ends. A text made of nothing else becomes empty, which
// BuildConditions takes as a bound that is not given.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

int CFilterSetupDlg::RowListId(int row)
{
    return kRowLists[row];
}

// The row has to be 0 to 3 and the interval 0 to 2; the table is read without a check.
int CFilterSetupDlg::BoundId(int row, int interval, bool upper)
{
    return kBoundIds[row][interval * 2 + (upper ? 1 : 0)];
}

int CFilterSetupDlg::RowJoinId(int row, bool orButton)
{
    return kRowJoins[row][orButton ? 1 : 0];
}

// Only creates, places and connects the controls. Most texts, the list entries and the enabled
// states come in onInitDialog, which finds the controls by the ids registered here with addItem.
CFilterSetupDlg::CFilterSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);
    // Qt makes radio buttons with a common parent exclude each other. Without a group for each
    // pair, checking one OR would clear the choice in the other pairs beside it.
    const auto pair = [this](const int (&ids)[2], QBoxLayout* row) {
        auto* group = new QButtonGroup(this);
        for (int id : ids) {
            auto* radio = addItem(id, new QRadioButton);
            group->addButton(radio);
            row->addWidget(radio);
        }
        setItemText(ids[0], "");
        setItemText(ids[1], "");
    };

    auto* top = new QHBoxLayout;
    auto* action = addItem(28013, new QGroupBox);
    auto* actionLayout = new QVBoxLayout(action);
    auto* actions = new QButtonGroup(this);
    for (int id : std::initializer_list<int>{IDC_DELETE, IDC_KEEP}) {
        auto* radio = addItem(id, new QRadioButton);
        actions->addButton(radio);
        actionLayout->addWidget(radio);
    }
    top->addWidget(action, 1);
    auto* pre = addItem(28086, new QGroupBox);
    auto* preLayout = new QVBoxLayout(pre);
    preLayout->addWidget(addItem(IDC_PRE_DONT_SAVE, new QCheckBox));
    preLayout->addWidget(addItem(IDC_PRE_DONT_PAINT, new QCheckBox));
    top->addWidget(pre, 1);
    layout->addLayout(top);

    // Four rows of a parameter and three alternative intervals, joined by AND or OR.
    auto* operation = addItem(28150, new QGroupBox);
    auto* grid = new QGridLayout(operation);
    grid->addWidget(addItem(28149, new QLabel), 0, 0);
    const int heads[3][2] = {{28156, 28157}, {28158, 28159}, {28167, 28168}};
    // Each interval takes three grid columns: lower, upper and the plus sign after them. They
    // begin at 1, 4 and 7, which leaves column 10 for the joins.
    for (int j = 0; j < 3; ++j) {
        grid->addWidget(addItem(heads[j][0], new QLabel), 0, 1 + 3 * j);
        grid->addWidget(addItem(heads[j][1], new QLabel), 0, 2 + 3 * j);
    }
    grid->addWidget(addItem(28151, new QLabel), 0, 10);
    for (int row = 0; row < 4; ++row) {
        auto* list = addItem(RowListId(row), new CKeyComboBox);
        list->setMinimumWidth(170);
        grid->addWidget(list, row + 1, 0);
        // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
        // code that selects a parameter has to call EnableRow itself.
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, row] { OnRowParamChange(row); });
        for (int j = 0; j < 3; ++j) {
            for (bool upper : {false, true}) {
                auto* edit = addItem(BoundId(row, j, upper), new QLineEdit);
                edit->setMaxLength(kBoundChars);
                edit->setMaximumWidth(80);
                grid->addWidget(edit, row + 1, 1 + 3 * j + (upper ? 1 : 0));
            }
            if (j < 2)
                grid->addWidget(new QLabel("+"), row + 1, 3 + 3 * j);
        }
        if (row < 3) {
            auto* joins = new QHBoxLayout;
            pair(kRowJoins[row], joins);
            grid->addLayout(joins, row + 1, 10);
        }
    }
    layout->addWidget(operation);

    // The option rows, their joins in one column: formula, region, synchronous interference,
    // pack and after-duration; the formula's parameters on a line of their own.
    auto* options = new QGridLayout;
    int optionRows = 0;
    // Takes the next free grid row for a check box, its label and its join pair, and returns that
    // row so that the caller can put more controls into column 3.
    const auto optionRow = [&](int checkId, const int (&join)[2], int labelId) {
        const int row = optionRows++;
        options->addWidget(addItem(checkId, new QCheckBox), row, 0);
        options->addWidget(addItem(labelId, new QLabel), row, 1);
        auto* joins = new QHBoxLayout;
        pair(join, joins);
        options->addLayout(joins, row, 2);
        return row;
    };
    auto* formulaOn = addItem(IDC_FORMULA_ON, new QCheckBox);
    // The formula's row is placed by hand in row 0, so the counter starts behind it. The formula's
    // parameters then take row 1 and optionRow goes on from row 2.
    optionRows = 1;
    options->addWidget(formulaOn, 0, 0);
    options->addWidget(addItem(1163, new QLabel), 0, 1);
    auto* formulaJoins = new QHBoxLayout;
    pair(kFormulaJoin, formulaJoins);
    options->addLayout(formulaJoins, 0, 2);
    auto* formula = new QGridLayout;
    formula->addWidget(addItem(1164, new QLabel), 0, 0);
    formula->addWidget(addItem(1425, new QLabel), 0, 4);
    auto* aList = addItem(IDC_A_LIST, new CKeyComboBox);
    auto* bList = addItem(IDC_B_LIST, new CKeyComboBox);
    aList->setMinimumWidth(170);
    bList->setMinimumWidth(170);
    formula->addWidget(aList, 1, 0);
    formula->addWidget(addItem(IDC_RELATION, new CKeyComboBox), 1, 1);
    const auto number = [&](int labelId, const char* label, int editId, int column) {
        auto* box = new QHBoxLayout;
        box->addWidget(addItem(labelId, new QLabel(label)));
        auto* edit = addItem(editId, new QLineEdit);
        edit->setMaximumWidth(60);
        box->addWidget(edit);
        formula->addLayout(box, 1, column);
    };
    number(1356, "[ a", IDC_A, 2);
    number(1363, "+/- delta a ]", IDC_DA, 3);
    formula->addWidget(addItem(IDC_FUNCTION, new CKeyComboBox), 1, 4);
    formula->addWidget(bList, 1, 5);
    formula->addWidget(addItem(IDC_OPERATOR, new CKeyComboBox), 1, 6);
    number(1426, "[ b", IDC_B, 7);
    number(1427, "+/- delta b ]", IDC_DB, 8);
    formula->setColumnStretch(9, 1);
    options->addLayout(formula, optionRows++, 0, 1, 4);

    optionRow(IDC_REGION_ON, kRegionJoin, 1165);
    auto* regionText = addItem(IDC_REGION_TEXT, new QLineEdit);
    regionText->setReadOnly(true);
    // The counter already points past the region's row, hence the minus one.
    options->addWidget(regionText, optionRows - 1, 3);
    const int syncRow = optionRow(IDC_SYNC_ON, kSyncJoin, 1201);
    auto* sync = new QHBoxLayout;
    auto* diff = addItem(IDC_SYNC_DIFF, new QLineEdit);
    diff->setMaximumWidth(70);
    sync->addWidget(diff);
    sync->addWidget(addItem(1432, new QLabel), 1);
    options->addLayout(sync, syncRow, 3);
    const int packRow = optionRow(IDC_PACK_ON, kPackJoin, 1207);
    auto* pack = new QHBoxLayout;
    pack->addWidget(addItem(IDC_PARAMETERS, new QPushButton));
    pack->addStretch(1);
    options->addLayout(pack, packRow, 3);
    optionRow(IDC_AFTER_ON, kAfterJoin, 1208);
    options->setColumnStretch(3, 1);
    layout->addLayout(options);

    auto* bottom = new QHBoxLayout;
    auto* advanced = addItem(28166, new QGroupBox);
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(addItem(IDC_DROP_PARAM, new QCheckBox));
    advancedLayout->addWidget(addItem(IDC_DROP_NOISE, new QCheckBox));
    bottom->addWidget(advanced, 1);
    auto* buttons = new QGridLayout;
    const struct {
        int id;
        int row, column;
    } pushes[] = {{IDC_PREV, 0, 0}, {IDC_NEXT, 0, 1}, {IDC_CLEAR, 0, 2}, {IDC_LOAD, 1, 0},
                  {IDC_SAVE, 1, 1}, {1, 1, 2},        {2, 1, 3}};
    for (const auto& push : pushes)
        buttons->addWidget(addItem(push.id, new QPushButton), push.row, push.column);
    bottom->addLayout(buttons);
    layout->addLayout(bottom);
    item<QPushButton>(1)->setDefault(true);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, &DialogBase::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &DialogBase::reject);
    connect(item<QPushButton>(IDC_PREV), &QPushButton::clicked, this, [this] { OnPrevSet(); });
    connect(item<QPushButton>(IDC_NEXT), &QPushButton::clicked, this, [this] { OnNextSet(); });
    connect(item<QPushButton>(IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
    connect(item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(item<QPushButton>(IDC_PARAMETERS), &QPushButton::clicked, this, [this] { OnPackParams(); });
    // A check box does not send clicked when code sets it, so onInitDialog, ClearFields and
    // ShowFilterSet call the Enable methods themselves.
    connect(formulaOn, &QCheckBox::clicked, this, [this](bool on) { EnableFormulaRow(on); });
    connect(item<QCheckBox>(IDC_SYNC_ON), &QCheckBox::clicked, this, [this](bool on) { EnableSyncRow(on); });
    connect(item<QCheckBox>(IDC_PACK_ON), &QCheckBox::clicked, this, [this](bool on) { EnablePackRow(on); });
    connect(item<QCheckBox>(IDC_AFTER_ON), &QCheckBox::clicked, this, [this](bool on) { EnableAfterRow(on); });
}

CFilterSetupDlg::~CFilterSetupDlg() = default;

// Copies its arguments instead of keeping the pointers; a null pointer gives a zeroed header or an
// empty list. It has to come before the dialog is initialised, because FillLists picks the
// parameters by mode and header.
void CFilterSetupDlg::SetData(int mode, const TAG_MEAS_HEADER* header, const std::vector<std::uint32_t>* boardChannels,
                              const std::vector<std::uint32_t>* boardNames, const std::string* separator,
                              const std::vector<std::uint16_t>* radioNumbers)
{
    m_nMode = mode;
    m_header = header != nullptr ? *header : TAG_MEAS_HEADER{};
    // Any earlier preselection is lost here, so a new one has to be set after this call.
    m_preselect = {};
    m_boardChannels = boardChannels != nullptr ? *boardChannels : std::vector<std::uint32_t>{};
    m_boardNames = boardNames != nullptr ? *boardNames : std::vector<std::uint32_t>{};
    m_separator = separator != nullptr ? *separator : std::string();
    // Keeps a null pointer apart from an empty list, which m_radioNumbers alone could not show.
    m_hasRadioNumbers = radioNumbers != nullptr;
    m_radioNumbers = radioNumbers != nullptr ? *radioNumbers : std::vector<std::uint16_t>{};
}

CKeyComboBox* CFilterSetupDlg::RowList(int row) const
{
    return item<CKeyComboBox>(RowListId(row));
}

// Rebuilds the entries and leaves the parameter lists without a selection, which is how an unused
// row or formula side is recognised later. The row lists depend on the mode and the header, the
// formula lists on the header alone.
void CFilterSetupDlg::FillLists()
{
    for (int row = 0; row < 4; ++row) {
        CKeyComboBox* list = RowList(row);
        list->RemoveAll();
        for (const FilterKeyItem& key : FilterKeys::ConditionKeys(m_nMode, m_header))
            list->AddItem(key.key, text(key.nameId));
        list->FillList();
        list->setCurrentIndex(-1);
    }
    for (int id : std::initializer_list<int>{IDC_A_LIST, IDC_B_LIST}) {
        auto* list = item<CKeyComboBox>(id);
        list->RemoveAll();
        for (const FilterKeyItem& key : FilterKeys::FormulaKeys(m_header))
            list->AddItem(key.key, text(key.nameId));
        list->FillList();
        list->setCurrentIndex(-1);
    }
    // Adds every code from first to last, both included, so the codes of one list have to be
    // consecutive numbers.
    const auto codes = [this](int id, std::int32_t first, std::int32_t last) {
        auto* list = item<CKeyComboBox>(id);
        list->RemoveAll();
        for (std::int32_t code = first; code <= last; ++code)
            list->AddItem(code, FilterKeys::FormulaSymbol(code));
        list->FillList();
    };
    codes(IDC_RELATION, formula_code::kInside, formula_code::kNotAbove);
    codes(IDC_FUNCTION, formula_code::kItself, formula_code::kExp);
    codes(IDC_OPERATOR, formula_code::kPlus, formula_code::kMinus);
}

// The order counts: the records are cleared and the lists filled before the preselection looks for
// its keys, the enabling then reads the option flags, and updateData(false) shows the members only
// after they are all set.
bool CFilterSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(23498)));
    DialogTexts::Apply(*this, {{28013, 23499}, {IDC_DELETE, 23500}, {IDC_KEEP, 23501}, {28086, 23502},
                               {IDC_PRE_DONT_SAVE, 23503}, {IDC_PRE_DONT_PAINT, 23504}, {28150, 23523},
                               {28151, 23524}, {28149, 23516}, {28156, 23517}, {28158, 23519}, {28167, 23521},
                               {28157, 23518}, {28159, 23520}, {28168, 23522}, {IDC_FORMULA_ON, 23511},
                               {1163, 23528}, {1164, 23525}, {1425, 23526}, {IDC_REGION_ON, 23512}, {1165, 23527},
                               {IDC_SYNC_ON, 23513}, {1201, 23528}, {1432, 23529}, {IDC_PACK_ON, 23514},
                               {1207, 23530}, {IDC_PARAMETERS, 23515}, {IDC_AFTER_ON, 23533}, {1208, 23534},
                               {28166, 23508}, {IDC_DROP_PARAM, 23509}, {IDC_DROP_NOISE, 23510}, {IDC_CLEAR, 23505},
                               {IDC_LOAD, 23532}, {IDC_SAVE, 23531}, {1, 23507}, {2, 23506}});
    setItemText(IDC_PREV, "<---");
    setItemText(IDC_NEXT, "--->");
    for (const auto& ids : {kRowJoins[0], kRowJoins[1], kRowJoins[2], kFormulaJoin, kRegionJoin, kSyncJoin,
                            kPackJoin, kAfterJoin}) {
        setItemText(ids[0], "AND");
        setItemText(ids[1], "OR");
    }
    // Without a lengthUnit callback the units work with setting 0.
    m_units = std::make_unique<CLengthUnits>(strings(), lengthUnit ? lengthUnit : [] { return 0; });
    m_units->AddCombo(item<CKeyComboBox>(IDC_A_LIST));
    m_units->AddCombo(item<CKeyComboBox>(IDC_B_LIST));
    m_units->RelabelCombos();

    std::memset(m_cond, 0, sizeof m_cond);
    m_formula = {};
    m_pack = {};
    // Browsing starts one past the newest set, so the first step back shows the newest. With three
    // stored sets LastIndex is 2, m_browse becomes 3 and the previous button leads to 2. Without a
    // list the position is 0 and both buttons are off.
    const int newest = recentSets != nullptr ? recentSets->LastIndex() : -1;
    m_browse = newest + 1;
    enableItem(IDC_PREV, newest >= 0);
    enableItem(IDC_NEXT, false);
    FillLists();
    // m_preselect holds the key plus one so that 0 can mean no preselection: a stored 6 selects
    // key 5.
    for (int row = 0; row < 4; ++row)
        if (m_preselect[row] != 0)
            RowList(row)->setCurrentIndex(RowList(row)->FindKey(m_preselect[row] - 1));
    // The index follows the radio buttons, 0 for delete and 1 for keep. The filter's action runs
    // the other way: BuildConditions turns index 0 into action 1.
    m_actionIndex = m_bKeep ? 1 : 0;

    if (m_bEditorLayout) {
        // The pre-filter record holds conditions only: an after-duration test chosen here
        // would be dropped without a word.
        for (int id : std::initializer_list<int>{IDC_DROP_PARAM, IDC_DROP_NOISE, IDC_FORMULA_ON, IDC_AFTER_ON, IDC_PREV, IDC_NEXT, IDC_CLEAR, IDC_SAVE, IDC_LOAD})
            enableItem(id, false);
    } else {
        enableItem(IDC_PRE_DONT_SAVE, false);
        enableItem(IDC_PRE_DONT_PAINT, false);
        enableItem(IDC_DROP_PARAM, m_bOfferDropParam);
        enableItem(IDC_DROP_NOISE, m_bOfferDropNoise);
    }
    // These two tests are offered only outside the editor layout and only when the caller allows
    // hit criteria. Their Enable methods leave the check boxes alone, so the calls further down do
    // not undo this.
    if (m_bEditorLayout || !m_bOfferHitCriteria) {
        enableItem(IDC_SYNC_ON, false);
        enableItem(IDC_PACK_ON, false);
    }
    // The region test needs a region to refer to: in the editor layout, without a callback or with
    // an empty title the whole row is switched off.
    const std::string title = !m_bEditorLayout && regionTitle ? regionTitle() : std::string();
    if (!title.empty()) {
        m_regionText = title;
    } else {
        for (int id : std::initializer_list<int>{IDC_REGION_ON, kRegionJoin[0], kRegionJoin[1], 1165, IDC_REGION_TEXT})
            enableItem(id, false);
    }
    UpdateRowControls(m_bViewerLayout);
    EnableFormulaRow(m_formulaOn != 0);
    // These lists start on their first entry, since BuildConditions refuses a formula whose
    // relation, function or operator is not selected.
    for (int id : std::initializer_list<int>{IDC_RELATION, IDC_FUNCTION, IDC_OPERATOR})
        item<CKeyComboBox>(id)->setCurrentIndex(0);
    EnableSyncRow(m_syncOn != 0);
    EnablePackRow(m_packOn != 0);
    EnableAfterRow(m_afterOn != 0);
    updateData(false);
    // A preset file is loaded and then confirmed without the user. The queued call runs from the
    // event loop, once onInitDialog has returned. If BuildConditions refuses the loaded filter,
    // the dialog stays open.
    if (!m_strFilterFile.empty() && LoadSets(m_strFilterFile))
        QMetaObject::invokeMethod(this, [this] { onOK(); }, Qt::QueuedConnection);
    return true;
}

// A join pair: -1 when neither button is checked.
static int ReadPair(const DialogBase& dialog, const int (&ids)[2])
{
    if (dialog.isItemChecked(ids[1]))
        return 1;
    return dialog.isItemChecked(ids[0]) ? 0 : -1;
}

static void WritePair(DialogBase& dialog, const int (&ids)[2], int index)
{
    auto* first = dialog.item<QRadioButton>(ids[0]);
    QButtonGroup* group = first != nullptr ? first->group() : nullptr;
    // An exclusive group does not let its checked button be unchecked. It is made non-exclusive
    // for the moment, or an index of -1 could not clear the pair.
    if (group != nullptr)
        group->setExclusive(false);
    dialog.checkItem(ids[0], index == 0);
    dialog.checkItem(ids[1], index == 1);
    if (group != nullptr)
        group->setExclusive(true);
}

// Serves both directions: it reads the controls into the members while dx.saving() is true and
// shows the members otherwise. A method that changes members has to call updateData(false) before
// the next updateData(true), or the old contents of the controls overwrite its changes.
void CFilterSetupDlg::doDataExchange(DataExchange& dx)
{
    // The pairs go through their own helpers, because their ids are not consecutive and a pair may
    // have neither button checked.
    const auto join = [&](const int (&ids)[2], int& index) {
        if (dx.saving())
            index = ReadPair(*this, ids);
        else
            WritePair(*this, ids, index);
    };
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 6; ++k)
            dx.text(kBoundIds[row][k], m_bounds[row][k], kBoundChars);
    dx.radio(IDC_DELETE, 2, m_actionIndex);
    for (int row = 0; row < 3; ++row)
        join(kRowJoins[row], m_join[row]);
    dx.check(IDC_PRE_DONT_SAVE, m_preAction[0]);
    dx.check(IDC_PRE_DONT_PAINT, m_preAction[1]);
    dx.check(IDC_DROP_PARAM, m_dropParam);
    dx.check(IDC_DROP_NOISE, m_dropNoise);
    dx.check(IDC_FORMULA_ON, m_formulaOn);
    join(kFormulaJoin, m_formulaJoin);
    // The numbers that can be refused: each one read leaves those after it as they were.
    dx.number(IDC_A, m_a);
    dx.number(IDC_DA, m_da);
    dx.number(IDC_B, m_b);
    dx.number(IDC_DB, m_db);
    dx.check(IDC_REGION_ON, m_regionOn);
    join(kRegionJoin, m_regionJoin);
    dx.text(IDC_REGION_TEXT, m_regionText);
    dx.check(IDC_SYNC_ON, m_syncOn);
    join(kSyncJoin, m_syncJoin);
    dx.unsignedInt(IDC_SYNC_DIFF, m_syncDiff, 0, UINT32_MAX);
    dx.check(IDC_PACK_ON, m_packOn);
    join(kPackJoin, m_packJoin);
    dx.check(IDC_AFTER_ON, m_afterOn);
    join(kAfterJoin, m_afterJoin);
}

// Works from m_preselect alone and ignores what the lists show at the moment. A later row's list
// is usable when that row or the one above it is preselected; without any preselection rows 1 to 3
// are closed and EnableRow opens them one after another as parameters are chosen. The first list
// is only ever disabled here, never enabled.
void CFilterSetupDlg::UpdateRowControls(bool lockRow1)
{
    if (lockRow1)
        enableItem(RowListId(0), false);
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 6; ++k)
            enableItem(kBoundIds[row][k], m_preselect[row] != 0);
        if (row > 0)
            enableItem(RowListId(row), m_preselect[row] != 0 || m_preselect[row - 1] != 0);
        if (row < 3)
            for (int id : kRowJoins[row])
                enableItem(id, m_preselect[row] != 0);
    }
    // A locked first row closes these controls too. The Enable methods called after this in
    // onInitDialog do not touch them, so they stay closed.
    if (lockRow1)
        for (int id : std::initializer_list<int>{IDC_DELETE, IDC_KEEP, IDC_PRE_DONT_SAVE, IDC_PRE_DONT_PAINT, IDC_DROP_PARAM, IDC_DROP_NOISE,
                       IDC_FORMULA_ON, IDC_SYNC_ON, IDC_PACK_ON, IDC_CLEAR})
            enableItem(id, false);
}

// True when the row takes no bounds, which includes a row without a selection. The comparison is
// by displayed text, so the list entries and the flag names have to come from the same string
// table.
bool CFilterSetupDlg::IsFlagParameter(int row) const
{
    const CKeyComboBox* list = RowList(row);
    if (list->currentIndex() < 0)
        return true;
    const std::string selected = list->GetTextAt(list->currentIndex());
    for (std::uint32_t id : kFlagNames)
        if (selected == text(id))
            return true;
    return false;
}

void CFilterSetupDlg::OnRowParamChange(int row)
{
    updateData(true);
    EnableRow(row);
}

// Opens or closes the row's six bounds and opens the next row with the join to it. The enabled
// state is more than a matter of display: BuildConditions looks at the row's first bound to decide
// whether the row needs bounds at all.
void CFilterSetupDlg::EnableRow(int row)
{
    const bool bounds = !IsFlagParameter(row);
    for (int k = 0; k < 6; ++k)
        enableItem(kBoundIds[row][k], bounds);
    if (row < 3) {
        enableItem(RowListId(row + 1), true);
        for (int id : kRowJoins[row])
            enableItem(id, true);
    }
}

// The formula's own check box is not among these ids, so a row that is switched off can be
// switched on again.
void CFilterSetupDlg::EnableFormulaRow(bool on)
{
    for (int id : std::initializer_list<int>{IDC_A_LIST, IDC_RELATION, IDC_A, IDC_DA, IDC_FUNCTION, IDC_B_LIST, IDC_OPERATOR, IDC_B, IDC_DB,
                   1356, 1363, 1426, 1427, 1163, 1164, 1425, kFormulaJoin[0], kFormulaJoin[1]})
        enableItem(id, on);
}

void CFilterSetupDlg::EnableSyncRow(bool on)
{
    for (int id : std::initializer_list<int>{kSyncJoin[0], kSyncJoin[1], IDC_SYNC_DIFF, 1201, 1432})
        enableItem(id, on);
}

void CFilterSetupDlg::EnablePackRow(bool on)
{
    for (int id : std::initializer_list<int>{kPackJoin[0], kPackJoin[1], IDC_PARAMETERS, 1207})
        enableItem(id, on);
}

void CFilterSetupDlg::EnableAfterRow(bool on)
{
    for (int id : std::initializer_list<int>{kAfterJoin[0], kAfterJoin[1], 1208})
        enableItem(id, on);
}

// Selects the text of the field in question, gives it the focus and reports the range. The result
// is false in every case, so the callers' choice between 0 and -1 comes out as -1.
bool CFilterSetupDlg::BadRange(int editId)
{
    if (auto* edit = item<QLineEdit>(editId)) {
        edit->selectAll();
        edit->setFocus();
    }
    CMsgMan(strings(), &prompt()).ErrMsg(post_ids::INCORRECT_RANGE);
    return false;
}

float CFilterSetupDlg::ConvertFormulaValue(int listId, float value, bool toMillimetres) const
{
    const auto* list = item<CKeyComboBox>(listId);
    if (list == nullptr || list->currentIndex() < 0 || !m_units)
        return value;
    const std::string name = list->GetTextAt(list->currentIndex());
    if (name.find(m_units->GetUnitText()) == std::string::npos)
        return value;
    // Only the unit's factor: the value keeps its fraction.
    const double factor = m_units->Factor();
    return static_cast<float>(toMillimetres ? value * factor : value / factor);
}

// Returns 0 when the filter is ready, 1 when nothing or an incomplete formula is chosen, -1 for a
// refused bound and -2 when the controls could not be read. showMessages silences only the
// messages that go with 1; a refused bound is reported either way. Rows are written to m_cond as
// they are checked, so the records are complete only after a 0.
int CFilterSetupDlg::BuildConditions(bool showMessages)
{
    if (!updateData(true))
        return -2;
    CMsgMan messages(strings(), &prompt());
    const std::string channelText = text(FilterKeys::kChannelName);
    for (int row = 0; row < 4; ++row) {
        TAG_FILTER_COND& cond = m_cond[row];
        CKeyComboBox* list = RowList(row);
        std::uint8_t name[100] = {};
        const int key = list->GetSelectedKey(name);
        cond.key = key;
        // Readers have to go by this flag: in an unused row the name and the bounds are not reset
        // and may hold earlier values.
        cond.enabled = key != -1 ? 1 : 0;
        if (key == -1)
            continue;
        std::memcpy(cond.name, name, sizeof name);
        // Disabled bounds mean a parameter that is tested as it stands, so its key and name
        // complete the condition.
        if (!item(kBoundIds[row][0])->isEnabled())
            continue;
        for (int j = 0; j < 3; ++j) {
            std::string& low = m_bounds[row][2 * j];
            std::string& high = m_bounds[row][2 * j + 1];
            low = Trim(low);
            high = Trim(high);
            // Each given side sets its own bit: 40 with an empty upper field sets COND_LOW_BOUND
            // alone, an interval open upwards. The value of an absent side is stored as 0, and
            // only the bits tell it from a bound of 0.
            cond.bounds[j] = static_cast<std::uint8_t>((low.empty() ? 0 : COND_LOW_BOUND) |
                                                       (high.empty() ? 0 : COND_HIGH_BOUND));
        }
        // Shows the trimmed texts, so that the fields agree with what is checked from here on.
        updateData(false);
        const bool channel = ReadCfgUtf8(cond.name, sizeof cond.name) == channelText;
        for (int j = 0; j < 3; ++j) {
            for (bool upper : {false, true}) {
                const std::string& bound = m_bounds[row][2 * j + (upper ? 1 : 0)];
                double value = 0;
                if (!bound.empty()) {
                    if (channel) {
                        // A channel bound is read by the callback when there is one. The result 0
                        // counts as unreadable, so 0 is refused for a channel while other
                        // parameters accept it.
                        value = channelFromText ? channelFromText(bound) : filter_set_texts::ReadBound(bound);
                        if (value == 0)
                            return BadRange(BoundId(row, j, upper)) ? 0 : -1;
                    } else {
                        value = filter_set_texts::ReadBound(bound);
                    }
                }
                (upper ? cond.high : cond.low)[j] = value;
            }
        }
        // The order matters only where both sides are given, and equal bounds pass: 40 to 40 is
        // accepted, 60 to 40 is refused at the upper field.
        for (int j = 0; j < 3; ++j)
            if (cond.bounds[j] == (COND_LOW_BOUND | COND_HIGH_BOUND) && cond.low[j] > cond.high[j])
                return BadRange(BoundId(row, j, true)) ? 0 : -1;
        // Single intervals may stay empty, but a parameter that takes bounds needs at least one in
        // the row; the focus goes to the first field.
        if (cond.bounds[0] == 0 && cond.bounds[1] == 0 && cond.bounds[2] == 0)
            return BadRange(BoundId(row, 0, false)) ? 0 : -1;
    }
    // The radio index 0, delete, becomes action 1, and keep becomes 0.
    m_action = m_actionIndex == 0 ? 1 : 0;
    // An option test alone is enough for a filter, so all four rows may be empty.
    bool any = m_dropParam || m_dropNoise || m_formulaOn || m_regionOn || m_syncOn || m_packOn || m_afterOn;
    for (const TAG_FILTER_COND& cond : m_cond)
        any = any || cond.enabled != 0;
    if (!any) {
        if (showMessages)
            messages.ErrMsg(post_ids::CHOOSE_PARAMETERS);
        return 1;
    }
    if (m_formulaOn) {
        std::uint8_t nameA[100] = {}, nameB[100] = {};
        m_formula.keyA = item<CKeyComboBox>(IDC_A_LIST)->GetSelectedKey(nameA);
        m_formula.keyB = item<CKeyComboBox>(IDC_B_LIST)->GetSelectedKey(nameB);
        std::memcpy(m_formula.nameA, nameA, sizeof nameA);
        std::memcpy(m_formula.nameB, nameB, sizeof nameB);
        if (m_formula.keyA == -1 || m_formula.keyB == -1) {
            if (showMessages)
                messages.ErrMsg(post_ids::CHOOSE_PARAMETERS);
            return 1;
        }
        std::uint8_t ignored[100];
        m_formula.relation = item<CKeyComboBox>(IDC_RELATION)->GetSelectedKey(ignored);
        m_formula.function = item<CKeyComboBox>(IDC_FUNCTION)->GetSelectedKey(ignored);
        m_formula.op = item<CKeyComboBox>(IDC_OPERATOR)->GetSelectedKey(ignored);
        // a and da follow the unit of the first parameter, b and db that of the second, so each
        // side of a mixed formula is converted on its own. The record holds millimetres, whatever
        // length unit the dialog shows.
        m_formula.a = ConvertFormulaValue(IDC_A_LIST, m_a, true);
        m_formula.da = ConvertFormulaValue(IDC_A_LIST, m_da, true);
        m_formula.b = ConvertFormulaValue(IDC_B_LIST, m_b, true);
        m_formula.db = ConvertFormulaValue(IDC_B_LIST, m_db, true);
        if (m_formula.relation == -1 || m_formula.function == -1 || m_formula.op == -1) {
            if (showMessages)
                messages.ErrMsg(post_ids::CHOOSE_PARAMETERS);
            return 1;
        }
    }
    return 0;
}

// Hands out the condition records as raw bytes. A null or too small buffer is left untouched and
// gives false. The formula and the option tests are not included; MakeSet carries those.
bool CFilterSetupDlg::GetCriteria(void* buffer, std::size_t size) const
{
    if (buffer == nullptr || size < GetCriteriaSize())
        return false;
    std::memcpy(buffer, m_cond, GetCriteriaSize());
    return true;
}

// Reads the members as BuildConditions left them, so it is meant to follow a result of 0. The
// region test is not copied into the set, and ShowFilterSet does not bring one back.
TAG_FILTER_SET CFilterSetupDlg::MakeSet() const
{
    TAG_FILTER_SET set{};
    set.action = m_action;
    std::memcpy(set.cond, m_cond, sizeof set.cond);
    set.join[0] = 0;
    // join[row + 1] ties a condition to the one before it, so slot 0 has nothing to join and stays
    // 0. A pair with neither button checked is stored as 0, the same as AND.
    for (int row = 0; row < 3; ++row)
        set.join[row + 1] = m_join[row] == 1 ? 1 : 0;
    set.dropNoise = static_cast<std::uint32_t>(m_dropNoise);
    set.dropParametric = static_cast<std::uint32_t>(m_dropParam);
    set.formulaOn = static_cast<std::uint32_t>(m_formulaOn);
    set.formulaJoin = m_formulaJoin == 1 ? 1 : 0;
    // The set was zeroed at the start, so a formula left over from earlier input does not get into
    // it while the test is off.
    if (m_formulaOn)
        set.formula = m_formula;
    set.syncOn = static_cast<std::uint32_t>(m_syncOn);
    set.syncJoin = m_syncJoin == 1 ? 1 : 0;
    set.syncMaxDiff = m_syncDiff;
    set.packOn = static_cast<std::uint32_t>(m_packOn);
    set.packJoin = m_packJoin == 1 ? 1 : 0;
    set.pack = m_pack;
    set.afterDurOn = static_cast<std::uint32_t>(m_afterOn);
    set.afterDurJoin = m_afterJoin == 1 ? 1 : 0;
    return set;
}

void CFilterSetupDlg::onOK()
{
    // Any other result keeps the dialog open with the input as it is, so the user can correct it
    // and confirm again.
    if (BuildConditions(true) == 0)
        endDialog(QDialog::Accepted);
}

// Brings members and controls back to an empty filter with the action keep. The list selections
// have no members and are reset directly; the rest is shown by the updateData(false) at the end.
// ShowFilterSet builds on this state, so a new option has to be reset here or it would carry over
// from one shown set to the next.
void CFilterSetupDlg::ClearFields()
{
    m_actionIndex = 1;
    m_join = {0, 0, 0};
    m_formulaJoin = 0;
    m_regionJoin = 0;
    m_formula = {};
    m_pack = {};
    std::memset(m_cond, 0, sizeof m_cond);
    for (int row = 0; row < 4; ++row)
        RowList(row)->setCurrentIndex(-1);
    m_regionOn = 0;
    m_formulaOn = 0;
    m_syncOn = 0;
    m_syncJoin = 0;
    m_syncDiff = 0;
    m_packOn = 0;
    m_packJoin = 0;
    m_afterOn = 0;
    m_afterJoin = 0;
    EnableFormulaRow(false);
    EnableSyncRow(false);
    EnablePackRow(false);
    EnableAfterRow(false);
    for (auto& row : m_bounds)
        for (auto& bound : row)
            bound.clear();
    m_dropParam = m_dropNoise = 0;
    item<CKeyComboBox>(IDC_A_LIST)->setCurrentIndex(-1);
    item<CKeyComboBox>(IDC_B_LIST)->setCurrentIndex(-1);
    for (int id : std::initializer_list<int>{IDC_RELATION, IDC_FUNCTION, IDC_OPERATOR})
        item<CKeyComboBox>(id)->setCurrentIndex(0);
    m_a = 1.0f;
    m_da = m_b = m_db = 0.0f;
    // With the preselection gone, UpdateRowControls closes all bounds, the joins and the lists of
    // rows 1 to 3. Otherwise rows opened by an earlier filter would stay open.
    m_preselect = {};
    UpdateRowControls(false);
    updateData(false);
}

// Also leaves the browsing: the position returns to one past the newest set, so the previous
// button starts from the newest again.
void CFilterSetupDlg::OnClear()
{
    const int newest = recentSets != nullptr ? recentSets->LastIndex() : -1;
    m_browse = newest + 1;
    enableItem(IDC_PREV, m_browse >= 1);
    enableItem(IDC_NEXT, false);
    ClearFields();
}

// Returns false when neither the key nor the name is found. The last entry is selected in that
// case, and ShowFilterSet then leaves the row's bounds empty.
bool CFilterSetupDlg::SelectKey(CKeyComboBox* list, std::int32_t key, const std::string& name)
{
    // By the key first: a name of another language or unit text still finds its parameter.
    int index = list->FindKey(key);
    if (index < 0) {
        for (int i = 0; i < list->GetCount() && index < 0; ++i) {
            const std::string text = list->GetTextAt(i);
            // The stored name has to match the start of the entry, regardless of case: "duration"
            // finds "Duration, [mcs]". The loop ends at the first match.
            if (text.size() >= name.size() &&
                std::equal(name.begin(), name.end(), text.begin(),
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                       std::tolower(static_cast<unsigned char>(b)); }))
                index = i;
        }
    }
    list->setCurrentIndex(index >= 0 ? index : list->GetCount() - 1);
    return index >= 0;
}

// Shows one stored set for editing; a slot outside the list changes nothing. The fields are
// cleared first, so parts that the set does not use, or that are skipped below, show their empty
// state.
void CFilterSetupDlg::ShowFilterSet(int slot)
{
    if (recentSets == nullptr || slot < 0 || slot >= recentSets->Count())
        return;
    ClearFields();
    const TAG_FILTER_SET& set = recentSets->Set(slot);
    // Reverses the mapping of BuildConditions: a stored action other than 0 is delete, index 0.
    m_actionIndex = set.action != 0 ? 0 : 1;
    for (int row = 0; row < 3; ++row)
        m_join[row] = set.join[row + 1] != 0 ? 1 : 0;
    m_dropNoise = set.dropNoise != 0 ? 1 : 0;
    m_dropParam = set.dropParametric != 0 ? 1 : 0;
    // Where hit criteria are not offered, a set that contains them is shown without them; the
    // flags stay 0 from ClearFields, and so does the after-duration test.
    if (m_bOfferHitCriteria) {
        m_syncOn = set.syncOn != 0;
        EnableSyncRow(m_syncOn != 0);
        if (m_syncOn) {
            m_syncJoin = set.syncJoin != 0 ? 1 : 0;
            m_syncDiff = set.syncMaxDiff;
        }
        m_packOn = set.packOn != 0;
        EnablePackRow(m_packOn != 0);
        // The pack's parameters are taken over even when the test is off, so they are there if the
        // user switches it on.
        m_pack = set.pack;
        if (m_packOn)
            m_packJoin = set.packJoin != 0 ? 1 : 0;
        m_afterOn = set.afterDurOn != 0;
        EnableAfterRow(m_afterOn != 0);
        if (m_afterOn)
            m_afterJoin = set.afterDurJoin != 0 ? 1 : 0;
    }
    m_formulaOn = set.formulaOn != 0;
    EnableFormulaRow(m_formulaOn != 0);
    if (m_formulaOn) {
        const TAG_FILTER_FORMULA& f = set.formula;
        m_formulaJoin = set.formulaJoin != 0 ? 1 : 0;
        const auto select = [this](int id, std::int32_t key) {
            auto* list = item<CKeyComboBox>(id);
            list->setCurrentIndex(list->FindKey(key));
        };
        // Both parameters are selected before the numbers are converted, because
        // ConvertFormulaValue looks at the list's selection to see whether the length unit
        // applies.
        select(IDC_A_LIST, f.keyA);
        select(IDC_B_LIST, f.keyB);
        select(IDC_RELATION, f.relation);
        select(IDC_FUNCTION, f.function);
        select(IDC_OPERATOR, f.op);
        m_a = ConvertFormulaValue(IDC_A_LIST, f.a, false);
        m_da = ConvertFormulaValue(IDC_A_LIST, f.da, false);
        m_b = ConvertFormulaValue(IDC_B_LIST, f.b, false);
        m_db = ConvertFormulaValue(IDC_B_LIST, f.db, false);
    }
    const std::string channelText = text(FilterKeys::kChannelName);
    for (int row = 0; row < 4; ++row) {
        const TAG_FILTER_COND& cond = set.cond[row];
        if (cond.enabled == 0)
            continue;
        const std::string name = ReadCfgUtf8(cond.name, sizeof cond.name);
        if (SelectKey(RowList(row), cond.key, name)) {
            // Only a channel condition hands on the channelName callback; for other parameters an
            // empty function is passed.
            const auto channel = name == channelText ? channelName : std::function<std::string(std::uint32_t)>();
            for (int j = 0; j < 3; ++j)
                for (bool upper : {false, true})
                    m_bounds[row][2 * j + (upper ? 1 : 0)] =
                        filter_set_texts::BoundText(cond, j, upper, true, channel);
        }
        updateData(false);
        // Selecting by code does not trigger OnRowParamChange, so the row is opened here.
        // EnableRow opens the next row as well: a set with conditions in the first two rows leaves
        // the third ready for input.
        EnableRow(row);
    }
    updateData(false);
}

// With three stored sets the position goes from 3 to 2, 1 and 0. At 2 the next button is off
// because that is the newest set, from 1 on it is usable, and at 0 the previous button goes off,
// which keeps the position from falling below 0.
void CFilterSetupDlg::OnPrevSet()
{
    const int newest = recentSets != nullptr ? recentSets->LastIndex() : -1;
    --m_browse;
    if (m_browse >= 0 && m_browse < 20)
        ShowFilterSet(m_browse);
    enableItem(IDC_PREV, m_browse > 0);
    enableItem(IDC_NEXT, m_browse < newest);
}

// Moves towards the newest set and ends there, since the button goes off once m_browse equals
// newest. The empty position past the newest comes back with OnClear.
void CFilterSetupDlg::OnNextSet()
{
    const int newest = recentSets != nullptr ? recentSets->LastIndex() : -1;
    ++m_browse;
    if (m_browse >= 0 && m_browse < 20)
        ShowFilterSet(m_browse);
    enableItem(IDC_PREV, m_browse >= 1);
    enableItem(IDC_NEXT, m_browse < newest);
}

// A refused bound or unreadable controls stop the saving. With nothing chosen, result 1, no set is
// added and no message appears, but the sets already in the list are still written.
void CFilterSetupDlg::OnSave()
{
    const int built = BuildConditions(false);
    if (built < 0)
        return;
    if (built == 0 && recentSets != nullptr)
        recentSets->Add(MakeSet());
    if (recentSets != nullptr && recentSets->Count() >= 1 && saveFilterFile)
        saveFilterFile();
}

// A missing callback or a result of 0 returns false and leaves the fields as they were. Otherwise
// the dialog is cleared and the newest set is shown, if the list has one.
bool CFilterSetupDlg::LoadSets(const std::filesystem::path& path)
{
    if (!loadFilterFile || loadFilterFile(path) == 0)
        return false;
    OnClear();
    if (recentSets != nullptr && recentSets->Count() > 0) {
        // Standing one past the newest lets OnPrevSet step onto it and set both browse buttons on
        // the way.
        m_browse = recentSets->LastIndex() + 1;
        OnPrevSet();
    }
    return true;
}

void CFilterSetupDlg::OnLoad()
{
    LoadSets({});
}

void CFilterSetupDlg::OnPackParams()
{
    // Brings m_actionIndex up to date with the radio buttons, since the pack dialog is given the
    // action chosen at this moment.
    updateData(true);
    CPulsePackDlg pack(m_pack, strings(), &prompt(), this);
    pack.m_nAction = m_actionIndex == 0 ? 0 : 1;
    pack.separator = m_separator.empty() ? "-" : m_separator;
    pack.channelFromText = channelFromText;
    pack.lengthUnit = lengthUnit;
    // GetParams runs only after OK, so a cancelled pack dialog hands nothing back to m_pack.
    if (DialogRunner::run(pack) == plat::IDOK)
        pack.GetParams(m_pack);
}
