/*
 * Runs a two-step dialog in one window: step 0 chooses the system type, step 1 edits the lines and
 * their counts beside a tree of them. The numbers live in counts_, and the controls are a view of
 * it: updateData(true) brings typed values in through doDataExchange, updateData(false) shows the
 * stored ones. The arrow handlers therefore save first, then change counts_, rebuild the tree and
 * show the values again. WriteBack copies the result out.
 */
#include "kernel/settings/system/CCfgCreateDlg.h"

#include "kernel/strings/LumbraStrings.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the wizard's type, which WizardCounts::ApplyType keeps within 0 to 3; the array needs
// one entry per type.
const char* const kSystemNames[] = {"Orvane Zelto (Vesk)", "Orvane Zelto (Halvo)", "Orvane Zelto (Trevo)",
                                    "Orvane Zelto (Sarvi)"};

// The tree's images: the system, a line or board, a module or channel.
QIcon treeImage(int kind)
{
    // kind indexes this array unchecked, so it must be 0, 1 or 2.
    static const QColor colours[] = {QColor(0, 0, 128), QColor(0, 128, 0), QColor(128, 64, 0)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(colours[kind]);
    if (kind == 0)
        p.drawRect(1, 3, 13, 10);
    else if (kind == 1)
        p.drawRect(2, 6, 12, 4);
    else
        p.drawEllipse(4, 4, 8, 8);
    return QIcon(pixmap);
}

QWidget* upDown(QWidget* parent, const std::function<void(int)>& step)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {-1, 1}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(16, 11);
        // step is captured by value: the reference is to a function object that lives only while
        // buildControls sets up the row, long gone when an arrow is clicked.
        QObject::connect(arrow, &QToolButton::clicked, box, [step, delta] { step(delta); });
        layout->addWidget(arrow);
    }
    return box;
}

} // namespace

// The line and total labels start as the ones ApplyType gives type 0; BuildTree soon replaces the
// count label with a numbered one.
CCfgCreateDlg::CCfgCreateDlg(plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), linesLabel_(text(20071)), countLabel_(text(20072)), totalLabel_(text(20073))
{
}

bool CCfgCreateDlg::onInitDialog()
{
    // The order matters: ShowStep and BuildTree use the controls made here, and updateData then
    // shows the values and labels that BuildTree has settled.
    buildControls();
    ShowStep();
    BuildTree();
    updateData(false);
    return true;
}

void CCfgCreateDlg::buildControls()
{
    setWindowTitle(QString::fromStdString(text(25112)));
    auto* layout = new QVBoxLayout(this);
    auto* group = addItem(IDC_TYPE_GROUP, new QGroupBox(QString::fromStdString(text(25119)), this));
    auto* glayout = new QVBoxLayout(group);
    auto* types = new QButtonGroup(group);
    for (int i = 0; i < WizardCounts::kTypes; ++i) {
        // The ids run on from IDC_TYPE_FIRST in type order, because doDataExchange exchanges the
        // whole group as one index.
        auto* radio = addItem(IDC_TYPE_FIRST + i, new QRadioButton(QString::fromStdString(text(25115 + i)), group));
        types->addButton(radio);
        glayout->addWidget(radio);
    }
    layout->addWidget(group);

    auto* body = new QHBoxLayout;
    tree_ = addItem(IDC_TREE, new QTreeWidget(this));
    tree_->setHeaderHidden(true);
    tree_->setMinimumHeight(220);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelection(); });
    body->addWidget(tree_, 1);
    auto* counts = new QGridLayout;
    // The two counts take a typed number as well as their arrows; the total is only shown.
    auto row = [&](int r, int labelId, int editId, int updownId, const std::function<void(int)>& step) {
        counts->addWidget(addItem(labelId, new QLabel(this)), 2 * r, 0, 1, 2);
        auto* edit = addItem(editId, new QLineEdit(this));
        // An updownId of 0 marks a row that is only shown: read-only, with no arrows and no edit
        // handler.
        edit->setReadOnly(!updownId);
        if (updownId)
            connect(edit, &QLineEdit::editingFinished, this, [this] { OnCountsEdited(); });
        counts->addWidget(edit, 2 * r + 1, 0);
        if (updownId)
            counts->addWidget(addItem(updownId, upDown(this, step)), 2 * r + 1, 1);
    };
    row(0, IDC_LINES_LABEL, IDC_LINES, IDC_LINES_UPDOWN, [this](int d) { OnLinesStep(d); });
    row(1, IDC_COUNT_LABEL, IDC_COUNT, IDC_COUNT_UPDOWN, [this](int d) { OnCountStep(d); });
    row(2, IDC_TOTAL_LABEL, IDC_TOTAL, 0, {});
    // Three pairs of label and edit fill grid rows 0 to 5, so row 6 takes the spare height and
    // keeps them at the top.
    counts->setRowStretch(6, 1);
    body->addLayout(counts);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<int, std::string> bottom[] = {
        {ID_BACK, text(25114)}, {ID_NEXT, text(20077)}, {plat::IDCANCEL, text(25113)}};
    for (const auto& [id, label] : bottom)
        buttons->addWidget(addItem(id, new QPushButton(QString::fromStdString(label), this)));
    item<QPushButton>(ID_NEXT)->setDefault(true);
    connect(item<QPushButton>(ID_BACK), &QPushButton::clicked, this, [this] { OnBack(); });
    connect(item<QPushButton>(ID_NEXT), &QPushButton::clicked, this, [this] { OnNext(); });
    connect(item<QPushButton>(plat::IDCANCEL), &QPushButton::clicked, this, [this] { onCancel(); });
    layout->addLayout(buttons);
    resize(460, 360);
}

void CCfgCreateDlg::doDataExchange(DataExchange& dx)
{
    // The exchange works on copies, so a typed number reaches counts_ only through its
    // range-checked setters, and a total read back is dropped.
    std::int32_t lines = counts_.Lines();
    auto count = static_cast<std::int32_t>(counts_.CurrentCount());
    auto total = static_cast<std::int32_t>(counts_.Total());
    dx.integer(IDC_LINES, lines, 1, WizardCounts::kMaxLines);
    dx.integer(IDC_COUNT, count, 0, WizardCounts::kMaxCount);
    if (dx.saving()) {
        // The count belongs to the line shown, so it goes in before fewer lines can move the
        // current line elsewhere.
        if (counts_.CountEditable())
            counts_.SetCount(count);
        counts_.SetLines(lines);
    }
    dx.integer(IDC_TOTAL, total);
    dx.text(IDC_LINES_LABEL, linesLabel_);
    dx.text(IDC_COUNT_LABEL, countLabel_);
    dx.text(IDC_TOTAL_LABEL, totalLabel_);
    dx.radio(IDC_TYPE_FIRST, WizardCounts::kTypes, type_);
    // ApplyType and the text lookups need a real type, so a negative index counts as type 0.
    if (type_ < 0)
        type_ = 0;
}

void CCfgCreateDlg::ShowStep()
{
    // Both steps share the window, so this one flag decides which set of controls is visible and
    // whether Back has a step to return to.
    const bool counting = step_ == 1;
    for (int id : {IDC_TREE, IDC_LINES_LABEL, IDC_LINES, IDC_LINES_UPDOWN, IDC_COUNT_LABEL, IDC_COUNT,
                   IDC_COUNT_UPDOWN, IDC_TOTAL_LABEL, IDC_TOTAL})
        showItem(id, counting);
    showItem(IDC_TYPE_GROUP, !counting);
    enableItem(ID_BACK, counting);
    setItemTextId(ID_NEXT, counting ? 20076 : 20077);
}

void CCfgCreateDlg::setCountLabel(int line)
{
    // line counts from 1 here. The new text appears only at the next updateData(false), as with
    // the other label members.
    countLabel_ = plat::format(text(counts_.IsBoardSystem() ? 20075 : 20074), line);
}

void CCfgCreateDlg::ApplyType()
{
    // This overwrites every count with the type's default, so OnNext calls it only when the type
    // differs.
    counts_.ApplyType(type_);
    enableItem(IDC_COUNT_UPDOWN, counts_.CountEditable());
    item<QLineEdit>(IDC_COUNT)->setReadOnly(!counts_.CountEditable());
    const bool boards = counts_.IsBoardSystem();
    linesLabel_ = text(boards ? 20078 : 20071);
    setCountLabel(counts_.CurrentLine() + 1);
    totalLabel_ = text(boards ? 20079 : 20073);
}

void CCfgCreateDlg::BuildTree()
{
    // Clearing can emit a selection change; the flag keeps OnTreeSelection from acting while the
    // tree is being emptied.
    rebuilding_ = true;
    tree_->clear();
    rebuilding_ = false;
    auto* root = new QTreeWidgetItem(tree_, {QString::fromLatin1(kSystemNames[counts_.Type()])});
    root->setIcon(0, treeImage(0));
    root->setExpanded(true);
    const bool boards = counts_.IsBoardSystem();
    QTreeWidgetItem* current = nullptr;
    for (const WizardCounts::TreeLine& line : counts_.Tree()) {
        auto* node = new QTreeWidgetItem(root, {QString::fromStdString(plat::format(text(boards ? 20081 : 20080), line.number))});
        node->setIcon(0, treeImage(1));
        // Only line nodes carry this number. The root and the leaves lack it, which is how
        // OnTreeSelection tells them apart.
        node->setData(0, Qt::UserRole, line.number);
        for (int leaf : line.leaves) {
            auto* child = new QTreeWidgetItem(node, {QString::fromStdString(plat::format(text(boards ? 20083 : 20082), leaf))});
            child->setIcon(0, treeImage(2));
        }
        node->setExpanded(true);
        if (line.number == counts_.CurrentLine() + 1)
            current = node;
    }
    if (current) {
        tree_->setCurrentItem(current);
        current->setSelected(true);
        // Called directly as well, so the count label and the fields are refreshed even if
        // selecting the node emitted no signal.
        OnTreeSelection();
    } else {
        counts_.SelectLine(0);
        setCountLabel(1);
    }
}

void CCfgCreateDlg::OnTreeSelection()
{
    if (rebuilding_)
        return;
    const auto selected = tree_->selectedItems();
    if (selected.isEmpty())
        return;
    const QVariant data = selected.front()->data(0, Qt::UserRole);
    // Selecting the system or a leaf leaves the current line as it was.
    if (!data.isValid())
        return;
    const int line = data.toInt();
    setCountLabel(line);
    // Tree numbers start at 1, line indices at 0. The line must be chosen before updateData shows
    // its count.
    counts_.SelectLine(line - 1);
    updateData(false);
}

void CCfgCreateDlg::OnNext()
{
    if (step_ == 1) {
        if (updateData(true))
            endDialog(plat::IDOK);
        return;
    }
    const int before = type_;
    if (!updateData(true))
        return;
    // Going back and on again with the same type keeps the edited counts. The second test catches
    // a type_ that counts_ has not taken yet although the choice did not change.
    if (type_ != before || counts_.Type() != type_) {
        ApplyType();
        BuildTree();
    }
    step_ = 1;
    ShowStep();
    updateData(false);
}

void CCfgCreateDlg::OnBack()
{
    // Typed counts are stored before leaving; if that fails, the dialog stays on its step.
    if (!updateData(true))
        return;
    step_ = 0;
    ShowStep();
}

void CCfgCreateDlg::OnLinesStep(int delta)
{
    if (!updateData(true))
        return;
    // The typed number is already stored, so the step starts from it: 5 typed over 3, then the up
    // arrow (-1), gives 6 lines.
    counts_.StepLines(delta);
    BuildTree();
    updateData(false);
}

void CCfgCreateDlg::OnCountStep(int delta)
{
    if (!updateData(true))
        return;
    // Acts on the current line only. A step below 0 or above 1000 changes nothing, and the same
    // values are shown again.
    counts_.StepCount(delta);
    BuildTree();
    updateData(false);
}

void CCfgCreateDlg::OnCountsEdited()
{
    // Text that is not yet a number in range waits for Next or an arrow, which report it: a
    // message here would come up over the click that moved the focus away.
    if (step_ != 1 || !typedInRange(IDC_LINES, 1, WizardCounts::kMaxLines) ||
        !typedInRange(IDC_COUNT, 0, WizardCounts::kMaxCount))
        return;
    if (!updateData(true))
        return;
    BuildTree();
    updateData(false);
}

bool CCfgCreateDlg::typedInRange(int id, int min, int max) const
{
    bool ok = false;
    // Empty text or text that is no whole number clears ok, so the 0 of a failed conversion is not
    // mistaken for a typed 0, which the count allows.
    const int value = item<QLineEdit>(id)->text().trimmed().toInt(&ok);
    return ok && value >= min && value <= max;
}

void CCfgCreateDlg::WriteBack(ISettingsUi::Wizard& out) const
{
    // Reads counts_, not the edits, so it gives the values last stored; OnNext stores them before
    // it closes with IDOK.
    out.systemTypeIndex = counts_.Type();
    out.channelsPerBoard = counts_.Counts();
}
