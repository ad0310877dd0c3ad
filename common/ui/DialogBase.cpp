#include "common/ui/DialogBase.h"

#include "platform/StringTable.h"
#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QWindow>

#include <algorithm>

namespace {

// Control names are the identifiers in decimal; findChild looks through the whole dialog.
QString itemName(int id)
{
    return QString::number(id);
}


// Keeps a dialog wholly on its screen as its size changes. Qt places a dialog when it is first
// shown, by the size it has then; the layout of controls given their texts at that moment
// settles only afterwards, and a wide dialog grew past the screen's edge, its OK and Cancel
// out of reach. Whenever the dialog's size changes, it is moved back within the screen.
class KeepOnScreen : public QObject {
public:
    explicit KeepOnScreen(QWidget& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Resize && dialog_.isVisible())
            moveWithin();
        return QObject::eventFilter(watched, event);
    }

private:
    void moveWithin()
    {
        if (dialog_.screen() == nullptr)
            return;
        const QRect screen = dialog_.screen()->availableGeometry();
        const QRect frame = dialog_.frameGeometry();
        if (screen.contains(frame))
            return;
        // Left and top edges last, so that a dialog larger than the screen shows its start.
        const int x = std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width()));
        const int y = std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height()));
        dialog_.move(x, y);
    }

    QWidget& dialog_;
};

} // namespace

DialogBase::DialogBase(const plat::StringTable& strings, plat::IUserPrompt* prompt,
                       QWidget* parent)
    : QDialog(parent), strings_(strings), prompt_(prompt)
{
    new KeepOnScreen(*this);
}

DialogBase::~DialogBase() = default;

QWidget* DialogBase::item(int id) const
{
    return findChild<QWidget*>(itemName(id));
}

void DialogBase::nameItem(int id, QWidget* control)
{
    control->setObjectName(itemName(id));
}

std::string DialogBase::itemText(int id) const
{
    QWidget* w = item(id);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        text = combo->currentText();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        text = spin->text();
    else if (w)
        text = w->windowTitle();
    return text.toStdString();
}

void DialogBase::setItemText(int id, const std::string& utf8)
{
    QWidget* w = item(id);
    const QString text = QString::fromStdString(utf8);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
        spin->setValue(text.trimmed().toInt());
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
    else if (w)
        w->setWindowTitle(text);
}

void DialogBase::setItemTextId(int id, std::uint32_t stringId)
{
    setItemText(id, text(stringId));
}

void DialogBase::enableItem(int id, bool enable)
{
    if (QWidget* w = item(id))
        w->setEnabled(enable);
}

void DialogBase::showItem(int id, bool show)
{
    if (QWidget* w = item(id))
        w->setVisible(show);
}

void DialogBase::checkItem(int id, bool checked)
{
    if (auto* button = item<QAbstractButton>(id))
        button->setChecked(checked);
}

bool DialogBase::isItemChecked(int id) const
{
    auto* button = item<QAbstractButton>(id);
    return button && button->isChecked();
}

bool DialogBase::initDialog()
{
    if (!initialised_) {
        initialised_ = true;
        initResult_ = onInitDialog();
    }
    return initResult_;
}

bool DialogBase::updateData(bool save)
{
    DataExchange exchange(*this, save);
    try {
        doDataExchange(exchange);
    } catch (const DataExchange::Failure& failure) {
        reportFailure(failure);
        return false;
    }
    return true;
}

void DialogBase::reportFailure(const DataExchange::Failure& failure)
{
    prompt().messageBox(failure.message, {}, plat::MB_OK | plat::MB_ICONWARNING);
    QWidget* w = item(failure.id);
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
}

void DialogBase::onOK()
{
    if (updateData(true))
        endDialog(QDialog::Accepted);
}

void DialogBase::onCancel()
{
    endDialog(QDialog::Rejected);
}

void DialogBase::accept()
{
    onOK();
}

void DialogBase::reject()
{
    onCancel();
}

void DialogBase::endDialog(int result)
{
    QDialog::done(result);
}

std::string DialogBase::text(std::uint32_t stringId) const
{
    return strings_.get(stringId);
}

plat::IUserPrompt& DialogBase::prompt() const
{
    return prompt_ ? *prompt_ : plat::defaultUserPrompt();
}


void DialogBase::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !initialised_) {
        initDialog();
        measureListsAgain();
    }
    QDialog::showEvent(event);
}

void DialogBase::measureListsAgain()
{
    // Qt sends the dialog its show event after its controls were shown and after it sized
    // the dialog by what they asked for then: a list that measures its entries on its first
    // show (the default) was measured empty, before the init step filled it, and the dialog
    // kept that size, the list's entries cut. Each such list measures its entries now; a list
    // that chose another way of sizing keeps it.
    bool measured = false;
    for (QComboBox* list : findChildren<QComboBox*>()) {
        if (list->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow)
            continue;
        // A change of the policy drops the measure kept; the default comes back at once.
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        measured = true;
    }
    if (!measured)
        return;
    // The layouts take the new measures now rather than after the dialog reached the screen.
    // A window the program has not sized takes the size they ask for, as if the lists had
    // been filled before it showed, and the placement that follows centres it with that size.
    // Once on the screen (a page initialised as its tab is first chosen), it only grows.
    QWidget* top = window();
    if (QLayout* layout = top->layout())
        layout->activate();
    if (top->testAttribute(Qt::WA_Resized))
        return;
    const bool onScreen = top->windowHandle() != nullptr && top->windowHandle()->isVisible();
    if (!onScreen)
        top->adjustSize();
    else if (const QSize wanted = top->size().expandedTo(top->sizeHint()); wanted != top->size())
        top->resize(wanted);
}
