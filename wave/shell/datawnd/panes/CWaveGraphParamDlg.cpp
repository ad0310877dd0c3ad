/*
 * Builds and runs the set-up dialog of one plot. The constructor copies the plot's colours and
 * envelope flag into members and wires the controls; onInitDialog then fills the controls from the
 * members, so the opener has to set the grid, envelope and colour flags before the dialog starts.
 * The envelope handlers update the members, enable what now applies and end in ApplyEnvelope,
 * which writes to the process manager and the plot at once. Nothing in this class restores the
 * earlier envelope settings on Cancel.
 */
#include "wave/shell/datawnd/panes/CWaveGraphParamDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/RoundToInt.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/AcceleratingSpin.h"
#include "wave/shell/base/ColourPicker.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/datawnd/panes/DataWindowContext.h"
#include "wave/shell/datawnd/panes/IDataWindowHost.h"
#include "wave/shell/datawnd/panes/PlotRules.h"

namespace {

// Pairs of control id and string id, walked by onInitDialog. Controls may share a string, as the
// three colour buttons do with 26120.
constexpr std::pair<int, std::uint32_t> kTexts[] = {
    {26064, 26064}, {CWaveGraphParamDlg::IDC_BACK_COLOR, 26120}, {CWaveGraphParamDlg::IDC_BACK_TO_ALL, 1284},
    {26063, 26063}, {CWaveGraphParamDlg::IDC_LINE_COLOR, 26120}, {CWaveGraphParamDlg::IDC_LINE_TO_ALL, 1284},
    {1105, 1105},   {CWaveGraphParamDlg::IDC_GRID_X, 1060},       {CWaveGraphParamDlg::IDC_GRID_Y, 1063},
    {CWaveGraphParamDlg::IDC_AXIS_X, 1058}, {CWaveGraphParamDlg::IDC_AXIS_Y, 1059},
    {CWaveGraphParamDlg::IDC_ENVELOPE, 1005}, {CWaveGraphParamDlg::IDC_SHOW, 26121},
    {CWaveGraphParamDlg::IDC_ENV_COLOR, 26120}, {CWaveGraphParamDlg::IDC_FIT, 26122}};

} // namespace

CWaveGraphParamDlg::CWaveGraphParamDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, CPlotWnd* plot)
    : DialogBase(strings, prompt, plot), m_pPlot(plot)
{
    setObjectName("CWaveGraphParamDlg");
    // The plot is read without a check here and in the handlers, so it must not be null and must
    // outlive the dialog.
    m_crBack = plot->BkColor();
    m_crLine = plot->LineColor();
    m_crEnvelope = plot->EnvelopeColor();
    m_nFile = plot->GetParentWnd() ? plot->GetParentWnd()->FileIndex() : 0;
    m_bEnvelopeShown = plot->m_bShowEnvelope;

    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* back = addItem(26064, new QGroupBox);
    auto* backLayout = new QVBoxLayout(back);
    backLayout->addWidget(addItem(IDC_BACK_COLOR, new QPushButton));
    backLayout->addWidget(addItem(IDC_BACK_TO_ALL, new QPushButton));
    row->addWidget(back);
    auto* line = addItem(26063, new QGroupBox);
    auto* lineLayout = new QVBoxLayout(line);
    lineLayout->addWidget(addItem(IDC_LINE_COLOR, new QPushButton));
    lineLayout->addWidget(addItem(IDC_LINE_TO_ALL, new QPushButton));
    row->addWidget(line);
    root->addLayout(row);
    auto* grid = addItem(1105, new QGroupBox);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->addWidget(addItem(IDC_GRID_X, new QCheckBox), 0, 0);
    gridLayout->addWidget(addItem(IDC_GRID_Y, new QCheckBox), 0, 1);
    gridLayout->addWidget(addItem(IDC_AXIS_X, new QPushButton), 1, 0);
    gridLayout->addWidget(addItem(IDC_AXIS_Y, new QPushButton), 1, 1);
    root->addWidget(grid);
    auto* env = addItem(IDC_ENVELOPE, new QGroupBox);
    auto* envLayout = new QGridLayout(env);
    envLayout->addWidget(addItem(IDC_SHOW, new QCheckBox), 0, 0);
    envLayout->addWidget(addItem(IDC_ENV_COLOR, new QPushButton), 0, 1);
    envLayout->addWidget(addItem(IDC_FIT, new QCheckBox), 1, 0);
    auto* width = addItem(IDC_WIDTH, new QLineEdit);
    // The edit's loss of focus reaches eventFilter this way, and there it takes over the typed
    // width.
    width->installEventFilter(this);
    envLayout->addWidget(width, 1, 1);
    auto* spin = addItem(IDC_SPIN, new AcceleratingSpin);
    spin->setFixedWidth(18);
    spin->onStep = [this](int step) { OnSpin(step); };
    envLayout->addWidget(spin, 1, 2);
    root->addWidget(env);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The button box has already made these buttons; they are only registered under 1 and 2, the
    // usual Windows ids of OK and Cancel.
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &CWaveGraphParamDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CWaveGraphParamDlg::reject);
    root->addWidget(box);
    // The colour goes in by reference, so a choice lands in the dialog's member and not in the
    // plot.
    const auto pick = [this](COLORREF& c) { ColourPicker::Pick(this, c); };
    connect(item<QPushButton>(IDC_BACK_COLOR), &QPushButton::clicked, this, [this, pick] { pick(m_crBack); });
    connect(item<QPushButton>(IDC_LINE_COLOR), &QPushButton::clicked, this, [this, pick] { pick(m_crLine); });
    connect(item<QPushButton>(IDC_ENV_COLOR), &QPushButton::clicked, this, [this, pick] { pick(m_crEnvelope); });
    connect(item<QPushButton>(IDC_BACK_TO_ALL), &QPushButton::clicked, this, [this] { OnApplyToAll(true); });
    connect(item<QPushButton>(IDC_LINE_TO_ALL), &QPushButton::clicked, this, [this] { OnApplyToAll(false); });
    // clicked is emitted for the user's clicks but not for setChecked, so filling the controls
    // from the members does not run the handlers.
    connect(item<QCheckBox>(IDC_SHOW), &QCheckBox::clicked, this, &CWaveGraphParamDlg::OnShow);
    connect(item<QCheckBox>(IDC_FIT), &QCheckBox::clicked, this, &CWaveGraphParamDlg::OnFit);
    // textEdited likewise ignores setText: a width written by the program does not count as typed.
    connect(width, &QLineEdit::textEdited, this, [this] { m_bWidthTyped = true; });
    const auto axis = [this](bool x) {
        CWaveAxisWnd* s = x ? m_pPlot->AxisX() : m_pPlot->AxisY();
        // A plot may lack either scale; the button then only repaints the plot.
        if (s)
            s->RunProperties();
        m_pPlot->update();
    };
    connect(item<QPushButton>(IDC_AXIS_X), &QPushButton::clicked, this, [axis] { axis(true); });
    connect(item<QPushButton>(IDC_AXIS_Y), &QPushButton::clicked, this, [axis] { axis(false); });
}

bool CWaveGraphParamDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(26110)));
    for (const auto& [id, textId] : kTexts) {
        // Group boxes carry their text as a title, so they are told apart from the controls that
        // take it through setItemTextId.
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(text(textId)));
        else
            setItemTextId(id, textId);
    }
    for (int id : {IDC_BACK_COLOR, IDC_LINE_COLOR, IDC_BACK_TO_ALL, IDC_LINE_TO_ALL})
        enableItem(id, m_bColorsEnabled);
    IDataWindowHost* frame = m_pPlot->GetParentWnd();
    const DataWindowContext* c = frame ? frame->Context() : nullptr;
    if (m_bEnvelopeAvailable && c && c->procMan) {
        const auto f = static_cast<std::size_t>(m_nFile);
        // A stored half-width below 1 is raised to 1, which makes 2 * 1 + 1 = 3 the smallest
        // window shown at the start.
        m_nHalfWidth = std::max(1, c->procMan->m_EnvelopeSmoothParams[f][0]);
        m_bSmoothing = c->procMan->m_nEnvelopeSmooth[f] & 1;
    } else if (!m_bEnvelopeAvailable) {
        // Without an envelope the flag copied from the plot is cleared, so the hidden check box is
        // not ticked.
        m_bEnvelopeShown = 0;
    }
    // The members must be final by now, since this copies them into the check boxes. The width is
    // not part of the exchange and needs ShowWidth.
    updateData(false);
    ShowWidth();
    for (int id : {IDC_SHOW, IDC_ENVELOPE, IDC_FIT, IDC_ENV_COLOR, IDC_WIDTH, IDC_SPIN})
        showItem(id, m_bEnvelopeAvailable);
    EnableEnvelope();
    return true;
}

void CWaveGraphParamDlg::doDataExchange(DataExchange& dx)
{
    // The exchange works on int references while the grid flags are bool, so they pass through
    // locals. When the controls are being filled the locals come back unchanged.
    int gx = m_bGridX;
    int gy = m_bGridY;
    dx.check(IDC_GRID_X, gx);
    dx.check(IDC_GRID_Y, gy);
    m_bGridX = gx != 0;
    m_bGridY = gy != 0;
    dx.check(IDC_SHOW, m_bEnvelopeShown);
    dx.check(IDC_FIT, m_bSmoothing);
}

bool CWaveGraphParamDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == item(IDC_WIDTH) && event->type() == QEvent::FocusOut)
        OnWidthEdited();
    // The event is passed on in any case, so the edit still handles its own loss of focus.
    return DialogBase::eventFilter(watched, event);
}

void CWaveGraphParamDlg::ShowWidth()
{
    setItemText(IDC_WIDTH, std::to_string(PlotRules::SmoothingWindow(m_nHalfWidth)));
    // The text and m_nHalfWidth agree again, so OnSpin has nothing to take over first.
    m_bWidthTyped = false;
}

void CWaveGraphParamDlg::EnableEnvelope()
{
    if (!m_bEnvelopeAvailable)
        return;
    enableItem(IDC_SHOW, true);
    enableItem(IDC_ENVELOPE, true);
    // The controls depend on each other in steps: smoothing and colour need the envelope shown,
    // and the width and its spin need smoothing as well.
    enableItem(IDC_FIT, m_bEnvelopeShown);
    enableItem(IDC_ENV_COLOR, m_bEnvelopeShown);
    enableItem(IDC_WIDTH, m_bEnvelopeShown && m_bSmoothing);
    enableItem(IDC_SPIN, m_bEnvelopeShown && m_bSmoothing);
}

void CWaveGraphParamDlg::OnWidthEdited()
{
    const QString typed = QString::fromStdString(itemText(IDC_WIDTH)).trimmed();
    bool ok = false;
    const double w = typed.toDouble(&ok);
    // Text that is not a number, an empty one included, goes in as 0.0. ShowWidth then replaces
    // the typed text with the width actually taken, for example 7 for a half-width of 3.
    m_nHalfWidth = PlotRules::SmoothingHalfWidth(ok ? w : 0.0);
    ShowWidth();
    ApplyEnvelope();
}

void CWaveGraphParamDlg::OnSpin(int step)
{
    // A width can still be half typed when the spin is used. It is taken over first, so that the
    // step starts from the number on screen and not from the one before it.
    if (m_bWidthTyped)
        OnWidthEdited();
    m_nHalfWidth = PlotRules::SpinHalfWidth(m_nHalfWidth, step);
    ShowWidth();
    ApplyEnvelope();
}

void CWaveGraphParamDlg::OnShow()
{
    m_bEnvelopeShown = isItemChecked(IDC_SHOW);
    EnableEnvelope();
    ApplyEnvelope();
}

void CWaveGraphParamDlg::OnFit()
{
    // Fetches all the exchanged check boxes, the grid ones too, but those only reach the members.
    updateData(true);
    EnableEnvelope();
    ApplyEnvelope();
}

void CWaveGraphParamDlg::OnApplyToAll(bool background)
{
    if (!updateData(true))
        return;
    IDataWindowHost* frame = m_pPlot->GetParentWnd();
    DataWindowContext* c = frame ? frame->Context() : nullptr;
    if (!c)
        return;
    // The colour is stored in the context before the windows are visited, because the Apply calls
    // below are given no colour of their own. It is stored even when there is no way to visit
    // them.
    if (background)
        c->plotBack = m_crBack;
    else
        c->plotLine = m_crLine;
    if (!c->forEachWindow)
        return;
    // Maps keep their own background and curve colours.
    c->forEachWindow([background](IDataWindowHost& w) {
        if (w.Plot() && w.Plot()->Kind() == CPlotWnd::KindMap)
            return;
        if (background)
            w.ApplyPlotBkColor();
        else
            w.ApplyPlotLineColor();
    });
}

void CWaveGraphParamDlg::ApplyEnvelope()
{
    if (!m_bEnvelopeAvailable)
        return;
    IDataWindowHost* frame = m_pPlot->GetParentWnd();
    DataWindowContext* c = frame ? frame->Context() : nullptr;
    m_pPlot->m_bShowEnvelope = m_bEnvelopeShown != 0;
    if (c && c->procMan) {
        CProcMan& pm = *c->procMan;
        const auto f = static_cast<std::size_t>(m_nFile);
        // Both settings must be in place before RecalcEnvelope runs. They are also kept when the
        // file has no waveform, in which case nothing is recalculated.
        pm.m_nEnvelopeSmooth[f] = m_bSmoothing ? 1 : 0;
        pm.m_EnvelopeSmoothParams[f][0] = m_nHalfWidth;
        if (pm.HasWaveform(m_nFile)) {
            pm.RecalcEnvelope(m_nFile);
            // The shorter length decides: with 1000 points and 800 envelope values, 800 are copied
            // and the remaining points keep their old values.
            const int n = std::min<int>(m_pPlot->m_nPoints, static_cast<int>(pm.m_pEnvelope[f].size()));
            for (int k = 0; k < n; ++k)
                m_pPlot->m_pSeriesEnv[static_cast<std::size_t>(k)] = pm.m_pEnvelope[f][static_cast<std::size_t>(k)];
        }
    }
    m_pPlot->update();
}
