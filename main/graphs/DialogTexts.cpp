#include "main/graphs/DialogTexts.h"

#include "common/ui/DialogBase.h"

#include <QGroupBox>

void DialogTexts::Apply(DialogBase& dialog, std::initializer_list<std::pair<int, std::uint32_t>> texts)
{
    for (const auto& [id, textId] : texts) {
        if (auto* group = dialog.item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(dialog.text(textId)));
        else
            dialog.setItemTextId(id, textId);
    }
}
