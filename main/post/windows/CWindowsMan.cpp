#include "main/post/windows/CWindowsMan.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "platform/Format.h"

#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kCaption = 23964;
constexpr std::uint32_t kTime = 21077;
constexpr std::uint32_t kChannel = 21083;
constexpr std::uint32_t kMaxAmplitude = 21008;

struct Row {
    std::uint32_t y;
    std::uint32_t x;
    int type;
};

// The general on-line windows in the order the operator finds them.
constexpr Row kGeneral[] = {
    {21123, kTime, 4},  {21020, kTime, 6},  {21021, kTime, 8},  {21022, kChannel, 7}, {21126, kTime, 14},
    {21019, kTime, 26}, {21127, kTime, 10}, {21125, kTime, 11}, {21011, kTime, 5},    {21023, kTime, 9},
    {21026, kChannel, 17}, {21128, kTime, 29}, {21124, kTime, 18}, {21013, kTime, 28}, {21047, kTime, 41},
    {21003, kTime, 39}, {21206, kTime, 42}, {21207, kTime, 43}, {21208, kTime, 44}, {21209, kTime, 45},
    {21210, kTime, 46},
};

constexpr Row kAdditional[] = {{kMaxAmplitude, kTime, 20}, {21010, kMaxAmplitude, 32}};

} // namespace

CWindowsMan::CWindowsMan(const plat::StringTable& strings, Frame frame, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_frame(std::move(frame))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addItem(IDC_GENERAL_LABEL, new QLabel));
    auto* general = addItem(IDC_GENERAL, new QListWidget);
    general->setMinimumSize(360, 260);
    layout->addWidget(general);
    layout->addWidget(addItem(IDC_ADDITIONAL_LABEL, new QLabel));
    auto* additional = addItem(IDC_ADDITIONAL, new QListWidget);
    additional->setMaximumHeight(60);
    layout->addWidget(additional);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(addItem(IDC_COUNT_LABEL, new QLabel));
    auto* count = addItem(IDC_COUNT, new QSpinBox);
    count->setRange(0, kMaxOscWindows);
    countRow->addWidget(count);
    layout->addLayout(countRow);
    DialogButtons::AddOkCancel(*this, *layout);
}

QListWidget& CWindowsMan::List(int id) const
{
    return *item<QListWidget>(id);
}

QSpinBox& CWindowsMan::Count() const
{
    return *item<QSpinBox>(IDC_COUNT);
}

int CWindowsMan::RowOf(int listId, int type) const
{
    const QListWidget& list = List(listId);
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toInt() == type)
            return row;
    return -1;
}

void CWindowsMan::AddRow(QListWidget& list, const std::string& text, int type)
{
    auto* row = new QListWidgetItem(QString::fromStdString(text), &list);
    row->setData(Qt::UserRole, type);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    const bool open = m_frame.hasWindow && m_frame.hasWindow(type);
    row->setCheckState(open ? Qt::Checked : Qt::Unchecked);
}

void CWindowsMan::FillLists()
{
    QListWidget& general = List(IDC_GENERAL);
    general.clear();
    for (const Row& r : kGeneral)
        AddRow(general, text(r.y) + " / " + text(r.x), r.type);
    for (std::size_t i = 0; i < m_frame.parametricNames.size(); ++i)
        AddRow(general, plat::format("%s / %s", m_frame.parametricNames[i], text(kTime)),
               kParametricBase + static_cast<int>(i));
    QListWidget& additional = List(IDC_ADDITIONAL);
    additional.clear();
    for (const Row& r : kAdditional)
        AddRow(additional, text(r.y) + " / " + text(r.x), r.type);
}

bool CWindowsMan::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    DialogTexts::Apply(*this, {{1, 23965}, {2, 23966}, {IDC_GENERAL_LABEL, 23967}, {IDC_ADDITIONAL_LABEL, 23968},
                               {IDC_COUNT_LABEL, 23985}});
    FillLists();
    // The oscillogram windows that exist, counted from the first channel.
    int count = 0;
    for (int n = 1; n <= kMaxOscWindows; ++n)
        if (m_frame.hasWindow && m_frame.hasWindow(kOscBase + n))
            count = n;
    Count().setValue(count);
    return true;
}

void CWindowsMan::onOK()
{
    if (m_frame.restoreWindow) {
        for (int id : {static_cast<int>(IDC_GENERAL), static_cast<int>(IDC_ADDITIONAL)}) {
            const QListWidget& list = List(id);
            for (int row = 0; row < list.count(); ++row)
                m_frame.restoreWindow(list.item(row)->data(Qt::UserRole).toInt(),
                                      list.item(row)->checkState() == Qt::Checked ? 1 : 0);
        }
        const int count = Count().value();
        for (int n = 1; n <= kMaxOscWindows; ++n) {
            m_frame.restoreWindow(kOscBase + n, n <= count ? 1 : 0);
            m_frame.restoreWindow(kSpectrumBase + n, n <= count ? 1 : 0);
        }
    }
    DialogBase::onOK();
}
