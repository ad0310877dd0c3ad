/*
 * Builds a dock panel of read-outs, arrows, switches and interval spin boxes for two slots, and
 * keeps it in step with the interval bounds held by CProcMan. The builders register the controls
 * in items_, through which the other methods reach them by identifier, so they must run first.
 * Arrows, combo boxes and switches pass their identifier to onCommand. A spin box change goes
 * through SpinMoved to a setter, which tests the bound, stores it in CProcMan, rewrites the
 * controls and calls onIntervalChanged. A refused value leaves CProcMan as it was, and the spin
 * box is set back.
 */
#include "wave/shell/CViewBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/StringTable.h"
#include "wave/analysis/CProcMan.h"
#include "wave/files/TextExport.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* ReadOnlyEdit()
{
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    e->setMaximumWidth(90);
    return e;
}

// At 18 pixels wide this leaves room for little but the arrows; the bound is read as text in the
// edit placed beside it.
QSpinBox* Spin()
{
    auto* s = new QSpinBox;
    // 65535 is the highest index the interval rule can accept, because ShownSamples caps the count
    // at 65536.
    s->setRange(0, 65535);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    s->setFixedWidth(18);
    // Without keyboard tracking a typed number is reported only when it is complete, so a
    // half-typed bound is not tested and set back.
    s->setKeyboardTracking(false);
    s->setEnabled(false);
    return s;
}

} // namespace

// The string table and CProcMan are kept by reference and must outlive the bar.
CViewBar::CViewBar(const plat::StringTable& strings, CProcMan& procMan, QWidget* parent)
    : QDockWidget(parent), strings_(strings), pm_(procMan)
{
    setObjectName("CViewBar");
    setFeatures(QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(BuildSlot(0));
    layout->addWidget(BuildSlot(1));
    layout->addWidget(BuildCorrelation());
    layout->addStretch(1);
    setWidget(body);
    // Needs the three groups above to be built: it enables and disables the spin boxes without
    // testing for null.
    ResetIntervals();
}

QWidget* CViewBar::BuildSlot(int s)
{
    auto* box = new QGroupBox(s == 0 ? "OSC-1" : "OSC-2");
    auto* grid = new QGridLayout(box);
    // The captions of a slot are consecutive strings: 25000 to 25002 for slot 0, 25006 to 25008
    // for slot 1.
    const std::uint32_t label0 = s == 0 ? 25000 : 25006;
    grid->addWidget(new QLabel(Q(strings_.get(label0))), 0, 0);
    auto* frame = add(IDC_FRAME[s], new CFrameNumEdit(s));
    frame->setMaximumWidth(90);
    grid->addWidget(frame, 0, 1);
    grid->addWidget(new QLabel(Q(strings_.get(label0 + 1))), 1, 0);
    grid->addWidget(add(IDC_CHANNEL[s], ReadOnlyEdit()), 1, 1);
    grid->addWidget(new QLabel(Q(strings_.get(label0 + 2))), 2, 0);
    grid->addWidget(add(IDC_PRETRIG[s], ReadOnlyEdit()), 2, 1);
    auto* time = add(IDC_TIME[s], new QPlainTextEdit);
    time->setReadOnly(true);
    time->setFixedHeight(44);
    time->setMaximumWidth(170);
    grid->addWidget(time, 3, 0, 1, 2);

    auto* arrows = new QHBoxLayout;
    // These identifiers are also the command numbers of FrameCommands (1008 is First1, 32773 is
    // Previous2), so the two tables must change together.
    const int ids[4] = {IDC_FIRST[s], IDC_PREVIOUS[s], IDC_NEXT[s], IDC_LAST[s]};
    const char* texts[4] = {"|<-", "<-", "->", "->|"};
    for (int i = 0; i < 4; ++i) {
        auto* b = add(ids[i], new QToolButton);
        b->setText(texts[i]);
        b->setObjectName(QString("arrow%1").arg(ids[i]));
        // The lambda outlives this loop and the local array, so it captures a copy of the
        // identifier.
        const int id = ids[i];
        connect(b, &QToolButton::clicked, this, [this, id] {
            if (onCommand)
                onCommand(id);
        });
        arrows->addWidget(b);
    }
    grid->addLayout(arrows, 4, 0, 1, 2);

    grid->addWidget(new QLabel("Win"), 5, 0);
    auto* window = add(IDC_WINDOW[s], new QComboBox);
    window->addItem(Q(strings_.get(26123)));
    window->addItem(Q(strings_.get(26124)));
    grid->addWidget(window, 5, 1);
    grid->addWidget(new QLabel("SG"), 6, 0);
    auto* map = add(IDC_MAPTYPE[s], new QComboBox);
    // The item data repeats the index, 0 to 3, the same range as FrameCommands::Slot::mapType.
    for (int t = 0; t < 4; ++t)
        map->addItem(Q(strings_.get(26125 + t)), t);
    grid->addWidget(map, 6, 1);
    // The activated signal comes from the user's choice alone; setting the index from code does
    // not send a command.
    for (int id : {IDC_WINDOW[s], IDC_MAPTYPE[s]})
        connect(item<QComboBox>(id), &QComboBox::activated, this, [this, id] {
            if (!updating_ && onCommand)
                onCommand(id);
        });

    auto* log = add(IDC_LOG[s], new QCheckBox("log"));
    auto* full = add(IDC_FULLWIN[s], new QCheckBox(Q(strings_.get(s == 0 ? 25005 : 25011))));
    grid->addWidget(log, 7, 0);
    grid->addWidget(full, 7, 1);
    // For the same reason this uses clicked and not toggled: setChecked from code sends no
    // command.
    for (int id : {IDC_LOG[s], IDC_FULLWIN[s]})
        connect(item<QCheckBox>(id), &QCheckBox::clicked, this, [this, id] {
            if (onCommand)
                onCommand(id);
        });

    auto* interval = new QHBoxLayout;
    interval->addWidget(add(IDC_SI_BEGIN[s], ReadOnlyEdit()));
    interval->addWidget(add(IDC_SI_BEGIN_SPIN[s], Spin()));
    interval->addWidget(add(IDC_SI_END[s], ReadOnlyEdit()));
    interval->addWidget(add(IDC_SI_END_SPIN[s], Spin()));
    grid->addLayout(interval, 8, 0, 1, 2);
    for (int id : {IDC_SI_BEGIN_SPIN[s], IDC_SI_END_SPIN[s]})
        connect(item<QSpinBox>(id), &QSpinBox::valueChanged, this, [this, id](int v) { SpinMoved(id, v); });
    return box;
}

QWidget* CViewBar::BuildCorrelation()
{
    auto* box = new QGroupBox(Q(strings_.get(25012)));
    auto* grid = new QGridLayout(box);
    auto* full = add(IDC_CORR_FULL, new QCheckBox(Q(strings_.get(25013))));
    auto* interval = add(IDC_CORR_INTERVAL, new QCheckBox(Q(strings_.get(25014))));
    grid->addWidget(full, 0, 0);
    grid->addWidget(interval, 0, 1);
    for (int id : {IDC_CORR_FULL, IDC_CORR_INTERVAL})
        connect(item<QCheckBox>(id), &QCheckBox::clicked, this, [this, id] {
            if (onCommand)
                onCommand(id);
        });
    auto* range = new QHBoxLayout;
    range->addWidget(add(IDC_CORR_BEGIN, ReadOnlyEdit()));
    range->addWidget(add(IDC_CORR_BEGIN_SPIN, Spin()));
    range->addWidget(add(IDC_CORR_END, ReadOnlyEdit()));
    range->addWidget(add(IDC_CORR_END_SPIN, Spin()));
    grid->addLayout(range, 1, 0, 1, 2);
    for (int id : {IDC_CORR_BEGIN_SPIN, IDC_CORR_END_SPIN})
        connect(item<QSpinBox>(id), &QSpinBox::valueChanged, this, [this, id](int v) { SpinMoved(id, v); });
    grid->addWidget(new QLabel(Q(strings_.get(25015))), 2, 0);
    grid->addWidget(add(IDC_R_SIGNAL, ReadOnlyEdit()), 2, 1);
    grid->addWidget(new QLabel(Q(strings_.get(25016))), 3, 0);
    grid->addWidget(add(IDC_R_SPECTRUM, ReadOnlyEdit()), 3, 1);
    return box;
}

// Gives null for an unknown identifier. The template overload also gives null when the control is
// of another type, so callers must ask for the type that was registered.
QWidget* CViewBar::item(int id) const
{
    const auto it = items_.find(id);
    return it != items_.end() ? it->second : nullptr;
}

// Reads line edits and plain text edits; an unknown identifier or another kind of control gives an
// empty string, as qobject_cast accepts null.
std::string CViewBar::itemText(int id) const
{
    QWidget* w = item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText().toStdString();
    return {};
}

void CViewBar::setItemText(int id, const std::string& text)
{
    QWidget* w = item(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(Q(text));
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(Q(text));
}

// The sum is taken in 64 bits so that a value near the 32-bit limit cannot overflow. With begin
// 100, end 400 and n 1000, a new begin may be 0 to 350 and a new end 150 to 999. The begin is not
// compared with n; it is bounded through the end.
bool CViewBar::IntervalAllowed(bool isBegin, std::int32_t value, std::int32_t begin, std::int32_t end,
                               std::uint32_t n)
{
    if (isBegin)
        return value >= 0 && std::int64_t{value} + MinInterval <= end;
    return std::int64_t{value} >= std::int64_t{begin} + MinInterval && std::int64_t{value} <= std::int64_t{n} - 1;
}

// Zero without a record, which refuses a new end whenever begin is not negative. A record of
// 100000 samples counts as 65536, so its end can reach 65535.
std::uint32_t CViewBar::ShownSamples(int slot) const
{
    const TAG_OSC_FRAME_INFO* r = pm_.CurrentRecord(slot);
    return r ? std::min<std::uint32_t>(r->wave.samples, 65536) : 0;
}

// Turns a sample index into a time by multiplying by 1000 and dividing by the rate: with the rate
// in kHz that is microseconds, so sample 50 at 500 kHz gives 100. The zero test also keeps the
// division valid.
std::string CViewBar::IntervalText(int slot, std::int32_t sample, bool shown) const
{
    const TAG_OSC_FRAME_INFO* r = pm_.CurrentRecord(slot);
    // The same single blank that ResetIntervals writes.
    if (!shown || !r || r->wave.rateKHz == 0)
        return " ";
    return TextExport::FormatFixed1(sample * 1000.0 / r->wave.rateKHz);
}

void CViewBar::ResetIntervals()
{
    for (int s = 0; s < 2; ++s)
        for (int id : {IDC_SI_BEGIN[s], IDC_SI_END[s]})
            setItemText(id, " ");
    setItemText(IDC_CORR_BEGIN, " ");
    setItemText(IDC_CORR_END, " ");
    for (int s = 0; s < 2; ++s)
        for (int id : {IDC_SI_BEGIN_SPIN[s], IDC_SI_END_SPIN[s]})
            item(id)->setEnabled(false);
    item(IDC_CORR_BEGIN_SPIN)->setEnabled(false);
    item(IDC_CORR_END_SPIN)->setEnabled(false);
}

void CViewBar::ShowIntervals()
{
    for (int s = 0; s < 2; ++s) {
        const bool shown = pm_.HasWaveform(s);
        setItemText(IDC_SI_BEGIN[s], IntervalText(s, pm_.m_nIntervalBegin[s], shown));
        setItemText(IDC_SI_END[s], IntervalText(s, pm_.m_nIntervalEnd[s], shown));
    }
    // The correlation interval needs a waveform in both slots, yet its times are worked out with
    // the rate of slot 0 alone.
    const bool both = pm_.HasWaveform(0) && pm_.HasWaveform(1);
    setItemText(IDC_CORR_BEGIN, IntervalText(0, pm_.m_nCorrBegin, both));
    setItemText(IDC_CORR_END, IntervalText(0, pm_.m_nCorrEnd, both));
}

// Moves the spin boxes only; the texts come from the bounds in CProcMan, so a caller must store
// new bounds there first.
void CViewBar::SetIntervalRange(int slot, std::int32_t begin, std::int32_t end)
{
    // The blockers keep setValue from raising valueChanged, which would lead back into SpinMoved
    // and test begin and end one at a time while they are being replaced.
    const QSignalBlocker b1(item(IDC_SI_BEGIN_SPIN[slot]));
    const QSignalBlocker b2(item(IDC_SI_END_SPIN[slot]));
    item<QSpinBox>(IDC_SI_BEGIN_SPIN[slot])->setValue(begin);
    item<QSpinBox>(IDC_SI_END_SPIN[slot])->setValue(end);
    ShowIntervals();
}

void CViewBar::SetCorrelRange(std::int32_t begin, std::int32_t end)
{
    const QSignalBlocker b1(item(IDC_CORR_BEGIN_SPIN));
    const QSignalBlocker b2(item(IDC_CORR_END_SPIN));
    item<QSpinBox>(IDC_CORR_BEGIN_SPIN)->setValue(begin);
    item<QSpinBox>(IDC_CORR_END_SPIN)->setValue(end);
    ShowIntervals();
}

bool CViewBar::SetSpectrumInterval(int which, std::int32_t sample, int slot)
{
    const bool isBegin = which == 1;
    // The bound that is not moving is taken from CProcMan, not from the spin box.
    if (!IntervalAllowed(isBegin, sample, pm_.m_nIntervalBegin[slot], pm_.m_nIntervalEnd[slot], ShownSamples(slot)))
        return false;
    (isBegin ? pm_.m_nIntervalBegin : pm_.m_nIntervalEnd)[slot] = sample;
    // Runs after the store, because ShowIntervals reads the bounds back, and before the callback,
    // so that the listener finds both the bar and CProcMan up to date.
    SetIntervalRange(slot, pm_.m_nIntervalBegin[slot], pm_.m_nIntervalEnd[slot]);
    if (onIntervalChanged)
        onIntervalChanged(slot);
    return true;
}

// Works as SetSpectrumInterval does, but on the one shared pair of bounds; the upper limit comes
// from the samples of slot 0.
bool CViewBar::SetCorrelInterval(int which, std::int32_t sample)
{
    const bool isBegin = which == 1;
    if (!IntervalAllowed(isBegin, sample, pm_.m_nCorrBegin, pm_.m_nCorrEnd, ShownSamples(0)))
        return false;
    (isBegin ? pm_.m_nCorrBegin : pm_.m_nCorrEnd) = sample;
    SetCorrelRange(pm_.m_nCorrBegin, pm_.m_nCorrEnd);
    if (onIntervalChanged)
        onIntervalChanged(-1);
    return true;
}

// The spin box already holds the new value when this runs. On refusal the stored bounds are
// written back: with begin 100 and end 150, a step of the begin to 101 is undone to 100.
void CViewBar::SpinMoved(int id, int value)
{
    bool accepted = false;
    if (id == IDC_CORR_BEGIN_SPIN || id == IDC_CORR_END_SPIN) {
        accepted = SetCorrelInterval(id == IDC_CORR_BEGIN_SPIN ? 1 : 0, value);
        if (!accepted)
            SetCorrelRange(pm_.m_nCorrBegin, pm_.m_nCorrEnd);
        return;
    }
    // The identifiers differ between the slots, so at most one pass handles the change.
    for (int s = 0; s < 2; ++s) {
        if (id != IDC_SI_BEGIN_SPIN[s] && id != IDC_SI_END_SPIN[s])
            continue;
        accepted = SetSpectrumInterval(id == IDC_SI_BEGIN_SPIN[s] ? 1 : 0, value, s);
        if (!accepted)
            SetIntervalRange(s, pm_.m_nIntervalBegin[s], pm_.m_nIntervalEnd[s]);
    }
}
