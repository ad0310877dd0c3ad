/*
 * Edits a list of cross-section records, each with a kind, a position and a colour. The caller
 * puts records in with SetSections before the dialog is initialised and fetches them with
 * GetSections afterwards; edits go straight into m_Sections, so the caller must ignore them after
 * a cancel. Row i of the list stands for record i, and the handlers depend on that.
 * OnSelectionChange sums up the selected records in shared members, which the position and colour
 * handlers start from before they write one value to the whole selection.
 */
#include "wave/shell/settings/CCrosSectSetupDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QColor ColorOf(std::uint32_t c)
{
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

CCrosSectSetupDlg::CCrosSectSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CCrosSectSetupDlg");
    auto* grid = new QGridLayout(this);
    m_pBar = addItem(IDC_BAR, new QWidget);
    m_pBar->setFixedWidth(24);
    m_pBar->installEventFilter(this);
    grid->addWidget(m_pBar, 0, 0, 5, 1);
    m_pList = addItem(IDC_LIST, new QTreeWidget);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setColumnCount(3);
    grid->addWidget(m_pList, 0, 1, 5, 1);
    grid->addWidget(addItem(IDC_ADD, new QPushButton), 0, 2, 1, 2);
    grid->addWidget(addItem(IDC_REMOVE, new QPushButton), 1, 2, 1, 2);
    grid->addWidget(addItem(IDC_KIND, new QComboBox), 2, 2, 1, 2);
    auto* value = addItem(IDC_VALUE, new QLineEdit);
    value->setReadOnly(true);
    grid->addWidget(value, 3, 2);
    // The arrows only: a step up or down from the selection's positions.
    auto* spin = addItem(IDC_SPIN, new QSpinBox);
    // The box serves as a pair of arrows: it rests at 0, and a click moves it to 1 or -1, which
    // the handler below takes as a direction.
    spin->setRange(-1, 1);
    spin->setValue(0);
    spin->setFixedWidth(18);
    grid->addWidget(spin, 3, 3);
    grid->addWidget(addItem(IDC_COLOR, new QPushButton), 4, 2, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    grid->addWidget(box, 5, 0, 1, 4);
    connect(box, &QDialogButtonBox::accepted, this, &CCrosSectSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CCrosSectSetupDlg::reject);
    connect(item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CCrosSectSetupDlg::OnAdd);
    connect(item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, &CCrosSectSetupDlg::OnRemove);
    connect(item<QPushButton>(IDC_COLOR), &QPushButton::clicked, this, &CCrosSectSetupDlg::OnColor);
    connect(item<QComboBox>(IDC_KIND), qOverload<int>(&QComboBox::activated), this, &CCrosSectSetupDlg::OnKindChange);
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, spin](int v) {
        if (v == 0)
            return;
        OnPositionSpin(v > 0);
        // Back to rest so that the next click counts again. The blocked signal keeps the reset
        // from being taken as another change.
        const QSignalBlocker block(spin);
        spin->setValue(0);
    });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CCrosSectSetupDlg::OnSelectionChange);
    // The bar draws its swatches at the rows' current places, so it must be repainted when the
    // list scrolls.
    connect(m_pList->verticalScrollBar(), &QScrollBar::valueChanged, m_pBar, qOverload<>(&QWidget::update));
    // The default chooser is held in a replaceable callback. It returns false on cancel without
    // touching the colour, and otherwise packs the bytes in the order ColorOf reads.
    chooseColor = [this](std::uint32_t& color) {
        const QColor chosen = QColorDialog::getColor(ColorOf(color), this);
        if (!chosen.isValid())
            return false;
        color = static_cast<std::uint32_t>(chosen.red()) | (static_cast<std::uint32_t>(chosen.green()) << 8) |
                (static_cast<std::uint32_t>(chosen.blue()) << 16);
        return true;
    };
    resize(420, 260);
}

bool CCrosSectSetupDlg::SetSections(std::uint32_t count, const TAG_CROSS_SECTION* records)
{
    // A null pointer counts as no records whatever the count says, and so empties the list.
    m_Sections.assign(records, records + (records ? count : 0));
    return true;
}

const TAG_CROSS_SECTION* CCrosSectSetupDlg::GetSections(std::uint32_t& count) const
{
    count = static_cast<std::uint32_t>(m_Sections.size());
    // The pointer leads into the dialog's own vector and holds only until the records change or
    // the dialog goes; for an empty list it is null.
    return m_Sections.empty() ? nullptr : m_Sections.data();
}

bool CCrosSectSetupDlg::onInitDialog()
{
    setWindowTitle(Q(text(25205)));
    setItemTextId(IDC_ADD, 25208);
    setItemTextId(IDC_REMOVE, 25209);
    setItemTextId(IDC_COLOR, 25210);
    // The entries are added in the order of the kind values, so the list index is the kind itself.
    // This must come before FillList, which takes the row texts from here.
    auto* kind = item<QComboBox>(IDC_KIND);
    kind->addItem(Q(text(25206)), 0);
    kind->addItem(Q(text(25207)), 1);
    m_pList->setHeaderLabels({Q(text(20014)), Q(text(20015)), Q(text(20016))});
    m_pList->setColumnWidth(0, 35);
    m_pList->setColumnWidth(1, 90);
    m_pList->setColumnWidth(2, 60);
    FillList();
    return true;
}

void CCrosSectSetupDlg::FillList()
{
    // Keeps the list from reporting selection changes while rows and records may not match. The
    // rebuild drops the selection, so OnSelectionChange is called once by hand at the end.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    auto* kind = item<QComboBox>(IDC_KIND);
    for (std::size_t i = 0; i < m_Sections.size(); ++i) {
        const auto& s = m_Sections[i];
        auto* row = new QTreeWidgetItem(m_pList);
        row->setText(0, QString::number(i + 1));
        row->setTextAlignment(0, Qt::AlignRight);
        // The clamp affects only the text shown; a kind outside 0 and 1 stays unchanged in the
        // record.
        row->setText(1, kind->itemText(std::clamp(s.kind, 0, 1)));
        row->setText(2, QString::number(s.position));
        row->setTextAlignment(2, Qt::AlignCenter);
    }
    OnSelectionChange();
}

std::vector<int> CCrosSectSetupDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (m_pList->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void CCrosSectSetupDlg::OnSelectionChange()
{
    const auto rows = SelectedRows();
    for (int id : {IDC_COLOR, IDC_KIND, IDC_SPIN})
        enableItem(id, !rows.empty());
    // A kind of -1 stands for none or mixed and leaves the combo box without a selection.
    m_nKind = -1;
    m_strValue.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& s = m_Sections[static_cast<std::size_t>(rows[i])];
        // The first selected record sets the common values and the others are compared with it.
        // Colours that differ leave 0 as the common colour.
        if (i == 0) {
            m_nMinPos = m_nMaxPos = s.position;
            m_nKind = s.kind;
            m_crCommon = s.color;
            continue;
        }
        m_nMinPos = std::min(m_nMinPos, s.position);
        m_nMaxPos = std::max(m_nMaxPos, s.position);
        if (s.kind != m_nKind)
            m_nKind = -1;
        if (s.color != m_crCommon)
            m_crCommon = 0;
    }
    // A position is shown only when the selection shares it. Positions 10 and 30 leave the field
    // blank but keep 10 and 30 as the bounds for the next step.
    if (!rows.empty() && m_nMinPos == m_nMaxPos)
        m_strValue = std::to_string(m_nMinPos);
    setItemText(IDC_VALUE, m_strValue);
    item<QComboBox>(IDC_KIND)->setCurrentIndex(m_nKind);
    m_pBar->update();
}

void CCrosSectSetupDlg::OnAdd()
{
    TAG_CROSS_SECTION fresh;
    // A new record starts with kind, position and colour at 0.
    std::memset(&fresh, 0, sizeof fresh);
    m_Sections.push_back(fresh);
    FillList();
}

void CCrosSectSetupDlg::OnRemove()
{
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    // The records to keep are copied out instead of erasing in place, so the row numbers collected
    // above stay right throughout the loop.
    std::vector<TAG_CROSS_SECTION> kept;
    for (std::size_t i = 0; i < m_Sections.size(); ++i)
        if (std::find(rows.begin(), rows.end(), static_cast<int>(i)) == rows.end())
            kept.push_back(m_Sections[i]);
    m_Sections = std::move(kept);
    FillList();
}

void CCrosSectSetupDlg::OnKindChange()
{
    auto* box = item<QComboBox>(IDC_KIND);
    m_nKind = box->currentIndex();
    if (m_nKind < 0)
        return;
    for (int r : SelectedRows()) {
        // Record and row text are changed together without FillList, which would lose the
        // selection.
        m_Sections[static_cast<std::size_t>(r)].kind = m_nKind;
        m_pList->topLevelItem(r)->setText(1, box->itemText(m_nKind));
    }
}

void CCrosSectSetupDlg::OnPositionSpin(bool up)
{
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    // A step gathers the selection on one position: from 10 and 30, up puts all on 11 and down
    // puts all on 29. The sum is made in 64 bits so that it cannot overflow before the clamp.
    const std::int64_t wanted = up ? std::int64_t{m_nMinPos} + 1 : std::int64_t{m_nMaxPos} - 1;
    const auto position = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, kMaxPosition));
    m_nMinPos = m_nMaxPos = position;
    for (int r : rows) {
        m_Sections[static_cast<std::size_t>(r)].position = position;
        m_pList->topLevelItem(r)->setText(2, QString::number(position));
    }
    OnSelectionChange();
}

void CCrosSectSetupDlg::OnColor()
{
    // Brings m_crCommon up to date, so that the chooser opens with the shared colour, or with 0
    // for a mixed selection.
    OnSelectionChange();
    std::uint32_t color = m_crCommon;
    if (!chooseColor || !chooseColor(color))
        return;
    for (int r : SelectedRows())
        m_Sections[static_cast<std::size_t>(r)].color = color;
    OnSelectionChange();
}

bool CCrosSectSetupDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBar && event->type() == QEvent::Paint) {
        DrawColorBar();
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

// Swatches beside the rows: each record's colour from one pixel below its row's top to the
// row's bottom, lined up with the list under its header.
void CCrosSectSetupDlg::DrawColorBar()
{
    QPainter painter(m_pBar);
    // Where the first row begins, in the bar's own coordinates: both widgets are mapped to the
    // dialog, since they need not start at the same height.
    const int top = m_pList->mapTo(this, QPoint(0, 0)).y() - m_pBar->mapTo(this, QPoint(0, 0)).y() +
                    m_pList->header()->height() + m_pList->frameWidth();
    painter.fillRect(m_pBar->rect(), palette().window());
    painter.fillRect(QRect(0, 0, m_pBar->width(), top), palette().button());
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QRect row = m_pList->visualItemRect(m_pList->topLevelItem(i));
        // Row rectangles move with scrolling, so rows above the view have a negative bottom and
        // are passed over.
        if (row.isEmpty() || row.bottom() < 0)
            continue;
        // With top = 27, a first row 20 high gets a swatch from 28 to 46, leaving a one pixel gap
        // above.
        const QRect swatch(1, top + row.top() + 1, m_pBar->width() - 2, row.height() - 1);
        // Rows run downwards, so once one starts below the bar the rest do too.
        if (swatch.top() >= m_pBar->height())
            break;
        // Clipped at top so that a row scrolled halfway out does not paint over the strip beside
        // the header.
        painter.fillRect(swatch.intersected(QRect(0, top, m_pBar->width(), m_pBar->height() - top)),
                         ColorOf(m_Sections[static_cast<std::size_t>(i)].color));
    }
}
