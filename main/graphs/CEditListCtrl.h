#pragma once

#include <QTableWidget>

class QLineEdit;

// A table whose cells are edited in place: a double click opens an edit over the cell, the
// next click in the table writes the number back with two decimals and closes it.
class CEditListCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CEditListCtrl(QWidget* parent = nullptr);
    ~CEditListCtrl() override;

    QLineEdit* OpenEdit() const { return m_edit; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CloseEdit(bool asNumber);

    QLineEdit* m_edit = nullptr;
    int m_item = -1;
    int m_subItem = -1;
};
