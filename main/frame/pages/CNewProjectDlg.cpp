/*
 * Collects a new project's name, folder and four optional file names, and makes the folder when OK
 * is accepted. The constructor builds the widgets, while captions and first values arrive in
 * onInitDialog. Typing a name rewrites the path and file fields from base_, which OnBrowse
 * replaces. Typed text reaches values_ and path_ only through updateData and doDataExchange, so
 * handlers that use those members call updateData(true) first.
 */
#include "main/frame/pages/CNewProjectDlg.h"

#include "common/CMsgMan.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace {
constexpr std::uint32_t kCaption = 23151;
constexpr std::uint32_t kInvalidName = 131;
constexpr int kNameLabel = 1001, kPathLabel = 1002;
} // namespace

// path_ copies the member base_, because the parameter has been moved from by then; base_ must
// stay declared before path_.
CNewProjectDlg::CNewProjectDlg(const plat::StringTable& strings, std::string baseFolder, ChooseFolder chooser,
                               plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), base_(std::move(baseFolder)), chooser_(std::move(chooser)), path_(base_)
{
    setObjectName("CNewProjectDlg");
    Build();
}

void CNewProjectDlg::Build()
{
    auto* grid = new QGridLayout(this);
    auto* nameLabel = addItem(kNameLabel, new QLabel(this));
    grid->addWidget(nameLabel, 0, 0);
    auto* name = addItem(IDC_NAME, new QLineEdit(this));
    nameLabel->setBuddy(name);
    grid->addWidget(name, 0, 1, 1, 2);
    auto* pathLabel = addItem(kPathLabel, new QLabel(this));
    grid->addWidget(pathLabel, 1, 0);
    auto* path = addItem(IDC_PATH, new QLineEdit(this));
    grid->addWidget(path, 1, 1);
    pathLabel->setBuddy(path);
    auto* browse = addItem(IDC_BROWSE, new QPushButton(this));
    grid->addWidget(browse, 1, 2);
    // Box 1467 + i switches edit 1321 + i, so the third pair (i = 2) is 1469 with 1323. The pairs
    // take grid rows 2 to 5, which puts the buttons on row 6.
    for (int i = 0; i < 4; ++i) {
        auto* box = addItem(IDC_CREATE_FIRST + i, new QCheckBox(this));
        grid->addWidget(box, 2 + i, 0);
        auto* edit = addItem(IDC_FILE_FIRST + i, new QLineEdit(this));
        edit->setMaxLength(260);
        grid->addWidget(edit, 2 + i, 1, 1, 2);
        connect(box, &QCheckBox::toggled, this, [this] {
            updateData(true);
            EnableFileNames();
        });
    }
    auto* buttons = new QDialogButtonBox(this);
    addItem(1, buttons->addButton(QDialogButtonBox::Ok));
    addItem(2, buttons->addButton(QDialogButtonBox::Cancel));
    grid->addWidget(buttons, 6, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewProjectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewProjectDlg::reject);
    // textEdited fires for the user's typing, not for text set by code, so filling the fields does
    // not overwrite the path.
    connect(name, &QLineEdit::textEdited, this, &CNewProjectDlg::OnNameChanged);
    connect(browse, &QPushButton::clicked, this, &CNewProjectDlg::OnBrowse);
    name->setMaxLength(260);
    resize(440, 240);
}

bool CNewProjectDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    setItemTextId(1, 23152);
    setItemTextId(2, 23153);
    setItemTextId(kNameLabel, 23154);
    setItemTextId(kPathLabel, 23155);
    setItemTextId(IDC_BROWSE, 23156);
    for (int i = 0; i < 4; ++i)
        setItemTextId(IDC_CREATE_FIRST + i, 23157 + static_cast<std::uint32_t>(i));
    // The boxes are filled before EnableFileNames, which reads their state from the widgets.
    updateData(false);
    EnableFileNames();
    return true;
}

void CNewProjectDlg::doDataExchange(DataExchange& dx)
{
    dx.text(IDC_NAME, values_.name, 260);
    dx.text(IDC_PATH, path_, 260);
    for (int i = 0; i < 4; ++i) {
        dx.text(IDC_FILE_FIRST + i, values_.fileNames[static_cast<std::size_t>(i)], 260);
        int checked = values_.create[static_cast<std::size_t>(i)] ? 1 : 0;
        dx.check(IDC_CREATE_FIRST + i, checked);
        values_.create[static_cast<std::size_t>(i)] = checked != 0;
    }
}

void CNewProjectDlg::EnableFileNames()
{
    for (int i = 0; i < 4; ++i)
        enableItem(IDC_FILE_FIRST + i, isItemChecked(IDC_CREATE_FIRST + i));
}

void CNewProjectDlg::OnNameChanged()
{
    const std::string name = itemText(IDC_NAME);
    setItemText(IDC_PATH, (std::filesystem::path(base_) / name).string());
    for (int i = 0; i < 4; ++i)
        setItemText(IDC_FILE_FIRST + i, name);
}

void CNewProjectDlg::OnBrowse()
{
    updateData(true);
    // The chooser starts in the entered path if that folder exists already, otherwise in the base
    // folder.
    const std::string start = std::filesystem::is_directory(path_) ? path_ : base_;
    std::string folder;
    if (!chooser_ || !chooser_(start, folder))
        return;
    // Names typed later go below the picked folder too: picking /data with the name "run" gives
    // /data/run.
    base_ = folder;
    path_ = (std::filesystem::path(folder) / values_.name).string();
    setItemText(IDC_PATH, path_);
}

void CNewProjectDlg::onOK()
{
    if (!updateData(true))
        return;
    std::error_code ec;
    // create_directory makes one level only, so a missing parent folder ends in the message as
    // well. The error_code overloads report failure without throwing.
    if (!std::filesystem::is_directory(path_, ec) && !std::filesystem::create_directory(path_, ec)) {
        CMsgMan(strings(), &prompt()).ErrMsg(plat::format(text(kInvalidName), values_.name));
        return;
    }
    values_.path = path_;
    // Folder and extension are dropped, so "sub/run.loc" becomes "run".
    for (std::string& file : values_.fileNames)
        file = std::filesystem::path(file).stem().string();
    endDialog(1);
}
