#pragma once

#include <QWidget>

#include <filesystem>

class QTextBrowser;

// The program's help in a window of its own: the local help pages in a text browser that
// follows their links, so that help shows on any desktop, with or without a web browser.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent);

    // Shows the page, at the anchor when one is given, and brings the window to the front.
    void ShowPage(const std::filesystem::path& page, const QString& anchor);

    QTextBrowser& Browser() { return *m_browser; }

private:
    QTextBrowser* m_browser;
};
