/*
 * Places the sensors of a linear group along a scale of length L and edits the values stored with
 * them. Sensor positions are kept in d_ as millimetres from the left end; the origin shift is
 * subtracted only where a position or a scale label is shown. Handlers first call updateData(true)
 * to take in what was typed, then change d_ and the field members, and finish with
 * updateData(false) and Redraw. The channel and reference lists decide which sensor the shift
 * field moves and what it is measured from, whether the move is typed or dragged. The histogram
 * scale is kept both as a number and as text, so that an untouched text does not cost precision.
 */
#include "main/locsetup/CLinearSchemeDlg.h"

#include "common/ui/FieldWidths.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/SchemeDetailsDialogs.h"
#include "main/locsetup/SchemePlot.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/SchemeAdvancedOptions.h"
#include "main/locsetup/model/SchemeSensorLayout.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include "common/ReadDecimal.h"
#include "common/RoundToInt.h"
#include "common/ui/CanvasWidget.h"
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
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kVelocityLabel = 28005, kConstantsGroup = 28006, kImageLabel = 1033, kManualGroup = 28061,
              kChannelsLabel = 28062, kReferenceLabel = 28064, kCoordinatesGroup = 26042, kChannelLabel = 28011;

// kScaleItems is the first of three consecutive texts, one per scale mode in the order 0, 1, 2.
constexpr std::uint32_t kTitle = 24740, kScaleItems = 24747, kOriginItem = 24756, kSensorItem = 24757,
                        kLeftItem = 24758, kRightItem = 24759, kPercentRefused = 24767, kLengthRefused = 24768,
                        kInputError = 151;

constexpr COLORREF kBackground = RGB(190, 190, 190);
constexpr COLORREF kScaleColour = RGB(70, 70, 70);
// The scale runs from x 10 to 45 pixels short of the right edge, at y 35.
constexpr int kLeft = 10, kRightMargin = 45, kAxisY = 35;

// A scale value in a mode: 0 the bar count, 1 a bar's width in percent, 2 in millimetres.
double FromCount(int mode, double count, double length)
{
    // A count of 0 is handed back as it is, which keeps the division below from dividing by zero.
    if (mode == 0 || count == 0)
        return count;
    // The same division works both ways, so the function also turns a percentage or a bar width
    // back into a count. With a length of 2000, 50 bars give 2 percent or 40 mm, and 100 / 2 and
    // 2000 / 40 both give 50 again.
    return (mode == 1 ? 100.0 : length) / count;
}

} // namespace

CLinearSchemeDlg::CLinearSchemeDlg(LocSetupEnvironment& env, const LinearDetails& details, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , d_(details)
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    // The mode serves as a combo box index and selects the branches of FromCount, so a stored
    // value outside 0 to 2 is pulled into that range first.
    mode_ = previousMode_ = std::clamp(d_.scaleMode, 0, 2);
    Build();
}

CanvasWidget* CLinearSchemeDlg::Picture() const
{
    return item<CanvasWidget>(IDC_PICTURE);
}

void CLinearSchemeDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* picture = addItem(IDC_PICTURE, new SchemePlot(this, kBackground));
    // The minimum width also keeps the axis longer than zero: MouseMove clamps to the span from
    // kLeft to width - kRightMargin, and std::clamp needs its lower bound to be no greater than
    // its upper one.
    picture->setMinimumSize(600, 60);
    top->addWidget(picture, 1);
    connect(picture, &SchemePlot::pressed, this, &CLinearSchemeDlg::MouseDown);
    connect(picture, &SchemePlot::moved, this, &CLinearSchemeDlg::MouseMove);
    connect(picture, &SchemePlot::released, this, &CLinearSchemeDlg::MouseUp);
    connect(picture, &SchemePlot::resized, this, &CLinearSchemeDlg::Redraw);

    auto* row = new QHBoxLayout;
    auto* manual = addItem(kManualGroup, new QGroupBox);
    auto* m = new QGridLayout(manual);
    m->addWidget(addItem(kChannelsLabel, new QLabel), 0, 0);
    m->addWidget(addItem(IDC_CHANNELS, new QComboBox), 0, 1);
    m->addWidget(addItem(IDC_AUTO, new QCheckBox), 0, 2);
    m->addWidget(addItem(IDC_SHIFT_LABEL, new QLabel), 1, 0);
    m->addWidget(addItem(IDC_SHIFT, new QLineEdit), 1, 1);
    m->addWidget(addItem(IDC_APPLY, new QPushButton), 1, 2);
    m->addWidget(addItem(kReferenceLabel, new QLabel), 2, 0);
    m->addWidget(addItem(IDC_REFERENCE, new QComboBox), 2, 1);
    m->addWidget(addItem(IDC_IMPORT, new QPushButton), 2, 2);
    row->addWidget(manual);

    auto* coordinates = addItem(kCoordinatesGroup, new QGroupBox);
    auto* c = new QGridLayout(coordinates);
    c->addWidget(addItem(kChannelLabel, new QLabel), 0, 0);
    auto* channel = addItem(IDC_CHANNEL_TEXT, new QLineEdit);
    channel->setReadOnly(true);
    c->addWidget(channel, 0, 1);
    c->addWidget(addItem(IDC_X_LABEL, new QLabel), 1, 0);
    auto* shown = addItem(IDC_SHOWN_X, new QLineEdit);
    shown->setReadOnly(true);
    c->addWidget(shown, 1, 1);
    c->addWidget(addItem(IDC_ARRANGE, new QPushButton), 2, 0);
    c->addWidget(addItem(IDC_ORIGIN_SHIFT, new QPushButton), 2, 1);
    row->addWidget(coordinates);

    auto* constants = addItem(kConstantsGroup, new QGroupBox);
    auto* k = new QGridLayout(constants);
    k->addWidget(addItem(kVelocityLabel, new QLabel), 0, 0);
    k->addWidget(addItem(IDC_VELOCITY, new QLineEdit), 0, 1);
    k->addWidget(addItem(IDC_SCALE_MODE, new QComboBox), 1, 0);
    k->addWidget(addItem(IDC_SCALE, new QLineEdit), 1, 1);
    k->addWidget(addItem(kImageLabel, new QLabel), 2, 0);
    k->addWidget(addItem(IDC_IMAGE_SIZE, new QLineEdit), 2, 1);
    row->addWidget(constants);
    top->addLayout(row);

    auto* foot = new QHBoxLayout;
    auto* filter = addItem(IDC_FILTER, new QPushButton);
    auto* advanced = addItem(IDC_ADVANCED, new QPushButton);
    foot->addWidget(filter);
    foot->addWidget(advanced);
    foot->addStretch();
    top->addLayout(foot);
    DialogButtons::AddOkCancel(*this, *foot);

    for (const int id : {IDC_SHIFT, IDC_CHANNEL_TEXT, IDC_SHOWN_X, IDC_VELOCITY, IDC_SCALE, IDC_IMAGE_SIZE})
        field_widths::FitDigits(*item<QLineEdit>(id), 7);
    for (const int id : {IDC_CHANNELS, IDC_REFERENCE, IDC_SCALE_MODE})
        field_widths::FitEntries(*item<QComboBox>(id));

    connect(item<QPushButton>(IDC_APPLY), &QPushButton::clicked, this, &CLinearSchemeDlg::OnApply);
    connect(item<QPushButton>(IDC_IMPORT), &QPushButton::clicked, this, &CLinearSchemeDlg::OnImport);
    connect(item<QPushButton>(IDC_ARRANGE), &QPushButton::clicked, this, &CLinearSchemeDlg::OnArrange);
    connect(item<QPushButton>(IDC_ORIGIN_SHIFT), &QPushButton::clicked, this, &CLinearSchemeDlg::OnShiftOrigin);
    connect(filter, &QPushButton::clicked, this, &CLinearSchemeDlg::OnFilter);
    connect(advanced, &QPushButton::clicked, this, &CLinearSchemeDlg::OnAdvanced);
    // The activated signal comes only from the operator's choice, not from setCurrentIndex. Code
    // that changes these lists itself therefore has to call UpdateSensorFields afterwards.
    for (int id : {IDC_CHANNELS, IDC_REFERENCE})
        connect(item<QComboBox>(id), &QComboBox::activated, this, &CLinearSchemeDlg::UpdateSensorFields);
    connect(item<QComboBox>(IDC_SCALE_MODE), &QComboBox::activated, this, &CLinearSchemeDlg::OnScaleModeChange);
}

void CLinearSchemeDlg::SetTexts()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 24741},
                               {2, 24742},
                               {IDC_ADVANCED, 24743},
                               {IDC_FILTER, 24744},
                               {kConstantsGroup, 24745},
                               {kVelocityLabel, 24746},
                               {kImageLabel, 24750},
                               {kManualGroup, 24751},
                               {kChannelsLabel, 24752},
                               {IDC_AUTO, 24753},
                               {IDC_SHIFT_LABEL, 24754},
                               {kReferenceLabel, 24755},
                               {IDC_IMPORT, 24760},
                               {IDC_APPLY, 24761},
                               {kCoordinatesGroup, 24762},
                               {kChannelLabel, 24763},
                               {IDC_X_LABEL, 24764},
                               {IDC_ARRANGE, 24765},
                               {IDC_ORIGIN_SHIFT, 24766}});
    auto* modes = item<QComboBox>(IDC_SCALE_MODE);
    for (std::uint32_t i = 0; i < 3; ++i)
        modes->addItem(QString::fromStdString(text(kScaleItems + i)));
    modes->setCurrentIndex(mode_);
}

std::string CLinearSchemeDlg::ChannelName(const TAG_LOC_SENSOR& s) const
{
    return env_.kernel.H_GetChanString(std::uint32_t(s.channel), std::uint32_t(s.kind), 1, -1);
}

// The order of the reference entries is a contract with ReferencePosition: the origin, the sensors
// in the order of d_.sensors, the left end, the right end. With three sensors the origin is 0, the
// sensors are 1 to 3, and the ends are 4 and 5.
void CLinearSchemeDlg::FillLists()
{
    auto* channels = item<QComboBox>(IDC_CHANNELS);
    auto* reference = item<QComboBox>(IDC_REFERENCE);
    channels->clear();
    reference->clear();
    reference->addItem(QString::fromStdString(text(kOriginItem)));
    for (const TAG_LOC_SENSOR& s : d_.sensors) {
        const std::string name = ChannelName(s);
        channels->addItem(QString::fromStdString(plat::format("%s", name)));
        reference->addItem(QString::fromStdString(plat::format(text(kSensorItem), name)));
    }
    reference->addItem(QString::fromStdString(text(kLeftItem)));
    reference->addItem(QString::fromStdString(text(kRightItem)));
    channels->setCurrentIndex(0);
    reference->setCurrentIndex(0);
}

// Keeps a second copy of the text, against which a later edit by the operator is detected. The
// control itself changes only at the next updateData(false).
void CLinearSchemeDlg::ShowScaleText(float value)
{
    scaleText_ = plat::format(mode_ == 0 ? "%.0f" : "%.3f", double(value));
    keptScaleText_ = scaleText_;
}

bool CLinearSchemeDlg::onInitDialog()
{
    units_.Refresh();
    SetTexts();
    FillLists();
    ShowScaleText(d_.shownScale);
    units_.AddEdit(item<QLineEdit>(IDC_SHIFT), &shift_);
    units_.AddEdit(item<QLineEdit>(IDC_SHOWN_X), &shownX_);
    units_.AddStatic(item<QLabel>(IDC_SHIFT_LABEL));
    units_.AddStatic(item<QLabel>(IDC_X_LABEL));
    units_.AddCombo(item<QComboBox>(IDC_SCALE_MODE));
    units_.RelabelStatics();
    units_.RelabelCombos();
    // The fields have to be filled before UpdateSensorFields runs, because that method starts by
    // reading them back into the members.
    updateData(false);
    UpdateSensorFields();
    Redraw();
    return true;
}

void CLinearSchemeDlg::doDataExchange(DataExchange& dx)
{
    // The exchange needs an unsigned value, so a negative velocity is raised to 0 here and stored
    // back as 0, even when the fields are only being filled.
    std::uint32_t velocity = std::uint32_t(std::max(d_.velocityMs, 0));
    dx.unsignedInt(IDC_VELOCITY, velocity, 0, 10000);
    d_.velocityMs = std::int32_t(velocity);
    dx.integer(IDC_IMAGE_SIZE, d_.sensorImageSize, 0, 1000);
    dx.text(IDC_CHANNEL_TEXT, channelText_);
    dx.check(IDC_AUTO, auto_);
    dx.comboIndex(IDC_SCALE_MODE, mode_);
    // The scale travels as plain text; its number and its range are dealt with in ReadScaleText
    // and onOK, since both depend on the mode.
    dx.text(IDC_SCALE, scaleText_);
    units_.ConvertEdits(dx.saving());
}

int CLinearSchemeDlg::SelectedSensor() const
{
    const int k = item<QComboBox>(IDC_CHANNELS)->currentIndex();
    // Gives -1 for an empty list too, so callers must test the result before indexing d_.sensors.
    return k >= 0 && std::size_t(k) < d_.sensors.size() ? k : -1;
}

std::int32_t CLinearSchemeDlg::ReferencePosition() const
{
    const int s = item<QComboBox>(IDC_REFERENCE)->currentIndex();
    const int n = int(d_.sensors.size());
    // No selection (-1) counts as the origin as well.
    if (s <= 0)
        return d_.originShiftXMm;
    if (s <= n)
        return d_.sensors[std::size_t(s - 1)].x;
    return s == n + 1 ? 0 : d_.lengthMm;
}

// Works out the shift and the shown X of the chosen sensor. With the sensor at 1200, the reference
// sensor at 500 and an origin shift of 200, the shift is 700 and the shown X is 1000.
void CLinearSchemeDlg::UpdateSensorFields()
{
    // Reading first keeps what was typed in the other fields, which the closing updateData(false)
    // would otherwise overwrite with old values.
    if (!updateData(true))
        return;
    const int k = SelectedSensor();
    if (k >= 0) {
        const TAG_LOC_SENSOR& s = d_.sensors[std::size_t(k)];
        shift_ = s.x - ReferencePosition();
        shownX_ = s.x - d_.originShiftXMm;
        channelText_ = ChannelName(s);
    }
    updateData(false);
}

void CLinearSchemeDlg::OnApply()
{
    if (!updateData(true))
        return;
    const int k = SelectedSensor();
    if (k < 0)
        return;
    TAG_LOC_SENSOR& s = d_.sensors[std::size_t(k)];
    // The sum is made in 64 bits, so that a huge typed shift cannot overflow before the range
    // test.
    const std::int64_t e = std::int64_t(ReferencePosition()) + shift_;
    // A sensor may stand on either end but not beyond it: with a length of 2000, a shift of 600
    // from a reference at 1500 gives 2100 and is refused. The shift field then returns to the
    // sensor's unchanged position.
    if (e < 0 || e > d_.lengthMm) {
        shift_ = s.x - ReferencePosition();
        updateData(false);
        LocSetupPrompt(strings(), prompt()).InputError(kInputError);
        return;
    }
    s.x = std::int32_t(e);
    // Steps on for placing sensors in a chain: the sensor just placed becomes the reference (its
    // entry is k + 1, after the origin) and the next channel is selected, going back to the first
    // after the last.
    if (auto_ != 0) {
        item<QComboBox>(IDC_REFERENCE)->setCurrentIndex(k + 1);
        item<QComboBox>(IDC_CHANNELS)->setCurrentIndex(std::size_t(k) + 1 < d_.sensors.size() ? k + 1 : 0);
    }
    UpdateSensorFields();
    Redraw();
}

void CLinearSchemeDlg::OnArrange()
{
    SchemeSensorLayout::Arrange(d_.sensors, d_.lengthMm);
    UpdateSensorFields();
    Redraw();
}

void CLinearSchemeDlg::OnImport()
{
    SchemeDetailsDialogs::ImportCoordinates(env_, 1, d_.sensors);
    UpdateSensorFields();
    Redraw();
}

void CLinearSchemeDlg::OnFilter()
{
    LocFilterOptions& f = d_.common.filter;
    // A filter that is off and has no upper bound yet is offered the whole length as its range.
    if (f.xOn == 0 && f.xMax == 0)
        f.xMax = d_.lengthMm;
    SchemeDetailsDialogs::EditFilter(env_, this, d_.common);
}

void CLinearSchemeDlg::OnShiftOrigin()
{
    const auto origin = SchemeDetailsDialogs::ShiftOrigin(env_, this, {d_.originShiftXMm, d_.originShiftYMm});
    if (!origin)
        return;
    LocFilterOptions& f = d_.common.filter;
    // The filter bounds are moved with both the old and the new shift, so this has to come before
    // the old one is overwritten below. The sensors' stored positions stay as they are; only their
    // shown values change.
    SchemeAdvancedOptions::MoveFilterBounds(f.xMin, f.xMax, d_.originShiftXMm, origin->x, d_.lengthMm);
    d_.originShiftXMm = origin->x;
    d_.originShiftYMm = origin->y;
    UpdateSensorFields();
    Redraw();
}

void CLinearSchemeDlg::OnAdvanced()
{
    SchemeDetailsDialogs::Advanced offer;
    offer.opener = LocOptionsOpener::Linear;
    offer.packDistance = d_.lengthMm;
    offer.presetObjectSize = true;
    SchemeDetailsDialogs::EditAdvanced(env_, this, offer, d_.common, d_.timeReference);
}

void CLinearSchemeDlg::ReadScaleText()
{
    // An unchanged text is not read back, because it holds at most three decimals: 30 bars are
    // 3.3333 percent, shown as 3.333, and the stored value keeps the further digits.
    if (scaleText_ != keptScaleText_)
        d_.shownScale = float(ReadDecimal(scaleText_));
}

// Converts the scale value by way of the bar count. After updateData(true) mode_ is already the
// new choice while the text still belongs to previousMode_. With a length of 2000, going from 2
// percent to millimetres gives 100 / 2 = 50 bars and then 2000 / 50 = 40.
void CLinearSchemeDlg::OnScaleModeChange()
{
    if (!updateData(true))
        return;
    // On leaving mode 2 the text is read even when it was not edited, so the value goes on as it
    // was shown, with three decimals.
    if (scaleText_ != keptScaleText_ || previousMode_ == 2)
        d_.shownScale = float(ReadDecimal(scaleText_));
    const double count = FromCount(previousMode_, d_.shownScale, d_.lengthMm);
    d_.shownScale = float(FromCount(mode_, count, d_.lengthMm));
    ShowScaleText(d_.shownScale);
    previousMode_ = mode_;
    d_.scaleMode = mode_;
    updateData(false);
}

void CLinearSchemeDlg::onOK()
{
    SchemeSensorLayout::SortByPosition(d_.sensors);
    if (!updateData(true))
        return;
    ReadScaleText();
    const double v = d_.shownScale;
    std::string refusal;
    // The ranges are written as negated conditions, so a value that is not a number is refused as
    // well.
    if (mode_ == 1 && !(v > 0 && v <= 100))
        refusal = text(kPercentRefused);
    else if (mode_ == 2 && !(v > 0 && v <= d_.lengthMm))
        refusal = text(kLengthRefused) + plat::format("%.0f", double(d_.lengthMm));
    if (!refusal.empty()) {
        env_.prompt.messageBox(refusal, {}, plat::MB_OK);
        // The dialog stays open with the whole scale text selected, ready to be typed over.
        auto* edit = item<QLineEdit>(IDC_SCALE);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    d_.scaleMode = mode_;
    DialogBase::onOK();
}

double CLinearSchemeDlg::PixelsPerMm() const
{
    const int width = Picture()->width();
    // The 55 pixels are kLeft and kRightMargin together. A picture 655 wide and a length of 2000
    // give 0.3 pixels per millimetre; a length of 0 gives 0, which callers must not divide by.
    return d_.lengthMm > 0 ? double(width - 55) / d_.lengthMm : 0.0;
}

int CLinearSchemeDlg::DotLeft(const TAG_LOC_SENSOR& s) const
{
    // The dot is 10 pixels wide, so starting it at 5 puts its centre at kLeft plus the scaled
    // position. At 0.3 pixels per millimetre a sensor at 1000 covers x 305 to 315, around 310.
    return RoundToInt(s.x * PixelsPerMm()) + 5;
}

void CLinearSchemeDlg::DrawScheme(GdiCanvas& dc, int width, int height) const
{
    // The factor comes from the width passed in and not from PixelsPerMm, which measures the
    // picture control, so the drawing fits a canvas of another size too.
    const double ppm = d_.lengthMm > 0 ? double(width - 55) / d_.lengthMm : 0.0;
    dc.FillRect({0, 0, width, height}, GdiBrush{BS_SOLID, kBackground});
    dc.SetBkColor(kBackground);
    dc.SetTextColor(kScaleColour);
    dc.SelectPen(GdiPen{PS_SOLID, 0, kScaleColour});
    dc.MoveTo(kLeft, kAxisY);
    dc.LineTo(width - kRightMargin, kAxisY);
    for (int i = 0; i <= 4; ++i) {
        const int x = kLeft + RoundToInt(i * (width - 55) / 4.0);
        dc.MoveTo(x, kAxisY);
        dc.LineTo(x, kAxisY + 5);
        // Labels count from the shifted origin and can be negative: a length of 2000 and a shift
        // of 200 give -200, 300, 800 and 1300 mm before conversion to the shown unit. The last
        // tick has no label.
        if (i < 4)
            dc.TextOut(x, kAxisY + 10, units_.FormatConverted(i * d_.lengthMm / 4.0 - d_.originShiftXMm, false));
    }
    // Drawn from last to first, so that of overlapping dots the one with the lowest index lies on
    // top. SensorAt searches from the first and so finds the dot that is seen.
    for (auto s = d_.sensors.rbegin(); s != d_.sensors.rend(); ++s) {
        const int p = RoundToInt(s->x * ppm);
        dc.SelectPen(GdiPen{PS_SOLID, 0, s->colour});
        dc.SelectBrush(GdiBrush{BS_SOLID, s->colour});
        dc.Ellipse(p + 5, 30, p + 15, 40);
        dc.TextOut(p + 5, 12, ChannelName(*s));
    }
}

int CLinearSchemeDlg::SensorAt(int x, int y) const
{
    for (std::size_t i = 0; i < d_.sensors.size(); ++i) {
        const int left = DotLeft(d_.sensors[i]);
        // The hit area is the square around the dot, with its right and lower edges excluded; it
        // has to follow the ellipse in DrawScheme.
        if (x >= left && x < left + 10 && y >= 30 && y < 40)
            return int(i);
    }
    return -1;
}

void CLinearSchemeDlg::Redraw()
{
    CanvasWidget* picture = Picture();
    DrawScheme(picture->canvas(), picture->width(), picture->height());
    picture->drawNow();
}

void CLinearSchemeDlg::MouseDown(int x, int y)
{
    const int hit = SensorAt(x, y);
    // A press on a dot starts no drag while a field is refused. Taking the fields in here also
    // matters for MouseMove, which writes them all back without reading them.
    if (hit < 0 || !updateData(true))
        return;
    dragged_ = hit;
    item<QComboBox>(IDC_CHANNELS)->setCurrentIndex(hit);
    UpdateSensorFields();
    Picture()->setCursor(Qt::PointingHandCursor);
}

void CLinearSchemeDlg::MouseMove(int x, int y)
{
    CanvasWidget* picture = Picture();
    if (dragged_ < 0) {
        if (SensorAt(x, y) >= 0)
            picture->setCursor(Qt::PointingHandCursor);
        else
            picture->unsetCursor();
        return;
    }
    const double ppm = PixelsPerMm();
    // Without a usable scale the division below would have no meaning, so the sensor stays where
    // it is.
    if (ppm <= 0)
        return;
    x = std::clamp(x, kLeft, picture->width() - kRightMargin);
    TAG_LOC_SENSOR& s = d_.sensors[std::size_t(dragged_)];
    // Inverts the drawing: at 0.3 pixels per millimetre, x 310 gives (310 - 10) / 0.3 = 1000. The
    // second clamp holds the rounded result within the length.
    s.x = std::clamp(RoundToInt((x - kLeft) / ppm), 0, d_.lengthMm);
    shownX_ = s.x - d_.originShiftXMm;
    // A sensor that is its own reference has a shift of 0 wherever it is dragged.
    shift_ = item<QComboBox>(IDC_REFERENCE)->currentIndex() == dragged_ + 1 ? 0 : s.x - ReferencePosition();
    updateData(false);
    Redraw();
}

void CLinearSchemeDlg::MouseUp(int, int)
{
    // A release without a drag, such as after a press beside the dots, changes nothing.
    if (dragged_ < 0)
        return;
    dragged_ = -1;
    updateData(false);
    Redraw();
}
