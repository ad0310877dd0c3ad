/*
 * Lets the user edit a private copy of one axis's state. The constructor builds the controls for
 * all kinds of axis; onInitDialog fills them and hides those this axis has no use for. Flags and
 * whole numbers travel through updateData and doDataExchange. The From and To texts need unit
 * conversion, so OnRangeEdited stores them at each change on a time axis and ReadRange reads them
 * on demand on the others. onOK gathers everything into the copy and closes only if the axis
 * accepts it, while the buttons for all graphs publish at once, whatever happens to the dialog
 * later.
 */
#include "main/graphs/CAxisSetupDlg.h"

#include "common/RoundToInt.h"
#include "common/ui/DataExchange.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IAxisSetupTarget.h"
#include "main/graphs/IGraphFrameServices.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr std::uint32_t kTitle = 23117;
// One sixtieth and one 3600th, rounded. onOK scales the axis's value factor with them, while the
// range texts use the exact 60 and 3600 of UnitDivisor.
constexpr double kPerMinute = 0.016666668;
constexpr double kPerHour = 0.00027777778;
constexpr std::uint32_t kSameColours = 144;

// Pairs a control id with its string table id. Ids 1 and 2 are the accept and reject buttons; ids
// such as 28042, which have no name in the class, belong to group boxes and labels.
struct Caption {
    int id;
    std::uint32_t text;
};
// Control texts from the string table.
constexpr Caption kCaptions[] = {
    {1, 23118}, {2, 23119}, {28042, 23120}, {1442, 23121}, {1443, 23122}, {28043, 23123}, {1030, 23124},
    {1037, 23125}, {1284, 23126}, {1033, 23127}, {1034, 23128}, {1285, 23129}, {1025, 23130},
    {1038, 23131}, {1026, 23132}, {1028, 23133}, {28044, 23134}, {28045, 23135}, {26041, 23136},
    {28047, 23137}, {28048, 23138}, {1355, 23139}, {1356, 23140}, {1039, 23141}, {1398, 23142},
    {1399, 23143}, {1358, 23144}, {1448, 23145}, {1040, 23146}, {1031, 23147}, {1352, 23148},
    {1353, 23149}, {1084, 23150},
};

} // namespace

// The state is copied here, so edits stay in the dialog until SetState. The axis and env are held
// by reference, env also inside the length unit callback, and both must outlive the dialog.
CAxisSetupDlg::CAxisSetupDlg(IAxisSetupTarget& axis, bool threeD, GraphEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), m_axis(axis), m_env(env), m_threeD(threeD),
      m_timeAxis(axis.IsTimeAxis()), m_state(axis.State()),
      m_lengthUnits(env.strings, [&env] { return env.LengthUnitKind(); }), m_valueKind(axis.ValueKind()), m_logAllowed(axis.LogAllowed())
{
    BuildControls();
}

void CAxisSetupDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* type = addItem(28042, new QGroupBox(this));
    auto* typeLayout = new QHBoxLayout(type);
    // Qt makes radio buttons under one parent exclude each other, so each set has its own group
    // box. With a shared parent, choosing a time unit would clear the scale type.
    typeLayout->addWidget(addItem(IDC_LINEAR, new QRadioButton(type)));
    typeLayout->addWidget(addItem(IDC_LOG, new QRadioButton(type)));
    layout->addWidget(type);

    auto* range = addItem(28043, new QGroupBox(this));
    auto* grid = new QGridLayout(range);
    grid->addWidget(addItem(IDC_AUTO, new QCheckBox(range)), 0, 0);
    grid->addWidget(addItem(IDC_AUTO_LOW, new QCheckBox(range)), 0, 1);
    grid->addWidget(addItem(28044, new QLabel(range)), 1, 0);
    grid->addWidget(addItem(IDC_FROM, new QLineEdit(range)), 1, 1);
    grid->addWidget(addItem(28045, new QLabel(range)), 2, 0);
    grid->addWidget(addItem(IDC_TO, new QLineEdit(range)), 2, 1);
    grid->addWidget(addItem(IDC_RANGE_ALL, new QPushButton(range)), 3, 1);
    grid->addWidget(addItem(IDC_SCROLL, new QCheckBox(range)), 4, 0);
    grid->addWidget(addItem(IDC_SCROLL_SIZE, new QLineEdit(range)), 4, 1);
    layout->addWidget(range);

    auto* view = addItem(26041, new QGroupBox(this));
    auto* viewGrid = new QGridLayout(view);
    viewGrid->addWidget(addItem(28047, new QLabel(view)), 0, 0);
    viewGrid->addWidget(addItem(IDC_DIVISIONS, new QLineEdit(view)), 0, 1);
    viewGrid->addWidget(addItem(IDC_DIV_FIXED, new QCheckBox(view)), 0, 2);
    viewGrid->addWidget(addItem(28048, new QLabel(view)), 1, 0);
    viewGrid->addWidget(addItem(IDC_MINOR, new QLineEdit(view)), 1, 1);
    viewGrid->addWidget(addItem(IDC_MINOR_FIXED, new QCheckBox(view)), 1, 2);
    viewGrid->addWidget(addItem(IDC_SHOW, new QCheckBox(view)), 2, 0);
    // IDC_SIDE has no entry in kCaptions, so the box gets its label here.
    viewGrid->addWidget(addItem(IDC_SIDE, new QCheckBox(QString::fromUtf8("\xe2\x87\x84"), view)), 2, 1);
    viewGrid->addWidget(addItem(IDC_THRESHOLD, new QCheckBox(view)), 2, 2);
    viewGrid->addWidget(addItem(IDC_MARKER, new QCheckBox(view)), 3, 0);
    viewGrid->addWidget(addItem(IDC_NORMALISE, new QCheckBox(view)), 3, 1);
    viewGrid->addWidget(addItem(IDC_TEXT_COLOR, new QPushButton(view)), 4, 0);
    viewGrid->addWidget(addItem(IDC_BACKGROUND, new QPushButton(view)), 4, 1);
    viewGrid->addWidget(addItem(IDC_COLOR_ALL, new QPushButton(view)), 4, 2);
    layout->addWidget(view);

    auto* osc = addItem(IDC_OSC_GROUP, new QGroupBox(this));
    auto* oscLayout = new QHBoxLayout(osc);
    for (int id : {IDC_ADC, IDC_MCV, IDC_DB})
        oscLayout->addWidget(addItem(id, new QRadioButton(osc)));
    layout->addWidget(osc);

    auto* time = addItem(IDC_TIME_GROUP, new QGroupBox(this));
    auto* timeLayout = new QHBoxLayout(time);
    for (int id : {IDC_SEC, IDC_MIN, IDC_HOUR})
        timeLayout->addWidget(addItem(id, new QRadioButton(time)));
    timeLayout->addWidget(addItem(IDC_TIME_ALL, new QPushButton(time)));
    layout->addWidget(time);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(addItem(1, new QPushButton(this)), QDialogButtonBox::AcceptRole);
    buttons->addButton(addItem(2, new QPushButton(this)), QDialogButtonBox::RejectRole);
    // Accepting does not close the dialog by itself: onOK may return early and leave it open for a
    // correction.
    connect(buttons, &QDialogButtonBox::accepted, this, &CAxisSetupDlg::onOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAxisSetupDlg::onCancel);
    layout->addWidget(buttons);

    // Hidden, yet still part of doDataExchange, so the values the axis came with survive OK. A
    // state with fixed divisions also keeps the Divisions field disabled through the hidden
    // IDC_DIV_FIXED.
    for (int id : {IDC_AUTO_LOW, IDC_MINOR, IDC_DIV_FIXED, IDC_MINOR_FIXED})
        showItem(id, false);

    // The clicked signal follows a user's click and not a change of the check mark from code, so
    // onInitDialog and OnAutoChanged can set boxes without starting these handlers.
    const auto onClick = [this](int id, auto handler) {
        connect(item<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_AUTO, [this] { OnAutoChanged(); });
    onClick(IDC_LINEAR, [this] { EnableFields(); });
    onClick(IDC_LOG, [this] { EnableFields(); });
    onClick(IDC_SCROLL, [this] { EnableFields(); });
    onClick(IDC_SEC, [this] { OnTimeUnit(axis_unit::SECONDS); });
    onClick(IDC_MIN, [this] { OnTimeUnit(axis_unit::MINUTES); });
    onClick(IDC_HOUR, [this] { OnTimeUnit(axis_unit::HOURS); });
    // The oscilloscope buttons just record the unit; unlike the time units they leave the From and
    // To texts as they are.
    onClick(IDC_ADC, [this] { m_state.unit = axis_unit::ADC; });
    onClick(IDC_MCV, [this] { m_state.unit = axis_unit::MICROVOLTS; });
    onClick(IDC_DB, [this] { m_state.unit = axis_unit::DECIBELS; });
    onClick(IDC_TEXT_COLOR, [this] { OnColour(true); });
    onClick(IDC_BACKGROUND, [this] { OnColour(false); });
    onClick(IDC_COLOR_ALL, [this] { OnColourAll(); });
    onClick(IDC_TIME_ALL, [this] { OnTimeUnitAll(); });
    onClick(IDC_RANGE_ALL, [this] { OnRangeAll(); });
    // Unlike clicked, textChanged also fires when code sets the text, so m_updating must be raised
    // around such changes.
    connect(item<QLineEdit>(IDC_FROM), &QLineEdit::textChanged, this, [this] { OnRangeEdited(false); });
    connect(item<QLineEdit>(IDC_TO), &QLineEdit::textChanged, this, [this] { OnRangeEdited(true); });
}

// Builds the format first: with two decimals it becomes "%.2f", and 1.234 is written as 1.23.
// Negative Decimals() count as 0.
std::string CAxisSetupDlg::ValueText(double value) const
{
    const std::string format = plat::format("%%.%uf", unsigned(std::max(m_axis.Decimals(), 0)));
    return plat::format(format, value);
}

std::string CAxisSetupDlg::RangeText(double value) const
{
    return m_axis.ShowsLengths() ? m_lengthUnits.FormatConverted(value, false) : ValueText(value);
}

double CAxisSetupDlg::RangeValue(double typed) const
{
    return m_axis.ShowsLengths() ? m_lengthUnits.Convert(typed, true) : typed;
}

// Seconds in the chosen unit, 1 for units other than minutes and hours. With a TimeFactor() of
// 0.001, raw 120000 is 120 seconds, and divided by 60 it shows as 2 minutes.
double CAxisSetupDlg::UnitDivisor() const
{
    return m_state.unit == axis_unit::MINUTES ? 60.0 : m_state.unit == axis_unit::HOURS ? 3600.0 : 1.0;
}

bool CAxisSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    for (const Caption& c : kCaptions)
        if (item(c.id))
            setItemTextId(c.id, c.text);
    // Keeps OnRangeEdited from writing the shown texts back into the state. With a time factor of
    // 0.001 and two decimals, raw 1234 shows as 1.23 and would come back as 1230.
    m_updating = true;
    // The time unit buttons offer nothing outside seconds to hours, so another unit on a time axis
    // starts as seconds, before UnitDivisor and the buttons read it.
    if (m_timeAxis && (m_state.unit < axis_unit::SECONDS || m_state.unit > axis_unit::HOURS))
        m_state.unit = axis_unit::SECONDS;
    if (!m_logAllowed)
        m_state.log = 0;
    m_auto = m_state.autoRange != 0;
    m_autoLow = m_state.autoLow != 0;
    m_shown = m_state.shown != 0;
    // The box is ticked when side is 0; onOK turns it round again.
    m_sideInverted = m_state.side == 0;
    m_threshold = m_state.showThreshold != 0;
    m_divFixed = m_state.divisionsFixed != 0;
    m_minorFixed = m_state.minorFixed != 0;
    m_normalise = m_state.normalise != 0;
    m_marker = m_state.showMarker != 0;
    m_scroll = m_state.scrolling != 0;
    m_log = m_state.log != 0;
    m_divisions = m_state.divisions;
    m_minor = m_state.minorDivisions;
    // The scroll size is raw in the state and whole seconds in its field, whatever time unit is
    // chosen: raw 60000 with a factor of 0.001 shows as 60.
    m_scrollSeconds = RoundToInt(m_state.scrollSize * m_axis.TimeFactor());
    // Copies the members into the controls, so all of them must be set by now.
    updateData(false);
    if (m_timeAxis) {
        const double factor = m_axis.TimeFactor() / UnitDivisor();
        setItemText(IDC_FROM, ValueText(m_state.minimum * factor));
        setItemText(IDC_TO, ValueText(m_state.maximum * factor));
    } else {
        setItemText(IDC_FROM, RangeText(m_state.minimum * m_axis.ValueFactor()));
        setItemText(IDC_TO, RangeText(m_state.maximum * m_axis.ValueFactor()));
    }

    // The range can go to all graphs from a time axis, from an axis that follows one, and from
    // three value kinds; otherwise the button is disabled.
    enableItem(IDC_RANGE_ALL, m_timeAxis || m_valueKind == 1 || m_valueKind == 4 || m_valueKind == 5 ||
                                  m_axis.FollowsTimeAxis());
    showItem(IDC_SIDE, !m_threeD);
    const int osc = m_state.unit;
    checkItem(IDC_ADC, osc == axis_unit::ADC);
    checkItem(IDC_MCV, osc == axis_unit::MICROVOLTS);
    checkItem(IDC_DB, osc == axis_unit::DECIBELS);
    // A range test, so it relies on the oscilloscope units standing next to each other in
    // axis_unit.
    const bool oscUnits = osc >= axis_unit::ADC && osc <= axis_unit::DECIBELS;
    for (int id : {IDC_ADC, IDC_MCV, IDC_DB})
        enableItem(id, oscUnits);
    // The controls are hidden and not removed, so doDataExchange still finds them and the
    // threshold flag passes through unchanged.
    if (m_valueKind != 1)
        for (int id : {IDC_ADC, IDC_MCV, IDC_DB, IDC_OSC_GROUP, IDC_THRESHOLD})
            showItem(id, false);
    showItem(IDC_NORMALISE, m_valueKind == 3);
    showItem(IDC_MARKER, m_valueKind == 1);
    if (m_timeAxis) {
        checkItem(IDC_SEC, m_state.unit == axis_unit::SECONDS);
        checkItem(IDC_MIN, m_state.unit == axis_unit::MINUTES);
        checkItem(IDC_HOUR, m_state.unit == axis_unit::HOURS);
    } else {
        for (int id : {IDC_TIME_GROUP, IDC_SEC, IDC_MIN, IDC_HOUR, IDC_TIME_ALL})
            showItem(id, false);
    }
    m_updating = false;
    // Comes last because it reads the check boxes filled above.
    EnableFields();
    return true;
}

// Derives what is enabled from the controls and not from the members, which are stale between two
// updateData calls. Value kind 6 has a fixed range, a logarithmic scale has no choice of
// divisions, and scrolling needs a time axis with automatic range.
void CAxisSetupDlg::EnableFields()
{
    const bool autoOn = isItemChecked(IDC_AUTO);
    const bool fixed = m_valueKind == 6;
    enableItem(IDC_FROM, !autoOn && !fixed);
    enableItem(IDC_TO, !autoOn && !fixed);
    enableItem(IDC_AUTO, !fixed);
    enableItem(IDC_LINEAR, m_logAllowed);
    enableItem(IDC_LOG, m_logAllowed);
    enableItem(IDC_DIVISIONS, !isItemChecked(IDC_DIV_FIXED) && !isItemChecked(IDC_LOG));
    enableItem(IDC_SCROLL_SIZE, isItemChecked(IDC_SCROLL));
    enableItem(IDC_SCROLL, m_timeAxis && autoOn);
}

void CAxisSetupDlg::OnAutoChanged()
{
    if (m_timeAxis) {
        // Either change of the automatic range ends scrolling. The box must be cleared before
        // EnableFields, which enables the scroll size by it.
        checkItem(IDC_SCROLL, false);
    }
    EnableFields();
}

void CAxisSetupDlg::OnTimeUnit(int unit)
{
    // Must come before UnitDivisor, which reads the unit from the state.
    m_state.unit = unit;
    // The texts are made anew from the raw range, and the flag stops them from flowing back
    // rounded. With a factor of 0.001 and two decimals, raw 100000 is 0.03 hours, which would
    // return as 108000.
    m_updating = true;
    const double factor = m_axis.TimeFactor() / UnitDivisor();
    setItemText(IDC_FROM, ValueText(m_state.minimum * factor));
    setItemText(IDC_TO, ValueText(m_state.maximum * factor));
    m_updating = false;
}

// Stores a time axis's bound at each edit, so that changing the unit can rewrite both texts from
// the state. A text that is no number, an empty one included, leaves the last good value in place.
void CAxisSetupDlg::OnRangeEdited(bool upper)
{
    if (m_updating || !m_timeAxis)
        return;
    bool ok = false;
    const double v = QString::fromStdString(itemText(upper ? IDC_TO : IDC_FROM)).toDouble(&ok);
    if (!ok)
        return;
    // The inverse of the display: 1.5 minutes times 60 and divided by a factor of 0.001 is raw
    // 90000.
    const std::int32_t value = RoundToInt(v * UnitDivisor() / m_axis.TimeFactor());
    (upper ? m_state.maximum : m_state.minimum) = value;
}

void CAxisSetupDlg::OnColour(bool textColour)
{
    // A reference into the state, so the assignment below changes the dialog's copy directly. A
    // cancelled choice changes nothing, and equal colours bring a warning but are kept.
    COLORREF& colour = textColour ? m_state.textColor : m_state.background;
    const auto chosen = m_env.services.ChooseColor(colour);
    if (!chosen)
        return;
    colour = *chosen;
    if (m_state.textColor == m_state.background)
        prompt().messageBox(text(kSameColours), {}, plat::MB_OK | plat::MB_ICONWARNING);
}

void CAxisSetupDlg::OnColourAll()
{
    // Starts from the shared values so that the fields not set here go out unchanged. Publishing
    // does not wait for OK, and Cancel does not take it back.
    AppAxisValues values = m_env.services.SharedAxisValues();
    values.background = m_state.background;
    values.textColor = m_state.textColor;
    m_env.services.PublishAxisValues(values, 10);
}

void CAxisSetupDlg::OnTimeUnitAll()
{
    AppAxisValues values = m_env.services.SharedAxisValues();
    values.unit = m_state.unit;
    m_env.services.PublishAxisValues(values, 11);
}

bool CAxisSetupDlg::ReadRange()
{
    // OnRangeEdited has already kept a time axis's range in the state.
    if (m_timeAxis)
        return true;
    bool okLow = false, okHigh = false;
    const double lo = QString::fromStdString(itemText(IDC_FROM)).toDouble(&okLow);
    const double hi = QString::fromStdString(itemText(IDC_TO)).toDouble(&okHigh);
    // Both texts are checked before either bound is stored, so a bad one leaves the old range
    // whole.
    if (!okLow || !okHigh)
        return false;
    // A zero factor counts as 1 to avoid dividing by zero. With a factor of 0.5, a typed 10
    // becomes raw 20.
    const double factor = m_axis.ValueFactor() != 0 ? m_axis.ValueFactor() : 1.0;
    m_state.minimum = RoundToInt(RangeValue(lo) / factor);
    m_state.maximum = RoundToInt(RangeValue(hi) / factor);
    return true;
}

// The question of too many divisions; false when the operator keeps the dialog open.
bool CAxisSetupDlg::CheckDivisions(bool ask)
{
    // Computed in 64 bits, since the distance between two 32-bit bounds may not fit in 32. An
    // empty or reversed range passes here: OnRangeAll refuses it beforehand, and onOK leaves it to
    // SetState.
    const std::int64_t span = std::int64_t{m_state.maximum} - m_state.minimum;
    if (span >= m_state.divisions || span <= 0)
        return true;
    if (ask) {
        const std::string question = plat::format(text(axis_text::kTooManyDivisions), static_cast<unsigned long>(span));
        if (prompt().messageBox(question, {}, plat::MB_YESNO | plat::MB_ICONWARNING) != plat::IDYES)
            return false;
    }
    // One division per raw unit at most: a range of 0 to 3 with 5 divisions ends up with 3. The
    // cast cannot overflow, as span is smaller than the old count.
    m_state.divisions = static_cast<std::int32_t>(span);
    return true;
}

// Reads and checks the fields as onOK would, then publishes the range without applying it to this
// axis or closing the dialog.
void CAxisSetupDlg::OnRangeAll()
{
    if (!updateData(true) || !ReadRange())
        return;
    if (m_state.minimum >= m_state.maximum) {
        prompt().messageBox(text(axis_text::kRangeRefused), {}, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    const std::int32_t scrollSize = RoundToInt(m_scrollSeconds / m_axis.TimeFactor());
    if (m_scroll && scrollSize <= 1) {
        prompt().messageBox(text(axis_text::kScrollSizeRefused), {}, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    m_state.divisions = m_divisions;
    if (!CheckDivisions(true))
        return;
    const std::int64_t span = std::int64_t{m_state.maximum} - m_state.minimum;
    const std::int64_t d = std::max(m_state.divisions, 1);
    // A step is a whole number of raw units, so the count may have to grow: span 12 with 5
    // divisions gives step 2 and 6 divisions. The lower limits of 1 keep both divisions from
    // dividing by zero.
    const std::int64_t step = std::max<std::int64_t>(span / d, 1);
    if (span / step > d)
        m_state.divisions = static_cast<std::int32_t>(span / step);
    AppAxisValues values;
    values.alongX = m_axis.IsX();
    // Bounds go out multiplied by this axis's time factor, so an axis with another factor can
    // convert them back with its own.
    values.minimum = RoundToInt(m_state.minimum * m_axis.TimeFactor());
    values.maximum = RoundToInt(m_state.maximum * m_axis.TimeFactor());
    values.autoRange = m_auto != 0;
    values.divisions = m_state.divisions;
    values.scrolling = m_scroll != 0;
    values.unit = m_state.unit;
    values.scrollSize = scrollSize;
    // Stays 0 if the axis does not scroll: CAxisWnd::GetScrollPos then returns -1 without writing
    // the maximum, and the position goes out as 0.
    std::int32_t maximum = 0;
    const int position = m_axis.GetScrollPos(&maximum);
    values.scrollPos = RoundToInt(std::max(position, 0) * m_axis.TimeFactor());
    values.scrollMax = RoundToInt(maximum * m_axis.TimeFactor());
    m_env.services.PublishAxisValues(values, 6);
}

// Serves both directions of updateData. From and To are absent because their conversion depends on
// the axis and its unit.
void CAxisSetupDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_AUTO, m_auto);
    dx.check(IDC_AUTO_LOW, m_autoLow);
    dx.check(IDC_SHOW, m_shown);
    dx.integer(IDC_DIVISIONS, m_divisions, 1, 1000);
    dx.integer(IDC_MINOR, m_minor, 1, 1000);
    dx.check(IDC_MINOR_FIXED, m_minorFixed);
    dx.check(IDC_DIV_FIXED, m_divFixed);
    dx.check(IDC_THRESHOLD, m_threshold);
    // The index within the pair: 0 is linear and 1 logarithmic, which is what onOK compares with.
    dx.radio(IDC_LINEAR, 2, m_log);
    dx.check(IDC_NORMALISE, m_normalise);
    dx.check(IDC_MARKER, m_marker);
    dx.check(IDC_SCROLL, m_scroll);
    dx.integer(IDC_SCROLL_SIZE, m_scrollSeconds, INT32_MIN, INT32_MAX);
    dx.check(IDC_SIDE, m_sideInverted);
}

void CAxisSetupDlg::onOK()
{
    if (!updateData(true))
        return;
    const int unit = m_state.unit;
    // Set before ReadRange, which divides the typed bounds by the value factor. Axes of 3-D views
    // keep the factor they have.
    if (!m_threeD) {
        if (unit == axis_unit::PLAIN)
            m_axis.SetValueFactor(1.0);
        else if (unit == axis_unit::SECONDS)
            m_axis.SetValueFactor(m_axis.TimeFactor());
        else if (unit == axis_unit::MINUTES)
            m_axis.SetValueFactor(m_axis.TimeFactor() * kPerMinute);
        else if (unit == axis_unit::HOURS)
            m_axis.SetValueFactor(m_axis.TimeFactor() * kPerHour);
    }
    if ((unit < axis_unit::SECONDS || unit > axis_unit::HOURS) && !ReadRange())
        return;
    // Back from seconds to raw units: 60 with a factor of 0.001 is 60000.
    m_state.scrollSize = RoundToInt(m_scrollSeconds / m_axis.TimeFactor());
    m_state.autoLow = m_autoLow;
    m_state.autoRange = m_auto;
    m_state.shown = m_shown;
    if (!m_threeD)
        m_state.side = m_sideInverted ? 0 : 1;
    m_state.divisions = m_divisions;
    m_state.minorDivisions = m_minor;
    m_state.divisionsFixed = m_divFixed;
    m_state.minorFixed = m_minorFixed;
    m_state.showThreshold = m_threshold;
    m_state.log = m_log == 1 ? 1 : 0;
    m_state.normalise = static_cast<std::uint16_t>(m_normalise);
    m_state.showMarker = static_cast<std::uint16_t>(m_marker);
    m_state.scrolling = m_scroll;
    // With a fixed range in microvolts the typed bounds are also kept as they stand, beside the
    // rounded raw ones.
    if (unit == axis_unit::MICROVOLTS && !m_auto) {
        m_state.shownLower = QString::fromStdString(itemText(IDC_FROM)).toFloat();
        m_state.shownUpper = QString::fromStdString(itemText(IDC_TO)).toFloat();
    }
    // Must follow the copying of m_divisions above, which would otherwise overwrite the reduced
    // count.
    if (!CheckDivisions(true))
        return;
    AxisState state = m_state;
    // A result of 0 means that the axis refused the state, and the dialog stays open. The true
    // marks a state from the dialog, for which CAxisWnd refits an automatic range.
    if (m_axis.SetState(&state, true) == 0)
        return;
    m_axis.AfterSetupApplied();
    endDialog(plat::IDOK);
}
