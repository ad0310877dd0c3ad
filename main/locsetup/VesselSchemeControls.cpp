/*
 * Builds the widgets of a vessel dialog in code: a row of four group boxes and a button column,
 * with the picture below. Each helper creates its controls, registers them in the dialog under
 * their ids with addItem and lays them out. Build joins the parts, then works on the registered
 * controls by id to set texts, field widths and the initial disabled state, so those steps have to
 * follow the creation. Qt's parent and child ownership frees the widgets with the dialog.
 */
#include "main/locsetup/VesselSchemeControls.h"

#include "main/locsetup/SchemePlot.h"

#include "main/graphs/DialogTexts.h"

#include "common/ui/DialogBase.h"
#include "common/ui/FieldWidths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using C = VesselSchemeControls;

// Registers the field like any other control and returns it, so that the caller can place it in a
// layout in the same expression.
QLineEdit* ReadOnly(DialogBase& d, int id)
{
    auto* edit = d.addItem(id, new QLineEdit);
    edit->setReadOnly(true);
    return edit;
}

// The empty row 3 carries the stretch, so spare height gathers below the three fields instead of
// spreading them apart.
QGroupBox* Constants(DialogBase& d)
{
    auto* group = d.addItem(C::IDC_CONSTANTS_GROUP, new QGroupBox);
    auto* g = new QGridLayout(group);
    g->addWidget(d.addItem(C::IDC_VELOCITY_LABEL, new QLabel), 0, 0);
    g->addWidget(d.addItem(C::IDC_VELOCITY, new QLineEdit), 0, 1);
    g->addWidget(d.addItem(C::IDC_BOUND_LABEL, new QLabel), 1, 0);
    g->addWidget(d.addItem(C::IDC_BOUND, new QLineEdit), 1, 1);
    g->addWidget(d.addItem(C::IDC_IMAGE_LABEL, new QLabel), 2, 0);
    g->addWidget(d.addItem(C::IDC_IMAGE_SIZE, new QLineEdit), 2, 1);
    g->setRowStretch(3, 1);
    return group;
}

// A grid of three columns: label, field, and a button or check box. The order of creation is also
// Qt's default tab order, so moving lines here can change how the keyboard walks through the
// group.
QGroupBox* Manual(DialogBase& d)
{
    auto* group = d.addItem(C::IDC_MANUAL_GROUP, new QGroupBox);
    auto* g = new QGridLayout(group);
    g->addWidget(d.addItem(C::IDC_POINTS_LABEL, new QLabel), 0, 0);
    g->addWidget(d.addItem(C::IDC_POINTS, new QComboBox), 0, 1);
    g->addWidget(d.addItem(C::IDC_IMPORT, new QPushButton), 0, 2);
    g->addWidget(d.addItem(C::IDC_COORD_X_LABEL, new QLabel), 1, 0);
    g->addWidget(d.addItem(C::IDC_COORD_X, new QLineEdit), 1, 1);
    g->addWidget(d.addItem(C::IDC_AUTO, new QCheckBox), 1, 2);
    g->addWidget(d.addItem(C::IDC_REFERENCE_LABEL, new QLabel), 2, 0);
    // Spans columns 1 and 2, since this row has no button of its own.
    g->addWidget(d.addItem(C::IDC_REFERENCE, new QComboBox), 2, 1, 1, 2);
    g->addWidget(d.addItem(C::IDC_COORD_Y_LABEL, new QLabel), 3, 0);
    g->addWidget(d.addItem(C::IDC_COORD_Y, new QLineEdit), 3, 1);
    g->addWidget(d.addItem(C::IDC_APPLY, new QPushButton), 3, 2);
    g->addWidget(d.addItem(C::IDC_SHIFT_LABEL, new QLabel), 4, 0);
    g->addWidget(d.addItem(C::IDC_SENSOR_SHIFT, new QLineEdit), 4, 1);
    g->addWidget(d.addItem(C::IDC_DIRECTION, new QPushButton), 4, 2);
    return group;
}

// The fields here are read-only and show values that the dialog puts into them; the button and the
// hidden combo box are the only controls the operator can act on.
QGroupBox* Coordinates(DialogBase& d)
{
    auto* group = d.addItem(C::IDC_COORDINATES_GROUP, new QGroupBox);
    auto* g = new QGridLayout(group);
    g->addWidget(d.addItem(C::IDC_CHANNEL_LABEL, new QLabel), 0, 0);
    g->addWidget(ReadOnly(d, C::IDC_CHANNEL_TEXT), 0, 1);
    g->addWidget(d.addItem(C::IDC_ORIGIN_SHIFT, new QPushButton), 0, 2);
    g->addWidget(d.addItem(C::IDC_ENTRY_X_LABEL, new QLabel), 1, 0);
    g->addWidget(ReadOnly(d, C::IDC_ENTRY_X), 1, 1);
    g->addWidget(d.addItem(C::IDC_ENTRY_Y_LABEL, new QLabel), 2, 0);
    g->addWidget(ReadOnly(d, C::IDC_ENTRY_Y), 2, 1);
    // The channel of the selected point; hidden unless the dialog lets the operator change it.
    auto* channel = d.addItem(C::IDC_CHANNEL_COMBO, new QComboBox);
    channel->hide();
    // A Qt layout gives no room to a hidden widget, so this row stays collapsed until a dialog
    // shows the combo box, which then takes the full width of the group.
    g->addWidget(channel, 3, 0, 1, 3);
    g->setRowStretch(4, 1);
    return group;
}

// Three rows: the edit switch with the zone count, the strip that steps through zones, and the
// making of new zones with their shape.
QGroupBox* Zones(DialogBase& d)
{
    auto* group = d.addItem(C::IDC_ZONES_GROUP, new QGroupBox);
    auto* g = new QGridLayout(group);
    auto* edit = d.addItem(C::IDC_EDIT_ZONES, new QPushButton);
    // Checkable, so the button stays down after a click and its checked state can be read until
    // the next click.
    edit->setCheckable(true);
    g->addWidget(edit, 0, 0);
    g->addWidget(d.addItem(C::IDC_ZONE_COUNT_LABEL, new QLabel), 0, 1);
    g->addWidget(ReadOnly(d, C::IDC_ZONE_COUNT), 0, 2);
    auto* steps = new QHBoxLayout;
    // Limits each strip button to 40 pixels. The layout pointer is captured by value and the
    // dialog by reference; both outlive the lambda, which is used only within this function.
    const auto step = [&d, steps](int id) {
        auto* button = d.addItem(id, new QPushButton);
        button->setMaximumWidth(40);
        steps->addWidget(button);
    };
    step(C::IDC_PREV_ZONE);
    step(C::IDC_ADD_ZONES);
    // The stretch factor of 1 gives this field all the width that the four narrow buttons leave,
    // and its place between the calls puts it in the middle of the strip.
    steps->addWidget(ReadOnly(d, C::IDC_ZONE_TEXT), 1);
    step(C::IDC_DELETE_ZONE);
    step(C::IDC_NEXT_ZONE);
    g->addLayout(steps, 1, 0, 1, 3);
    g->addWidget(d.addItem(C::IDC_NEW_ZONES, new QPushButton), 2, 0);
    // Both radio buttons become children of the group box through its layout, and Qt makes radio
    // buttons of one parent exclusive, so no button group is needed.
    g->addWidget(d.addItem(C::IDC_RECTANGULAR, new QRadioButton), 2, 1);
    g->addWidget(d.addItem(C::IDC_TRIANGULAR, new QRadioButton), 2, 2);
    g->setRowStretch(3, 1);
    return group;
}

// Returns a layout rather than a widget; its buttons get their parent when Build adds the column
// to the dialog's layouts.
QVBoxLayout* Buttons(DialogBase& d)
{
    auto* column = new QVBoxLayout;
    // OK has id 1 and Cancel id 2; SetTexts uses the same bare numbers, so both places have to
    // change together.
    auto* ok = d.addItem(1, new QPushButton);
    // As the default button it is also pressed by Enter in the dialog.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &DialogBase::accept);
    auto* cancel = d.addItem(2, new QPushButton);
    QObject::connect(cancel, &QPushButton::clicked, &d, &DialogBase::reject);
    column->addWidget(ok);
    column->addWidget(cancel);
    column->addWidget(d.addItem(C::IDC_ADVANCED, new QPushButton));
    column->addWidget(d.addItem(C::IDC_FILTER, new QPushButton));
    // The trailing stretch keeps the four buttons together at the top of the column.
    column->addStretch();
    return column;
}

// Pairs a control's id with the number of its text. Input fields, combo boxes and the picture have
// no entry; a new label, group or button needs a row here to get its text this way.
void SetTexts(DialogBase& d)
{
    DialogTexts::Apply(d, {{1, 23756},
                           {2, 23757},
                           {C::IDC_ADVANCED, 23758},
                           {C::IDC_FILTER, 23759},
                           {C::IDC_VELOCITY_LABEL, 23760},
                           {C::IDC_BOUND_LABEL, 23761},
                           {C::IDC_IMAGE_LABEL, 23762},
                           {C::IDC_CONSTANTS_GROUP, 23763},
                           {C::IDC_AUTO, 23764},
                           {C::IDC_POINTS_LABEL, 23765},
                           {C::IDC_IMPORT, 23766},
                           {C::IDC_COORD_X_LABEL, 23767},
                           {C::IDC_COORD_Y_LABEL, 23768},
                           {C::IDC_REFERENCE_LABEL, 23769},
                           {C::IDC_SHIFT_LABEL, 23770},
                           {C::IDC_DIRECTION, 23771},
                           {C::IDC_APPLY, 23772},
                           {C::IDC_MANUAL_GROUP, 23773},
                           {C::IDC_COORDINATES_GROUP, 23774},
                           {C::IDC_CHANNEL_LABEL, 23775},
                           {C::IDC_ORIGIN_SHIFT, 23776},
                           {C::IDC_ENTRY_X_LABEL, 23777},
                           {C::IDC_ENTRY_Y_LABEL, 23778},
                           {C::IDC_ZONES_GROUP, 23779},
                           {C::IDC_EDIT_ZONES, 23780},
                           {C::IDC_ZONE_COUNT_LABEL, 23781},
                           {C::IDC_NEW_ZONES, 23782},
                           {C::IDC_RECTANGULAR, 23783},
                           {C::IDC_TRIANGULAR, 23784},
                           {C::IDC_PREV_ZONE, 24735},
                           {C::IDC_NEXT_ZONE, 24736},
                           {C::IDC_DELETE_ZONE, 24737},
                           {C::IDC_ADD_ZONES, 24738}});
}

} // namespace

// The returned picture stays owned by the dialog, so the caller must not delete it or use it after
// the dialog is gone.
SchemePlot* VesselSchemeControls::Build(DialogBase& dialog)
{
    // Constructed on the dialog, this becomes its top-level layout. Qt allows one layout per
    // widget, so Build is to be called once, on a dialog without a layout.
    auto* top = new QVBoxLayout(&dialog);
    auto* groups = new QHBoxLayout;
    groups->addWidget(Constants(dialog));
    groups->addWidget(Manual(dialog));
    groups->addWidget(Coordinates(dialog));
    groups->addWidget(Zones(dialog));
    groups->addLayout(Buttons(dialog));
    top->addLayout(groups);
    auto* plot = dialog.addItem(IDC_PICTURE, new SchemePlot(&dialog, RGB(190, 190, 190)));
    plot->setMinimumSize(900, 420);
    // The row of groups has stretch 0 and the picture 1, so extra height goes to the picture.
    top->addWidget(plot, 1);
    SetTexts(dialog);
    // Room for seven digits and a sign in every number field.
    for (int id : {IDC_VELOCITY, IDC_BOUND, IDC_IMAGE_SIZE, IDC_COORD_X, IDC_COORD_Y, IDC_SENSOR_SHIFT, IDC_CHANNEL_TEXT,
                   IDC_ENTRY_X, IDC_ENTRY_Y, IDC_ZONE_COUNT})
        field_widths::FitDigits(*dialog.item<QLineEdit>(id), 8);
    // The sensor shift serves only the dialogs that turn all sensors together.
    for (int id : {IDC_SHIFT_LABEL, IDC_SENSOR_SHIFT, IDC_DIRECTION})
        dialog.enableItem(id, false);
    return plot;
}
