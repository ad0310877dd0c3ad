/*
 * Edits a shift along X, Y and Z through length-unit edits bound to the three public members. The
 * constructor builds the controls; onInitDialog picks the texts by mode, binds the edits and shows
 * the values; doDataExchange converts between edits and members. The opener has to set mode,
 * values and enable flags before the dialog runs, because they are applied on opening.
 */
#include "main/locsetup/COriginShiftDlg.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kOriginTitle = 23076;
constexpr std::uint32_t kBoundsTitle = 20416;
constexpr std::uint32_t kPointsTitle = 20417;
constexpr std::uint32_t kOriginLabels = 23079; // X, Y, Z scale shift
constexpr std::uint32_t kAreaLabels = 20413;   // X, Y, Z shift

} // namespace

COriginShiftDlg::COriginShiftDlg(const plat::StringTable& strings, CLengthUnits::UnitSource unitKind,
                                 plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_Units(strings, std::move(unitKind))
{
    setObjectName("COriginShiftDlg");
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const int edits[3] = {IDC_X, IDC_Y, IDC_Z};
    const int labels[3] = {IDC_X_LABEL, IDC_Y_LABEL, IDC_Z_LABEL};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(addItem(labels[i], new QLabel), i, 0);
        auto* edit = addItem(edits[i], new QLineEdit);
        edit->setMinimumWidth(90);
        grid->addWidget(edit, i, 1);
    }
    root->addLayout(grid);
    DialogButtons::AddOkCancel(*this, *root);
}

void COriginShiftDlg::SetMode(std::int32_t mode)
{
    if (mode == kAreaBounds || mode == kAreaPoints)
        m_nMode = mode;
}

bool COriginShiftDlg::onInitDialog()
{
    const bool area = m_nMode != kOrigin;
    // The titles of the area modes are longer than the three edits are wide.
    DialogTexts::SetTitle(*this, m_nMode == kAreaBounds   ? kBoundsTitle
                                 : m_nMode == kAreaPoints ? kPointsTitle
                                                          : kOriginTitle);
    // The three labels have consecutive text numbers, so the first one is enough: an area mode
    // uses 20413 to 20415, the origin mode 23079 to 23081.
    const std::uint32_t labels = area ? kAreaLabels : kOriginLabels;
    DialogTexts::Apply(*this, {{1, 23077}, {2, 23078}, {IDC_X_LABEL, labels}, {IDC_Y_LABEL, labels + 1},
                               {IDC_Z_LABEL, labels + 2}});
    m_Units.Refresh();
    // The edits are bound to the members by address and must be bound before updateData(false), or
    // the opener's values would not be shown. The labels are registered after Apply has given them
    // their texts, since RelabelStatics works on those.
    m_Units.AddEdit(item<QLineEdit>(IDC_X), &m_nX);
    m_Units.AddEdit(item<QLineEdit>(IDC_Y), &m_nY);
    m_Units.AddEdit(item<QLineEdit>(IDC_Z), &m_nZ);
    for (int id : {IDC_X_LABEL, IDC_Y_LABEL, IDC_Z_LABEL})
        m_Units.AddStatic(item<QLabel>(id));
    m_Units.RelabelStatics();
    updateData(false);
    enableItem(IDC_Y, m_bYEnabled != 0);
    enableItem(IDC_Z, m_bZEnabled != 0);
    return true;
}

void COriginShiftDlg::doDataExchange(DataExchange& dx)
{
    // A disabled shift is the opener's value as it came, not what its edit would read back.
    const std::int32_t y = m_nY, z = m_nZ;
    // Saving converts the registered edits, disabled ones included, so Y and Z are copied
    // beforehand and put back when disabled. X has no such flag and takes its edit's value.
    m_Units.ConvertEdits(dx.saving());
    if (dx.saving() && !m_bYEnabled)
        m_nY = y;
    if (dx.saving() && !m_bZEnabled)
        m_nZ = z;
}
