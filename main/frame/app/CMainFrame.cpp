#include "main/frame/app/CMainFrame.h"

#include <QMdiArea>

CMainFrame::CMainFrame(const std::string& title) : m_mdiArea(new QMdiArea(this))
{
    setWindowTitle(QString::fromStdString(title));
    setCentralWidget(m_mdiArea);
    resize(1024, 768);
}
