/*
 * Builds the docked column of channel controls and keeps its switches in step with the kernel,
 * which holds the shown and waveform state of the channels. A click, here or in the channel panel,
 * toggles channels in the kernel; the bar then counts them again and sets the tri-state boxes from
 * that count. Changing the shown channels by hand drops the chosen location group and is reported
 * with UpdateShowChannel. SetChannels has to run before the refreshes, because the loops go by the
 * channel count it stores.
 */
#include "main/frame/bars/CViewBar.h"

#include "main/frame/bars/CChannelPanelView.h"
#include "main/frame/bars/IChannelKernel.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kChannelTitle = 23026;
constexpr std::uint32_t kOscTitle = 23027;
constexpr std::uint32_t kShowAll = 23028;
constexpr std::uint32_t kOscAll = 23029;
constexpr std::uint32_t kNosc = 23030;
constexpr std::uint32_t kFilter = 23031;
constexpr std::uint32_t kCalibration = 20291;

Qt::CheckState ToCheckState(int state)
{
    switch (state) {
    case CViewBar::All: return Qt::Checked;
    case CViewBar::Some: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

} // namespace

CViewBar::CViewBar(QMainWindow& frame, IChannelKernel& kernel, const plat::StringTable& strings)
    : QDockWidget(&frame)
    , m_kernel(kernel)
    , m_strings(strings)
{
    setObjectName(QStringLiteral("ViewBar"));
    // Movable alone: the operator can drag the bar to the other side but neither close nor float
    // it.
    setFeatures(QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setTitleBarWidget(new QWidget(this));
    setWidget(BuildContents());
    // SetTexts writes into the labels and boxes, so BuildContents must have made them first.
    SetTexts();
    frame.addDockWidget(Qt::LeftDockWidgetArea, this);
}

QWidget* CViewBar::BuildContents()
{
    auto* contents = new QWidget(this);
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* titles = new QHBoxLayout;
    m_chanTitle = new QLabel(contents);
    m_oscTitle = new QLabel(contents);
    titles->addWidget(m_chanTitle);
    titles->addStretch();
    titles->addWidget(m_oscTitle);
    column->addLayout(titles);

    // The frame in which the channel panel lies takes the height left by the controls below.
    auto* panelFrame = new QFrame(contents);
    panelFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(panelFrame);
    panelLayout->setContentsMargins(5, 5, 5, 5);
    m_pChannelPanel = new CChannelPanelView(panelFrame, m_kernel, m_strings);
    m_pChannelPanel->onToggleShow = [this](int channel) { ToggleShowChannel(channel); };
    m_pChannelPanel->onToggleOsc = [this](int channel) { ToggleOscChannel(channel); };
    m_pChannelPanel->setMinimumWidth(110);
    panelLayout->addWidget(m_pChannelPanel);
    column->addWidget(panelFrame, 1);

    m_showAll = new QCheckBox(contents);
    m_showAll->setTristate(true);
    // setCheckState does not emit clicked, so a refresh can set the box without running the
    // handler. Qt has already moved the box to its next state here; the handler ignores that and
    // sets its own.
    connect(m_showAll, &QCheckBox::clicked, this, &CViewBar::OnShowAll);
    column->addWidget(m_showAll);
    m_oscAll = new QCheckBox(contents);
    m_oscAll->setTristate(true);
    connect(m_oscAll, &QCheckBox::clicked, this, &CViewBar::OnOscAll);
    column->addWidget(m_oscAll);

    auto* counts = new QGridLayout;
    m_noscLabel = new QLabel(contents);
    m_waveNo = new QLineEdit(contents);
    m_waveNo->setReadOnly(true);
    m_fileWaves = new QLineEdit(contents);
    m_fileWaves->setReadOnly(true);
    counts->addWidget(m_noscLabel, 0, 0);
    counts->addWidget(m_waveNo, 0, 1);
    counts->addWidget(m_fileWaves, 1, 0, 1, 2);
    column->addLayout(counts);

    m_groups = new QComboBox(contents);
    connect(m_groups, &QComboBox::activated, this, &CViewBar::OnGroupChosen);
    column->addWidget(m_groups);
    m_filter = new QPushButton(contents);
    connect(m_filter, &QPushButton::clicked, this, [this] {
        if (onFilter)
            onFilter();
    });
    column->addWidget(m_filter);
    m_time = new QPushButton(QStringLiteral(" "), contents);
    connect(m_time, &QPushButton::clicked, this, [this] {
        if (onTimeButton)
            onTimeButton();
    });
    column->addWidget(m_time);
    return contents;
}

void CViewBar::SetChannels()
{
    // Until this runs the count is 0, so the loops over channels do nothing and RefreshViewBar
    // disables both switches.
    m_nChannels = static_cast<int>(m_kernel.GetMaxChannel());
    m_pChannelPanel->SetChannels(m_kernel.GetMaxChannel(), m_kernel.GetMaxBoard());
}

void CViewBar::SetTexts()
{
    const auto text = [this](std::uint32_t id) { return QString::fromStdString(m_strings.get(id)); };
    m_chanTitle->setText(text(kChannelTitle));
    m_oscTitle->setText(text(kOscTitle));
    m_showAll->setText(text(kShowAll));
    m_oscAll->setText(text(kOscAll));
    m_noscLabel->setText(text(kNosc));
    m_filter->setText(text(kFilter));
}

// 0 when no channel passes the test, 1 when all do, 2 otherwise; 0 without channels.
int CViewBar::CountState(bool (IChannelKernel::*test)(std::uint32_t) const) const
{
    int count = 0;
    for (int i = 0; i < m_nChannels; ++i)
        if ((m_kernel.*test)(static_cast<std::uint32_t>(i)))
            ++count;
    // Tested first, so that no channels at all gives None although 0 equals the channel count. Of
    // 8 channels, 8 passing give All and 3 give Some.
    if (count == 0)
        return None;
    return count == m_nChannels ? All : Some;
}

void CViewBar::RefreshViewBar()
{
    m_pChannelPanel->RefreshChecks();
    SetTexts();
    m_bShowAll = CountState(&IChannelKernel::IsShowedChannel);
    m_bOscAll = CountState(&IChannelKernel::IsOscChannelEnabled);
    const bool reviewing = m_kernel.IsReviewing();
    m_showAll->setCheckState(ToCheckState(m_bShowAll));
    m_showAll->setEnabled(m_nChannels != 0);
    m_oscAll->setCheckState(ToCheckState(m_bOscAll));
    m_oscAll->setEnabled(m_nChannels != 0 && !reviewing);
    ShowWaveNumber();
    repaint();
    // The profile stays as a calibration running on acquired data set it.
    const bool calibrating = m_pChannelPanel->isCalibrRunning && m_pChannelPanel->isCalibrRunning();
    if (m_profileBox != nullptr)
        m_profileBox->setEnabled(!reviewing && !calibrating);
}

void CViewBar::ResetGroup()
{
    // setCurrentIndex does not emit activated, so clearing the box does not run OnGroupChosen.
    // With -1 stored, choosing the former group again counts as a change.
    m_nLocGroup = -1;
    m_groups->setCurrentIndex(-1);
}

void CViewBar::OnShowAll()
{
    // None and Some both go to All; only All goes to None.
    m_bShowAll = m_bShowAll != All ? All : None;
    for (int i = 0; i < m_nChannels; ++i) {
        const auto channel = static_cast<std::uint32_t>(i);
        // ShowChannel toggles, so channels already in the wanted state are passed over. With 3 of
        // 8 shown, the target is All and the other 5 are toggled.
        if (m_kernel.IsShowedChannel(channel) != (m_bShowAll == All))
            m_kernel.ShowChannel(channel);
    }
    ResetGroup();
    m_kernel.UpdateShowChannel();
    RefreshViewBar();
}

void CViewBar::OnOscAll()
{
    m_bOscAll = m_bOscAll != All ? All : None;
    for (int i = 0; i < m_nChannels; ++i) {
        const auto channel = static_cast<std::uint32_t>(i);
        if (m_kernel.IsOscChannelEnabled(channel) != (m_bOscAll == All))
            m_kernel.ActivateOscChannel(channel);
    }
    // The refresh counts again in the kernel, so the box shows what the channels are, not what was
    // asked for.
    RefreshViewBar();
}

void CViewBar::ToggleShowChannel(int channel)
{
    m_kernel.ShowChannel(static_cast<std::uint32_t>(channel));
    m_bShowAll = CountState(&IChannelKernel::IsShowedChannel);
    m_showAll->setCheckState(ToCheckState(m_bShowAll));
    ResetGroup();
    m_kernel.UpdateShowChannel();
}

void CViewBar::ToggleOscChannel(int channel)
{
    m_kernel.ActivateOscChannel(static_cast<std::uint32_t>(channel));
    m_bOscAll = CountState(&IChannelKernel::IsOscChannelEnabled);
    m_oscAll->setCheckState(ToCheckState(m_bOscAll));
}

void CViewBar::ShowWaveNumber()
{
    m_waveNo->setText(QString::number(m_kernel.OscWaveNo()));
}

void CViewBar::ResetOscCount()
{
    m_waveNo->setText(QStringLiteral(" "));
    m_time->setText(QStringLiteral(" "));
}

void CViewBar::FillGroupCombo(const std::vector<std::string>& groups, bool calibration)
{
    const QSignalBlocker quiet(m_groups);
    m_groups->clear();
    // Names count from 1 and indexes from 0: index 0 reads N1. After 3 groups the calibration
    // entry has index 3, which OnGroupChosen passes on like a group's.
    for (std::size_t n = 0; n < groups.size(); ++n)
        m_groups->addItem(QString::fromStdString(plat::format("N%d. %s", n + 1, groups[n])));
    if (calibration)
        m_groups->addItem(QString::fromStdString(plat::format("*. %s", m_strings.get(kCalibration))));
    // The frame, which refills the box, tells the synchronous view that no group applies.
    ResetGroup();
}

void CViewBar::OnGroupChosen(int index)
{
    const int old = m_nLocGroup;
    // Stored before the callback, so that LocGroup already answers with the new group there.
    // Choosing the same group twice in a row calls onGroupSelected once.
    m_nLocGroup = index;
    if (index >= 0 && index != old && onGroupSelected)
        onGroupSelected(index);
}

void CViewBar::SelectGroup(int index)
{
    if (index < 0 || index >= m_groups->count())
        return;
    {
        const QSignalBlocker quiet(m_groups);
        m_groups->setCurrentIndex(index);
    }
    // setCurrentIndex emits no activated, so the handler is called directly, after the blocker has
    // gone out of scope and the box signals again.
    OnGroupChosen(index);
}

void CViewBar::EnableGroupView(const std::vector<int>& channels)
{
    if (channels.empty())
        return;
    // Showing is a toggle, so the shown channels are first all hidden and remembered; the listed
    // ones are then shown from a known state.
    std::vector<bool> wasShown(static_cast<std::size_t>(m_nChannels), false);
    for (int i = 0; i < m_nChannels; ++i) {
        const auto channel = static_cast<std::uint32_t>(i);
        if (m_kernel.IsShowedChannel(channel)) {
            m_kernel.ShowChannel(channel);
            wasShown[static_cast<std::size_t>(i)] = true;
        }
    }
    // The IsShowedChannel test keeps a channel listed twice from being toggled back off, and
    // numbers outside 0 to m_nChannels - 1 are dropped.
    for (int channel : channels)
        if (channel >= 0 && channel < m_nChannels && !m_kernel.IsShowedChannel(static_cast<std::uint32_t>(channel)))
            m_kernel.ShowChannel(static_cast<std::uint32_t>(channel));
    for (int i = 0; i < m_nChannels; ++i) {
        // One difference from the remembered state is enough for a report. With 0 and 1 shown
        // before and 1, 1, 2 listed, channel 0 differs and the loop ends after one update; an
        // unchanged set reports nothing.
        if (m_kernel.IsShowedChannel(static_cast<std::uint32_t>(i)) != wasShown[static_cast<std::size_t>(i)]) {
            m_kernel.UpdateShowChannel();
            break;
        }
    }
    RefreshViewBar();
}

void CViewBar::SetTimeText(const QString& text)
{
    m_time->setText(text);
}

QString CViewBar::TimeText() const
{
    return m_time->text();
}

void CViewBar::SetOscFileCount(const QString& text)
{
    m_fileWaves->setText(text);
}
