#include "common/ui/FieldWidths.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>

namespace field_widths {

void FitDigits(QLineEdit& edit, int digits)
{
    // The frame and the text margins come on top of the digits themselves.
    constexpr int kMargins = 12;
    const int text = edit.fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0')));
    edit.setMinimumWidth(text + kMargins);
}

void FitText(QLineEdit& edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    // As a line edit measures itself: the text, two pixels on either side and the text margins.
    const QMargins margins = edit.textMargins();
    const QSize inner(edit.fontMetrics().horizontalAdvance(text) + 4 + margins.left() + margins.right(),
                      edit.sizeHint().height());
    edit.setMinimumWidth(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &edit).width());
}

void FitEntries(QComboBox& box)
{
    box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A dialog fills its lists as it shows, after its size was taken from the empty lists; the
    // list box keeps only the smallest size it had then, so the layout would squeeze the
    // entries. The longest entry is made the box's minimum whenever the entries change.
    const auto fit = [&box] { box.setMinimumWidth(box.sizeHint().width()); };
    QAbstractItemModel* model = box.model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &box, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &box, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &box, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, &box, fit);
    fit();
}

} // namespace field_widths
