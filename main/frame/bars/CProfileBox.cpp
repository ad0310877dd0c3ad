/*
 * Lists the kernel's profile names and passes a chosen entry's index straight back as the profile
 * number, so the entries must stay in the kernel's order.
 */
#include "main/frame/bars/CProfileBox.h"

#include "main/frame/bars/IProfileKernel.h"

CProfileBox::CProfileBox(QWidget* parent, IProfileKernel& kernel)
    : QComboBox(parent)
    , m_kernel(kernel)
{
    setObjectName(QStringLiteral("ProfileBox"));
    setFixedWidth(200);
    connect(this, &QComboBox::activated, this, &CProfileBox::OnSelected);
}

void CProfileBox::Fill()
{
    std::vector<std::string> names;
    const int current = m_kernel.GetProfileNames(names);
    if (current < 0 || names.empty())
        return;
    const QSignalBlocker quiet(this);
    clear();
    for (const std::string& name : names)
        addItem(QString::fromStdString(name));
    // With 3 names, 2 selects the last; 3 is out of range and selects nothing.
    setCurrentIndex(current < count() ? current : -1);
}

void CProfileBox::OnSelected(int index)
{
    if (index < 0)
        return;
    m_kernel.SetCurProfile(index);
    if (onProfileChanged)
        onProfileChanged();
}
