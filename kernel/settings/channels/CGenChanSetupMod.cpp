/*
 * Runs a modal tabbed sheet on a working copy of the channel settings. The constructor fills the
 * copy, onInitDialog creates the pages, and activate initialises a page when it is entered. Page
 * changes, Apply and OK first ask the active page through OnKillActive, which may refuse. Pages
 * edit the shared copy directly, Apply passes it to the callback, and WriteBack copies it out for
 * the opener. Pages are detached before the dialog ends.
 */
#include "kernel/settings/channels/CGenChanSetupMod.h"
#include "platform/UserPrompt.h"

#include "kernel/strings/LumbraStrings.h"
#include "kernel/settings/channels/CCalibrSetupMod.h"
#include "kernel/settings/channels/CChanSetupMod.h"
#include "kernel/settings/channels/CGainDefDlg.h"
#include "kernel/settings/channels/COSCSetupMod.h"
#include "kernel/settings/channels/CParSetupMod.h"
#include "kernel/settings/channels/CTimeSetupMod.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr std::uint32_t kStrOk = 25152;
constexpr std::uint32_t kStrCancel = 25153;
constexpr std::uint32_t kStrApply = 25154;
constexpr std::uint32_t kStrHelp = 25155;
} // namespace

// The start page is clamped to the five existing pages, so 9 becomes 4 and -1 becomes 0. Any mode
// other than 0 marks a new configuration, for which SetModified leaves Apply disabled.
CGenChanSetupMod::CGenChanSetupMod(const ISettingsUi::ChannelSheet& input, plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), startPage_(std::clamp(input.startPage, 0, kPageCount - 1)),
      unit_(input.inverseOption ? 1 : 0), fromProfiles_(input.fromProfiles), applyStep_(input.apply)
{
    setWindowTitle(QString::fromStdString(input.caption));
    data_.records = input.records;
    data_.limits = input.limits;
    data_.channelNames = input.channelNames;
    data_.filterBanks = input.filterBanks;
    for (int i = 0; i < 4; ++i)
        data_.names[i] = input.names[i];
    data_.additional = input.additional;
    data_.baseValue = input.baseValue;
    data_.systemType = input.systemType;
    data_.newConfig = input.mode != 0;
    data_.powerOn = input.powerOn;
    data_.dataFileShown = input.dataFileShown;
    data_.waveFileShown = input.waveFileShown;
    beep = [] { QApplication::beep(); };
}

CGenChanSetupMod::~CGenChanSetupMod()
{
    // Qt deletes the child pages in the base destructor, after data_ is gone, so they must be cut
    // off from the sheet first.
    detachPages();
}

// Runs on OK or Cancel and again from the destructor, so Detach must bear repeated calls. Before
// onInitDialog the list is empty and nothing happens.
void CGenChanSetupMod::detachPages()
{
    for (ChannelPageBase* page : pages_)
        page->Detach();
}

bool CGenChanSetupMod::onInitDialog()
{
    // The data must be prepared before the pages are built on it.
    data_.Prepare();
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    // The order is fixed: MainPage and OscPage cast pages 0 and 1 to their concrete types. The
    // fourth page depends on the system type: type 2 gets CGainDefDlg, type 1 CCalibrSetupMod.
    pages_ = {new CChanSetupMod(*this, unit_), new COSCSetupMod(*this, unit_), new CTimeSetupMod(*this),
              data_.systemType > 1 ? static_cast<ChannelPageBase*>(new CGainDefDlg(*this))
                                   : static_cast<ChannelPageBase*>(new CCalibrSetupMod(*this)),
              new CParSetupMod(*this)};
    modified_.assign(pages_.size(), false);
    for (ChannelPageBase* page : pages_)
        tabs_->addTab(page, page->Caption());

    auto* buttons = new QDialogButtonBox(this);
    ok_ = addItem(plat::IDOK, buttons->addButton(QString::fromStdString(text(kStrOk)), QDialogButtonBox::AcceptRole));
    cancel_ = addItem(plat::IDCANCEL,
                      buttons->addButton(QString::fromStdString(text(kStrCancel)), QDialogButtonBox::RejectRole));
    apply_ = addItem(ID_APPLY_NOW,
                     buttons->addButton(QString::fromStdString(text(kStrApply)), QDialogButtonBox::ApplyRole));
    // No page offers help.
    auto* help = addItem(IDHELP, buttons->addButton(QString::fromStdString(text(kStrHelp)), QDialogButtonBox::HelpRole));
    help->hide();
    ok_->setDefault(true);
    apply_->setEnabled(false);
    layout->addWidget(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(apply_, &QPushButton::clicked, this, [this] { OnApplyNow(); });

    switching_ = true;
    tabs_->setCurrentIndex(startPage_);
    switching_ = false;
    // The start page is activated by hand because currentChanged is connected only afterwards;
    // connecting earlier would bring pageChanged into the setup.
    activate(startPage_);
    connect(tabs_, &QTabWidget::currentChanged, this, &CGenChanSetupMod::pageChanged);
    tabs_->tabBar()->installEventFilter(this);
    resize(760, 470);
    return true;
}

int CGenChanSetupMod::ActivePage() const
{
    return active_;
}

ChannelPageBase* CGenChanSetupMod::Page(int index) const
{
    // Null for an index out of range, and for every index before onInitDialog has filled the list.
    return index >= 0 && static_cast<std::size_t>(index) < pages_.size() ? pages_[index] : nullptr;
}

QString CGenChanSetupMod::PageCaption(int index) const
{
    return tabs_ ? tabs_->tabText(index) : QString();
}

CChanSetupMod* CGenChanSetupMod::MainPage() const
{
    return static_cast<CChanSetupMod*>(Page(0));
}

COSCSetupMod* CGenChanSetupMod::OscPage() const
{
    return static_cast<COSCSetupMod*>(Page(1));
}

int CGenChanSetupMod::OscUnit() const
{
    const COSCSetupMod* osc = OscPage();
    // Until the pages exist, the unit given to the constructor stands in.
    return osc ? osc->Unit() : unit_;
}

bool CGenChanSetupMod::SetActivePage(int index)
{
    if (!tabs_ || !Page(index))
        return false;
    if (index == active_)
        return true;
    // The page to be left may refuse before anything changes on the screen.
    if (active_ >= 0 && !pages_[active_]->OnKillActive())
        return false;
    // setCurrentIndex emits currentChanged at once. Without the flag, pageChanged would ask the
    // old page a second time and activate the new one twice.
    switching_ = true;
    tabs_->setCurrentIndex(index);
    switching_ = false;
    activate(index);
    return true;
}

// active_ is set first, so page code that asks the sheet for the active page sees the new one. The
// controls are set up by initDialog before OnSetActive can use them.
void CGenChanSetupMod::activate(int index)
{
    active_ = index;
    pages_[active_]->initDialog();
    pages_[active_]->OnSetActive();
}

void CGenChanSetupMod::pageChanged(int index)
{
    // Handles changes that bypass SetActivePage, such as keyboard moves on the tab bar. The tab
    // has already switched by now, so a refusal has to switch it back.
    if (switching_ || index == active_)
        return;
    if (active_ >= 0 && !pages_[active_]->OnKillActive()) {
        // The page refuses to be left: back to it.
        switching_ = true;
        tabs_->setCurrentIndex(active_);
        switching_ = false;
        return;
    }
    activate(index);
}

bool CGenChanSetupMod::eventFilter(QObject* watched, QEvent* event)
{
    // A click on another tab asks the active page first.
    if (tabs_ && watched == tabs_->tabBar() && event->type() == QEvent::MouseButtonPress) {
        const int index = tabs_->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index >= 0 && index != active_) {
            SetActivePage(index);
            // Consuming the press stops the tab bar from switching by itself, also when the page
            // refused. Presses on the active tab or beside the tabs go on to the base class.
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void CGenChanSetupMod::SetModified(ChannelPageBase* page)
{
    // A new configuration is handed over only on closing, so its edits neither set flags nor
    // enable Apply.
    if (data_.newConfig)
        return;
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it != pages_.end())
        modified_[static_cast<std::size_t>(it - pages_.begin())] = true;
    if (apply_)
        apply_->setEnabled(true);
}

bool CGenChanSetupMod::ApplyEnabled() const
{
    return apply_ && apply_->isEnabled();
}

void CGenChanSetupMod::OnApplyNow()
{
    if (fromProfiles_ || !applyStep_)
        return;
    if (active_ >= 0 && !pages_[active_]->OnKillActive())
        return;
    // Pages that were never opened have not been initialised and take no part; their settings stay
    // in the working copy as they came.
    for (ChannelPageBase* page : pages_) {
        if (page->initialised())
            page->OnOKStep();
    }
    applyStep_(data_.records, data_.names, data_.additional);
    // Reached only after the callback has taken the copy; the next edit enables Apply again
    // through SetModified.
    std::fill(modified_.begin(), modified_.end(), false);
    apply_->setEnabled(false);
}

void CGenChanSetupMod::onOK()
{
    if (active_ >= 0 && !pages_[active_]->OnKillActive())
        return;
    for (ChannelPageBase* page : pages_) {
        if (page->initialised())
            page->OnOKStep();
    }
    // Detaching comes before the dialog ends, so focus changes during closing do not run the
    // pages' edit handlers.
    detachPages();
    endDialog(plat::IDOK);
}

// Does not ask the active page, so an invalid entry cannot prevent cancelling. Settings handed
// over by an earlier Apply are not taken back here.
void CGenChanSetupMod::onCancel()
{
    detachPages();
    endDialog(plat::IDCANCEL);
}

void CGenChanSetupMod::Beep()
{
    if (beep)
        beep();
}

// Writes only the records, names, additional settings and unit choice; other fields of output keep
// their values. The unit comes from the main page, not the oscilloscope page, or from the
// constructor's value if no pages were created.
void CGenChanSetupMod::WriteBack(ISettingsUi::ChannelSheet& output) const
{
    output.records = data_.records;
    for (int i = 0; i < 4; ++i)
        output.names[i] = data_.names[i];
    output.additional = data_.additional;
    const CChanSetupMod* main = MainPage();
    output.inverseOption = main ? main->Unit() : unit_;
}
