/*
 * Splits one sensor list into left cover, shell and right cover, lets the operator edit them side
 * by side, and joins them again on OK. The controls are built in the constructor from tables of
 * ids, then given texts and values when the dialog opens. The split lists in lists_ are the shared
 * state, and the list boxes, counts and centre pickers are refilled from them after a change. The
 * handlers first read the fields into the members, stop if that fails, and otherwise change lists_
 * and write the members back to the screen.
 */
#include "main/locsetup/C3DSelectChanDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SensorListControls.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/ui/DataExchange.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Part = CylinderChannelLists::Part;

constexpr std::uint32_t kTitle = 23792;
constexpr std::uint32_t kNo = 20032;
constexpr int kAntennaGroup = 28222, kPositionGroup = 28251;

// The controls of one part, in the order its column shows them.
struct PartIds {
    int group, included, countLabel, count, listLabel, list, change, centreLabel, centre, heightLabel, height;
};
constexpr PartIds kLeft{28242, 1332, 28022, 1322, 28023, 1105, 1320, 28221, 1319, 1029, 1221};
// A zero marks a control that the shell column lacks. Build must not create items for these, so it
// tests the check box id and branches on the part for the centre and height.
constexpr PartIds kShell{28243, 0, 28244, 1328, 28245, 1106, 1324, 0, 0, 0, 0};
constexpr PartIds kRight{28247, 1333, 28248, 1329, 28249, 1107, 1327, 28250, 1321, 1030, 1223};

const PartIds& IdsOf(Part part) { return part == Part::Left ? kLeft : part == Part::Right ? kRight : kShell; }

} // namespace

// The unit kind is asked of the kernel through a captured reference whenever units_ calls the
// function, so the kernel must outlive the dialog.
C3DSelectChanDlg::C3DSelectChanDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    Build();
}

void C3DSelectChanDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* parts = new QHBoxLayout;
    for (Part part : {Part::Left, Part::Shell, Part::Right}) {
        const PartIds& ids = IdsOf(part);
        auto* group = addItem(ids.group, new QGroupBox);
        auto* grid = new QGridLayout(group);
        int row = 0;
        if (ids.included != 0) {
            auto* included = addItem(ids.included, new QCheckBox);
            grid->addWidget(included, row++, 0, 1, 2);
            // Qt sends clicked for the operator's clicks but not for setChecked, so loading the
            // box from its member does not come back through OnIncluded.
            connect(included, &QCheckBox::clicked, this, &C3DSelectChanDlg::OnIncluded);
        }
        grid->addWidget(addItem(ids.countLabel, new QLabel), row, 0);
        auto* count = addItem(ids.count, new QLineEdit);
        count->setReadOnly(true);
        count->setMaximumWidth(50);
        grid->addWidget(count, row++, 1);
        grid->addWidget(addItem(ids.listLabel, new QLabel), row++, 0, 1, 2);
        auto* list = addItem(ids.list, new QListWidget);
        list->setMinimumSize(140, 160);
        grid->addWidget(list, row++, 0, 1, 2);
        auto* change = addItem(ids.change, new QPushButton);
        grid->addWidget(change, row++, 0, 1, 2);
        // The part is captured by value because the loop variable is gone by the time the button
        // is pressed.
        connect(change, &QPushButton::clicked, this, [this, part] { OnChange(part); });
        if (part == Part::Shell) {
            grid->addWidget(addItem(28246, new QLabel), row, 0);
            auto* belts = addItem(IDC_BELTS, new QLineEdit);
            belts->setMaximumWidth(50);
            grid->addWidget(belts, row++, 1);
            grid->addWidget(addItem(IDC_ON_BOARD, new QCheckBox), row++, 0, 1, 2);
        } else {
            grid->addWidget(addItem(ids.centreLabel, new QLabel), row, 0);
            auto* centre = addItem(ids.centre, new QComboBox);
            grid->addWidget(centre, row++, 1);
            // As with the check boxes, activated reports a choice by the operator and stays silent
            // when the picker is refilled by code.
            connect(centre, &QComboBox::activated, this, [this, part] { OnCentre(part); });
            grid->addWidget(addItem(ids.heightLabel, new QLabel), row, 0);
            auto* height = addItem(ids.height, new QLineEdit);
            height->setMaximumWidth(80);
            grid->addWidget(height, row++, 1);
        }
        // Here row is the first unused one; giving it the stretch keeps the controls packed at the
        // top when the columns differ in length.
        grid->setRowStretch(row, 1);
        parts->addWidget(group);
    }
    top->addLayout(parts);

    auto* bottom = new QHBoxLayout;
    auto* antenna = addItem(kAntennaGroup, new QGroupBox);
    auto* antennaLayout = new QHBoxLayout(antenna);
    for (int id : {IDC_TRIANGLES, IDC_QUADRANGLES, IDC_OPTIONAL})
        antennaLayout->addWidget(addItem(id, new QRadioButton));
    bottom->addWidget(antenna);
    auto* position = addItem(kPositionGroup, new QGroupBox);
    auto* positionLayout = new QHBoxLayout(position);
    for (int id : {IDC_HORIZONTAL, IDC_VERTICAL})
        positionLayout->addWidget(addItem(id, new QRadioButton));
    bottom->addWidget(position);
    bottom->addStretch();
    DialogButtons::AddOkCancel(*this, *bottom);
    top->addLayout(bottom);
}

QListWidget* C3DSelectChanDlg::List(Part part) const { return item<QListWidget>(IdsOf(part).list); }

QComboBox* C3DSelectChanDlg::Centre(Part cover) const { return item<QComboBox>(IdsOf(cover).centre); }

bool C3DSelectChanDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23793},           {2, 23794},           {28242, 23795},       {1332, 23796},
                               {28022, 23797},       {28023, 23798},       {1320, 23799},        {28221, 23800},
                               {1029, 23801},        {28243, 23802},       {28244, 23803},       {28245, 23804},
                               {1324, 23805},        {28246, 23806},       {IDC_ON_BOARD, 23807}, {28247, 23808},
                               {1333, 23809},        {28248, 23810},       {28249, 23811},       {1327, 23812},
                               {28250, 23813},       {1030, 23814},        {kAntennaGroup, 23815}, {1448, 23816},
                               {1449, 23817},        {1454, 23818},        {kPositionGroup, 23819}, {1450, 23820},
                               {1451, 23821}});
    // The split has to come first, since the pickers, lists and counts below read lists_.
    lists_.Split(m_sensors);
    FillCentre(Part::Left);
    FillCentre(Part::Right);
    for (Part part : {Part::Left, Part::Right, Part::Shell})
        FillList(part);
    units_.Refresh();
    // The heights must be registered before updateData(false), because the exchange converts them
    // through units_ and does not name their fields itself.
    units_.AddEdit(item<QLineEdit>(IDC_LEFT_HEIGHT), &m_leftHeightMm);
    units_.AddEdit(item<QLineEdit>(IDC_RIGHT_HEIGHT), &m_rightHeightMm);
    units_.AddStatic(item<QLabel>(kLeft.heightLabel));
    units_.AddStatic(item<QLabel>(kRight.heightLabel));
    units_.RelabelStatics();
    updateData(false);
    // Comes after updateData(false), which sets the check boxes that this reads.
    EnableCovers();
    return true;
}

void C3DSelectChanDlg::doDataExchange(DataExchange& dx)
{
    dx.integer(IDC_BELTS, m_belts, 0, 1000);
    units_.ConvertEdits2(dx.saving());
    dx.check(IDC_ON_BOARD, m_onBoard);
    dx.check(IDC_LEFT_INCLUDED, m_leftIncluded);
    dx.check(IDC_RIGHT_INCLUDED, m_rightIncluded);
    // The counts are display only: they come from the lists and are not read back.
    if (!dx.saving())
        for (Part part : {Part::Shell, Part::Left, Part::Right})
            setItemText(IdsOf(part).count, std::to_string(lists_.List(part).size()));
    SensorListControls::Radio(dx, *this, {IDC_TRIANGLES, IDC_QUADRANGLES, IDC_OPTIONAL}, m_antenna);
    SensorListControls::Radio(dx, *this, {IDC_HORIZONTAL, IDC_VERTICAL}, m_position);
}

void C3DSelectChanDlg::FillList(Part part)
{
    SensorListControls::FillList(*this, env_, *List(part), lists_.List(part));
}

void C3DSelectChanDlg::FillCentre(Part cover)
{
    // Bound by reference so that the value the picker returns is stored in lists_ at once.
    // Whatever is not Left is taken as the right cover, so Shell must not be passed.
    std::int32_t& centre = cover == Part::Left ? lists_.leftCentre : lists_.rightCentre;
    centre = SensorListControls::FillPicker(*this, env_, *Centre(cover), lists_.List(cover), centre, kNo);
}

// Goes by the check boxes on screen rather than the members. The shell has no such box and is left
// alone.
void C3DSelectChanDlg::EnableCovers()
{
    for (const PartIds* ids : {&kLeft, &kRight}) {
        const bool on = isItemChecked(ids->included);
        for (int id : {ids->centre, ids->height, ids->change})
            enableItem(id, on);
    }
}

void C3DSelectChanDlg::OnIncluded()
{
    if (!updateData(true))
        return;
    EnableCovers();
}

// The dialog edits a copy, so giving up there leaves lists_ as it was. The fields are read first
// because updateData(false) at the end would otherwise overwrite freshly typed belts and heights
// with the old members.
void C3DSelectChanDlg::OnChange(Part part)
{
    std::vector<TAG_LOC_SENSOR> list = lists_.List(part);
    if (!updateData(true))
        return;
    if (!SensorListControls::Change(env_, this, list, m_channelCount, lists_.Excluded(part)))
        return;
    lists_.TakeChange(part, std::move(list));
    FillList(part);
    // A change to a cover refills the shell list and that cover's picker as well; a change to the
    // shell refills just its own list.
    if (part != Part::Shell) {
        FillList(Part::Shell);
        FillCentre(part);
    }
    updateData(false);
}

void C3DSelectChanDlg::OnCentre(Part cover)
{
    if (!updateData(true))
        return;
    const Part other = cover == Part::Left ? Part::Right : Part::Left;
    // The size is kept from before the choice, and a different size afterwards shows that the
    // other cover's list was altered too. If it goes from 4 to 3, its list and picker are
    // refilled; if it stays at 4, they are left as they are.
    const std::size_t otherSize = lists_.List(other).size();
    lists_.ChooseCentre(cover, SensorListControls::PickedChannel(*Centre(cover), lists_.List(cover)));
    FillList(Part::Shell);
    if (lists_.List(other).size() != otherSize) {
        FillList(other);
        FillCentre(other);
    }
    updateData(false);
}

void C3DSelectChanDlg::onOK()
{
    if (!updateData(true))
        return;
    CylinderChannelLists::Choice choice;
    choice.belts = m_belts;
    choice.onBoard = m_onBoard != 0;
    choice.leftIncluded = m_leftIncluded != 0;
    choice.rightIncluded = m_rightIncluded != 0;
    choice.antenna = m_antenna;
    // A refusal is shown and the dialog stays open with m_sensors still as it came in, so the
    // caller's list is replaced only by a choice that passed the check.
    if (const auto refusal = lists_.Check(choice)) {
        LocSetupPrompt(strings(), prompt()).Refuse(*refusal);
        return;
    }
    m_sensors = lists_.Encode(choice.leftIncluded, choice.rightIncluded);
    endDialog(plat::IDOK);
}
