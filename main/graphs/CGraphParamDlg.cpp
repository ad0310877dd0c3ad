/*
 * Builds the set-up dialog, fits it to the kind of window it was opened for, and moves edited
 * values between its public members and two nested import dialogs. The constructor creates and
 * connects the controls; onInitDialog then sets their texts, loads the members and hides or
 * disables what the window cannot use. Colour and import buttons leave their results in members
 * for the caller, while the axis, location and smoothing handlers call the owner directly.
 * Clearing and smoothing lock each other's buttons, so those handlers and SetUpLocation have to
 * keep the same rules.
 */
#include "main/graphs/CGraphParamDlg.h"

#include "common/CfgText.h"
#include "common/RoundToInt.h"
#include "common/ui/DialogRunner.h"
#include "main/graphs/CAddLineDlg.h"
#include "main/graphs/CImportPictDlg.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/IGraphParamOwner.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint32_t kTitle = 23421;
constexpr std::uint32_t kObjectColour = 20222;
constexpr int kTextField = 260;

// The parameter is a reference to an array of exactly 260 characters, so a field of another size
// does not compile and the length passed on is the real one.
std::string fieldText(const char (&field)[kTextField])
{
    return plat::toUtf8(ReadCfgText(field, kTextField));
}

void setFieldText(char (&field)[kTextField], const std::string& text)
{
    WriteCfgText(plat::toUtf16(text).c_str(), field, kTextField);
}

// A factor of 0 would turn every placement into infinity; it leaves values as they are.
double usable(float factor)
{
    // Just an exact 0 is replaced. OnImportPicture multiplies and later divides by the same
    // result, so with a factor of 0 both directions use 1.0 and agree.
    return factor == 0.0f ? 1.0 : static_cast<double>(factor);
}

} // namespace

CGraphParamDlg::CGraphParamDlg(const plat::StringTable& strings, IGraphParamOwner& owner,
                               IGraphDialogHost& host, IParamChannelKernel& kernel,
                               plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_owner(owner), m_host(host), m_kernel(kernel)
{
    setObjectName("CGraphParamDlg");
    // The controls must exist before the loops below look them up by id to connect them.
    BuildLayout();
    // A new button needs an entry here as well as a place in BuildLayout. Check boxes and radio
    // buttons have none, because doDataExchange carries their state.
    const std::pair<int, void (CGraphParamDlg::*)()> clicks[] = {
        {IDC_AXIS_X, &CGraphParamDlg::OnAxisX},
        {IDC_AXIS_Y, &CGraphParamDlg::OnAxisY},
        {IDC_AXIS_Z, &CGraphParamDlg::OnAxisZ},
        {IDC_BACK_COLOR, &CGraphParamDlg::OnBackColor},
        {IDC_LINE_COLOR, &CGraphParamDlg::OnLineColor},
        {IDC_APPLY_TO_ALL, &CGraphParamDlg::OnApplyToAll},
        {IDC_LOCATION_CLEAR, &CGraphParamDlg::OnLocationClear},
        {IDC_LOCATION_UNDO, &CGraphParamDlg::OnLocationUndo},
        {IDC_SMOOTH, &CGraphParamDlg::OnSmooth},
        {IDC_SMOOTH_UNDO, &CGraphParamDlg::OnSmoothUndo},
        {IDC_IMPORT_LINE, &CGraphParamDlg::OnImportLine},
        {IDC_IMPORT_PICTURE, &CGraphParamDlg::OnImportPicture}};
    for (const auto& [id, handler] : clicks)
        connect(item<QPushButton>(id), &QPushButton::clicked, this, handler);
    // Qt emits valueChanged for changes made by code too, which is why SetUpLocation blocks the
    // signal while it fills the spin box.
    connect(item<QSpinBox>(IDC_SMOOTH_SPIN), &QSpinBox::valueChanged, this, &CGraphParamDlg::OnVScroll);
}

// Creates the controls without texts; onInitDialog assigns those by id. Layouts and widgets end up
// owned by their Qt parents, so nothing here is deleted by hand.
void CGraphParamDlg::BuildLayout()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* axis = addItem(IDC_AXIS_GROUP, new QGroupBox);
    auto* axisColumn = new QVBoxLayout(axis);
    for (int id : {IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z})
        axisColumn->addWidget(addItem(id, new QPushButton));
    top->addWidget(axis);
    auto* grid = addItem(28140, new QGroupBox);
    auto* gridColumn = new QVBoxLayout(grid);
    for (int id : {IDC_GRID_X, IDC_GRID_Y, IDC_GRID_Z})
        gridColumn->addWidget(addItem(id, new QCheckBox));
    top->addWidget(grid);
    auto* picture = addItem(IDC_PICTURE_GROUP, new QGroupBox);
    auto* pictureColumn = new QVBoxLayout(picture);
    // The exchange names just this button and a count of 2, so the two radio buttons form one
    // group and have to stay together.
    pictureColumn->addWidget(addItem(IDC_LINES, new QRadioButton));
    pictureColumn->addWidget(addItem(IDC_POINTS, new QRadioButton));
    top->addWidget(picture);
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* import = addItem(28141, new QGroupBox);
    auto* importColumn = new QVBoxLayout(import);
    importColumn->addWidget(addItem(IDC_IMPORT_LINE, new QPushButton));
    importColumn->addWidget(addItem(IDC_IMPORT_PICTURE, new QPushButton));
    middle->addWidget(import);
    auto* colours = new QVBoxLayout;
    for (int id : {IDC_BACK_COLOR, IDC_APPLY_TO_ALL, IDC_LINE_COLOR})
        colours->addWidget(addItem(id, new QPushButton));
    middle->addLayout(colours);
    root->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    auto* location = addItem(IDC_LOCATION_GROUP, new QGroupBox);
    auto* locationColumn = new QVBoxLayout(location);
    locationColumn->addWidget(addItem(IDC_LOCATION_CLEAR, new QPushButton));
    locationColumn->addWidget(addItem(IDC_LOCATION_UNDO, new QPushButton));
    bottom->addWidget(location);
    auto* cluster = addItem(IDC_CLUSTER_GROUP, new QGroupBox);
    auto* clusterGrid = new QGridLayout(cluster);
    clusterGrid->addWidget(addItem(IDC_SMOOTH, new QPushButton), 0, 0);
    clusterGrid->addWidget(addItem(IDC_SMOOTH_UNDO, new QPushButton), 1, 0);
    clusterGrid->addWidget(addItem(IDC_CLUSTER_GRID, new QCheckBox), 2, 0);
    // Spans columns 1 and 2, so that the label stands above both the field and the spin box of the
    // next row.
    clusterGrid->addWidget(addItem(IDC_SMOOTH_TEXT, new QLabel), 0, 1, 1, 2);
    auto* window = addItem(IDC_SMOOTH_EDIT, new QLineEdit);
    // The field shows a window width worked out from the radius, so the user changes it through
    // the spin box and not by typing.
    window->setReadOnly(true);
    window->setMaximumWidth(50);
    clusterGrid->addWidget(window, 1, 1);
    auto* spin = addItem(IDC_SMOOTH_SPIN, new QSpinBox);
    // The spin box holds the radius, not the width in the field beside it; at 22 pixels it is
    // little more than its arrows.
    spin->setFixedWidth(22);
    clusterGrid->addWidget(spin, 1, 2);
    bottom->addWidget(cluster);
    root->addLayout(bottom);

    DialogButtons::AddOkCancel(*this, *root);
}

bool CGraphParamDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    // Comes before SetUp3DForm, which replaces the text of the line colour button; in the other
    // order this table would overwrite it.
    DialogTexts::Apply(*this, {{1, 23422}, {2, 23423}, {IDC_AXIS_GROUP, 23424}, {IDC_AXIS_X, 23425},
                               {IDC_AXIS_Y, 23426}, {IDC_AXIS_Z, 23427}, {28140, 23428},
                               {IDC_GRID_X, 23429}, {IDC_GRID_Y, 23430}, {IDC_GRID_Z, 23431},
                               {IDC_PICTURE_GROUP, 23432}, {IDC_LINES, 23433}, {IDC_POINTS, 23434},
                               {28141, 23435}, {IDC_IMPORT_LINE, 23436}, {IDC_IMPORT_PICTURE, 23437},
                               {IDC_BACK_COLOR, 23438}, {IDC_APPLY_TO_ALL, 23439},
                               {IDC_LINE_COLOR, 23440}, {IDC_LOCATION_GROUP, 23441},
                               {IDC_LOCATION_CLEAR, 23442}, {IDC_LOCATION_UNDO, 23443},
                               {IDC_CLUSTER_GROUP, 23444}, {IDC_SMOOTH, 23445},
                               {IDC_SMOOTH_UNDO, 23446}, {IDC_CLUSTER_GRID, 23447},
                               {IDC_SMOOTH_TEXT, 23448}});
    // Copies the members into the controls through doDataExchange. OnApplyToAll passes true for
    // the opposite direction.
    updateData(false);
    for (int id : {IDC_PICTURE_GROUP, IDC_LINES, IDC_POINTS})
        enableItem(id, m_bLinesAllowed);
    // Reset at each opening, so that running the same object twice does not report an import
    // accepted the first time.
    m_bLineChanged = 0;
    m_bPictureChanged = 0;
    // The 3-D form leaves here, so none of the hiding below applies to it and SetUp3DForm alone
    // decides what is enabled.
    if (m_nKind != 0) {
        SetUp3DForm();
        return true;
    }
    enableItem(IDC_AXIS_Z, false);
    enableItem(IDC_GRID_Z, false);
    const std::int32_t kind = m_owner.GraphKind();
    const bool area = m_owner.IsSelectionFrame();
    // Three cases: without a selection frame the location, smoothing and cell grid controls are
    // hidden; a linear graph with one loses just the cell grid box; other kinds keep them all.
    if (!area) {
        for (int id : {IDC_CLUSTER_GRID, IDC_CLUSTER_GROUP, IDC_SMOOTH, IDC_SMOOTH_UNDO,
                       IDC_LOCATION_GROUP, IDC_LOCATION_CLEAR, IDC_LOCATION_UNDO, IDC_SMOOTH_TEXT,
                       IDC_SMOOTH_SPIN, IDC_SMOOTH_EDIT})
            showItem(id, false);
    } else if (kind == graph_kind::LINEAR) {
        showItem(IDC_CLUSTER_GRID, false);
    }
    // Where the button is hidden, m_LineColor goes back to the caller as it came.
    showItem(IDC_LINE_COLOR, kind == graph_kind::OSCILLOGRAM || kind == graph_kind::SPECTRUM);
    if (area)
        SetUpLocation();
    return true;
}

// The form of a 3-D view: its axes and grids only for the data box and the bottom, no
// additional line and no smoothing, and the located events cleared and restored at once.
void CGraphParamDlg::SetUp3DForm()
{
    // Kind 4 has axes whatever the value; kind 3 has them when m_n3DValueA is 0. Thus kind 3 with
    // value 1 gets its axis and grid controls disabled, while kind 4 with value 1 keeps them.
    const bool axes = m_nKind == 4 || (m_nKind == 3 && m_n3DValueA == 0);
    if (!axes)
        for (int id : {IDC_AXIS_GROUP, IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z, IDC_GRID_X, IDC_GRID_Y, IDC_GRID_Z,
                       IDC_CLUSTER_GROUP, IDC_CLUSTER_GRID})
            enableItem(id, false);
    // The location group's frame holds its buttons here, so the frame itself stays enabled.
    for (int id : {IDC_IMPORT_LINE, IDC_SMOOTH, IDC_SMOOTH_UNDO, IDC_SMOOTH_TEXT, IDC_SMOOTH_SPIN, IDC_SMOOTH_EDIT})
        enableItem(id, false);
    enableItem(IDC_LOCATION_CLEAR, true);
    // There is something to restore just when the view has been cleared; OnLocationClear enables
    // the button later.
    enableItem(IDC_LOCATION_UNDO, m_owner.LocationView().cleared != 0);
    // Data lines have no counting cells to outline.
    if (m_n3DValueB != 0)
        for (int id : {IDC_CLUSTER_GROUP, IDC_CLUSTER_GRID})
            enableItem(id, false);
    setItemTextId(IDC_LINE_COLOR, kObjectColour);
}

// The location and clusterisation controls of a location window: what may be cleared,
// restored or smoothed now, and the smoothing window's range.
void CGraphParamDlg::SetUpLocation()
{
    // One snapshot serves the whole set-up, so the buttons and the smoothing range are decided
    // from the same state.
    const LocationViewState view = m_owner.LocationView();
    enableItem(IDC_LOCATION_GROUP, true);
    // A smoothed view cannot be cleared, and canSmooth below bars smoothing of a cleared one, so
    // the user has to undo the one before doing the other.
    enableItem(IDC_LOCATION_CLEAR, !view.smoothed);
    enableItem(IDC_LOCATION_UNDO, view.cleared != 0);
    // While the system runs, smoothing is off altogether, so the range and the width field are not
    // filled in.
    if (m_owner.IsSystemRunning()) {
        for (int id : {IDC_SMOOTH, IDC_SMOOTH_UNDO, IDC_SMOOTH_TEXT, IDC_SMOOTH_SPIN, IDC_SMOOTH_EDIT})
            enableItem(id, false);
        return;
    }
    const std::int32_t p = view.radius;
    // The radius must stay below the capped number of bars or cells. With 50 cells and radius 2, n
    // is 20, the spin box runs from 1 to 19 and the field shows 5. With 3 cells and radius 3 the
    // field shows 0 and smoothing is disabled.
    const std::int32_t n = std::min(view.barsOrCells, kMaxSmoothCells);
    auto* spin = item<QSpinBox>(IDC_SMOOTH_SPIN);
    if (n > p) {
        // Without the blocker, setRange and setValue could call OnVScroll and write a radius back
        // to the owner during set-up.
        const QSignalBlocker block(spin);
        spin->setRange(1, n - 1);
        spin->setValue(p);
        setItemText(IDC_SMOOTH_EDIT, std::to_string(2 * p + 1));
    } else {
        setItemText(IDC_SMOOTH_EDIT, "0");
    }
    enableItem(IDC_SMOOTH_UNDO, view.smoothed != 0);
    const bool canSmooth = !view.cleared && n > p;
    for (int id : {IDC_SMOOTH, IDC_SMOOTH_TEXT, IDC_SMOOTH_SPIN, IDC_SMOOTH_EDIT})
        enableItem(id, canSmooth);
}

// Serves both directions of updateData. Colours, picture and line are absent because their
// handlers write the members themselves.
void CGraphParamDlg::doDataExchange(DataExchange& dx)
{
    dx.radio(IDC_LINES, 2, m_nPlotStyle);
    dx.check(IDC_GRID_X, m_bGridX);
    dx.check(IDC_GRID_Y, m_bGridY);
    dx.check(IDC_GRID_Z, m_bGridZ);
    dx.check(IDC_CLUSTER_GRID, m_bClusterGrid);
}

// The owner runs the axis set-up and hands nothing back, so the dialog has no member to update;
// the other two axes work the same way.
void CGraphParamDlg::OnAxisX()
{
    m_owner.RunAxisSetup(GraphAxis::X);
}

void CGraphParamDlg::OnAxisY()
{
    m_owner.RunAxisSetup(GraphAxis::Y);
}

void CGraphParamDlg::OnAxisZ()
{
    m_owner.RunAxisSetup(GraphAxis::Z);
}

// An empty result leaves the old colour. The new one stays in the member until the caller or
// OnApplyToAll uses it.
void CGraphParamDlg::OnBackColor()
{
    if (const auto colour = m_host.ChooseColor(m_BackColor))
        m_BackColor = *colour;
}

void CGraphParamDlg::OnLineColor()
{
    if (const auto colour = m_host.ChooseColor(m_LineColor))
        m_LineColor = *colour;
}

void CGraphParamDlg::OnApplyToAll()
{
    // If the controls cannot be read, nothing is applied. The colour itself is already current,
    // since OnBackColor stores it at once.
    if (updateData(true))
        m_host.ApplyBackColorToAll(m_BackColor);
}

void CGraphParamDlg::OnLocationClear()
{
    // When the owner clears nothing, the buttons stay as they were.
    if (!m_owner.ClearLocationView())
        return;
    // Keeps the rule that a cleared view is not smoothed. The 3-D form has this button disabled
    // from the start and must not have it enabled by OnLocationUndo.
    if (m_nKind == 0)
        enableItem(IDC_SMOOTH, false);
    enableItem(IDC_LOCATION_UNDO, true);
}

void CGraphParamDlg::OnLocationUndo()
{
    m_owner.RestoreClearedView();
    if (m_nKind == 0)
        enableItem(IDC_SMOOTH, !m_owner.IsSystemRunning());
    enableItem(IDC_LOCATION_UNDO, false);
}

void CGraphParamDlg::OnSmooth()
{
    // If the fit fails the view is unchanged, so there is nothing to undo and clearing stays as it
    // was.
    if (!m_owner.FitClastMap())
        return;
    m_owner.Invalidate();
    enableItem(IDC_SMOOTH_UNDO, true);
    enableItem(IDC_LOCATION_CLEAR, false);
}

// Reverses OnSmooth step by step: the unsmoothed data return first, then the repaint shows them
// and clearing is unlocked.
void CGraphParamDlg::OnSmoothUndo()
{
    m_owner.RestoreUnsmoothed();
    m_owner.Invalidate();
    enableItem(IDC_SMOOTH_UNDO, false);
    enableItem(IDC_LOCATION_CLEAR, true);
}

// The position is a radius: 3 shows 7, the centre and three on each side. The owner just stores it
// here; no smoothing or repaint is started.
void CGraphParamDlg::OnVScroll(int position)
{
    setItemText(IDC_SMOOTH_EDIT, std::to_string(2 * position + 1));
    m_owner.SetSmoothingRadius(position);
}

void CGraphParamDlg::OnImportLine()
{
    // The nested dialog edits copies of the line's values, so leaving it without OK changes
    // neither m_Line nor the points nor the changed flag.
    CAddLineDlg dlg(strings(), m_host, m_kernel, &prompt(), this);
    dlg.m_bShown = m_Line.shown;
    dlg.m_nSource = m_Line.source;
    dlg.m_nParamName = m_Line.paramIndex;
    dlg.m_nParamChannel = m_Line.paramChannel;
    dlg.m_nThickness = m_Line.thickness;
    dlg.m_Color = m_Line.colour;
    dlg.m_FileName = fieldText(m_Line.fileName);
    dlg.m_bChannelAllowed = m_owner.IsTimeWindow();
    if (DialogRunner::run(dlg) != plat::IDOK)
        return;
    m_Line.shown = dlg.m_bShown;
    m_Line.source = dlg.m_nSource;
    m_Line.paramIndex = dlg.m_nParamName;
    m_Line.paramChannel = dlg.m_nParamChannel;
    m_Line.thickness = dlg.m_nThickness;
    m_Line.colour = dlg.m_Color;
    setFieldText(m_Line.fileName, dlg.m_FileName);
    // The line name and the exponent come out of the dialog without having been loaded into it
    // above.
    setFieldText(m_Line.lineName, dlg.m_LineName);
    m_Line.exponent = dlg.m_dExponent;
    // The points and their count change together, so a line switched off keeps both.
    if (dlg.m_bShown && dlg.m_nPoints > 0) {
        m_LinePoints = dlg.m_Points;
        m_nLinePoints = dlg.m_nPoints;
        m_nMinY = dlg.m_nMinY;
        m_nMaxY = dlg.m_nMaxY;
        m_host.SetDefaultAdditionalLine(m_Line, &m_LinePoints, m_nMinY, m_nMaxY);
    } else {
        // The null pointer tells the host that no points come with these settings. The limits
        // passed are those of the last line accepted with points, or the initial ones.
        m_host.SetDefaultAdditionalLine(m_Line, nullptr, m_nMinY, m_nMaxY);
    }
    m_bToAll = dlg.m_bToAll;
    m_bLineChanged = 1;
}

void CGraphParamDlg::OnImportPicture()
{
    if (m_nKind != 0) {
        // A 3-D view's picture is its mesh: shown or not, and its file.
        CImportPictDlg dlg(strings(), m_host, &prompt(), this);
        dlg.m_bShown = m_Picture.pictureShown;
        dlg.m_FileName = fieldText(m_Picture.pictureFile);
        dlg.m_b2D = false;
        if (DialogRunner::run(dlg) != plat::IDOK)
            return;
        m_Picture.pictureShown = dlg.m_bShown;
        setFieldText(m_Picture.pictureFile, dlg.m_FileName);
        m_bPictureChanged = 1;
        return;
    }
    // The factors turn stored edges into the units the dialog shows. With left 100, right 300 and
    // a factor of 0.5 it shows shift 50 and size 100.
    const double fx = usable(m_fXFactor), fy = usable(m_fYFactor);
    CImportPictDlg dlg(strings(), m_host, &prompt(), this);
    dlg.m_bShown = m_Picture.pictureShown;
    dlg.m_FileName = fieldText(m_Picture.pictureFile);
    dlg.m_bKeepProportions = m_Picture.keepProportions;
    dlg.m_b2D = true;
    dlg.m_bXLengths = m_owner.AxisShowsLengths(GraphAxis::X);
    dlg.m_bYLengths = m_owner.AxisShowsLengths(GraphAxis::Y);
    dlg.m_nShiftX = RoundToInt(m_Picture.left * fx);
    dlg.m_nShiftY = RoundToInt(m_Picture.bottom * fy);
    // Widening to double before the subtraction keeps edges that lie far apart from overflowing
    // integer arithmetic.
    dlg.m_nSizeX = RoundToInt((static_cast<double>(m_Picture.right) - m_Picture.left) * fx);
    dlg.m_nSizeY = RoundToInt((static_cast<double>(m_Picture.top) - m_Picture.bottom) * fy);
    if (DialogRunner::run(dlg) != plat::IDOK)
        return;
    m_Picture.pictureShown = dlg.m_bShown;
    m_Picture.keepProportions = dlg.m_bKeepProportions;
    m_Picture.enhanced = dlg.m_bEnhanced;
    setFieldText(m_Picture.pictureFile, dlg.m_FileName);
    // The inverse of the conversion above: shift 50 and size 100 at a factor of 0.5 give left 100
    // and right (50 + 100) / 0.5 = 300. The far edges come from shift plus size, because the
    // dialog does not hold them.
    m_Picture.left = RoundToInt(dlg.m_nShiftX / fx);
    m_Picture.bottom = RoundToInt(dlg.m_nShiftY / fy);
    m_Picture.right = RoundToInt((static_cast<double>(dlg.m_nShiftX) + dlg.m_nSizeX) / fx);
    m_Picture.top = RoundToInt((static_cast<double>(dlg.m_nShiftY) + dlg.m_nSizeY) / fy);
    m_bPictureChanged = 1;
}
