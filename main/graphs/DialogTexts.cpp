/*
 * Looks up texts by id and puts them on a dialog's controls and title bar.
 */
#include "main/graphs/DialogTexts.h"

#include "common/ui/DialogBase.h"

#include <QFontMetrics>
#include <QGroupBox>

#include <algorithm>

namespace {

// What a title bar needs beside its text: the window's icon and its buttons.
constexpr int kTitleBarRoom = 160;

} // namespace

void DialogTexts::Apply(DialogBase& dialog, std::initializer_list<std::pair<int, std::uint32_t>> texts)
{
    for (const auto& [id, textId] : texts) {
        // A null result means the id names no group box, so the general path takes it.
        if (auto* group = dialog.item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(dialog.text(textId)));
        else
            dialog.setItemTextId(id, textId);
    }
}

void DialogTexts::SetTitle(DialogBase& dialog, std::uint32_t textId)
{
    const QString title = QString::fromStdString(dialog.text(textId));
    dialog.setWindowTitle(title);
    // A title 300 pixels wide asks for 460; a larger minimum already set on the dialog stays.
    const int wanted = QFontMetrics(dialog.font()).horizontalAdvance(title) + kTitleBarRoom;
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), wanted));
}
