#pragma once

#include <QObject>

class QMdiArea;
class QWidget;

// Keeps the windows shown in the frame's window area arranged as they are when the area
// changes size (a bar shown or hidden, the frame maximised): an arrangement that reached an
// edge of the area, as tiles do, follows that edge; one that passes the new edge shrinks to
// it. The windows keep their order and proportions, so tiles stay tiles and none covers
// another. Tiles laid for a smaller window (a configuration made elsewhere) fill an area that
// grows, as Tile fills it. Minimised and maximised windows are the area's own affair.
class WindowAreaFit : public QObject {
public:
    // Watches the area's viewport; a child of the area.
    explicit WindowAreaFit(QMdiArea& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QSize before, QSize after);

    QMdiArea& m_area;
    // Kept apart: the area may be half destroyed when its viewport's last events come.
    QWidget* m_viewport;
};
