/*
 * Gathers and checks the choices for a WAV conversion and leaves the conversion itself to the
 * caller. The constructor builds and connects the controls; onInitDialog fills in their texts and
 * locks the fields until a source has been browsed. doDataExchange carries values both ways
 * between controls and members, so the getters give what updateData(true) last stored, not what is
 * being typed. Play and OK both store first, then hand over: Play through its callback, OK by
 * closing the dialog. The browse and play callbacks are set from outside, and while one is unset
 * nothing is browsed or played.
 */
#include "wave/shell/dialogs/CConvertSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

#include "common/ui/DataExchange.h"
#include "platform/UserPrompt.h"
#include "wave/files/WavImage.h"

namespace {

// The source must be a file that can be read; the conversion never writes it.
bool Readable(const std::filesystem::path& path)
{
    // A read-only open also succeeds on a directory, so this proves only the permission; the
    // regular-file test below rules directories out. An empty path already fails here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return std::filesystem::is_regular_file(path);
}

} // namespace

CConvertSetupDlg::CConvertSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CConvertSetupDlg");
    auto* root = new QVBoxLayout(this);
    auto* names = addItem(26029, new QGroupBox);
    auto* namesGrid = new QGridLayout(names);
    namesGrid->addWidget(addItem(26065, new QLabel), 0, 0);
    namesGrid->addWidget(addItem(IDC_SOURCE, new QLineEdit), 1, 0);
    namesGrid->addWidget(addItem(IDC_SOURCE_BROWSE, new QPushButton), 1, 1);
    namesGrid->addWidget(addItem(26066, new QLabel), 2, 0);
    namesGrid->addWidget(addItem(IDC_PATTERN, new QLineEdit), 3, 0);
    namesGrid->addWidget(addItem(IDC_PATTERN_BROWSE, new QPushButton), 3, 1);
    root->addWidget(names);

    auto* attributes = addItem(26067, new QGroupBox);
    auto* grid = new QGridLayout(attributes);
    grid->addWidget(addItem(26068, new QLabel), 0, 0);
    auto* rates = addItem(IDC_RATE, new QComboBox);
    for (std::uint32_t r : WavImage::Rates)
        rates->addItem(QString::number(r));
    grid->addWidget(rates, 0, 1);
    grid->addWidget(addItem(26069, new QLabel), 1, 0);
    auto* loud = new QHBoxLayout;
    loud->addWidget(addItem(26070, new QLabel));
    loud->addWidget(addItem(IDC_GAIN, new QLineEdit));
    loud->addWidget(addItem(26071, new QLabel));
    grid->addLayout(loud, 1, 1);
    grid->addWidget(addItem(IDC_NORMALIZE, new QCheckBox), 2, 0, 1, 2);
    root->addWidget(attributes);

    auto* playback = addItem(26073, new QGroupBox);
    auto* playRow = new QHBoxLayout(playback);
    playRow->addWidget(addItem(26074, new QLabel));
    playRow->addWidget(addItem(IDC_FRAME, new QLineEdit));
    playRow->addWidget(addItem(IDC_PLAY, new QPushButton));
    root->addWidget(playback);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &CConvertSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CConvertSetupDlg::reject);
    root->addWidget(box);

    connect(item<QPushButton>(IDC_SOURCE_BROWSE), &QPushButton::clicked, this, &CConvertSetupDlg::OnSourceBrowse);
    connect(item<QPushButton>(IDC_PATTERN_BROWSE), &QPushButton::clicked, this, &CConvertSetupDlg::OnPatternBrowse);
    connect(item<QCheckBox>(IDC_NORMALIZE), &QCheckBox::clicked, this, &CConvertSetupDlg::OnNormalize);
    connect(item<QPushButton>(IDC_PLAY), &QPushButton::clicked, this, &CConvertSetupDlg::OnPlay);
}

bool CConvertSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(25158)));
    const std::pair<int, std::uint32_t> texts[] = {
        {1, 25159},     {2, 25160},     {26029, 25161}, {26065, 25162}, {IDC_SOURCE_BROWSE, 25163},
        {26066, 25164}, {IDC_PATTERN_BROWSE, 25165},    {26067, 25166}, {26068, 25167}, {26069, 25168},
        {26070, 25169}, {26071, 25170}, {IDC_NORMALIZE, 25171},          {IDC_PLAY, 25172},
        {26073, 25173}, {26074, 25174}};
    // Group boxes carry their caption as a title, so they are told apart by the cast; the other
    // ids go through setItemTextId.
    for (const auto& [id, textId] : texts) {
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(text(textId)));
        else
            setItemTextId(id, textId);
    }
    // The defaults are shown before the fields are locked, so the user sees them greyed until
    // OnSourceBrowse unlocks them.
    updateData(false);
    for (int id : {IDC_SOURCE, IDC_PATTERN, IDC_PATTERN_BROWSE, IDC_RATE, IDC_GAIN, IDC_NORMALIZE, IDC_PLAY,
                   IDC_FRAME})
        enableItem(id, false);
    return true;
}

void CConvertSetupDlg::doDataExchange(DataExchange& dx)
{
    // The rate is kept as a position in the list, not in hertz; RateHz turns it into a rate, so
    // the list must keep the order of WavImage::Rates.
    if (dx.saving())
        m_nRate = item<QComboBox>(IDC_RATE)->currentIndex();
    else
        item<QComboBox>(IDC_RATE)->setCurrentIndex(m_nRate);
    dx.check(IDC_NORMALIZE, m_bNormalize);
    // The tick is exchanged first because it decides this. With normalising on, a save skips the
    // gain, so a bad entry in the locked field cannot block it and m_nGain keeps its former value.
    if (!m_bNormalize || !dx.saving())
        dx.integer(IDC_GAIN, m_nGain, 1, 32767);
    std::string source = m_Source.string();
    std::string pattern = m_Pattern.string();
    dx.text(IDC_SOURCE, source);
    dx.text(IDC_PATTERN, pattern);
    m_Source = source;
    m_Pattern = pattern;
    dx.unsignedInt(IDC_FRAME, m_nFrame, 0, 0xFFFFFFFFu);
}

std::uint32_t CConvertSetupDlg::RateHz() const
{
    // A combo box without a selection gives index -1, which the clamp turns into 0.
    return WavImage::Rates[std::clamp(m_nRate, 0, 7)];
}

void CConvertSetupDlg::OnSourceBrowse()
{
    std::filesystem::path path;
    if (!browse || !browse(path, true, 10611, 10610))
        return;
    setItemText(IDC_SOURCE, path.string());
    for (int id : {IDC_SOURCE, IDC_RATE, IDC_GAIN, IDC_NORMALIZE, IDC_PLAY, IDC_FRAME, IDC_PATTERN_BROWSE})
        enableItem(id, true);
    // The loop has just unlocked the gain regardless of the tick; this locks it again when
    // normalising is on. The pattern field itself stays locked until a pattern is browsed.
    OnNormalize();
}

void CConvertSetupDlg::OnPatternBrowse()
{
    std::filesystem::path path;
    if (!browse || !browse(path, false, 10613, 10612))
        return;
    setItemText(IDC_PATTERN, path.string());
    enableItem(IDC_PATTERN, true);
}

void CConvertSetupDlg::OnNormalize()
{
    enableItem(IDC_GAIN, !isItemChecked(IDC_NORMALIZE) && item(IDC_NORMALIZE)->isEnabled());
}

void CConvertSetupDlg::OnPlay()
{
    if (!updateData(true) || m_Source.empty())
        return;
    if (play)
        play(*this);
}

void CConvertSetupDlg::onOK()
{
    if (!updateData(true))
        return;
    // The source is tested first, so when both entries are bad the message names the source. The
    // pattern is tested for being empty, not for existing.
    const std::filesystem::path& bad = !Readable(m_Source) ? m_Source : m_Pattern;
    if (!Readable(m_Source) || m_Pattern.empty()) {
        prompt().messageBox(text(20013), bad.string(), plat::MB_OK | plat::MB_ICONWARNING);
        return;
    }
    endDialog(QDialog::Accepted);
}
