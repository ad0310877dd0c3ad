#include "common/ui/CLoadProgressDlg.h"

#include "platform/Format.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int toShort(int value)
{
    return std::clamp(value, int{std::numeric_limits<std::int16_t>::min()},
                      int{std::numeric_limits<std::int16_t>::max()});
}

} // namespace

CLoadProgressDlg::CLoadProgressDlg(const plat::StringTable& strings, std::uint32_t textId,
                                   bool shortRange)
    : DialogBase(strings), m_textId(textId != 0 ? textId : kDefaultTextId),
      m_shortRange(shortRange)
{
    auto* layout = new QVBoxLayout(this);
    m_progress = addItem(IDC_PROGRESS, new QProgressBar(this));
    m_progress->setTextVisible(false);
    m_progress->setMinimumWidth(260);
    m_percent = addItem(IDC_PERCENT, new QLabel(QStringLiteral("0 %"), this));
    m_percent->setAlignment(Qt::AlignCenter);
    m_text = addItem(IDC_TEXT, new QLabel(this));
    layout->addWidget(m_progress);
    layout->addWidget(m_percent);
    layout->addWidget(m_text);
}

CLoadProgressDlg::~CLoadProgressDlg()
{
    DestroyWindow();
}

bool CLoadProgressDlg::Create(QWidget* parent)
{
    if (parent) {
        QWidget* owner = parent->window();
        if (owner->isEnabled()) {
            owner->setEnabled(false);
            m_owner = owner;
            m_ownerDisabled = true;
        }
        // A window of its own that stays above the owner: as the owner's child it would be
        // disabled with it.
        winId();
        if (windowHandle() && owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
    setModal(false);
    show();
    if (!isVisible()) {
        DestroyWindow();
        return false;
    }
    return true;
}

bool CLoadProgressDlg::DestroyWindow()
{
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    m_ownerDisabled = false;
    const bool wasShown = isVisible();
    hide();
    return wasShown;
}

bool CLoadProgressDlg::onInitDialog()
{
    ApplyRange();
    m_progress->setValue(m_low);
    setWindowTitle(QString::fromStdString(text(m_textId)));
    return true;
}

void CLoadProgressDlg::SetText(const std::string& value)
{
    m_text->setText(QString::fromStdString(value));
}

void CLoadProgressDlg::SetRange(int low, int high)
{
    m_low = m_shortRange ? toShort(low) : low;
    m_high = m_shortRange ? toShort(high) : high;
    ApplyRange();
}

void CLoadProgressDlg::ApplyRange()
{
    m_progress->setRange(std::min(m_low, m_high), std::max(m_low, m_high));
}

void CLoadProgressDlg::SetStep(int step)
{
    m_step = step;
}

int CLoadProgressDlg::SetPos(int position)
{
    PumpMessages();
    return ShowPos(position);
}

int CLoadProgressDlg::ShowPos(int position)
{
    const int previous = m_progress->value();
    m_progress->setValue(std::clamp(position, m_progress->minimum(), m_progress->maximum()));
    ShowPercent(position);
    DrawChanges();
    return previous;
}

int CLoadProgressDlg::QueuePos(int position)
{
    const int previous = m_progress->value();
    const int value = std::clamp(position, m_progress->minimum(), m_progress->maximum());
    if (value != previous) {
        // The bar would draw itself at once for a large move: it is drawn at the pass instead.
        m_progress->setUpdatesEnabled(false);
        m_progress->setValue(value);
        m_progress->setUpdatesEnabled(true);
    }
    ShowPercent(position);
    DrawChanges(false);
    return previous;
}

int CLoadProgressDlg::StepIt()
{
    PumpMessages();
    const int previous = m_progress->value();
    // Past the end the bar starts over from the beginning, as a stepped bar does.
    std::int64_t next = std::int64_t{previous} + m_step;
    if (next > m_progress->maximum())
        next = m_progress->minimum() + (next - m_progress->maximum());
    m_progress->setValue(static_cast<int>(std::clamp<std::int64_t>(
        next, m_progress->minimum(), m_progress->maximum())));
    ShowPercent(static_cast<int>(std::int64_t{previous} + m_step));
    DrawChanges();
    return previous;
}

void CLoadProgressDlg::PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The shown number is the percentage modulo 100 (100 itself stays), so a position past the
// end of the range wraps as it always has.
void CLoadProgressDlg::ShowPercent(int position)
{
    if (m_high == m_low)
        return;
    const std::int64_t p = (std::int64_t{position} - m_low) * 100 / (std::int64_t{m_high} - m_low);
    const std::int64_t shown = p == 100 ? 100 : p % 100;
    const QString value = QString::fromStdString(plat::format("%d%c", shown, '%'));
    if (m_percent->text() != value)
        m_percent->setText(value);
}

// The bar draws itself at once only for a move of several of its chunks, and asks for no
// drawing at all for a smaller one, so that a slow loop showed its percentage moving over an
// empty bar. Both are drawn here as soon as what they show changed: at most once for each
// pixel of the bar's fill and each percent. Drawn at once, each is a trip to the display, long
// on a busy machine: a caller that serves the events right after has them drawn there, with
// whatever else the window has to draw.
void CLoadProgressDlg::DrawChanges(bool now)
{
    const auto draw = [now](QWidget* widget) {
        if (now)
            widget->repaint();
        else
            widget->update();
    };
    const std::int64_t span = std::int64_t{m_progress->maximum()} - m_progress->minimum();
    const int fill = span > 0 ? static_cast<int>((std::int64_t{m_progress->value()} - m_progress->minimum()) *
                                                 m_progress->width() / span)
                              : 0;
    if (fill != m_drawnFill) {
        m_drawnFill = fill;
        draw(m_progress);
    }
    if (m_percent->text() != m_drawnPercent) {
        m_drawnPercent = m_percent->text();
        draw(m_percent);
    }
}

std::string CLoadProgressDlg::PercentText() const
{
    return m_percent->text().toStdString();
}

void CLoadProgressDlg::onOK()
{
}

void CLoadProgressDlg::onCancel()
{
    m_cancelled = true;
}

void CLoadProgressDlg::closeEvent(QCloseEvent* event)
{
    // The window's close button asks for cancellation like Escape; the caller closes it.
    m_cancelled = true;
    event->ignore();
}
