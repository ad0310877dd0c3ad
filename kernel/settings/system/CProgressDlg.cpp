/*
 * Shows a frameless, non-modal wait window with a picture, a text and a bar, in one of two
 * layouts. The constructor settles the layout and the text, and onInitDialog builds the matching
 * controls. After that the owner calls Step repeatedly; the bar runs round in a cycle and does not
 * measure real progress.
 */
#include "kernel/settings/system/CProgressDlg.h"

#include "kernel/strings/LumbraStrings.h"
#include "kernel/hardware/ISettingsUi.h"

#include <QHBoxLayout>
#include <cmath>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 4;

// A picture of the given size: a trace of decaying bursts on a dark screen.
QPixmap picture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, QColor(10, 30, 60));
    shade.setColorAt(1, QColor(20, 70, 110));
    p.fillRect(pixmap.rect(), shade);
    p.setRenderHint(QPainter::Antialiasing);
    // The wide picture (301 pixels) gets a 2-pixel line, the small one (26 pixels) a 1-pixel line.
    p.setPen(QPen(QColor(120, 230, 160), width > 100 ? 2 : 1));
    QPolygonF trace;
    for (int x = 0; x < width; ++x) {
        // The phase runs from 0 towards 1 and restarts every 60 pixels, which begins a new burst.
        // At x = 90 it is 0.5, where the envelope has fallen to exp(-3), about 0.05.
        const double phase = (x % 60) / 60.0;
        const double burst = std::exp(-6 * phase) * std::sin(x * 0.9);
        // Pixel rows count downwards, so the burst is subtracted to make positive values rise. The
        // factor 0.4 keeps the trace within 40 percent of the height from the middle, at most 63.6
        // pixels for a height of 159.
        trace << QPointF(x, height / 2.0 - burst * height * 0.4);
    }
    p.drawPolyline(trace);
    return pixmap;
}

} // namespace

// Any layout value other than kReloadingLayout is treated as kPreparingLayout, so the later tests
// have just two cases to tell apart.
CProgressDlg::CProgressDlg(int layout, std::string textUtf8, QWidget* parent)
    : DialogBase(lumbraStrings(), nullptr, parent),
      layout_(layout == ISettingsUi::kReloadingLayout ? ISettingsUi::kReloadingLayout : ISettingsUi::kPreparingLayout),
      text_(std::move(textUtf8))
{
    // No caption, above every other window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
}

int CProgressDlg::TextId() const
{
    return layout_ == ISettingsUi::kPreparingLayout ? IDC_TEXT_PREPARING : IDC_TEXT_RELOADING;
}

QProgressBar* CProgressDlg::Bar() const
{
    return item<QProgressBar>(IDC_BAR);
}

bool CProgressDlg::onInitDialog()
{
    if (layout_ == ISettingsUi::kPreparingLayout)
        buildPreparing();
    else
        buildReloading();
    auto* hidden = addItem(IDC_HIDDEN, new QPushButton(this));
    hidden->hide();
    // A caller's text wins; without one, the layout's own string is loaded.
    if (text_.empty())
        text_ = text(layout_ == ISettingsUi::kPreparingLayout ? 25048 : 25006);
    setItemText(TextId(), text_);
    Bar()->setRange(0, kRange);
    Bar()->setValue(0);
    Bar()->setTextVisible(false);
    return true;
}

void CProgressDlg::buildPreparing()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* pictureLabel = addItem(IDC_PICTURE, new QLabel(this));
    pictureLabel->setPixmap(picture(301, 159));
    pictureLabel->setFixedSize(301, 159);
    layout->addWidget(pictureLabel);
    auto* label = addItem(IDC_TEXT_PREPARING, new QLabel(this));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* bar = addItem(IDC_BAR, new QProgressBar(this));
    bar->setFixedHeight(14);
    layout->addWidget(bar);
    // The window is as wide as its picture plus 8 pixels; the bar spans it less its margins.
    setFixedWidth(301 + 2 * kMargin);
    // Relies on the width fixed just before: 301 + 2 * 4 = 309, less 8 gives a bar of 301, as wide
    // as the picture.
    bar->setFixedWidth(width() - 2 * kMargin);
}

void CProgressDlg::buildReloading()
{
    // The text and the bar keep their whole width beside the small picture.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* pictureLabel = addItem(IDC_PICTURE, new QLabel(this));
    pictureLabel->setPixmap(picture(26, 22));
    pictureLabel->setFixedSize(26, 22);
    layout->addWidget(pictureLabel, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(addItem(IDC_TEXT_RELOADING, new QLabel(this)));
    auto* bar = addItem(IDC_BAR, new QProgressBar(this));
    bar->setFixedHeight(14);
    bar->setMinimumWidth(240);
    column->addWidget(bar);
    layout->addLayout(column, 1);
}

// Advances the bar by one and wraps from 499 to 0, so the maximum of 500 is never reached. The
// counter moves on even when there is no bar yet.
void CProgressDlg::Step()
{
    counter_ = counter_ == kRange - 1 ? 0 : counter_ + 1;
    if (QProgressBar* bar = Bar())
        bar->setValue(counter_);
}
