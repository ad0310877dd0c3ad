/*
 * Keeps a table together with its own cursor and its own cell selection, both separate from Qt's.
 * Cursor rows count from 1 with 0 as the header, while the selection fields and the painter use
 * the table's rows from 0, so the methods convert between the two. Mouse presses and moves feed
 * UpdateSelection, which sets the selection and puts the cursor on its last cell; the delegate
 * then asks IsHighlighted and ColumnFormat for each cell it paints. Column formats live in the
 * header items, so painting follows SetColAlignment without touching cells.
 */
#include "main/graphs/CGridCtrl.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kTextMargin = 2;

Qt::Alignment alignmentFor(int format)
{
    switch (format) {
    case CGridCtrl::LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case CGridCtrl::LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Draws one cell: the window colour, or the highlight colours inside the selection; the text
// on one line, 2 pixels in from either side, aligned as its column.
class GridCellPainter : public QStyledItemDelegate {
public:
    explicit GridCellPainter(CGridCtrl& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QPalette palette = QGuiApplication::palette();
        const bool lit = grid_.IsHighlighted(index.row(), index.column());
        painter->fillRect(option.rect, lit ? palette.highlight() : palette.base());
        painter->setPen(lit ? palette.highlightedText().color() : palette.text().color());
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        // The text is cut to its first 512 characters before drawing, which bounds the work for a
        // very long cell.
        painter->drawText(text, int(alignmentFor(grid_.ColumnFormat(index.column()))) | Qt::TextSingleLine,
                          index.data().toString().left(512));
    }

private:
    CGridCtrl& grid_;
};

// Rectangles with their right and bottom edges included, so that touching counts as meeting.
bool meets(const QRect& cell, const QRect& drag)
{
    // QRect's right() is the last pixel inside, hence the + 1: a cell over x 0 to 19 meets a drag
    // starting at x 20, but not one starting at 21.
    return cell.left() <= drag.right() + 1 && drag.left() <= cell.right() + 1 &&
           cell.top() <= drag.bottom() + 1 && drag.top() <= cell.bottom() + 1;
}

} // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent)
{
    // setItemDelegate takes no ownership; the grid deletes the painter because it is the painter's
    // QObject parent.
    setItemDelegate(new GridCellPainter(*this));
    // Qt's own selection is switched off so that the m_sel fields are the only selection drawn.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setMouseTracking(false);
}

// Gives the cell's item, making an empty one on first use; setItem hands it to the table, which
// then owns it. Row and column count from 0 and must lie inside the table.
QTableWidgetItem* CGridCtrl::CellItem(int row, int col)
{
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, col, cell);
    }
    return cell;
}

// Writes at the cursor: row 0 sets the column heading, row 3 sets table row 2. A cursor outside
// the table, such as the initial -1, makes the call do nothing.
void CGridCtrl::SetText(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (m_curRow == 0 && m_curCol >= 0 && m_curCol < columnCount()) {
        QTableWidgetItem* header = horizontalHeaderItem(m_curCol);
        if (!header) {
            header = new QTableWidgetItem;
            header->setTextAlignment(alignmentFor(LVCFMT_LEFT));
            setHorizontalHeaderItem(m_curCol, header);
        }
        header->setText(value);
    } else if (m_curRow >= 1 && m_curRow <= rowCount() && m_curCol >= 0 && m_curCol < columnCount()) {
        CellItem(m_curRow - 1, m_curCol)->setText(value);
    }
}

// Reads by the same row rule as SetText but creates nothing: a cell without an item, or a cursor
// outside the table, gives an empty string.
std::string CGridCtrl::GetText() const
{
    if (m_curCol < 0 || m_curCol >= columnCount())
        return {};
    const QTableWidgetItem* cell = nullptr;
    if (m_curRow == 0)
        cell = horizontalHeaderItem(m_curCol);
    else if (m_curRow >= 1 && m_curRow <= rowCount())
        cell = item(m_curRow - 1, m_curCol);
    return cell ? cell->text().toStdString() : std::string();
}

int CGridCtrl::GetRows()
{
    m_rowCount = rowCount();
    return m_rowCount;
}

int CGridCtrl::GetCols()
{
    m_colCount = columnCount();
    return m_colCount;
}

// Negative counts become 0. Items are made only for columns that exist at the time, so with no
// columns yet the new rows stay without items until SetText needs one.
void CGridCtrl::SetRows(int n)
{
    n = std::max(n, 0);
    const int old = rowCount();
    if (n == old)
        return;
    setRowCount(n);
    // New rows carry their own index as item data, as every row always has.
    for (int row = old; row < n; ++row)
        for (int col = 0; col < columnCount(); ++col)
            CellItem(row, col)->setData(Qt::UserRole, row);
    m_rowCount = n;
}

void CGridCtrl::SetCols(int n)
{
    n = std::max(n, 0);
    const int old = columnCount();
    if (n == old)
        return;
    setColumnCount(n);
    for (int col = old; col < n; ++col) {
        // An item with empty text keeps the heading blank; without an item Qt would show the
        // column's number.
        auto* header = new QTableWidgetItem(QString());
        header->setTextAlignment(alignmentFor(LVCFMT_LEFT));
        // The format is kept as item data because ColumnFormat reads it back for the painter; the
        // text alignment above only affects the heading itself.
        header->setData(Qt::UserRole, LVCFMT_LEFT);
        setHorizontalHeaderItem(col, header);
        setColumnWidth(col, kDefaultColWidth);
    }
    m_colCount = n;
}

void CGridCtrl::SetColAlignment(int col, int format)
{
    if (col < 0 || col >= columnCount())
        return;
    QTableWidgetItem* header = horizontalHeaderItem(col);
    if (!header) {
        header = new QTableWidgetItem;
        setHorizontalHeaderItem(col, header);
    }
    header->setData(Qt::UserRole, format);
    header->setTextAlignment(alignmentFor(format));
    viewport()->update();
}

// A column without a header item, or whose item holds no format, counts as left aligned, since an
// absent value converts to 0.
int CGridCtrl::ColumnFormat(int col) const
{
    const QTableWidgetItem* header = horizontalHeaderItem(col);
    return header ? header->data(Qt::UserRole).toInt() : LVCFMT_LEFT;
}

int CGridCtrl::GetColWidth(int col) const
{
    if (col < 0 || col >= columnCount())
        return kDefaultColWidth;
    return columnWidth(col);
}

// The row counts from 1, so the header cannot be removed. With the cursor on row 4, removing row 2
// moves it to 3 and it stays on the same cell; a cursor on the removed row itself moves one up.
void CGridCtrl::RemoveRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    removeRow(row - 1);
    if (m_curRow >= row)
        --m_curRow;
    m_rowCount = rowCount();
    // The stored selection indexes would now point at other rows, so the selection is dropped
    // rather than shifted.
    ClearSelection();
    viewport()->update();
}

// Inserts before the given row, counted from 1. It cannot append, and does nothing on an empty
// table; SetRows adds rows at the end.
void CGridCtrl::InsertRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    insertRow(row - 1);
    for (int col = 0; col < columnCount(); ++col)
        CellItem(row - 1, col)->setData(Qt::UserRole, row - 1);
    if (m_curRow >= row)
        ++m_curRow;
    m_rowCount = rowCount();
    // Selected rows 2 to 4 (from 0) become 3 to 5 when row 3 is inserted, and 2 to 5 when row 4
    // is, taking in the new row. With no selection both stay -1, because row - 1 is at least 0.
    if (m_selFirstRow >= row - 1)
        ++m_selFirstRow;
    if (m_selLastRow >= row - 1)
        ++m_selLastRow;
    viewport()->update();
}

void CGridCtrl::SetHighLight(bool on)
{
    m_highlight = on;
    viewport()->update();
}

// Tests the cursor's cell, turned to a row from 0, against the selection; unlike IsHighlighted it
// ignores whether highlighting is on.
bool CGridCtrl::IsCellSelected() const
{
    const int row = m_curRow - 1;
    return HasSelection() && row >= m_selFirstRow && row <= m_selLastRow &&
           m_curCol >= m_selFirstCol && m_curCol <= m_selLastCol;
}

bool CGridCtrl::IsHighlighted(int row, int col) const
{
    return m_highlight && HasSelection() && row >= m_selFirstRow && row <= m_selLastRow &&
           col >= m_selFirstCol && col <= m_selLastCol;
}

// The colour of the table's empty area; cells keep the system's window colour.
int CGridCtrl::SetBackColor(COLORREF color)
{
    m_backColor = color;
    const QColor wanted(GetRValue(color), GetGValue(color), GetBValue(color));
    QPalette p = palette();
    // Returns -1 and leaves the palette alone when the colour is already in place, and 1 after a
    // change. Cells are unaffected since the painter takes the application's palette, not the
    // widget's.
    if (p.color(QPalette::Base) == wanted)
        return -1;
    p.setColor(QPalette::Base, wanted);
    setPalette(p);
    return 1;
}

void CGridCtrl::ClearSelection()
{
    m_selFirstRow = m_selLastRow = m_selFirstCol = m_selLastCol = -1;
}

// Widens the selection over every cell the drag rectangle meets; reports whether it changed.
bool CGridCtrl::UpdateSelection()
{
    // Normalizing lets the drag run in any direction. The selection is worked out afresh from the
    // whole rectangle each time, so it also shrinks when the mouse moves back.
    const QRect drag = QRect(m_start, m_current).normalized();
    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
    if (m_selecting) {
        for (int row = 0; row < rowCount(); ++row) {
            for (int col = 0; col < columnCount(); ++col) {
                if (!meets(visualRect(model()->index(row, col)), drag))
                    continue;
                if (firstRow < 0) {
                    firstRow = lastRow = row;
                    firstCol = lastCol = col;
                } else {
                    firstRow = std::min(firstRow, row);
                    lastRow = std::max(lastRow, row);
                    firstCol = std::min(firstCol, col);
                    lastCol = std::max(lastCol, col);
                }
            }
        }
    }
    // A drag that meets no cell ends here, and later moves are ignored until the next press.
    if (firstRow < 0)
        m_selecting = m_mouseDown = false;
    if (firstRow == m_selFirstRow && lastRow == m_selLastRow && firstCol == m_selFirstCol &&
        lastCol == m_selLastCol)
        return false;
    m_selFirstRow = firstRow;
    m_selLastRow = lastRow;
    m_selFirstCol = firstCol;
    m_selLastCol = lastCol;
    // The cursor lands on the bottom right selected cell: last row 4 becomes cursor row 5, while
    // the column needs no shift. An emptied selection sets both to -1.
    m_curRow = static_cast<short>(firstRow < 0 ? -1 : lastRow + 1);
    m_curCol = static_cast<short>(firstRow < 0 ? -1 : lastCol);
    return true;
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_start = m_current = event->position().toPoint();
        m_selecting = m_mouseDown = true;
        if (UpdateSelection())
            viewport()->update();
    }
    QTableWidget::mousePressEvent(event);
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseDown && (event->buttons() & Qt::LeftButton)) {
        m_current = event->position().toPoint();
        m_selecting = true;
        if (UpdateSelection())
            viewport()->update();
    } else {
        // A move without the left button held ends the drag; the selection made so far stays.
        m_mouseDown = false;
    }
    QTableWidget::mouseMoveEvent(event);
}
