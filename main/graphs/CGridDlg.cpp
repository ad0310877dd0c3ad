/*
 * Builds the grid with its lines hidden and shows them once the dialog is initialised.
 */
#include "main/graphs/CGridDlg.h"

#include "main/graphs/CGridCtrl.h"

#include <QVBoxLayout>

CGridDlg::CGridDlg(const plat::StringTable& strings, QWidget* parent)
    : DialogBase(strings, nullptr, parent)
{
    // Plain widget flags let a parent lay it out as a child.
    setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = addItem(IDC_GRID, new CGridCtrl(this));
    m_grid->setShowGrid(false);
    layout->addWidget(m_grid);
}

bool CGridDlg::onInitDialog()
{
    m_grid->setShowGrid(true);
    return true;
}
