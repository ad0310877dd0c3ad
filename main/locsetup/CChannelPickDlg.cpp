/*
 * Shows the channels of two record lists and moves entries between them. Fill() draws both lists
 * from Channels() and gives each row its record index. A move reads these indices back, hands them
 * to the derived class and calls Fill() again, since the old indices no longer hold once the
 * records have moved. OK closes the dialog only when MixedLines() is false, and runs Finish() just
 * before.
 */
#include "main/locsetup/CChannelPickDlg.h"

#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/LocSetupStrings.h"

#include "main/graphs/DialogTexts.h"

#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <QPushButton>

namespace {
constexpr std::uint32_t kTitle = 23785;
constexpr int kSelectedGroup = 28023, kAvailableGroup = 28025;
} // namespace

CChannelPickDlg::CChannelPickDlg(LocSetupEnvironment& env, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent), kernel_(env.kernel)
{
    Build();
}

void CChannelPickDlg::Build()
{
    ChannelListsLayout::Build(*this, kSelectedGroup, true, kAvailableGroup, Moves())->addStretch();
}

ChannelListsLayout::Moves CChannelPickDlg::Moves()
{
    return {[this] { OnAdd(); }, [this] { OnRemove(); }, [this] { OnAddAll(); }, [this] { OnRemoveAll(); }};
}

QListWidget* CChannelPickDlg::List(bool selected) const
{
    return item<QListWidget>(selected ? IDC_SELECTED : IDC_AVAILABLE);
}

bool CChannelPickDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kTitle)));
    DialogTexts::Apply(*this, {{1, 23786},
                               {2, 23787},
                               {kSelectedGroup, 23788},
                               {kAvailableGroup, 23789},
                               {IDC_ADD_ALL, 23790},
                               {IDC_REMOVE_ALL, 23791}});
    Fill();
    return true;
}

void CChannelPickDlg::Fill()
{
    for (bool selected : {true, false}) {
        QListWidget* list = List(selected);
        list->clear();
        const std::vector<std::int32_t> channels = Channels(selected);
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const std::string name = kernel_.H_GetChanString(std::uint32_t(channels[i]), 0, 1, -1);
            auto* row = new QListWidgetItem(QString::fromStdString(plat::format(text(locsetup_ids::CHANNEL_NAME), name)));
            // The record index has to travel with the row, because the list is shown sorted by
            // name and a row number need not match the position in the array.
            row->setData(Qt::UserRole, qulonglong(i));
            list->addItem(row);
        }
    }
}

void CChannelPickDlg::MoveHighlighted(bool fromSelected)
{
    QListWidget* list = List(fromSelected);
    // Every row is passed on, highlighted or not, in the shown order. With records B, A shown as
    // A, B and only B highlighted, this gives {1, false}, {0, true}.
    std::vector<std::pair<std::size_t, bool>> shown;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* entry = list->item(row);
        shown.emplace_back(std::size_t(entry->data(Qt::UserRole).toULongLong()), entry->isSelected());
    }
    MoveItems(fromSelected, shown);
    Fill();
}

void CChannelPickDlg::OnAddAll()
{
    MoveAll(false);
    Fill();
}

void CChannelPickDlg::OnRemoveAll()
{
    MoveAll(true);
    Fill();
}

void CChannelPickDlg::onOK()
{
    // A refusal leaves the dialog open with both lists as they are, and Finish() is not reached.
    if (MixedLines()) {
        LocSetupPrompt(strings(), prompt()).InputError(locsetup_ids::DIFFERENT_LINES);
        return;
    }
    Finish();
    endDialog(plat::IDOK);
}
