#include "main/graphs/CEditListCtrl.h"

#include "common/ReadDecimal.h"
#include "platform/Format.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>

CEditListCtrl::CEditListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
}

CEditListCtrl::~CEditListCtrl()
{
    delete m_edit;
}

// The open edit's text goes into its cell, as typed or as a number with two decimals.
void CEditListCtrl::CloseEdit(bool asNumber)
{
    if (!m_edit)
        return;
    QString text = m_edit->text();
    if (asNumber)
        text = QString::fromStdString(plat::format("%.2f", ReadDecimal(text.toStdString())));
    QTableWidgetItem* cell = item(m_item, m_subItem);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(m_item, m_subItem, cell);
    }
    cell->setText(text);
    m_edit->deleteLater();
    m_edit->hide();
    m_edit = nullptr;
}

void CEditListCtrl::mousePressEvent(QMouseEvent* event)
{
    CloseEdit(true);
    QTableWidget::mousePressEvent(event);
}

// The table's own handling runs first: it may turn the double click into a press, which must
// not close the edit opened here.
void CEditListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    CloseEdit(false);
    QTableWidget::mouseDoubleClickEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid()) {
        m_item = hit.row();
        m_subItem = hit.column();
        m_edit = new QLineEdit(viewport());
        m_edit->setFrame(true);
        m_edit->setAlignment(Qt::AlignCenter);
        m_edit->setFont(font());
        m_edit->setGeometry(visualRect(hit));
        m_edit->setText(hit.data().toString());
        m_edit->show();
        m_edit->setFocus();
        m_edit->selectAll();
    }
}
