/*
 * Edits a table of distance and amplitude points next to a plot of it, with a probe distance whose
 * amplitude is looked up and marked on the curve. The dialog works on its own copy, m_Table, taken
 * from the host on opening and handed back only on OK. Adding, deleting, editing cells and opening
 * a file all end in Refresh, which sorts the table, rewrites the list, looks the amplitude up
 * again and asks for a repaint. The probe has a shorter path that leaves the table and the list
 * alone.
 */
#include "main/locsetup/CAttenTableDlg.h"

#include "common/ReadDecimal.h"
#include "common/RoundToInt.h"
#include "common/ui/GdiCanvas.h"
#include "common/ui/ImageCanvas.h"
#include "kernel/settings/channels/UpDownButtons.h"
#include "main/graphs/CEditListCtrl.h"
#include "main/graphs/DialogTexts.h"
#include "main/locsetup/model/IAttenTableHost.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/AttenTableFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <set>

namespace {

constexpr std::uint32_t kTitle = 24096;
constexpr std::uint32_t kCaption = 20001;
constexpr std::uint32_t kAmplitudeColumn = 20002;
constexpr std::uint32_t kDistanceColumn = 20003;
constexpr std::uint32_t kFileHeader = 20004;
constexpr std::uint32_t kFileExtension = 10650;
constexpr std::uint32_t kFileFilter = 10651;
constexpr std::uint32_t kNumberOutOfRange = 26470;

constexpr COLORREF kFrameColour = RGB(0, 64, 64);
constexpr COLORREF kPlotColour = RGB(230, 230, 230);
constexpr COLORREF kAreaColour = RGB(180, 180, 180);
constexpr COLORREF kCurveColour = RGB(255, 0, 0);
constexpr COLORREF kCurrentColour = RGB(0, 0, 255);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
const GdiFont kFont{-14, 400, false, false, false, "Arial"};

// The plot spans 0 to 5 m and 40 to 100 dB.
constexpr float kMetresFactor = 0.2f;
constexpr float kDecibelFactor = 1.0f / 60.0f;
constexpr float kLowestDb = 40.0f;

int Width(const GdiRect& r) { return r.right - r.left; }
int Height(const GdiRect& r) { return r.bottom - r.top; }

void Square(GdiCanvas& dc, GdiPoint p)
{
    dc.Rectangle(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
}

std::string TwoDecimals(double value)
{
    return plat::format("%.2f", value);
}

} // namespace

CAttenTableDlg::CAttenTableDlg(const plat::StringTable& strings, IAttenTableHost& table, ILocSetupHost& host,
                               ILocSetupKernel& kernel, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_Host(table), m_Files(host), m_Kernel(kernel)
{
    setObjectName("CAttenTableDlg");
    setFixedSize(720, 480);
    m_List = addItem(IDC_LIST, new CEditListCtrl(this));
    m_List->setGeometry(20, 25, 180, 380);
    const int buttonTops[6] = {25, 55, 115, 145, 205, 235};
    for (int id = 1; id <= 6; ++id) {
        auto* button = addItem(id, new QPushButton(this));
        button->setGeometry(630, buttonTops[id - 1], 70, 25);
        // Qt would otherwise let a focused push button take over the Enter key; with this off,
        // Enter stays with button 1, made the default below.
        button->setAutoDefault(false);
    }
    item<QPushButton>(1)->setDefault(true);
    addItem(IDC_DISTANCE_LABEL, new QLabel(this))->setGeometry(20, 415, 88, 20);
    auto* distance = addItem(IDC_DISTANCE, new QLineEdit(this));
    distance->setGeometry(110, 415, 50, 20);
    m_Spin = addItem(IDC_DISTANCE_SPIN, new UpDownButtons(distance, this));
    m_Spin->setGeometry(160, 414, 16, 22);
    addItem(IDC_AMPLITUDE_LABEL, new QLabel(this))->setGeometry(20, 445, 88, 20);
    auto* amplitude = addItem(IDC_AMPLITUDE, new QLineEdit(this));
    amplitude->setGeometry(110, 445, 50, 20);
    amplitude->setReadOnly(true);

    connect(item<QPushButton>(1), &QPushButton::clicked, this, &DialogBase::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &DialogBase::reject);
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CAttenTableDlg::OnAdd);
    connect(item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, &CAttenTableDlg::OnDelete);
    connect(item<QPushButton>(IDC_OPEN), &QPushButton::clicked, this, &CAttenTableDlg::OnOpen);
    connect(item<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, &CAttenTableDlg::OnSave);
    // itemChanged also fires when code sets a cell, so the methods that rewrite or resize the list
    // block its signals meanwhile.
    connect(m_List, &QTableWidget::itemChanged, this, &CAttenTableDlg::OnListChanged);
    // textEdited reports typing only, so writing the field from m_fDistance does not call the
    // handler again.
    connect(distance, &QLineEdit::textEdited, this, &CAttenTableDlg::OnDistanceChange);
    connect(m_Spin, &UpDownButtons::stepped, this, &CAttenTableDlg::OnDistanceSpin);
    distance->installEventFilter(this);
}

bool CAttenTableDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 24097}, {2, 24098}, {IDC_ADD, 24099}, {IDC_DELETE, 24100}, {IDC_OPEN, 24101},
                               {IDC_SAVE, 24102}, {IDC_DISTANCE_LABEL, 24103}, {IDC_AMPLITUDE_LABEL, 24104}});
    m_List->setColumnCount(3);
    m_List->setHorizontalHeaderLabels({QString(), QString::fromStdString(text(kDistanceColumn)),
                                       QString::fromStdString(text(kAmplitudeColumn))});
    // Column 0 stays blank at zero width. The values start at column 1, distance before amplitude,
    // and OnListChanged reads them in that order.
    m_List->horizontalHeader()->resizeSection(0, 0);
    m_List->horizontalHeader()->resizeSection(1, 85);
    m_List->horizontalHeader()->resizeSection(2, 90);
    m_List->setShowGrid(true);
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // A negative count would become a huge size in the conversion below, so it is taken as 0.
    // Three points need six floats.
    const int count = std::max(m_Host.GetAttenCount(), 0);
    std::vector<float> pairs(std::size_t(count) * 2);
    m_Host.GetAttenTable(pairs.data());
    m_Table = AttenTable(pairs);
    Refresh();
    updateData(false);
    return true;
}

void CAttenTableDlg::doDataExchange(DataExchange& dx)
{
    dx.number(IDC_DISTANCE, m_fDistance);
}

// Sorting comes first so that row i of the list is again point i of the table; OnDelete and
// OnListChanged rely on that match.
void CAttenTableDlg::Refresh()
{
    m_Table.Sort();
    RewriteList();
    UpdateAmplitude();
    update();
}

// The list shows the points row by row; rewriting it is not an edit of the operator's.
void CAttenTableDlg::RewriteList()
{
    // Without the block, the first changed cell would start OnListChanged, which would read rows
    // not yet rewritten back into the table.
    const QSignalBlocker quiet(m_List);
    m_List->setRowCount(int(m_Table.Count()));
    for (std::size_t i = 0; i < m_Table.Count(); ++i) {
        const AttenPoint& p = m_Table.Points()[i];
        const std::string texts[3] = {{}, TwoDecimals(p.distanceM), TwoDecimals(p.amplitudeDb)};
        for (int column = 0; column < 3; ++column) {
            QTableWidgetItem* cell = m_List->item(int(i), column);
            // Existing cells are reused, and a new one is made only where a row has just been
            // added.
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignCenter);
                m_List->setItem(int(i), column, cell);
            }
            cell->setText(QString::fromStdString(texts[column]));
        }
    }
}

// The amplitude is kept in a member as well as shown, because DrawCurve places the probe's marker
// from it.
void CAttenTableDlg::UpdateAmplitude()
{
    m_fAmplitude = m_Table.Amplitude(m_fDistance);
    setItemText(IDC_AMPLITUDE, TwoDecimals(m_fAmplitude));
}

void CAttenTableDlg::OnAdd()
{
    // The new point starts at 0 m and 0 dB, to be filled in by editing its cells. Refresh sorts it
    // into place and rewrites the rows, so the blank row inserted below need not match its final
    // position.
    m_Table.Append({0.0f, 0.0f});
    {
        const QSignalBlocker quiet(m_List);
        m_List->insertRow(0);
    }
    Refresh();
}

void CAttenTableDlg::OnDelete()
{
    // Highest row first: with rows 1 and 3 selected, removing 1 first would move 3 to 2 and the
    // wrong point would go next.
    std::set<int, std::greater<int>> rows;
    for (const QModelIndex& index : m_List->selectionModel()->selectedRows())
        rows.insert(index.row());
    {
        const QSignalBlocker quiet(m_List);
        for (int row : rows) {
            m_List->removeRow(row);
            m_Table.Remove(std::size_t(row));
        }
    }
    Refresh();
}

// Takes the whole table over from the cell texts, not just the edited cell, so points take on the
// two decimals shown: 1.234 becomes 1.23. A missing cell counts as 0. An edited distance can move
// its row, since Refresh sorts again.
void CAttenTableDlg::OnListChanged()
{
    for (int row = 0; row < m_List->rowCount() && std::size_t(row) < m_Table.Count(); ++row) {
        const auto cell = [this, row](int column) {
            const QTableWidgetItem* it = m_List->item(row, column);
            return it ? float(ReadDecimal(it->text().toStdString())) : 0.0f;
        };
        m_Table.Set(std::size_t(row), {cell(1), cell(2)});
    }
    Refresh();
}

void CAttenTableDlg::OnOpen()
{
    const auto path = m_Files.PromptFileName(true, text(kFileFilter), text(kFileExtension), false, {});
    if (!path)
        return;
    try {
        // Read whole before the table changes: a file that cannot be read changes nothing.
        const std::vector<AttenPoint> read = AttenTableFile::Read(*path);
        // The points read replace the table rather than add to it. The host still holds the old
        // ones until OK.
        m_Table = AttenTable();
        for (const AttenPoint& p : read)
            m_Table.Append(p);
    } catch (const FileError& error) {
        m_Kernel.ShowFileError(path->string(), error);
    } catch (const AttenTableFile::BadLine& bad) {
        prompt().messageBox(plat::format(text(kNumberOutOfRange), path->string().c_str(), int(bad.line)), {},
                            plat::MB_OK | plat::MB_ICONERROR);
    }
    // Also reached after a failed read, where it merely shows the unchanged table again.
    Refresh();
}

void CAttenTableDlg::OnSave()
{
    const auto path = m_Files.PromptFileName(false, text(kFileFilter), text(kFileExtension), false, {});
    if (!path)
        return;
    try {
        // Writes the points as they stand in the dialog, including edits not yet handed to the
        // host.
        AttenTableFile::Write(*path, text(kFileHeader), m_Table.Points());
    } catch (const FileError& error) {
        m_Kernel.ShowFileError(path->string(), error);
    }
}

// Rounds through text to the two decimals the field shows, so 1.236 becomes 1.24, and raises
// negative input to 0. Only the member changes here; the field is rewritten when it loses focus,
// so the text does not shift while the operator types.
void CAttenTableDlg::OnDistanceChange()
{
    const double typed = ReadDecimal(itemText(IDC_DISTANCE));
    const float distance = float(ReadDecimal(plat::format("%.02f", typed)));
    m_fDistance = std::max(distance, 0.0f);
}

void CAttenTableDlg::OnDistanceKillFocus()
{
    updateData(false);
    UpdateAmplitude();
    update();
}

void CAttenTableDlg::OnDistanceSpin(int step)
{
    // One step is a centimetre, and the distance stops at 0: from 1.20 three steps up give 1.23,
    // and one step down from 0 stays there.
    m_fDistance = std::max(m_fDistance + float(step) * 0.01f, 0.0f);
    updateData(false);
    UpdateAmplitude();
    update();
}

bool CAttenTableDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and then passed on, so the line edit still does its own work on
    // losing focus.
    if (watched == item(IDC_DISTANCE) && event->type() == QEvent::FocusOut)
        OnDistanceKillFocus();
    return DialogBase::eventFilter(watched, event);
}

void CAttenTableDlg::onOK()
{
    const std::vector<float> pairs = m_Table.Pairs();
    // If the field cannot be read, the dialog stays open and the host keeps its old table.
    if (!updateData(true))
        return;
    // The table goes over as a bare pointer without a length, so the count that describes it is
    // set first.
    m_Host.SetAttenCount(int(m_Table.Count()));
    m_Host.SetAttenTable(pairs.data());
    endDialog(QDialog::Accepted);
}

// Pixel rows grow downwards, so y is measured up from the bottom edge. 2.5 m and 70 dB land in the
// middle, as 2.5 · 0.2 and 30 / 60 are both one half. Values beyond the scales give points outside
// the plot.
GdiPoint CAttenTableDlg::PlotPoint(float distanceM, float amplitudeDb)
{
    const float x = float(kPlot.left) + float(Width(kPlot)) * distanceM * kMetresFactor;
    const float y = float(kPlot.bottom) - (amplitudeDb - kLowestDb) * float(Height(kPlot)) * kDecibelFactor;
    return {RoundToInt(x), RoundToInt(y)};
}

void CAttenTableDlg::DrawFrame(GdiCanvas& dc) const
{
    dc.FillRect(kFrame, GdiBrush{BS_SOLID, kFrameColour});
    dc.FillRect(kPlot, GdiBrush{BS_SOLID, kPlotColour});
    dc.SelectFont(kFont);
    dc.SetTextColor(kTextColour);
    dc.SetBkColor(kFrameColour);
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut((kPlot.left + kPlot.right) / 2, kPlot.top - 5, text(kCaption));
}

void CAttenTableDlg::DrawCurve(GdiCanvas& dc) const
{
    const std::vector<AttenPoint>& points = m_Table.Points();
    if (!points.empty()) {
        std::vector<GdiPoint> outline;
        // The shaded area runs on level from the first point to the left edge and from the last to
        // the right edge, then closes along the bottom. The red curve itself joins only the
        // points.
        outline.push_back({kPlot.left, PlotPoint(0.0f, points.front().amplitudeDb).y});
        for (const AttenPoint& p : points)
            outline.push_back(PlotPoint(p.distanceM, p.amplitudeDb));
        outline.push_back({kPlot.right, PlotPoint(0.0f, points.back().amplitudeDb).y});
        outline.push_back({kPlot.right, kPlot.bottom});
        outline.push_back({kPlot.left, kPlot.bottom});
        dc.FillPolygonRegion(outline, GdiBrush{BS_SOLID, kAreaColour});

        dc.SelectPen(GdiPen{PS_SOLID, 2, kCurveColour});
        dc.SelectBrush(GdiBrush{BS_NULL, 0});
        const GdiPoint first = PlotPoint(points.front().distanceM, points.front().amplitudeDb);
        dc.MoveTo(first.x, first.y);
        for (const AttenPoint& p : points) {
            const GdiPoint at = PlotPoint(p.distanceM, p.amplitudeDb);
            dc.LineTo(at.x, at.y);
            Square(dc, at);
            dc.MoveTo(at.x, at.y);
        }
    }
    // Drawn last so that the marker lies over the curve, and outside the test above so that it
    // appears for an empty table too.
    dc.SelectPen(GdiPen{PS_SOLID, 2, kCurrentColour});
    dc.SelectBrush(GdiBrush{BS_NULL, 0});
    Square(dc, PlotPoint(m_fDistance, m_fAmplitude));
}

// The steps repeat the scales of PlotPoint: ten of 0.5 m make 5 m, and twelve of 5 dB run from 100
// down to 40. If the factors change, these must change with them. Line j = 4 is labelled 80 and
// lies a third of the way down, where PlotPoint puts 80 dB.
void CAttenTableDlg::DrawGrid(GdiCanvas& dc) const
{
    dc.SelectPen(GdiPen{PS_SOLID, 1, kFrameColour});
    dc.SelectFont(kFont);
    dc.SetTextColor(kTextColour);
    dc.SetBkColor(kFrameColour);
    dc.SetBkMode(OPAQUE);
    const int w = Width(kPlot), h = Height(kPlot);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (int i = 0; i <= 10; ++i) {
        const int x = kPlot.left + RoundToInt(w * i / 10.0);
        dc.MoveTo(x, kPlot.top);
        dc.LineTo(x, kPlot.bottom);
        dc.TextOut(x, kPlot.bottom + 5, plat::format("%.1f", i * 0.5));
    }
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    // The font height is negative, so this gives 7 pixels; raising the top-aligned label by that
    // much centres it on its line.
    const int halfLine = -kFont.height / 2;
    for (int j = 0; j <= 12; ++j) {
        const int y = kPlot.top + RoundToInt(h * j / 12.0);
        dc.MoveTo(kPlot.left, y);
        dc.LineTo(kPlot.right, y);
        dc.TextOut(kPlot.left - 5, y - halfLine, plat::format("%.f", 100.0 - 5.0 * j));
    }
}

void CAttenTableDlg::paintEvent(QPaintEvent* event)
{
    DialogBase::paintEvent(event);
    const QSize frameSize(Width(kFrame), Height(kFrame));
    ImageCanvas frame(frameSize, kFrameColour);
    // Shifts the origin so that the drawing methods can go on using dialog coordinates: the
    // frame's left top corner lands on pixel (0, 0) of the image.
    frame.SetViewportOrg(-kFrame.left, -kFrame.top);
    DrawFrame(frame);
    // The plot's own image clips the curve to it.
    ImageCanvas plot(QSize(Width(kPlot), Height(kPlot)), kPlotColour);
    plot.SetViewportOrg(-kPlot.left, -kPlot.top);
    DrawCurve(plot);
    frame.drawImage(QPoint(kPlot.left - kFrame.left, kPlot.top - kFrame.top), plot.image());
    // Has to follow the plot image, which would otherwise cover the grid lines.
    DrawGrid(frame);
    QPainter painter(this);
    painter.drawImage(QPoint(kFrame.left, kFrame.top), frame.image());
}
