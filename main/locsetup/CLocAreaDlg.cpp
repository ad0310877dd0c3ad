/*
 * Builds and runs the form that edits the fields of one location area, or the merged fields of
 * several. The constructor creates and wires the controls; the caller then sets m_Fields, the
 * group names and the mode flags, and onInitDialog shows them, so they have to be in place before
 * the dialog runs. Clicks on boxes, radio buttons, spins and colours go straight into m_Fields,
 * while the numbers and the group stay in their controls until onOK reads them. Lengths are held
 * in whole millimetres and pass through m_Units.Factor() in both directions.
 */
#include "main/locsetup/CLocAreaDlg.h"

#include "common/ReadDecimal.h"
#include "common/RoundToInt.h"
#include "common/ui/DialogRunner.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/locsetup/COriginShiftDlg.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/LocAreaLevels.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

using F = LocAreaFields;

constexpr std::uint32_t kTitle = 23894;
constexpr int kNameGroup = 28265, kBoundsGroup = 28266, kShiftGroup = 28267, kIntegralGroup = 28268;
constexpr int kIntegralThresholdLabel = 28269, kIntegralColourLabel = 28270, kDifferentialGroup = 28271;
constexpr int kDifferentialThresholdLabel = 28272, kDifferentialColourLabel = 28273, kPictureGroup = 28274;
constexpr int kThicknessLabel = 28275, kGroupLabel = 28276, kThicknessUnit = 1057;
constexpr int kBoundLabels[6] = {1278, 1279, 1280, 1281, 1282, 1283};
// Per display point the labels of its X, Y and Z edits.
constexpr int kPointLabels[4][3] = {{1045, 1049, 1053}, {1046, 1050, 1054}, {1047, 1051, 1055}, {1048, 1052, 1056}};

bool HasDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The edits keep line breaks as the stored names have them (CR LF).
std::string StoredName(QString text)
{
    // Line breaks are first brought down to LF and then all raised to CR LF, so a text that
    // already has CR LF does not end up with CR CR LF.
    return text.replace("\r\n", "\n").replace("\n", "\r\n").toStdString();
}

QString ShownName(const std::string& name)
{
    return QString::fromStdString(name).replace("\r\n", "\n");
}

// Each button is set on its own and leaves its neighbours alone, so a caller has to pass every
// button of the group, as ShowChecks does; otherwise an old choice would stay lit beside the new
// one.
void SetRadio(QRadioButton* button, bool checked)
{
    // An exclusive radio cannot be unchecked: a mixed group shows none chosen.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    // Exclusive again, so that the operator's next click clears the other buttons of the group.
    button->setAutoExclusive(true);
}

} // namespace

// Only the controls are made here; their texts and values wait for onInitDialog, as m_Fields is
// filled between the two. BuildBounds has to run before BuildVisualization, which installs the
// event filter on the edits of both.
CLocAreaDlg::CLocAreaDlg(const plat::StringTable& strings, ILocSetupHost& host, CLengthUnits::UnitSource unitKind,
                         plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_Host(host), m_Units(strings, std::move(unitKind))
{
    setObjectName("CLocAreaDlg");
    // The layouts hang on the dialog before the controls go in, so that the builders find
    // each control by its identifier as soon as they have placed it.
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    BuildName(*left);
    BuildBounds(*left);
    BuildVisualization(*left);
    BuildCriterion(*right, true);
    BuildCriterion(*right, false);
    right->addStretch(1);
    DialogButtons::AddOkCancel(*this, *root);
}

void CLocAreaDlg::BuildName(QBoxLayout& column)
{
    auto* group = addItem(kNameGroup, new QGroupBox);
    auto* grid = new QGridLayout(group);
    m_Name = addItem(IDC_NAME, new QPlainTextEdit);
    m_Name->setFixedHeight(48);
    m_Name->installEventFilter(this);
    grid->addWidget(m_Name, 0, 0, 1, 3);
    grid->addWidget(addItem(IDC_SHOW_NAME, new QCheckBox), 1, 0);
    grid->addWidget(addItem(IDC_NAME_ABOVE, new QRadioButton), 1, 1);
    grid->addWidget(addItem(IDC_NAME_BELOW, new QRadioButton), 1, 2);
    grid->addWidget(addItem(IDC_SHOW_IN_NAME, new QLabel), 2, 0);
    grid->addWidget(addItem(IDC_NAME_VALUE, new QCheckBox), 2, 1);
    grid->addWidget(addItem(IDC_NAME_LEVEL, new QCheckBox), 2, 2);
    column.addWidget(group);
    // The clicked signal is not emitted by setCheckState or setChecked, so ShowChecks can redraw
    // the boxes from m_Fields without calling OnCheck again.
    for (int id : {IDC_SHOW_NAME, IDC_NAME_VALUE, IDC_NAME_LEVEL})
        connect(item<QCheckBox>(id), &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
    for (int id : {IDC_NAME_ABOVE, IDC_NAME_BELOW})
        connect(item<QRadioButton>(id), &QRadioButton::clicked, this, [this, id] { OnRadio(id); });
}

void CLocAreaDlg::BuildBounds(QBoxLayout& column)
{
    auto* group = addItem(kBoundsGroup, new QGroupBox);
    auto* grid = new QGridLayout(group);
    for (int axis = 0; axis < 3; ++axis)
        for (int end = 0; end < 2; ++end) {
            // Each axis owns six consecutive numbers: its two bounds, then its four display
            // points. The bounds take offsets 0 and 1, so axis 1, end 0 is entry 6 with identifier
            // 1446, and axis 2, end 1 is entry 13 with 1463.
            const int i = axis * 6 + end;
            grid->addWidget(addItem(kBoundLabels[axis * 2 + end], new QLabel), axis, end * 2);
            m_Coordinates[std::size_t(i)] = addItem(kCoordinateIds[std::size_t(i)], new QLineEdit);
            grid->addWidget(m_Coordinates[std::size_t(i)], axis, end * 2 + 1);
        }
    column.addWidget(group);

    auto* shifts = addItem(kShiftGroup, new QGroupBox);
    auto* row = new QHBoxLayout(shifts);
    row->addWidget(addItem(IDC_BOUNDS_SHIFT, new QPushButton));
    row->addWidget(addItem(IDC_POINTS_SHIFT, new QPushButton));
    column.addWidget(shifts);
    connect(item<QPushButton>(IDC_BOUNDS_SHIFT), &QPushButton::clicked, this, [this] { OnShift(true); });
    connect(item<QPushButton>(IDC_POINTS_SHIFT), &QPushButton::clicked, this, [this] { OnShift(false); });
}

void CLocAreaDlg::BuildVisualization(QBoxLayout& column)
{
    auto* group = addItem(kPictureGroup, new QGroupBox);
    auto* grid = new QGridLayout(group);
    for (int point = 0; point < 4; ++point)
        for (int axis = 0; axis < 3; ++axis) {
            // The display points follow the two bounds of their axis: point 1 on axis 2 is 2 * 6 +
            // 2 + 1 = 15, identifier 1454, with label 1054. Reading and checking on OK go by this
            // index, not by the place on the form.
            const auto i = std::size_t(axis * 6 + 2 + point);
            grid->addWidget(addItem(kPointLabels[point][axis], new QLabel), point, axis * 2,
                            Qt::AlignRight | Qt::AlignVCenter);
            m_Coordinates[i] = addItem(kCoordinateIds[i], new QLineEdit);
            m_Coordinates[i]->setMaximumWidth(80);
            grid->addWidget(m_Coordinates[i], point, axis * 2 + 1);
        }
    grid->addWidget(addItem(kThicknessLabel, new QLabel), 4, 0, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
    m_Coordinates[F::kThickness] = addItem(IDC_THICKNESS, new QLineEdit);
    m_Coordinates[F::kThickness]->setMaximumWidth(80);
    grid->addWidget(m_Coordinates[F::kThickness], 4, 3);
    grid->addWidget(addItem(kThicknessUnit, new QLabel), 4, 4);
    grid->addWidget(addItem(kGroupLabel, new QLabel), 5, 0, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(addItem(IDC_GROUP, new QComboBox), 5, 3, 1, 3);
    grid->addWidget(addItem(IDC_VALUE_AT_POINT3, new QCheckBox), 6, 0, 1, 6);
    grid->addWidget(addItem(IDC_DIFFERENTIAL_VALUE, new QCheckBox), 7, 0, 1, 6);
    column.addWidget(group);
    // This covers the bounds too, so every entry of m_Coordinates must have been filled by now; a
    // null one would crash here.
    for (QLineEdit* edit : m_Coordinates)
        edit->installEventFilter(this);
    for (int id : {IDC_VALUE_AT_POINT3, IDC_DIFFERENTIAL_VALUE})
        connect(item<QCheckBox>(id), &QCheckBox::clicked, this, [this, id] { OnCheck(id); });
}

// Makes one block of three levels, integral or differential, from the identifier tables of the
// header. k counts from 0 and is the index that m_Fields and OnThresholdSpin use, while the grid
// row is k + 1, below the headings.
void CLocAreaDlg::BuildCriterion(QBoxLayout& column, bool integral)
{
    auto* group = addItem(integral ? kIntegralGroup : kDifferentialGroup, new QGroupBox);
    auto* grid = new QGridLayout(group);
    grid->addWidget(addItem(integral ? kIntegralThresholdLabel : kDifferentialThresholdLabel, new QLabel), 0, 1, 1, 2);
    grid->addWidget(addItem(integral ? kIntegralColourLabel : kDifferentialColourLabel, new QLabel), 0, 3, 1, 2);
    for (int k = 0; k < 3; ++k) {
        const auto K = std::size_t(k);
        auto* check = addItem(integral ? kIntegralOn[K] : kDifferentialOn[K], new QCheckBox);
        auto* edit = addItem(integral ? kIntegralEdit[K] : kDifferentialEdit[K], new QLineEdit);
        // The threshold cannot be typed: it changes through the spin and OnThresholdSpin, so onOK
        // has no text to check here.
        edit->setReadOnly(true);
        edit->setMaximumWidth(90);
        auto* spin = addItem(integral ? kIntegralSpin[K] : kDifferentialSpin[K], new UpDownButtons(edit));
        auto* swatch = addItem(integral ? kIntegralSwatch[K] : kDifferentialSwatch[K], new QFrame);
        swatch->setFrameShape(QFrame::Box);
        swatch->setFixedSize(36, 20);
        auto* colour = addItem(integral ? kIntegralColour[K] : kDifferentialColour[K], new QPushButton);
        grid->addWidget(check, k + 1, 0);
        grid->addWidget(edit, k + 1, 1);
        grid->addWidget(spin, k + 1, 2);
        grid->addWidget(swatch, k + 1, 3);
        grid->addWidget(colour, k + 1, 4);
        const int checkId = integral ? kIntegralOn[K] : kDifferentialOn[K];
        connect(check, &QCheckBox::clicked, this, [this, checkId] { OnCheck(checkId); });
        connect(spin, &UpDownButtons::stepped, this,
                [this, integral, k](int step) { OnThresholdSpin(integral, k, step); });
        connect(colour, &QPushButton::clicked, this, [this, integral, k] { OnColour(integral, k); });
    }
    if (!integral) {
        auto* periods = new QHBoxLayout;
        for (int id : kPeriod) {
            auto* radio = addItem(id, new QRadioButton);
            periods->addWidget(radio);
            connect(radio, &QRadioButton::clicked, this, [this, id] { OnRadio(id); });
        }
        grid->addLayout(periods, 4, 0, 1, 5);
    }
    column.addWidget(group);
}

bool CLocAreaDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23895}, {2, 23896}, {kNameGroup, 23897}, {IDC_SHOW_NAME, 23898},
                               {IDC_NAME_ABOVE, 23899}, {IDC_NAME_BELOW, 23900}, {IDC_SHOW_IN_NAME, 23901},
                               {IDC_NAME_VALUE, 23902}, {IDC_NAME_LEVEL, 23903}, {kBoundsGroup, 23904},
                               {1278, 23905}, {1279, 23906}, {1280, 23907}, {1281, 23908}, {1282, 23909},
                               {1283, 23910}, {kShiftGroup, 23911}, {IDC_BOUNDS_SHIFT, 23912},
                               {IDC_POINTS_SHIFT, 23913}, {kIntegralGroup, 23914}, {kIntegralThresholdLabel, 23915},
                               {1071, 23916}, {1063, 23917}, {1064, 23918}, {kIntegralColourLabel, 23933},
                               {1368, 23920}, {1369, 23921}, {1370, 23922}, {kDifferentialGroup, 23923},
                               {kDifferentialThresholdLabel, 23924}, {1072, 23925}, {1065, 23926}, {1066, 23927},
                               {1198, 23928}, {1165, 23929}, {1199, 23930}, {1200, 23931}, {1201, 23932},
                               {kDifferentialColourLabel, 23933}, {1371, 23934}, {1372, 23935}, {1373, 23936},
                               {kPictureGroup, 23937}, {1045, 23938}, {1049, 23939}, {1053, 23940},
                               {1046, 23941}, {1050, 23942}, {1054, 23943}, {1047, 23944}, {1051, 23945},
                               {1055, 23946}, {1048, 23947}, {1052, 23948}, {1056, 23949}, {kThicknessLabel, 23950},
                               {kGroupLabel, 23951}, {kThicknessUnit, 23952}, {IDC_VALUE_AT_POINT3, 23953},
                               {IDC_DIFFERENTIAL_VALUE, 23954}});
    auto* groups = item<QComboBox>(IDC_GROUP);
    groups->clear();
    for (std::size_t i = 0; i < m_GroupNames.size(); ++i)
        groups->addItem(QString::fromStdString(plat::format("%d.%s", int(i + 1), m_GroupNames[i])));
    // A group beyond the list shows no choice. With three names, 2 selects the last one and 3
    // gives -1; onOK then leaves m_Fields.group as it was unless the operator picks one.
    groups->setCurrentIndex(m_Fields.group < groups->count() ? m_Fields.group : -1);

    m_Units.Refresh();
    for (int id : kBoundLabels)
        m_Units.AddStatic(item<QLabel>(id));
    for (const auto& labels : kPointLabels)
        for (int id : labels)
            m_Units.AddStatic(item<QLabel>(id));
    m_Units.AddStatic(item<QLabel>(kThicknessUnit));
    m_Units.RelabelStatics();

    for (std::size_t i = 0; i < m_Coordinates.size(); ++i) {
        const auto& value = m_Fields.coordinates[i];
        // Stored in millimetres, shown in the current unit: with a factor of 1000, 2500 goes to
        // FormatValue as 2.5, and ReadCoordinates multiplies by the same factor to get 2500 back.
        m_Coordinates[i]->setText(value ? QString::fromStdString(m_Units.FormatValue(double(*value) / m_Units.Factor()))
                                        : QString());
        m_Coordinates[i]->setReadOnly(m_bReadOnly || (m_bMulti && !value));
    }
    m_Name->setPlainText(ShownName(m_Fields.name));
    m_Name->setReadOnly(m_bReadOnly || (m_bMulti && m_Fields.name.empty()));
    ShowChecks();
    ShowThresholds();
    PaintSwatches();
    UpdateControls();
    return true;
}

// Maps a check box to its field in m_Fields, so that OnCheck and ShowChecks share one table. The
// pointer may be written through. An unknown identifier gives null; ShowChecks uses the result
// directly, so each box in its list needs an entry here.
int* CLocAreaDlg::CheckMember(int id)
{
    switch (id) {
    case IDC_SHOW_NAME: return &m_Fields.showName;
    case IDC_NAME_VALUE: return &m_Fields.nameShowsValue;
    case IDC_NAME_LEVEL: return &m_Fields.nameShowsLevel;
    case IDC_VALUE_AT_POINT3: return &m_Fields.valueAtPoint3;
    case IDC_DIFFERENTIAL_VALUE: return &m_Fields.differentialValue;
    default: break;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (id == kIntegralOn[k])
            return &m_Fields.integralOn[k];
        if (id == kDifferentialOn[k])
            return &m_Fields.differentialOn[k];
    }
    return nullptr;
}

void CLocAreaDlg::ShowChecks()
{
    std::vector<int> checks{IDC_SHOW_NAME, IDC_NAME_VALUE, IDC_NAME_LEVEL, IDC_VALUE_AT_POINT3, IDC_DIFFERENTIAL_VALUE};
    checks.insert(checks.end(), kIntegralOn.begin(), kIntegralOn.end());
    checks.insert(checks.end(), kDifferentialOn.begin(), kDifferentialOn.end());
    for (int id : checks) {
        auto* box = item<QCheckBox>(id);
        const int state = *CheckMember(id);
        // The third state is allowed only while the field is mixed, so the operator's clicks
        // cannot bring it back once the box has been decided.
        box->setTristate(state == F::kMixed);
        box->setCheckState(state == F::kMixed ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
    }
    SetRadio(item<QRadioButton>(IDC_NAME_ABOVE), m_Fields.nameBelow == 0);
    SetRadio(item<QRadioButton>(IDC_NAME_BELOW), m_Fields.nameBelow == 1);
    for (std::size_t p = 0; p < kPeriod.size(); ++p)
        SetRadio(item<QRadioButton>(kPeriod[p]), m_Fields.period == int(p));
}

void CLocAreaDlg::ShowThresholds()
{
    for (std::size_t k = 0; k < 3; ++k) {
        const auto show = [this](int id, const std::optional<std::uint32_t>& value) {
            setItemText(id, value ? plat::format("%u", *value) : std::string());
        };
        show(kIntegralEdit[k], m_Fields.integralThreshold[k]);
        show(kDifferentialEdit[k], m_Fields.differentialThreshold[k]);
    }
}

void CLocAreaDlg::PaintSwatches()
{
    for (std::size_t k = 0; k < 3; ++k) {
        const auto paint = [this](int id, const std::optional<COLORREF>& colour) {
            auto* swatch = item<QFrame>(id);
            // Without a colour the background is no longer filled, so the swatch turns plain even
            // though its palette still holds the colour painted before.
            swatch->setAutoFillBackground(colour.has_value());
            QPalette palette = swatch->palette();
            if (colour)
                palette.setColor(QPalette::Window, QColor(int(GetRValue(*colour)), int(GetGValue(*colour)),
                                                          int(GetBValue(*colour))));
            swatch->setPalette(palette);
            swatch->update();
        };
        paint(kIntegralSwatch[k], m_Fields.integralColour[k]);
        paint(kDifferentialSwatch[k], m_Fields.differentialColour[k]);
    }
}

// Enables controls from m_Fields and the read-only flag; call it after each change of a check
// state. The levels form a chain: a level's spin, edit and colour need its own tick, and so does
// the next level's box. With integralOn at 1, 0, 0, level 1 is fully open, the box of level 2 can
// be ticked and level 3 is closed. A mixed level counts as not ticked. The number and name edits
// are absent because setReadOnly governs them.
void CLocAreaDlg::UpdateControls()
{
    const bool editable = !m_bReadOnly;
    const auto enable = [this, editable](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            enableItem(id, editable && on);
    };
    enable({kIntegralOn[0], kDifferentialOn[0], IDC_VALUE_AT_POINT3}, true);
    // Shown for information in every mode: the box follows its field but cannot be clicked.
    enable({IDC_DIFFERENTIAL_VALUE}, false);
    const auto& in = m_Fields.integralOn;
    const auto& dn = m_Fields.differentialOn;
    enable({kIntegralSpin[0], kIntegralEdit[0], kIntegralColour[0], kIntegralOn[1]}, in[0] == 1);
    enable({kIntegralSpin[1], kIntegralEdit[1], kIntegralColour[1], kIntegralOn[2]}, in[1] == 1);
    enable({kIntegralSpin[2], kIntegralEdit[2], kIntegralColour[2]}, in[2] == 1);
    enable({kDifferentialSpin[0], kDifferentialEdit[0], kDifferentialColour[0], kDifferentialOn[1]}, dn[0] == 1);
    enable({kDifferentialSpin[1], kDifferentialEdit[1], kDifferentialColour[1], kDifferentialOn[2]}, dn[1] == 1);
    enable({kDifferentialSpin[2], kDifferentialEdit[2], kDifferentialColour[2]}, dn[2] == 1);
    // The periods and the name options below ask only for a state other than 0, so with several
    // areas they stay open while the box is mixed.
    for (int id : kPeriod)
        enableItem(id, editable && dn[0] != 0);
    enable({IDC_NAME_VALUE, IDC_NAME_LEVEL, IDC_NAME_ABOVE, IDC_NAME_BELOW, IDC_SHOW_IN_NAME},
           m_Fields.showName != 0);
    enable({IDC_SHOW_NAME, IDC_GROUP, IDC_BOUNDS_SHIFT, IDC_POINTS_SHIFT}, true);
}

// Takes the new state from m_Fields, not from the widget: 0 and mixed become 1, 1 becomes 0.
void CLocAreaDlg::OnCheck(int id)
{
    int* member = CheckMember(id);
    if (!member || m_bReadOnly)
        return;
    // A box in its third state takes its first click as a tick.
    *member = *member == 1 ? 0 : 1;
    // Only a box that has just gone to 0 gets past the test. SwitchOff receives the whole array
    // with the level, since the levels hang together: UpdateControls opens level k + 1 only under
    // a ticked level k.
    for (int k = 0; k < 3; ++k) {
        if (*member != 0)
            break;
        if (id == kIntegralOn[std::size_t(k)])
            LocAreaLevels::SwitchOff(m_Fields.integralOn, k);
        if (id == kDifferentialOn[std::size_t(k)])
            LocAreaLevels::SwitchOff(m_Fields.differentialOn, k);
    }
    ShowChecks();
    UpdateControls();
}

void CLocAreaDlg::OnRadio(int id)
{
    if (id == IDC_NAME_ABOVE || id == IDC_NAME_BELOW)
        m_Fields.nameBelow = id == IDC_NAME_BELOW ? 1 : 0;
    for (std::size_t p = 0; p < kPeriod.size(); ++p)
        if (id == kPeriod[p])
            m_Fields.period = int(p);
}

void CLocAreaDlg::OnThresholdSpin(bool integral, int level, int step)
{
    if (m_bReadOnly)
        return;
    if (LocAreaLevels::Step(integral ? m_Fields.integralThreshold : m_Fields.differentialThreshold, level, step))
        ShowThresholds();
}

void CLocAreaDlg::OnColour(bool integral, int level)
{
    // A reference into m_Fields, so the assignment below stores the choice. The picker starts from
    // 0, which is black, when no colour is set, and if nothing is chosen the field stays as it
    // was.
    auto& colour = (integral ? m_Fields.integralColour : m_Fields.differentialColour)[std::size_t(level)];
    if (const auto chosen = m_Host.ChooseColor(colour.value_or(0))) {
        colour = *chosen;
        PaintSwatches();
    }
}

// Edits one of the two stored shifts in a nested dialog. The reference is written only after OK,
// so a cancelled dialog leaves the shift alone; the numbers in m_Coordinates are not moved here.
void CLocAreaDlg::OnShift(bool bounds)
{
    auto& shift = bounds ? m_Fields.boundsShift : m_Fields.pointsShift;
    COriginShiftDlg dialog(strings(), [this] { return m_Units.UnitKind(); }, &prompt(), this);
    dialog.SetMode(bounds ? COriginShiftDlg::kAreaBounds : COriginShiftDlg::kAreaPoints);
    dialog.m_bZEnabled = 1;
    dialog.m_nX = shift[0];
    dialog.m_nY = shift[1];
    dialog.m_nZ = shift[2];
    if (DialogRunner::run(dialog) == plat::IDOK)
        shift = {dialog.m_nX, dialog.m_nY, dialog.m_nZ};
}

// Locks and unlocks the edits as the focus moves, which keeps undetermined fields empty unless the
// operator goes into one. Read-only mode skips all of it, so the locks set by onInitDialog hold.
// The event goes on to the base class in either case.
bool CLocAreaDlg::eventFilter(QObject* watched, QEvent* event)
{
    const auto edit = std::find(m_Coordinates.begin(), m_Coordinates.end(), watched);
    const bool name = watched == m_Name;
    if ((edit != m_Coordinates.end() || name) && !m_bReadOnly) {
        if (event->type() == QEvent::FocusIn) {
            if (name)
                m_Name->setReadOnly(false);
            else
                (*edit)->setReadOnly(false);
        } else if (event->type() == QEvent::FocusOut) {
            if (name) {
                // The name is stored on leaving as well as on OK, since the lock on the next line
                // is decided from the stored text. A number is only locked again when empty; its
                // text is not read before OK.
                m_Fields.name = StoredName(m_Name->toPlainText());
                m_Name->setReadOnly(m_bMulti && m_Fields.name.empty());
            } else if (m_bMulti && (*edit)->text().isEmpty()) {
                (*edit)->setReadOnly(true);
            }
        }
    }
    return DialogBase::eventFilter(watched, event);
}

// Each number in the current unit, rounded to whole millimetres; an empty field of several
// areas stays undetermined. The first that is not a number stops OK on it.
bool CLocAreaDlg::ReadCoordinates()
{
    // Values are written as the loop goes, so after a refusal the earlier ones are already in
    // m_Fields; the next OK reads them all again.
    for (std::size_t i = 0; i < m_Coordinates.size(); ++i) {
        QLineEdit* edit = m_Coordinates[i];
        const std::string typed = edit->text().toStdString();
        // An empty text means no change only for several areas, so it is taken out before the
        // number check; for a single area it goes on to that check.
        if (m_bMulti && typed.empty()) {
            m_Fields.coordinates[i].reset();
            continue;
        }
        const double millimetres = ReadDecimal(typed) * m_Units.Factor();
        // A zero counts as a number only if a digit was typed: "0" and "0.0" pass, a zero result
        // from "abc" does not.
        if (millimetres == 0.0 && !HasDigit(typed)) {
            prompt().messageBox(text(kInputError), {}, plat::MB_OK | plat::MB_ICONWARNING);
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return false;
        }
        m_Fields.coordinates[i] = RoundToInt(millimetres);
    }
    return true;
}

void CLocAreaDlg::onOK()
{
    // Nothing is read back in read-only mode, so the shown texts cannot alter m_Fields.
    if (m_bReadOnly) {
        endDialog(QDialog::Accepted);
        return;
    }
    if (!ReadCoordinates())
        return;
    // The name is taken again here, as OK may be triggered while the edit still has the focus and
    // eventFilter has not stored it yet.
    m_Fields.name = StoredName(m_Name->toPlainText());
    const int chosen = item<QComboBox>(IDC_GROUP)->currentIndex();
    // An index of -1 means that nothing was chosen; the incoming group, undetermined or not, is
    // then kept.
    if (chosen >= 0)
        m_Fields.group = chosen;
    endDialog(QDialog::Accepted);
}
