/*
 * Shows a block of text without wrapping in an edit that fills the whole dialog; onInitDialog
 * takes the text from m_strText, so the caller must set it before the dialog runs.
 */
#include "main/datafiles/ui/CHardInfoDlg.h"

#include "main/datafiles/FileStrings.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

CHardInfoDlg::CHardInfoDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* edit = addItem(IDC_TEXT, new QPlainTextEdit);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setMinimumSize(545, 340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
}

bool CHardInfoDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(file_ids::HARD_INFO_CAPTION)));
    auto* edit = item<QPlainTextEdit>(IDC_TEXT);
    // Lines end in carriage return and line feed in the stored text.
    QString shown = QString::fromStdString(m_strText);
    // Leaves the line feed alone to end each line.
    shown.remove('\r');
    edit->setPlainText(shown);
    // The caret at the start, nothing selected.
    QTextCursor cursor = edit->textCursor();
    // textCursor gives a copy, so the move takes effect only when the cursor is set back.
    cursor.movePosition(QTextCursor::Start);
    edit->setTextCursor(cursor);
    return true;
}
