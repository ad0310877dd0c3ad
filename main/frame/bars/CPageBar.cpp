#include "main/frame/bars/CPageBar.h"

#include <QMainWindow>
#include <QTabBar>

namespace {

// The longest page name a tab shows.
constexpr int kMaxPageName = 256;

} // namespace

CPageBar::CPageBar(QMainWindow& frame)
    : QToolBar(&frame)
    , m_tabs(new QTabBar(this))
{
    setObjectName(QStringLiteral("PageBar"));
    setMovable(false);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // The strip takes the bar's whole width, so that every tab shows while there is room;
    // beyond that its scroll buttons appear.
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabs->setUsesScrollButtons(true);
    addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && onPageSelected)
            onPageSelected(index);
    });
    frame.addToolBarBreak(Qt::TopToolBarArea);
    frame.addToolBar(Qt::TopToolBarArea, this);
    hide();
}

bool CPageBar::FillPageTabs(const std::vector<std::string>& pages, int current)
{
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const std::string& page : pages)
        m_tabs->addTab(QString::fromStdString(page).left(kMaxPageName));
    if (current >= 0 && current < m_tabs->count())
        m_tabs->setCurrentIndex(current);
    const bool visible = pages.size() >= 2;
    setVisible(visible);
    if (onVisibilityDecided)
        onVisibilityDecided(visible);
    return visible;
}
