/*
 * Edits the inputs of a DispersionCalculator and plots its results. The fields exchange directly
 * with the calculator's settings, so storing them changes the inputs at once, while the curves
 * stay as they were until Recalculate runs. Create has to be called after construction to fill the
 * lists, load the stored settings and make the first calculation; the destructor writes the
 * settings back. ShowFields and ShowResults bring inputs and results to the screen, and
 * redrawMaps, when set, tells the owner that the curves or their look may have changed. The plot
 * is a plain widget painted and tracked through eventFilter.
 */
#include "wave/shell/dialogs/CDispertionCurveDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/RoundToInt.h"
#include "common/ui/ImageCanvas.h"
#include "platform/ProfileStore.h"
#include "platform/UserPrompt.h"
#include "wave/analysis/MaterialTable.h"
#include "wave/shell/base/ColourPicker.h"
#include "wave/shell/dialogs/CDAxis.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "DispData";
constexpr COLORREF kDotted = RGB(100, 100, 100);

constexpr std::pair<int, std::uint32_t> kTexts[] = {
    {26081, 25190}, {26082, 25191}, {26083, 25192}, {26084, 25193}, {26085, 25194}, {26086, 25195},
    {26087, 25196}, {CDispertionCurveDlg::IDC_RECALCULATE, 25197}, {26088, 25198}, {26091, 25204},
    {26089, 25199}, {26090, 25200}, {CDispertionCurveDlg::IDC_SHOW_LIQUID, 25201}, {1445, 25202}, {1446, 25203}};

QString Swatch(COLORREF c)
{
    return QString("background-color: rgb(%1, %2, %3);").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
}

} // namespace

CDispertionCurveDlg::CDispertionCurveDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                                         plat::IProfileStore* profile, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_pProfile(profile)
{
    setObjectName("CDispertionCurveDlg");
    setModal(false);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* object = addItem(26081, new QGroupBox);
    auto* grid = new QGridLayout(object);
    int row = 0;
    // Label and control share one row, and the captured counter moves on after the control, so
    // later calls and the button below continue where the last field ended.
    const auto field = [&](int labelId, QWidget* control, int id) {
        grid->addWidget(addItem(labelId, new QLabel), row, 0);
        grid->addWidget(addItem(id, control), row++, 1);
    };
    field(26082, new QComboBox, IDC_SUBSTANCE);
    field(26083, new QLineEdit, IDC_CL);
    field(26084, new QLineEdit, IDC_CT);
    field(26085, new QLineEdit, IDC_D);
    field(26086, new QComboBox, IDC_LIQUID);
    field(26087, new QLineEdit, IDC_VLIQUID);
    grid->addWidget(addItem(IDC_RECALCULATE, new QPushButton), row++, 1);
    for (const auto& [label, id] : {std::pair{26088, IDC_CR}, std::pair{26091, IDC_CP}, std::pair{26089, IDC_CROSSING}}) {
        auto* edit = new QLineEdit;
        edit->setReadOnly(true);
        field(label, edit, id);
    }
    left->addWidget(object);
    auto* curves = addItem(26090, new QGroupBox);
    auto* curveGrid = new QGridLayout(curves);
    for (int j = 0; j < 10; ++j) {
        auto* a = addItem(IDC_SHOW_A[static_cast<std::size_t>(j)], new QCheckBox(QString("A%1").arg(j)));
        auto* ac = addItem(IDC_COLOR_A[static_cast<std::size_t>(j)], new QPushButton);
        auto* s = addItem(IDC_SHOW_S[static_cast<std::size_t>(j)], new QCheckBox(QString("S%1").arg(j)));
        auto* sc = addItem(IDC_COLOR_S[static_cast<std::size_t>(j)], new QPushButton);
        ac->setFixedSize(16, 16);
        sc->setFixedSize(16, 16);
        curveGrid->addWidget(a, j, 0);
        curveGrid->addWidget(ac, j, 1);
        curveGrid->addWidget(s, j, 2);
        curveGrid->addWidget(sc, j, 3);
        connect(a, &QCheckBox::clicked, this, &CDispertionCurveDlg::OnShowClicked);
        connect(s, &QCheckBox::clicked, this, &CDispertionCurveDlg::OnShowClicked);
        // The mode number is captured by value; a reference to the loop variable would be dead by
        // the time the button is clicked.
        connect(ac, &QPushButton::clicked, this, [this, j] { OnColour(false, j); });
        connect(sc, &QPushButton::clicked, this, [this, j] { OnColour(true, j); });
    }
    curveGrid->addWidget(addItem(IDC_SHOW_LIQUID, new QCheckBox), 10, 0, 1, 3);
    auto* liquidColour = addItem(IDC_LIQUID_COLOR, new QPushButton);
    liquidColour->setFixedSize(16, 16);
    curveGrid->addWidget(liquidColour, 10, 3);
    left->addWidget(curves);
    auto* readouts = new QHBoxLayout;
    readouts->addWidget(addItem(1445, new QLabel));
    auto* fEdit = addItem(IDC_F, new QLineEdit);
    auto* vEdit = addItem(IDC_V, new QLineEdit);
    fEdit->setReadOnly(true);
    vEdit->setReadOnly(true);
    readouts->addWidget(fEdit);
    readouts->addWidget(addItem(1446, new QLabel));
    readouts->addWidget(vEdit);
    left->addLayout(readouts);
    left->addStretch(1);
    root->addLayout(left);
    auto* plotGrid = new QGridLayout;
    m_pAxisY = new CDAxis(Qt::Vertical);
    m_pAxisX = new CDAxis(Qt::Horizontal);
    m_pPlot = addItem(IDC_PLOT, new QWidget);
    m_pPlot->setMinimumSize(360, 300);
    m_pPlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt sends move events only while a mouse button is held, and the readouts
    // would not follow the bare pointer.
    m_pPlot->setMouseTracking(true);
    m_pPlot->installEventFilter(this);
    plotGrid->addWidget(m_pAxisY, 0, 0);
    plotGrid->addWidget(m_pPlot, 0, 1);
    plotGrid->addWidget(m_pAxisX, 1, 1);
    plotGrid->setSpacing(0);
    plotGrid->setRowStretch(0, 1);
    plotGrid->setColumnStretch(1, 1);
    root->addLayout(plotGrid, 1);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so
    // SelectMatching can move the selection without starting these handlers.
    connect(item<QComboBox>(IDC_SUBSTANCE), &QComboBox::activated, this, &CDispertionCurveDlg::OnSubstanceChosen);
    connect(item<QComboBox>(IDC_LIQUID), &QComboBox::activated, this, &CDispertionCurveDlg::OnLiquidChosen);
    for (int id : {IDC_CL, IDC_CT, IDC_VLIQUID})
        connect(item<QLineEdit>(id), &QLineEdit::textEdited, this, &CDispertionCurveDlg::OnVelocityEdited);
    connect(item<QCheckBox>(IDC_SHOW_LIQUID), &QCheckBox::clicked, this, &CDispertionCurveDlg::OnShowClicked);
    connect(liquidColour, &QPushButton::clicked, this, [this] {
        COLORREF c = m_calc.Settings().liquidColor;
        // A cancelled pick or the same colour again leaves everything as it is and spares the maps
        // a redraw.
        if (ColourPicker::Pick(this, c) && c != m_calc.Settings().liquidColor) {
            m_calc.Settings().liquidColor = c;
            PaintSwatches();
            if (redrawMaps)
                redrawMaps();
        }
    });
    connect(item<QPushButton>(IDC_RECALCULATE), &QPushButton::clicked, this, &CDispertionCurveDlg::OnRecalculate);
}

CDispertionCurveDlg::~CDispertionCurveDlg()
{
    // The profile store is used here for the last time, so it must outlive the dialog.
    SaveSettings();
}

bool CDispertionCurveDlg::Create()
{
    initDialog();
    // The frequency axis is fixed; DrawCurves and ShowReadout scale by the same 1000 and must
    // change together with it.
    m_pAxisX->setRange(0, 1000);
    setWindowTitle(QString::fromStdString(text(25189)));
    for (const auto& [id, textId] : kTexts)
        setItemTextId(id, textId);
    if (auto* g = item<QGroupBox>(26081))
        g->setTitle(QString::fromStdString(text(25190)));
    if (auto* g = item<QGroupBox>(26090))
        g->setTitle(QString::fromStdString(text(25200)));
    // The lists must hold their entries before SelectMatching can select one, and the stored
    // settings must be loaded before the fields are shown and the curves calculated. Without a
    // stored value the calculator's own settings stay.
    FillLists();
    if (m_pProfile) {
        if (const auto stored = m_pProfile->getBinary(kSection, kKey))
            LoadDispersionSettings(m_calc.Settings(), stored->data(), stored->size());
    }
    ShowFields();
    SelectMatching();
    m_calc.Recalculate();
    ShowResults();
    PaintSwatches();
    return true;
}

void CDispertionCurveDlg::SaveSettings()
{
    if (!m_pProfile)
        return;
    const std::vector<std::uint8_t> bytes = SaveDispersionSettings(m_calc.Settings());
    m_pProfile->setBinary(kSection, kKey, bytes);
}

void CDispertionCurveDlg::FillLists()
{
    auto* substances = item<QComboBox>(IDC_SUBSTANCE);
    substances->clear();
    // The item data packs both velocities into one number, which OnSubstanceChosen takes apart
    // again.
    for (const Substance& s : MaterialTable::SortedSubstances())
        substances->addItem(QString::fromStdString(text(static_cast<std::uint32_t>(s.stringId))),
                            QVariant::fromValue(MaterialTable::ItemData(s)));
    auto* liquids = item<QComboBox>(IDC_LIQUID);
    liquids->clear();
    // Here the item data is the velocity itself.
    for (const Liquid& l : MaterialTable::SortedLiquids())
        liquids->addItem(QString::fromStdString(text(static_cast<std::uint32_t>(l.stringId))), l.velocity);
}

void CDispertionCurveDlg::SelectMatching()
{
    const DispersionSettings& s = m_calc.Settings();
    // The result is used directly as a list position, so FillLists must add the entries in the
    // same order that the lookup counts in.
    item<QComboBox>(IDC_SUBSTANCE)->setCurrentIndex(MaterialTable::FindSubstance(s.cL, s.cT));
    item<QComboBox>(IDC_LIQUID)->setCurrentIndex(MaterialTable::FindLiquid(s.liquidVelocity));
}

void CDispertionCurveDlg::doDataExchange(DataExchange& dx)
{
    // A reference, not a copy: a save writes straight into what the next calculation reads.
    DispersionSettings& s = m_calc.Settings();
    dx.number(IDC_CL, s.cL);
    dx.number(IDC_CT, s.cT);
    dx.number(IDC_D, s.d);
    dx.number(IDC_VLIQUID, s.liquidVelocity);
    for (std::size_t j = 0; j < 10; ++j) {
        dx.check(IDC_SHOW_A[j], s.showA[j]);
        dx.check(IDC_SHOW_S[j], s.showS[j]);
    }
    dx.check(IDC_SHOW_LIQUID, s.showLiquid);
}

void CDispertionCurveDlg::ShowFields()
{
    // Marks the fields as being filled by the program, so that OnVelocityEdited does not read
    // settings back from a half-filled dialog.
    m_bFilling = true;
    updateData(false);
    m_bFilling = false;
}

void CDispertionCurveDlg::ShowResults()
{
    setItemText(IDC_CR, std::to_string(m_calc.GetRayleighVelocity()));
    setItemText(IDC_CP, std::to_string(m_calc.GetPlateVelocity()));
    setItemText(IDC_CROSSING, m_calc.GetCrossFrequencyText());
    // The velocity axis follows the calculator's maximum, the same value that scales the curves
    // and the readout, so all three agree after a new calculation.
    m_pAxisY->setRange(0, m_calc.GetMaxVelocity());
    m_pPlot->update();
}

void CDispertionCurveDlg::PaintSwatches()
{
    const DispersionSettings& s = m_calc.Settings();
    for (std::size_t j = 0; j < 10; ++j) {
        item(IDC_COLOR_A[j])->setStyleSheet(Swatch(s.colorA[j]));
        item(IDC_COLOR_S[j])->setStyleSheet(Swatch(s.colorS[j]));
    }
    item(IDC_LIQUID_COLOR)->setStyleSheet(Swatch(s.liquidColor));
    m_pPlot->update();
}

void CDispertionCurveDlg::OnSubstanceChosen()
{
    // Stores the other fields first, because ShowFields rewrites them all from the settings and
    // would drop what had been typed. If the store fails, the choice is not applied.
    if (!updateData(true))
        return;
    auto* box = item<QComboBox>(IDC_SUBSTANCE);
    if (box->currentIndex() >= 0) {
        // The low 16 bits are cL and the high 16 bits cT: 209721100 gives 5900 and 3200.
        const std::uint32_t data = box->currentData().toUInt();
        m_calc.Settings().cL = data & 0xFFFFu;
        m_calc.Settings().cT = data >> 16;
    }
    ShowFields();
}

void CDispertionCurveDlg::OnLiquidChosen()
{
    if (!updateData(true))
        return;
    auto* box = item<QComboBox>(IDC_LIQUID);
    // An index of -1 means that nothing is selected and there is no item data to take.
    if (box->currentIndex() >= 0)
        m_calc.Settings().liquidVelocity = box->currentData().toInt();
    ShowFields();
}

void CDispertionCurveDlg::OnVelocityEdited()
{
    if (m_bFilling)
        return;
    // A half-typed number is not an error yet: the lists follow what parses.
    const auto read = [this](int id, double& value) {
        bool ok = false;
        const double v = QString::fromStdString(itemText(id)).toDouble(&ok);
        if (ok)
            value = v;
    };
    DispersionSettings& s = m_calc.Settings();
    read(IDC_CL, s.cL);
    read(IDC_CT, s.cT);
    read(IDC_VLIQUID, s.liquidVelocity);
    // Moves the lists to the entries matching the typed velocities. The fields are not rewritten,
    // which would disturb the typing, and the curves wait for the button.
    SelectMatching();
}

void CDispertionCurveDlg::OnShowClicked()
{
    updateData(true);
    // Showing or hiding a curve changes only the drawing, so a repaint is enough and nothing is
    // calculated again.
    m_pPlot->update();
    if (redrawMaps)
        redrawMaps();
}

void CDispertionCurveDlg::OnColour(bool isS, int mode)
{
    if (mode < 0 || mode >= 10)
        return;
    // A reference into the settings picked by family and mode. The picker works on a copy, so a
    // cancelled pick leaves the stored colour alone.
    std::uint32_t& stored = (isS ? m_calc.Settings().colorS : m_calc.Settings().colorA)[mode];
    COLORREF c = stored;
    if (!ColourPicker::Pick(this, c) || c == stored)
        return;
    stored = c;
    PaintSwatches();
    if (redrawMaps)
        redrawMaps();
}

bool CDispertionCurveDlg::SetThickness(double thickness)
{
    // Kept because the calculator reads the thickness from its settings: the new value has to go
    // in before the attempt and come out again if it fails. The fields are shown after that, so
    // they display the thickness that holds.
    const double previous = m_calc.Settings().d;
    m_calc.Settings().d = thickness;
    const bool done = m_calc.Recalculate();
    if (!done)
        m_calc.Settings().d = previous;
    ShowFields();
    ShowResults();
    if (redrawMaps)
        redrawMaps();
    return done;
}

bool CDispertionCurveDlg::ScaleThickness(std::int32_t f)
{
    // Unlike SetThickness, a refusal returns before the fields, results and maps are refreshed.
    if (!m_calc.ScaleThickness(f)) {
        // The meeting frequency itself changes nothing; anything else is refused aloud.
        if (!m_calc.LastError().empty())
            prompt().messageBox(m_calc.LastError(), {}, plat::MB_OK | plat::MB_ICONWARNING);
        return false;
    }
    ShowFields();
    ShowResults();
    if (redrawMaps)
        redrawMaps();
    return true;
}

void CDispertionCurveDlg::OnRecalculate()
{
    if (!updateData(true))
        return;
    // A failure is reported, but the typed inputs stay in the settings for correction and the
    // results are shown again either way.
    if (!m_calc.Recalculate())
        prompt().messageBox(m_calc.LastError(), {}, plat::MB_OK | plat::MB_ICONWARNING);
    ShowResults();
    if (redrawMaps)
        redrawMaps();
}

void CDispertionCurveDlg::DrawCurves(GdiCanvas& dc, int width, int height) const
{
    dc.FillRect({0, 0, width, height}, {BS_SOLID, RGB(255, 255, 255)});
    const int maxV = m_calc.GetMaxVelocity();
    // Pixels per unit of velocity. Without a positive maximum the scale is 0, which puts the
    // heights on the bottom edge instead of dividing by zero.
    const double ky = maxV > 0 ? double(height) / maxV : 0.0;
    // Neighbouring samples lie 2 units apart on the 0 to 1000 axis. At a width of 500, sample 250
    // falls on pixel 250, which is 500 on the axis, and sample 500 reaches the right edge.
    const double kx = width * 0.002;
    const int bottom = height;
    dc.SelectPen({PS_DOT, 1, kDotted});
    const int yr = bottom - RoundToInt(m_calc.GetRayleighVelocity() * ky);
    dc.MoveTo(0, yr);
    dc.LineTo(width, yr);
    // The crossing is read back from its text; text that is not a number gives 0 and puts the line
    // at the left edge. At a width of 400, a crossing of 250 is drawn at x = 100.
    const double fc = QString::fromStdString(m_calc.GetCrossFrequencyText()).toDouble();
    const int xc = RoundToInt(fc * width * 0.001);
    dc.MoveTo(xc, 0);
    dc.LineTo(xc, height);
    const DispersionSettings& s = m_calc.Settings();
    for (int isS = 0; isS < 2; ++isS) {
        for (int j = 0; j < 10; ++j) {
            if (!(isS ? s.showS[j] : s.showA[j]))
                continue;
            dc.SelectPen({PS_SOLID, 2, isS ? s.colorS[j] : s.colorA[j]});
            const auto& curve = m_calc.GetModeCurve(isS, j);
            // Leading zeros are skipped so that the curve starts at its first real value instead
            // of rising from the bottom edge. A curve of zeros alone, or an empty one, draws
            // nothing.
            std::size_t i = 0;
            while (i < curve.size() && curve[i] == 0)
                ++i;
            if (i == curve.size())
                continue;
            dc.MoveTo(RoundToInt(double(i) * kx), bottom - RoundToInt(curve[i] * ky));
            for (++i; i < curve.size(); ++i)
                dc.LineTo(RoundToInt(double(i) * kx), bottom - RoundToInt(curve[i] * ky));
        }
    }
    if (s.showLiquid) {
        dc.SelectPen({PS_SOLID, 2, s.liquidColor});
        const int yl = bottom - RoundToInt(s.liquidVelocity * ky);
        dc.MoveTo(0, yl);
        dc.LineTo(width, yl);
    }
}

void CDispertionCurveDlg::ShowReadout(QPoint p)
{
    const QRect area = m_pPlot->rect();
    // The size test matters because the divisions below use width - 1 and height - 1, which are 0
    // for a single pixel.
    if (!area.contains(p) || area.width() <= 1 || area.height() <= 1) {
        setItemText(IDC_F, "");
        setItemText(IDC_V, "");
        m_pPlot->unsetCursor();
        return;
    }
    m_pPlot->setCursor(Qt::CrossCursor);
    // QRect::right is the last pixel inside, so the edges give exactly 0 and 1. In a plot 401
    // wide, x = 100 gives 0.25 and a readout of 250. The height is measured from the bottom, as
    // the curves are drawn.
    const double fx = double(p.x() - area.left()) / (area.right() - area.left());
    const double fy = double(area.bottom() - p.y()) / (area.bottom() - area.top());
    setItemText(IDC_F, std::to_string(RoundToInt(fx * 1000.0)));
    setItemText(IDC_V, std::to_string(RoundToInt(fy * m_calc.GetMaxVelocity())));
}

bool CDispertionCurveDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pPlot) {
        if (event->type() == QEvent::Paint) {
            // The curves are drawn into an image and copied over in one go. Returning true then
            // keeps the widget's own paint handling from running after it.
            ImageCanvas canvas(m_pPlot->size(), RGB(255, 255, 255));
            DrawCurves(canvas, m_pPlot->width(), m_pPlot->height());
            QPainter p(m_pPlot);
            p.drawImage(0, 0, canvas.image());
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            ShowReadout(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A point outside the plot, so ShowReadout empties both readouts and drops the cross
        // cursor.
        if (event->type() == QEvent::Leave)
            ShowReadout(QPoint(-1, -1));
    }
    return DialogBase::eventFilter(watched, event);
}
