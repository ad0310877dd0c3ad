/*
 * Lays out the settings dialog, fills it from the members its caller has set, and takes the user's
 * changes back. Plain fields travel through doDataExchange. Frequencies are held in Hz but shown
 * in kHz, so they have their own path: a typed or spun value goes to a member, then through
 * EditInterval to SpectralIntervalChain, and the resulting edges are shown again. The ticks of the
 * column list decide which interval controls are enabled, so the list has to be filled before
 * those controls are updated. The column records behind the list are written in onOK, after the
 * interval range has passed its check.
 */
#include "wave/shell/table/CMainParamDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "wave/shell/base/AcceleratingSpin.h"
#include "wave/shell/table/FrameParamFormatter.h"
#include "wave/shell/table/SpectralIntervalChain.h"

namespace {

// Bounds the count box, the interval rows of the list and the loops over m_Intervals.view, so
// these have to change together. Interval numbers are shown from 1 to 7 but stored as indexes 0 to
// 6.
constexpr int kIntervals = 7;
constexpr int kEditWidth = 70;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Controls of the interval group that follow the group's own enabling.
constexpr int kIntervalLabels[] = {26201, 26202, 26203, 26204, 26205, 26206, 26207};

} // namespace

// The interval defaults stand until the caller overwrites m_Intervals, before the dialog runs. The
// controls are created here without their texts; SetTexts supplies those in onInitDialog.
CMainParamDlg::CMainParamDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CMainParamDlg");
    m_Intervals.kind = SpectralIntervalChain::Unceasing;
    m_Intervals.widthKind = SpectralIntervalChain::Equal;
    m_Intervals.count = kIntervals;
    m_Intervals.width = 10000;
    BuildControls();
}

// Limits the settings in place, field by field, so the caller's struct is changed. The order
// matters for T0res alone, which is measured against T0 limits that must already be clamped.
void CMainParamDlg::BoundBatchSettings(LambSearchSettings& s)
{
    auto percent = [](double& v) { v = std::clamp(v, 0.0, 100.0); };
    // A step of 0 or less becomes 0.1, so a search that advances by it moves forward. For example
    // -2 gives 0.1, 0.05 stays 0.05 and 250 gives 100.
    auto step = [](double& v) { v = v <= 0 ? 0.1 : std::min(v, 100.0); };
    percent(s.Dmin);
    percent(s.Dmax);
    percent(s.A0);
    percent(s.S0);
    step(s.Dres);
    step(s.Lres);
    s.Lmin = std::clamp(s.Lmin, 1, 100000);
    s.Lmax = std::clamp(s.Lmax, 0, 100000);
    s.T0min = std::clamp(s.T0min, -9000, 9000);
    s.T0max = std::clamp(s.T0max, -9000, 9000);
    // The step may not exceed the distance between the two limits. With T0min -100 and T0max 200 a
    // step of 500 becomes 300; equal limits bring a positive step down to 0.
    s.T0res = std::min(s.T0res, std::abs(s.T0max - s.T0min));
    s.Fmin = std::clamp(s.Fmin, 0, 2000);
    s.Fmax = std::clamp(s.Fmax, 0, 2000);
}

// Creates the controls first and connects them last, because the connections look the controls up
// by id. The frequency edits are connected in one loop over m_FrequencyEdits, which the spin
// helper fills on the way.
void CMainParamDlg::BuildControls()
{
    auto edit = [this](int id) {
        auto* e = addItem(id, new QLineEdit);
        e->setFixedWidth(kEditWidth);
        return e;
    };
    auto label = [this](int id) { return addItem(id, new QLabel); };
    // Creating a spin also registers the edit beside it in m_FrequencyEdits. An edit created
    // without a spin gets no kHz handling in the connection loop below and needs a connection of
    // its own, as the page size has.
    auto spin = [this](int id, int editId) {
        auto* s = addItem(id, new AcceleratingSpin);
        s->setFixedWidth(18);
        s->onStep = [this, id](int delta) { OnSpin(id, delta); };
        m_FrequencyEdits.push_back(editId);
        return s;
    };
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left);
    root->addLayout(right);

    auto* table = addItem(26181, new QGroupBox);
    auto* tg = new QGridLayout(table);
    tg->addWidget(label(IDC_PAGE_LABEL), 0, 0);
    tg->addWidget(edit(IDC_PAGE_SIZE), 0, 1);
    auto* scroll = addItem(IDC_PAGE_SCROLL, new QScrollBar(Qt::Vertical));
    // The bar serves as a pair of up and down arrows. Its range of 0 to 2 with the value in the
    // middle leaves room for a step either way.
    scroll->setRange(0, 2);
    scroll->setValue(1);
    scroll->setFixedHeight(24);
    tg->addWidget(scroll, 0, 2);
    tg->addWidget(addItem(IDC_SAVE_SORT, new QCheckBox), 1, 0, 1, 3);
    left->addWidget(table);

    auto* corr = addItem(26182, new QGroupBox);
    auto* cg = new QGridLayout(corr);
    cg->addWidget(label(26183), 0, 0);
    cg->addWidget(edit(IDC_CORR_MAX), 0, 1);
    cg->addWidget(spin(IDC_CORR_MAX_SPIN, IDC_CORR_MAX), 0, 2);
    cg->addWidget(label(26184), 1, 0);
    cg->addWidget(edit(IDC_CORR_MIN), 1, 1);
    cg->addWidget(spin(IDC_CORR_MIN_SPIN, IDC_CORR_MIN), 1, 2);
    cg->addWidget(label(26185), 2, 0);
    cg->addWidget(edit(IDC_MAX_SPECTRUM), 2, 1);
    left->addWidget(corr);

    auto* columns = addItem(26186, new QGroupBox);
    auto* colLayout = new QVBoxLayout(columns);
    m_pList = addItem(IDC_COLUMNS, new QListWidget);
    colLayout->addWidget(m_pList);
    left->addWidget(columns, 1);

    auto* intervals = addItem(IDC_INTERVAL_GROUP, new QGroupBox);
    auto* ig = new QGridLayout(intervals);
    ig->addWidget(addItem(IDC_UNCEASING, new QRadioButton), 0, 0, 1, 2);
    ig->addWidget(addItem(IDC_FREE, new QRadioButton), 0, 2, 1, 2);
    ig->addWidget(label(kIntervalLabels[0]), 1, 0);
    ig->addWidget(addItem(IDC_COUNT, new QComboBox), 1, 1);
    ig->addWidget(label(kIntervalLabels[1]), 1, 2);
    ig->addWidget(addItem(IDC_WIDTH_KIND, new QComboBox), 1, 3);
    ig->addWidget(label(kIntervalLabels[2]), 2, 0);
    ig->addWidget(edit(IDC_WIDTH), 2, 1);
    ig->addWidget(spin(IDC_WIDTH_SPIN, IDC_WIDTH), 2, 2);
    ig->addWidget(label(kIntervalLabels[3]), 3, 0);
    ig->addWidget(edit(IDC_FIRST_FREQ), 3, 1);
    ig->addWidget(spin(IDC_FIRST_SPIN, IDC_FIRST_FREQ), 3, 2);
    ig->addWidget(label(kIntervalLabels[4]), 4, 0);
    ig->addWidget(addItem(IDC_CURRENT, new QComboBox), 4, 1);
    ig->addWidget(label(kIntervalLabels[5]), 5, 0);
    ig->addWidget(edit(IDC_UPPER), 5, 1);
    ig->addWidget(spin(IDC_UPPER_SPIN, IDC_UPPER), 5, 2);
    ig->addWidget(label(kIntervalLabels[6]), 6, 0);
    ig->addWidget(edit(IDC_LOWER), 6, 1);
    ig->addWidget(spin(IDC_LOWER_SPIN, IDC_LOWER), 6, 2);
    right->addWidget(intervals);

    auto* disp = addItem(26187, new QGroupBox);
    auto* dg = new QGridLayout(disp);
    dg->addWidget(label(26188), 0, 1);
    dg->addWidget(label(26189), 0, 2);
    dg->addWidget(label(26190), 0, 3);
    // Each row holds the id of its switch and then its minimum, maximum and step fields; 0 means
    // there is no such control. The first row therefore has no check box, and the last has no step
    // field.
    const int rows[4][4] = {{0, IDC_DMIN, IDC_DMAX, IDC_DRES},
                            {IDC_USE_L, IDC_LMIN, IDC_LMAX, IDC_LRES},
                            {IDC_USE_T0, IDC_T0MIN, IDC_T0MAX, IDC_T0RES},
                            {IDC_USE_F, IDC_FMIN, IDC_FMAX, 0}};
    const int rowLabels[4] = {26191, 26192, 26193, 26194};
    for (int r = 0; r < 4; ++r) {
        auto* row = new QHBoxLayout;
        if (rows[r][0])
            row->addWidget(addItem(rows[r][0], new QCheckBox));
        row->addWidget(label(rowLabels[r]));
        dg->addLayout(row, r + 1, 0);
        for (int c = 1; c < 4; ++c)
            if (rows[r][c])
                dg->addWidget(edit(rows[r][c]), r + 1, c);
    }
    dg->addWidget(addItem(IDC_USE_A0, new QCheckBox), 5, 0);
    dg->addWidget(edit(IDC_A0), 5, 1);
    dg->addWidget(addItem(IDC_USE_S0, new QCheckBox), 6, 0);
    dg->addWidget(edit(IDC_S0), 6, 1);
    dg->addWidget(label(26195), 5, 2);
    dg->addWidget(addItem(IDC_SHOW_RECOGNITION, new QCheckBox), 7, 0, 1, 4);
    right->addWidget(disp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addItem(1, new QPushButton));
    buttons->addWidget(addItem(2, new QPushButton));
    right->addStretch();
    right->addLayout(buttons);

    // editingFinished comes on Enter or when the field loses the focus, not at each key, so a
    // half-typed frequency isn't applied. The id is captured by value because the handler outlives
    // the loop variable.
    for (int editId : m_FrequencyEdits) {
        connect(item<QLineEdit>(editId), &QLineEdit::editingFinished, this, [this, editId] {
            if (editId == IDC_CORR_MAX || editId == IDC_CORR_MIN)
                OnCorrelationEdited(editId == IDC_CORR_MAX);
            else
                OnIntervalFieldEdited(editId);
        });
    }
    connect(item<QPushButton>(1), &QPushButton::clicked, this, &CMainParamDlg::accept);
    connect(item<QPushButton>(2), &QPushButton::clicked, this, &CMainParamDlg::reject);
    connect(item<QLineEdit>(IDC_PAGE_SIZE), &QLineEdit::editingFinished, this, &CMainParamDlg::OnPageSizeEdited);
    connect(scroll, &QScrollBar::actionTriggered, this, [this, scroll](int action) {
        // On a vertical bar the upper arrow is the Sub action, so up makes the page larger and
        // down makes it smaller. The values 10 and -10 are codes for a page step, which
        // OnPageScroll turns into an amount.
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnPageScroll(1); break;
        case QAbstractSlider::SliderSingleStepAdd: OnPageScroll(-1); break;
        case QAbstractSlider::SliderPageStepSub: OnPageScroll(10); break;
        case QAbstractSlider::SliderPageStepAdd: OnPageScroll(-10); break;
        default: break;
        }
        // Qt sends actionTriggered after the slider position has moved but before the value
        // follows it. Setting the position back to 1 here keeps the bar centred, so the next click
        // can again go either way.
        scroll->setSliderPosition(1);
    });
    // The activated signal reports a choice by the user and isn't sent by setCurrentIndex.
    // FillIntervalBoxes can thus set the boxes without starting these handlers.
    connect(item<QComboBox>(IDC_COUNT), qOverload<int>(&QComboBox::activated), this, &CMainParamDlg::OnCountChange);
    connect(item<QComboBox>(IDC_WIDTH_KIND), qOverload<int>(&QComboBox::activated), this,
            &CMainParamDlg::OnWidthKindChange);
    connect(item<QComboBox>(IDC_CURRENT), qOverload<int>(&QComboBox::activated), this,
            &CMainParamDlg::OnCurrentIntervalChange);
    for (int id : {IDC_UNCEASING, IDC_FREE})
        connect(item<QRadioButton>(id), &QRadioButton::clicked, this, &CMainParamDlg::OnModeChange);
    for (int id : {IDC_USE_A0, IDC_USE_S0, IDC_USE_T0, IDC_USE_L, IDC_USE_F})
        connect(item<QCheckBox>(id), &QCheckBox::clicked, this, &CMainParamDlg::EnableDispersionRows);
    // Unlike activated, itemChanged is also sent when the program changes a row's flags or tick.
    // The methods that do so put a QSignalBlocker on the list for that reason.
    connect(m_pList, &QListWidget::itemChanged, this, [this] { OnColumnChecked(); });
}

void CMainParamDlg::SetTexts()
{
    setWindowTitle(Q(text(25017)));
    const std::pair<int, std::uint32_t> texts[] = {
        {26181, 25018}, {IDC_PAGE_LABEL, 25019}, {IDC_SAVE_SORT, 25020}, {26182, 25021}, {26183, 25022},
        {26184, 25023}, {26185, 25024}, {26186, 25025}, {IDC_INTERVAL_GROUP, 25026}, {IDC_UNCEASING, 25027},
        {IDC_FREE, 25028}, {kIntervalLabels[0], 25029}, {kIntervalLabels[1], 25030},
        {kIntervalLabels[2], 25031}, {kIntervalLabels[3], 25032}, {kIntervalLabels[4], 25033},
        {kIntervalLabels[5], 25034}, {kIntervalLabels[6], 25035}, {26187, 25036}, {26188, 25037},
        {26189, 25038}, {26190, 25039}, {26191, 25040}, {26192, 25041}, {26193, 25042}, {26194, 25043},
        {IDC_USE_A0, 25044}, {IDC_USE_S0, 25045}, {IDC_SHOW_RECOGNITION, 25046}, {26195, 25047},
        {1, 25077}, {2, 25079}};
    // A group box carries its text as a title, so it is told apart by asking for the id as a
    // QGroupBox; ids that are not group boxes take the other branch. An id added to the table
    // above must belong to a control BuildControls has made.
    for (const auto& [id, textId] : texts) {
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(Q(text(textId)));
        else
            setItemTextId(id, textId);
    }
}

// The order of the steps matters. The count and the current index are bounded before they select
// entries, the boxes and the list are filled before ShowCurrentInterval reads them, and the
// enabling comes after the controls have their values.
bool CMainParamDlg::onInitDialog()
{
    SetTexts();
    // A count of 0 becomes 1 and a count above 7 becomes 7. The lower bound also protects the next
    // line, where count - 1u would wrap to 4294967295 for a count of 0.
    m_Intervals.count = static_cast<std::uint8_t>(std::clamp<int>(m_Intervals.count, 1, kIntervals));
    m_nCurInterval = std::min<std::uint32_t>(m_nCurInterval, m_Intervals.count - 1u);
    // The position in this box is the width kind itself, since OnWidthKindChange stores
    // currentIndex. The entries must stay in the numeric order of the kinds.
    auto* kinds = item<QComboBox>(IDC_WIDTH_KIND);
    for (int k = 0; k < 7; ++k)
        kinds->addItem(Q(text(26111 + static_cast<std::uint32_t>(k))), k);
    auto* count = item<QComboBox>(IDC_COUNT);
    for (int i = 1; i <= kIntervals; ++i)
        count->addItem(QString::number(i));
    // Sends the plain members to their controls. The kHz fields are not part of the exchange, so
    // the ShowHz calls that follow and ShowCorrelation further down fill them.
    updateData(false);
    ShowHz(IDC_WIDTH, m_Intervals.width);
    ShowHz(IDC_FIRST_FREQ, m_nFirstFreq);
    FillColumnList();
    FillIntervalBoxes();
    ShowCurrentInterval();
    for (int id : {IDC_CORR_MAX, IDC_CORR_MAX_SPIN, IDC_CORR_MIN, IDC_CORR_MIN_SPIN, IDC_MAX_SPECTRUM})
        enableItem(id, m_bGeneralMode);
    ShowCorrelation();
    EnableDispersionRows();
    return true;
}

// Serves both directions, members to controls and back. The correlation limits, the interval
// edges, the equal width and the first frequency are left out because their handlers convert
// between kHz and Hz.
void CMainParamDlg::doDataExchange(DataExchange& dx)
{
    // The exchange works on an int while the settings are bools, so the value passes through a
    // temporary that is converted before and after.
    auto flag = [&dx](int id, bool& value) {
        int v = value ? 1 : 0;
        dx.check(id, v);
        value = v != 0;
    };
    dx.unsignedInt(IDC_PAGE_SIZE, m_nPageSize, 0, 0xFFFFFFFFu);
    flag(IDC_SAVE_SORT, m_bSaveSort);
    dx.unsignedInt(IDC_MAX_SPECTRUM, m_nMaxSpectrum, 1, 1000000);
    int mode = m_Intervals.kind;
    dx.radio(IDC_UNCEASING, 2, mode);
    // With neither button chosen the mode can be negative, and -1 stored in an 8-bit field would
    // read as 255. It is taken as 0, the first button.
    m_Intervals.kind = static_cast<std::uint8_t>(std::max(mode, 0));
    dx.number(IDC_DMIN, m_Search.Dmin);
    dx.number(IDC_DMAX, m_Search.Dmax);
    dx.number(IDC_DRES, m_Search.Dres);
    dx.integer(IDC_LMIN, m_Search.Lmin);
    dx.integer(IDC_LMAX, m_Search.Lmax);
    dx.number(IDC_LRES, m_Search.Lres);
    dx.integer(IDC_T0MIN, m_Search.T0min);
    dx.integer(IDC_T0MAX, m_Search.T0max);
    dx.integer(IDC_T0RES, m_Search.T0res);
    dx.integer(IDC_FMIN, m_Search.Fmin);
    dx.integer(IDC_FMAX, m_Search.Fmax);
    dx.number(IDC_A0, m_Search.A0);
    dx.number(IDC_S0, m_Search.S0);
    flag(IDC_USE_A0, m_Search.useA0);
    flag(IDC_USE_S0, m_Search.useS0);
    flag(IDC_USE_T0, m_Search.useT0);
    flag(IDC_USE_L, m_Search.useL);
    flag(IDC_USE_F, m_Search.useF);
    flag(IDC_SHOW_RECOGNITION, m_bShowRecognition);
}

// ---- column list ----

void CMainParamDlg::FillColumnList()
{
    // Setting the flags and the tick of a new row sends itemChanged, which would run
    // UpdateIntervalControls again and again on a list that is only partly filled.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    FrameParamFormatter names(strings(), &prompt(), m_pColumns);
    auto add = [this](const std::string& name, bool ticked, bool enabled) {
        auto* row = new QListWidgetItem(Q(name), m_pList);
        row->setFlags(Qt::ItemIsUserCheckable | (enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags));
        row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    };
    // The list rows follow the column records one to one: fixed columns first, then the interval
    // statistics. With 29 and 6 these are rows 0 to 28 and 29 to 34, and in file mode the seven
    // intervals follow as rows 35 to 41. onOK and UpdateIntervalControls compute their rows from
    // the same layout.
    const int descriptors = static_cast<int>(m_nFixedColumns + m_nIntervalKinds);
    for (int j = 0; j < descriptors; ++j) {
        std::string name = names.ColumnName(j);
        if (j >= static_cast<int>(m_nFixedColumns))
            name += " " + text(20139);
        // Row 0 is disabled, so the user can't change the tick of the first column. Without column
        // records the rows are listed unticked.
        add(name, m_pColumns && m_pColumns[j].shown != 0, j != 0);
    }
    if (!m_bGeneralMode) {
        for (int i = 0; i < kIntervals; ++i)
            add(plat::format("%s %s%d", text(20139), text(20140), i + 1), m_Intervals.view[i] != 0,
                i < m_Intervals.count);
    }
    // The list is made wide enough for its longest text plus one average character and 50 pixels,
    // so names in a long translation can be read in full.
    const QFontMetrics fm(m_pList->font());
    int widest = 0;
    for (int r = 0; r < m_pList->count(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(m_pList->item(r)->text()));
    m_pList->setMinimumWidth(widest + 10 + fm.averageCharWidth() + 40);
}

// Counts the ticks in the list, not the shown flags of the records, because the records keep their
// old values until OK. A result of 0 disables the interval controls.
int CMainParamDlg::CheckedStatistics() const
{
    int checked = 0;
    for (std::uint32_t k = 0; k < m_nIntervalKinds; ++k)
        if (auto* row = m_pList->item(static_cast<int>(m_nFixedColumns + k)); row && row->checkState() == Qt::Checked)
            ++checked;
    return checked;
}

void CMainParamDlg::OnColumnChecked()
{
    UpdateIntervalControls();
}

// ---- interval group ----

void CMainParamDlg::FillIntervalBoxes()
{
    // The entries depend on the number of intervals, so this box is rebuilt whenever the count
    // changes. m_nCurInterval must already be below the count, or no entry would be selected.
    auto* current = item<QComboBox>(IDC_CURRENT);
    current->clear();
    for (int i = 1; i <= m_Intervals.count; ++i)
        current->addItem(QString::number(i));
    current->setCurrentIndex(static_cast<int>(m_nCurInterval));
    item<QComboBox>(IDC_COUNT)->setCurrentIndex(m_Intervals.count - 1);
    item<QComboBox>(IDC_WIDTH_KIND)->setCurrentIndex(m_Intervals.widthKind);
}

// Derives what can be edited from three things: the dialog's mode, whether a statistic is ticked,
// and whether the edges are free. In file mode it also copies the interval ticks into
// m_Intervals.view, so the view flags follow the list at each change.
void CMainParamDlg::UpdateIntervalControls()
{
    const bool statistics = CheckedStatistics() > 0;
    const int first = static_cast<int>(m_nFixedColumns + m_nIntervalKinds);
    if (!m_bGeneralMode) {
        // setFlags sends itemChanged, which leads back to this method through OnColumnChecked;
        // without the block it would call itself.
        const QSignalBlocker block(m_pList);
        for (int i = 0; i < kIntervals; ++i) {
            QListWidgetItem* row = m_pList->item(first + i);
            if (!row)
                continue;
            m_Intervals.view[i] = row->checkState() == Qt::Checked ? 1 : 0;
            row->setFlags(Qt::ItemIsUserCheckable |
                          (i < m_Intervals.count && statistics ? Qt::ItemIsEnabled : Qt::NoItemFlags));
        }
    }
    // The last fixed column, row 28 when there are 29, is tied to the interval statistics and can
    // be ticked only while at least one of them is.
    if (QListWidgetItem* last = m_pList->item(static_cast<int>(m_nFixedColumns) - 1)) {
        const QSignalBlocker block(m_pList);
        last->setFlags(Qt::ItemIsUserCheckable | (statistics ? Qt::ItemIsEnabled : Qt::NoItemFlags));
    }
    for (int id : {IDC_PAGE_LABEL, IDC_PAGE_SIZE, IDC_PAGE_SCROLL})
        enableItem(id, m_bGeneralMode);
    const bool e = statistics && !m_bGeneralMode;
    const int kind = m_Intervals.widthKind;
    // Either the user sets the edges or they follow from the first frequency and the widths. Free
    // edges make the first frequency read-only; otherwise the two edge fields are read-only. The
    // spins are enabled to match.
    const bool freeEdges = kind == SpectralIntervalChain::Free || m_Intervals.kind == SpectralIntervalChain::FreeIntervals;
    enableItem(IDC_INTERVAL_GROUP, e);
    for (int id : kIntervalLabels)
        enableItem(id, e);
    for (int id : {IDC_UNCEASING, IDC_FREE, IDC_COUNT, IDC_WIDTH_KIND, IDC_CURRENT})
        enableItem(id, e);
    // The width field applies to equal widths alone; the other width kinds leave it disabled.
    enableItem(IDC_WIDTH, e && kind == SpectralIntervalChain::Equal);
    enableItem(IDC_WIDTH_SPIN, e && kind == SpectralIntervalChain::Equal);
    enableItem(IDC_FIRST_FREQ, e);
    item<QLineEdit>(IDC_FIRST_FREQ)->setReadOnly(freeEdges);
    enableItem(IDC_FIRST_SPIN, e && !freeEdges);
    for (int id : {IDC_UPPER, IDC_LOWER}) {
        enableItem(id, e);
        item<QLineEdit>(id)->setReadOnly(!freeEdges);
    }
    enableItem(IDC_UPPER_SPIN, e && freeEdges);
    enableItem(IDC_LOWER_SPIN, e && freeEdges);
}

// Takes the selected interval from the box, with an empty box counting as interval 0. In file mode
// its edges are loaded into m_nIntervalMax and m_nIntervalMin; in general mode those two members
// are shown as they are.
void CMainParamDlg::ShowCurrentInterval()
{
    const int selected = item<QComboBox>(IDC_CURRENT)->currentIndex();
    m_nCurInterval = static_cast<std::uint32_t>(std::max(selected, 0));
    UpdateIntervalControls();
    if (!m_bGeneralMode) {
        m_nIntervalMax = m_Intervals.end[m_nCurInterval];
        m_nIntervalMin = m_Intervals.begin[m_nCurInterval];
    }
    ShowHz(IDC_UPPER, m_nIntervalMax);
    ShowHz(IDC_LOWER, m_nIntervalMin);
}

void CMainParamDlg::CalcIntervals()
{
    SpectralIntervalChain::CalcIntervals(m_Intervals, m_nFirstFreq);
}

// Hands a change to the interval chain and shows what comes back. An edge of 1 means the upper
// limit was set and 0 the lower; -1 means the width or the first frequency changed. The chain
// works on m_Intervals and m_nFirstFreq directly, so both edges are read again afterwards.
void CMainParamDlg::EditInterval(int edge)
{
    m_nCurInterval = static_cast<std::uint32_t>(std::max(item<QComboBox>(IDC_CURRENT)->currentIndex(), 0));
    const std::uint32_t typed = edge == 1 ? m_nIntervalMax : m_nIntervalMin;
    const std::uint32_t firstBefore = m_nFirstFreq;
    SpectralIntervalChain::EditInterval(m_Intervals, m_nFirstFreq, static_cast<int>(m_nCurInterval), edge, typed);
    // The first frequency is passed by reference and can come back different. Its field is
    // rewritten only in that case.
    if (m_nFirstFreq != firstBefore)
        ShowHz(IDC_FIRST_FREQ, m_nFirstFreq);
    m_nIntervalMax = m_Intervals.end[m_nCurInterval];
    m_nIntervalMin = m_Intervals.begin[m_nCurInterval];
    ShowHz(IDC_UPPER, m_nIntervalMax);
    ShowHz(IDC_LOWER, m_nIntervalMin);
}

void CMainParamDlg::OnCountChange()
{
    m_Intervals.count = static_cast<std::uint8_t>(item<QComboBox>(IDC_COUNT)->currentIndex() + 1);
    // Keeps the current interval inside the new count: with the seventh interval shown (index 6)
    // and a new count of 3, the third (index 2) becomes current. This has to come before the boxes
    // are filled and the edges are looked up by that index.
    m_nCurInterval = std::min<std::uint32_t>(m_nCurInterval, m_Intervals.count - 1u);
    FillIntervalBoxes();
    ShowCurrentInterval();
}

void CMainParamDlg::OnWidthKindChange()
{
    m_Intervals.widthKind = static_cast<std::uint8_t>(std::max(item<QComboBox>(IDC_WIDTH_KIND)->currentIndex(), 0));
    CalcIntervals();
    ShowCurrentInterval();
}

// The mode decides whether the edges are free, so the controls are updated at once; then the edges
// are recalculated and the current interval is shown with its new values.
void CMainParamDlg::OnModeChange()
{
    m_Intervals.kind = item<QRadioButton>(IDC_FREE)->isChecked() ? SpectralIntervalChain::FreeIntervals
                                                                 : SpectralIntervalChain::Unceasing;
    UpdateIntervalControls();
    CalcIntervals();
    ShowCurrentInterval();
}

void CMainParamDlg::OnCurrentIntervalChange()
{
    ShowCurrentInterval();
}

// ---- frequencies in kHz ----

void CMainParamDlg::ShowHz(int id, std::uint32_t hz)
{
    // Shows Hz as kHz with three decimals, so each whole Hz stays visible: 12345 becomes 12.345.
    // Clearing the modified mark afterwards tells OnSpin that the text matches the member.
    setItemText(id, plat::format("%5.3f", hz * 0.001));
    if (auto* e = item<QLineEdit>(id))
        e->setModified(false);
}

std::uint32_t CMainParamDlg::ReadHz(int id) const
{
    return SpectralIntervalChain::HzFromText(itemText(id));
}

void CMainParamDlg::ShowCorrelation()
{
    ShowHz(IDC_CORR_MAX, m_nCorrMax);
    ShowHz(IDC_CORR_MIN, m_nCorrMin);
}

void CMainParamDlg::OnCorrelationEdited(bool maximum)
{
    (maximum ? m_nCorrMax : m_nCorrMin) = ReadHz(maximum ? IDC_CORR_MAX : IDC_CORR_MIN);
    // Crossed limits are exchanged rather than refused. With a maximum of 300000 Hz, a typed
    // minimum of 400 kHz gives 400000 as the maximum and 300000 as the minimum, and both fields
    // are rewritten.
    if (m_nCorrMax < m_nCorrMin)
        std::swap(m_nCorrMax, m_nCorrMin);
    ShowCorrelation();
}

// Returns true when the upper limit lies below the lower one; equal limits are accepted. It then
// warns the user and puts the focus on the field named by id with its text selected, ready to be
// typed over.
bool CMainParamDlg::InvalidRange(int id)
{
    if (m_nIntervalMax >= m_nIntervalMin)
        return false;
    prompt().messageBox(text(57759), std::string(), plat::MB_OK | plat::MB_ICONWARNING);
    if (auto* e = item<QLineEdit>(id)) {
        e->selectAll();
        e->setFocus();
    }
    return true;
}

void CMainParamDlg::OnIntervalFieldEdited(int id)
{
    const std::uint32_t hz = ReadHz(id);
    switch (id) {
    case IDC_WIDTH:
        m_Intervals.width = hz;
        ShowHz(id, hz);
        EditInterval(-1);
        break;
    case IDC_FIRST_FREQ:
        m_nFirstFreq = hz;
        ShowHz(id, hz);
        EditInterval(-1);
        break;
    // The typed limit goes into the member before it is checked. If it is refused, the intervals
    // keep their edges but the member keeps the wrong value, so the check in onOK still holds the
    // dialog open.
    case IDC_UPPER:
        m_nIntervalMax = hz;
        if (!InvalidRange(IDC_UPPER)) {
            ShowHz(id, hz);
            EditInterval(1);
        }
        break;
    // There is no ShowHz here because EditInterval shows both limits again.
    case IDC_LOWER:
        m_nIntervalMin = hz;
        if (!InvalidRange(IDC_LOWER))
            EditInterval(0);
        break;
    default:
        break;
    }
}

// Finds the value and the field that belong to the spin, adds the step, holds the result in range,
// shows it and passes interval values on to EditInterval. An id that isn't in the table is
// ignored.
void CMainParamDlg::OnSpin(int id, int delta)
{
    struct Pair {
        int spin, edit;
        std::uint32_t* value;
    };
    const Pair pairs[] = {{IDC_CORR_MAX_SPIN, IDC_CORR_MAX, &m_nCorrMax}, {IDC_CORR_MIN_SPIN, IDC_CORR_MIN, &m_nCorrMin},
                          {IDC_WIDTH_SPIN, IDC_WIDTH, &m_Intervals.width}, {IDC_FIRST_SPIN, IDC_FIRST_FREQ, &m_nFirstFreq},
                          {IDC_UPPER_SPIN, IDC_UPPER, &m_nIntervalMax}, {IDC_LOWER_SPIN, IDC_LOWER, &m_nIntervalMin}};
    const auto* pair = std::find_if(std::begin(pairs), std::end(pairs), [id](const Pair& p) { return p.spin == id; });
    if (pair == std::end(pairs))
        return;
    // Text that was typed but not yet taken over is read first, so the step starts from what the
    // user sees and not from the older member.
    if (auto* e = item<QLineEdit>(pair->edit); e && e->isModified())
        *pair->value = ReadHz(pair->edit);
    // The sum is formed in 64 bits so that both ends can be caught: 500 with a step of -1000 gives
    // 0, and a sum beyond 4294967295 stays there instead of wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(*pair->value) + delta;
    *pair->value = sum < 0 ? 0u : static_cast<std::uint32_t>(std::min<std::int64_t>(sum, 0xFFFFFFFFll));
    // A spun limit stops when it meets its partner, whereas typed correlation limits are
    // exchanged. Holding the upper spin down therefore ends at the lower limit and doesn't push it
    // along.
    if (id == IDC_CORR_MAX_SPIN)
        m_nCorrMax = std::max(m_nCorrMax, m_nCorrMin);
    else if (id == IDC_CORR_MIN_SPIN)
        m_nCorrMin = std::min(m_nCorrMin, m_nCorrMax);
    else if (id == IDC_UPPER_SPIN)
        m_nIntervalMax = std::max(m_nIntervalMax, m_nIntervalMin);
    else if (id == IDC_LOWER_SPIN)
        m_nIntervalMin = std::min(m_nIntervalMin, m_nIntervalMax);
    ShowHz(pair->edit, *pair->value);
    switch (id) {
    case IDC_WIDTH_SPIN:
    case IDC_FIRST_SPIN: EditInterval(-1); break;
    case IDC_UPPER_SPIN: EditInterval(1); break;
    case IDC_LOWER_SPIN: EditInterval(0); break;
    default: break;
    }
}

// ---- page size ----

void CMainParamDlg::OnPageSizeEdited()
{
    // The text is turned into a number and written back, so the field shows the size that is
    // really used.
    m_nPageSize = SpectralIntervalChain::PageSizeFromText(itemText(IDC_PAGE_SIZE));
    setItemText(IDC_PAGE_SIZE, plat::format("%u", m_nPageSize));
}

void CMainParamDlg::OnPageScroll(int step)
{
    // Page steps move by a tenth of the size, at least 10; the size wraps at both ends.
    const std::int64_t size = m_nPageSize;
    // Signed 64-bit values let the next size drop below 0 before it is tested. A page step from
    // 250 moves by 25 to 275, and from 50 by the minimum of 10 to 60.
    std::int64_t delta = step;
    if (step == 10 || step == -10)
        delta = (step > 0 ? 1 : -1) * std::max<std::int64_t>(size / 10, 10);
    const std::int64_t next = size + delta;
    // The test depends on the direction, so each end leads to the other. Going up, reaching
    // kMaxPageSize gives 10; going down, a result of 10 or less gives kMaxPageSize, as with a page
    // step from 15, which would be 5.
    if (delta > 0 && next >= kMaxPageSize)
        m_nPageSize = 10;
    else if (delta < 0 && next <= 10)
        m_nPageSize = kMaxPageSize;
    else
        m_nPageSize = static_cast<std::uint32_t>(next);
    setItemText(IDC_PAGE_SIZE, plat::format("%u", m_nPageSize));
}

// ---- dispersion rows ----

void CMainParamDlg::EnableDispersionRows()
{
    // Each group of fields follows its own check box. The D fields have no switch and stay as they
    // are. onInitDialog calls this after the boxes have been set from the members.
    const auto on = [this](int id) { return isItemChecked(id); };
    for (int id : {IDC_LMIN, IDC_LMAX, IDC_LRES})
        enableItem(id, on(IDC_USE_L));
    for (int id : {IDC_T0MIN, IDC_T0MAX, IDC_T0RES})
        enableItem(id, on(IDC_USE_T0));
    for (int id : {IDC_FMIN, IDC_FMAX})
        enableItem(id, on(IDC_USE_F));
    enableItem(IDC_A0, on(IDC_USE_A0));
    enableItem(IDC_S0, on(IDC_USE_S0));
}

// ---- OK ----

void CMainParamDlg::onOK()
{
    // This check comes before anything is written to the caller's column records, so a refused OK
    // leaves them untouched.
    if (InvalidRange(IDC_UPPER))
        return;
    if (m_pColumns) {
        // The row number is also the record number. The interval rows after these need no work
        // here, because UpdateIntervalControls has kept m_Intervals.view up to date.
        const int descriptors = static_cast<int>(m_nFixedColumns + m_nIntervalKinds);
        for (int j = 0; j < descriptors; ++j)
            if (QListWidgetItem* row = m_pList->item(j))
                m_pColumns[j].shown = row->checkState() == Qt::Checked ? 1 : 0;
    }
    if (m_bGeneralMode) {
        OnCorrelationEdited(true);
        OnCorrelationEdited(false);
    }
    OnPageSizeEdited();
    DialogBase::onOK();
}
