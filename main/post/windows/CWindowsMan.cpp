#include "main/post/windows/CWindowsMan.h"

#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "platform/Format.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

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
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto* layout = new QVBoxLayout;
    columns->addLayout(layout);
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
    BuildPostColumn(*columns);
    DialogButtons::AddOkCancel(*this, *outer);
}

void CWindowsMan::BuildPostColumn(QHBoxLayout& columns)
{
    auto* post = new QVBoxLayout;
    columns.addLayout(post);
    post->addWidget(addItem(IDC_POST_LABEL, new QLabel));
    auto* list = addItem(IDC_POST_LIST, new QListWidget);
    list->setMinimumWidth(300);
    post->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* add = addItem(IDC_ADD_POST, new QPushButton);
    auto* remove = addItem(IDC_REMOVE_POST, new QPushButton);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    post->addLayout(buttons);
    auto* axes = new QGridLayout;
    axes->addWidget(addItem(IDC_Y_LABEL, new QLabel), 0, 0);
    axes->addWidget(addItem(IDC_Y_PARAM, new CKeyComboBox), 0, 1);
    axes->addWidget(addItem(IDC_X_LABEL, new QLabel), 1, 0);
    axes->addWidget(addItem(IDC_X_PARAM, new CKeyComboBox), 1, 1);
    post->addLayout(axes);
    connect(add, &QPushButton::clicked, this, [this] { OnAddPost(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemovePost(); });
    connect(list, &QListWidget::currentRowChanged, this, [this] { OnSelPost(); });
    for (int id : {static_cast<int>(IDC_X_PARAM), static_cast<int>(IDC_Y_PARAM)})
        connect(&KeyList(id), &QComboBox::currentIndexChanged, this, [this] { OnPostAxisChange(); });
}

CKeyComboBox& CWindowsMan::KeyList(int id) const
{
    return *item<CKeyComboBox>(id);
}

std::string CWindowsMan::PostTitle(TAG_POST_WND_DESC& desc) const
{
    return m_frame.title ? m_frame.title(desc) : std::string();
}

void CWindowsMan::ShowPostSelection()
{
    m_showing = true;
    const int row = List(IDC_POST_LIST).currentRow();
    const bool selected = row >= 0 && row < static_cast<int>(m_post.size());
    for (int id : {static_cast<int>(IDC_X_PARAM), static_cast<int>(IDC_Y_PARAM)}) {
        CKeyComboBox& keys = KeyList(id);
        keys.setCurrentIndex(selected ? keys.FindKey(id == IDC_X_PARAM ? m_post[static_cast<std::size_t>(row)].xKey
                                                                        : m_post[static_cast<std::size_t>(row)].yKey)
                                      : -1);
        enableItem(id, selected);
    }
    enableItem(IDC_REMOVE_POST, selected);
    m_showing = false;
}

void CWindowsMan::OnSelPost()
{
    ShowPostSelection();
}

void CWindowsMan::OnAddPost()
{
    m_post.emplace_back();
    QListWidget& list = List(IDC_POST_LIST);
    list.addItem(QString::fromStdString(PostTitle(m_post.back())));
    list.setCurrentRow(list.count() - 1);
    ShowPostSelection();
}

void CWindowsMan::OnRemovePost()
{
    QListWidget& list = List(IDC_POST_LIST);
    const int row = list.currentRow();
    if (row < 0 || row >= static_cast<int>(m_post.size()))
        return;
    m_post.erase(m_post.begin() + row);
    delete list.takeItem(row);
    list.setCurrentRow(-1);
    ShowPostSelection();
}

void CWindowsMan::OnPostAxisChange()
{
    QListWidget& list = List(IDC_POST_LIST);
    const int row = list.currentRow();
    if (m_showing || row < 0 || row >= static_cast<int>(m_post.size()))
        return;
    TAG_POST_WND_DESC& desc = m_post[static_cast<std::size_t>(row)];
    const auto key = [this](int id) {
        const CKeyComboBox& keys = KeyList(id);
        return keys.currentIndex() < 0 ? -1 : keys.GetKeyAt(keys.currentIndex());
    };
    desc.xKey = key(IDC_X_PARAM);
    desc.yKey = key(IDC_Y_PARAM);
    list.item(row)->setText(QString::fromStdString(PostTitle(desc)));
}

std::vector<TAG_POST_WND_DESC> CWindowsMan::GetData() const
{
    std::vector<TAG_POST_WND_DESC> out;
    for (const TAG_POST_WND_DESC& desc : m_post)
        if (std::none_of(out.begin(), out.end(), [&](const TAG_POST_WND_DESC& o) { return o.SameWindow(desc); }))
            out.push_back(desc);
    return out;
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
                               {IDC_COUNT_LABEL, 23985}, {IDC_POST_LABEL, 23969}, {IDC_ADD_POST, 23970},
                               {IDC_REMOVE_POST, 23971}, {IDC_Y_LABEL, 23973}, {IDC_X_LABEL, 23974}});
    FillLists();
    for (int id : {static_cast<int>(IDC_X_PARAM), static_cast<int>(IDC_Y_PARAM)}) {
        CKeyComboBox& keys = KeyList(id);
        keys.RemoveAll();
        for (const post_params::Param& p : m_frame.dependenceKeys)
            keys.AddItem(p.name, p.key);
        keys.FillList();
    }
    QListWidget& post = List(IDC_POST_LIST);
    post.clear();
    for (TAG_POST_WND_DESC& desc : m_post)
        post.addItem(QString::fromStdString(PostTitle(desc)));
    ShowPostSelection();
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
