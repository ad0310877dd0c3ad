/*
 * Hosts the general settings pages as tabs and collects their results when OK is pressed. Pages
 * are created in the constructor but initialised only when first shown, so a page that was not
 * opened has no controls to read. Leaving a tab or pressing OK first runs the page's data
 * exchange, and a refusal brings the user back to that page. The Export and parameters pages work
 * on one shared copy of the export record, which WriteBack hands over after OK.
 */
#include "kernel/settings/system/CMainSetupDlg.h"

#include "kernel/strings/LumbraStrings.h"
#include "kernel/settings/system/CExportDlg.h"
#include "kernel/settings/system/CGenSetupDlg.h"
#include "kernel/settings/system/CNetIPDlg.h"
#include "kernel/settings/system/CTextDlg.h"
#include "platform/UserPrompt.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CMainSetupDlg::CMainSetupDlg(const ISettingsUi::GeneralSheet& in, plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), exportRecord_(in.exportBlock), general_(new CGenSetupDlg(in, prompt)),
      export_(new CExportDlg(exportRecord_, prompt)), parameters_(new CTextDlg(exportRecord_, prompt))
{
    setWindowTitle(QString::fromStdString(in.caption));
    pages_.push_back(general_);
    if (in.gatewayBackEnd) {
        // The network page exists only with a gateway back end and then takes index 1, moving
        // Export from 1 to 2. Page numbers are therefore not fixed, and network_ has to be tested
        // before use.
        network_ = new CNetIPDlg(in, prompt);
        pages_.push_back(network_);
    }
    pages_.push_back(export_);
    pages_.push_back(parameters_);
    // Pages not yet in the tabs are owned here until onInitDialog places them.
    for (SystemPageBase* page : pages_)
        page->setParent(this, Qt::Widget);
}

CMainSetupDlg::~CMainSetupDlg() = default;

bool CMainSetupDlg::onInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_, 1);
    for (SystemPageBase* page : pages_)
        tabs_->addTab(page, page->Caption());

    auto* buttons = new QDialogButtonBox(this);
    auto button = [&](int id, std::uint32_t textId, QDialogButtonBox::ButtonRole role) {
        return addItem(id, buttons->addButton(QString::fromStdString(text(textId)), role));
    };
    auto* ok = button(plat::IDOK, 25152, QDialogButtonBox::AcceptRole);
    auto* cancel = button(plat::IDCANCEL, 25153, QDialogButtonBox::RejectRole);
    // The pages never mark themselves modified, so Apply stays disabled; no page has help.
    button(ID_APPLY_NOW, 25154, QDialogButtonBox::ApplyRole)->setEnabled(false);
    button(IDHELP, 25155, QDialogButtonBox::HelpRole)->hide();
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    layout->addWidget(buttons);

    active_ = 0;
    // The first page is initialised by hand, and the signal is connected only afterwards. Adding
    // the first tab already emits currentChanged, which would otherwise run pageChanged while the
    // sheet is being built.
    pages_[0]->initDialog();
    connect(tabs_, &QTabWidget::currentChanged, this, &CMainSetupDlg::pageChanged);
    resize(720, 520);
    return true;
}

QString CMainSetupDlg::PageCaption(int index) const
{
    return tabs_ ? tabs_->tabText(index) : QString();
}

SystemPageBase* CMainSetupDlg::Page(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < pages_.size() ? pages_[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

int CMainSetupDlg::ActivePage() const
{
    return active_;
}

bool CMainSetupDlg::SetActivePage(int index)
{
    if (!Page(index))
        return false;
    // This runs pageChanged before it returns, so active_ already tells whether the change was
    // accepted. If the old page refused, active_ still holds the old index and the result is
    // false.
    tabs_->setCurrentIndex(index);
    return active_ == index;
}

void CMainSetupDlg::pageChanged(int index)
{
    if (switching_)
        return;
    // A page with a refused field keeps the focus.
    if (!pages_[static_cast<std::size_t>(active_)]->updateData(true)) {
        // The tab has already changed when the signal arrives, so it is set back here. The flag
        // stops that second change from checking the refused page again.
        switching_ = true;
        tabs_->setCurrentIndex(active_);
        switching_ = false;
        return;
    }
    active_ = index;
    pages_[static_cast<std::size_t>(index)]->initDialog();
}

void CMainSetupDlg::onOK()
{
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // All opened pages are checked before any OnOKStep runs, so a refusal on a later tab does
        // not leave earlier pages' steps already applied.
        if (pages_[i]->initialised() && !pages_[i]->updateData(true)) {
            switching_ = true;
            tabs_->setCurrentIndex(static_cast<int>(i));
            switching_ = false;
            // pageChanged returned early because of the flag, so the active index is set here.
            active_ = static_cast<int>(i);
            return;
        }
    }
    for (SystemPageBase* page : pages_)
        if (page->initialised())
            page->OnOKStep();
    endDialog(plat::IDOK);
}

void CMainSetupDlg::WriteBack(ISettingsUi::GeneralSheet& out) const
{
    // Pages that were not opened leave their fields in the output untouched. The export record is
    // copied in any case; without an applied edit it still equals the input.
    if (general_->initialised())
        general_->WriteBack(out);
    if (network_ && network_->initialised())
        network_->WriteBack(out);
    out.exportBlock = exportRecord_;
}
