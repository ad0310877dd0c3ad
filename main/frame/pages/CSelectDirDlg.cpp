/*
 * Turns Qt's own file dialog into a folder chooser by looking up its child widgets by object name,
 * hiding those for files and putting a folder field and a button in their place. Each folder
 * entered goes through FolderChanged into both m_strFolder and the field; OnSelect reads the field
 * back. m_strFolder is therefore filled from construction on, and only m_bChosen tells whether the
 * user selected it.
 */
#include "main/frame/pages/CSelectDirDlg.h"

#include "common/ui/FileDialogColumns.h"

#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr std::uint32_t kTitle = 20418;
constexpr std::uint32_t kDirectoryLabel = 20419;
constexpr std::uint32_t kSelect = 20456;

void HideChild(QWidget& dialog, const char* name)
{
    // A child that the dialog does not have is skipped.
    if (auto* child = dialog.findChild<QWidget*>(name))
        child->hide();
}
} // namespace

CSelectDirDlg::CSelectDirDlg(const plat::StringTable& strings, const std::string& initialFolder,
                             const std::string& pattern, QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName("CSelectDirDlg");
    // Must come before the lookups below: a native dialog has no child widgets to find or replace.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QString::fromStdString(pattern));
    setWindowTitle(QString::fromStdString(strings.get(kTitle)));
    if (!initialFolder.empty())
        setDirectory(QString::fromStdString(initialFolder));

    HideFileControls();
    file_dialog_columns::Fit(*this);
    if (auto* label = findChild<QLabel*>("fileNameLabel"))
        label->setText(QString::fromStdString(strings.get(kDirectoryLabel)));

    folder_ = new QLineEdit(this);
    folder_->setObjectName("folderEdit");
    folder_->setMaxLength(260);
    select_ = new QPushButton(QString::fromStdString(strings.get(kSelect)), this);
    select_->setObjectName("selectButton");
    // The folder field takes the file name's place, "Select" the place of the hidden OK.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* nameEdit = findChild<QWidget*>("fileNameEdit");
    // Used when the name field is not in the grid: the first row below the existing ones, second
    // column.
    int row = grid ? grid->rowCount() : 0, column = 1, rowSpan = 1, columnSpan = 1;
    if (grid && nameEdit && grid->indexOf(nameEdit) >= 0)
        grid->getItemPosition(grid->indexOf(nameEdit), &row, &column, &rowSpan, &columnSpan);
    if (grid)
        grid->addWidget(folder_, row, column);
    // A button with ActionRole neither accepts nor rejects the dialog by itself; OnSelect closes
    // it.
    if (auto* buttons = findChild<QDialogButtonBox*>())
        buttons->addButton(select_, QDialogButtonBox::ActionRole);
    connect(select_, &QPushButton::clicked, this, &CSelectDirDlg::OnSelect);
    connect(this, &QFileDialog::directoryEntered, this, &CSelectDirDlg::FolderChanged);
    // The starting folder was set before the signal was connected, so it is entered by hand.
    FolderChanged(directory().absolutePath());
}

void CSelectDirDlg::HideFileControls()
{
    // Only the navigation stays: no OK, no file name, no file type.
    if (auto* buttons = findChild<QDialogButtonBox*>())
        for (const auto which : {QDialogButtonBox::Open, QDialogButtonBox::Save})
            if (QPushButton* ok = buttons->button(which))
                ok->hide();
    HideChild(*this, "fileNameEdit");
    HideChild(*this, "fileTypeLabel");
    HideChild(*this, "fileTypeCombo");
}

void CSelectDirDlg::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // Repeated once the base class has handled the event, so that file controls made visible since
    // construction are hidden again.
    HideFileControls();
}

void CSelectDirDlg::FolderChanged(const QString& folder)
{
    m_strFolder = folder.toStdString();
    folder_->setText(folder);
}

void CSelectDirDlg::OnSelect()
{
    m_bChosen = 1;
    // Read from the field because typing there does not update m_strFolder.
    m_strFolder = folder_->text().toStdString();
    reject();
}
