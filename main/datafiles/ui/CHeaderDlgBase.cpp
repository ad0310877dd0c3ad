/*
 * Builds and runs the parts common to the header dialogs: four general-information edits, the
 * buttons, and saving into the file. A derived dialog makes the widgets first, then calls
 * connectCommonButtons, and fills the edits with showGeneralInfo once header_ is set. From then on
 * the modified marks of the edits' documents record whether anything is unsaved; SaveHeader clears
 * them and onOK asks about them.
 */
#include "main/datafiles/ui/CHeaderDlgBase.h"

#include "common/ui/DialogRunner.h"
#include "main/datafiles/ui/CHardInfoDlg.h"
#include "main/datafiles/FileStrings.h"
#include "main/datafiles/MeasHeaderFile.h"
#include "platform/FileError.h"
#include "platform/UserPrompt.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The order must match the text arrays in showGeneralInfo and SaveHeader, which are paired with it
// by position; otherwise a text would land in another field of the header.
constexpr int kInfoIds[] = {CHeaderDlgBase::IDC_OBJECT, CHeaderDlgBase::IDC_OPERATOR, CHeaderDlgBase::IDC_REFERENCE,
                            CHeaderDlgBase::IDC_COMMENT};

} // namespace

CHeaderDlgBase::CHeaderDlgBase(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
}

// The labels take consecutive ids from firstLabelId on, one for each edit. After the loop row is
// 4, which puts the details button below the last edit.
QWidget* CHeaderDlgBase::makeGeneralInfo(int groupId, int firstLabelId)
{
    auto* group = addItem(groupId, new QGroupBox);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (int id : kInfoIds) {
        grid->addWidget(addItem(firstLabelId + row, new QLabel), row, 0, Qt::AlignTop);
        auto* edit = addItem(id, new QPlainTextEdit);
        edit->setFixedHeight(id == IDC_COMMENT ? 60 : 30);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    grid->addWidget(addItem(IDC_HARD_DETAILS, new QPushButton), row, 1, Qt::AlignRight);
    return group;
}

QDialogButtonBox* CHeaderDlgBase::makeButtons()
{
    auto* buttons = new QDialogButtonBox;
    addItem(1, buttons->addButton(QDialogButtonBox::Ok));
    addItem(2, buttons->addButton(QDialogButtonBox::Cancel));
    // The action role sets off neither accepted nor rejected, so Save leaves the dialog open; its
    // click is connected in connectCommonButtons.
    addItem(IDC_SAVE, buttons->addButton(QString(), QDialogButtonBox::ActionRole));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogBase::reject);
    return buttons;
}

QLineEdit* CHeaderDlgBase::readOnlyEdit(int id)
{
    auto* edit = addItem(id, new QLineEdit);
    edit->setReadOnly(true);
    return edit;
}

QPlainTextEdit* CHeaderDlgBase::infoEdit(int id) const
{
    return item<QPlainTextEdit>(id);
}

void CHeaderDlgBase::showGeneralInfo()
{
    const auto info = MeasHeaderFile::ReadGeneralInfo(header_);
    const std::string* texts[] = {&info.objectName, &info.operatorName, &info.reference, &info.comment};
    for (int i = 0; i < 4; ++i) {
        infoEdit(kInfoIds[i])->setPlainText(QString::fromStdString(*texts[i]));
        // Text put in by the program must not count as a change by the user, or OK would ask about
        // saving at once.
        infoEdit(kInfoIds[i])->document()->setModified(false);
    }
}

void CHeaderDlgBase::lockGeneralInfo(bool locked)
{
    for (int id : kInfoIds)
        infoEdit(id)->setReadOnly(locked);
    enableItem(IDC_SAVE, !locked);
}

bool CHeaderDlgBase::generalInfoModified() const
{
    for (int id : kInfoIds)
        if (infoEdit(id)->document()->isModified())
            return true;
    return false;
}

void CHeaderDlgBase::connectCommonButtons()
{
    connect(item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { SaveHeader(); });
    connect(item<QPushButton>(IDC_HARD_DETAILS), &QPushButton::clicked, this, [this] {
        CHardInfoDlg details(strings(), &prompt(), this);
        // Read at the click, so m_strHardInfo may be set after the buttons are connected.
        details.m_strText = m_strHardInfo;
        DialogRunner::run(details);
    });
}

bool CHeaderDlgBase::SaveHeader()
{
    MeasHeaderFile::GeneralInfo info;
    std::string* texts[] = {&info.objectName, &info.operatorName, &info.reference, &info.comment};
    for (int i = 0; i < 4; ++i)
        *texts[i] = infoEdit(kInfoIds[i])->toPlainText().toStdString();
    // The copy takes the new texts before the file is written and keeps them even if writing
    // fails. The modified marks are cleared only after a successful write, so unsaved edits stay
    // known to onOK.
    MeasHeaderFile::SetGeneralInfo(header_, info);
    try {
        MeasHeaderFile::Save(m_strPath, header_);
    } catch (const FileError& error) {
        if (showFileError)
            showFileError(m_strPath, error);
        else
            prompt().messageBox(error.what(), {}, plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    for (int id : kInfoIds)
        infoEdit(id)->document()->setModified(false);
    return true;
}

// Values the exchange refuses keep the dialog open before any question is asked. Answering No
// closes it and leaves the edits out of both the file and the header copy.
void CHeaderDlgBase::onOK()
{
    if (!updateData(true))
        return;
    if (generalInfoModified()) {
        const int answer =
            prompt().messageBox(text(file_ids::HEADER_MODIFIED), {}, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
        if (answer == plat::IDCANCEL)
            return;
        // A save that failed keeps the dialog, and the question comes again.
        if (answer == plat::IDYES && !SaveHeader())
            return;
    }
    endDialog(plat::IDOK);
}
