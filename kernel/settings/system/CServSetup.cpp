/*
 * Edits a private byte block of fixed-size records through a list of rows and a set of controls
 * that act on the selected rows. A record is found from the order of the current line, the row and
 * a field offset, so lineOrder_ must be right before a field is read or written. Selecting rows
 * loads the controls through UpdateControls; the control handlers write straight back into the
 * block for the selected rows. The filling_ flag holds back that reload while code, not the user,
 * changes the list or its selection. OK and Apply pass the block to the store_ callback.
 */
#include "kernel/settings/system/CServSetup.h"

#include "common/GdiTypes.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/ImageCanvas.h"
#include "kernel/strings/LumbraStrings.h"
#include "kernel/settings/system/ServiceColourStrip.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>
#include <cstring>

namespace {

// Byte offsets of the 32-bit fields inside one 40-byte record. The dialog reads and writes nothing
// beyond byte 19, so the remaining 20 bytes go back to the store as they came.
constexpr std::size_t kShownAt = 0;
constexpr std::size_t kColourAt = 4;
constexpr std::size_t kK1At = 8;
constexpr std::size_t kK2At = 12;
constexpr std::size_t kTextAt = 16;
constexpr int kColumnK1 = 3;
constexpr int kColumnK2 = 4;
// The 24 rows of a line form two groups of 12, numbered from 1 in each: row 13 takes the second
// group's text and the number 13 % 12 + 1 = 2.
constexpr int kParametersPerRecord = 12;

// The show column's images: empty, or a small chart symbol.
QIcon showImage(bool shown)
{
    QPixmap pixmap(50, 13);
    pixmap.fill(Qt::transparent);
    if (shown) {
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::darkBlue, 1));
        p.drawRect(18, 1, 14, 10);
        p.drawPolyline(QPolygon({QPoint(19, 9), QPoint(23, 5), QPoint(26, 7), QPoint(31, 2)}));
    }
    return QIcon(pixmap);
}

// The leading decimal number of a text, as a C library reads it; 0 when there is none.
std::int32_t decimalValue(const std::string& text)
{
    // Parsing stops at the first character that does not fit, so "12abc" gives 12, and a lone "-",
    // as seen while a negative number is being typed, gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    // Holding the running value at INT_MAX + 1 keeps any number of digits from overflowing, yet
    // still lets "-2147483648" through exactly. The clamp below then turns "99999999999" into
    // 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}


} // namespace

CServSetup::CServSetup(const ISettingsUi::ServiceSheet& sheet, plat::IUserPrompt* prompt)
    : DialogBase(lumbraStrings(), prompt), records_(sheet.records), lines_(sheet.lines), store_(sheet.store)
{
}

bool CServSetup::onInitDialog()
{
    // The controls have to exist first, because everything below looks them up by id or fills the
    // list.
    buildControls();
    lineOrder_ = 0;
    auto* line = item<QComboBox>(IDC_LINE);
    // Combo entries are added in the order of lines_, so a combo index is also an index into
    // lines_; OnLineChanged relies on this.
    for (const auto& l : lines_)
        line->addItem(QString::fromStdString(plat::format(text(21116), static_cast<unsigned>(l.id))), l.order);
    line->setCurrentIndex(0);
    if (!lines_.empty())
        lineOrder_ = lines_[0].order;
    // Connected only after the first line is chosen, so the setup above does not run
    // OnLineChanged; the list is filled once, directly.
    connect(line, &QComboBox::currentIndexChanged, this, [this](int index) { OnLineChanged(index); });
    FillList();
    // A fresh list has no selection and FillList does not refresh the controls, so they are
    // switched off here until a row is selected.
    for (int id : {IDC_COLOUR, IDC_SHOW, IDC_TEXT, IDC_K1, IDC_K2})
        enableItem(id, false);
    return true;
}

void CServSetup::buildControls()
{
    setWindowTitle(QString::fromStdString(text(25131)));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(addItem(26057, new QLabel(QString::fromStdString(text(25140)), this)));
    top->addWidget(addItem(IDC_LINE, new QComboBox(this)), 1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    list_ = addItem(IDC_LIST, new QTreeWidget(this));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(50, 13));
    list_->setMinimumSize(450, 340);
    list_->setColumnCount(5);
    const std::uint32_t heads[] = {20196, 20197, 20198, 20199, 20200};
    const int widths[] = {50, 90, 90, 100, 100};
    QStringList labels;
    for (std::uint32_t id : heads)
        labels << QString::fromStdString(text(id));
    list_->setHeaderLabels(labels);
    for (int c = 0; c < 5; ++c) {
        list_->setColumnWidth(c, widths[c]);
        list_->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    strip_ = addItem(IDC_STRIP, new ServiceColourStrip(list_, [this](int row) { return RowColour(row); }, this));
    middle->addWidget(strip_);
    middle->addWidget(list_, 1);
    // Selection signals raised while code refills or reselects rows are dropped; that code calls
    // UpdateControls itself where it is needed.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_)
            UpdateControls();
    });
    // The strip draws its bands at the rows' current positions, so it must be repainted when the
    // list scrolls.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PaintStrip(); });

    auto* controls = new QGridLayout;
    auto label = [this](int id, std::uint32_t textId) {
        return addItem(id, new QLabel(QString::fromStdString(text(textId)), this));
    };
    controls->addWidget(label(28174, 25136), 0, 0);
    auto* colour = addItem(IDC_COLOUR, new QPushButton(this));
    colour->setFixedSize(24, 20);
    controls->addWidget(colour, 0, 1);
    controls->addWidget(label(26041, 25137), 1, 0);
    auto* show = addItem(IDC_SHOW, new QCheckBox(this));
    controls->addWidget(show, 1, 1);
    controls->addWidget(label(26058, 25141), 2, 0);
    auto* textCheck = addItem(IDC_TEXT, new QCheckBox(this));
    controls->addWidget(textCheck, 2, 1);
    controls->addWidget(label(26015, 25138), 3, 0);
    auto* k1 = addItem(IDC_K1, new QLineEdit(this));
    controls->addWidget(k1, 3, 1);
    controls->addWidget(label(26016, 25139), 4, 0);
    auto* k2 = addItem(IDC_K2, new QLineEdit(this));
    controls->addWidget(k2, 4, 1);
    auto* selectAll = addItem(IDC_SELECT_ALL, new QPushButton(QString::fromStdString(text(25135)), this));
    controls->addWidget(selectAll, 5, 0, 1, 2);
    controls->setRowStretch(6, 1);
    middle->addLayout(controls);
    layout->addLayout(middle, 1);
    // The signals clicked and textEdited come from user actions only, not from setChecked or
    // setText, so UpdateControls can load the controls without these handlers writing to the
    // records.
    connect(colour, &QPushButton::clicked, this, [this] { OnColour(); });
    connect(show, &QCheckBox::clicked, this, [this] { OnShow(); });
    connect(textCheck, &QCheckBox::clicked, this, [this] { OnText(); });
    connect(k1, &QLineEdit::textEdited, this, [this] { OnK1Changed(); });
    connect(k2, &QLineEdit::textEdited, this, [this] { OnK2Changed(); });
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<int, std::uint32_t> bottom[] = {{plat::IDOK, 25132}, {plat::IDCANCEL, 25133}, {ID_APPLY, 25134}};
    for (const auto& [id, textId] : bottom)
        buttons->addWidget(addItem(id, new QPushButton(QString::fromStdString(text(textId)), this)));
    item<QPushButton>(plat::IDOK)->setDefault(true);
    connect(item<QPushButton>(plat::IDOK), &QPushButton::clicked, this, [this] { onOK(); });
    connect(item<QPushButton>(plat::IDCANCEL), &QPushButton::clicked, this, [this] { onCancel(); });
    connect(item<QPushButton>(ID_APPLY), &QPushButton::clicked, this, [this] { OnApply(); });
    layout->addLayout(buttons);
    resize(620, 480);
}

// Links the two coefficient edits to their strings. UpdateControls fills the strings and then
// pushes them out with updateData(false); OnApply reads them back with updateData(true).
void CServSetup::doDataExchange(DataExchange& dx)
{
    dx.text(IDC_K1, k1Text_);
    dx.text(IDC_K2, k2Text_);
}

// Guards access to the block: the row must lie within the line and the whole record within the
// data. For line order 2 and row 5 the index is 53, so at least 54 * 40 = 2160 bytes are needed.
bool CServSetup::hasRecord(int row) const
{
    const std::size_t index = std::size_t{lineOrder_} * kRowsPerLine + static_cast<std::size_t>(row);
    return row >= 0 && row < kRowsPerLine && (index + 1) * kRecordSize <= records_.size();
}

std::int32_t CServSetup::Field(int row, std::size_t offset) const
{
    // A missing record reads as 0 in any field, and setField ignores writes to it, so callers need
    // no check of their own.
    if (!hasRecord(row))
        return 0;
    // For line order 1, row 3 and the K1 offset 8 this is (24 + 3) * 40 + 8 = 1088. The value is
    // copied with memcpy because the block is plain bytes, with no int object to point at.
    const std::size_t at = (std::size_t{lineOrder_} * kRowsPerLine + static_cast<std::size_t>(row)) * kRecordSize + offset;
    std::int32_t v = 0;
    std::memcpy(&v, records_.data() + at, sizeof v);
    return v;
}

void CServSetup::setField(int row, std::size_t offset, std::int32_t value)
{
    if (!hasRecord(row))
        return;
    const std::size_t at = (std::size_t{lineOrder_} * kRowsPerLine + static_cast<std::size_t>(row)) * kRecordSize + offset;
    std::memcpy(records_.data() + at, &value, sizeof value);
}

QColor CServSetup::RowColour(int row) const
{
    return ImageCanvas::toQColor(static_cast<std::uint32_t>(Field(row, kColourAt)));
}

// Rebuilds the rows for the current lineOrder_. The old selection is lost, so a caller that wants
// to keep it must save it first.
void CServSetup::FillList()
{
    filling_ = true;
    list_->clear();
    // Stops at the first missing record, so a short block gives a shorter or empty list. List
    // position and row number stay equal, which the other methods depend on.
    for (int row = 0; row < kRowsPerLine && hasRecord(row); ++row) {
        auto* entry = new QTreeWidgetItem(list_);
        for (int c = 0; c < 5; ++c)
            entry->setTextAlignment(c, Qt::AlignCenter);
        entry->setText(1, QString::fromStdString(text(row < kParametersPerRecord ? 20202 : 20203)));
        entry->setText(2, QString::number(row % kParametersPerRecord + 1));
        showRow(row);
    }
    filling_ = false;
}

void CServSetup::showRow(int row)
{
    QTreeWidgetItem* entry = list_->topLevelItem(row);
    if (!entry)
        return;
    entry->setIcon(0, showImage(Field(row, kShownAt) != 0));
    entry->setText(kColumnK1, QString::number(Field(row, kK1At)));
    entry->setText(kColumnK2, QString::number(Field(row, kK2At)));
}

// Returns rows from top to bottom, not in the order they were clicked; UpdateControls gives the
// first and last of them a special role.
std::vector<int> CServSetup::selectedRows() const
{
    std::vector<int> rows;
    for (int r = 0; r < list_->topLevelItemCount(); ++r)
        if (list_->topLevelItem(r)->isSelected())
            rows.push_back(r);
    return rows;
}

// Sums up the selection for the controls. showState_ becomes 0 for all hidden, 1 for all shown and
// 2 for mixed; the text state is taken from the first selected row alone.
void CServSetup::UpdateControls()
{
    showState_ = 0;
    textState_ = 0;
    k1Text_.clear();
    k2Text_.clear();
    const std::vector<int> rows = selectedRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        const int shown = Field(row, kShownAt) != 0 ? 1 : 0;
        const auto colour = static_cast<std::uint32_t>(Field(row, kColourAt));
        if (i == 0) {
            showState_ = shown;
            colour_ = colour;
            textState_ = Field(row, kTextAt) != 0 ? 1 : 0;
        } else {
            // Once mixed, the state stays 2, since shown is only 0 or 1: rows 1, 0, 0 give 1, then
            // 2, then 2.
            if (shown != showState_)
                showState_ = 2;
            // Differing colours are reported as 0, which OnColour then uses as its starting
            // colour.
            if (colour != colour_)
                colour_ = 0;
        }
        // The last selected row's coefficients are shown.
        k1Text_ = std::to_string(Field(row, kK1At));
        k2Text_ = std::to_string(Field(row, kK2At));
    }
    for (int id : {IDC_COLOUR, IDC_SHOW, IDC_TEXT, IDC_K1, IDC_K2})
        enableItem(id, !rows.empty());
    updateData(false);
    auto* show = item<QCheckBox>(IDC_SHOW);
    // The third state is on only while the selection is mixed, so the box otherwise has just two
    // states.
    show->setTristate(showState_ == 2);
    show->setCheckState(showState_ == 2 ? Qt::PartiallyChecked : showState_ ? Qt::Checked : Qt::Unchecked);
    item<QCheckBox>(IDC_TEXT)->setChecked(textState_ == 1);
    PaintStrip();
}

void CServSetup::PaintStrip()
{
    if (strip_)
        strip_->update();
}

void CServSetup::OnShow()
{
    // A mixed selection is first shown as a whole; UpdateControls then finds state 1, so the next
    // click hides it. The decision rests on showState_, not on the box, which has already toggled
    // itself.
    const int value = showState_ == 1 ? 0 : 1;
    for (int row : selectedRows()) {
        setField(row, kShownAt, value);
        showRow(row);
    }
    UpdateControls();
}

void CServSetup::OnText()
{
    // Flips the state taken from the first selected row and gives the result to the whole
    // selection: rows with 1 and 0 both become 0. The list has no column for this field, so no row
    // is redrawn.
    textState_ = textState_ == 1 ? 0 : 1;
    item<QCheckBox>(IDC_TEXT)->setChecked(textState_ == 1);
    for (int row : selectedRows())
        setField(row, kTextAt, textState_);
}

// Runs on each edit of the text and stores the parsed number in the selected rows. It sets the
// list cell directly instead of calling UpdateControls, which would rewrite the edit while the
// user types: a first "-" would turn into "0".
void CServSetup::coefficientChanged(int id, std::size_t offset, int column)
{
    const std::int32_t value = decimalValue(itemText(id));
    for (int row : selectedRows()) {
        setField(row, offset, value);
        list_->topLevelItem(row)->setText(column, QString::number(value));
    }
}

void CServSetup::OnK1Changed()
{
    coefficientChanged(IDC_K1, kK1At, kColumnK1);
}

void CServSetup::OnK2Changed()
{
    coefficientChanged(IDC_K2, kK2At, kColumnK2);
}

void CServSetup::OnColour()
{
    // Brings colour_ in line with the present selection before the colour dialog starts from it.
    UpdateControls();
    QColorDialog dialog(ImageCanvas::toQColor(colour_), this);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    const QColor c = dialog.currentColor();
    const auto rgb = static_cast<std::int32_t>(RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                                                   static_cast<unsigned>(c.blue())));
    // Colours appear only in the strip, so repainting it is enough and the list rows stay
    // untouched.
    for (int row : selectedRows())
        setField(row, kColourAt, rgb);
    PaintStrip();
}

void CServSetup::OnSelectAll()
{
    // Suppresses the selection signal so that the controls are refreshed once, by the call below.
    filling_ = true;
    list_->selectAll();
    filling_ = false;
    UpdateControls();
}

void CServSetup::OnLineChanged(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= lines_.size())
        return;
    // The selection is kept by row position across lines.
    std::vector<bool> selected(kRowsPerLine, false);
    // Must be read before FillList, which clears the list and its selection.
    for (int row : selectedRows())
        selected[static_cast<std::size_t>(row)] = true;
    // From here on, field access goes to the new line, so the list has to be refilled before rows
    // and records match again.
    lineOrder_ = lines_[static_cast<std::size_t>(index)].order;
    FillList();
    filling_ = true;
    // Runs over the rows that exist now: if the new line has fewer records, the selection beyond
    // them is dropped.
    for (int r = 0; r < list_->topLevelItemCount(); ++r)
        list_->topLevelItem(r)->setSelected(selected[static_cast<std::size_t>(r)]);
    filling_ = false;
    list_->scrollToTop();
    UpdateControls();
}

void CServSetup::StoreSettings()
{
    if (store_)
        store_(records_);
}

void CServSetup::OnApply()
{
    // The handlers have already written their edits to records_, so storing needs nothing from the
    // controls first. What is stored here is not taken back by a later Cancel.
    StoreSettings();
    updateData(true);
}

void CServSetup::onOK()
{
    OnApply();
    endDialog(plat::IDOK);
}
