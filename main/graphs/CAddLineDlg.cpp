/*
 * Lets the user choose an additional graph line, either read from a file or taken from a parameter
 * channel, with its thickness and colour. The members carry the settings in and the results out;
 * updateData(false) fills the controls from them and updateData(true) reads them back. Changing
 * the source or the shown box refreshes the members, the enabled controls and the colour, in that
 * order. The dialog closes through onOK, which reads the file only for a shown line with the file
 * as its source.
 */
#include "main/graphs/CAddLineDlg.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/graphs/IGraphDialogHost.h"
#include "main/graphs/IParamChannelKernel.h"
#include "main/graphs/files/AdditionalLineReader.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>

namespace {

constexpr std::uint32_t kTitle = 23360;
constexpr std::uint32_t kReadReport = 57600;
constexpr std::uint32_t kLineFilter = 10661;
constexpr std::uint32_t kLineExt = 10660;
constexpr int kMaxPath = 260;

} // namespace

CAddLineDlg::CAddLineDlg(const plat::StringTable& strings, IGraphDialogHost& host,
                         IParamChannelKernel& kernel, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_host(host), m_kernel(kernel)
{
    setObjectName("CAddLineDlg");
    auto* root = new QVBoxLayout(this);
    root->addWidget(addItem(IDC_SHOWN, new QCheckBox));
    auto* toAll = new QHBoxLayout;
    toAll->addWidget(addItem(IDC_TO_ALL, new QCheckBox));
    toAll->addWidget(addItem(IDC_TO_ALL_TEXT, new QLabel), 1);
    root->addLayout(toAll);

    auto* info = addItem(28119, new QGroupBox);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->addWidget(addItem(IDC_FROM_FILE, new QRadioButton), 0, 0, 1, 2);
    infoGrid->addWidget(addItem(IDC_FILE, new QLineEdit), 1, 0);
    infoGrid->addWidget(addItem(IDC_BROWSE, new QPushButton), 1, 1);
    infoGrid->addWidget(addItem(IDC_FROM_CHANNEL, new QRadioButton), 2, 0, 1, 2);
    infoGrid->addWidget(addItem(IDC_CHANNEL, new QComboBox), 3, 0, 1, 2);
    infoGrid->addWidget(addItem(28049, new QLabel), 4, 0, 1, 2);
    infoGrid->addWidget(addItem(IDC_PARAM_NAME, new QComboBox), 5, 0, 1, 2);
    root->addWidget(info);

    auto* attributes = addItem(28121, new QGroupBox);
    auto* attributesRow = new QHBoxLayout(attributes);
    attributesRow->addWidget(addItem(28120, new QLabel));
    attributesRow->addWidget(addItem(IDC_THICKNESS, new QLineEdit));
    attributesRow->addWidget(addItem(IDC_COLOR, new QPushButton));
    root->addWidget(attributes);

    DialogButtons::AddOkCancel(*this, *root);

    // The clicked signals come from the user's actions, not from setChecked, so filling the
    // controls does not run the handlers and reset the colour.
    connect(item<QCheckBox>(IDC_SHOWN), &QCheckBox::clicked, this, &CAddLineDlg::OnShown);
    connect(item<QRadioButton>(IDC_FROM_FILE), &QRadioButton::clicked, this, &CAddLineDlg::OnSource);
    connect(item<QRadioButton>(IDC_FROM_CHANNEL), &QRadioButton::clicked, this, &CAddLineDlg::OnSource);
    connect(item<QPushButton>(IDC_COLOR), &QPushButton::clicked, this, &CAddLineDlg::OnColor);
    connect(item<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, &CAddLineDlg::OnBrowse);
    // QComboBox has no signal for losing focus, so eventFilter watches for it.
    item(IDC_CHANNEL)->installEventFilter(this);
}

bool CAddLineDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23361}, {2, 23362}, {IDC_SHOWN, 23363}, {IDC_TO_ALL_TEXT, 23364},
                               {IDC_FROM_FILE, 23365}, {IDC_FROM_CHANNEL, 23366}, {IDC_BROWSE, 23367},
                               {IDC_COLOR, 23368}, {28119, 23369}, {28120, 23370}, {28121, 23371},
                               {28049, 23372}});
    // The order matters: the name list needs its entries before updateData(false) can select one,
    // and EnableControls reads the buttons that updateData sets.
    FillCombos();
    updateData(false);
    EnableControls();
    return true;
}

// Offers the channels whose kind is nonzero, and the parameter names. Each channel entry carries
// its channel index as item data, because skipped channels make list rows and channel indices
// differ.
void CAddLineDlg::FillCombos()
{
    auto* channels = item<QComboBox>(IDC_CHANNEL);
    channels->clear();
    for (int i = 0; i < m_kernel.MaxChannel(); ++i) {
        const int kind = m_kernel.IsEnableParametChan(i);
        if (kind == 0)
            continue;
        // Kind 1 shows the channel's own name; other kinds are numbered by their place in the
        // list. With one entry already present the next is P02, whatever its channel index.
        const std::string name =
            kind == 1 ? m_kernel.ChannelName(i) : plat::format("P%02d", channels->count() + 1);
        channels->addItem(QString::fromStdString(name), i);
        // When no entry matches, Qt keeps the first one added as the current entry.
        if (i == m_nParamChannel)
            channels->setCurrentIndex(channels->count() - 1);
    }
    auto* names = item<QComboBox>(IDC_PARAM_NAME);
    names->clear();
    const int type = m_kernel.SystemType();
    // System types 2 to 5 offer the first two parameter names, the others four.
    const int count = type >= 2 && type <= 5 ? 2 : 4;
    for (int j = 0; j < count; ++j)
        names->addItem(QString::fromStdString(m_kernel.ParName(j)));
}

// Ties the controls to the members in both directions. The channel list is not among them:
// FillCombos sets its selection and SelectedChannel reads it.
void CAddLineDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_SHOWN, m_bShown);
    dx.check(IDC_TO_ALL, m_bToAll);
    dx.integer(IDC_THICKNESS, m_nThickness, 1, 5);
    dx.text(IDC_FILE, m_FileName, kMaxPath);
    dx.comboIndex(IDC_PARAM_NAME, m_nParamName);
    // The two buttons share one value: 0 for the file, 1 for the channel, which ResetColor and
    // onOK test.
    dx.radio(IDC_FROM_FILE, 2, m_nSource);
}

// Reads the buttons rather than the members, so it reflects what is on screen. The channel
// controls also need m_bChannelAllowed, and the two "to all" items depend on that alone, not on
// the shown box.
void CAddLineDlg::EnableControls()
{
    const bool shown = isItemChecked(IDC_SHOWN);
    const bool fromFile = isItemChecked(IDC_FROM_FILE);
    const bool fromChannel = isItemChecked(IDC_FROM_CHANNEL);
    enableItem(IDC_TO_ALL, m_bChannelAllowed);
    enableItem(IDC_TO_ALL_TEXT, m_bChannelAllowed);
    enableItem(IDC_FROM_CHANNEL, shown && m_bChannelAllowed);
    for (int id : {IDC_FROM_FILE, IDC_THICKNESS, IDC_COLOR})
        enableItem(id, shown);
    enableItem(IDC_FILE, shown && fromFile);
    enableItem(IDC_BROWSE, shown && fromFile);
    enableItem(IDC_CHANNEL, shown && fromChannel && m_bChannelAllowed);
    enableItem(IDC_PARAM_NAME, shown && fromChannel && m_bChannelAllowed);
}

// Gives the channel index stored with the entry, not its row; -1 when nothing is selected.
int CAddLineDlg::SelectedChannel() const
{
    const auto* channels = item<QComboBox>(IDC_CHANNEL);
    return channels->currentIndex() < 0 ? -1 : channels->currentData().toInt();
}

// Replaces the colour with the source's default, so one picked earlier by hand is lost when the
// source or the shown box is clicked. With the channel source and no channel selected, the colour
// stays.
void CAddLineDlg::ResetColor()
{
    if (m_nSource == 1)
        OnChannelKillFocus();
    else
        m_Color = m_kernel.TotalColor();
}

void CAddLineDlg::OnShown()
{
    updateData(true);
    EnableControls();
    ResetColor();
}

void CAddLineDlg::OnSource()
{
    // Must come first: ResetColor goes by m_nSource, which still holds the previous source until
    // then.
    updateData(true);
    EnableControls();
    ResetColor();
}

// Runs when the channel list loses focus, and from ResetColor. It takes the channel's colour even
// if another was picked since.
void CAddLineDlg::OnChannelKillFocus()
{
    const int channel = SelectedChannel();
    if (channel >= 0 && channel < m_kernel.MaxChannel())
        m_Color = m_kernel.ChannelColor(channel);
}

bool CAddLineDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == item(IDC_CHANNEL) && event->type() == QEvent::FocusOut)
        OnChannelKillFocus();
    // The event is passed on, so the list still handles its own loss of focus.
    return DialogBase::eventFilter(watched, event);
}

void CAddLineDlg::OnColor()
{
    // An empty result leaves the colour as it was.
    if (const auto colour = m_host.ChooseColor(m_Color))
        m_Color = *colour;
}

void CAddLineDlg::OnBrowse()
{
    // Saves what has been typed so far; otherwise updateData(false) below would put the old member
    // values back into the other controls.
    updateData(true);
    const auto path = m_host.PromptFileName(true, text(kLineFilter), text(kLineExt));
    if (!path)
        return;
    m_FileName = path->string();
    updateData(false);
    EnableControls();
}

void CAddLineDlg::onOK()
{
    // Cleared before the controls are read, so that a refused input or a channel line leaves no
    // count, exponent or name from an earlier file.
    m_nPoints = 0;
    m_dExponent = 0.0;
    m_LineName.clear();
    if (!updateData(true))
        return;
    if (m_nSource == 1)
        m_LineName = item<QComboBox>(IDC_PARAM_NAME)->currentText().toStdString();
    // A hidden line or a channel line needs no file, so the dialog closes without reading one.
    if (!m_bShown || m_nSource == 1) {
        // With an empty list the channel set before is kept.
        if (SelectedChannel() >= 0)
            m_nParamChannel = SelectedChannel();
        endDialog(QDialog::Accepted);
        return;
    }
    // When the file does not open, the dialog stays up and another can be chosen.
    if (ReadFile())
        endDialog(QDialog::Accepted);
}

// Reads the line file into the members and reports what was read; false when the file does
// not open (reported by the kernel).
bool CAddLineDlg::ReadFile()
{
    // Cleared so that the code reported below cannot come from an earlier call.
    errno = 0;
    std::optional<AdditionalLineReader::Line> line = AdditionalLineReader::Read(m_FileName);
    if (!line) {
        m_kernel.ShowFileError(m_FileName, FileError::FromErrno(errno, m_FileName));
        return false;
    }
    m_LineName = line->name;
    m_Points = std::move(line->points);
    // Counted from the member, because the line's own points have been moved out by now.
    m_nPoints = static_cast<std::uint32_t>(m_Points.size());
    m_nMinY = line->minY;
    m_nMaxY = line->maxY;
    m_dExponent = line->exponent;
    // The limits are held multiplied by this power of ten: with exponent 2, a stored 1234 is
    // reported as 12.34.
    const double scale = std::pow(10.0, m_dExponent);
    prompt().messageBox(plat::format(text(kReadReport), m_LineName, static_cast<long>(m_nPoints),
                                     m_nMinY / scale, m_nMaxY / scale),
                        {}, plat::MB_OK | plat::MB_ICONINFORMATION);
    return true;
}
