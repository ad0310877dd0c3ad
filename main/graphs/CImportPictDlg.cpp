/*
 * Lets the user pick a picture or model file and, for 2-D windows, its shift and size. The
 * constructor creates the controls, onInitDialog captions and fills them, and doDataExchange moves
 * values between them and the public fields in both directions. Ticking a box or browsing goes
 * through that same exchange and then UpdateControls, which enables what applies. onOK saves the
 * fields and closes only if a shown 2-D picture can be read.
 */
#include "main/graphs/CImportPictDlg.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/files/MetafileReader.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kTitle = 23346;
constexpr std::uint32_t kBadPicture = 10000;
constexpr std::uint32_t kPictureTooLarge = 38100;
constexpr std::uint32_t kPictureFilter = 110;
constexpr std::uint32_t kPictureExt = 111;
constexpr std::uint32_t kModelFilter = 10606;
constexpr std::uint32_t kModelExt = 10605;
constexpr int kMaxPath = 260;

} // namespace

// The host is kept by reference and asked for the length unit whenever the callback runs, so it
// must outlive the dialog.
CImportPictDlg::CImportPictDlg(const plat::StringTable& strings, IGraphDialogHost& host,
                               plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent),
      m_host(host),
      m_LengthUnits(strings, [&host] { return host.LengthUnitKind(); })
{
    setObjectName("CImportPictDlg");
    auto* root = new QVBoxLayout(this);
    root->addWidget(addItem(IDC_SHOWN, new QCheckBox));

    // The bare numbers are control ids that the caption table in onInitDialog refers to; both
    // places must agree.
    auto* file = addItem(28110, new QGroupBox);
    auto* fileRow = new QHBoxLayout(file);
    fileRow->addWidget(addItem(IDC_FILE, new QLineEdit), 1);
    fileRow->addWidget(addItem(IDC_BROWSE, new QPushButton));
    root->addWidget(file);

    auto* info = addItem(28111, new QGroupBox);
    auto* infoRow = new QHBoxLayout(info);
    auto* shift = addItem(28112, new QGroupBox);
    auto* shiftGrid = new QGridLayout(shift);
    shiftGrid->addWidget(addItem(28113, new QLabel), 0, 0);
    shiftGrid->addWidget(addItem(IDC_SHIFT_X, new QLineEdit), 0, 1);
    shiftGrid->addWidget(addItem(28114, new QLabel), 1, 0);
    shiftGrid->addWidget(addItem(IDC_SHIFT_Y, new QLineEdit), 1, 1);
    infoRow->addWidget(shift);
    auto* sizes = addItem(28115, new QGroupBox);
    auto* sizeGrid = new QGridLayout(sizes);
    sizeGrid->addWidget(addItem(28116, new QLabel), 0, 0);
    sizeGrid->addWidget(addItem(IDC_SIZE_X, new QLineEdit), 0, 1);
    sizeGrid->addWidget(addItem(28117, new QLabel), 1, 0);
    sizeGrid->addWidget(addItem(IDC_SIZE_Y, new QLineEdit), 1, 1);
    auto* keepRow = new QHBoxLayout;
    keepRow->addWidget(addItem(IDC_KEEP, new QCheckBox));
    keepRow->addWidget(addItem(28118, new QLabel), 1);
    sizeGrid->addLayout(keepRow, 2, 0, 1, 2);
    infoRow->addWidget(sizes);
    root->addWidget(info);

    DialogButtons::AddOkCancel(*this, *root);

    // The clicked signal comes from the user and not from setChecked, so filling the boxes by
    // program does not run OnCheck. The items must have been added before they are looked up here.
    connect(item<QCheckBox>(IDC_SHOWN), &QCheckBox::clicked, this, &CImportPictDlg::OnCheck);
    connect(item<QCheckBox>(IDC_KEEP), &QCheckBox::clicked, this, &CImportPictDlg::OnCheck);
    connect(item<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, &CImportPictDlg::OnBrowse);
}

bool CImportPictDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23347}, {2, 23348}, {IDC_SHOWN, 23349}, {IDC_BROWSE, 23350},
                               {28110, 23351}, {28111, 23352}, {28112, 23353}, {28113, 23354},
                               {28114, 23355}, {28115, 23356}, {28116, 23357}, {28117, 23358},
                               {28118, 23359}});
    // Shift fields on axes that show lengths are bound to the unit converter before the first
    // updateData, because doDataExchange leaves those fields to it.
    if (m_b2D) {
        m_LengthUnits.Refresh();
        if (m_bXLengths)
            m_LengthUnits.AddEdit(item<QLineEdit>(IDC_SHIFT_X), &m_nShiftX);
        if (m_bYLengths)
            m_LengthUnits.AddEdit(item<QLineEdit>(IDC_SHIFT_Y), &m_nShiftY);
        m_LengthUnits.RelabelStatics();
    }
    updateData(false);
    // UpdateControls reads the check boxes, not the fields, so it has to follow updateData(false).
    UpdateControls();
    return true;
}

void CImportPictDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_SHOWN, m_bShown);
    dx.text(IDC_FILE, m_FileName, kMaxPath);
    if (m_b2D) {
        // For 2-D, sizes must lie between 1 and kMaxSize, and each shift takes one route only: a
        // plain integer here, or ConvertEdits when its axis shows lengths. Otherwise the sizes
        // carry no limits and the shifts are not exchanged at all.
        dx.integer(IDC_SIZE_X, m_nSizeX, 1, kMaxSize);
        dx.integer(IDC_SIZE_Y, m_nSizeY, 1, kMaxSize);
        if (!m_bXLengths)
            dx.integer(IDC_SHIFT_X, m_nShiftX);
        if (!m_bYLengths)
            dx.integer(IDC_SHIFT_Y, m_nShiftY);
        m_LengthUnits.ConvertEdits(dx.saving());
    } else {
        dx.integer(IDC_SIZE_X, m_nSizeX);
        dx.integer(IDC_SIZE_Y, m_nSizeY);
    }
    dx.check(IDC_KEEP, m_bKeepProportions);
}

void CImportPictDlg::UpdateControls()
{
    const bool shown = isItemChecked(IDC_SHOWN);
    // Placement applies only to a shown 2-D picture; for a shown model just the file name and the
    // browse button are enabled.
    const bool placed = shown && m_b2D;
    enableItem(IDC_FILE, shown);
    enableItem(IDC_BROWSE, shown);
    for (int id : std::initializer_list<int>{IDC_SHIFT_X, IDC_SHIFT_Y, IDC_SIZE_X, IDC_KEEP, 28118})
        enableItem(id, placed);
    // While proportions are kept, the Y size cannot be typed in.
    enableItem(IDC_SIZE_Y, placed && !isItemChecked(IDC_KEEP));
}

void CImportPictDlg::OnCheck()
{
    updateData(true);
    UpdateControls();
}

void CImportPictDlg::OnBrowse()
{
    // Saving first keeps what the user has typed, since updateData(false) below rewrites the
    // controls from the fields. A cancelled prompt changes no file name.
    updateData(true);
    const auto path = m_host.PromptFileName(true, text(m_b2D ? kPictureFilter : kModelFilter),
                                            text(m_b2D ? kPictureExt : kModelExt));
    if (!path)
        return;
    m_FileName = path->string();
    updateData(false);
    UpdateControls();
}

void CImportPictDlg::onOK()
{
    if (!updateData(true))
        return;
    // A hidden picture or a model file is accepted without being opened, and m_bEnhanced then
    // keeps its earlier value.
    if (m_bShown && m_b2D) {
        // Starting from Unreadable makes the general message the default; only TooLarge selects
        // the one that states the limit.
        MetafileReader::Refusal refusal = MetafileReader::Refusal::Unreadable;
        const std::optional<MetafilePicture> picture = MetafileReader::Read(m_FileName, &refusal);
        if (!picture) {
            const std::string message =
                refusal == MetafileReader::Refusal::TooLarge
                    ? plat::format(text(kPictureTooLarge), static_cast<unsigned>(MetafileReader::kMaxFileBytes >> 20))
                    : text(kBadPicture);
            prompt().messageBox(message, {}, plat::MB_OK | plat::MB_ICONWARNING);
            // Returning without endDialog leaves the dialog open so another file can be chosen.
            return;
        }
        m_bEnhanced = picture->enhanced ? 1 : 0;
    }
    endDialog(QDialog::Accepted);
}
