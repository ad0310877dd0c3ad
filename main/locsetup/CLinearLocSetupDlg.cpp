/*
 * Runs the dialog in which location groups are listed, added, copied, removed and edited, with the
 * cluster legend above the list. Edits travel in two steps: the data exchange moves them between
 * the controls and fields_, and SyncCurrentGroup moves them between fields_ and the current group
 * of model_. The list rows are redrawn from the model, so a handler stores the fields first, lets
 * the model or a sub-dialog work, then reloads the fields and refreshes the row. A group is
 * current while exactly one row is selected, and list row, copy source entry and model index are
 * the same number. Load and save go through LocConfigStore, and OK checks the model before it
 * hands the legend back to the program.
 */
#include "main/locsetup/CLinearLocSetupDlg.h"

#include "main/locsetup/CClusterSetupDlg.h"
#include "main/locsetup/ColourSwatch.h"
#include "main/locsetup/LocSetupEnvironment.h"
#include "main/locsetup/model/IClusterLegendHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocDetailsDispatch.h"
#include "main/locsetup/model/LocSelectDispatch.h"
#include "main/locsetup/model/LocSetupPrompt.h"
#include "main/locsetup/model/LocSetupStrings.h"

#include "main/datafiles/ui/CHardInfoDlg.h"
#include "main/graphs/DialogTexts.h"

#include "common/ui/DialogRunner.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ids = locsetup_ids;

namespace {

// Numbers for the captions and boxes that SetTexts has to find again by identifier. Each must
// differ from every other control number in the dialog.
constexpr int kLegendGroup = 28102, kAmpCaption = 28103, kChannelsLabel = 28062, kGroupsLabel = 28104;
constexpr int kGroupBox = 28109, kNameLabel = 28105, kTypeLabel = 28106, kCountLabel = 28107, kPageLabel = 28108;
// A scheme type serves as combo index and as offset into the type names, so all three must keep
// the same order.
constexpr int kSchemeTypes = 10;
// Least widths in pixels. The length of this array also sets the column count and the number of
// headings read, so it must match the Column enum entry for entry.
constexpr int kColumnWidths[] = {23, 110, 80, 105, 85, 85, 85, 75};
enum Column { kNumber, kName, kType, kCount, kLength, kWidth, kHeight, kPage };

// String identifiers of the control texts, from 24401.
constexpr std::uint32_t kText = ids::SETUP_CONTROLS;
// These texts stand apart from the table in SetTexts because they pass through ApplyUnits, and
// because the same label changes its wording with the scheme type.
constexpr std::uint32_t kLengthText = kText + 21, kWidthText = kText + 22, kHeightText = kText + 23;
constexpr std::uint32_t kDiameterText = kText + 24, kPerimeterText = kText + 25;

// The dimensions a scheme type uses: L, W, H.
struct Dimensions {
    bool length, width, height;
};

// Decides from the scheme type which sizes mean something. Both the list, which shows the unused
// text for the others, and the enabling of the size edits rely on it, so the two agree.
Dimensions DimensionsOf(const TAG_LOC_GROUP& g)
{
    switch (g.SchemeType) {
    case LOC_LINEAR: return {true, false, false};
    case LOC_PLANE:
    case LOC_CYLINDER: return {true, true, false};
    case LOC_SPHERE: return {false, true, false};
    case LOC_BOTTOM: return {false, true, true};
    case LOC_3DIM:
    case LOC_CONE: return {true, true, true};
    case LOC_ZONARY: return {false, false, false};
    // A picture group has a height only while its CellKind is 0, so this is the one case that
    // depends on more than the scheme type.
    case LOC_PICTURE: return {true, true, g.CellKind == 0};
    case LOC_RVS_WALL: return {true, false, true};
    // An unknown type shows and enables all three sizes, so no stored value is hidden.
    default: return {true, true, true};
    }
}

// The edit is created without a parent; the caller has to put it into the dialog, which then owns
// it.
QLineEdit* ShortEdit(int width = 90)
{
    auto* edit = new QLineEdit;
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

namespace {

// The program's legend, or the start values without one.
ClusterMapSettings ProgramLegend(const LocSetupEnvironment& env)
{
    // The result is a copy, so changes made in the dialog do not reach the program's legend until
    // OK sets it.
    return env.legend != nullptr ? env.legend->ClusterLegend() : ClusterMapSettings{};
}

} // namespace

// The unit lookup captures the kernel by reference and env_ is used by the handlers later, so the
// environment must outlive the dialog. The controls are built here, but their texts and list
// entries are filled in onInitDialog.
CLinearLocSetupDlg::CLinearLocSetupDlg(LocSetupEnvironment& env, const LocDetailsEditors& details,
                                       const LocSelectEditors& select, std::uint32_t pageCount,
                                       std::uint16_t newGroupPage, std::vector<std::string> pageNames, QWidget* parent)
    : DialogBase(env.strings, &env.prompt, parent)
    , env_(env)
    , details_(details)
    , select_(select)
    , model_(env.strings, pageCount, newGroupPage, std::move(pageNames), ProgramLegend(env))
    , units_(env.strings, [&kernel = env.kernel] { return kernel.LengthUnitKind(); })
{
    Build();
}

CLinearLocSetupDlg::~CLinearLocSetupDlg() = default;

QTreeWidget* CLinearLocSetupDlg::GroupList() const { return item<QTreeWidget>(IDC_GROUPS); }

QWidget* CLinearLocSetupDlg::BuildLegend()
{
    auto* legend = addItem(kLegendGroup, new QGroupBox);
    auto* grid = new QGridLayout(legend);
    grid->addWidget(addItem(IDC_CLUSTER_SIZE_LABEL, new QLabel), 0, 0, 1, 2);
    grid->addWidget(addItem(IDC_CLUSTER_SIZE, new QLabel), 0, 2, 1, 2);
    auto* settings = addItem(IDC_CLUSTER_SETTINGS, new QPushButton);
    grid->addWidget(settings, 0, 4);
    grid->addWidget(addItem(IDC_CLUSTER_CAPTION, new QLabel), 1, 0, 1, 2);
    grid->addWidget(addItem(kAmpCaption, new QLabel), 1, 2, 1, 2);
    // Five classes, one row each: on the left the event count, on the right the value. The
    // swatches share one run of numbers, 0 to 4 for counts and 5 to 9 for values, and
    // UpdateClusterLegend addresses them the same way.
    for (int k = 0; k < 5; ++k) {
        grid->addWidget(addItem(IDC_COUNT_SWATCH + k, new ColourSwatch), k + 2, 0);
        grid->addWidget(addItem(IDC_COUNT_TEXT + k, new QLabel), k + 2, 1);
        grid->addWidget(addItem(IDC_COUNT_SWATCH + 5 + k, new ColourSwatch), k + 2, 2);
        grid->addWidget(addItem(IDC_AMP_TEXT + k, new QLabel), k + 2, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    connect(settings, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnClusterSettings);
    return legend;
}

QWidget* CLinearLocSetupDlg::BuildGroupBox()
{
    auto* box = addItem(kGroupBox, new QGroupBox);
    auto* grid = new QGridLayout(box);
    auto* add = addItem(IDC_ADD, new QPushButton);
    // The copy button keeps its fixed caption.
    auto* copy = addItem(IDC_COPY, new QPushButton(QStringLiteral("<<")));
    auto* source = addItem(IDC_COPY_SOURCE, new QComboBox);
    auto* remove = addItem(IDC_REMOVE, new QPushButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(copy);
    buttons->addWidget(source);
    buttons->addWidget(remove);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 0, 1, 6);

    grid->addWidget(addItem(kNameLabel, new QLabel), 1, 0);
    auto* name = addItem(IDC_NAME, new QLineEdit);
    // The same limit of 16 is given to the data exchange for the name; change both together.
    name->setMaxLength(16);
    grid->addWidget(name, 1, 1);
    grid->addWidget(addItem(kTypeLabel, new QLabel), 1, 2);
    auto* type = addItem(IDC_TYPE, new QComboBox);
    grid->addWidget(type, 1, 3);
    grid->addWidget(addItem(kPageLabel, new QLabel), 1, 4);
    auto* page = addItem(IDC_PAGE, new QComboBox);
    grid->addWidget(page, 1, 5);

    grid->addWidget(addItem(kCountLabel, new QLabel), 2, 0);
    auto* count = addItem(IDC_CHANNELS_IN_GROUP, ShortEdit(60));
    // The count is shown for information; sensors are chosen through the select button beside it.
    count->setReadOnly(true);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(count);
    auto* select = addItem(IDC_SELECT, new QPushButton);
    selectRow->addWidget(select);
    selectRow->addStretch();
    grid->addLayout(selectRow, 2, 1);
    auto* details = addItem(IDC_DETAILS, new QPushButton);
    grid->addWidget(details, 2, 5);

    const int labels[3] = {IDC_LENGTH_LABEL, IDC_WIDTH_LABEL, IDC_HEIGHT_LABEL};
    const int edits[3] = {IDC_LENGTH, IDC_WIDTH, IDC_HEIGHT};
    auto* sizes = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        sizes->addWidget(addItem(labels[i], new QLabel));
        auto* edit = addItem(edits[i], ShortEdit());
        sizes->addWidget(edit);
        // textEdited fires for typing but not for setText, so filling the edits from the model
        // does not come back here as a change. Each keystroke updates the list row, while the
        // follow-up work waits for editingFinished.
        connect(edit, &QLineEdit::textEdited, this, &CLinearLocSetupDlg::OnSizeChange);
        connect(edit, &QLineEdit::editingFinished, this, &CLinearLocSetupDlg::FinishSizeChange);
    }
    sizes->addStretch();
    grid->addLayout(sizes, 3, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(add, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnAddGroup);
    connect(copy, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnCopyLocation);
    connect(remove, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnRemove);
    connect(name, &QLineEdit::textEdited, this, &CLinearLocSetupDlg::OnGroupFieldChange);
    // activated reports a choice by the operator and not setCurrentIndex, so loading a group into
    // the combo does not count as a change of type.
    connect(type, &QComboBox::activated, this, &CLinearLocSetupDlg::OnTypeChange);
    connect(page, &QComboBox::activated, this, &CLinearLocSetupDlg::OnGroupFieldChange);
    connect(select, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnSelect);
    connect(details, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnChange);
    return box;
}

void CLinearLocSetupDlg::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    upper->addWidget(BuildLegend(), 1);

    auto* side = new QVBoxLayout;
    auto* ok = addItem(1, new QPushButton);
    ok->setDefault(true);
    auto* cancel = addItem(2, new QPushButton);
    auto* save = addItem(IDC_SAVE, new QPushButton);
    auto* load = addItem(IDC_LOAD, new QPushButton);
    auto* information = addItem(IDC_INFORMATION, new QPushButton);
    for (QPushButton* b : {ok, cancel, save, load, information})
        side->addWidget(b);
    auto* counts = new QGridLayout;
    counts->addWidget(addItem(kChannelsLabel, new QLabel), 0, 0);
    auto* channels = addItem(IDC_CHANNELS, ShortEdit(60));
    channels->setReadOnly(true);
    counts->addWidget(channels, 0, 1);
    counts->addWidget(addItem(kGroupsLabel, new QLabel), 1, 0);
    auto* groups = addItem(IDC_GROUP_COUNT, ShortEdit(60));
    groups->setReadOnly(true);
    counts->addWidget(groups, 1, 1);
    side->addLayout(counts);
    side->addStretch();
    upper->addLayout(side);
    top->addLayout(upper);

    auto* list = addItem(IDC_GROUPS, new QTreeWidget);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    // Several rows may be selected so that they can be removed together; editing still needs
    // exactly one.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(int(std::size(kColumnWidths)));
    list->setMinimumHeight(150);
    // With the focus in the list the key presses go to the list and not to the dialog, so the
    // Delete key has to be caught by a filter.
    list->installEventFilter(this);
    top->addWidget(list, 1);
    top->addWidget(BuildGroupBox());

    connect(ok, &QPushButton::clicked, this, &CLinearLocSetupDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLinearLocSetupDlg::reject);
    connect(save, &QPushButton::clicked, this, &CLinearLocSetupDlg::SaveLfg);
    connect(load, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnLoad);
    connect(information, &QPushButton::clicked, this, &CLinearLocSetupDlg::OnInformation);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &CLinearLocSetupDlg::OnGroupSelChange);
    // A double click may leave no group current, for instance when Ctrl keeps several rows
    // selected, so the current group is tested first.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (model_.Current() >= 0)
            OnChange();
    });
    resize(780, 640);
}

// Delete in the group list acts like the remove button, including its question. Returning true
// ends the key's handling; anything else goes on to the base class.
bool CLinearLocSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GroupList() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnRemove();
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

// Sets the fixed captions from the string table, then the three size labels, which also need the
// unit put in. EnableGroupControls may replace those three later to suit the scheme type.
void CLinearLocSetupDlg::SetTexts()
{
    DialogTexts::Apply(*this, {{1, kText},
                               {2, kText + 1},
                               {IDC_SAVE, kText + 2},
                               {IDC_LOAD, kText + 3},
                               {IDC_INFORMATION, kText + 4},
                               {kLegendGroup, kText + 5},
                               {IDC_CLUSTER_SETTINGS, kText + 6},
                               {IDC_CLUSTER_SIZE_LABEL, kText + 7},
                               {IDC_CLUSTER_CAPTION, kText + 8},
                               {kAmpCaption, kText + 11},
                               {kChannelsLabel, kText + 12},
                               {kGroupsLabel, kText + 13},
                               {kGroupBox, kText + 14},
                               {IDC_ADD, kText + 15},
                               {IDC_REMOVE, kText + 16},
                               {kNameLabel, kText + 17},
                               {kTypeLabel, kText + 18},
                               {kCountLabel, kText + 19},
                               {IDC_SELECT, kText + 20},
                               {kPageLabel, kText + 26},
                               {IDC_DETAILS, kText + 27}});
    for (const auto& [label, textId] :
         {std::pair{IDC_LENGTH_LABEL, kLengthText}, {IDC_WIDTH_LABEL, kWidthText}, {IDC_HEIGHT_LABEL, kHeightText}})
        setItemText(label, units_.ApplyUnits(text(textId)));
}

// The order matters: the unit is read before any text or heading that contains it, the combos are
// filled before the exchange selects an entry by index, and the size edits are bound before the
// first exchange converts them.
bool CLinearLocSetupDlg::onInitDialog()
{
    units_.Refresh(); // the unit in force when the dialog opens
    SetTexts();
    auto* type = item<QComboBox>(IDC_TYPE);
    // Entries are added in type order, so the combo index is the scheme type itself.
    for (int t = 0; t < kSchemeTypes; ++t)
        type->addItem(QString::fromStdString(SchemeName(t)));
    QStringList headings;
    for (std::uint32_t c = 0; c < std::size(kColumnWidths); ++c)
        headings << QString::fromStdString(units_.ApplyUnits(text(ids::GROUP_COLUMNS + c)));
    QTreeWidget* list = GroupList();
    list->setHeaderLabels(headings);
    // Each column at least as wide as its heading in the font shown.
    const QFontMetrics metrics(list->header()->font());
    // The 16 pixels leave room round the heading. A heading of 100 pixels over a base width of 85
    // gives max(85, 116) = 116.
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        list->setColumnWidth(c, std::max(kColumnWidths[c], metrics.horizontalAdvance(headings[c]) + 16));
    auto* page = item<QComboBox>(IDC_PAGE);
    for (std::uint32_t p = 0; p < model_.PageCount(); ++p)
        page->addItem(QString::fromStdString(model_.PageName(p)));
    // Opened by the program the dialog is laid out before it fills its lists, and the page list
    // kept the size it measured empty, too narrow for its page's name: it measures its entries
    // again now.
    page->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    enableItem(IDC_INFORMATION, model_.SavedBy() != 0);
    // The converter is given the addresses of these members and fills them in ConvertEdits2.
    // fields_ may be assigned as a whole, but must stay the same object while the dialog lives.
    units_.AddEdit(item<QLineEdit>(IDC_LENGTH), &fields_.lengthMm);
    units_.AddEdit(item<QLineEdit>(IDC_WIDTH), &fields_.widthMm);
    units_.AddEdit(item<QLineEdit>(IDC_HEIGHT), &fields_.heightMm);
    units_.AddStatic(item<QLabel>(IDC_CLUSTER_SIZE_LABEL));
    units_.RelabelStatics();
    updateData(false);
    RefreshAll();
    return true;
}

// Runs in both directions. The two totals are taken from the model at every call, so they cannot
// go stale, and reading them back from their edits changes nothing but the shown copies. The sizes
// are not exchanged here but by the unit converter, which turns the shown unit into millimetres or
// back.
void CLinearLocSetupDlg::doDataExchange(DataExchange& dx)
{
    shownGroupCount_ = std::uint32_t(model_.GroupCount());
    shownChannelCount_ = model_.ChannelCount();
    dx.unsignedInt(IDC_GROUP_COUNT, shownGroupCount_, 0, 0xFFFFFFFFu);
    dx.unsignedInt(IDC_CHANNELS, shownChannelCount_, 0, 0xFFFFFFFFu);
    dx.text(IDC_NAME, fields_.name, 16);
    dx.unsignedInt(IDC_CHANNELS_IN_GROUP, fields_.sensorCount, 0, 0xFFFFFFFFu);
    dx.comboIndex(IDC_TYPE, fields_.schemeType);
    dx.comboIndex(IDC_PAGE, fields_.page);
    units_.ConvertEdits2(dx.saving());
}

// A type outside 0 to 9 gives an empty name instead of a string from beyond the table.
std::string CLinearLocSetupDlg::SchemeName(std::int32_t type) const
{
    return type >= 0 && type < kSchemeTypes ? text(ids::SCHEME_TYPE_NAMES + std::uint32_t(type)) : std::string();
}

void CLinearLocSetupDlg::SetTitle()
{
    setWindowTitle(QString::fromStdString(text(ids::SETUP_TITLE_PREFIX) + model_.FileName()));
}

void CLinearLocSetupDlg::SetClusterCaption()
{
    setItemTextId(IDC_CLUSTER_CAPTION, model_.Legend().relativeMode != 0 ? ids::RELATIVE_TOTAL : ids::NUMBER_OF_EVENTS);
}

// Brings the whole dialog in line with a model that was just opened or loaded. FillGroupList ends
// with the selection handler, so the edit fields are refreshed too.
void CLinearLocSetupDlg::RefreshAll()
{
    SetTitle();
    SetClusterCaption();
    model_.TakeNameSnapshot();
    FillGroupList();
    UpdateClusterLegend();
    enableItem(IDC_INFORMATION, model_.SavedBy() != 0);
}

// Rebuilds the rows and the copy source from the model. The rebuild drops the selection, so
// afterwards no group is current; callers that want one call SelectGroupRow next.
void CLinearLocSetupDlg::FillGroupList()
{
    auto* source = item<QComboBox>(IDC_COPY_SOURCE);
    // Must be read before clear() empties the combo and loses the choice.
    const int remembered = source->currentIndex();
    source->clear();
    QTreeWidget* list = GroupList();
    {
        // Clearing the list would otherwise run OnGroupSelChange in the middle of the rebuild. It
        // is called once by hand at the end instead.
        const QSignalBlocker quiet(list);
        list->clear();
        for (std::size_t i = 0; i < model_.GroupCount(); ++i) {
            auto* row = new QTreeWidgetItem(list);
            row->setText(kNumber, QString::number(i + 1));
            source->addItem(QString::number(i + 1));
            UpdateGroupRow(i);
        }
    }
    // Keeps the earlier choice if that group still exists, else takes the first. With index 3
    // remembered and three groups left, 3 < 3 fails and the result is 0.
    if (model_.GroupCount() != 0)
        source->setCurrentIndex(remembered > 0 && std::size_t(remembered) < model_.GroupCount() ? remembered : 0);
    enableItem(IDC_COPY, model_.GroupCount() != 0);
    updateData(false);
    OnGroupSelChange();
}

// Redraws one row from the model, so the model must be up to date first. An index without a row is
// ignored.
void CLinearLocSetupDlg::UpdateGroupRow(std::size_t index)
{
    QTreeWidgetItem* row = GroupList()->topLevelItem(int(index));
    if (row == nullptr)
        return;
    const TAG_LOC_GROUP& g = model_.Group(index);
    const std::string unused = text(ids::UNUSED_DIMENSION);
    const Dimensions used = DimensionsOf(g);
    auto dimension = [&](bool shown, std::int32_t value) {
        // The stored size goes through an unsigned type, so a value with the top bit set shows as
        // a large number and not as a negative one.
        return QString::fromStdString(shown ? units_.FormatConverted(double(std::uint32_t(value)), false) : unused);
    };
    row->setText(kName, QString::fromStdString(g.Name));
    row->setText(kType, QString::fromStdString(SchemeName(g.SchemeType)));
    row->setText(kCount, QString::number(g.SensorCount));
    row->setText(kLength, dimension(used.length, g.LengthMm));
    row->setText(kWidth, dimension(used.width, g.WidthMm));
    row->setText(kHeight, dimension(used.height, g.HeightMm));
    row->setText(kPage, QString::fromStdString(model_.PageName(g.Page)));
}

// Sets the size labels and enables the controls for the current group. With a current group it
// does not reload fields_ or the edits; the caller does that. Without one it clears them itself.
void CLinearLocSetupDlg::EnableGroupControls()
{
    const LocSetupGroup* entry = model_.CurrentEntry();
    const bool current = entry != nullptr;
    if (!current) {
        fields_ = LocGroupFields{};
        updateData(false);
    } else {
        const TAG_LOC_GROUP& g = entry->group;
        // For these shapes the width edit holds a diameter. A cone has its height labelled as a
        // diameter as well, and LOC_RVS_WALL has its length labelled as a perimeter.
        const bool diameterW = g.SchemeType == LOC_CYLINDER || g.SchemeType == LOC_SPHERE ||
                               g.SchemeType == LOC_BOTTOM || g.SchemeType == LOC_CONE;
        setItemText(IDC_LENGTH_LABEL, units_.ApplyUnits(text(g.SchemeType == LOC_RVS_WALL ? kPerimeterText : kLengthText)));
        setItemText(IDC_WIDTH_LABEL, units_.ApplyUnits(text(diameterW ? kDiameterText : kWidthText)));
        setItemText(IDC_HEIGHT_LABEL, units_.ApplyUnits(text(g.SchemeType == LOC_CONE ? kDiameterText : kHeightText)));
    }
    const Dimensions used = current ? DimensionsOf(entry->group) : Dimensions{false, false, false};
    enableItem(IDC_LENGTH, used.length);
    enableItem(IDC_WIDTH, used.width);
    enableItem(IDC_HEIGHT, used.height);
    // Removing depends on the selection and not on the current group: with three rows selected no
    // group is current, yet they can be removed.
    enableItem(IDC_REMOVE, !GroupList()->selectedItems().isEmpty());
    for (int id : {IDC_NAME, IDC_TYPE, IDC_PAGE, IDC_CHANNELS_IN_GROUP, IDC_SELECT, IDC_DETAILS})
        enableItem(id, current);
}

// Writes cell size, class limits and colours from the model's legend. Four ascending limits make
// five classes, the last one open at the top.
void CLinearLocSetupDlg::UpdateClusterLegend()
{
    const ClusterMapSettings& legend = model_.Legend();
    auto size = [this](std::int32_t mm) { return units_.FormatConverted(double(std::uint32_t(mm)), false); };
    setItemText(IDC_CLUSTER_SIZE,
                plat::format("%s x %s x %s", size(legend.cellWidth), size(legend.cellHeight), size(legend.cellDepth)));
    const std::uint32_t* b = legend.countThresholds;
    setItemText(IDC_COUNT_TEXT, plat::format("1-%u", b[0]));
    // Each class starts one above the limit before it: limits 5, 10, 20, 50 give 1-5, 6-10, 11-20,
    // 21-50 and >50.
    for (int k = 1; k < 4; ++k)
        setItemText(IDC_COUNT_TEXT + k, plat::format("%u-%u", b[k - 1] + 1, b[k]));
    setItemText(IDC_COUNT_TEXT + 4, plat::format(">%u", b[3]));
    const std::uint32_t* a = legend.valueThresholds;
    setItemText(IDC_AMP_TEXT, plat::format("<=%u", a[0]));
    for (int k = 1; k < 4; ++k)
        setItemText(IDC_AMP_TEXT + k, plat::format("%u-%u", a[k - 1] + 1, a[k]));
    setItemText(IDC_AMP_TEXT + 4, plat::format(">%u", a[3]));
    for (int k = 0; k < 5; ++k) {
        item<ColourSwatch>(IDC_COUNT_SWATCH + k)->SetColour(legend.countPalette[k]);
        item<ColourSwatch>(IDC_COUNT_SWATCH + 5 + k)->SetColour(legend.valuePalette[k]);
    }
}

// Moves the edits into the current group, completing a pending size change first. False means that
// the exchange refused an entry; the caller must then stop, since the model does not hold what is
// on screen.
bool CLinearLocSetupDlg::StoreFields()
{
    FinishSizeChange();
    if (!updateData(true))
        return false;
    model_.SyncCurrentGroup(fields_, true);
    return true;
}

// The way back from StoreFields, used after the model or a sub-dialog may have changed the group,
// so that a later store does not write old values over the new ones.
void CLinearLocSetupDlg::LoadFields()
{
    model_.SyncCurrentGroup(fields_, false);
    updateData(false);
}

void CLinearLocSetupDlg::OnGroupSelChange()
{
    // Must come before the current group changes: the pending size change belongs to the group
    // being left, and the model applies it to whichever is current.
    FinishSizeChange();
    const QList<QTreeWidgetItem*> selected = GroupList()->selectedItems();
    // No row or several rows leave no group current; EnableGroupControls then clears and disables
    // the fields.
    model_.SetCurrent(-1);
    if (selected.size() == 1) {
        const int index = GroupList()->indexOfTopLevelItem(selected.front());
        model_.SetCurrent(index);
        // The copy source follows the selection, so the copy button duplicates the selected group
        // unless another number is picked.
        item<QComboBox>(IDC_COPY_SOURCE)->setCurrentIndex(index);
        model_.SyncCurrentGroup(fields_, false);
    }
    EnableGroupControls();
    updateData(false);
}

void CLinearLocSetupDlg::OnGroupFieldChange()
{
    if (!StoreFields() || model_.Current() < 0)
        return;
    UpdateGroupRow(std::size_t(model_.Current()));
}

// Runs at each keystroke: the typed size goes into the group and its row at once, but
// ApplySizeChange is put off, so it does not run for every half-typed number. An entry the
// exchange refuses leaves model and flag as they were.
void CLinearLocSetupDlg::OnSizeChange()
{
    if (!updateData(true) || model_.Current() < 0)
        return;
    model_.SyncCurrentGroup(fields_, true);
    UpdateGroupRow(std::size_t(model_.Current()));
    sizeEdited_ = true;
}

// Completes a size change once typing has ended. It is called when an edit is left and also before
// storing, and on a change of selection, as those can come first.
void CLinearLocSetupDlg::FinishSizeChange()
{
    if (!sizeEdited_)
        return;
    // The flag is cleared before the model works, so one edit is applied once even when several of
    // the callers follow each other.
    sizeEdited_ = false;
    model_.ApplySizeChange();
}

void CLinearLocSetupDlg::OnTypeChange()
{
    LocSetupGroup* entry = model_.CurrentEntry();
    if (entry == nullptr)
        return;
    // Has to be read before StoreFields, which puts the newly chosen type into the group;
    // afterwards the old one is lost and ApplyTypeChange could not compare them.
    const std::int32_t oldType = entry->group.SchemeType;
    if (!StoreFields())
        return;
    model_.ApplyTypeChange(oldType);
    EnableGroupControls();
    UpdateGroupRow(std::size_t(model_.Current()));
    LoadFields();
}

void CLinearLocSetupDlg::OnAddGroup()
{
    model_.AddGroup();
    FillGroupList();
    // The new group is expected at the end of the list. Were there no group at all, 0 - 1 would
    // wrap to the largest index and SelectGroupRow would ignore it.
    SelectGroupRow(model_.GroupCount() - 1);
}

void CLinearLocSetupDlg::OnCopyLocation()
{
    const int source = item<QComboBox>(IDC_COPY_SOURCE)->currentIndex();
    // The combo has index -1 while it is empty, so this covers a dialog without groups.
    if (source < 0 || std::size_t(source) >= model_.GroupCount())
        return;
    model_.CopyGroup(std::size_t(source));
    FillGroupList();
    SelectGroupRow(model_.GroupCount() - 1);
}

// A group just made is the one the operator goes on to fill in: it becomes current with its
// fields open for typing.
void CLinearLocSetupDlg::SelectGroupRow(std::size_t index)
{
    QTreeWidget* list = GroupList();
    if (index >= std::size_t(list->topLevelItemCount()))
        return;
    QTreeWidgetItem* row = list->topLevelItem(int(index));
    {
        // Clearing and selecting would each signal a change; with the signals held back the
        // handler runs once, below, on the final selection.
        const QSignalBlocker quiet(list);
        list->clearSelection();
        row->setSelected(true);
        list->setCurrentItem(row);
    }
    list->scrollToItem(row);
    OnGroupSelChange();
}

// Reached from the button and from the Delete key; the key also works with nothing selected, hence
// the test for an empty choice.
void CLinearLocSetupDlg::OnRemove()
{
    std::vector<std::size_t> chosen;
    // The rows are turned into model indexes before anything is removed, because FillGroupList
    // deletes the row items.
    for (QTreeWidgetItem* row : GroupList()->selectedItems())
        chosen.push_back(std::size_t(GroupList()->indexOfTopLevelItem(row)));
    if (chosen.empty())
        return;
    const LocSetupPrompt ask(strings(), prompt());
    if (!ask.AskOkCancel(plat::format(text(ids::DELETE_SELECTED), int(chosen.size()))))
        return;
    model_.RemoveGroups(chosen);
    FillGroupList();
}

void CLinearLocSetupDlg::OnSelect()
{
    if (model_.Current() < 0 || !StoreFields())
        return;
    // When Run returns false nothing is reloaded; otherwise the sensor count and whatever else
    // changed in the group are read back from the model.
    if (!LocSelectDispatch(select_, env_.kernel).Run(model_))
        return;
    LoadFields();
    EnableGroupControls();
    UpdateGroupRow(std::size_t(model_.Current()));
}

// Opens the details editor for the current group. The edits are stored first, so that the editor
// works with the sizes and type on screen, and the result is reloaded whatever the outcome.
void CLinearLocSetupDlg::OnChange()
{
    if (model_.Current() < 0 || !StoreFields())
        return;
    const LocSetupPrompt messages(strings(), prompt());
    LocDetailsDispatch(details_, env_.kernel, env_.attenTable, messages).Run(model_);
    LoadFields();
    EnableGroupControls();
    UpdateGroupRow(std::size_t(model_.Current()));
}

void CLinearLocSetupDlg::OnClusterSettings()
{
    CClusterSetupDlg settings(env_, this);
    // The settings dialog works on its own copy, so leaving it without OK keeps the model's legend
    // as it was.
    settings.m_legend = model_.Legend();
    if (DialogRunner::run(settings) != plat::IDOK)
        return;
    model_.Legend() = settings.m_legend;
    SetClusterCaption();
    UpdateClusterLegend();
    update();
}

void CLinearLocSetupDlg::OnLoad()
{
    // The channel count is taken afresh from the kernel before the load, so it is up to date when
    // the store fills the model.
    model_.SetChannelCount(env_.kernel.H_GetMaxChannel());
    const LocSetupPrompt messages(strings(), prompt());
    LocConfigStore store(messages, env_.kernel, env_.host, env_.legend);
    // The dialog is redrawn only after a successful load.
    if (store.Load(model_, {}))
        RefreshAll();
}

void CLinearLocSetupDlg::SaveLfg()
{
    if (!StoreFields())
        return;
    const LocSetupPrompt messages(strings(), prompt());
    LocConfigStore store(messages, env_.kernel, env_.host, env_.legend);
    const bool saved = store.Save(model_);
    // Updated even if the save failed, as the button follows the model's SavedBy value; the title,
    // which shows the file name, changes on success alone.
    enableItem(IDC_INFORMATION, model_.SavedBy() != 0);
    if (saved)
        SetTitle();
}

// Unpacks the version number: bits 8 to 15 and 16 to 23 are the two numbers, bits 24 to 31 the
// letter. 0x42050300 gives 3, 5 and 'B'. The lowest byte is not shown.
void CLinearLocSetupDlg::OnInformation()
{
    const std::uint32_t version = model_.SavedBy();
    std::string info = plat::format(text(ids::SAVED_BY), model_.FileName(), int((version >> 8) & 0xFF),
                                    int((version >> 16) & 0xFF), char((version >> 24) & 0xFF));
    // A version without a letter leaves none in the text.
    info.erase(std::remove(info.begin(), info.end(), '\0'), info.end());
    CHardInfoDlg dialog(strings(), &prompt(), this);
    dialog.m_strText = info;
    DialogRunner::run(dialog);
}

// Closes the dialog only when the edits can be stored and the model passes its check. Each failure
// reports its reason and returns, leaving the dialog open with the entries intact.
void CLinearLocSetupDlg::onOK()
{
    if (!StoreFields())
        return;
    const LocSetupPrompt messages(strings(), prompt());
    const LocSetupModel::OkResult check = model_.CheckForOk();
    switch (check.check) {
    case LocSetupModel::OkCheck::InvalidParameters:
        messages.InputError(plat::format(text(ids::INVALID_PARAMETERS), model_.Group(check.group).Name));
        return;
    case LocSetupModel::OkCheck::NoGroups: messages.InputError(ids::NO_GROUPS); return;
    case LocSetupModel::OkCheck::SameOutputFile: messages.InputError(ids::SAME_FILENAME); return;
    case LocSetupModel::OkCheck::DetailsNeeded:
        // check.group counts from 0, the list's number column from 1, so the message names the
        // number the operator sees.
        messages.InputError(plat::format(text(ids::UPDATE_DETAILS), check.group + 1));
        return;
    case LocSetupModel::OkCheck::Ok: break;
    }
    // A cluster size that is too large may be kept if the operator agrees. Otherwise the settings
    // open at once and this OK is dropped, so OK has to be pressed again and all checks run anew.
    if (model_.ClusterSizeTooLarge() && !messages.AskYesNo(text(ids::CLUSTER_TOO_LARGE), true, true)) {
        OnClusterSettings();
        return;
    }
    // The program's legend changes only when the set-up closes with OK.
    if (env_.legend != nullptr)
        env_.legend->SetClusterLegend(model_.Legend());
    endDialog(plat::IDOK);
}
