/*
 * Builds the print setup dialog for either of two programs and turns the operator's picks into the
 * m_settings record. The constructor makes the controls, onInitDialog gives them texts and fills
 * them from the record, buttons and double clicks move lines between the two lists, and onOK
 * writes the result back. Each list line carries its index into the windows given on entry, so
 * sorting and moving do not lose its window. The graphs per page are stored as soon as a radio
 * button is switched on, without waiting for onOK.
 */
#include "common/ui/CPrintSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "platform/Format.h"

namespace {

// The static texts (group boxes and labels) in the order of their identifiers.
enum StaticText {
    // The order is part of the numbering, as StaticId adds the enumerator to a program's base: a
    // name put in the middle would shift the identifiers of those after it.
    kColourOptions, kCopiesGroup, kGraphsSetup, kAvailableLabel, kToPrintLabel,
    kCopiesLabel, kPausesGroup, kHeaderLabel, kFooterLabel, kHeaderFooterGroup,
};
// A control of the table below that is a static text: its index added to this.
constexpr int kStatic = 1 << 20;

struct ItemText {
    // Either a control's identifier or kStatic plus a StaticText index. The plain identifiers in
    // the tables reach only 1231, far below kStatic (1048576), so one comparison in SetTexts tells
    // the two apart.
    int id;
    std::uint32_t text;
};

// Texts by control, from each program's own string table.
constexpr ItemText kSorvikTexts[] = {
    {1231, 23164}, {1163, 23165}, {1138, 23166}, {1140, 23167}, {6, 23168},
    {4, 23169}, {5, 23170}, {3, 23171}, {kStatic + kColourOptions, 23172}, {1125, 23173},
    {1126, 23174}, {kStatic + kCopiesGroup, 23175}, {kStatic + kGraphsSetup, 23176},
    {kStatic + kAvailableLabel, 23177}, {kStatic + kToPrintLabel, 23178}, {kStatic + kCopiesLabel, 23179},
    {kStatic + kPausesGroup, 23180}, {7, 23181}, {kStatic + kHeaderLabel, 23182},
    {kStatic + kFooterLabel, 23183}, {kStatic + kHeaderFooterGroup, 23184},
};
// The rows differ from the other table's: 4 and 6 are absent, 1025 and 1026 are added. SetTexts
// goes by rows, so it does not touch a control without one.
constexpr ItemText kKembraTexts[] = {
    {1231, 25115}, {1163, 25116}, {1138, 25117}, {1140, 25118}, {5, 25119},
    {3, 25120}, {kStatic + kColourOptions, 25121}, {1125, 25122}, {1126, 25123},
    {kStatic + kCopiesGroup, 25124}, {kStatic + kGraphsSetup, 25125}, {kStatic + kAvailableLabel, 25126},
    {kStatic + kToPrintLabel, 25127}, {kStatic + kCopiesLabel, 25128}, {kStatic + kPausesGroup, 25129},
    {7, 25130}, {kStatic + kHeaderLabel, 25131}, {kStatic + kFooterLabel, 25132},
    {kStatic + kHeaderFooterGroup, 25133}, {1025, 25134}, {1026, 25135},
};
// Caption, OK and Cancel.
constexpr std::uint32_t kSorvikCaption = 23161;
// SetTexts finds OK and Cancel by adding 1 and 2 to the caption, here 25113 and 25114, so the
// three texts must stay consecutive in each program's table.
constexpr std::uint32_t kKembraCaption = 25112;
// The channel list's entry: the channel's name ("%s") or "Channel %2d".
constexpr std::uint32_t kSorvikChannelText = 10500;
constexpr std::uint32_t kKembraChannelText = 107;

} // namespace

CPrintSetupDlg::CPrintSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent,
                               Program program)
    : DialogBase(strings, prompt, parent), m_program(program)
{
    setObjectName("CPrintSetupDlg");
    // Only the controls are made now. Their texts and contents wait for onInitDialog, which reads
    // m_settings at that time.
    Build();
}

int CPrintSetupDlg::StaticId(int index) const
{
    // kCopiesLabel is 5, so it becomes 28056 for Sorvik and 26058 for the other program. Build,
    // SetTexts and onInitDialog all take static identifiers from here and so agree on them.
    return (m_program == Program::Sorvik ? 28051 : 26053) + index;
}

int CPrintSetupDlg::SetupLineId() const
{
    return m_program == Program::Sorvik ? IDC_SETUP_LINE_SORVIK : IDC_SETUP_LINE;
}

int CPrintSetupDlg::PageSetupId() const
{
    return m_program == Program::Sorvik ? IDC_PAGE_SETUP_SORVIK : IDC_PAGE_SETUP;
}

void CPrintSetupDlg::Build()
{
    // Adding the widgets to layouts gives them their parents. For radio buttons this also decides
    // the behaviour: those that share a group box exclude one another.
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    auto* pages = addItem(1163, new QGroupBox);
    auto* pagesLayout = new QVBoxLayout(pages);
    for (const auto& [id, label, count] : {std::tuple{IDC_ONE_PER_PAGE, "1", 1}, std::tuple{IDC_TWO_PER_PAGE, "2", 2},
                                           std::tuple{IDC_FOUR_PER_PAGE, "4", 4}}) {
        auto* radio = addItem(id, new QRadioButton(label));
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const int graphs = count;
        // The choice is stored at once.
        connect(radio, &QRadioButton::toggled, this, [this, graphs](bool on) {
            // A change of choice toggles two buttons, the old one off and the new one on. Only the
            // one going on may store its number.
            if (on)
                m_settings.graphsPerPage = graphs;
        });
        pagesLayout->addWidget(radio);
    }
    top->addWidget(pages);

    auto* copies = addItem(StaticId(kCopiesGroup), new QGroupBox);
    auto* copiesLayout = new QVBoxLayout(copies);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(addItem(StaticId(kCopiesLabel), new QLabel));
    auto* spin = addItem(IDC_COPIES, new QSpinBox);
    spin->setRange(1, 99);
    copiesRow->addWidget(spin);
    copiesLayout->addLayout(copiesRow);
    copiesLayout->addWidget(addItem(IDC_COLLATE, new QCheckBox));
    top->addWidget(copies);

    auto* pauses = addItem(StaticId(kPausesGroup), new QGroupBox);
    (new QVBoxLayout(pauses))->addWidget(addItem(IDC_PAUSE, new QCheckBox));
    top->addWidget(pauses);
    auto* colour = addItem(StaticId(kColourOptions), new QGroupBox);
    auto* colourLayout = new QVBoxLayout(colour);
    colourLayout->addWidget(addItem(IDC_COLOR, new QRadioButton));
    colourLayout->addWidget(addItem(IDC_BLACK_WHITE, new QRadioButton));
    top->addWidget(colour);

    auto* graphs = addItem(StaticId(kGraphsSetup), new QGroupBox);
    auto* grid = new QGridLayout(graphs);
    grid->addWidget(addItem(StaticId(kAvailableLabel), new QLabel), 0, 0);
    grid->addWidget(addItem(StaticId(kToPrintLabel), new QLabel), 0, 2);
    m_available = addItem(IDC_AVAILABLE, new QListWidget);
    m_toPrint = addItem(IDC_TO_PRINT, new QListWidget);
    // Only this list sorts. The other keeps the order in which lines arrive, since that is the
    // order onOK writes the windows in.
    m_available->setSortingEnabled(true);
    for (QListWidget* list : {m_available, m_toPrint})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(true); });
    connect(m_toPrint, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(false); });
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_toPrint, 1, 2);
    auto* moves = new QVBoxLayout;
    const struct {
        int id;
        const char* text;
        bool toPrint;
        bool all;
    } buttons[] = {{IDC_MOVE_ALL, ">>", true, true},
                   {IDC_MOVE_ONE, ">", true, false},
                   {IDC_BACK_ONE, "<", false, false},
                   {IDC_BACK_ALL, "<<", false, true}};
    for (const auto& b : buttons) {
        auto* button = addItem(b.id, new QPushButton(b.text));
        // Copied for the lambda, as the clicks come after the local array is gone.
        const bool toPrint = b.toPrint;
        const bool all = b.all;
        connect(button, &QPushButton::clicked, this, [this, toPrint, all] {
            all ? MoveAll(toPrint) : MoveSelected(toPrint);
        });
        moves->addWidget(button);
    }
    grid->addLayout(moves, 1, 1);
    root->addWidget(graphs);

    auto* texts = addItem(StaticId(kHeaderFooterGroup), new QGroupBox);
    auto* textGrid = new QGridLayout(texts);
    textGrid->addWidget(addItem(StaticId(kHeaderLabel), new QLabel), 0, 0);
    textGrid->addWidget(addItem(IDC_HEADER, new QLineEdit), 0, 1);
    textGrid->addWidget(addItem(StaticId(kFooterLabel), new QLabel), 1, 0);
    textGrid->addWidget(addItem(IDC_FOOTER, new QLineEdit), 1, 1);
    auto* clear = addItem(IDC_CLEAR, new QPushButton);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Only the two fields are emptied here; the header and footer in m_settings are replaced
        // in onOK.
        setItemText(IDC_HEADER, {});
        setItemText(IDC_FOOTER, {});
    });
    textGrid->addWidget(clear, 0, 2, 2, 1);
    root->addWidget(texts);

    auto* bottom = new QHBoxLayout;
    for (int id : {SetupLineId(), PageSetupId(), IDC_SETTINGS, IDC_PRINTER_SETUP, IDC_SAVE_SETTINGS})
        bottom->addWidget(addItem(id, new QPushButton));
    bottom->addWidget(addItem(IDC_CHANNELS, new QComboBox));
    bottom->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The button box makes these two itself. Entered as items 1 and 2, they can be given the
    // program's own texts by SetTexts, and UpdateButtons can disable OK.
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &CPrintSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CPrintSetupDlg::reject);
    bottom->addWidget(box);
    root->addLayout(bottom);
}

void CPrintSetupDlg::SetTexts()
{
    const bool sorvik = m_program == Program::Sorvik;
    const std::uint32_t caption = sorvik ? kSorvikCaption : kKembraCaption;
    setWindowTitle(QString::fromStdString(text(caption)));
    setItemTextId(1, caption + 1);
    setItemTextId(2, caption + 2);
    const auto apply = [this](const auto& table) {
        for (const ItemText& t : table) {
            // kStatic + kHeaderLabel comes back as index 7 and becomes 28058 or 26060; a plain
            // identifier such as 1163 passes unchanged.
            const int id = t.id >= kStatic ? StaticId(t.id - kStatic) : t.id;
            // A group box shows its words as a title, not as a text, so it is handled apart from
            // the other controls.
            if (auto* group = item<QGroupBox>(id))
                group->setTitle(QString::fromStdString(text(t.text)));
            else
                setItemTextId(id, t.text);
        }
    };
    sorvik ? apply(kSorvikTexts) : apply(kKembraTexts);
}

bool CPrintSetupDlg::onInitDialog()
{
    SetTexts();
    // The template's controls that neither program uses stay out of sight.
    for (int id : {IDC_PAUSE, StaticId(kPausesGroup), StaticId(kColourOptions), IDC_COLOR, IDC_BLACK_WHITE,
                   IDC_SETTINGS, IDC_PRINTER_SETUP, IDC_SAVE_SETTINGS, IDC_CHANNELS, SetupLineId(),
                   PageSetupId()})
        showItem(id, false);

    setItemText(IDC_HEADER, m_settings.header);
    setItemText(IDC_FOOTER, m_settings.footer);
    // A count other than 2 or 4, such as 0 or 3, selects one graph per page.
    const int radio = m_settings.graphsPerPage == 2   ? IDC_TWO_PER_PAGE
                      : m_settings.graphsPerPage == 4 ? IDC_FOUR_PER_PAGE
                                                      : IDC_ONE_PER_PAGE;
    checkItem(radio, true);
    checkItem(IDC_COLOR, true);
    enableItem(SetupLineId(), false);
    enableItem(IDC_CHANNELS, false);
    // The count starts at 1 whatever m_settings.copies holds; onOK stores the new one.
    item<QSpinBox>(IDC_COPIES)->setValue(1);

    m_available->clear();
    m_toPrint->clear();
    for (std::size_t i = 0; i < m_settings.availableNames.size(); ++i) {
        auto* line = new QListWidgetItem(QString::fromStdString(m_settings.availableNames[i]));
        // The index in availableNames, which is also the index in windows. Rows cannot serve for
        // this, because the available list sorts itself and moves renumber them.
        line->setData(Qt::UserRole, static_cast<int>(i));
        m_available->addItem(line);
    }
    // The last choice is restored in its order, and a name that is no longer available is passed
    // over. Each line found is taken out of the available list, so a name chosen twice finds the
    // next equal line, if there is one.
    for (const std::string& name : m_settings.chosenNames) {
        const auto found = m_available->findItems(QString::fromStdString(name), Qt::MatchExactly);
        if (!found.isEmpty())
            m_toPrint->addItem(m_available->takeItem(m_available->row(found.front())));
    }
    FillChannelList();
    UpdateButtons();
    return true;
}

void CPrintSetupDlg::FillChannelList()
{
    const std::size_t channels = m_settings.channelFlags.size();
    // Both arrays are grown with zeros but never cut, so index i is in range below for each flag:
    // 4 flags and 2 marks make 4 marks, while 6 marks stay 6.
    if (m_settings.channelMarks.size() < channels)
        m_settings.channelMarks.resize(channels);
    if (m_settings.channelBytes.size() < channels)
        m_settings.channelBytes.resize(channels);
    auto* list = item<QComboBox>(IDC_CHANNELS);
    list->clear();
    const bool sorvik = m_program == Program::Sorvik;
    for (std::size_t i = 0; i < channels; ++i) {
        if (m_settings.channelFlags[i] == 0)
            continue;
        m_settings.channelMarks[i] = 0;
        const int channel = static_cast<int>(i);
        // With no channelName set, the zero-based index serves as the name.
        const std::string name = channelName ? channelName(channel) : std::to_string(channel);
        // The two texts take different arguments, a name in the first and the zero-based index as
        // a number in the second, so they cannot be exchanged.
        const std::string entry = sorvik ? plat::format(text(kSorvikChannelText), name)
                                         : plat::format(text(kKembraChannelText), channel);
        // The index goes along as the entry's data because unlisted channels leave gaps: with
        // flags 1, 0, 1 the rows 0 and 1 stand for channels 0 and 2.
        list->addItem(QString::fromStdString(entry), channel);
    }
}

void CPrintSetupDlg::Move(QListWidget* from, QListWidget* to, bool all)
{
    // The lines are gathered before any is moved, since taking one out during the loop would shift
    // the rows below it and skip a line.
    std::vector<QListWidgetItem*> moving;
    for (int row = 0; row < from->count(); ++row)
        if (all || from->item(row)->isSelected())
            moving.push_back(from->item(row));
    // Moved lines keep their order and go after the lines already there (the available list
    // sorts its own).
    for (QListWidgetItem* line : moving) {
        // The row is looked up afresh each time: with rows 0 and 2 moving, the second line stands
        // at row 1 once the first is gone. A taken line belongs to no list until addItem hands it
        // to the other one.
        from->takeItem(from->row(line));
        line->setSelected(false);
        to->addItem(line);
    }
    UpdateButtons();
}

void CPrintSetupDlg::UpdateButtons()
{
    const bool available = m_available->count() > 0;
    const bool chosen = m_toPrint->count() > 0;
    // The buttons follow the number of lines, not the selection. With nothing selected, a
    // single-arrow button can still be pressed, and Move then finds no line to move.
    enableItem(IDC_MOVE_ALL, available);
    enableItem(IDC_MOVE_ONE, available);
    enableItem(IDC_BACK_ALL, chosen);
    enableItem(IDC_BACK_ONE, chosen);
    enableItem(1, chosen);
}

void CPrintSetupDlg::MoveSelected(bool toPrint)
{
    // A double click also ends here and moves the whole selection, not just the line under the
    // pointer.
    toPrint ? Move(m_available, m_toPrint, false) : Move(m_toPrint, m_available, false);
}

void CPrintSetupDlg::MoveAll(bool toPrint)
{
    toPrint ? Move(m_available, m_toPrint, true) : Move(m_toPrint, m_available, true);
}

void CPrintSetupDlg::onOK()
{
    // OK stays disabled while nothing is to be printed.
    if (m_toPrint->count() == 0 || !updateData(true))
        return;
    // This method writes to the record only from here on, after both checks have passed.
    m_settings.accepted = 1;
    m_settings.copies = item<QSpinBox>(IDC_COPIES)->value();
    m_settings.pause = isItemChecked(IDC_PAUSE) ? 1 : 0;
    m_settings.header = itemText(IDC_HEADER);
    m_settings.footer = itemText(IDC_FOOTER);
    // A copy is needed because windows is both source and target. With windows A, B, C and the
    // lines for C and A to print, the indices are 2 and 0 and the result is C, A, null.
    const std::vector<QWidget*> given = m_settings.windows;
    std::fill(m_settings.windows.begin(), m_settings.windows.end(), nullptr);
    m_settings.chosenNames.clear();
    for (int row = 0; row < m_toPrint->count(); ++row) {
        const QListWidgetItem* line = m_toPrint->item(row);
        const auto index = static_cast<std::size_t>(line->data(Qt::UserRole).toInt());
        // The record may hold fewer windows than names. A line whose index lies past them leaves
        // its place null, yet its name is still added to chosenNames.
        if (index < given.size() && static_cast<std::size_t>(row) < m_settings.windows.size())
            m_settings.windows[static_cast<std::size_t>(row)] = given[index];
        m_settings.chosenNames.push_back(line->text().toStdString());
    }
    endDialog(QDialog::Accepted);
}
