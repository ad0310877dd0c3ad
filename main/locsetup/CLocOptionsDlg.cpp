/*
 * Edits the advanced location options held in m_Options, in normal use and for calibration. The
 * constructor lays out and connects the widgets; onInitDialog adds captions, enabling and values
 * once the opener has filled m_Options. A click handler stores the new state in m_Options and then
 * adjusts the enabling, either of its own fields or through UpdateControls, which takes its rules
 * from LocOptionsRules. Pack parameters and areas are edited as copies and stored after
 * acceptance. doDataExchange carries the other values, with two lengths going through m_Units.
 */
#include "main/locsetup/CLocOptionsDlg.h"

#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/locsetup/CAttenTableDlg.h"
#include "main/locsetup/CLocAreaListDlg.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/IPulsePackEditor.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/LocAreaFaces.h"
#include "main/locsetup/model/LocOptionsRules.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>

namespace {

using R = LocOptionsRules;

constexpr std::uint32_t kTitle = 23660;
constexpr std::uint32_t kCalibrationTitle = 20049;

// Registers the edit under its id, so a caller just places the returned widget; doDataExchange and
// OnSpin reach it later by that id.
QLineEdit* Edit(DialogBase& dialog, int id, int width = 70)
{
    auto* edit = dialog.addItem(id, new QLineEdit);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// Does not read m_Options, which the opener fills afterwards. m_Units asks for the unit through a
// reference to env, so env has to outlive the dialog.
CLocOptionsDlg::CLocOptionsDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), m_Env(env),
      m_Units(env.strings, [&env] { return env.kernel.LengthUnitKind(); })
{
    setObjectName("CLocOptionsDlg");
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;

    for (int id : {R::IDC_3D_WINDOW, R::IDC_RUN_ON_WINDOW, R::IDC_AMP_WINDOW})
        left->addWidget(addItem(id, new QCheckBox));
    // Qt makes radio buttons with the same parent exclusive. The amplitude, time and attenuation
    // choices therefore need a group box each, or checking one would uncheck another.
    auto* amp = addItem(R::IDC_AMP_GROUP, new QGroupBox);
    auto* ampRows = new QVBoxLayout(amp);
    ampRows->addWidget(addItem(R::IDC_AMP_AVERAGED, new QRadioButton));
    ampRows->addWidget(addItem(R::IDC_AMP_MAXIMUM, new QRadioButton));
    left->addWidget(amp);
    left->addWidget(addItem(R::IDC_OBJECT_FORM, new QCheckBox));
    left->addWidget(addItem(R::IDC_KEEP_OUTSIDE, new QCheckBox));
    auto* packRow = new QHBoxLayout;
    packRow->addWidget(addItem(R::IDC_PACK_FILTERING, new QCheckBox), 1);
    packRow->addWidget(addItem(R::IDC_PACK_PARAMETERS, new QPushButton));
    left->addLayout(packRow);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(addItem(R::IDC_CRITERIA, new QCheckBox), 1);
    areaRow->addWidget(addItem(R::IDC_AREAS, new QPushButton));
    left->addLayout(areaRow);
    auto* time = addItem(R::IDC_TIME_GROUP, new QGroupBox);
    auto* timeRows = new QVBoxLayout(time);
    timeRows->addWidget(addItem(R::IDC_START_TIME, new QRadioButton));
    timeRows->addWidget(addItem(R::IDC_MAX_TIME, new QRadioButton));
    left->addWidget(time);
    left->addStretch(1);

    auto* atten = addItem(R::IDC_ATTENUATION_GROUP, new QGroupBox);
    auto* attenGrid = new QGridLayout(atten);
    attenGrid->addWidget(addItem(R::IDC_ATTEN_FIXED, new QRadioButton), 0, 0);
    attenGrid->addWidget(Edit(*this, R::IDC_ATTENUATION), 0, 1);
    attenGrid->addWidget(addItem(R::IDC_ATTEN_FITTED, new QRadioButton), 1, 0, 1, 2);
    attenGrid->addWidget(addItem(R::IDC_ATTEN_TABLE_MODE, new QRadioButton), 2, 0);
    attenGrid->addWidget(addItem(R::IDC_ATTEN_TABLE, new QPushButton), 2, 1);
    right->addWidget(atten);

    auto* rect = addItem(R::IDC_RECT_GROUP, new QGroupBox);
    auto* rectGrid = new QGridLayout(rect);
    rectGrid->addWidget(addItem(R::IDC_COORD_CHECK, new QCheckBox), 0, 0, 1, 4);
    rectGrid->addWidget(addItem(R::IDC_ERROR_LABEL, new QLabel), 1, 0, Qt::AlignRight);
    rectGrid->addWidget(Edit(*this, R::IDC_ERROR_VALUE), 1, 1);
    rectGrid->addWidget(addItem(R::IDC_VELOCITY_SEARCH, new QCheckBox), 2, 0);
    rectGrid->addWidget(Edit(*this, R::IDC_VELOCITY_FROM), 2, 1);
    rectGrid->addWidget(addItem(R::IDC_VELOCITY_TO_LABEL, new QLabel), 2, 2, Qt::AlignRight);
    rectGrid->addWidget(Edit(*this, R::IDC_VELOCITY_TO), 2, 3);
    right->addWidget(rect);

    auto* optional = addItem(R::IDC_OPTIONAL_GROUP, new QGroupBox);
    auto* optionalGrid = new QGridLayout(optional);
    // A spinId of 0 gives a row without arrows, as for the cell and area sizes. Otherwise a step
    // is sent to OnSpin with the edit's id, which works out the new count. That slot captures
    // editId by value because it runs long after this call has ended.
    const auto row = [&](int r, QWidget* label, int editId, int spinId) {
        optionalGrid->addWidget(label, r, 0);
        QLineEdit* edit = Edit(*this, editId);
        optionalGrid->addWidget(edit, r, 1);
        if (spinId != 0) {
            auto* spin = addItem(spinId, new UpDownButtons(edit));
            optionalGrid->addWidget(spin, r, 2);
            connect(spin, &UpDownButtons::stepped, this, [this, editId](int step) { OnSpin(editId, step); });
        }
    };
    row(0, addItem(R::IDC_CELL_LABEL, new QLabel), R::IDC_SMALLEST_CELL, 0);
    row(1, addItem(R::IDC_AREA_SIZE_LABEL, new QLabel), R::IDC_MAX_AREA_SIZE, 0);
    row(2, addItem(R::IDC_PACK_LABEL_MIN, new QLabel), R::IDC_MIN_PACK_HITS, R::IDC_MIN_PACK_SPIN);
    row(3, addItem(R::IDC_USED_LABEL, new QLabel), R::IDC_HITS_USED, R::IDC_HITS_USED_SPIN);
    // The tick box takes the place of the label here, and OnSilentLimit enables the edit and
    // arrows with it.
    row(4, addItem(R::IDC_SILENT_LIMIT, new QCheckBox), R::IDC_SILENT_MAX, R::IDC_SILENT_SPIN);
    right->addWidget(optional);
    right->addStretch(1);

    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    root->addLayout(columns);
    DialogButtons::AddOkCancel(*this, *root);

    // clicked reports the operator's action, not a check set by code, so loading values or
    // resetting a tick inside a handler does not run these slots.
    connect(item<QCheckBox>(R::IDC_CRITERIA), &QCheckBox::clicked, this, &CLocOptionsDlg::OnCriteria);
    connect(item<QCheckBox>(R::IDC_PACK_FILTERING), &QCheckBox::clicked, this, &CLocOptionsDlg::OnPackFiltering);
    connect(item<QCheckBox>(R::IDC_SILENT_LIMIT), &QCheckBox::clicked, this, &CLocOptionsDlg::OnSilentLimit);
    connect(item<QCheckBox>(R::IDC_COORD_CHECK), &QCheckBox::clicked, this, &CLocOptionsDlg::OnCoordinateCheck);
    connect(item<QCheckBox>(R::IDC_VELOCITY_SEARCH), &QCheckBox::clicked, this, &CLocOptionsDlg::OnVelocitySearch);
    connect(item<QCheckBox>(R::IDC_AMP_WINDOW), &QCheckBox::clicked, this, &CLocOptionsDlg::OnModeChanged);
    for (int id : {R::IDC_ATTEN_FIXED, R::IDC_ATTEN_FITTED, R::IDC_ATTEN_TABLE_MODE})
        connect(item<QRadioButton>(id), &QRadioButton::clicked, this, &CLocOptionsDlg::OnModeChanged);
    connect(item<QPushButton>(R::IDC_PACK_PARAMETERS), &QPushButton::clicked, this, &CLocOptionsDlg::OnPackParameters);
    connect(item<QPushButton>(R::IDC_AREAS), &QPushButton::clicked, this, &CLocOptionsDlg::OnAreas);
    connect(item<QPushButton>(R::IDC_ATTEN_TABLE), &QPushButton::clicked, this, &CLocOptionsDlg::OnAttenuationTable);
}

bool CLocOptionsDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(
        *this, {{1, 23620}, {2, 23621}, {R::IDC_3D_WINDOW, 23622}, {R::IDC_RUN_ON_WINDOW, 23623},
                {R::IDC_AMP_WINDOW, 23624}, {R::IDC_AMP_GROUP, 23625}, {R::IDC_AMP_AVERAGED, 23626},
                {R::IDC_AMP_MAXIMUM, 23627}, {R::IDC_OBJECT_FORM, 23628}, {R::IDC_KEEP_OUTSIDE, 23629},
                {R::IDC_PACK_FILTERING, 23630}, {R::IDC_PACK_PARAMETERS, 23631}, {R::IDC_CRITERIA, 23632},
                {R::IDC_AREAS, 23633}, {R::IDC_TIME_GROUP, 23634}, {R::IDC_START_TIME, 23635},
                {R::IDC_MAX_TIME, 23636}, {R::IDC_RECT_GROUP, 23637}, {R::IDC_COORD_CHECK, 23638},
                {R::IDC_ERROR_LABEL, 23639}, {R::IDC_VELOCITY_SEARCH, 23640}, {R::IDC_VELOCITY_TO_LABEL, 23641},
                {R::IDC_OPTIONAL_GROUP, 23642}, {R::IDC_CELL_LABEL, 23643}, {R::IDC_AREA_SIZE_LABEL, 23644},
                {R::IDC_PACK_LABEL_MIN, 23645}, {R::IDC_USED_LABEL, 23646}, {R::IDC_SILENT_LIMIT, 23647},
                {R::IDC_ATTENUATION_GROUP, 23648}, {R::IDC_ATTEN_FIXED, 23649}, {R::IDC_ATTEN_FITTED, 23650},
                {R::IDC_ATTEN_TABLE_MODE, 23651}, {R::IDC_ATTEN_TABLE, 23652}});
    // Has to come after the captions above, because in calibration it replaces some of them.
    UpdateControls();
    if (m_Options.calibrationMode) {
        setWindowTitle(QString::fromStdString(text(kCalibrationTitle)));
        // Raised before updateData(false), so the edit opens with the corrected count. With a
        // floor of 3, a stored 2 would become 3 and a stored 5 would stay.
        m_Options.minPackHits = std::max(m_Options.minPackHits, R::MinPackHitsFloor(m_Options));
    }
    m_Units.Refresh();
    m_Units.AddEdit(item<QLineEdit>(R::IDC_ERROR_VALUE), &m_Options.errorValueMm);
    m_Units.AddEdit(item<QLineEdit>(R::IDC_SMALLEST_CELL), &m_Options.smallestCellMm);
    // These labels already have their captions, which RelabelStatics needs in place before it
    // works on them with the refreshed unit.
    m_Units.AddStatic(item<QLabel>(R::IDC_ERROR_LABEL));
    m_Units.AddStatic(item<QLabel>(R::IDC_CELL_LABEL));
    m_Units.RelabelStatics();
    updateData(false);
    return true;
}

// The error value and the smallest cell have no dx call: ConvertEdits at the end moves them
// through the pointers registered in onInitDialog, so that registration has to come before the
// first exchange.
void CLocOptionsDlg::doDataExchange(DataExchange& dx)
{
    LocOptions& o = m_Options;
    dx.number(R::IDC_ATTENUATION, o.attenuationDbM, 0.0, 1000.0);
    dx.check(R::IDC_AMP_WINDOW, o.ampWindowOn);
    dx.check(R::IDC_3D_WINDOW, o.window3DOn);
    dx.check(R::IDC_RUN_ON_WINDOW, o.runOnWindowOn);
    dx.check(R::IDC_PACK_FILTERING, o.packFilteringOn);
    dx.check(R::IDC_CRITERIA, o.criteriaOn);
    dx.check(R::IDC_OBJECT_FORM, o.keepObjectForm);
    dx.check(R::IDC_KEEP_OUTSIDE, o.keepOutsideZone);
    dx.radio(R::IDC_AMP_AVERAGED, 2, o.ampAggregate);
    dx.radio(R::IDC_START_TIME, 2, o.timeReference);
    // The value is the button's position: 0 fixed, 1 fitted, 2 table, the numbering OnModeChanged
    // uses too. The three ids have to stay consecutive and in this order.
    dx.radio(R::IDC_ATTEN_FIXED, 3, o.attenuationMode);
    dx.check(R::IDC_COORD_CHECK, o.coordinateCheck);
    dx.check(R::IDC_VELOCITY_SEARCH, o.velocitySearch);
    dx.unsignedInt(R::IDC_VELOCITY_TO, o.velocityToMs, 0, 10000);
    dx.unsignedInt(R::IDC_VELOCITY_FROM, o.velocityFromMs, 0, 10000);
    dx.unsignedInt(R::IDC_MAX_AREA_SIZE, o.maxAreaSize, 1, 1000000);
    dx.integer(R::IDC_MIN_PACK_HITS, o.minPackHits);
    dx.integer(R::IDC_HITS_USED, o.maxHitsUsed);
    dx.check(R::IDC_SILENT_LIMIT, o.silentLimitOn);
    dx.integer(R::IDC_SILENT_MAX, o.silentMax);
    m_Units.ConvertEdits(dx.saving());
}

// Works from m_Options and not from the widgets, so a handler has to store its tick before calling
// this, or the controls would follow the previous state.
void CLocOptionsDlg::UpdateControls()
{
    for (const auto& [id, enabled] : R::Enabling(m_Options))
        enableItem(id, enabled);
    if (!m_Options.calibrationMode)
        return;
    // Nothing here shows these items again, so calibrationMode has to be settled before the dialog
    // opens. Handlers repeat this part on later clicks, with the same outcome.
    for (int id : R::HiddenInCalibration())
        showItem(id, false);
    DialogTexts::Apply(*this, {{R::IDC_PACK_LABEL_MIN, 20050}, {R::IDC_OPTIONAL_GROUP, 20051},
                               {R::IDC_TIME_GROUP, 20052}, {R::IDC_RUN_ON_WINDOW, 20053}});
}

// Unticking greys the button but leaves m_Options.areas alone, so ticking again gives the same
// list back.
void CLocOptionsDlg::OnCriteria()
{
    m_Options.criteriaOn = isItemChecked(R::IDC_CRITERIA);
    enableItem(R::IDC_AREAS, m_Options.criteriaOn != 0);
}

void CLocOptionsDlg::OnPackFiltering()
{
    // Calibration always groups its pulses into packs.
    if (m_Options.calibrationMode) {
        // The click has already cleared the box when this runs, so it is ticked again; otherwise
        // the next save would store 0 in packFilteringOn.
        checkItem(R::IDC_PACK_FILTERING, true);
        return;
    }
    m_Options.packFilteringOn = isItemChecked(R::IDC_PACK_FILTERING);
    enableItem(R::IDC_PACK_PARAMETERS, m_Options.packFilteringOn != 0);
}

// Edit and arrows change together, since arrows left enabled could still alter silentMax through
// OnSpin while the limit is off. The count itself is kept.
void CLocOptionsDlg::OnSilentLimit()
{
    m_Options.silentLimitOn = isItemChecked(R::IDC_SILENT_LIMIT);
    enableItem(R::IDC_SILENT_MAX, m_Options.silentLimitOn != 0);
    enableItem(R::IDC_SILENT_SPIN, m_Options.silentLimitOn != 0);
}

void CLocOptionsDlg::OnCoordinateCheck()
{
    m_Options.coordinateCheck = isItemChecked(R::IDC_COORD_CHECK);
    // Varying the velocity is part of the verification: it goes when the verification goes.
    if (!m_Options.coordinateCheck) {
        // Member and box are both cleared: UpdateControls reads the member, while the next save
        // reads the box and would switch velocitySearch on again.
        m_Options.velocitySearch = 0;
        checkItem(R::IDC_VELOCITY_SEARCH, false);
    }
    UpdateControls();
}

void CLocOptionsDlg::OnVelocitySearch()
{
    m_Options.velocitySearch = isItemChecked(R::IDC_VELOCITY_SEARCH);
    UpdateControls();
}

// Shared by the amplitude window tick and the three attenuation radios. Both states are stored
// whichever was clicked, so UpdateControls sees them up to date.
void CLocOptionsDlg::OnModeChanged()
{
    m_Options.ampWindowOn = isItemChecked(R::IDC_AMP_WINDOW);
    // With the third button checked, mode 2 matches and is stored; with none checked the stored
    // mode stays.
    for (int mode = 0; mode < 3; ++mode)
        if (isItemChecked(R::IDC_ATTEN_FIXED + mode))
            m_Options.attenuationMode = mode;
    UpdateControls();
}

// Finds the count behind an edit and the floor handed to R::Stepped for it. The pointer leads into
// m_Options, so OnSpin changes the option itself. An id without a count gives nullptr and leaves
// the floor untouched.
std::int32_t* CLocOptionsDlg::SpinMember(int editId, std::int32_t* floor)
{
    switch (editId) {
    // Worked out from the current options at each step, unlike the two constant floors below.
    case R::IDC_MIN_PACK_HITS:
        *floor = R::MinPackHitsFloor(m_Options);
        return &m_Options.minPackHits;
    case R::IDC_HITS_USED:
        *floor = R::kHitsUsedFloor;
        return &m_Options.maxHitsUsed;
    case R::IDC_SILENT_MAX:
        *floor = R::kSilentFloor;
        return &m_Options.silentMax;
    default:
        return nullptr;
    }
}

// Steps from the number now in the edit, which may be newer than the member because typing alone
// does not save it.
void CLocOptionsDlg::OnSpin(int editId, int step)
{
    std::int32_t floor = 0;
    std::int32_t* member = SpinMember(editId, &floor);
    if (!member)
        return;
    // The count as it stands in its edit; a text that is no number leaves the member.
    const std::string typed = itemText(editId);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // The whole text has to be a number. With 8 stored, a typed 12 makes the step start from 12,
    // while 12a, an empty edit or a number too large for 32 bits makes it start from 8.
    if (error == std::errc{} && end == typed.data() + typed.size())
        *member = value;
    *member = R::Stepped(*member, step, floor);
    // The edit has to show the result, since the next save reads the count from there. This also
    // replaces a text that could not be read.
    setItemText(editId, std::to_string(*member));
}

void CLocOptionsDlg::OnPackParameters()
{
    if (!m_Env.pulsePack)
        return;
    // The editor works on a copy, so the stored pack changes only when EditLocationPack returns
    // true. Without a pulsePack editor the button does nothing.
    TAG_PULSE_PACK pack = m_Options.pack;
    if (m_Env.pulsePack->EditLocationPack(pack, m_Options.calibrationMode, m_Options.calibrationVariant,
                                          m_Options.packDistance))
        m_Options.pack = pack;
}

// m_bSelectionMode keeps its default of false, so the list opens for editing. It receives the
// areas and picture groups as they stand in m_Options, including changes accepted earlier in this
// dialog.
void CLocOptionsDlg::OnAreas()
{
    CLocAreaListDlg list(m_Env, this);
    list.SetAreas(m_Options.areas);
    list.m_GroupNames = m_Options.pictureGroupNames;
    list.m_GroupIndices = m_Options.pictureGroupIndices;
    if (DialogRunner::run(list) != plat::IDOK)
        return;
    // The dialog's own copy takes the list: the opener's areas change only after this OK.
    m_Options.areas = list.Areas();
    // Runs after the assignment so that it works on the new areas; after a cancel neither the
    // areas nor their faces are touched.
    ComputeLayerFaces(m_Options.areas);
}

// The table dialog gets the attenTable object itself. The result of run is not used, because
// nothing has to be copied back into m_Options.
void CLocOptionsDlg::OnAttenuationTable()
{
    if (!m_Env.attenTable)
        return;
    CAttenTableDlg table(strings(), *m_Env.attenTable, m_Env.host, m_Env.kernel, &prompt(), this);
    DialogRunner::run(table);
}
