#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

class QTreeWidget;

// The framed strip beside the controller list that shows each visible row's line colour,
// lined up with the rows.
class ServiceColourStrip : public QFrame {
public:
    using ColourOf = std::function<QColor(int row)>;

    ServiceColourStrip(QTreeWidget* list, ColourOf colourOf, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeWidget* list_;
    ColourOf colourOf_;
};
