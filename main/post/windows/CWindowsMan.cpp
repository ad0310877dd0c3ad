/*
 * Runs the dialog in which the operator chooses which windows are open: ready-made ones ticked in
 * two lists, a number of oscilloscope windows, and freely defined dependence and histogram
 * windows. The constructor builds the widgets, onInitDialog fills them from the frame's data and
 * callbacks, and onOK sends the ticks and the count back through restoreWindow. The defined
 * windows are edited in m_post and m_hist, whose element n belongs to row n of the list on screen,
 * so adding and removing must change both. GetData and GetHistData hand out the result.
 */
#include "main/post/windows/CWindowsMan.h"

#include "main/graphs/CKeyComboBox.h"
#include "main/graphs/DialogButtons.h"
#include "common/ui/DataExchange.h"
#include "main/graphs/DialogTexts.h"
#include "platform/Format.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These numbers are looked up with text(); the last three also serve as axis names in the tables
// below.
constexpr std::uint32_t kCaption = 23964;
constexpr std::uint32_t kTime = 21077;
constexpr std::uint32_t kChannel = 21083;
constexpr std::uint32_t kMaxAmplitude = 21008;

// One ready-made window: the text numbers of its two axes and its window type. FillLists shows it
// as "y / x", and the type is what hasWindow and restoreWindow are called with.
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

// The order in which onInitDialog adds these two texts fixes the stored value: a descriptor's
// distribution is the combo box index, 0 for kDifferent and 1 for kCumulative.
constexpr std::uint32_t kDifferent = 28323;
constexpr std::uint32_t kCumulative = 28324;
// The limits doDataExchange sets for both histogram steps: 0.1 is the smallest step taken, and 0
// is refused.
constexpr float kMinStep = 0.1f;
constexpr float kMaxStep = 1e9f;
constexpr int kPostKeyLists[] = {CWindowsMan::IDC_X_PARAM, CWindowsMan::IDC_Y_PARAM, CWindowsMan::IDC_Z_PARAM};

} // namespace

// Only the widgets and their connections are made here; texts, rows and key lists come in
// onInitDialog.
CWindowsMan::CWindowsMan(const plat::StringTable& strings, Frame frame, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent), m_frame(std::move(frame))
{
    // The outer layout belongs to the dialog, and the layouts and widgets put into it get their
    // owners from Qt, so nothing has to be deleted by hand.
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
    // The upper limit is the one the loops in onInitDialog and onOK run to, so each number the
    // operator can enter is covered there.
    count->setRange(0, kMaxOscWindows);
    countRow->addWidget(count);
    layout->addLayout(countRow);
    BuildPostColumn(*columns);
    BuildHistColumn(*columns);
    DialogButtons::AddOkCancel(*this, *outer);
}

// The widgets must be added with addItem before the connections at the end, because KeyList finds
// them by their identifiers.
void CWindowsMan::BuildPostColumn(QHBoxLayout& columns)
{
    auto* post = new QVBoxLayout;
    columns.addLayout(post);
    post->addWidget(addItem(IDC_POST_LABEL, new QLabel));
    auto* list = addItem(IDC_POST_LIST, new QListWidget);
    list->setMinimumWidth(340);
    post->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* add = addItem(IDC_ADD_POST, new QPushButton);
    auto* remove = addItem(IDC_REMOVE_POST, new QPushButton);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    post->addLayout(buttons);
    auto* axes = new QGridLayout;
    axes->addWidget(addItem(IDC_Z_LABEL, new QLabel), 0, 0);
    axes->addWidget(addItem(IDC_Z_PARAM, new CKeyComboBox), 0, 1);
    axes->addWidget(addItem(IDC_Y_LABEL, new QLabel), 1, 0);
    axes->addWidget(addItem(IDC_Y_PARAM, new CKeyComboBox), 1, 1);
    axes->addWidget(addItem(IDC_X_LABEL, new QLabel), 2, 0);
    axes->addWidget(addItem(IDC_X_PARAM, new CKeyComboBox), 2, 1);
    axes->addWidget(addItem(IDC_MODULE_LABEL, new QLabel), 3, 0);
    axes->addWidget(addItem(IDC_MODULE, new CKeyComboBox), 3, 1);
    axes->setColumnStretch(1, 1);
    post->addLayout(axes);
    // The handlers take no arguments and read the current state of the controls, so the row or
    // index carried by a signal is dropped.
    connect(add, &QPushButton::clicked, this, [this] { OnAddPost(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemovePost(); });
    connect(list, &QListWidget::currentRowChanged, this, [this] { OnSelPost(); });
    // This signal also comes when code changes the index, not just when the operator does.
    // ShowPostSelection raises m_showing for that reason, and OnPostAxisChange returns while it is
    // up.
    for (int id : {static_cast<int>(IDC_X_PARAM), static_cast<int>(IDC_Y_PARAM), static_cast<int>(IDC_Z_PARAM),
                   static_cast<int>(IDC_MODULE)})
        connect(&KeyList(id), &QComboBox::currentIndexChanged, this, [this] { OnPostAxisChange(); });
}

// The counterpart of BuildPostColumn for histograms. Both key lists, the distribution, the check
// box and the two step edits all end in OnHistChange, which stores the whole descriptor at once.
void CWindowsMan::BuildHistColumn(QHBoxLayout& columns)
{
    auto* hist = new QVBoxLayout;
    columns.addLayout(hist);
    hist->addWidget(addItem(IDC_HIST_LABEL, new QLabel));
    auto* list = addItem(IDC_HIST_LIST, new QListWidget);
    list->setMinimumWidth(340);
    hist->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* add = addItem(IDC_ADD_HIST, new QPushButton);
    auto* remove = addItem(IDC_REMOVE_HIST, new QPushButton);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    hist->addLayout(buttons);
    auto* grid = new QGridLayout;
    grid->addWidget(addItem(IDC_DISTRIBUTION_LABEL, new QLabel), 0, 0);
    auto* distribution = addItem(IDC_DISTRIBUTION, new QComboBox);
    grid->addWidget(distribution, 0, 1);
    grid->addWidget(addItem(IDC_HIST_Y_LABEL, new QLabel), 1, 0);
    grid->addWidget(addItem(IDC_HIST_Y, new CKeyComboBox), 1, 1);
    grid->addWidget(addItem(IDC_STEP_Y_LABEL, new QLabel), 2, 0);
    auto* stepY = addItem(IDC_STEP_Y, new QLineEdit);
    grid->addWidget(stepY, 2, 1);
    grid->addWidget(addItem(IDC_HIST_X_LABEL, new QLabel), 3, 0);
    grid->addWidget(addItem(IDC_HIST_X, new CKeyComboBox), 3, 1);
    grid->addWidget(addItem(IDC_STEP_X_LABEL, new QLabel), 4, 0);
    auto* stepX = addItem(IDC_STEP_X, new QLineEdit);
    grid->addWidget(stepX, 4, 1);
    auto* summed = addItem(IDC_SUMMED, new QCheckBox);
    grid->addWidget(summed, 5, 1);
    grid->setColumnStretch(1, 1);
    hist->addLayout(grid);
    connect(add, &QPushButton::clicked, this, [this] { OnAddHist(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemoveHist(); });
    connect(list, &QListWidget::currentRowChanged, this, [this] { OnSelHist(); });
    for (int id : {static_cast<int>(IDC_HIST_X), static_cast<int>(IDC_HIST_Y)})
        connect(&KeyList(id), &QComboBox::currentIndexChanged, this, [this] { OnHistChange(); });
    connect(distribution, &QComboBox::currentIndexChanged, this, [this] { OnHistChange(); });
    // Unlike a toggled signal, clicked is not sent when code sets the check mark with setChecked.
    connect(summed, &QCheckBox::clicked, this, [this] { OnHistChange(); });
    // The step is taken when the operator leaves the edit (or presses Enter in it).
    for (QLineEdit* step : {stepX, stepY})
        connect(step, &QLineEdit::editingFinished, this, [this] { OnHistChange(); });
}

// The key differs from the index: the index is a place in the list, the key is what the descriptor
// stores. With nothing selected the result is -1.
int CWindowsMan::SelectedKey(int id) const
{
    const CKeyComboBox& keys = KeyList(id);
    return keys.currentIndex() < 0 ? -1 : keys.GetKeyAt(keys.currentIndex());
}

// Keys above 1000 are the parametric inputs, which are read from a module's records. A pair such
// as 1 and 1001 therefore needs a module, while 1 and 29 does not, and the module list is enabled
// accordingly.
bool CWindowsMan::AnyParametric(const TAG_POST_WND_DESC& desc) const
{
    return desc.xKey > 1000 || desc.yKey > 1000 || desc.zKey > 1000;
}

// The title comes from the frame; without that function the row gets an empty text.
std::string CWindowsMan::HistTitle(TAG_HIST_WND_DESC& desc) const
{
    return m_frame.histTitle ? m_frame.histTitle(desc) : std::string();
}

// Shows the current row's descriptor in the controls, or clears and disables them when no row is
// selected. m_showing stays up throughout, since each change of an index would otherwise call
// OnHistChange and store half-filled controls into the descriptor.
void CWindowsMan::ShowHistSelection()
{
    m_showing = true;
    const int row = List(IDC_HIST_LIST).currentRow();
    // The row is also checked against the vector, because the two can differ in length for a
    // moment while a row is being removed.
    const bool selected = row >= 0 && row < static_cast<int>(m_hist.size());
    const TAG_HIST_WND_DESC shown = selected ? m_hist[static_cast<std::size_t>(row)] : TAG_HIST_WND_DESC{};
    KeyList(IDC_HIST_X).setCurrentIndex(selected ? KeyList(IDC_HIST_X).FindKey(shown.xKey) : -1);
    KeyList(IDC_HIST_Y).setCurrentIndex(selected ? KeyList(IDC_HIST_Y).FindKey(shown.yKey) : -1);
    item<QComboBox>(IDC_DISTRIBUTION)->setCurrentIndex(selected ? shown.distribution : -1);
    checkItem(IDC_SUMMED, selected && shown.summed != 0);
    // The steps pass through the members that doDataExchange binds to the edits. Without a
    // selection the edits keep their last text and are just disabled.
    if (selected) {
        m_stepX = shown.xStep;
        m_stepY = shown.yStep;
        updateData(false);
    }
    for (int id : {static_cast<int>(IDC_HIST_X), static_cast<int>(IDC_HIST_Y), static_cast<int>(IDC_REMOVE_HIST),
                   static_cast<int>(IDC_STEP_X), static_cast<int>(IDC_STEP_Y), static_cast<int>(IDC_DISTRIBUTION),
                   static_cast<int>(IDC_SUMMED)})
        enableItem(id, selected);
    m_showing = false;
}

void CWindowsMan::OnSelHist()
{
    ShowHistSelection();
}

// The descriptor is appended before the row, so that the row already has its element when
// setCurrentRow sends the signal that leads to ShowHistSelection. With two windows present, the
// new one is row 2 and element 2.
void CWindowsMan::OnAddHist()
{
    m_hist.emplace_back();
    QListWidget& list = List(IDC_HIST_LIST);
    list.addItem(QString::fromStdString(HistTitle(m_hist.back())));
    list.setCurrentRow(list.count() - 1);
    ShowHistSelection();
}

// Does nothing without a valid row. Afterwards no row is selected, so the next edit cannot land in
// the neighbour that moved up.
void CWindowsMan::OnRemoveHist()
{
    QListWidget& list = List(IDC_HIST_LIST);
    const int row = list.currentRow();
    if (row < 0 || row >= static_cast<int>(m_hist.size()))
        return;
    m_hist.erase(m_hist.begin() + row);
    // takeItem hands the item over to the caller, which has to delete it.
    delete list.takeItem(row);
    // Qt may make another row current while one is taken out; the selection is therefore cleared
    // and the controls are set once more.
    list.setCurrentRow(-1);
    ShowHistSelection();
}

// Stores all histogram controls into the selected descriptor and renews the row's title. It
// returns early while ShowHistSelection fills the controls and when no row is selected.
void CWindowsMan::OnHistChange()
{
    QListWidget& list = List(IDC_HIST_LIST);
    const int row = list.currentRow();
    if (m_showing || row < 0 || row >= static_cast<int>(m_hist.size()))
        return;
    TAG_HIST_WND_DESC& desc = m_hist[static_cast<std::size_t>(row)];
    // A step that is no number or out of range is refused: the operator is told and both
    // steps show what the window has.
    if (!updateData(true)) {
        m_stepX = desc.xStep;
        m_stepY = desc.yStep;
        updateData(false);
        return;
    }
    desc.xKey = SelectedKey(IDC_HIST_X);
    desc.yKey = SelectedKey(IDC_HIST_Y);
    // After a change the Y step can be edited only while a Y key is selected.
    enableItem(IDC_STEP_Y, KeyList(IDC_HIST_Y).currentIndex() >= 0);
    desc.xStep = m_stepX;
    desc.yStep = m_stepY;
    desc.distribution = item<QComboBox>(IDC_DISTRIBUTION)->currentIndex();
    desc.summed = isItemChecked(IDC_SUMMED) ? 1 : 0;
    list.item(row)->setText(QString::fromStdString(HistTitle(desc)));
}

// Serves both directions: updateData(true) reads the edits into the members and checks the limits,
// updateData(false) writes the members to the edits.
void CWindowsMan::doDataExchange(DataExchange& dx)
{
    dx.number(IDC_STEP_X, m_stepX, kMinStep, kMaxStep);
    dx.number(IDC_STEP_Y, m_stepY, kMinStep, kMaxStep);
}

// Leaves out descriptors that SameWindow finds equal to an earlier one, so A, B, A gives A, B. The
// first of them is kept and the order stays. m_hist itself is not changed, as its elements must go
// on matching the rows.
std::vector<TAG_HIST_WND_DESC> CWindowsMan::GetHistData() const
{
    std::vector<TAG_HIST_WND_DESC> out;
    for (const TAG_HIST_WND_DESC& desc : m_hist)
        if (std::none_of(out.begin(), out.end(), [&](const TAG_HIST_WND_DESC& o) { return o.SameWindow(desc); }))
            out.push_back(desc);
    return out;
}

// The identifier must belong to a CKeyComboBox already added with addItem, since the result is
// dereferenced without a test.
CKeyComboBox& CWindowsMan::KeyList(int id) const
{
    return *item<CKeyComboBox>(id);
}

std::string CWindowsMan::PostTitle(TAG_POST_WND_DESC& desc) const
{
    return m_frame.title ? m_frame.title(desc) : std::string();
}

// Works as ShowHistSelection does, for the dependence windows. The module is shown for each
// selected window but can be changed only if one of its keys is parametric.
void CWindowsMan::ShowPostSelection()
{
    m_showing = true;
    const int row = List(IDC_POST_LIST).currentRow();
    const bool selected = row >= 0 && row < static_cast<int>(m_post.size());
    const TAG_POST_WND_DESC shown = selected ? m_post[static_cast<std::size_t>(row)] : TAG_POST_WND_DESC{};
    for (int id : kPostKeyLists) {
        CKeyComboBox& keys = KeyList(id);
        // With no row selected, shown is a default descriptor; its keys are not used, as the index
        // is then set to -1.
        const int key = id == IDC_X_PARAM ? shown.xKey : id == IDC_Y_PARAM ? shown.yKey : shown.zKey;
        keys.setCurrentIndex(selected ? keys.FindKey(key) : -1);
        enableItem(id, selected);
    }
    KeyList(IDC_MODULE).setCurrentIndex(selected ? KeyList(IDC_MODULE).FindKey(shown.module) : -1);
    enableItem(IDC_MODULE, selected && AnyParametric(shown));
    enableItem(IDC_REMOVE_POST, selected);
    m_showing = false;
}

void CWindowsMan::OnSelPost()
{
    ShowPostSelection();
}

// As in OnAddHist, the descriptor goes in before the row that shows it.
void CWindowsMan::OnAddPost()
{
    m_post.emplace_back();
    QListWidget& list = List(IDC_POST_LIST);
    list.addItem(QString::fromStdString(PostTitle(m_post.back())));
    list.setCurrentRow(list.count() - 1);
    ShowPostSelection();
}

// The element and the row go together; removing just one would shift all later rows against their
// descriptors.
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

// Stores the three keys and the module of the selected window. A key list without a selection
// stores -1, unlike the module list below.
void CWindowsMan::OnPostAxisChange()
{
    QListWidget& list = List(IDC_POST_LIST);
    const int row = list.currentRow();
    if (m_showing || row < 0 || row >= static_cast<int>(m_post.size()))
        return;
    TAG_POST_WND_DESC& desc = m_post[static_cast<std::size_t>(row)];
    desc.xKey = SelectedKey(IDC_X_PARAM);
    desc.yKey = SelectedKey(IDC_Y_PARAM);
    desc.zKey = SelectedKey(IDC_Z_PARAM);
    // A module list without a selection leaves the module as it is: -1 names no channel.
    if (const int module = SelectedKey(IDC_MODULE); module >= 0)
        desc.module = module;
    // Choosing or dropping a parametric key opens or closes the module list at once, and the title
    // is asked for again because the keys may have changed.
    enableItem(IDC_MODULE, AnyParametric(desc));
    list.item(row)->setText(QString::fromStdString(PostTitle(desc)));
}

// Filters duplicates in the same way as GetHistData: the first of several equal windows stays, and
// m_post keeps them all.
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

// Finds a row by the window type AddRow stored with it, not by its text; -1 means that the list
// has no such type.
int CWindowsMan::RowOf(int listId, int type) const
{
    const QListWidget& list = List(listId);
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toInt() == type)
            return row;
    return -1;
}

// Giving the list to the item's constructor already appends the row, so no addItem call follows.
// The box is ticked if the frame has a window of that type now; without hasWindow it stays empty.
void CWindowsMan::AddRow(QListWidget& list, const std::string& text, int type)
{
    auto* row = new QListWidgetItem(QString::fromStdString(text), &list);
    row->setData(Qt::UserRole, type);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    const bool open = m_frame.hasWindow && m_frame.hasWindow(type);
    row->setCheckState(open ? Qt::Checked : Qt::Unchecked);
}

// Both lists are cleared first, so filling them again doubles no row. The parametric rows follow
// the fixed ones, and their type is kParametricBase plus the index of the name: the third name
// gets kParametricBase + 2.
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

// The combo boxes are filled before the selections are shown, because ShowPostSelection and
// ShowHistSelection look up keys and indexes in them.
bool CWindowsMan::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(kCaption)));
    DialogTexts::Apply(*this, {{1, 23965}, {2, 23966}, {IDC_GENERAL_LABEL, 23967}, {IDC_ADDITIONAL_LABEL, 23968},
                               {IDC_COUNT_LABEL, 23985}, {IDC_POST_LABEL, 23969}, {IDC_ADD_POST, 23970},
                               {IDC_REMOVE_POST, 23971}, {IDC_Z_LABEL, 23972}, {IDC_Y_LABEL, 23973},
                               {IDC_X_LABEL, 23974}, {IDC_MODULE_LABEL, 23975}, {IDC_HIST_LABEL, 23976},
                               {IDC_ADD_HIST, 23977}, {IDC_REMOVE_HIST, 23978}, {IDC_DISTRIBUTION_LABEL, 23979},
                               {IDC_HIST_Y_LABEL, 23980}, {IDC_STEP_Y_LABEL, 23981}, {IDC_HIST_X_LABEL, 23982},
                               {IDC_STEP_X_LABEL, 23983}, {IDC_SUMMED, 23984}});
    auto* distribution = item<QComboBox>(IDC_DISTRIBUTION);
    distribution->clear();
    distribution->addItems({QString::fromStdString(text(kDifferent)), QString::fromStdString(text(kCumulative))});
    FillLists();
    const auto fill = [this](int id, const std::vector<post_params::Param>& params) {
        CKeyComboBox& keys = KeyList(id);
        keys.RemoveAll();
        for (const post_params::Param& p : params)
            keys.AddItem(p.name, p.key);
        keys.FillList();
    };
    for (int id : kPostKeyLists)
        fill(id, m_frame.dependenceKeys);
    fill(IDC_MODULE, m_frame.modules);
    fill(IDC_HIST_X, m_frame.histogramKeys);
    fill(IDC_HIST_Y, m_frame.histogramKeys);
    QListWidget& post = List(IDC_POST_LIST);
    post.clear();
    // Rows are added in the order of the vector, which makes a row number usable as an index into
    // m_post; the histogram list below is built in the same way.
    for (TAG_POST_WND_DESC& desc : m_post)
        post.addItem(QString::fromStdString(PostTitle(desc)));
    ShowPostSelection();
    QListWidget& hist = List(IDC_HIST_LIST);
    hist.clear();
    for (TAG_HIST_WND_DESC& desc : m_hist)
        hist.addItem(QString::fromStdString(HistTitle(desc)));
    // Gives the step edits their first values, since ShowHistSelection writes them only for a
    // selected row.
    updateData(false);
    ShowHistSelection();
    // The oscillogram windows that exist, counted from the first channel.
    int count = 0;
    // Indexed by channel number from 1, so one more element is needed and element 0 stays unused.
    m_hadOsc.assign(kMaxOscWindows + 1, false);
    for (int n = 1; n <= kMaxOscWindows; ++n)
        if (m_frame.hasWindow && m_frame.hasWindow(kOscBase + n)) {
            m_hadOsc[static_cast<std::size_t>(n)] = true;
            // Keeps the highest number found, not how many there are: with windows 1 and 3 open
            // the count is 3.
            count = n;
        }
    Count().setValue(count);
    return true;
}

// Sends the state of each row in both lists, changed or not, then the oscilloscope and spectrum
// windows. Without restoreWindow all of this is skipped. The dependence and histogram descriptors
// are not sent here; GetData and GetHistData return them.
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
        // The loop runs to the maximum and not to the count, so that windows above the count are
        // closed too. If 1 and 2 were open, a count of 4 opens both kinds of window for 3 and 4,
        // while a count of 1 closes both kinds for 2.
        for (int n = 1; n <= kMaxOscWindows; ++n) {
            m_frame.restoreWindow(kOscBase + n, n <= count ? 1 : 0);
            // A channel the count adds gets its spectrum window with its oscilloscope; one whose
            // oscilloscope was already there keeps its spectrum window, or its lack of one,
            // as the operator left it: an unchanged count makes no window.
            const bool added = n <= count && !(static_cast<std::size_t>(n) < m_hadOsc.size() &&
                                               m_hadOsc[static_cast<std::size_t>(n)]);
            // A channel within the count that already had its oscilloscope gets no call at all,
            // which is what leaves its spectrum window alone.
            if (n > count || added)
                m_frame.restoreWindow(kSpectrumBase + n, added ? 1 : 0);
        }
    }
    DialogBase::onOK();
}
