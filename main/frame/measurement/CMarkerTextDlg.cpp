/*
 * Asks for a marker's text in a small dialog whose edit cuts its content back to the limit after a
 * change. The caller sets `seconds` before opening, since the caption is formed then, and finds
 * the result in `markerText`.
 */
#include "main/frame/measurement/CMarkerTextDlg.h"

#include "main/frame/measurement/MeasurementStrings.h"
#include "platform/Format.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A multi-line edit that takes no more than its limit of characters, typed or pasted.
class LimitedTextEdit : public QPlainTextEdit {
public:
    explicit LimitedTextEdit(int limit) : limit_(limit)
    {
        // setPlainText() below emits textChanged again; the nested call finds the text within the
        // limit and returns, which ends the recursion.
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString all = toPlainText();
            if (all.size() <= limit_)
                return;
            QTextCursor cursor = textCursor();
            // Replacing the text resets the cursor, so its place is kept, capped at the limit:
            // position 70 becomes 67.
            const int position = std::min(cursor.position(), limit_);
            setPlainText(all.left(limit_));
            cursor = textCursor();
            cursor.setPosition(position);
            setTextCursor(cursor);
        });
    }

private:
    int limit_;
};

} // namespace

CMarkerTextDlg::CMarkerTextDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* edit = addItem(IDC_TEXT, new LimitedTextEdit(MAX_CHARS));
    edit->setMinimumSize(320, 80);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    addItem(1, buttons->button(QDialogButtonBox::Ok));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogBase::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(buttons);
}

bool CMarkerTextDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(plat::format(text(meas_ids::MARKER_CAPTION), seconds)));
    updateData(false);
    return true;
}

void CMarkerTextDlg::doDataExchange(DataExchange& dx)
{
    // The limit counts UTF-16 units, so the UTF-8 string can be longer than 67 bytes.
    auto* edit = item<QPlainTextEdit>(IDC_TEXT);
    if (dx.saving())
        markerText = edit->toPlainText().left(MAX_CHARS).toStdString();
    else
        edit->setPlainText(QString::fromStdString(markerText));
}
