/*
 * Builds the dialog for one scale and carries the numbers between what the user sees and what the
 * scale stores. The constructor multiplies the stored range by the units factor, updateData moves
 * members to and from the controls, and onOK divides by the factor again before handing the state
 * to ApplyState. The axis kind has to be set before onInitDialog runs, because that is where the
 * amplitude controls are shown or hidden. The colour and range spreading work through the context
 * of the scale's parent window and leave the dialog open.
 */
#include "wave/shell/datawnd/panes/CWaveAxisSetupDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/RoundToInt.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "wave/shell/base/ColourPicker.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"
#include "wave/shell/datawnd/panes/IDataWindowHost.h"

namespace {

// The texts of the dialog's labels and buttons.
constexpr std::pair<int, std::uint32_t> kTexts[] = {
    {26047, 26047}, {CWaveAxisSetupDlg::IDC_AUTO, 1030},   {26046, 26046},
    {26048, 26048}, {26050, 26050},                        {CWaveAxisSetupDlg::IDC_RANGE_TO_ALL, 1284},
    {26049, 26049}, {CWaveAxisSetupDlg::IDC_SHOW_AXIS, 1025}, {CWaveAxisSetupDlg::IDC_TEXT_COLOR, 1033},
    {CWaveAxisSetupDlg::IDC_BACKGROUND, 1034}, {CWaveAxisSetupDlg::IDC_COLORS_TO_ALL, 1284},
    {CWaveAxisSetupDlg::IDC_UNITS, 1355}, {CWaveAxisSetupDlg::IDC_ADC, 1352}, {CWaveAxisSetupDlg::IDC_MKV, 1353},
    {CWaveAxisSetupDlg::IDC_SHOW_THRESHOLD, 1026}};

// Serves two cases: a minimum that is not below the maximum, and text and background of the same
// colour.
constexpr std::uint32_t kError = 26101;
constexpr std::uint32_t kErrorDivisions = 26102;

} // namespace

// The scale is read straight away, so it must exist here, although later methods also allow for a
// null one.
CWaveAxisSetupDlg::CWaveAxisSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                                     CWaveAxisWnd* scale)
    : DialogBase(strings, prompt, scale), m_pScale(scale)
{
    setObjectName("CWaveAxisSetupDlg");
    m_state = scale->GetState();
    m_nUnits = m_state.units;
    m_bAuto = m_state.automatic;
    // Shown in display units: with a factor of 0.5 a stored 100 appears as 50.
    m_nMin = RoundToInt(m_state.minimum * Factor());
    m_nMax = RoundToInt(m_state.maximum * Factor());
    m_bShowAxis = m_state.visible;
    m_nDivisions = m_state.divisions;
    m_bShowThreshold = m_state.showThreshold;
    m_bOpposite = !m_state.normalPosition;

    auto* root = new QVBoxLayout(this);
    auto* range = addItem(26047, new QGroupBox);
    auto* grid = new QGridLayout(range);
    grid->addWidget(addItem(IDC_AUTO, new QCheckBox), 0, 0, 1, 2);
    grid->addWidget(addItem(26046, new QLabel), 1, 0);
    grid->addWidget(addItem(IDC_MIN, new QLineEdit), 1, 1);
    grid->addWidget(addItem(26048, new QLabel), 2, 0);
    grid->addWidget(addItem(IDC_MAX, new QLineEdit), 2, 1);
    grid->addWidget(addItem(26050, new QLabel), 3, 0);
    grid->addWidget(addItem(IDC_MARKS, new QLineEdit), 3, 1);
    grid->addWidget(addItem(IDC_RANGE_TO_ALL, new QPushButton), 4, 1);
    root->addWidget(range);
    auto* view = addItem(26049, new QGroupBox);
    auto* viewLayout = new QGridLayout(view);
    viewLayout->addWidget(addItem(IDC_SHOW_AXIS, new QCheckBox), 0, 0);
    viewLayout->addWidget(addItem(IDC_TEXT_COLOR, new QPushButton), 1, 0);
    viewLayout->addWidget(addItem(IDC_BACKGROUND, new QPushButton), 1, 1);
    viewLayout->addWidget(addItem(IDC_COLORS_TO_ALL, new QPushButton), 2, 1);
    root->addWidget(view);
    auto* units = addItem(IDC_UNITS, new QGroupBox);
    auto* unitsLayout = new QHBoxLayout(units);
    unitsLayout->addWidget(addItem(IDC_ADC, new QRadioButton));
    unitsLayout->addWidget(addItem(IDC_MKV, new QRadioButton));
    root->addWidget(units);
    root->addWidget(addItem(IDC_SHOW_THRESHOLD, new QCheckBox));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &CWaveAxisSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CWaveAxisSetupDlg::reject);
    root->addWidget(box);
    connect(item<QCheckBox>(IDC_AUTO), &QCheckBox::toggled, this, [this] { EnableRange(); });
    // A click records only the choice; the numbers in the range fields stay as typed until onOK
    // reads them in the chosen units.
    connect(item<QRadioButton>(IDC_ADC), &QRadioButton::clicked, this, [this] { m_nUnits = 1; });
    connect(item<QRadioButton>(IDC_MKV), &QRadioButton::clicked, this, [this] { m_nUnits = 2; });
    connect(item<QPushButton>(IDC_TEXT_COLOR), &QPushButton::clicked, this, &CWaveAxisSetupDlg::OnTextColor);
    connect(item<QPushButton>(IDC_BACKGROUND), &QPushButton::clicked, this, &CWaveAxisSetupDlg::OnBackground);
    connect(item<QPushButton>(IDC_COLORS_TO_ALL), &QPushButton::clicked, this, &CWaveAxisSetupDlg::OnColorsToAll);
    connect(item<QPushButton>(IDC_RANGE_TO_ALL), &QPushButton::clicked, this, &CWaveAxisSetupDlg::OnRangeToAll);
}

// Display units per stored unit. A missing scale or a zero factor gives 1, so callers can divide
// by the result.
double CWaveAxisSetupDlg::Factor() const
{
    const double f = m_pScale ? m_pScale->UnitsFactor() : 1.0;
    return f != 0.0 ? f : 1.0;
}

bool CWaveAxisSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(26100)));
    for (const auto& [id, textId] : kTexts) {
        // A group box takes its title directly; the lookup gives null for the other controls,
        // which get their text by id.
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(text(textId)));
        else
            setItemTextId(id, textId);
    }
    const IDataWindowHost* frame = m_pScale ? m_pScale->GetParentWnd() : nullptr;
    // A common range makes sense only for the horizontal scale of a window that shows a signal.
    enableItem(IDC_RANGE_TO_ALL, m_pScale && m_pScale->IsX() && frame && frame->ShowsSignal());
    checkItem(IDC_ADC, m_nUnits == 1);
    checkItem(IDC_MKV, m_nUnits == 2);
    // Any other units value locks both buttons, so it passes through the dialog unchanged.
    enableItem(IDC_ADC, m_nUnits == 1 || m_nUnits == 2);
    enableItem(IDC_MKV, m_nUnits == 1 || m_nUnits == 2);
    const bool amplitude = m_nAxisKind == 1;
    for (int id : {IDC_UNITS, IDC_ADC, IDC_MKV, IDC_SHOW_THRESHOLD})
        showItem(id, amplitude);
    updateData(false);
    // Called explicitly because the toggled signal does not fire when the exchange leaves the
    // check box as it was.
    EnableRange();
    return true;
}

// Runs in both directions; a rejected field makes updateData(true) return false, and the callers
// then stop with the dialog still open.
void CWaveAxisSetupDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_AUTO, m_bAuto);
    dx.integer(IDC_MIN, m_nMin);
    dx.integer(IDC_MAX, m_nMax);
    dx.unsignedInt(IDC_MARKS, m_nDivisions, 1, 1000);
    dx.check(IDC_SHOW_AXIS, m_bShowAxis);
    dx.check(IDC_SHOW_THRESHOLD, m_bShowThreshold);
}

void CWaveAxisSetupDlg::EnableRange()
{
    const bool manual = !isItemChecked(IDC_AUTO);
    enableItem(IDC_MIN, manual);
    enableItem(IDC_MAX, manual);
}

// Keeps the divisions within n, the length of the range in stored units, so that a division spans
// at least one unit. Yes lowers the count to n in the member, the state copy and the field; No
// leaves everything as it was.
bool CWaveAxisSetupDlg::CheckDivisions(std::int64_t n)
{
    if (m_nDivisions <= n)
        return true;
    const int answer = prompt().messageBox(plat::format(text(kErrorDivisions), static_cast<int>(n)), {},
                                           plat::MB_YESNO | plat::MB_ICONWARNING);
    if (answer != plat::IDYES)
        return false;
    // A reversed range gives a negative n, which would turn into a huge unsigned count without the
    // floor at zero.
    m_nDivisions = static_cast<std::uint32_t>(std::max<std::int64_t>(n, 0));
    m_state.divisions = m_nDivisions;
    updateData(false);
    return true;
}

void CWaveAxisSetupDlg::OnRangeToAll()
{
    if (!updateData(true))
        return;
    // The shared range is kept in stored units, so the typed numbers are converted back first.
    const std::int32_t minimum = RoundToInt(m_nMin / Factor());
    const std::int32_t maximum = RoundToInt(m_nMax / Factor());
    if (!(minimum < maximum)) {
        prompt().messageBox(text(kError), {}, plat::MB_OK);
        return;
    }
    // Widened before subtracting, since the distance between two 32-bit values can overflow 32
    // bits.
    const std::int64_t n = std::int64_t{maximum} - minimum;
    if (!CheckDivisions(n))
        return;
    // Raises the count to as many whole steps as fit: a range of 100 with 30 divisions gives a
    // step of 3, and 100 / 3 makes 33 divisions. The checks above ensure n is at least 1 and the
    // divisions lie between 1 and n, so the step is never zero.
    const std::int64_t q = n / m_nDivisions;
    const std::int64_t d = q > 0 ? n / q : 0;
    if (d > m_nDivisions) {
        m_nDivisions = static_cast<std::uint32_t>(d);
        updateData(false);
    }
    m_state.divisions = m_nDivisions;
    IDataWindowHost* frame = m_pScale ? m_pScale->GetParentWnd() : nullptr;
    DataWindowContext* c = frame ? frame->Context() : nullptr;
    if (!c)
        return;
    // Filled in before the windows are visited below.
    c->commonRange.minimum = minimum;
    c->commonRange.maximum = maximum;
    c->commonRange.automatic = m_bAuto;
    c->commonRange.divisions = m_nDivisions;
    const int file = frame->FileIndex();
    if (c->forEachWindow) {
        c->forEachWindow([file](IDataWindowHost& w) {
            // Other files' windows are passed over, as are those without a signal or a horizontal
            // scale.
            if (w.FileIndex() == file && w.ShowsSignal() && w.XScale())
                w.XScale()->ApplyCommonRange();
        });
    }
}

void CWaveAxisSetupDlg::OnColorsToAll()
{
    // An invalid number in any exchanged field also stops the colours from being spread.
    if (!updateData(true))
        return;
    IDataWindowHost* frame = m_pScale ? m_pScale->GetParentWnd() : nullptr;
    DataWindowContext* c = frame ? frame->Context() : nullptr;
    if (!c)
        return;
    c->scaleBack = m_state.background;
    c->scaleText = m_state.text;
    if (c->forEachWindow)
        c->forEachWindow([](IDataWindowHost& w) { w.ApplyScaleColors(); });
}

void CWaveAxisSetupDlg::OnTextColor()
{
    COLORREF colour = m_state.text;
    // The picker works on a local copy, so a cancelled choice leaves the state alone.
    if (!ColourPicker::Pick(this, colour))
        return;
    m_state.text = colour;
    // The message only informs; the chosen colour stays in the state copy.
    if (m_state.text == m_state.background)
        prompt().messageBox(text(kError), {}, plat::MB_OK);
}

void CWaveAxisSetupDlg::OnBackground()
{
    COLORREF colour = m_state.background;
    if (!ColourPicker::Pick(this, colour))
        return;
    m_state.background = colour;
    if (m_state.background == m_state.text)
        prompt().messageBox(text(kError), {}, plat::MB_OK);
}

void CWaveAxisSetupDlg::onOK()
{
    if (!updateData(true))
        return;
    // The scale's factor must match the chosen units before Factor() is read below, or the typed
    // range would be converted with the old one.
    if (m_pScale && m_nUnits != WaveAxisState::UnitsAdc) {
        m_pScale->UpdateUnitsFactor(true);
    } else if (m_pScale) {
        m_pScale->SetUnitsFactor(1.0, m_pScale->Decimals());
    }
    const double factor = Factor();
    m_state.minimum = RoundToInt(m_nMin / factor);
    m_state.maximum = RoundToInt(m_nMax / factor);
    m_state.automatic = m_bAuto;
    m_state.visible = m_bShowAxis;
    m_state.divisions = m_nDivisions;
    m_state.normalPosition = !m_bOpposite;
    m_state.units = m_nUnits;
    m_state.showThreshold = m_bShowThreshold;
    // Keeps the typed limits themselves, because rounding can lose them: with a factor of 0.3, a
    // typed 10 is stored as 33, which converts back to 9.9.
    if (m_nUnits == WaveAxisState::UnitsMicrovolts && !m_bAuto) {
        m_state.displayMinimum = static_cast<float>(m_nMin);
        m_state.displayMaximum = static_cast<float>(m_nMax);
    }
    // Comes after the state is filled, as a Yes here corrects the divisions in it; a No returns to
    // the open dialog.
    if (!CheckDivisions(std::int64_t{m_state.maximum} - m_state.minimum))
        return;
    // The dialog closes only when the scale accepts the state.
    if (m_pScale && m_pScale->ApplyState(&m_state, true))
        endDialog(plat::IDOK);
}
