/*
 * Edits a flat group of sensors: their places on a rectangular plate, the zones built from them,
 * and the velocity, bound and filter values. The dialog works on its own copy d_, while zones_
 * holds the zones and their candidates; Details() joins the two again for the opener. Most
 * handlers read the controls with updateData(true), change the members, write them back with
 * updateData(false) and redraw. Zones refer to sensors by index and candidates depend on sensor
 * places, so sorting is kept to groups without zones, and SyncSensors runs before zones are built,
 * offered or changed.
 */
#include "main/locsetup/CPlaneSchemeDlg.h"

#include "main/locsetup/CZoneListDlg.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/SchemeAdvancedOptions.h"
#include "main/locsetup/model/SchemeSensorLayout.h"
#include "main/locsetup/model/TriangleRecord.h"

#include "main/location/SensorCell.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/PlaneGeometry.h"
#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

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

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Control numbers for the labels and group boxes, under which BuildSide registers them and
// SetTexts finds them again.
constexpr int kShiftXLabel = 28063, kShiftYLabel = 1041, kBoundLabel = 1042, kXLabel = 1043, kYLabel = 1044,
              kManualGroup = 28061, kChannelsLabel = 28062, kReferenceLabel = 28064, kConstantsGroup = 28006,
              kVelocityLabel = 28005, kImageLabel = 28065, kCoordinatesGroup = 28066, kChannelLabel = 28011,
              kZonesGroup = 28067, kZoneCountLabel = 28068, kAllLabel = 1108, kLowerLabel = 1109, kUpperLabel = 1110;

// kFirstCorner is the first of four consecutive texts, 20380 to 20383, one for each corner of the
// plate in the order that ReferencePoint expects.
constexpr std::uint32_t kTitle = 23185, kBackgroundText = 20384, kSensorItem = 20378, kOriginItem = 20379,
                        kFirstCorner = 20380, kInputError = 151, kBoundTooSmall = 32935;

constexpr COLORREF kGrey = RGB(190, 190, 190);
constexpr COLORREF kGridColour = RGB(70, 70, 70);
// The plot leaves 10 pixels on the left, 45 on the right, 25 at the top and 30 at the bottom.
constexpr int kLeft = 10, kRight = 45, kTop = 25, kBottom = 30;

bool SameSensors(const TAG_LOC_TRIANGLE& a, const TAG_LOC_TRIANGLE& b)
{
    return SameSensorTriple(a.sensor, b.sensor);
}

bool SameSensors(const TAG_LOC_QUAD& a, const TAG_LOC_QUAD& b)
{
    // Only the sensor numbers are copied over; the other members of both cells stay zero, so they
    // cannot make two records differ.
    SensorCell4 p{}, q{};
    for (int i = 0; i < 4; ++i) {
        p.sensors[i] = std::uint32_t(a.sensor[i]);
        q.sensors[i] = std::uint32_t(b.sensor[i]);
    }
    return SameMembers4(p, q) != 0;
}

bool SamePlaces(const std::vector<TAG_LOC_SENSOR>& a, const std::vector<TAG_LOC_SENSOR>& b)
{
    // Compares what the zones depend on, in list order. A changed colour does not count as a
    // difference, but the same sensors in another order do, because zones refer to them by index.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
               return p.channel == q.channel && p.kind == q.kind && p.x == q.x && p.y == q.y;
           });
}

} // namespace

// The two unit objects keep a reference to the environment's kernel and ask it for the unit kind
// later, so the environment has to outlive the dialog.
CPlaneSchemeDlg::CPlaneSchemeDlg(LocSetupEnvironment& env, const PlaneDetails& details, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , d_(details)
    , progress_(env.strings, this)
    , zones_(&progress_)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , boundUnits_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , background_(kGrey)
{
    // Any nonzero cell kind means triangles and is reduced to 1, so later code can test for zero
    // or nonzero.
    zoneForm_ = d_.cellKind != 0 ? 1 : 0;
    // The one field typeScale carries the background colour for a picture and the bound otherwise.
    // Details() has to write it back by the same rule.
    if (Picture())
        background_ = COLORREF(d_.typeScale);
    else
        bound_ = d_.typeScale;
    zones_.SetZoneForm(zoneForm_);
    zones_.SetSensors(d_.sensors);
    if (zoneForm_ != 0)
        zones_.Triangles() = d_.cells.triangles;
    else
        zones_.Quadrangles() = d_.cells.quadrangles;
    Build();
}

PlaneDetails CPlaneSchemeDlg::Details() const
{
    // A picture returns its cells as they came. Otherwise the cells are emptied first, so that
    // only the list of the current form is filled and the count belongs to it, even if the user
    // has switched between quadrangles and triangles.
    PlaneDetails d = d_;
    if (Picture()) {
        d.typeScale = std::int32_t(background_);
        return d;
    }
    d.typeScale = bound_;
    d.cellKind = zoneForm_;
    d.cells = {};
    d.cells.cellCount = zones_.ZoneCount();
    if (zoneForm_ != 0)
        d.cells.triangles = zones_.Triangles();
    else
        d.cells.quadrangles = zones_.Quadrangles();
    return d;
}

CanvasWidget* CPlaneSchemeDlg::Plot() const
{
    return item<CanvasWidget>(IDC_PLOT);
}

void CPlaneSchemeDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* plot = addItem(IDC_PLOT, new SchemePlot(this, kGrey));
    plot->setMinimumSize(460, 300);
    body->addWidget(plot, 1);
    connect(plot, &SchemePlot::pressed, this, &CPlaneSchemeDlg::MouseDown);
    connect(plot, &SchemePlot::moved, this, &CPlaneSchemeDlg::MouseMove);
    connect(plot, &SchemePlot::released, this, &CPlaneSchemeDlg::MouseUp);
    connect(plot, &SchemePlot::resized, this, &CPlaneSchemeDlg::Redraw);
    // BuildSide has to run before the button connections below, because they look up by number the
    // controls it registers.
    body->addWidget(BuildSide());
    top->addLayout(body, 1);

    auto* foot = new QHBoxLayout;
    auto* filter = addItem(IDC_FILTER, new QPushButton);
    auto* advanced = addItem(IDC_ADVANCED, new QPushButton);
    foot->addWidget(filter);
    foot->addWidget(advanced);
    foot->addStretch();
    top->addLayout(foot);
    DialogButtons::AddOkCancel(*this, *foot);

    const auto button = [this](int id, void (CPlaneSchemeDlg::*handler)()) {
        connect(item<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    button(IDC_FILTER, &CPlaneSchemeDlg::OnFilter);
    button(IDC_ADVANCED, &CPlaneSchemeDlg::OnAdvanced);
    button(IDC_APPLY, &CPlaneSchemeDlg::OnApply);
    button(IDC_IMPORT, &CPlaneSchemeDlg::OnImport);
    button(IDC_ORIGIN_SHIFT, &CPlaneSchemeDlg::OnShiftOrigin);
    button(IDC_EDIT_ZONES, &CPlaneSchemeDlg::OnEditZones);
    button(IDC_PREV_ZONE, &CPlaneSchemeDlg::OnPrevZone);
    button(IDC_NEXT_ZONE, &CPlaneSchemeDlg::OnNextZone);
    button(IDC_DELETE_ZONE, &CPlaneSchemeDlg::OnDeleteZone);
    button(IDC_ADD_ZONES, &CPlaneSchemeDlg::OnAddZones);
    button(IDC_NEW_ZONES, &CPlaneSchemeDlg::OnNewZones);
    button(IDC_RECTANGULAR, &CPlaneSchemeDlg::OnZoneShapeChanged);
    button(IDC_TRIANGULAR, &CPlaneSchemeDlg::OnZoneShapeChanged);
    // Qt's activated signal comes from a choice by the user and not from setCurrentIndex, so code
    // that changes these combos itself must call OnSensorSelChange afterwards.
    for (int id : {IDC_CHANNELS, IDC_REFERENCE})
        connect(item<QComboBox>(id), &QComboBox::activated, this, &CPlaneSchemeDlg::OnSensorSelChange);
}

QWidget* CPlaneSchemeDlg::BuildSide()
{
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    // Read-only edits are registered like the others, so the data exchange can fill them though
    // the user cannot type in them.
    const auto readOnly = [this](int id) {
        auto* edit = addItem(id, new QLineEdit);
        edit->setReadOnly(true);
        return edit;
    };

    auto* manual = addItem(kManualGroup, new QGroupBox);
    auto* m = new QGridLayout(manual);
    m->addWidget(addItem(kChannelsLabel, new QLabel), 0, 0);
    m->addWidget(addItem(IDC_CHANNELS, new QComboBox), 0, 1);
    m->addWidget(addItem(IDC_AUTO, new QCheckBox), 0, 2);
    m->addWidget(addItem(kShiftXLabel, new QLabel), 1, 0);
    m->addWidget(addItem(IDC_SHIFT_X, new QLineEdit), 1, 1);
    m->addWidget(addItem(IDC_APPLY, new QPushButton), 1, 2);
    m->addWidget(addItem(kShiftYLabel, new QLabel), 2, 0);
    m->addWidget(addItem(IDC_SHIFT_Y, new QLineEdit), 2, 1);
    m->addWidget(addItem(IDC_IMPORT, new QPushButton), 2, 2);
    m->addWidget(addItem(kReferenceLabel, new QLabel), 3, 0);
    m->addWidget(addItem(IDC_REFERENCE, new QComboBox), 3, 1, 1, 2);
    m->addWidget(addItem(kAllLabel, new QLabel), 4, 0);
    m->addWidget(addItem(IDC_ALL_SHIFT, new QLineEdit), 4, 1);
    m->addWidget(addItem(kLowerLabel, new QLabel), 5, 0);
    m->addWidget(addItem(IDC_LOWER_SHIFT, new QLineEdit), 5, 1);
    m->addWidget(addItem(kUpperLabel, new QLabel), 6, 0);
    m->addWidget(addItem(IDC_UPPER_SHIFT, new QLineEdit), 6, 1);
    column->addWidget(manual);

    auto* coordinates = addItem(kCoordinatesGroup, new QGroupBox);
    auto* c = new QGridLayout(coordinates);
    c->addWidget(addItem(kChannelLabel, new QLabel), 0, 0);
    c->addWidget(readOnly(IDC_CHANNEL_TEXT), 0, 1);
    c->addWidget(addItem(kXLabel, new QLabel), 1, 0);
    c->addWidget(readOnly(IDC_FROM_ORIGIN_X), 1, 1);
    c->addWidget(addItem(kYLabel, new QLabel), 2, 0);
    c->addWidget(readOnly(IDC_FROM_ORIGIN_Y), 2, 1);
    c->addWidget(addItem(IDC_ORIGIN_SHIFT, new QPushButton), 3, 1);
    column->addWidget(coordinates);

    auto* constants = addItem(kConstantsGroup, new QGroupBox);
    auto* k = new QGridLayout(constants);
    k->addWidget(addItem(kVelocityLabel, new QLabel), 0, 0);
    k->addWidget(addItem(IDC_VELOCITY, new QLineEdit), 0, 1);
    k->addWidget(addItem(kBoundLabel, new QLabel), 1, 0);
    k->addWidget(addItem(IDC_BOUND, new QLineEdit), 1, 1);
    k->addWidget(addItem(kImageLabel, new QLabel), 2, 0);
    k->addWidget(addItem(IDC_IMAGE_SIZE, new QLineEdit), 2, 1);
    column->addWidget(constants);

    auto* zones = addItem(kZonesGroup, new QGroupBox);
    auto* z = new QGridLayout(zones);
    z->addWidget(addItem(kZoneCountLabel, new QLabel), 0, 0);
    z->addWidget(readOnly(IDC_ZONE_COUNT), 0, 1);
    auto* edit = addItem(IDC_EDIT_ZONES, new QPushButton);
    edit->setCheckable(true);
    z->addWidget(edit, 0, 2);
    z->addWidget(readOnly(IDC_ZONE_TEXT), 1, 0, 1, 3);
    auto* steps = new QHBoxLayout;
    for (int id : {IDC_PREV_ZONE, IDC_NEXT_ZONE, IDC_DELETE_ZONE, IDC_ADD_ZONES, IDC_NEW_ZONES})
        steps->addWidget(addItem(id, new QPushButton));
    z->addLayout(steps, 2, 0, 1, 3);
    z->addWidget(addItem(IDC_RECTANGULAR, new QRadioButton), 3, 0);
    z->addWidget(addItem(IDC_TRIANGULAR, new QRadioButton), 3, 1);
    column->addWidget(zones);
    column->addStretch();
    return side;
}

void CPlaneSchemeDlg::SetTexts()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23186},
                               {2, 23187},
                               {IDC_FILTER, 23188},
                               {IDC_ADVANCED, 23189},
                               {kManualGroup, 23190},
                               {kChannelsLabel, 23191},
                               {kShiftXLabel, 23192},
                               {kShiftYLabel, 23193},
                               {IDC_AUTO, 23194},
                               {IDC_APPLY, 23195},
                               {kReferenceLabel, 23196},
                               {kConstantsGroup, 23197},
                               {kVelocityLabel, 23198},
                               {kBoundLabel, 23199},
                               {kImageLabel, 23200},
                               {kCoordinatesGroup, 23201},
                               {kChannelLabel, 23202},
                               {kXLabel, 23203},
                               {IDC_ORIGIN_SHIFT, 23204},
                               {kYLabel, 23205},
                               {kZonesGroup, 23206},
                               {kZoneCountLabel, 23207},
                               {IDC_EDIT_ZONES, 23208},
                               {IDC_NEW_ZONES, 23209},
                               {IDC_RECTANGULAR, 23210},
                               {IDC_TRIANGULAR, 23211},
                               {IDC_IMPORT, 23212},
                               {kLowerLabel, 23213},
                               {kUpperLabel, 23214},
                               {kAllLabel, 23215},
                               {IDC_PREV_ZONE, 24735},
                               {IDC_NEXT_ZONE, 24736},
                               {IDC_DELETE_ZONE, 24737},
                               {IDC_ADD_ZONES, 24738}});
    // In a picture this button chooses the background colour instead of opening the filter, as
    // OnFilter shows, so its text is replaced after the common table has been applied.
    if (Picture())
        setItemTextId(IDC_FILTER, kBackgroundText);
}

std::string CPlaneSchemeDlg::SensorName(const TAG_LOC_SENSOR& s) const
{
    return env_.kernel.H_GetChanString(std::uint32_t(s.channel), std::uint32_t(s.kind), 1, -1);
}

// Fills both combos in the same name order. The reference combo has the origin in front and the
// four corners behind: with 3 sensors, row 0 is the origin, rows 1 to 3 the sensors and rows 4 to
// 7 the corners. ReferencePoint and the automatic step in OnApply count on this layout. It has to
// be called again whenever the sensor list is reordered.
void CPlaneSchemeDlg::FillSensorCombos()
{
    auto* channels = item<QComboBox>(IDC_CHANNELS);
    auto* reference = item<QComboBox>(IDC_REFERENCE);
    channels->clear();
    reference->clear();
    std::vector<std::pair<std::string, int>> names;
    for (std::size_t i = 0; i < d_.sensors.size(); ++i)
        names.emplace_back(plat::format("%s", SensorName(d_.sensors[i])), int(i));
    // Only the names are sorted; each keeps its sensor's index in d_.sensors as item data. The
    // stable sort leaves sensors with equal names in list order.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    reference->addItem(QString::fromStdString(text(kOriginItem)));
    for (const auto& [name, index] : names) {
        channels->addItem(QString::fromStdString(name), index);
        reference->addItem(QString::fromStdString(plat::format(text(kSensorItem), name)));
    }
    for (std::uint32_t corner = 0; corner < 4; ++corner)
        reference->addItem(QString::fromStdString(text(kFirstCorner + corner)));
    channels->setCurrentIndex(0);
    reference->setCurrentIndex(0);
    OnSensorSelChange();
}

// The order matters here. Texts are set before the unit labels are registered and relabelled, and
// edits are bound before the first updateData(false). That call has to come before
// FillSensorCombos, which ends in OnSensorSelChange and reads the edits back: without it, still
// empty edits would be read into the members.
bool CPlaneSchemeDlg::onInitDialog()
{
    units_.Refresh();
    boundUnits_.Refresh();
    SetTexts();
    units_.AddEdit(item<QLineEdit>(IDC_ALL_SHIFT), &allShift_);
    units_.AddEdit(item<QLineEdit>(IDC_LOWER_SHIFT), &lowerShift_);
    units_.AddEdit(item<QLineEdit>(IDC_UPPER_SHIFT), &upperShift_);
    units_.AddEdit(item<QLineEdit>(IDC_SHIFT_X), &offsetX_);
    units_.AddEdit(item<QLineEdit>(IDC_SHIFT_Y), &offsetY_);
    units_.AddEdit(item<QLineEdit>(IDC_FROM_ORIGIN_X), &fromOriginX_);
    units_.AddEdit(item<QLineEdit>(IDC_FROM_ORIGIN_Y), &fromOriginY_);
    for (int id : {kShiftYLabel, kBoundLabel, kXLabel, kYLabel, kShiftXLabel})
        units_.AddStatic(item<QLabel>(id));
    units_.RelabelStatics();
    boundUnits_.AddEdit(item<QLineEdit>(IDC_BOUND), &bound_);
    updateData(false);
    // Only a wall group without zones is arranged; existing zones were made for the sensor places
    // as they stand. It is done before the combos are filled, because filling them computes the
    // offsets shown.
    if (d_.schemeType == LOC_RVS_WALL && ZoneCount() == 0)
        SchemeSensorLayout::ArrangeWallSensors(d_.sensors, d_.extent1Mm, d_.extent2Mm);
    FillSensorCombos();
    EnableZoneControls(false);
    // A picture keeps sensor placement but has no zones, bound or velocity to edit, so the
    // controls for these are switched off.
    if (Picture()) {
        for (int id : {IDC_ADVANCED, IDC_EDIT_ZONES, IDC_ORIGIN_SHIFT, IDC_VELOCITY, IDC_BOUND})
            enableItem(id, false);
    }
    const bool wall = d_.schemeType == LOC_RVS_WALL;
    for (int id : {kAllLabel, kLowerLabel, kUpperLabel, int(IDC_ALL_SHIFT), int(IDC_LOWER_SHIFT), int(IDC_UPPER_SHIFT)})
        enableItem(id, wall);
    Redraw();
    return true;
}

void CPlaneSchemeDlg::doDataExchange(DataExchange& dx)
{
    dx.integer(IDC_IMAGE_SIZE, d_.sensorImageSize, 0, 1000);
    // The exchange works on an unsigned value, so a negative velocity is first raised to 0. That
    // happens when showing as well as when saving: -5 becomes 0 in d_ as soon as the dialog shows
    // its data.
    std::uint32_t velocity = std::uint32_t(std::max(d_.velocityMs, 0));
    dx.unsignedInt(IDC_VELOCITY, velocity, 0, 10000);
    d_.velocityMs = std::int32_t(velocity);
    dx.text(IDC_ZONE_TEXT, zoneText_);
    // The count is derived from zones_ and is not read back from its edit.
    zoneCountShown_ = ZoneCount();
    if (!dx.saving())
        setItemText(IDC_ZONE_COUNT, std::to_string(zoneCountShown_));
    dx.text(IDC_CHANNEL_TEXT, channelText_);
    dx.check(IDC_AUTO, auto_);
    // Saving overwrites zoneForm_ from the radios, so a handler that needs the earlier form must
    // copy it before calling updateData(true).
    if (dx.saving()) {
        zoneForm_ = isItemChecked(IDC_RECTANGULAR) ? 0 : 1;
    } else {
        checkItem(IDC_RECTANGULAR, zoneForm_ == 0);
        checkItem(IDC_TRIANGULAR, zoneForm_ != 0);
    }
    units_.ConvertEdits(dx.saving());
    boundUnits_.ConvertEdits(dx.saving());
}

// Gives the index into d_.sensors held as item data, not the combo row, which follows the names.
// An empty combo or an index outside the list gives -1, which callers must test before indexing.
int CPlaneSchemeDlg::SelectedSensor() const
{
    const auto* channels = item<QComboBox>(IDC_CHANNELS);
    if (channels->currentIndex() < 0)
        return -1;
    const int index = channels->currentData().toInt();
    return index >= 0 && std::size_t(index) < d_.sensors.size() ? index : -1;
}

// Turns the row of the reference combo into a point on the plate. Row 0 or no selection gives the
// shifted origin, the next n rows give sensors, and the last four the corners. With 3 sensors, row
// 5 leaves 5 - 3 = 2, the upper left corner {0, h}.
PlanePoint CPlaneSchemeDlg::ReferencePoint() const
{
    const int r = item<QComboBox>(IDC_REFERENCE)->currentIndex();
    const int n = int(d_.sensors.size());
    const std::int32_t l = d_.extent1Mm, h = d_.extent2Mm;
    if (r <= 0)
        return {d_.surface.originShiftXMm, d_.surface.originShiftYMm};
    if (r <= n) {
        // Both combos list the sensors in the same order and the origin takes row 0 here, so row r
        // matches row r - 1 of the channel combo, where the sensor's index is stored.
        const int index = item<QComboBox>(IDC_CHANNELS)->itemData(r - 1).toInt();
        const TAG_LOC_SENSOR& s = d_.sensors.at(std::size_t(index));
        return {s.x, s.y};
    }
    switch (r - n) {
    case 1: return {0, 0};
    case 2: return {0, h};
    case 3: return {l, h};
    default: return {l, 0};
    }
}

void CPlaneSchemeDlg::OnSensorSelChange()
{
    // Reading first keeps what was typed in the other edits, which the final updateData(false)
    // would otherwise overwrite. If an entry is refused, the members keep their offsets.
    if (!updateData(true))
        return;
    const int k = SelectedSensor();
    if (k >= 0) {
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(k)];
        const PlanePoint r = ReferencePoint();
        // The offsets count from the chosen reference, the coordinates from the shifted origin. A
        // sensor at x = 500 with a reference at 200 and an origin shift of 100 shows 300 and 400.
        offsetX_ = s.x - r.x;
        offsetY_ = s.y - r.y;
        fromOriginX_ = s.x - d_.surface.originShiftXMm;
        fromOriginY_ = s.y - d_.surface.originShiftYMm;
        channelText_ = SensorName(s);
    }
    updateData(false);
}

// Places the selected sensor at the reference point plus the typed offsets, then applies the
// shifts for all sensors and for the two rows. The two parts fail separately: a bad offset changes
// nothing, whereas a bad row shift undoes the shifts but keeps the sensor's new place.
void CPlaneSchemeDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int k = SelectedSensor();
    if (k < 0)
        return;
    TAG_LOC_SENSOR& s = d_.sensors[std::size_t(k)];
    const PlanePoint r = ReferencePoint();
    // The sum is made in 64 bits, so a very large offset cannot wrap round and pass the range test
    // below.
    const std::int64_t x = std::int64_t(r.x) + offsetX_, y = std::int64_t(r.y) + offsetY_;
    const LocSetupPrompt messages(strings(), prompt());
    if (x < 0 || x > d_.extent1Mm || y < 0 || y > d_.extent2Mm) {
        // The offsets are worked out again from the sensor's present place and shown before the
        // message, so the refused entry is gone when the user returns to the edits.
        offsetX_ = s.x - r.x;
        offsetY_ = s.y - r.y;
        updateData(false);
        messages.InputError(kInputError);
        return;
    }
    s.x = std::int32_t(x);
    s.y = std::int32_t(y);
    // Copied after the selected sensor has its new place and before any shift, so restoring it
    // also takes back the shift along X.
    const std::vector<TAG_LOC_SENSOR> placed = d_.sensors;
    // The wall's shifts move every sensor along, and each row up or down, on every Apply.
    for (TAG_LOC_SENSOR& each : d_.sensors)
        each.x += allShift_;
    for (TAG_LOC_SENSOR& each : d_.sensors) {
        // Sensors with an odd stored channel move by the upper shift, those with an even one by
        // the lower. With an upper shift of 50, channel 3 goes from y = 400 to 450. The first
        // sensor to leave the plate's height ends the loop and restores them all.
        const std::int64_t shifted = std::int64_t(each.y) + (each.channel % 2 != 0 ? upperShift_ : lowerShift_);
        if (shifted < 0 || shifted > d_.extent2Mm) {
            d_.sensors = placed;
            messages.InputError(kInputError);
            break;
        }
        each.y = std::int32_t(shifted);
    }
    // Prepares the next placement: the sensor just placed becomes the reference, one row further
    // down because of the origin entry, and the next channel is selected. With 5 channels, row 2
    // sets reference row 3 and channel row 3; row 4 sets reference row 5 and goes back to channel
    // row 0.
    if (auto_ != 0) {
        auto* channels = item<QComboBox>(IDC_CHANNELS);
        const int m = channels->currentIndex();
        item<QComboBox>(IDC_REFERENCE)->setCurrentIndex(m + 1);
        channels->setCurrentIndex(m + 1 < channels->count() ? m + 1 : 0);
    }
    // The combo changes above do not emit activated, so the offsets for the new selection are
    // computed here.
    OnSensorSelChange();
    Redraw();
}

void CPlaneSchemeDlg::OnImport()
{
    // The import works directly on the sensor list, so the offsets and the plot are refreshed
    // afterwards. The zone candidates are brought into line later, when SyncSensors finds the
    // places changed.
    SchemeDetailsDialogs::ImportCoordinates(env_, 2, d_.sensors);
    OnSensorSelChange();
    Redraw();
}

void CPlaneSchemeDlg::OnFilter()
{
    if (Picture()) {
        // No colour comes back when the choice is cancelled, and the background then stays as it
        // was.
        if (const std::optional<COLORREF> colour = env_.host.ChooseColor(background_)) {
            background_ = *colour;
            Redraw();
        }
        return;
    }
    LocFilterOptions& f = d_.common.filter;
    // A filter that is off and has no upper limit yet is offered the plate's full extent as a
    // starting value. One that is switched on keeps its limit, even if that is zero.
    if (f.xOn == 0 && f.xMax == 0)
        f.xMax = d_.extent1Mm;
    if (f.yOn == 0 && f.yMax == 0)
        f.yMax = d_.extent2Mm;
    SchemeDetailsDialogs::EditFilter(env_, this, d_.common);
}

void CPlaneSchemeDlg::OnShiftOrigin()
{
    LocSurfaceOptions& s = d_.surface;
    const auto origin = SchemeDetailsDialogs::ShiftOrigin(env_, this, {s.originShiftXMm, s.originShiftYMm});
    if (!origin)
        return;
    LocFilterOptions& f = d_.common.filter;
    // The filter bounds are moved with both the old and the new origin, so the stored shift may be
    // replaced only after both calls.
    SchemeAdvancedOptions::MoveFilterBounds(f.xMin, f.xMax, s.originShiftXMm, origin->x, d_.extent1Mm);
    SchemeAdvancedOptions::MoveFilterBounds(f.yMin, f.yMax, s.originShiftYMm, origin->y, d_.extent2Mm);
    s.originShiftXMm = origin->x;
    s.originShiftYMm = origin->y;
    OnSensorSelChange();
    Redraw();
}

void CPlaneSchemeDlg::OnAdvanced()
{
    // The options dialog is told which cell form is in use and how far a pack can reach: a plate
    // of 3000 by 4000 offers 5000.
    SchemeDetailsDialogs::Advanced offer;
    offer.opener = LocOptionsOpener::Plane;
    offer.quadrangleCells = zoneForm_ == 0;
    // The pack object is bounded by the rectangle's diagonal.
    offer.packDistance = RoundToInt(std::hypot(double(d_.extent1Mm), double(d_.extent2Mm)));
    offer.surface = &d_.surface;
    SchemeDetailsDialogs::EditAdvanced(env_, this, offer, d_.common, d_.timeReference);
}

// ---- Zones ----

void CPlaneSchemeDlg::SyncSensors()
{
    // With unchanged places zones_ is left alone, so candidates found earlier can be used again
    // and need not be searched for anew.
    if (!SamePlaces(zones_.Sensors(), d_.sensors))
        zones_.SetSensors(d_.sensors); // the candidates no longer fit the sensors
}

// Returns the sensor indices of one zone, three or four by the current form. An index past the end
// makes at() throw, so callers compare it with ZoneCount() or clamp it first.
std::vector<std::int32_t> CPlaneSchemeDlg::ZoneSensors(std::size_t zone) const
{
    if (zoneForm_ != 0) {
        const TAG_LOC_TRIANGLE& t = zones_.Triangles().at(zone);
        return {t.sensor[0], t.sensor[1], t.sensor[2]};
    }
    const TAG_LOC_QUAD& q = zones_.Quadrangles().at(zone);
    return {q.sensor[0], q.sensor[1], q.sensor[2], q.sensor[3]};
}

// Tells where a sensor stands in the current zone, counted from 1, with 0 for not a corner. In a
// zone of sensors 4, 7 and 9, sensor 7 gives 2. Code that writes the corner has to subtract 1
// again.
int CPlaneSchemeDlg::ZoneCornerPosition(int sensor) const
{
    // A negative currentZone_ becomes a huge value in the cast, so this one test covers both ends
    // of the range.
    if (std::size_t(currentZone_) >= ZoneCount())
        return 0;
    const std::vector<std::int32_t> corners = ZoneSensors(std::size_t(currentZone_));
    const auto found = std::find(corners.begin(), corners.end(), sensor);
    return found == corners.end() ? 0 : int(found - corners.begin()) + 1;
}

void CPlaneSchemeDlg::BuildZones()
{
    // zones_ needs the present sensors and form before it builds. The closing updateData(false)
    // brings the new zone count to the dialog.
    SyncSensors();
    zones_.SetZoneForm(zoneForm_);
    zones_.BuildZones();
    updateData(false);
}

void CPlaneSchemeDlg::RebuildZones()
{
    const bool view = zoneView_;
    // Both lists are emptied because the form may just have changed, and the list of the earlier
    // form would otherwise keep its zones. The updateData(false) below shows the empty state
    // before the build starts.
    zones_.Triangles().clear();
    zones_.Quadrangles().clear();
    zoneText_.clear();
    updateData(false);
    zoneView_ = false;
    BuildZones();
    ShowCurrentZone();
    // ShowCurrentZone switches the zone view on by itself, so the state from before the rebuild is
    // put back and the controls are set to match it.
    zoneView_ = view;
    EnableZoneControls(zoneView_);
    Redraw();
}

// Switches to the zone view and shows the current zone's sensor names and highlight. Without zones
// it leaves the view again, so callers need not test for that beforehand.
void CPlaneSchemeDlg::ShowCurrentZone()
{
    zoneView_ = true;
    EnableZoneControls(true);
    if (ZoneCount() == 0) {
        zoneView_ = false;
        EnableZoneControls(false);
        return;
    }
    if (!updateData(true))
        return;
    // The index may be left over from a longer list: 7 with 5 zones becomes 4. The list is known
    // not to be empty here, so the clamp bounds are in order.
    currentZone_ = std::clamp(currentZone_, 0, int(ZoneCount()) - 1);
    std::string names;
    for (std::int32_t sensor : ZoneSensors(std::size_t(currentZone_))) {
        if (!names.empty())
            names += '|';
        // A sensor number outside the list adds no name, but it does not stop the other corners
        // from being listed.
        if (sensor >= 0 && std::size_t(sensor) < d_.sensors.size())
            names += SensorName(d_.sensors[std::size_t(sensor)]);
    }
    zoneText_ = names;
    updateData(false);
    Redraw();
}

// Placing sensors and editing zones exclude each other: the placement controls are enabled outside
// the zone view, the zone controls inside it. A picture gets no zone controls in either state, and
// deleting also needs at least one zone.
void CPlaneSchemeDlg::EnableZoneControls(bool zoneView)
{
    for (int id : {IDC_SHIFT_X, IDC_SHIFT_Y, IDC_CHANNELS, IDC_REFERENCE, IDC_AUTO, IDC_APPLY})
        enableItem(id, !zoneView);
    const bool zones = zoneView && !Picture();
    for (int id : {IDC_PREV_ZONE, IDC_NEXT_ZONE, IDC_ADD_ZONES, IDC_NEW_ZONES, IDC_TRIANGULAR, IDC_RECTANGULAR})
        enableItem(id, zones);
    enableItem(IDC_DELETE_ZONE, zones && ZoneCount() > 0);
}

// Toggles zone editing. OnDeleteZone and OnAddZones call it too, to leave editing once no zone
// remains, so it relies on editing_ being set at that point.
void CPlaneSchemeDlg::OnEditZones()
{
    editing_ = !editing_;
    // The button is checkable and toggles itself on a click. Setting it from editing_ keeps it
    // right when another handler makes the call.
    checkItem(IDC_EDIT_ZONES, editing_);
    if (editing_) {
        // Sensors are sorted only while there are no zones, because a zone stores sensor indices
        // that sorting would turn into other sensors. The combos hold such indices as well, so
        // they are refilled before the build.
        if (ZoneCount() == 0) {
            updateData(true);
            SchemeSensorLayout::SortSensors(d_.sensors);
            FillSensorCombos();
            BuildZones();
        }
        ShowCurrentZone();
    } else {
        zoneView_ = false;
        EnableZoneControls(false);
        Redraw();
    }
}

void CPlaneSchemeDlg::OnPrevZone()
{
    // Steps back and wraps from the first zone to the last: 0 with 5 zones gives 4.
    currentZone_ = (currentZone_ == 0 ? int(ZoneCount()) : currentZone_) - 1;
    ShowCurrentZone();
}

void CPlaneSchemeDlg::OnNextZone()
{
    currentZone_ = currentZone_ < int(ZoneCount()) - 1 ? currentZone_ + 1 : 0;
    ShowCurrentZone();
}

void CPlaneSchemeDlg::OnDeleteZone()
{
    // Reading the controls comes before the zone is erased, so a refused entry leaves the list
    // untouched.
    if (!updateData(true) || std::size_t(currentZone_) >= ZoneCount())
        return;
    if (zoneForm_ != 0)
        zones_.Triangles().erase(zones_.Triangles().begin() + currentZone_);
    else
        zones_.Quadrangles().erase(zones_.Quadrangles().begin() + currentZone_);
    // The text is cleared and shown at once, because ShowCurrentZone reads the controls again
    // before it writes the names of the next zone.
    zoneText_.clear();
    updateData(false);
    if (ZoneCount() == 0) {
        OnEditZones();
        return;
    }
    // ZoneCount() is already the reduced number here. Deleting zone 3 of 4 shows zone 2; deleting
    // zone 0 of 4 leaves three and shows the last, zone 2.
    currentZone_ = (currentZone_ == 0 ? int(ZoneCount()) : currentZone_) - 1;
    ShowCurrentZone();
}

// Lets the user choose the zones from the candidates for the present sensors. Candidates that
// match an existing zone start on the presented side and the rest on the available side; after OK
// the zone list is built again from what is then presented.
void CPlaneSchemeDlg::OnAddZones()
{
    SyncSensors();
    zones_.SetZoneForm(zoneForm_);
    // The candidates are searched for only if none are left from an earlier call. SyncSensors
    // above has to come first, so that old candidates are not used with moved sensors.
    if (zones_.Candidates().empty())
        zones_.FillZoneCandidates();
    CZoneListDlg list(env_, this);
    // A reference into the list dialog, so after the dialog has run it holds the user's choice and
    // is read again below.
    ZoneLists& z = list.m_zones;
    z.naming = ZoneLists::kPlanar;
    z.triangles = zoneForm_ != 0;
    z.sensors = d_.sensors;
    for (LocZoneCandidate& c : zones_.Candidates()) {
        if (z.triangles) {
            c.accepted = zones_.FindZone(c) >= 0 ? 1 : 0;
            (c.accepted ? z.presentedTriangles : z.availableTriangles).push_back(zones_.TriangleOf(c));
        } else {
            c.accepted = zones_.FindZone(c) >= 0 ? 1 : 0;
            (c.accepted ? z.presentedQuads : z.availableQuads).push_back(zones_.QuadOf(c));
        }
    }
    // The zones are emptied only after OK, so Cancel leaves them in place.
    if (DialogRunner::run(list) != plat::IDOK)
        return;
    zones_.Triangles().clear();
    zones_.Quadrangles().clear();
    // Read before the text is cleared, since reading loads zoneText_ from its edit and would bring
    // the old names back.
    updateData(true);
    zoneText_.clear();
    // With nothing chosen there is no zone to show, so editing ends as it does after the last zone
    // is deleted.
    if (list.m_zones.PresentedCount() == 0) {
        updateData(false);
        OnEditZones();
        return;
    }
    // Goes through the candidates rather than the presented records, so that each candidate's
    // accepted flag is renewed together with the list. The zones are placed by InsertByCentreKey
    // and so do not depend on the order in which the user picked them.
    for (LocZoneCandidate& c : zones_.Candidates()) {
        bool chosen = false;
        if (z.triangles) {
            const TAG_LOC_TRIANGLE record = zones_.TriangleOf(c);
            chosen = std::any_of(z.presentedTriangles.begin(), z.presentedTriangles.end(),
                                 [&](const auto& t) { return SameSensors(t, record); });
        } else {
            const TAG_LOC_QUAD record = zones_.QuadOf(c);
            chosen = std::any_of(z.presentedQuads.begin(), z.presentedQuads.end(),
                                 [&](const auto& q) { return SameSensors(q, record); });
        }
        c.accepted = chosen ? 1 : 0;
        if (chosen)
            zones_.InsertByCentreKey(c);
    }
    if (currentZone_ >= int(ZoneCount()))
        currentZone_ = int(ZoneCount()) - 1;
    ShowCurrentZone();
    EnableZoneControls(zoneView_);
}

void CPlaneSchemeDlg::OnNewZones()
{
    RebuildZones();
}

void CPlaneSchemeDlg::OnZoneShapeChanged()
{
    // updateData(true) replaces zoneForm_ with the state of the radios, so the old form is kept
    // for comparison. A click on the radio already chosen ends here and leaves the zones alone,
    // where a rebuild would discard the user's edits.
    const int before = zoneForm_;
    if (!updateData(true) || zoneForm_ == before)
        return;
    currentZone_ = 0;
    zones_.SetZoneForm(zoneForm_);
    RebuildZones();
}

// Closes the dialog with zones present and the bound checked against them. A picture has neither
// and closes directly.
void CPlaneSchemeDlg::onOK()
{
    if (Picture()) {
        DialogBase::onOK();
        return;
    }
    // A group left without zones gets them now, in the same order as in OnEditZones: sort, refill
    // the combos, build. The controls are read first so that the build uses the form selected in
    // the dialog.
    if (ZoneCount() == 0) {
        if (!updateData(true))
            return;
        SchemeSensorLayout::SortSensors(d_.sensors);
        FillSensorCombos();
        BuildZones();
    }
    zones_.ClearCandidates();
    if (!updateData(true))
        return;
    SyncSensors();
    const std::uint32_t span = zones_.MaxZoneSpan();
    // The sign is tested first because the cast would turn -1 into 4294967295, which would pass as
    // large enough.
    if (bound_ < 0 || std::uint32_t(bound_) < span) {
        const std::string unit = boundUnits_.GetUnitText();
        const std::string question = plat::format(text(kBoundTooSmall), boundUnits_.FormatConverted(bound_, false),
                                                  unit, boundUnits_.FormatConverted(span, false), unit);
        // Yes raises the bound to the widest zone and closes, No closes with the bound as typed,
        // and Cancel returns to the dialog.
        const int answer = env_.prompt.messageBox(question, text(kInputError),
                                                  plat::MB_YESNOCANCEL | plat::MB_ICONWARNING);
        if (answer == plat::IDCANCEL)
            return;
        if (answer == plat::IDYES) {
            bound_ = std::int32_t(span);
            updateData(false);
        }
    }
    DialogBase::onOK();
}

// ---- The plot ----

// One scale for both directions, the larger that fits the picture, so that the plate keeps its
// proportions: a square plate is drawn square whatever the picture's shape.
CPlaneSchemeDlg::Scale CPlaneSchemeDlg::ScaleOf(int width, int height) const
{
    // The 55 pixels are the margins, 10 + 45 across and 25 + 30 down. A plate of 1000 by 1000 in a
    // plot of 555 by 355 gives 0.5 and 0.3, and both become 0.3. The two are made equal only if
    // both extents give a positive scale.
    Scale s;
    if (d_.extent1Mm > 0)
        s.x = double(width - 55) / d_.extent1Mm;
    if (d_.extent2Mm > 0)
        s.y = double(height - 55) / d_.extent2Mm;
    if (s.x > 0 && s.y > 0)
        s.x = s.y = std::min(s.x, s.y);
    return s;
}

// The plate's lower right corner in the picture.
GdiPoint CPlaneSchemeDlg::PlateCorner(const Scale& scale) const
{
    return {kLeft + RoundToInt(d_.extent1Mm * scale.x), kTop + RoundToInt(d_.extent2Mm * scale.y)};
}

GdiPoint CPlaneSchemeDlg::PixelOf(const Scale& scale, std::int32_t x, std::int32_t y) const
{
    // Plate y grows upwards from the lower edge, pixel y downwards from the top. On a plate 1000
    // high at scale 0.3, y = 200 gives 800 * 0.3 + 25 = 265. MillimetresOf is the inverse and must
    // change together with this.
    return {RoundToInt(x * scale.x) + kLeft, RoundToInt((double(d_.extent2Mm) - y) * scale.y) + kTop};
}

void CPlaneSchemeDlg::DrawGrid(GdiCanvas& dc, int left, int right, int top, int bottom) const
{
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 1, kGridColour});
    const COLORREF textColour = dc.SetTextColor(kGridColour);
    dc.MoveTo(left, bottom);
    dc.LineTo(right, bottom);
    dc.MoveTo(left, top);
    dc.LineTo(left, bottom);
    const double l = d_.extent1Mm, h = d_.extent2Mm;
    // Five lines each way divide the plate into quarters. The X labels count from the shifted
    // origin: a length of 1000 with a shift of 100 is labelled -100, 150, 400, 650 and 900. The Y
    // labels start with the full height at the top.
    for (int i = 0; i <= 4; ++i) {
        const int x = left + RoundToInt(i * (right - left) / 4.0);
        const int y = top + RoundToInt(i * (bottom - top) / 4.0);
        dc.MoveTo(x, bottom);
        dc.LineTo(x, top);
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
        // Both ends of X are written; Y's lower end is the 0 that X's first value stands for.
        dc.TextOut(x, bottom + 10, units_.FormatConverted(i * l / 4 - d_.surface.originShiftXMm, false));
        if (i < 4)
            dc.TextOut(left + 10, y + 5, units_.FormatConverted(h - i * h / 4 - d_.surface.originShiftYMm, false));
    }
    dc.SelectPen(pen);
    dc.SetTextColor(textColour);
}

void CPlaneSchemeDlg::FillZone(GdiCanvas& dc, const Scale& scale, std::size_t zone) const
{
    std::vector<std::int32_t> corners = ZoneSensors(zone);
    // A quadrangle whose extra names one of its sensors is filled as the triangle of the other
    // three. If extra matches none of them, all four corners stay.
    if (zoneForm_ == 0) {
        const std::int32_t dropped = zones_.Quadrangles()[zone].extra;
        corners.erase(std::remove(corners.begin(), corners.end(), dropped), corners.end());
    }
    std::vector<PlanePoint> points;
    for (std::int32_t sensor : corners) {
        // One corner outside the sensor list leaves the whole zone undrawn, since the polygon
        // would have the wrong shape without it.
        if (sensor < 0 || std::size_t(sensor) >= d_.sensors.size())
            return;
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(sensor)];
        points.push_back({s.x, s.y});
    }
    // Three points form the same triangle in any order, but four taken in the wrong order would
    // give a polygon that crosses itself.
    if (points.size() == 4)
        OrderQuadPoints(points.data());
    std::vector<GdiPoint> polygon;
    for (const PlanePoint& p : points)
        polygon.push_back(PixelOf(scale, p.x, p.y));
    // The zone takes the colour of its first remaining corner, so dropping a corner above can
    // change the colour too.
    dc.SelectBrush(GdiBrush{BS_SOLID, d_.sensors[std::size_t(corners.front())].colour});
    dc.Polygon(polygon);
}

void CPlaneSchemeDlg::DrawZoneHighlight(GdiCanvas& dc, const Scale& scale) const
{
    if (std::size_t(currentZone_) >= ZoneCount())
        return;
    std::vector<GdiPoint> corners;
    for (std::int32_t sensor : ZoneSensors(std::size_t(currentZone_))) {
        if (sensor < 0 || std::size_t(sensor) >= d_.sensors.size())
            return;
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(sensor)];
        // During a drag the corner is drawn at the pointer, while the zone record keeps its sensor
        // until DropCorner decides.
        corners.push_back(sensor == draggedCorner_ ? PixelOf(scale, rubber_.x, rubber_.y) : PixelOf(scale, s.x, s.y));
    }
    const GdiPen pen = dc.SelectPen(GdiPen{PS_SOLID, 3, RGB(255, 255, 255)});
    std::vector<GdiPoint> ring = corners;
    ring.push_back(corners.front());
    dc.Polyline(ring);
    // The ring and the two diagonals together join each pair of the four corners, so the figure is
    // the same in whatever order the zone lists them.
    if (corners.size() == 4) {
        dc.MoveTo(corners[0].x, corners[0].y);
        dc.LineTo(corners[2].x, corners[2].y);
        dc.MoveTo(corners[1].x, corners[1].y);
        dc.LineTo(corners[3].x, corners[3].y);
    }
    dc.SelectPen(pen);
}

void CPlaneSchemeDlg::DrawPlot(GdiCanvas& dc, int width, int height) const
{
    const Scale scale = ScaleOf(width, height);
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, background_});
    dc.SetBkColor(background_);
    const GdiPoint corner = PlateCorner(scale);
    // Without a scale in one direction the grid fills the picture up to the margin, so a plate
    // with no extent yet still shows its axes.
    DrawGrid(dc, kLeft, scale.x > 0 ? corner.x : width - kRight, kTop, scale.y > 0 ? corner.y : height - kBottom);
    if (!Picture())
        for (std::size_t zone = 0; zone < ZoneCount(); ++zone)
            FillZone(dc, scale, zone);
    // Drawn from last to first, so that of overlapping sensors the first in the list lies on top.
    // SensorAt and MouseDown also take the first match, so a press reaches the sensor that is
    // seen.
    for (auto s = d_.sensors.rbegin(); s != d_.sensors.rend(); ++s) {
        const GdiPoint p = PixelOf(scale, s->x, s->y);
        dc.SelectBrush(GdiBrush{BS_SOLID, s->colour});
        dc.Ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
        dc.TextOut(p.x - 5, p.y - 23, SensorName(*s));
    }
    // The highlight comes last, so that zones and sensors do not cover it.
    if (zoneView_)
        DrawZoneHighlight(dc, scale);
}

void CPlaneSchemeDlg::Redraw()
{
    CanvasWidget* plot = Plot();
    DrawPlot(plot->canvas(), plot->width(), plot->height());
    plot->drawNow();
}

int CPlaneSchemeDlg::SensorAt(int x, int y) const
{
    const Scale scale = ScaleOf(Plot()->width(), Plot()->height());
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        const TAG_LOC_SENSOR& s = d_.sensors[i];
        // tx and ty leave out the margins of 10 and 25 pixels, so the ranges from tx + 5 to tx +
        // 15 and from ty + 20 to ty + 30 form a ten-pixel square about the drawn centre. For tx =
        // 100 the centre is 110 and x from 105 to 114 hits. MouseDown repeats this test and must
        // change with it.
        const int tx = int(s.x * scale.x), ty = int((double(d_.extent2Mm) - s.y) * scale.y);
        if (x >= tx + 5 && x < tx + 15 && y >= ty + 20 && y < ty + 30)
            return int(i);
    }
    return -1;
}

PlanePoint CPlaneSchemeDlg::MillimetresOf(int x, int y) const
{
    const Scale scale = ScaleOf(Plot()->width(), Plot()->height());
    // Without a scale in both directions there is no place to compute, and the division below
    // would be by zero.
    if (scale.x <= 0 || scale.y <= 0)
        return {0, 0};
    return {RoundToInt((x - kLeft) / scale.x), d_.extent2Mm - RoundToInt((y - kTop) / scale.y)};
}

void CPlaneSchemeDlg::MouseDown(int x, int y)
{
    const Scale scale = ScaleOf(Plot()->width(), Plot()->height());
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        const TAG_LOC_SENSOR& s = d_.sensors[i];
        const int tx = int(s.x * scale.x), ty = int((double(d_.extent2Mm) - s.y) * scale.y);
        // Unlike SensorAt, the loop can go on after a hit: in the zone view a sensor that is no
        // corner of the current zone is passed over, so a corner lying under it can still be
        // taken.
        if (!(x >= tx + 5 && x < tx + 15 && y >= ty + 20 && y < ty + 30))
            continue;
        // An entry that cannot be read stops the drag before it starts.
        if (!updateData(true))
            return;
        if (!zoneView_) {
            auto* channels = item<QComboBox>(IDC_CHANNELS);
            // The combo is in name order, so the row is looked up by the sensor's index.
            // OnSensorSelChange then fills the offsets and coordinates on which MouseUp relies.
            channels->setCurrentIndex(channels->findData(int(i)));
            OnSensorSelChange();
            draggedSensor_ = int(i);
            Plot()->setCursor(Qt::PointingHandCursor);
            return;
        }
        if (ZoneCornerPosition(int(i)) == 0)
            continue;
        // Both are set before ShowCurrentZone, which redraws and already draws the corner at
        // rubber_.
        rubber_ = MillimetresOf(x, y);
        draggedCorner_ = int(i);
        ShowCurrentZone();
        Plot()->setCursor(Qt::PointingHandCursor);
        return;
    }
}

void CPlaneSchemeDlg::MouseMove(int x, int y)
{
    CanvasWidget* plot = Plot();
    if (draggedSensor_ >= 0 || draggedCorner_ >= 0) {
        const GdiPoint corner = PlateCorner(ScaleOf(plot->width(), plot->height()));
        // The pointer is held on the plate, so a dragged sensor cannot leave it. The max keeps the
        // clamp bounds in order when the plate has no size in the picture.
        const PlanePoint at = MillimetresOf(std::clamp(x, kLeft, std::max(kLeft, corner.x)),
                                            std::clamp(y, kTop, std::max(kTop, corner.y)));
        if (draggedSensor_ >= 0) {
            TAG_LOC_SENSOR& s = d_.sensors[std::size_t(draggedSensor_)];
            s.x = at.x;
            s.y = at.y;
            const auto* reference = item<QComboBox>(IDC_REFERENCE);
            // The dragged sensor's row in the reference combo, one below its channel row because
            // of the origin entry. If the sensor is its own reference, its offset stays 0 during
            // the drag.
            const int own = item<QComboBox>(IDC_CHANNELS)->findData(draggedSensor_) + 1;
            const PlanePoint r = reference->currentIndex() == own ? PlanePoint{s.x, s.y} : ReferencePoint();
            offsetX_ = s.x - r.x;
            offsetY_ = s.y - r.y;
            fromOriginX_ = s.x - d_.surface.originShiftXMm;
            fromOriginY_ = s.y - d_.surface.originShiftYMm;
            updateData(false);
        } else {
            rubber_ = at;
        }
        Redraw();
        return;
    }
    const int hit = SensorAt(x, y);
    // The hand appears only where a press would take hold of something: over a sensor when
    // placing, over a corner of the current zone when editing zones.
    if (hit >= 0 && (!zoneView_ || ZoneCornerPosition(hit) != 0))
        plot->setCursor(Qt::PointingHandCursor);
    else
        plot->unsetCursor();
}

void CPlaneSchemeDlg::MouseUp(int x, int y)
{
    if (draggedSensor_ >= 0) {
        TAG_LOC_SENSOR& s = d_.sensors[std::size_t(draggedSensor_)];
        // fromOriginX_ is the place less the origin shift, so adding the shift gives the place
        // back: 400 with a shift of 100 is 500. A press without a move therefore leaves the sensor
        // where it was, as MouseDown had these members filled.
        s.x = d_.surface.originShiftXMm + fromOriginX_;
        s.y = d_.surface.originShiftYMm + fromOriginY_;
        draggedSensor_ = -1;
        updateData(false);
        Redraw();
    } else if (draggedCorner_ >= 0) {
        DropCorner(x, y);
    }
}

// A zone's corner dropped on another sensor makes that sensor the corner; dropped on no
// sensor, or on one of the zone's own, it leaves the zone as it was.
void CPlaneSchemeDlg::DropCorner(int x, int y)
{
    const int corner = draggedCorner_;
    // Cleared before anything is drawn, so that the highlight uses the sensor's own place again
    // and not the pointer's.
    draggedCorner_ = -1;
    const int target = SensorAt(x, y);
    const int p = ZoneCornerPosition(corner);
    // A target that is already a corner is refused, since the zone would otherwise name one sensor
    // twice. A p of 0 means that the dragged sensor is not in the zone and there is nothing to
    // replace.
    if (target >= 0 && ZoneCornerPosition(target) == 0 && p != 0) {
        SyncSensors();
        if (zoneForm_ != 0) {
            TAG_LOC_TRIANGLE& t = zones_.Triangles()[std::size_t(currentZone_)];
            // The position counts from 1 and the array from 0. In a zone of 4, 7 and 9, dropping 7
            // on sensor 12 gives p = 2 and the zone 4, 12, 9. The record is then made anew from
            // its sensors, so that its other values belong to the new corner.
            t.sensor[p - 1] = target;
            t = LocZoneArrays::MakeTriangle(t.sensor, d_.sensors);
        } else {
            TAG_LOC_QUAD& q = zones_.Quadrangles()[std::size_t(currentZone_)];
            q.sensor[p - 1] = target;
            q = LocZoneArrays::MakeQuad(q.sensor, d_.sensors, -1);
            // The quadrangle needs this second step after MakeQuad. The candidate is a temporary
            // whose method fills q from the sensors' places.
            LocZoneCandidate().SetQuadFromSensors(q, d_.sensors);
        }
    }
    // Redrawn here as well, because ShowCurrentZone returns without drawing when an edit cannot be
    // read, and the line to the pointer would then stay in the picture.
    Redraw();
    ShowCurrentZone();
}
