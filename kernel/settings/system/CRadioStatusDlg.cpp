/*
 * Draws the signal bars of eight radio stations at a time, with a tab bar choosing which eight.
 * Station words are kept in words_, and the bars store no values: each asks BarTop through a
 * callback, which adds firstShown_ to its position to find the station. A tab change therefore
 * only moves firstShown_, renews the captions and repaints. Invalidate passes repaint requests
 * from other threads to the panel's own thread.
 */
#include "kernel/settings/system/CRadioStatusDlg.h"

#include "kernel/strings/LumbraStrings.h"
#include "kernel/settings/system/RadioBar.h"
#include "kernel/settings/system/RadioScale.h"
#include "platform/Format.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include <array>

namespace {

// Bars in group order: transmitter, receiver, received data, error data, power supply.
const std::array<QColor, RadioStatusWords::kBars> kBarColours = {QColor(0, 0, 255), QColor(0, 255, 0),
                                                                 QColor(0, 255, 255), QColor(255, 0, 0),
                                                                 QColor(255, 255, 0)};

QLabel* legendBox(QColor colour, QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setFixedSize(13, 13);
    // A plain label does not fill its background, so the palette colour would not show without
    // this.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    return box;
}

} // namespace

CRadioStatusDlg::CRadioStatusDlg(std::uint32_t moduleVersion, QWidget* parent)
    : DialogBase(lumbraStrings(), nullptr, parent), moduleVersion_(moduleVersion)
{
    setWindowFlags(Qt::Dialog);
    setModal(false);
}

bool CRadioStatusDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(25007)));
    auto* layout = new QVBoxLayout(this);
    tabs_ = addItem(IDC_TAB, new QTabBar(this));
    tabs_->addTab(QString::fromStdString(text(20193)));
    tabs_->addTab(QString::fromStdString(text(20194)));
    layout->addWidget(tabs_);
    auto* groups = new QGridLayout;
    for (int s = 0; s < kShown; ++s) {
        auto* group = addItem(IDC_FIRST_GROUP + s, new QGroupBox(QString::fromStdString(text(25008 + s)), this));
        auto* bars = new QHBoxLayout(group);
        bars->addWidget(new RadioScale(group));
        for (int k = 0; k < RadioStatusWords::kBars; ++k) {
            // Ids run on by five per station: station 1, bar 2 gets 1326 + 5 + 2 = 1333. The last
            // one is 1365, directly below the first legend id, so more bars or stations would
            // collide with it.
            auto* bar = addItem(IDC_FIRST_BAR + 5 * s + k,
                                new RadioBar(kBarColours[static_cast<std::size_t>(k)], [this, s, k] { return BarTop(s, k); },
                                             group));
            bars->addWidget(bar);
        }
        // Four groups to a line: position 5 goes to row 1, column 1.
        groups->addWidget(group, s / 4, s % 4);
    }
    layout->addLayout(groups);
    const struct {
        int boxId;
        int colour;
        int labelId;
        std::uint32_t textId;
    } legend[] = {{1366, 0, 26006, 25017}, {1368, 1, 26005, 25016}, {1370, 2, 26007, 25018},
                  {1372, 3, 26008, 25019}, {1374, 4, 26009, 25020}};
    auto* legends = new QGridLayout;
    int i = 0;
    // Two entries to a line, each a colour box followed by its label: entry 3 goes to row 1,
    // columns 2 and 3.
    for (const auto& l : legend) {
        legends->addWidget(addItem(l.boxId, legendBox(kBarColours[static_cast<std::size_t>(l.colour)], this)), i / 2,
                           2 * (i % 2));
        legends->addWidget(addItem(l.labelId, new QLabel(QString::fromStdString(text(l.textId)), this)), i / 2,
                           2 * (i % 2) + 1);
        ++i;
    }
    layout->addLayout(legends);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged. The first captions are therefore set by the direct call that follows.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    captionGroups();
    return true;
}

void CRadioStatusDlg::captionGroups()
{
    for (int s = 0; s < kShown; ++s)
        if (auto* group = item<QGroupBox>(IDC_FIRST_GROUP + s))
            group->setTitle(GroupCaption(s));
}

QString CRadioStatusDlg::GroupCaption(int position) const
{
    // Stations are numbered from 1 for the user: position 2 on the second tab is 8 + 2 + 1 = 11.
    return QString::fromStdString(plat::format(text(20195), firstShown_ + position + 1));
}

int CRadioStatusDlg::BarTop(int position, int bar) const
{
    return RadioStatusWords::BarTop(bar, words_.Slot(firstShown_ + position));
}

void CRadioStatusDlg::OnTabChanged(int index)
{
    // Any index of 0 or below, including the -1 that Qt sends when no tab is current, shows the
    // first eight.
    firstShown_ = kShown * (index > 0 ? 1 : 0);
    captionGroups();
    update();
}

// Callable from any thread because it touches only the atomic flag and posts an event; the widgets
// are updated in the posted function, which Qt runs on this object's thread.
void CRadioStatusDlg::Invalidate()
{
    // One repaint waits at a time; words stored meanwhile are drawn by it.
    if (repaintPosted_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the updates, so that a request arriving during them posts a new
            // repaint and is not lost.
            repaintPosted_ = false;
            update();
            for (QWidget* bar : findChildren<RadioBar*>())
                bar->update();
        },
        Qt::QueuedConnection);
}

void CRadioStatusDlg::closeEvent(QCloseEvent* event)
{
    // Closing the panel hides it; it lives as long as the kernel.
    hide();
    // An accepted close event would let Qt finish closing the window, which deletes it if
    // WA_DeleteOnClose is set.
    event->ignore();
}
