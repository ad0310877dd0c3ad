/*
 * Builds a scrolled column of channel rows, grouped under board headings unless the kernel numbers
 * channels singly, and keeps it in step with the kernel. SetChannels must size the pointer vectors
 * before the controls are created, and set the scroll sizes last, because opening groups can raise
 * the board count. RefreshChecks, RedrawChannelBoxes and ShowServiceValues then copy kernel state
 * into the existing controls. Clicks arrive at OnCommand as numbers, while mouse moves pass
 * through eventFilter and leave the hovered channel for the next double click.
 */
#include "main/frame/bars/CChannelPanelView.h"

#include "main/frame/bars/CChannelColorBox.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kRowHeight = 16;
constexpr int kGroupWidth = 88;
constexpr int kBoxSquare = 13;

// Group titles and the status text.
constexpr std::uint32_t kLineTitle = 137;
constexpr std::uint32_t kBoardTitle = 138;
constexpr std::uint32_t kSwitchingCalibrator = 20449;
constexpr std::uint32_t kHoverFormat = 32781;

// Rectangles are given as (left, top, right, bottom) with the right and bottom edges outside.
QRect Ltrb(int left, int top, int right, int bottom)
{
    // QRect's corner points are inclusive, hence the - 1: Ltrb(5, 0, 33, 16) is 28 wide and 16
    // high.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QColor FromColorRef(std::uint32_t c)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Null past the end. A channel of -1 cast to unsigned becomes a huge index, so it gives null as
// well.
template <typename T>
T* At(const std::vector<T*>& v, std::uint32_t i)
{
    return i < v.size() ? v[i] : nullptr;
}

} // namespace

CChannelPanelView::CChannelPanelView(QWidget* parent, IChannelKernel& kernel, const plat::StringTable& strings)
    : QScrollArea(parent)
    , m_kernel(kernel)
    , m_strings(strings)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size UpdateScrollSizes gives it instead of following the viewport.
    setWidgetResizable(false);
    m_content->setMouseTracking(true);
    m_content->installEventFilter(this);
    m_content->setAutoFillBackground(true);
    m_content->resize(kGroupWidth, 0);
    setWidget(m_content);
}

void CChannelPanelView::SetChannels(std::uint32_t n, std::uint32_t m)
{
    FreeControls();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    AllocControls(n, m);
    CreateControls();
    UpdateScrollSizes();
}

void CChannelPanelView::FreeControls()
{
    for (QObject* o : m_content->children())
        if (o->isWidgetType())
            delete o;
    m_pColorBoxes.clear();
    m_pBoardFrames.clear();
    m_pBoardTitles.clear();
    m_pChanButtons.clear();
    m_pShowChecks.clear();
    m_pOscChecks.clear();
    m_pBoardValues.clear();
    // The hovered index belongs to the old rows; kept, it could send a double click to a different
    // channel.
    m_bHover = false;
    m_nHoverChannel = -1;
}

void CChannelPanelView::AllocControls(std::uint32_t n, std::uint32_t m)
{
    // Slots start as null and are filled as controls are made. With single numbering no group is
    // opened and the board slots stay null, so code that uses them tests each pointer.
    m_pChanButtons.assign(n, nullptr);
    m_pShowChecks.assign(n, nullptr);
    m_pOscChecks.assign(n, nullptr);
    m_pColorBoxes.assign(n, nullptr);
    m_pBoardFrames.assign(m, nullptr);
    m_pBoardTitles.assign(m, nullptr);
    m_pBoardValues.assign(m, nullptr);
    m_nBoardCount = m;
    m_nChanCount = n;
}

void CChannelPanelView::CreateControls()
{
    CreateRowsAndGroups();
    // The hover text follows the mouse over every control, not only over the colour boxes.
    for (QObject* o : m_content->children()) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    }
}

// Each group takes 46 pixels plus 16 per channel, and a row's place follows from its index and the
// groups opened so far. With two boards of four channels, the second group starts at 4 * 16 + 46 =
// 110 and channel 4's row at 64 + 92 - 7 = 149, which is 39 below its group's top, just as channel
// 0's row is at 39.
void CChannelPanelView::CreateRowsAndGroups()
{
    const bool single = m_kernel.IsSingleNumber();
    std::uint32_t highest = 0;
    std::uint32_t groups = 0;
    int top = 0;
    for (std::uint32_t i = 0; i < m_nChanCount; ++i) {
        ChannelBoardInfo info;
        std::uint32_t c = m_kernel.GetChanBoard(i, info);
        const int r = kRowHeight * static_cast<int>(i);
        // A group opens only when the board number passes the highest seen, so the channels are
        // expected in rising board order; board 0, or a lower number coming later, adds its rows
        // to the current group.
        if (info.board > highest) {
            highest = info.board;
            if (c == 0)
                c = ChannelsOfBoardFrom(i, info.board);
            if (!single) {
                OpenBoardGroup(groups, top, c, info);
                top += kRowHeight * static_cast<int>(c) + 46;
            }
            ++groups;
        }
        const int b = static_cast<int>(groups);
        const QRect row = single ? Ltrb(2, r + 7 * b - 5, 30, r + 7 * b + 11) : Ltrb(5, r + 46 * b - 7, 33, r + 46 * b + 9);
        // A nonzero radio number takes the place of the channel number, as in ChannelNumberText.
        CreateRow(i, row, info.radio != 0 ? info.radio : info.number);
    }
}

// A board the kernel does not know yet (its channels come from the configuration) has the
// channels that name it, one after another from the first.
std::uint32_t CChannelPanelView::ChannelsOfBoardFrom(std::uint32_t first, std::uint32_t board) const
{
    // Counting stops at the first other board: for boards 1, 1, 2, 2, 1 a start at index 2 gives
    // 2.
    std::uint32_t count = 0;
    for (std::uint32_t i = first; i < m_nChanCount; ++i, ++count) {
        ChannelBoardInfo info;
        m_kernel.GetChanBoard(i, info);
        if (info.board != board)
            break;
    }
    return count;
}

void CChannelPanelView::OpenBoardGroup(std::uint32_t group, int top, std::uint32_t channels, const ChannelBoardInfo& info)
{
    // The channels of a configuration name their boards before the boards themselves have
    // answered (the kernel then counts none): each board the channels name gets its group,
    // and the scroll sizes count it.
    if (group >= m_nBoardCount) {
        m_nBoardCount = group + 1;
        m_pBoardFrames.resize(m_nBoardCount, nullptr);
        m_pBoardTitles.resize(m_nBoardCount, nullptr);
        m_pBoardValues.resize(m_nBoardCount, nullptr);
    }
    auto* frame = new QFrame(m_content);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The frame ends 2 pixels short of the next group's top, which lies 46 plus the rows further
    // down.
    frame->setGeometry(Ltrb(0, top, kGroupWidth, top + kRowHeight * static_cast<int>(channels) + 44));
    frame->show();
    m_pBoardFrames[group] = frame;

    const std::uint32_t titleId = info.kind <= 1 ? kLineTitle : kBoardTitle;
    auto* title = new QLabel(QString::fromStdString(plat::format(m_strings.get(titleId), info.board)), m_content);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(Ltrb(2, top + 1, 86, top + 16));
    title->show();
    m_pBoardTitles[group] = title;

    auto* value = new QLineEdit(m_content);
    value->setReadOnly(true);
    value->setAlignment(Qt::AlignCenter);
    QFont small = value->font();
    small.setPixelSize(11);
    value->setFont(small);
    value->setGeometry(Ltrb(5, top + 17, 83, top + 34));
    value->setFocusPolicy(Qt::NoFocus);
    value->show();
    m_pBoardValues[group] = value;
}

void CChannelPanelView::CreateRow(std::uint32_t i, const QRect& row, std::uint16_t number)
{
    const int id = static_cast<int>(i);
    // The lambdas keep this count by value; it has to match m_nChanCount when OnCommand splits the
    // number again, which holds as long as a new count comes with new rows.
    const int n = static_cast<int>(m_nChanCount);

    auto* button = new QPushButton(QString::number(number), m_content);
    button->setCheckable(true);
    button->setChecked(true);
    button->setGeometry(row);
    // The clicked signal comes from the user's clicks and not from setChecked, so RefreshChecks
    // can set the state without sending commands back.
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    button->show();
    m_pChanButtons[i] = button;

    auto* box = new CChannelColorBox(m_content, [this, i] { return BoxLook(i); });
    // The + 1 turns the inclusive right edge back into the outer one. A row from 5 to 33 puts the
    // box from 36 to 56: the widget is wider than the 13-pixel square drawn in it, so BoxAt tests
    // the square itself.
    box->setGeometry(Ltrb(row.left() + 31, row.top() + 2, row.right() + 1 + 23, row.bottom() + 1));
    connect(box, &CChannelColorBox::doubleClicked, this, &CChannelPanelView::OnDoubleClick);
    box->show();
    m_pColorBoxes[i] = box;

    auto* show = new QCheckBox(m_content);
    show->setGeometry(Ltrb(row.left() + 46, row.top() + 2, row.right() + 1 + 38, row.bottom() + 1));
    connect(show, &QCheckBox::clicked, this, [this, id, n] { OnCommand(n + id); });
    show->show();
    m_pShowChecks[i] = show;

    auto* osc = new QCheckBox(m_content);
    osc->setGeometry(Ltrb(row.left() + 66, row.top() + 2, row.right() + 1 + 53, row.bottom() + 1));
    connect(osc, &QCheckBox::clicked, this, [this, id, n] { OnCommand(2 * n + id); });
    osc->show();
    m_pOscChecks[i] = osc;
}

void CChannelPanelView::UpdateScrollSizes()
{
    const int m = static_cast<int>(m_nBoardCount);
    int lines = static_cast<int>(m_nChanCount);
    if (!m_kernel.IsSingleNumber())
        lines += 2 * m;
    // With board headings this comes to 46 per board plus 16 per channel, the same sum the groups
    // use: 8 channels on 2 boards give 28 + 16 * 12 = 220.
    const int height = 14 * m + kRowHeight * lines;
    m_content->resize(kGroupWidth + 2, height);
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() - 16));
    // One step is about one line, here 220 / 12 = 18 pixels; the test keeps an empty panel from
    // dividing by zero.
    verticalScrollBar()->setSingleStep(lines > 0 && m_nChanCount > 0 ? std::max(1, height / lines) : 1);
}

int CChannelPanelView::ContentHeight() const
{
    return m_content->height();
}

QString CChannelPanelView::ChannelNumberText(std::uint32_t i) const
{
    ChannelBoardInfo info;
    m_kernel.GetChanBoard(i, info);
    return QString::number(info.radio != 0 ? info.radio : info.number);
}

CChannelColorBox::Look CChannelPanelView::BoxLook(std::uint32_t i) const
{
    ChannelBoardInfo info;
    // The mark needs a nonzero answer from the kernel besides the radio number; the button's text
    // looks at the number alone.
    const bool radio = m_kernel.GetChanBoard(i, info) != 0 && info.radio != 0;
    return {ChannelColor(i), radio, m_kernel.IsChannelCalibrated(i), SignColor(i)};
}

QColor CChannelPanelView::ChannelColor(std::uint32_t i) const
{
    return FromColorRef(m_kernel.GetChannelColor(i));
}

// While acquiring, even and odd channels alternate between the sign inverted over the box's
// colour and a black sign at every step; otherwise the sign stays inverted.
QColor CChannelPanelView::SignColor(std::uint32_t i) const
{
    const QColor c = ChannelColor(i);
    const QColor inverted(255 - c.red(), 255 - c.green(), 255 - c.blue());
    if (m_kernel.GetSystemState() != 1)
        return inverted;
    // In phase 0 the even channels show the inverted sign and the odd ones black; in phase 1 they
    // change places.
    return static_cast<int>(i & 1) == m_bBlinkPhase ? inverted : QColor(Qt::black);
}

// The kernel's state overrides whatever a click left on a control. During review the number
// buttons and oscilloscope checks are locked, while the show checks stay usable.
void CChannelPanelView::RefreshChecks()
{
    const bool reviewing = m_kernel.IsReviewing();
    for (std::uint32_t i = 0; i < m_nChanCount; ++i) {
        if (QCheckBox* show = m_pShowChecks[i])
            show->setChecked(m_kernel.IsShowedChannel(i));
        if (QPushButton* button = m_pChanButtons[i]) {
            button->setChecked(m_kernel.IsChannelEnabled(i));
            button->setText(ChannelNumberText(i));
            button->setEnabled(!reviewing);
        }
        if (QCheckBox* osc = m_pOscChecks[i]) {
            osc->setChecked(m_kernel.IsOscChannelEnabled(i));
            osc->setEnabled(!reviewing);
        }
    }
}

// A channel out of range, such as -1, redraws every box. Each call also moves the blink one step,
// even when a single box was asked for, and returns the phase before that step.
int CChannelPanelView::RedrawChannelBoxes(int channel)
{
    if (channel < 0 || static_cast<std::uint32_t>(channel) >= m_nChanCount) {
        for (CChannelColorBox* box : m_pColorBoxes)
            if (box != nullptr)
                box->repaint();
    } else if (CChannelColorBox* box = m_pColorBoxes[static_cast<std::uint32_t>(channel)]) {
        box->repaint();
    }
    return BlinkCalibrated();
}

int CChannelPanelView::BlinkCalibrated()
{
    const int previous = m_bBlinkPhase;
    m_bBlinkPhase = previous == 0 ? 1 : 0;
    // The phase has already changed, so the scheduled paints use the new one.
    for (std::uint32_t i = 0; i < m_nChanCount; ++i)
        if (m_pColorBoxes[i] != nullptr && m_kernel.IsChannelCalibrated(i))
            m_pColorBoxes[i]->update();
    return previous;
}

void CChannelPanelView::ShowServiceValues()
{
    const std::int32_t* words = m_kernel.GetServData();
    if (words == nullptr || m_nBoardCount == 0)
        return;
    // The count is a 16-bit value: a negative one means there is nothing to show.
    const int count = static_cast<std::int16_t>(m_kernel.GetMaxServ());
    if (count <= 0)
        return;
    // The words are split evenly among the boards, and each board shows the third word of its
    // share: 18 words on 2 boards give 9 each, so words 2 and 11 are shown. With fewer words than
    // boards nothing is shown.
    const std::uint32_t per = static_cast<std::uint32_t>(count) / m_nBoardCount;
    if (per == 0)
        return;
    for (std::uint32_t k = 0; k < m_nBoardCount; ++k) {
        const std::uint32_t w = 2 + k * per;
        // Never read past the service words the kernel holds.
        if (w >= static_cast<std::uint32_t>(count))
            break;
        if (QLineEdit* field = m_pBoardValues[k])
            field->setText(QString::number(m_kernel.CalcServ(words[w], w)));
    }
}

// The number holds both control and channel: with 8 channels, 3 is button 3, 11 is show check 3
// and 19 is oscilloscope check 3. Buttons act on the kernel directly, the checks through callbacks
// that may be unset.
void CChannelPanelView::OnCommand(int id)
{
    const int n = static_cast<int>(m_nChanCount);
    if (id < n)
        m_kernel.ActivateChannel(static_cast<std::uint32_t>(id));
    else if (id < 2 * n) {
        if (onToggleShow)
            onToggleShow(id - n);
    } else if (id < 3 * n) {
        if (onToggleOsc)
            onToggleOsc(id - 2 * n);
    }
}

bool CChannelPanelView::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        // The position is relative to the watched control; BoxAt compares in the content's
        // coordinates.
        OnMouseMove(widget->mapTo(m_content, static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (m_bHover)
            m_content->setCursor(Qt::PointingHandCursor);
        break;
    default:
        break;
    }
    // The base class follows the content's resizes through this same filter to adjust the scroll
    // bars, so events must still reach it.
    return QScrollArea::eventFilter(watched, event);
}

int CChannelPanelView::BoxAt(QPoint pos) const
{
    // The count is tested first because front() and back() need a non-empty vector.
    if (m_nChanCount == 0 || m_pColorBoxes.front() == nullptr || m_pColorBoxes.back() == nullptr)
        return -1;
    const QPoint first = m_pColorBoxes.front()->pos();
    const QPoint last = m_pColorBoxes.back()->pos();
    // A quick rejection that relies on the boxes standing in one column in index order; the loop
    // then excludes the gaps between squares.
    if (!QRect(first, QPoint(first.x() + kBoxSquare - 1, last.y() + kBoxSquare - 1)).contains(pos))
        return -1;
    for (std::uint32_t i = 0; i < m_nChanCount; ++i)
        if (m_pColorBoxes[i] != nullptr && QRect(m_pColorBoxes[i]->pos(), QSize(kBoxSquare, kBoxSquare)).contains(pos))
            return static_cast<int>(i);
    return -1;
}

void CChannelPanelView::OnMouseMove(QPoint pos)
{
    if (m_kernel.GetSystemType() >= 2 || m_kernel.GetSystemState() != 1)
        return;
    // Cleared before the calibration test, so moving the mouse during a run leaves no channel for
    // a double click to switch.
    m_bHover = false;
    m_nHoverChannel = -1;
    if (isCalibrRunning && isCalibrRunning())
        return;
    QString text;
    const int channel = BoxAt(pos);
    if (channel >= 0) {
        m_bHover = true;
        m_nHoverChannel = channel;
        m_content->setCursor(Qt::PointingHandCursor);
        ChannelBoardInfo info;
        m_kernel.GetChanBoard(static_cast<std::uint32_t>(channel), info);
        std::string ending;
        if (!m_kernel.IsSingleNumber())
            ending = ", " + plat::format(m_strings.get(kLineTitle), info.board);
        text = QString::fromStdString(
            plat::format(m_strings.get(kHoverFormat), m_strings.get(kSwitchingCalibrator), info.number, ending));
    } else {
        m_content->unsetCursor();
    }
    // Away from the boxes the text is empty, which replaces the last channel's hint.
    if (showStatus)
        showStatus(text);
}

// The signal carries no channel, so the one found by the last mouse move is used. The system's
// type and state are tested again because they may have changed since that move.
void CChannelPanelView::OnDoubleClick()
{
    if (!m_bHover || m_kernel.GetSystemType() >= 2 || m_kernel.GetSystemState() != 1)
        return;
    if (isCalibrRunning && isCalibrRunning())
        return;
    m_content->setCursor(Qt::WaitCursor);
    const int channel = m_nHoverChannel;
    // A result of 0 repaints the box at once, without waiting for the next blink step.
    if (m_kernel.SwitchCalibr(channel) == 0) {
        if (CChannelColorBox* box = At(m_pColorBoxes, static_cast<std::uint32_t>(channel)))
            box->repaint();
    }
    m_content->setCursor(Qt::PointingHandCursor);
}

QPushButton* CChannelPanelView::ChanButton(std::uint32_t i) const { return At(m_pChanButtons, i); }
QCheckBox* CChannelPanelView::ShowCheck(std::uint32_t i) const { return At(m_pShowChecks, i); }
QCheckBox* CChannelPanelView::OscCheck(std::uint32_t i) const { return At(m_pOscChecks, i); }
CChannelColorBox* CChannelPanelView::ColorBox(std::uint32_t i) const { return At(m_pColorBoxes, i); }
// The three board accessors also give null for a group that was not opened, as with single
// numbering.
QFrame* CChannelPanelView::BoardFrame(std::uint32_t k) const { return At(m_pBoardFrames, k); }
QLabel* CChannelPanelView::BoardTitle(std::uint32_t k) const { return At(m_pBoardTitles, k); }
QLineEdit* CChannelPanelView::BoardValue(std::uint32_t k) const { return At(m_pBoardValues, k); }
