#pragma once

#include <QTreeWidget>

#include <functional>

// A page's list of channels: report style, several selected rows, full-row selection that
// stays visible while the list has no focus. A page may refuse every change of the selection
// by the operator while one of its edits holds an invalid value.
class ChannelList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ChannelList(QWidget* parent = nullptr);

    std::function<bool()> allowSelectionChange;

    int TopRow() const;
    void ScrollToRow(int row);
    int RowsPerPage() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool refused() const { return allowSelectionChange && !allowSelectionChange(); }
};
