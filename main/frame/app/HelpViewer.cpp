#include "main/frame/app/HelpViewer.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Links to other sites go to the desktop's browser; the help's own pages stay here.
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });
    resize(720, 640);
}

void HelpViewer::ShowPage(const std::filesystem::path& page, const QString& anchor)
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
    // The page without an anchor opens at its top, also when it was shown further down.
    if (anchor.isEmpty())
        m_browser->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}
