/*
 * Runs the dialog in which an operator edits the coordinates and constants of a 3-D location
 * scheme beside a preview that can be turned. It works on its own copy of the details: the edits
 * pass through doDataExchange into members, and from there into that copy. Sensor changes go on to
 * the preview through UpdatePreview, while scroll bars and timer turn the model by relative steps
 * and keep a position per axis. BuildControls must run before any text or value is set, and
 * onInitDialog must set units and scene before it shows the first sensor. Scheme kind and
 * Picture() decide what several controls and the typeScale field mean.
 */
#include "main/view3d/details/C3DDetailsDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/SensorCoordImport.h"
#include "main/view3d/details/Details3DPreview.h"
#include "main/view3d/model/Details3DRules.h"

#include "common/RoundToInt.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <numbers>

namespace {

// Ids of texts in the string table. kTitle, kVelocity and kBound serve only the default scheme in
// TextsOf; kBackground takes the place of kFilter on the same button when Picture() holds.
constexpr std::uint32_t kTitle = 23822, kOk = 23823, kCancel = 23824, kFilter = 23825, kAdvanced = 23826,
                        kCoordinates = 23827, kChannels = 23828, kApply = 23832, kConstants = 23833,
                        kImageDiameter = 23836, kImport = 23837, kBackground = 20009, kVelocity = 20007,
                        kBound = 20008, kChannelFormat = 10500, kInputError = 151, kBoundTooSmall = 32935,
                        kFileFilter = 10651, kFileExtension = 10650;
// Each tick turns the model by one degree, so a full turn takes at least 360 * 5 = 1800 ms.
constexpr int kTickMs = 5;

// The texts that differ by scheme. An x of 0 means the axes have no string ids, and SetTexts then
// writes plain X, Y and Z; lower and upper label the velocity and bound edits.
struct SchemeTexts {
    std::uint32_t title, x, y, z, lower, upper;
};

// The values follow the field order of SchemeTexts, not the order of the ids: for a cylinder 20015
// labels X and 20014 labels Y. An unknown kind gets the default texts.
SchemeTexts TextsOf(int kind)
{
    switch (kind) {
    case details3d::kCylinder: return {20013, 20015, 20014, 20010, 20011, 20012};
    case details3d::kSphere: return {20016, 20018, 20017, 20010, 20011, 20012};
    default: return {kTitle, 0, 0, 0, kVelocity, kBound};
    }
}

// Brings a bar position into 0 to 359. In C++ the remainder keeps the sign of the dividend, so 360
// is added before the second remainder: -10 gives -10, then 350, and 360 gives 0.
int Wrapped(int position)
{
    return ((position % 360) + 360) % 360;
}

} // namespace

// The two unit helpers ask the kernel for the length unit through a captured reference, so the
// environment must outlive the dialog. The bound has a helper of its own because it is a length
// only for the volume scheme and must stay unconverted for the others.
C3DDetailsDlg::C3DDetailsDlg(LocSetupEnvironment& env, const Details3D& details, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , m_env(env)
    , m_d(details)
    , m_units(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
    , m_boundUnits(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    setObjectName("C3DDetailsDlg");
    // typeScale means different things: the bound of a volume, the maximum velocity of a cylinder
    // or sphere, or the background colour when Picture() holds. Both members are filled here, and
    // onOK writes back only the one that fits the scheme.
    m_bound = m_d.typeScale;
    // A negative value is raised to 0 before the cast, as -1 would otherwise become 4294967295.
    m_maxVelocity = std::uint32_t(std::max(m_d.typeScale, 0));
    BuildControls();
}

C3DDetailsDlg::~C3DDetailsDlg()
{
    // The timer is a child of the dialog and is deleted only by the base class's destructor, after
    // this body has run, so it is stopped here while the members OnTick uses still exist.
    m_timer->stop();
}

// Creates the controls and connects them, mostly without texts, which SetTexts fills in later.
// Each control is registered under its id, by which the other methods look it up.
void C3DDetailsDlg::BuildControls()
{
    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    // The left column spans both rows, so that the preview and the horizontal bar can stand one
    // above the other beside it.
    grid->addLayout(left, 0, 0, 2, 1);

    auto* coordinates = addItem(IDC_COORDINATES, new QGroupBox);
    auto* c = new QGridLayout(coordinates);
    c->addWidget(addItem(IDC_CHANNELS_LABEL, new QLabel), 0, 0);
    m_channel = addItem(IDC_CHANNEL, new QComboBox);
    m_channel->setMinimumContentsLength(8);
    c->addWidget(m_channel, 0, 1);
    const int labels[3] = {IDC_X_LABEL, IDC_Y_LABEL, IDC_Z_LABEL};
    const int edits[3] = {IDC_X, IDC_Y, IDC_Z};
    for (int i = 0; i < 3; ++i) {
        c->addWidget(addItem(labels[i], new QLabel), i + 1, 0);
        auto* edit = addItem(edits[i], new QLineEdit);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.0")) + 12);
        c->addWidget(edit, i + 1, 1);
    }
    auto* apply = addItem(IDC_APPLY, new QPushButton);
    auto* import = addItem(IDC_IMPORT, new QPushButton);
    c->addWidget(apply, 4, 0);
    c->addWidget(import, 4, 1);
    left->addWidget(coordinates);

    auto* constants = addItem(IDC_CONSTANTS, new QGroupBox);
    auto* k = new QGridLayout(constants);
    const int constantLabels[3] = {IDC_VELOCITY_LABEL, IDC_BOUND_LABEL, IDC_IMAGE_LABEL};
    const int constantEdits[3] = {IDC_VELOCITY, IDC_BOUND, IDC_IMAGE};
    for (int i = 0; i < 3; ++i) {
        k->addWidget(addItem(constantLabels[i], new QLabel), i, 0);
        auto* edit = addItem(constantEdits[i], new QLineEdit);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000.0")) + 12);
        k->addWidget(edit, i, 1);
    }
    left->addWidget(constants);
    auto* buttons = new QGridLayout;
    auto* filter = addItem(IDC_FILTER, new QPushButton);
    auto* advanced = addItem(IDC_ADVANCED, new QPushButton);
    auto* ok = addItem(plat::IDOK, new QPushButton);
    auto* cancel = addItem(plat::IDCANCEL, new QPushButton);
    ok->setDefault(true);
    buttons->addWidget(filter, 0, 0);
    buttons->addWidget(advanced, 0, 1);
    buttons->addWidget(ok, 1, 0);
    buttons->addWidget(cancel, 1, 1);
    left->addLayout(buttons);
    left->addStretch();

    m_preview = addItem(IDC_PREVIEW, new Details3DPreview);
    m_preview->setMinimumSize(320, 300);
    grid->addWidget(m_preview, 0, 1);
    m_vBar = addItem(IDC_VBAR, new QScrollBar(Qt::Vertical));
    m_hBar = addItem(IDC_HBAR, new QScrollBar(Qt::Horizontal));
    for (QScrollBar* bar : {m_vBar, m_hBar}) {
        // Wrapped never yields 360, so the bar stands there only until OnScroll moves it to 0, or
        // while its thumb is dragged to the end.
        bar->setRange(0, 360);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnScroll(bar == m_hBar, action); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, bar] { ApplyScroll(bar == m_hBar); });
    }
    grid->addWidget(m_vBar, 0, 2);
    grid->addWidget(m_hBar, 1, 1);
    auto* rotate = addItem(IDC_ROTATE, new QPushButton(QStringLiteral(">")));
    rotate->setCheckable(true);
    // The button fills the corner where the two bars meet, so it takes the width of one and the
    // height of the other.
    rotate->setFixedSize(m_vBar->sizeHint().width(), m_hBar->sizeHint().height());
    grid->addWidget(rotate, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &C3DDetailsDlg::OnTick);
    connect(m_channel, &QComboBox::currentIndexChanged, this, [this] { OnSelChange(); });
    connect(apply, &QPushButton::clicked, this, &C3DDetailsDlg::OnApply);
    connect(import, &QPushButton::clicked, this, &C3DDetailsDlg::OnImport);
    connect(filter, &QPushButton::clicked, this, &C3DDetailsDlg::OnFilter);
    connect(advanced, &QPushButton::clicked, this, &C3DDetailsDlg::OnAdvanced);
    connect(rotate, &QPushButton::toggled, this, &C3DDetailsDlg::OnRotate);
    connect(ok, &QPushButton::clicked, this, &C3DDetailsDlg::onOK);
    connect(cancel, &QPushButton::clicked, this, &C3DDetailsDlg::onCancel);
}

void C3DDetailsDlg::SetTexts()
{
    const SchemeTexts t = TextsOf(m_d.kind);
    setWindowTitle(QString::fromStdString(text(t.title)));
    setItemTextId(plat::IDOK, kOk);
    setItemTextId(plat::IDCANCEL, kCancel);
    // The button's text follows the same test as OnFilter, which opens a colour choice or the
    // filter dialog; change both together.
    setItemTextId(IDC_FILTER, Picture() ? kBackground : kFilter);
    setItemTextId(IDC_ADVANCED, kAdvanced);
    item<QGroupBox>(IDC_COORDINATES)->setTitle(QString::fromStdString(m_units.ApplyUnits(text(kCoordinates))));
    setItemTextId(IDC_CHANNELS_LABEL, kChannels);
    setItemTextId(IDC_APPLY, kApply);
    setItemTextId(IDC_IMPORT, kImport);
    item<QGroupBox>(IDC_CONSTANTS)->setTitle(QString::fromStdString(text(kConstants)));
    setItemTextId(IDC_IMAGE_LABEL, kImageDiameter);
    if (t.x != 0) {
        setItemTextId(IDC_X_LABEL, t.x);
        setItemTextId(IDC_Y_LABEL, t.y);
        setItemTextId(IDC_Z_LABEL, t.z);
    } else {
        setItemText(IDC_X_LABEL, "        X:");
        setItemText(IDC_Y_LABEL, "        Y:");
        setItemText(IDC_Z_LABEL, "        Z:");
    }
    setItemTextId(IDC_VELOCITY_LABEL, t.lower);
    // Only a volume's bound is a length and gets the unit in its label; the other schemes show a
    // velocity limit there.
    setItemText(IDC_BOUND_LABEL, m_d.kind == details3d::kVolume ? m_boundUnits.ApplyUnits(text(t.upper)) : text(t.upper));
}

// Prepares everything in a fixed order: units and edits, scene, start angles, sensor places,
// channel list, first sensor. The list is filled after the sensors are placed, and the edits are
// written last from the finished values.
bool C3DDetailsDlg::onInitDialog()
{
    m_units.Refresh();
    m_boundUnits.Refresh();
    m_units.AddEdit(item<QLineEdit>(IDC_X), &m_x);
    m_units.AddEdit(item<QLineEdit>(IDC_Y), &m_y);
    m_units.AddEdit(item<QLineEdit>(IDC_Z), &m_z);
    // For the other schemes doDataExchange handles this edit as a plain unsigned number, so it
    // must not be attached to the unit helper as well.
    if (m_d.kind == details3d::kVolume)
        m_boundUnits.AddEdit(item<QLineEdit>(IDC_BOUND), &m_bound);
    SetTexts();

    Details3DPreview::Scene scene;
    scene.scheme = m_d.kind;
    scene.extents = {m_d.lengthMm, m_d.widthMm, m_d.heightMm, m_d.cover1LengthMm, m_d.cover2LengthMm};
    scene.capDepth[0] = std::int32_t(m_d.endCap1HeightMm);
    scene.capDepth[1] = std::int32_t(m_d.endCap2HeightMm);
    scene.modeFlag = m_d.orientation != 0;
    scene.shellLength = m_d.lengthMm - 2 * (m_d.cover1LengthMm + m_d.cover2LengthMm);
    scene.sensorImageSize = m_d.sensorImageSize;
    // With Picture() the field typeScale holds a colour, otherwise the scene gets 0.
    scene.background = Picture() ? COLORREF(m_d.typeScale) : 0;
    m_preview->SetScene(scene);

    // The smaller of the stated count and the array's size keeps the iterator range inside the
    // array.
    const std::size_t count = std::min<std::size_t>(m_d.sensorCount, m_d.sensors.size());
    // Placement works on a copy of the sensors in use. It is copied back below in each case, so
    // sensors that were already placed return unchanged.
    std::vector<TAG_LOC_SENSOR3D> sensors(m_d.sensors.begin(), m_d.sensors.begin() + std::ptrdiff_t(count));
    if (m_d.kind == details3d::kCylinder) {
        // Angles and layout depend on the same mode flag: with it the cylinder starts at 90, 0,
        // 180 and is laid out mirrored, without it at 0, 90, -90.
        m_preview->SetAngles(scene.modeFlag ? 90 : 0, scene.modeFlag ? 0 : 90, scene.modeFlag ? 180 : -90);
        if (details3d::Unplaced(sensors)) {
            details3d::CylinderLayout layout;
            layout.radius = m_d.heightMm;
            layout.shellLength = scene.shellLength;
            layout.g = m_d.cover1LengthMm;
            layout.h = m_d.cover2LengthMm;
            layout.belts = m_d.beltCount;
            layout.endBelts = m_d.endBelts != 0;
            layout.mirror = scene.modeFlag;
            details3d::LayOutCylinder(sensors, layout);
        }
    } else if (m_d.kind == details3d::kSphere) {
        m_preview->SetAngles(-90, 0, -90);
        if (details3d::Unplaced(sensors))
            details3d::LayOutSphere(sensors, m_d.widthMm, std::uint32_t(std::max(m_d.velocityMs, 0)), m_maxVelocity);
    } else {
        // Only SetAngles sets the starting pose. The bar position is a counter from which later
        // steps are taken, so 20 here and -70 below do not have to agree.
        m_vPos = 20;
        m_preview->SetAngles(-70, 0, 0);
        if (Picture())
            for (int id : {IDC_ADVANCED, IDC_VELOCITY, IDC_BOUND})
                enableItem(id, false);
    }
    // The channel list, ShowSensor and UpdatePreview all read m_d.sensors, so the placed
    // coordinates must be back there before they run.
    std::copy(sensors.begin(), sensors.end(), m_d.sensors.begin());
    m_vBar->setValue(m_vPos);
    m_hBar->setValue(m_hPos);

    // Filling the list selects its first entry; that is no choice of the operator's.
    const QSignalBlocker quiet(m_channel);
    for (std::size_t i = 0; i < count; ++i) {
        const TAG_LOC_SENSOR3D& s = m_d.sensors[i];
        const std::string name = m_env.kernel.H_GetChanString(std::uint32_t(s.channel),
                                                              Picture() ? std::uint32_t(s.kind) : 0, 0, 0);
        // The entry carries the sensor's index as its data, which OnSelChange reads to find the
        // sensor.
        m_channel->addItem(QString::fromStdString(plat::format(text(kChannelFormat), name)), int(i));
    }
    // With the list's signals blocked OnSelChange does not run, so the first sensor is chosen and
    // shown by hand.
    m_current = 0;
    ShowSensor();
    UpdatePreview();
    checkItem(IDC_ROTATE, true);
    return true;
}

// Moves values between edits and members in both directions, as dx.saving() tells. The stored
// numbers are signed but the exchange is unsigned, so negative ones are first raised to 0.
// Coordinates, and a volume's bound, go through the unit helpers instead.
void C3DDetailsDlg::doDataExchange(DataExchange& dx)
{
    std::uint32_t image = std::uint32_t(std::max(m_d.sensorImageSize, 0));
    dx.unsignedInt(IDC_IMAGE, image, 0, 1000);
    m_d.sensorImageSize = std::int32_t(image);
    std::uint32_t velocity = std::uint32_t(std::max(m_d.velocityMs, 0));
    dx.unsignedInt(IDC_VELOCITY, velocity, 0, 10000);
    m_d.velocityMs = std::int32_t(velocity);
    m_units.ConvertEdits(dx.saving());
    if (m_d.kind == details3d::kVolume)
        m_boundUnits.ConvertEdits(dx.saving());
    else if (!Picture())
        dx.unsignedInt(IDC_BOUND, m_maxVelocity, 0, 0xFFFFFFFFu);
}

// Loads the current sensor's stored coordinates and rewrites all edits from the members, so
// coordinates typed but not applied are lost. With an index out of range the last coordinates
// stay.
void C3DDetailsDlg::ShowSensor()
{
    if (m_current >= 0 && std::size_t(m_current) < m_d.sensors.size()) {
        const TAG_LOC_SENSOR3D& s = m_d.sensors[std::size_t(m_current)];
        m_x = s.x, m_y = s.y, m_z = s.z;
    }
    updateData(false);
}

// Hands the preview the sensors in use together with their names; both lists are built in the same
// order, so a name belongs to the sensor at the same index.
void C3DDetailsDlg::UpdatePreview()
{
    const std::size_t count = std::min<std::size_t>(m_d.sensorCount, m_d.sensors.size());
    std::vector<TAG_LOC_SENSOR3D> sensors(m_d.sensors.begin(), m_d.sensors.begin() + std::ptrdiff_t(count));
    std::vector<std::string> names;
    for (const TAG_LOC_SENSOR3D& s : sensors)
        names.push_back(m_env.kernel.H_GetChanString(std::uint32_t(s.channel), Picture() ? std::uint32_t(s.kind) : 0, 0, 0));
    m_preview->SetSensors(sensors, names);
}

void C3DDetailsDlg::OnSelChange()
{
    // The edits are read before the sensor changes, because ShowSensor rewrites them all and would
    // discard a newly typed velocity or image size.
    updateData(true);
    m_current = m_channel->currentData().toInt();
    ShowSensor();
    UpdatePreview();
}

// The coordinate edits reach the sensor only here. They are checked against the scheme's extents
// first, and a rejected point leaves the stored sensor as it was.
void C3DDetailsDlg::OnApply()
{
    if (!updateData(true))
        return;
    if (m_current < 0 || std::size_t(m_current) >= m_d.sensors.size())
        return;
    const details3d::Extents e{m_d.lengthMm, m_d.widthMm, m_d.heightMm, m_d.cover1LengthMm, m_d.cover2LengthMm};
    if (!details3d::CoordinatesValid(m_d.kind, e, m_x, m_y, m_z)) {
        // The stored coordinates are put back before the message opens, so the edits already show
        // them while it is read.
        ShowSensor();
        prompt().messageBox(text(kInputError), text(kInputError), plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    TAG_LOC_SENSOR3D& s = m_d.sensors[std::size_t(m_current)];
    s.x = m_x, s.y = m_y, s.z = m_z;
    UpdatePreview();
}

void C3DDetailsDlg::OnImport()
{
    const auto path =
        m_env.host.PromptFileName(true, text(kFileFilter), text(kFileExtension), false, {});
    if (!path)
        return;
    const ILocSetupKernel& kernel = m_env.kernel;
    // The names for the import are asked for with the sensor's kind regardless of Picture() and
    // with 1 as third argument, unlike those in the list and the preview, so the calls are not
    // interchangeable.
    SensorCoordImport::Apply3D(*path, m_d.sensors, m_d.sensorCount, [&kernel](const TAG_LOC_SENSOR3D& s) {
        return kernel.H_GetChanString(std::uint32_t(s.channel), std::uint32_t(s.kind), 1, 0);
    });
    ShowSensor();
    UpdatePreview();
}

void C3DDetailsDlg::OnFilter()
{
    if (Picture()) {
        // A cancelled choice returns no colour and leaves both the field and the preview as they
        // are.
        if (const auto colour = m_env.host.ChooseColor(COLORREF(m_d.typeScale))) {
            m_d.typeScale = std::int32_t(*colour);
            m_preview->SetBackground(*colour);
        }
        return;
    }
    const details3d::Extents e{m_d.lengthMm, m_d.widthMm, m_d.heightMm, m_d.cover1LengthMm, m_d.cover2LengthMm};
    // The ranges are filled in from the scheme's extents before the dialog opens, so that it
    // starts from them.
    details3d::PrefillFilterRanges(m_d.kind, e, m_d.common.filter);
    SchemeDetailsDialogs::EditFilter(m_env, this, m_d.common);
}

// The length that OnAdvanced offers as pack distance. A sphere gives pi times heightMm, rounded:
// 1000 gives 3142. A volume gives the bound as last read from its edit.
std::int32_t C3DDetailsDlg::ReferenceLength() const
{
    switch (m_d.kind) {
    case details3d::kCylinder: return m_d.lengthMm - m_d.cover1LengthMm - m_d.cover2LengthMm;
    case details3d::kSphere: return RoundToInt(std::numbers::pi * m_d.heightMm);
    default: return m_bound;
    }
}

void C3DDetailsDlg::OnAdvanced()
{
    // Reads the edits first, since ReferenceLength uses m_bound for a volume and would otherwise
    // miss a bound just typed.
    updateData(true);
    SchemeDetailsDialogs::Advanced offer;
    offer.opener = LocOptionsOpener::ThreeD;
    offer.packDistance = ReferenceLength();
    offer.presetObjectSize = true;
    SchemeDetailsDialogs::EditAdvanced(m_env, this, offer, m_d.common, m_d.timeReference);
}

void C3DDetailsDlg::OnRotate(bool on)
{
    if (on) {
        m_timer->start();
        return;
    }
    m_timer->stop();
    // The ticks move only the stored positions, not the bars, so the bars catch up here. setValue
    // raises no actionTriggered, so OnScroll is not called and the model does not turn a second
    // time.
    m_hBar->setValue(m_hPos);
    m_vBar->setValue(m_vPos);
}

// Sphere and volume turn about Z (the horizontal bar's axis), the cylinder about its own axis:
// X with the mode flag (the vertical bar's), Y without (the horizontal bar's).
void C3DDetailsDlg::OnTick()
{
    if (m_d.kind == details3d::kCylinder && m_d.orientation != 0) {
        // The position is counted along with each turn, going from 359 to 0, so that later
        // scrolling continues from where the rotation has come.
        m_vPos = Wrapped(m_vPos + 1);
        m_preview->Turn(1, 0, 0);
    } else if (m_d.kind == details3d::kCylinder) {
        m_hPos = Wrapped(m_hPos + 1);
        m_preview->Turn(0, 1, 0);
    } else {
        m_hPos = Wrapped(m_hPos + 1);
        m_preview->Turn(0, 0, 1);
    }
}

// Turns a bar action into a step and adds it to the pending movement. From 355 a page step of 10
// puts the bar at 5 but still adds 10, so the model turns on by 10 degrees and not back by 350.
void C3DDetailsDlg::OnScroll(bool horizontal, int action)
{
    QScrollBar* bar = horizontal ? m_hBar : m_vBar;
    int& position = horizontal ? m_hPos : m_vPos;
    int& pending = horizontal ? m_hPending : m_vPending;
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: step = 1; break;
    case QAbstractSlider::SliderSingleStepSub: step = -1; break;
    case QAbstractSlider::SliderPageStepAdd: step = 10; break;
    case QAbstractSlider::SliderPageStepSub: step = -10; break;
    // A drag, or a jump to an end, is measured from the thumb's new place. Dragged from 20 to 30
    // and then to 45, the thumb gives steps of 10 and 15, and 25 degrees are pending on release.
    default: step = bar->sliderPosition() - position; break;
    }
    position = action == QAbstractSlider::SliderMove ? bar->sliderPosition() : Wrapped(position + step);
    pending += step;
    // Qt signals the action after moving the slider but before taking over the value, so the
    // wrapped position set here replaces the one Qt had limited to the bar's range.
    bar->setSliderPosition(position);
    // A drag of the thumb turns the model when it is let go; every other action ends at once.
    if (action != QAbstractSlider::SliderMove)
        ApplyScroll(horizontal);
}

// The movement gathered while scrolling turns the model when the scrolling ends: the vertical
// bar about X (Z for an upright cylinder), the horizontal one about Z (Y for an upright one).
void C3DDetailsDlg::ApplyScroll(bool horizontal)
{
    int& pending = horizontal ? m_hPending : m_vPending;
    const int d = pending;
    // Cleared at once so that the same movement is not applied twice; a release without movement
    // finds 0 and turns nothing.
    pending = 0;
    if (d == 0)
        return;
    const bool upright = m_d.kind == details3d::kCylinder && m_d.orientation == 0;
    if (horizontal)
        upright ? m_preview->Turn(0, d, 0) : m_preview->Turn(0, 0, d);
    else
        upright ? m_preview->Turn(0, 0, d) : m_preview->Turn(d, 0, 0);
}

// Takes over the edits, compares a volume's bound with the spread of its sensors, writes typeScale
// back and closes. Edits that fail the exchange keep the dialog open.
void C3DDetailsDlg::onOK()
{
    if (!updateData(true))
        return;
    if (m_d.kind == details3d::kVolume && !Picture()) {
        const std::size_t count = std::min<std::size_t>(m_d.sensorCount, m_d.sensors.size());
        const std::int32_t span = details3d::LargestDistance(
            std::vector<TAG_LOC_SENSOR3D>(m_d.sensors.begin(), m_d.sensors.begin() + std::ptrdiff_t(count)));
        // With a bound of 1000 and a largest sensor distance of 1500 the operator is asked: Yes
        // raises the bound to 1500, No closes with 1000, and Cancel returns to the dialog. The
        // question shows both lengths in the displayed unit.
        if (m_bound < span) {
            const std::string unit = m_boundUnits.GetUnitText();
            const std::string question = plat::format(text(kBoundTooSmall), m_boundUnits.FormatConverted(m_bound, false),
                                                      unit, m_boundUnits.FormatConverted(span, false), unit);
            const int answer = prompt().messageBox(question, text(kInputError),
                                                   plat::MB_YESNOCANCEL | plat::MB_ICONWARNING);
            if (answer == plat::IDCANCEL)
                return;
            if (answer == plat::IDYES) {
                m_bound = span;
                updateData(false);
            }
        }
    }
    // With Picture() a volume's typeScale already holds the colour set in OnFilter, so it must not
    // be overwritten with the bound.
    if (m_d.kind == details3d::kVolume) {
        if (!Picture())
            m_d.typeScale = m_bound;
    } else {
        m_d.typeScale = std::int32_t(m_maxVelocity);
    }
    // Stopped before the dialog ends, so that no further tick turns the preview.
    m_timer->stop();
    endDialog(plat::IDOK);
}
